/*
 * Keeps the loaded level index and the list of kept instance IDs as process-wide state, and turns
 * a level name or index into file paths. The unused-asset collection reads the kept list and takes
 * its objects as roots. Level queries ask the build settings or the persistent manager, and give
 * an empty, zero or false answer while the one they need is absent.
 */
#include "Runtime/Misc/LevelLookup.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
int gLoadedLevelIndex = -1;
std::vector<int>* gKeptObjects = nullptr;
} // namespace

int GetLoadedLevelIndex()
{
    return gLoadedLevelIndex;
}

void SetLoadedLevelIndex(int index)
{
    gLoadedLevelIndex = index;
}

std::vector<int>& GetKeptObjectList()
{
    if (gKeptObjects == nullptr)
        gKeptObjects = new std::vector<int>();
    return *gKeptObjects;
}

void ClearKeptObjectList()
{
    // References handed out by GetKeptObjectList dangle from here on. The null makes the next
    // access build a fresh list, and a second clear does nothing.
    delete gKeptObjects;
    gKeptObjects = nullptr;
}

bool IsInKeptObjectList(int instanceID)
{
    // Asks without creating the list, unlike GetKeptObjectList.
    return gKeptObjects != nullptr && std::find(gKeptObjects->begin(), gKeptObjects->end(), instanceID) !=
                                          gKeptObjects->end();
}

void MarkDontDestroyOnLoad(Object* object)
{
    // Marking an object twice stores its ID twice.
    GetKeptObjectList().push_back(object != nullptr ? object->GetInstanceID() : 0);
}

int GetLevelCount()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelCount() : 0;
}

std::string GetLoadedLevelName()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetLevelNameAt(GetLoadedLevelIndex()) : std::string();
}

bool HasStreamedLevel(const std::string& name)
{
    PersistentManager* persistent = GetPersistentManagerInstance();
    return persistent != nullptr && persistent->IsStreamLoadedExplicitly("BuildPlayer-" + name);
}

bool ResolveLevelPaths(const std::string& name, int index, std::string& path, std::string& sharedPath,
                       int& outIndex)
{
    // Reset first, so a failure leaves empty paths and -1, not the caller's old values.
    path.clear();
    sharedPath.clear();
    outIndex = -1;
    BuildSettings* settings = GetBuildSettingsPtr();
    if (index == -1)
    {
        // Only a lookup by name gets here; outIndex stays -1 for a streamed level, which has no
        // build index.
        if (HasStreamedLevel(name))
        {
            path = "BuildPlayer-" + name;
            sharedPath = "BuildPlayer-" + name + ".sharedAssets";
            return true;
        }
        index = settings != nullptr ? settings->FindLevelIndex(name) : -1;
    }
    std::string candidate = settings != nullptr ? settings->GetLevelFileName(index) : std::string();
    if (!candidate.empty() && IsRegularFile(candidate))
    {
        path = candidate;
        outIndex = index;
        // Index 3 gives "sharedassets3.assets"; unlike the level file, it is not checked for
        // existence.
        sharedPath = FormatToString("sharedassets%d.assets", index);
        return true;
    }
    // A level the build settings list but whose file is gone is a damaged
    // data folder, not a level left out of the build: say which file.
    if (!candidate.empty())
    {
        ErrorString(FormatToString("Level '%s' (%d) couldn't be loaded because its file '%s' is missing from the "
                                   "data folder.",
                                   name.c_str(), index, candidate.c_str()));
        return false;
    }
    ErrorString(FormatToString("Level '%s' (%d) couldn't be loaded because it has not been added to the build "
                               "settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                               name.c_str(), index));
    return false;
}
