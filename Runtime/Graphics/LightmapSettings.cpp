/*
 * Keeps a level's baked lightmaps together with a table of their device texture names that must
 * match the list. OnAwake, SetLightmaps and AppendLightmaps rebuild that table through
 * RefreshTextureNames when the list may have changed. Transfer carries the list and the settings
 * but not the table, so a loaded object's table is out of step until OnAwake or
 * RefreshTextureNames runs.
 */
#include "Runtime/Graphics/LightmapSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(LightmapSettings, kLightmapSettingsClassID)
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

const char* const kLightmapsModeNames[kLightmapsModeCount] = {"Single Lightmaps", "Dual Lightmaps",
                                                              "Directional Lightmaps"};

template<class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
}

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

LightmapSettings::~LightmapSettings() = default;

void LightmapSettings::OnAwake(int mode)
{
    Super::OnAwake(mode);
    RefreshTextureNames();
}

namespace
{
TextureName TextureNameOf(const PPtr<Texture2D>& reference)
{
    const Texture2D* texture = reference;
    return texture != nullptr ? texture->GetTextureID() : 0;
}
} // namespace

void LightmapSettings::RefreshTextureNames()
{
    // Built aside at the list's length, so entry i belongs to lightmap i and an empty list gives
    // an empty table. The swap below lets the old storage go, so a pointer from
    // GetLightmapTextureNames must be fetched again after a refresh.
    std::vector<TextureNames> names(m_Lightmaps.size());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        names[i].names[0] = TextureNameOf(m_Lightmaps[i].m_Lightmap);
        names[i].names[1] = TextureNameOf(m_Lightmaps[i].m_IndirectLightmap);
        names[i].names[2] = TextureNameOf(m_Lightmaps[i].m_ThirdLightmap);
    }
    m_TextureNames.swap(names);
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    // A caller may pass back the list it got from GetLightmaps; then just the table is refreshed.
    if (&lightmaps != &m_Lightmaps)
        m_Lightmaps = lightmaps;
    RefreshTextureNames();
}

int LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int current = int(m_Lightmaps.size());
    int count = int(lightmaps.size());
    // With 250 lightmaps present and 10 offered, room is 4: the first 4 are added and 250 is
    // returned.
    if (current + count > kMaxLightmaps)
    {
        // SetLightmaps takes lists of any length, so current may be past the limit; room is then
        // 0.
        const int room = kMaxLightmaps - current > 0 ? kMaxLightmaps - current : 0;
        ErrorString(FormatToString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. "
                                   "Appending only %i lightmaps. Objects that use lightmaps past that limit won't "
                                   "get proper lightmaps.",
                                   count, int(kMaxLightmaps), room));
        count = room;
    }
    if (count <= 0)
        return current;
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + count);
    RefreshTextureNames();
    return current;
}

Object* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes;
}

void LightmapSettings::SetLightProbes(Object* probes)
{
    m_LightProbes = PPtr<Object>(probes);
}

bool LightmapSettings::UseDualLightmapsInForward() const
{
    // The flag counts only in dual mode, yet keeps its value while another mode is set.
    return m_LightmapsMode == kDualLightmapsMode && m_UseDualLightmapsInForward;
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_LightProbes, "m_LightProbes", "PPtr<LightProbes>");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    transfer.Align();
}

LightmapSettings* GetLightmapSettingsPtr()
{
    return static_cast<LightmapSettings*>(GetContextManager(ManagerContext::kLightmapSettings));
}

LightmapSettings& GetLightmapSettings()
{
    // Dereferenced without a test: use this only where the manager is known to exist, and
    // GetLightmapSettingsPtr elsewhere.
    return *GetLightmapSettingsPtr();
}
