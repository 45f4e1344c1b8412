/*
 * Keeps a list of quality levels with the index of the selected one, and passes the selected
 * level's values to other areas through a table of optional function pointers. Stored data arrives
 * through Transfer, CheckConsistency brings it into range, and OnAwake then chooses the index and
 * applies that level. A change of index applies the newly selected level, while the single-value
 * setters edit the selected level in place. The table has to be installed before OnAwake for a
 * saved index to be used and for the first application to reach anyone.
 */
#include "Runtime/Misc/QualitySettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_CLASS(QualitySettings, kQualitySettingsClassID)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

namespace
{
// Key for both reading and writing the selected index; the two must agree or a saved choice is not
// found again.
const char* const kQualityPreference = "TavroGraphicsQuality";
// Stored with every level field: the field is shown as a simple value.
const int kSimpleFieldFlag = 0x800;
// Index into the levels of MakeDefaultLevels, "Good"; also the level copied when the list is
// empty.
const int kDefaultLevel = 3;

const QualitySettingsServices* gServices = nullptr;

// Goes through a local SInt32 and back, so the same code serves transfers that fill the variable
// and transfers that only read it.
template<class TransferFunction>
void TransferInt(TransferFunction& transfer, int& value, const char* name, int flags)
{
    SInt32 stored = value;
    transfer.TransferWithTypeString(stored, name, "int", flags);
    value = stored;
}

// Needs low <= high; with a reversed range the result would be high. EnsureLevel therefore fills
// an empty list before it clamps an index to size - 1.
int ClampInt(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

// Allows 1, 2 or 4: 0 becomes 1, 3 becomes 2 and 9 becomes 4.
int ValidCascades(int cascades)
{
    cascades = ClampInt(cascades, 1, 4);
    return cascades == 3 ? 2 : cascades;
}
} // namespace

// Keeps the pointer without copying the table, so the table must outlive its use here. Null turns
// every service off.
void SetQualitySettingsServices(const QualitySettingsServices* services)
{
    gServices = services;
}

// The names, order and flags here describe the stored layout, so a field moved or renamed no
// longer matches existing data.
template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kSimpleFieldFlag);
    TransferInt(transfer, pixelLightCount, "pixelLightCount", kSimpleFieldFlag);
    TransferInt(transfer, shadows, "shadows", kSimpleFieldFlag);
    TransferInt(transfer, shadowResolution, "shadowResolution", kSimpleFieldFlag);
    TransferInt(transfer, shadowProjection, "shadowProjection", kSimpleFieldFlag);
    TransferInt(transfer, shadowCascades, "shadowCascades", kSimpleFieldFlag);
    transfer.Transfer(shadowDistance, "shadowDistance", kSimpleFieldFlag);
    TransferInt(transfer, blendWeights, "blendWeights", kSimpleFieldFlag);
    TransferInt(transfer, textureQuality, "textureQuality", kSimpleFieldFlag);
    TransferInt(transfer, anisotropicTextures, "anisotropicTextures", kSimpleFieldFlag);
    TransferInt(transfer, antiAliasing, "antiAliasing", kSimpleFieldFlag);
    transfer.Transfer(softParticles, "softParticles", kSimpleFieldFlag);
    transfer.Transfer(softVegetation, "softVegetation", kSimpleFieldFlag | kHideInEditorMask);
    // The two bools above can leave the position unaligned; the ints that follow start aligned
    // again.
    transfer.Align();
    TransferInt(transfer, vSyncCount, "vSyncCount", kSimpleFieldFlag);
    transfer.Transfer(lodBias, "lodBias", kSimpleFieldFlag);
    TransferInt(transfer, maximumLODLevel, "maximumLODLevel", kSimpleFieldFlag);
    TransferInt(transfer, particleRaycastBudget, "particleRaycastBudget", kSimpleFieldFlag);
    transfer.Align();
}

QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_StrippedMaximumLODLevel(0), m_CurrentQuality(kDefaultLevel)
{
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    TransferInt(transfer, m_CurrentQuality, "m_CurrentQuality", kSimpleFieldFlag);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kSimpleFieldFlag);
    TransferInt(transfer, m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel", 0);
}

// The arrays are parallel: column i describes level i, so a new level needs an entry in each of
// them and a larger count. Column 3, for example, is "Good" with 2 pixel lights, 2 cascades,
// shadow distance 40 and LOD bias 1. shadowProjection and maximumLODLevel are not set here and
// keep the values a new QualitySetting has.
std::vector<QualitySetting> QualitySettings::MakeDefaultLevels()
{
    std::vector<QualitySetting> levels(6);
    const char* names[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    const int lights[6] = {0, 0, 1, 2, 3, 4};
    const int shadows[6] = {0, 0, 1, 2, 2, 2};
    const int resolution[6] = {0, 0, 0, 1, 2, 2};
    const int cascades[6] = {1, 1, 1, 2, 2, 4};
    const float distance[6] = {15.0f, 20.0f, 20.0f, 40.0f, 70.0f, 150.0f};
    const int weights[6] = {1, 2, 2, 2, 4, 4};
    const int texture[6] = {1, 0, 0, 0, 0, 0};
    const int anisotropic[6] = {0, 0, 1, 1, 2, 2};
    const int antiAliasing[6] = {0, 0, 0, 0, 2, 2};
    const int vSync[6] = {0, 0, 0, 1, 1, 1};
    const bool softParticles[6] = {false, false, false, false, true, true};
    const bool softVegetation[6] = {false, false, false, true, true, true};
    const float lodBias[6] = {0.3f, 0.4f, 0.7f, 1.0f, 1.5f, 2.0f};
    const int budget[6] = {4, 16, 64, 256, 1024, 4096};
    for (int i = 0; i < 6; ++i)
    {
        QualitySetting& level = levels[size_t(i)];
        level.name = names[i];
        level.pixelLightCount = lights[i];
        level.shadows = shadows[i];
        level.shadowResolution = resolution[i];
        level.shadowCascades = cascades[i];
        level.shadowDistance = distance[i];
        level.blendWeights = weights[i];
        level.textureQuality = texture[i];
        level.anisotropicTextures = anisotropic[i];
        level.antiAliasing = antiAliasing[i];
        level.vSyncCount = vSync[i];
        level.softParticles = softParticles[i];
        level.softVegetation = softVegetation[i];
        level.lodBias = lodBias[i];
        level.particleRaycastBudget = budget[i];
    }
    return levels;
}

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings = MakeDefaultLevels();
    m_CurrentQuality = kDefaultLevel;
}

// Afterwards the list has at least one level and the index points into it. An empty list with
// index 3 ends as one "Good" level with index 0. Adding that level can move the list's storage, so
// call this before taking a reference to a level.
void QualitySettings::EnsureLevel()
{
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeDefaultLevels()[kDefaultLevel]);
    m_CurrentQuality = ClampInt(m_CurrentQuality, 0, int(m_QualitySettings.size()) - 1);
}

// Repairs every level, not just the selected one, since any of them can be selected later without
// another check.
void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    EnsureLevel();
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = ClampInt(level.shadows, 0, 2);
        level.shadowResolution = ClampInt(level.shadowResolution, 0, 3);
        level.shadowProjection = ClampInt(level.shadowProjection, 0, 1);
        level.shadowCascades = ValidCascades(level.shadowCascades);
        // Rounds down to 0, 2, 4 or 8 samples: 1 becomes 0, 3 becomes 2, 6 becomes 4 and 16
        // becomes 8.
        if (level.antiAliasing <= 1)
            level.antiAliasing = 0;
        else if (level.antiAliasing < 4)
            level.antiAliasing = 2;
        else if (level.antiAliasing < 8)
            level.antiAliasing = 4;
        else
            level.antiAliasing = 8;
        level.shadowDistance = std::max(level.shadowDistance, 0.0f);
        level.blendWeights = ClampInt(level.blendWeights, 1, 4);
        // Three weights are not a valid setting and drop to two, as three cascades do.
        if (level.blendWeights == 3)
            level.blendWeights = 2;
        level.textureQuality = ClampInt(level.textureQuality, 0, 10);
        level.anisotropicTextures = ClampInt(level.anisotropicTextures, 0, 3);
        level.vSyncCount = ClampInt(level.vSyncCount, 0, 2);
        // Written so that NaN also becomes 0.
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = ClampInt(level.maximumLODLevel, 0, 7);
    }
}

void QualitySettings::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Stored data with no level at all would leave nothing to select; it
    // gets the one level that consistency checking would give it.
    EnsureLevel();
    // The stored index stands unless the service supplies another. That one may come from a build
    // with a different number of levels, so it is clamped below: with six levels, 9 becomes 5.
    int saved = m_CurrentQuality;
    if (gServices != nullptr && gServices->getSavedQuality != nullptr)
        saved = gServices->getSavedQuality(kQualityPreference, m_CurrentQuality);
    m_CurrentQuality = saved < 0 ? 0 : std::min(saved, int(m_QualitySettings.size()) - 1);
    // No level was applied before this one, so there is nothing to compare with and no resolution
    // refresh.
    ApplySettings(-1, false);
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    // Being const, this method cannot repair the list as Current does. An index outside it yields
    // a default-constructed level, static so that the returned reference stays valid.
    static const QualitySetting none;
    if (m_CurrentQuality < 0 || m_CurrentQuality >= int(m_QualitySettings.size()))
        return none;
    return m_QualitySettings[size_t(m_CurrentQuality)];
}

// Writable access for the setters. The repair comes first, so the reference is always to a level
// in the list; it holds only until the list itself changes.
QualitySetting& QualitySettings::Current()
{
    EnsureLevel();
    return m_QualitySettings[size_t(m_CurrentQuality)];
}

// Names come in list order, so a name's position is the index SetCurrentIndex takes.
std::vector<std::string> QualitySettings::GetLevelNames() const
{
    std::vector<std::string> names;
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

void QualitySettings::SetCurrentIndex(int index, bool applyExpensiveChanges)
{
    EnsureLevel();
    index = index < 0 ? 0 : std::min(index, int(m_QualitySettings.size()) - 1);
    // Taken after EnsureLevel, so it is a valid index for the comparison in ApplySettings.
    int previous = m_CurrentQuality;
    m_CurrentQuality = index;
    // Saves the clamped index rather than the requested one, and does so even when the level stays
    // the same.
    if (gServices != nullptr && gServices->saveQuality != nullptr)
        gServices->saveQuality(kQualityPreference, index);
    ApplySettings(previous, applyExpensiveChanges);
}

// A previousIndex of -1 means there is no earlier level to compare with, which also rules out a
// resolution refresh whatever the second argument says.
void QualitySettings::ApplySettings(int previousIndex, bool refreshResolution)
{
    EnsureLevel();
    const QualitySetting& level = GetCurrent();
    if (gServices != nullptr && gServices->setAnisotropicFilteringMode != nullptr)
        gServices->setAnisotropicFilteringMode(level.anisotropicTextures);
    if (gServices != nullptr && gServices->setMasterTextureLimit != nullptr)
        gServices->setMasterTextureLimit(level.textureQuality, true);
    if (gServices != nullptr && gServices->setLODSettings != nullptr)
    {
        int maximum = level.maximumLODLevel;
        // In play mode the stripped level acts as a lower bound: a level with 0 and a stripped
        // value of 2 sends 2. Outside play mode the level's own value is sent.
        if (IsPlayModeActive())
            maximum = std::max(maximum, m_StrippedMaximumLODLevel);
        gServices->setLODSettings(level.lodBias, maximum);
    }
    if (refreshResolution && previousIndex >= 0 && previousIndex < int(m_QualitySettings.size()))
    {
        const QualitySetting& previous = m_QualitySettings[size_t(previousIndex)];
        // Refreshes only when one of these two values differs. Among the default levels, going
        // from 3 to 4 changes antiAliasing from 0 to 2 and refreshes; going from 4 to 5 changes
        // neither and does not.
        if ((previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount) &&
            gServices != nullptr && gServices->refreshScreenResolution != nullptr)
            gServices->refreshScreenResolution();
    }
}

// Only changes the stored level; no service is called, so the new count is seen by whoever next
// reads the current level.
void QualitySettings::SetPixelLightCount(int count)
{
    Current().pixelLightCount = count;
}

void QualitySettings::SetSoftVegetation(bool enabled)
{
    Current().softVegetation = enabled;
}

void QualitySettings::SetShadowDistance(float distance)
{
    Current().shadowDistance = std::max(0.0f, distance);
}

void QualitySettings::SetShadowProjection(int projection)
{
    Current().shadowProjection = ClampInt(projection, 0, 1);
}

void QualitySettings::SetShadowCascades(int cascades)
{
    Current().shadowCascades = ValidCascades(cascades);
}

// The early return compares the number as given, before rounding: asking for 3 while 2 is set
// stores 3, rounds it back to 2 and still refreshes.
void QualitySettings::SetAntiAliasing(int samples)
{
    if (Current().antiAliasing == samples)
        return;
    Current().antiAliasing = samples;
    // Must precede the refresh, so that code reading the level during it finds a valid sample
    // count.
    CheckConsistency();
    // Called directly, because ApplySettings with -1 would skip the refresh.
    if (gServices != nullptr && gServices->refreshScreenResolution != nullptr)
        gServices->refreshScreenResolution();
}

void QualitySettings::SetVSyncCount(int count)
{
    if (Current().vSyncCount == count)
        return;
    Current().vSyncCount = count;
    // Brings the count into 0 to 2 before the refresh, so 5 is seen as 2.
    CheckConsistency();
    if (gServices != nullptr && gServices->refreshScreenResolution != nullptr)
        gServices->refreshScreenResolution();
}

void QualitySettings::SetMasterTextureLimit(int limit)
{
    if (Current().textureQuality == limit)
        return;
    Current().textureQuality = limit;
    CheckConsistency();
    // Sends the anisotropic and LOD values again along with the texture limit, but leaves the
    // resolution alone.
    ApplySettings(-1, false);
}

void QualitySettings::SetBlendWeights(int weights)
{
    if (Current().blendWeights == weights)
        return;
    Current().blendWeights = weights;
    CheckConsistency();
    ApplySettings(-1, false);
}

void QualitySettings::SetParticleRaycastBudget(int budget)
{
    if (Current().particleRaycastBudget == budget)
        return;
    Current().particleRaycastBudget = budget;
    CheckConsistency();
    ApplySettings(-1, false);
}

// Values are held to 0 to 7, so 9 ends as 7. In play mode the stripped level can still raise what
// ApplySettings sends.
void QualitySettings::SetMaximumLODLevel(int level)
{
    if (Current().maximumLODLevel == level)
        return;
    Current().maximumLODLevel = level;
    CheckConsistency();
    ApplySettings(-1, false);
}

// NaN compares unequal to everything, so it passes the early return and CheckConsistency turns it
// into 0, as it does a negative bias.
void QualitySettings::SetLODBias(float bias)
{
    if (Current().lodBias == bias)
        return;
    Current().lodBias = bias;
    CheckConsistency();
    ApplySettings(-1, false);
}

// Dereferences without a check, so the manager must already be registered; use the pointer form
// where it may not be.
QualitySettings& GetQualitySettings()
{
    return *GetQualitySettingsPtr();
}

// The cast is unchecked and relies on this slot holding a QualitySettings.
QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetContextManager(ManagerContext::kQualitySettings));
}
