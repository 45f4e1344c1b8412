// Internal calls of TavroEngine.QualitySettings: the level list and the
// current level's settings, through the global quality manager. Without a
// loaded manager the getters answer the defaults and the setters do
// nothing. Anisotropic filtering is the textures' global mode, queued
// frames the device's, the colour spaces the player settings'.

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"

namespace
{
// Script calls for quality settings land in the small functions below, which keep no level state
// of their own and fetch the manager afresh whenever they need it. Most getters read one field
// through Current(), which hands out the manager's current setting or a default-built one, so they
// need no null test of their own. Setters take the manager's methods instead of writing the field,
// because Current() gives only const access. Calls about texture filtering, queued frames and
// colour space bypass the manager altogether. The table at the end binds each function to its
// script name, and a function missing from it cannot be reached from scripts by this registration.
const QualitySetting& Current()
{
    // Static because the function returns a reference: a local object would be gone before the
    // caller read its field.
    static const QualitySetting fallback;
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent() : fallback;
}

ScriptingArrayPtr QualitySettings_get_names()
{
    // Stays empty without a manager and still goes through the conversion below, so both cases
    // leave by the same path.
    std::vector<std::string> names;
    if (QualitySettings* settings = GetQualitySettingsPtr())
        names = settings->GetLevelNames();
    return StringVectorToScriptingArray(names);
}

// Registered twice, as GetQualityLevel and as the getter of currentLevel. A result of 0 can mean
// the first level or no manager; the two look alike to the script.
int QualitySettings_GetQualityLevel()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

// The index is handed on as it came. Any range rule belongs to SetCurrentIndex, not to this layer.
void QualitySettings_SetQualityLevel(int index, ScriptingBool applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(index, ScriptingBoolToBool(applyExpensiveChanges));
}

// A property setter has no room for a second argument, so the flag for expensive changes is fixed
// to true here. Scripts that want to put those changes off have to call SetQualityLevel with
// false.
void QualitySettings_set_currentLevel(int index)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(index, true);
}

// Steps relative to the index the manager holds at this moment. No upper bound is applied here:
// with 6 levels and index 5 current, SetCurrentIndex is asked for 6.
void QualitySettings_IncreaseLevel(ScriptingBool applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(settings->GetCurrentIndex() + 1, ScriptingBoolToBool(applyExpensiveChanges));
}

// Mirror of IncreaseLevel; from index 0 it passes -1 on to SetCurrentIndex.
void QualitySettings_DecreaseLevel(ScriptingBool applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetCurrentIndex(settings->GetCurrentIndex() - 1, ScriptingBoolToBool(applyExpensiveChanges));
}

// Expands to one getter and one setter whose names are built from NAME, and the registration table
// takes the address of both. FIELD is the member read from the current setting and SETTER the
// manager method that changes it, so the two can be named differently from the script property.
// The TYPE(...) conversion lets a field of another type, such as an enum, come back as the plain
// value scripts expect.
#define QUALITY_PROPERTY(NAME, TYPE, FIELD, SETTER)                                                                  \
    TYPE QualitySettings_get_##NAME() { return TYPE(Current().FIELD); }                                             \
    void QualitySettings_set_##NAME(TYPE value)                                                                       \
    {                                                                                                                 \
        if (QualitySettings* settings = GetQualitySettingsPtr())                                                     \
            settings->SETTER(value);                                                                                  \
    }

// A new line here also needs its get_ and set_ entries in the table below. The names mostly agree,
// but masterTextureLimit reads the field textureQuality.
QUALITY_PROPERTY(pixelLightCount, int, pixelLightCount, SetPixelLightCount)
QUALITY_PROPERTY(shadowProjection, int, shadowProjection, SetShadowProjection)
QUALITY_PROPERTY(shadowCascades, int, shadowCascades, SetShadowCascades)
QUALITY_PROPERTY(shadowDistance, float, shadowDistance, SetShadowDistance)
QUALITY_PROPERTY(masterTextureLimit, int, textureQuality, SetMasterTextureLimit)
QUALITY_PROPERTY(lodBias, float, lodBias, SetLODBias)
QUALITY_PROPERTY(maximumLODLevel, int, maximumLODLevel, SetMaximumLODLevel)
QUALITY_PROPERTY(particleRaycastBudget, int, particleRaycastBudget, SetParticleRaycastBudget)
QUALITY_PROPERTY(vSyncCount, int, vSyncCount, SetVSyncCount)
QUALITY_PROPERTY(antiAliasing, int, antiAliasing, SetAntiAliasing)
QUALITY_PROPERTY(blendWeights, int, blendWeights, SetBlendWeights)
#undef QUALITY_PROPERTY

ScriptingBool QualitySettings_get_softVegetation()
{
    // Written out by hand because ScriptingBool has to pass through the conversion functions,
    // while the macro would only cast on reading and hand the raw value on when writing.
    return BoolToScriptingBool(Current().softVegetation);
}

void QualitySettings_set_softVegetation(ScriptingBool enabled)
{
    if (QualitySettings* settings = GetQualitySettingsPtr())
        settings->SetSoftVegetation(ScriptingBoolToBool(enabled));
}

// Does not go through Current(), so the answer is the same whichever level is current, unless
// something else changes the mode on a level switch.
int QualitySettings_get_anisotropicFiltering()
{
    return GetAnisotropicFilteringMode();
}

// Needs no manager, and the mode is passed on without a range check.
void QualitySettings_set_anisotropicFiltering(int mode)
{
    Texture::SetAnisotropicFilteringMode(mode);
}

int QualitySettings_get_maxQueuedFrames()
{
    // The device may be touched only after IsGfxDevice() has confirmed it. Without one the answer
    // is -1, which is also the lowest value the setter lets through.
    return IsGfxDevice() ? GetGfxDevice().GetMaxQueuedFrames() : -1;
}

void QualitySettings_set_maxQueuedFrames(int count)
{
    // Clamps to -1..10 before the device sees the count: 25 becomes 10, -7 becomes -1 and 3 stays
    // 3. Without a device the value is dropped, not kept for later.
    if (IsGfxDevice())
        GetGfxDevice().SetMaxQueuedFrames(std::max(-1, std::min(10, count)));
}

// Gives the colour space as the player settings ask for it, which can differ from the validated
// one that get_activeColorSpace reports. Without player settings both give 0.
int QualitySettings_get_desiredColorSpace()
{
    PlayerSettings* player = GetPlayerSettingsPtr();
    return player != nullptr ? player->GetDesiredColorSpace() : 0;
}

int QualitySettings_get_activeColorSpace()
{
    PlayerSettings* player = GetPlayerSettingsPtr();
    return player != nullptr ? player->GetValidatedColorSpace() : 0;
}
} // namespace

void RegisterQualitySettingsBindings()
{
    // The cast to const void* erases the signatures, so the compiler cannot notice when a
    // function's parameters or return type stop matching the managed declaration; both sides have
    // to be changed together. The strings must match the managed names exactly. The two colour
    // space properties have getters only.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.QualitySettings::get_names", (const void*)&QualitySettings_get_names},
        {"TavroEngine.QualitySettings::GetQualityLevel", (const void*)&QualitySettings_GetQualityLevel},
        {"TavroEngine.QualitySettings::SetQualityLevel", (const void*)&QualitySettings_SetQualityLevel},
        {"TavroEngine.QualitySettings::get_currentLevel", (const void*)&QualitySettings_GetQualityLevel},
        {"TavroEngine.QualitySettings::set_currentLevel", (const void*)&QualitySettings_set_currentLevel},
        {"TavroEngine.QualitySettings::IncreaseLevel", (const void*)&QualitySettings_IncreaseLevel},
        {"TavroEngine.QualitySettings::DecreaseLevel", (const void*)&QualitySettings_DecreaseLevel},
        {"TavroEngine.QualitySettings::get_pixelLightCount", (const void*)&QualitySettings_get_pixelLightCount},
        {"TavroEngine.QualitySettings::set_pixelLightCount", (const void*)&QualitySettings_set_pixelLightCount},
        {"TavroEngine.QualitySettings::get_shadowProjection", (const void*)&QualitySettings_get_shadowProjection},
        {"TavroEngine.QualitySettings::set_shadowProjection", (const void*)&QualitySettings_set_shadowProjection},
        {"TavroEngine.QualitySettings::get_shadowCascades", (const void*)&QualitySettings_get_shadowCascades},
        {"TavroEngine.QualitySettings::set_shadowCascades", (const void*)&QualitySettings_set_shadowCascades},
        {"TavroEngine.QualitySettings::get_shadowDistance", (const void*)&QualitySettings_get_shadowDistance},
        {"TavroEngine.QualitySettings::set_shadowDistance", (const void*)&QualitySettings_set_shadowDistance},
        {"TavroEngine.QualitySettings::get_masterTextureLimit", (const void*)&QualitySettings_get_masterTextureLimit},
        {"TavroEngine.QualitySettings::set_masterTextureLimit", (const void*)&QualitySettings_set_masterTextureLimit},
        {"TavroEngine.QualitySettings::get_anisotropicFiltering",
         (const void*)&QualitySettings_get_anisotropicFiltering},
        {"TavroEngine.QualitySettings::set_anisotropicFiltering",
         (const void*)&QualitySettings_set_anisotropicFiltering},
        {"TavroEngine.QualitySettings::get_lodBias", (const void*)&QualitySettings_get_lodBias},
        {"TavroEngine.QualitySettings::set_lodBias", (const void*)&QualitySettings_set_lodBias},
        {"TavroEngine.QualitySettings::get_maximumLODLevel", (const void*)&QualitySettings_get_maximumLODLevel},
        {"TavroEngine.QualitySettings::set_maximumLODLevel", (const void*)&QualitySettings_set_maximumLODLevel},
        {"TavroEngine.QualitySettings::get_particleRaycastBudget",
         (const void*)&QualitySettings_get_particleRaycastBudget},
        {"TavroEngine.QualitySettings::set_particleRaycastBudget",
         (const void*)&QualitySettings_set_particleRaycastBudget},
        {"TavroEngine.QualitySettings::get_softVegetation", (const void*)&QualitySettings_get_softVegetation},
        {"TavroEngine.QualitySettings::set_softVegetation", (const void*)&QualitySettings_set_softVegetation},
        {"TavroEngine.QualitySettings::get_maxQueuedFrames", (const void*)&QualitySettings_get_maxQueuedFrames},
        {"TavroEngine.QualitySettings::set_maxQueuedFrames", (const void*)&QualitySettings_set_maxQueuedFrames},
        {"TavroEngine.QualitySettings::get_vSyncCount", (const void*)&QualitySettings_get_vSyncCount},
        {"TavroEngine.QualitySettings::set_vSyncCount", (const void*)&QualitySettings_set_vSyncCount},
        {"TavroEngine.QualitySettings::get_antiAliasing", (const void*)&QualitySettings_get_antiAliasing},
        {"TavroEngine.QualitySettings::set_antiAliasing", (const void*)&QualitySettings_set_antiAliasing},
        {"TavroEngine.QualitySettings::get_desiredColorSpace", (const void*)&QualitySettings_get_desiredColorSpace},
        {"TavroEngine.QualitySettings::get_activeColorSpace", (const void*)&QualitySettings_get_activeColorSpace},
        {"TavroEngine.QualitySettings::get_blendWeights", (const void*)&QualitySettings_get_blendWeights},
        {"TavroEngine.QualitySettings::set_blendWeights", (const void*)&QualitySettings_set_blendWeights},
    };
    RegisterInternalCalls(entries);
}
