/*
 * Reads the build's settings and answers questions about levels, versions and class hashes.
 * Transfer fills the stored fields, then OnAwake derives the level file names and the numeric
 * version from them, so the lookups by index are only meaningful after OnAwake. Both level lists
 * keep the same length, which lets one index serve for the file name and the display name.
 */
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(BuildSettings, kBuildSettingsClassID)
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

namespace
{
const char* const kDefaultVersion = "1.6.0";
}

BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), isEmbedded(false), enableDynamicBatching(true), isDebugBuild(true),
      usesOnMouseEvents(true), m_Version(kDefaultVersion), m_NumericVersion(int(VersionStringToNumVersion(kDefaultVersion)))
{
}

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    // The order of the calls below is the stored layout, including the reserved flags; moving or
    // dropping one shifts what follows it.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(levels, "levels");
    // Flags of other targets that this player stores as zero and ignores.
    bool reserved[8] = {};
    transfer.Transfer(reserved[0], "m_Reserved0");
    transfer.Transfer(reserved[1], "m_Reserved1");
    transfer.Transfer(reserved[2], "m_Reserved2");
    transfer.Transfer(reserved[3], "m_Reserved3");
    transfer.Transfer(reserved[4], "m_Reserved4");
    transfer.Transfer(isEmbedded, "isEmbedded");
    transfer.Transfer(reserved[5], "m_Reserved5");
    transfer.Transfer(reserved[6], "m_Reserved6");
    transfer.Transfer(reserved[7], "m_Reserved7");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    // Pads after the run of flags, before the next string; reading and writing pass through the
    // same call and so stay in step.
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    std::string reservedText;
    transfer.Transfer(reservedText, "m_ReservedText");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
}

void BuildSettings::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // The copy only sets the length, as each entry is overwritten below. Three levels give
    // "mainData", "level0", "level1", so the file number is one less than the level index.
    m_LevelFileNames = levels;
    if (m_LevelFileNames.empty())
    {
        // A build without levels still has level 0.
        m_LevelFileNames.push_back("mainData");
        // The blank entry keeps both lists equally long, and GetLevelCount then answers 1.
        levels.push_back(std::string());
    }
    else
    {
        m_LevelFileNames[0] = "mainData";
        for (size_t k = 1; k < m_LevelFileNames.size(); ++k)
            m_LevelFileNames[k] = FormatToString("level%d", int(k - 1));
    }
    // Transfer may have replaced the default version text, so the number computed in the
    // constructor is derived again.
    m_NumericVersion = int(VersionStringToNumVersion(m_Version.c_str()));
}

std::string BuildSettings::GetLevelFileName(int index) const
{
    if (index < 0 || index >= int(m_LevelFileNames.size()))
        return std::string();
    return m_LevelFileNames[size_t(index)];
}

std::string BuildSettings::GetLevelNameAt(int index) const
{
    if (index < 0 || index >= int(levels.size()))
        return std::string();
    // A stored "Scenes/Town.scene" is known as "Town".
    return StripPathExtension(LastPathComponent(levels[size_t(index)]));
}

// Compares bare names, ignoring ASCII case. When two folders hold a level of the same name the
// lower index wins; no match gives -1.
int BuildSettings::FindLevelIndex(const std::string& name) const
{
    for (int i = 0; i < int(levels.size()); ++i)
    {
        if (CompareCaseInsensitiveAscii(GetLevelNameAt(i), name) == 0)
            return i;
    }
    return -1;
}

UInt32 BuildSettings::LookupRuntimeClassHash(int classID) const
{
    // lower_bound gives the first key not below classID, hence the equality test: with keys 4 and
    // 21, asking for 20 lands on 21 and returns 0. Unlike operator[], it adds no entry to the map.
    auto it = runtimeClassHashes.lower_bound(classID);
    return it != runtimeClassHashes.end() && it->first == classID ? it->second : 0;
}

BuildSettings& GetBuildSettings()
{
    // Dereferences without a test, so the manager must already exist; code that may run earlier
    // uses GetBuildSettingsPtr.
    return *GetBuildSettingsPtr();
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetContextManager(ManagerContext::kBuildSettings));
}
