// TavroEngine.RenderSettings, LightmapSettings and LightProbes: the level's
// fog, ambient light, halo and flare strengths and skybox, its lightmaps and
// light probes. Without the level's manager a getter gives its neutral value
// and a setter does nothing.

#include <vector>

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Script access to level-wide lighting falls into three groups here. RenderSettings calls forward
// single values, LightmapSettings calls also translate between the native lightmap list and an
// array of managed LightmapData objects, and LightProbes calls copy probe data to or from flat
// arrays. The first two look up their manager on each call, whereas LightProbes calls get their
// object from the script and resolve it through Probes(). Input arrays are checked before any
// native data changes. Probe arrays hold 9*3 = 27 floats for each probe, and every size check and
// copy relies on this constant.
const int kCoefficientsPerProbe = 27;

// Makes the getter and setter of one float property. GET and SET are given separately because the
// native names differ from the script names in places: fogStartDistance, for example, maps to
// GetLinearFogStart and SetLinearFogStart.
#define RENDER_SETTINGS_FLOAT(NAME, GET, SET)                                                                          \
    float RenderSettings_get_##NAME()                                                                                  \
    {                                                                                                                  \
        RenderSettings* settings = GetRenderSettingsPtr();                                                             \
        return settings != nullptr ? settings->GET() : 0.0f;                                                           \
    }                                                                                                                  \
    void RenderSettings_set_##NAME(float value)                                                                        \
    {                                                                                                                  \
        if (RenderSettings* settings = GetRenderSettingsPtr())                                                         \
            settings->SET(value);                                                                                      \
    }

// Each line yields two functions that the table at the end refers to by name, so adding or
// renaming a property means changing the table too.
RENDER_SETTINGS_FLOAT(fogDensity, GetFogDensity, SetFogDensity)
RENDER_SETTINGS_FLOAT(fogStartDistance, GetLinearFogStart, SetLinearFogStart)
RENDER_SETTINGS_FLOAT(fogEndDistance, GetLinearFogEnd, SetLinearFogEnd)
RENDER_SETTINGS_FLOAT(haloStrength, GetHaloStrength, SetHaloStrength)
RENDER_SETTINGS_FLOAT(flareStrength, GetFlareStrength, SetFlareStrength)
#undef RENDER_SETTINGS_FLOAT

ScriptingBool RenderSettings_get_fog()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    // The null test has to come first: && then skips GetFog() when there are no settings, and the
    // script reads false.
    return BoolToScriptingBool(settings != nullptr && settings->GetFog());
}

void RenderSettings_set_fog(ScriptingBool value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetFog(ScriptingBoolToBool(value));
}

// The mode travels as a plain int in both directions, and the setter does not check that the
// number is a known mode.
int RenderSettings_get_fogMode()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetFogMode() : 0;
}

void RenderSettings_set_fogMode(int value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetFogMode(value);
}

// The colour goes back through a pointer to the caller's storage instead of a return value. It is
// written in both cases, so without settings the script gets zero in all four channels, alpha
// included, and not whatever was there before.
void RenderSettings_INTERNAL_get_fogColor(ColorRGBAf* value)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    *value = settings != nullptr ? settings->GetFogColor() : ColorRGBAf(0, 0, 0, 0);
}

// The pointer is read without a null test, so the managed side must pass the address of a real
// colour.
void RenderSettings_INTERNAL_set_fogColor(const ColorRGBAf* value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetFogColor(*value);
}

// Fills the caller's colour in the same way as the fog colour getter, again with alpha 0 when
// there are no settings.
void RenderSettings_INTERNAL_get_ambientLight(ColorRGBAf* value)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    *value = settings != nullptr ? settings->GetAmbientLight() : ColorRGBAf(0, 0, 0, 0);
}

void RenderSettings_INTERNAL_set_ambientLight(const ColorRGBAf* value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetAmbientLight(*value);
}

// Scripts need a managed object, so the native material is exchanged for its managed counterpart,
// which is created if there is none yet.
ScriptingObjectPtr RenderSettings_get_skybox()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? GetOrCreateScriptingObject(settings->GetSkyboxMaterial()) : nullptr;
}

// The reverse of the getter: the managed object is turned back into a native Material before the
// settings see it.
void RenderSettings_set_skybox(ScriptingObjectPtr value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetSkyboxMaterial(ScriptingObjectToObject<Material>(value));
}

// The managed LightmapData and its two texture fields.
struct LightmapDataClass
{
    // The three handles are usable together only after FindLightmapDataClass has returned true; a
    // failed search can leave some of them set.
    ScriptingClassPtr klass = nullptr;
    ScriptingFieldPtr lightmap = nullptr;
    ScriptingFieldPtr indirectLightmap = nullptr;
};

// Succeeds only when the class and both fields are found. Callers must give up on false, since the
// handles are used afterwards without further tests.
bool FindLightmapDataClass(LightmapDataClass& out)
{
    out.klass = FindEngineClass("LightmapData");
    if (out.klass == nullptr)
        return false;
    // These strings must equal the field names in the managed LightmapData class. Renaming a field
    // there makes the search fail, after which get_lightmaps returns null and set_lightmaps
    // ignores any array that has elements.
    out.lightmap = GetScriptingField(out.klass, "m_Lightmap");
    out.indirectLightmap = GetScriptingField(out.klass, "m_IndirectLightmap");
    return out.lightmap != nullptr && out.indirectLightmap != nullptr;
}

// The cast turns the stored PPtr into a plain pointer, which the wrapper lookup needs.
ScriptingObjectPtr TextureOf(const PPtr<Texture2D>& texture)
{
    return GetOrCreateScriptingObject(static_cast<Texture2D*>(texture));
}

// Builds a new managed object with both textures filled in. If the object cannot be created the
// result is null, and get_lightmaps keeps that null in its place so that later lightmaps hold
// their index.
ScriptingObjectPtr LightmapDataToScripting(const LightmapDataClass& c, const LightmapData& data)
{
    ScriptingObjectPtr managed = ScriptingInstantiateObject(c.klass);
    if (managed == nullptr)
        return nullptr;
    SetScriptingFieldObject(managed, c.lightmap, TextureOf(data.m_Lightmap));
    SetScriptingFieldObject(managed, c.indirectLightmap, TextureOf(data.m_IndirectLightmap));
    return managed;
}

// Returns an instance ID because the native LightmapData refers to its textures through PPtr,
// which set_lightmaps fills by ID. A field without a native texture gives 0.
InstanceID TextureFieldID(ScriptingObjectPtr managed, ScriptingFieldPtr field)
{
    // The field value is written through this pointer; starting from null gives it a defined value
    // beforehand.
    ScriptingObjectPtr texture = nullptr;
    GetScriptingFieldValue(managed, field, &texture);
    Texture2D* native = ScriptingObjectToObject<Texture2D>(texture);
    return native != nullptr ? native->GetInstanceID() : 0;
}

// Returns null only if the managed class cannot be resolved or the array itself cannot be made;
// missing settings give an array of no elements. The objects are built anew on each call, so a
// script that edits one changes nothing in the level until it assigns the array back.
ScriptingArrayPtr LightmapSettings_get_lightmaps()
{
    LightmapDataClass c;
    if (!FindLightmapDataClass(c))
        return nullptr;
    LightmapSettings* settings = GetLightmapSettingsPtr();
    // A lasting empty list lets the reference below be bound in both cases and stay valid through
    // the loop.
    static const std::vector<LightmapData> kNone;
    const std::vector<LightmapData>& lightmaps = settings != nullptr ? settings->GetLightmaps() : kNone;
    std::vector<ScriptingObjectPtr> elements;
    elements.reserve(lightmaps.size());
    for (const LightmapData& data : lightmaps)
        elements.push_back(LightmapDataToScripting(c, data));
    // Element i of the array describes lightmap i of the native list; the order matters because it
    // is the lightmap's index.
    return NewScriptingObjectArray(c.klass, elements);
}

// Translates the whole array into a local list first and hands it over in one call at the end, so
// an early return leaves the level's lightmaps untouched.
void LightmapSettings_set_lightmaps(ScriptingArrayPtr value)
{
    // Tested before the array is looked at, so without settings even an array with null elements
    // raises nothing.
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    std::vector<LightmapData> lightmaps;
    // A null array counts as zero elements, so assigning null clears the lightmaps just as an
    // empty array does.
    const int count = value != nullptr ? GetScriptingArraySize(value) : 0;
    LightmapDataClass c;
    // The class is needed only to read elements. With count 0 the search is skipped, and clearing
    // the list works even if the class could not be found.
    if (count > 0 && !FindLightmapDataClass(c))
        return;
    // Creates all entries up front so that the loop can fill them by index; an array of 3 gives 3
    // entries, 0 to 2.
    lightmaps.resize(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        ScriptingObjectPtr element = GetScriptingArrayObject(value, size_t(i));
        if (element == nullptr)
        {
            // The whole array is refused: the list stays as it was.
            RaiseNullReferenceExceptionFormat("%s", "(null)");
            return;
        }
        // Only the IDs of the two textures are taken over. The managed element itself is not kept,
        // so later edits to it do not reach the level.
        lightmaps[size_t(i)].m_Lightmap.SetInstanceID(TextureFieldID(element, c.lightmap));
        lightmaps[size_t(i)].m_IndirectLightmap.SetInstanceID(TextureFieldID(element, c.indirectLightmap));
    }
    // Reached only when every element was present, or when there were none.
    settings->SetLightmaps(lightmaps);
}

int LightmapSettings_get_lightmapsMode()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}

// The value is passed on as a plain int without a check against the known modes.
void LightmapSettings_set_lightmapsMode(int value)
{
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightmapsMode(value);
}

int LightmapSettings_get_bakedColorSpace()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetBakedColorSpace() : 0;
}

// The colour space belongs to the bake: scripts cannot change it.
void LightmapSettings_set_bakedColorSpace(int)
{
}

// Gives the managed counterpart of the level's probes, the object that scripts then use as self in
// the LightProbes calls below.
ScriptingObjectPtr LightmapSettings_get_lightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? GetOrCreateScriptingObject(settings->GetLightProbes()) : nullptr;
}

void LightmapSettings_set_lightProbes(ScriptingObjectPtr value)
{
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetLightProbes(ScriptingObjectToObject<LightProbes>(value));
}

// Shared entry check for the LightProbes calls. The result can be null, so each caller tests it
// and returns before touching the probes.
LightProbes* Probes(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<LightProbes>(self);
}

// Writes the result into an array the script supplies instead of allocating one. All checks on
// that array come before the probes are asked, because the native call gets only a bare pointer
// and no length.
void LightProbes_INTERNAL_CALL_GetInterpolatedLightProbe(ScriptingObjectPtr self, const Vector3f* position,
                                                         ScriptingObjectPtr renderer, ScriptingArrayPtr coefficients)
{
    LightProbes* probes = Probes(self);
    if (probes == nullptr)
        return;
    // Must precede the size check, which would otherwise ask a null array for its length.
    if (coefficients == nullptr)
    {
        RaiseNullReferenceExceptionFormat("%s", "coefficients array is null");
        return;
    }
    // The length has to be exactly 27; an array of 26 or of 28 is refused alike. This is what
    // keeps the writes through the raw pointer inside the array.
    if (GetScriptingArraySize(coefficients) != kCoefficientsPerProbe)
    {
        RaiseArgumentExceptionFormat("%s", "Coefficients array must have 9*3 elements");
        return;
    }
    float* out = static_cast<float*>(GetScriptingArrayStart(coefficients, int(sizeof(float))));
    // The native call also takes a cell, weights and a further value, which scripts do not
    // receive. They live for this call only, so each query starts from cell -1 and carries nothing
    // over from the one before.
    int cell = -1;
    float weights[4];
    float t = 0.0f;
    probes->GetInterpolatedLightProbe(*position, ScriptingObjectToObject<Tavro::Renderer>(renderer), out, cell,
                                      weights, t);
}

// Copies the positions into a new array, so scripts cannot move the probes by editing it. The
// scripting manager is needed for the managed element class; without it the result is null.
ScriptingArrayPtr LightProbes_get_positions(ScriptingObjectPtr self)
{
    LightProbes* probes = Probes(self);
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (probes == nullptr || manager == nullptr)
        return nullptr;
    const std::vector<Vector3f>& positions = probes->GetPositions();
    ScriptingArrayPtr array = NewScriptingArray(manager->GetCommonClasses().vector3, positions.size());
    // The start of the array is fetched only if there is something to copy. The copy writes
    // Vector3f values straight into managed memory, so the managed vector type must keep the same
    // layout.
    if (array != nullptr && !positions.empty())
        std::copy(positions.begin(), positions.end(),
                  static_cast<Vector3f*>(GetScriptingArrayStart(array, int(sizeof(Vector3f)))));
    return array;
}

// Flattens all probes into one float array, probe after probe: coefficient k of probe p lies at p
// * 27 + k. Two probes give 54 floats, the second one starting at 27.
ScriptingArrayPtr LightProbes_get_coefficients(ScriptingObjectPtr self)
{
    LightProbes* probes = Probes(self);
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (probes == nullptr || manager == nullptr)
        return nullptr;
    const std::vector<LightProbeCoefficients>& stored = probes->GetCoefficients();
    ScriptingArrayPtr array =
        NewScriptingArray(manager->GetCommonClasses().floatSingle, stored.size() * kCoefficientsPerProbe);
    // Covers two cases with one return: a failed allocation gives null, and a level without probe
    // data gives an empty array.
    if (array == nullptr || stored.empty())
        return array;
    float* out = static_cast<float*>(GetScriptingArrayStart(array, int(sizeof(float))));
    // std::copy returns the position after the last float written, so out moves on by 27 for each
    // probe and needs no index arithmetic.
    for (const LightProbeCoefficients& probe : stored)
        out = std::copy(probe.sh, probe.sh + kCoefficientsPerProbe, out);
    return array;
}

// Takes the same flat layout that get_coefficients produces. It replaces values only; the number
// of probes cannot be changed this way.
void LightProbes_set_coefficients(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    LightProbes* probes = Probes(self);
    if (probes == nullptr)
        return;
    if (value == nullptr)
    {
        RaiseNullReferenceExceptionFormat("%s", "coefficients array is null");
        return;
    }
    const int count = GetScriptingArraySize(value);
    // Compares against the current probe count: 4 probes need exactly 108 floats. With no probes
    // an empty array passes.
    if (count != probes->GetProbeCount() * kCoefficientsPerProbe)
    {
        RaiseArgumentExceptionFormat("%s", "Coefficients array must have probeCount*9*3 elements");
        return;
    }
    // The second argument counts floats, not probes.
    probes->SetBakedCoefficients(static_cast<const float*>(GetScriptingArrayStart(value, int(sizeof(float)))),
                                 count);
}

// Multiply this by 27 to get the array length that set_coefficients accepts. A self that cannot be
// resolved gives 0.
int LightProbes_get_count(ScriptingObjectPtr self)
{
    LightProbes* probes = Probes(self);
    return probes != nullptr ? probes->GetProbeCount() : 0;
}

int LightProbes_get_cellCount(ScriptingObjectPtr self)
{
    LightProbes* probes = Probes(self);
    return probes != nullptr ? probes->GetCellCount() : 0;
}
} // namespace

void RegisterRenderSettingsBindings()
{
    // Pairs each managed name with its function. Since the addresses are cast to const void*,
    // nothing checks the signatures, so a changed parameter here must be matched in the managed
    // declaration by hand. Calls that pass a struct by pointer carry the INTERNAL_ prefix in their
    // managed name as well. The bakedColorSpace setter is listed despite its empty body, so that
    // the managed call still has a function to bind to.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.RenderSettings::get_fog", (const void*)&RenderSettings_get_fog},
        {"TavroEngine.RenderSettings::set_fog", (const void*)&RenderSettings_set_fog},
        {"TavroEngine.RenderSettings::get_fogMode", (const void*)&RenderSettings_get_fogMode},
        {"TavroEngine.RenderSettings::set_fogMode", (const void*)&RenderSettings_set_fogMode},
        {"TavroEngine.RenderSettings::INTERNAL_get_fogColor", (const void*)&RenderSettings_INTERNAL_get_fogColor},
        {"TavroEngine.RenderSettings::INTERNAL_set_fogColor", (const void*)&RenderSettings_INTERNAL_set_fogColor},
        {"TavroEngine.RenderSettings::get_fogDensity", (const void*)&RenderSettings_get_fogDensity},
        {"TavroEngine.RenderSettings::set_fogDensity", (const void*)&RenderSettings_set_fogDensity},
        {"TavroEngine.RenderSettings::get_fogStartDistance", (const void*)&RenderSettings_get_fogStartDistance},
        {"TavroEngine.RenderSettings::set_fogStartDistance", (const void*)&RenderSettings_set_fogStartDistance},
        {"TavroEngine.RenderSettings::get_fogEndDistance", (const void*)&RenderSettings_get_fogEndDistance},
        {"TavroEngine.RenderSettings::set_fogEndDistance", (const void*)&RenderSettings_set_fogEndDistance},
        {"TavroEngine.RenderSettings::INTERNAL_get_ambientLight",
         (const void*)&RenderSettings_INTERNAL_get_ambientLight},
        {"TavroEngine.RenderSettings::INTERNAL_set_ambientLight",
         (const void*)&RenderSettings_INTERNAL_set_ambientLight},
        {"TavroEngine.RenderSettings::get_haloStrength", (const void*)&RenderSettings_get_haloStrength},
        {"TavroEngine.RenderSettings::set_haloStrength", (const void*)&RenderSettings_set_haloStrength},
        {"TavroEngine.RenderSettings::get_flareStrength", (const void*)&RenderSettings_get_flareStrength},
        {"TavroEngine.RenderSettings::set_flareStrength", (const void*)&RenderSettings_set_flareStrength},
        {"TavroEngine.RenderSettings::get_skybox", (const void*)&RenderSettings_get_skybox},
        {"TavroEngine.RenderSettings::set_skybox", (const void*)&RenderSettings_set_skybox},
        {"TavroEngine.LightmapSettings::get_lightmaps", (const void*)&LightmapSettings_get_lightmaps},
        {"TavroEngine.LightmapSettings::set_lightmaps", (const void*)&LightmapSettings_set_lightmaps},
        {"TavroEngine.LightmapSettings::get_lightmapsMode", (const void*)&LightmapSettings_get_lightmapsMode},
        {"TavroEngine.LightmapSettings::set_lightmapsMode", (const void*)&LightmapSettings_set_lightmapsMode},
        {"TavroEngine.LightmapSettings::get_bakedColorSpace", (const void*)&LightmapSettings_get_bakedColorSpace},
        {"TavroEngine.LightmapSettings::set_bakedColorSpace", (const void*)&LightmapSettings_set_bakedColorSpace},
        {"TavroEngine.LightmapSettings::get_lightProbes", (const void*)&LightmapSettings_get_lightProbes},
        {"TavroEngine.LightmapSettings::set_lightProbes", (const void*)&LightmapSettings_set_lightProbes},
        {"TavroEngine.LightProbes::INTERNAL_CALL_GetInterpolatedLightProbe",
         (const void*)&LightProbes_INTERNAL_CALL_GetInterpolatedLightProbe},
        {"TavroEngine.LightProbes::get_positions", (const void*)&LightProbes_get_positions},
        {"TavroEngine.LightProbes::get_coefficients", (const void*)&LightProbes_get_coefficients},
        {"TavroEngine.LightProbes::set_coefficients", (const void*)&LightProbes_set_coefficients},
        {"TavroEngine.LightProbes::get_count", (const void*)&LightProbes_get_count},
        {"TavroEngine.LightProbes::get_cellCount", (const void*)&LightProbes_get_cellCount},
    };
    RegisterInternalCalls(kCalls);
}
