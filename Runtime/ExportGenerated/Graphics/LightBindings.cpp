// TavroEngine.Light: type, colour, intensity, range, cone, shadow settings,
// cookie, flare, render mode and culling mask of a light, the quality
// level's pixel light count, and the lights of a type that reach a layer.

#include <vector>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/QualitySettings.h"

using Tavro::Light;

namespace
{
// Finds the native light behind a managed object through the throwing lookup. Callers still test
// the result: on null a getter returns zero or null and a setter does nothing.
Light* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Light>(self);
}

// The type crosses to scripts as a plain int, so 0 is also what a failed lookup reads as.
int Light_get_type(ScriptingObjectPtr self)
{
    Light* light = Self(self);
    return light != nullptr ? light->GetType() : 0;
}

// The int goes to the light as it came; no range is checked at this level.
void Light_set_type(ScriptingObjectPtr self, int value)
{
    if (Light* light = Self(self))
        light->SetType(value);
}

// The colour is returned through a pointer instead of as a result. When the lookup fails, the
// caller's value is left as it was.
void Light_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    if (Light* light = Self(self))
        *value = light->GetColor();
}

// value has to point to a colour: it is read without a test as soon as the light is found.
void Light_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    if (Light* light = Self(self))
        light->SetColor(*value);
}

float Light_get_intensity(ScriptingObjectPtr self)
{
    Light* light = Self(self);
    return light != nullptr ? light->GetIntensity() : 0.0f;
}

void Light_set_intensity(ScriptingObjectPtr self, float value)
{
    if (Light* light = Self(self))
        light->SetIntensity(value);
}

int Light_get_shadows(ScriptingObjectPtr self)
{
    Light* light = Self(self);
    return light != nullptr ? light->GetShadows() : 0;
}

// Passed on unchecked, as with the light type.
void Light_set_shadows(ScriptingObjectPtr self, int value)
{
    if (Light* light = Self(self))
        light->SetShadows(value);
}

// The shadow values are stored as given; the consistency check clamps them
// at the next load or cone change.
#define SHADOW_FLOAT(NAME, FIELD)                                        \
    float Light_get_##NAME(ScriptingObjectPtr self)                      \
    {                                                                    \
        Light* light = Self(self);                                       \
        return light != nullptr ? light->GetShadowSettings().FIELD : 0.0f; \
    }                                                                    \
    void Light_set_##NAME(ScriptingObjectPtr self, float value)          \
    {                                                                    \
        if (Light* light = Self(self))                                   \
            light->GetShadowSettings().FIELD = value;                    \
    }
// Each line makes a getter and a setter that reach one field of the light's shadow settings
// directly, without a setter of the light in between. The shadowBias line, for example, yields
// Light_get_shadowBias and Light_set_shadowBias over m_Bias. The registration table below uses
// these generated names, so renaming one here breaks its row there.
SHADOW_FLOAT(shadowStrength, m_Strength)
SHADOW_FLOAT(shadowBias, m_Bias)
SHADOW_FLOAT(shadowSoftness, m_Softness)
SHADOW_FLOAT(shadowSoftnessFade, m_SoftnessFade)
#undef SHADOW_FLOAT

float Light_get_range(ScriptingObjectPtr self)
{
    Light* light = Self(self);
    return light != nullptr ? light->GetRange() : 0.0f;
}

// Unlike the shadow values, the range goes through a setter of the light, so whatever the light
// does on a change of range happens here.
void Light_set_range(ScriptingObjectPtr self, float value)
{
    if (Light* light = Self(self))
        light->SetRange(value);
}

float Light_get_spotAngle(ScriptingObjectPtr self)
{
    Light* light = Self(self);
    return light != nullptr ? light->GetSpotAngle() : 0.0f;
}

// Also goes through the light's own setter rather than writing a field.
void Light_set_spotAngle(ScriptingObjectPtr self, float value)
{
    if (Light* light = Self(self))
        light->SetSpotAngle(value);
}

// Scripts receive a managed object for the cookie, found or made at this moment; the native
// texture pointer itself never reaches them.
ScriptingObjectPtr Light_get_cookie(ScriptingObjectPtr self)
{
    Light* light = Self(self);
    return light != nullptr ? GetOrCreateScriptingObject(light->GetCookie()) : nullptr;
}

void Light_set_cookie(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    // Only self uses the throwing lookup. The texture uses the plain one and its result is handed
    // on untested, null included.
    if (Light* light = Self(self))
        light->SetCookie(ScriptingObjectToObject<Texture>(value));
}

ScriptingObjectPtr Light_get_flare(ScriptingObjectPtr self)
{
    Light* light = Self(self);
    if (light == nullptr)
        return nullptr;
    // The flare is held as a plain Object here, without a flare type of its own; the setter is
    // what checks its class.
    Object* flare = light->GetFlareReference();
    return GetOrCreateScriptingObject(flare);
}

void Light_set_flare(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Light* light = Self(self);
    if (light == nullptr)
        return;
    // Converting to Object accepts an object of any class, so the conversion alone does not prove
    // that this is a flare. The class test that follows does.
    Object* flare = ScriptingObjectToObject<Object>(value);
    // Only a flare asset counts; anything else is no flare.
    if (flare != nullptr && !flare->IsDerivedFrom(kFlareClassID))
        flare = nullptr;
    // A null argument and an object of the wrong class both arrive here as null, so either one
    // replaces the flare set before.
    light->SetFlare(flare);
}

int Light_get_renderMode(ScriptingObjectPtr self)
{
    Light* light = Self(self);
    return light != nullptr ? light->GetRenderMode() : 0;
}

void Light_set_renderMode(ScriptingObjectPtr self, int value)
{
    if (Light* light = Self(self))
        light->SetRenderMode(value);
}

// The mask is 32 unsigned bits in the engine and a signed int in scripts. The cast keeps the bits,
// so a mask with every layer set, 0xFFFFFFFF, reads as -1.
int Light_get_cullingMask(ScriptingObjectPtr self)
{
    Light* light = Self(self);
    return light != nullptr ? int(light->GetCullingMask()) : 0;
}

// The reverse cast: -1 sets all 32 bits, and the negative int with only its top bit set selects
// layer 31 alone.
void Light_set_cullingMask(ScriptingObjectPtr self, int value)
{
    if (Light* light = Self(self))
        light->SetCullingMask(UInt32(value));
}

// A static property, hence no self: the count belongs to the current quality level, not to a
// light. Without quality settings it reads 0.
int Light_get_pixelLightCount()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
}

// Without quality settings the value is dropped and no error is raised.
void Light_set_pixelLightCount(int value)
{
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->SetPixelLightCount(value);
}

// Returns a new managed array of the registered lights that have exactly this type and whose
// culling mask includes the layer. It works in two steps, collecting native pointers first,
// because the managed array needs its length when it is made. With no match, no registry or a
// layer out of range, the length asked for is 0.
ScriptingArrayPtr Light_GetLights(int type, int layer)
{
    std::vector<Light*> found;
    // A layer outside 0..31 matches nothing: shifting by it would be
    // undefined.
    LightRegistry* registry = GetLightRegistry();
    if (registry != nullptr && layer >= 0 && layer < 32)
        for (LinkedListElement<Light>& node : registry->GetLights())
        {
            // One bit of the mask is tested per light. Layer 8 tests 0x100, so a light with mask
            // 0x101 is taken and one with mask 0x001 is not.
            Light* light = node.GetData();
            if (light->GetType() == type && (light->GetCullingMask() & (1u << layer)) != 0)
                found.push_back(light);
        }
    ScriptingArrayPtr array = NewScriptingArray(GetScriptingClassForClassID(kLightClassID), found.size());
    // The null test sits in the loop condition, so if the array could not be made nothing is
    // stored and null is returned. The order of the array is the order of the registry's list.
    for (size_t i = 0; array != nullptr && i < found.size(); ++i)
        SetScriptingArrayObject(array, i, GetOrCreateScriptingObject(found[i]));
    return array;
}
} // namespace

void RegisterLightBindings()
{
    // Each row ties a managed method name to a native function. The cast to const void* removes
    // the signature, so the compiler cannot notice a mismatch with the managed declaration: a
    // change of parameters or result has to be made on both sides.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Light::get_type", (const void*)&Light_get_type},
        {"TavroEngine.Light::set_type", (const void*)&Light_set_type},
        {"TavroEngine.Light::INTERNAL_get_color", (const void*)&Light_INTERNAL_get_color},
        {"TavroEngine.Light::INTERNAL_set_color", (const void*)&Light_INTERNAL_set_color},
        {"TavroEngine.Light::get_intensity", (const void*)&Light_get_intensity},
        {"TavroEngine.Light::set_intensity", (const void*)&Light_set_intensity},
        {"TavroEngine.Light::get_shadows", (const void*)&Light_get_shadows},
        {"TavroEngine.Light::set_shadows", (const void*)&Light_set_shadows},
        {"TavroEngine.Light::get_shadowStrength", (const void*)&Light_get_shadowStrength},
        {"TavroEngine.Light::set_shadowStrength", (const void*)&Light_set_shadowStrength},
        {"TavroEngine.Light::get_shadowBias", (const void*)&Light_get_shadowBias},
        {"TavroEngine.Light::set_shadowBias", (const void*)&Light_set_shadowBias},
        {"TavroEngine.Light::get_shadowSoftness", (const void*)&Light_get_shadowSoftness},
        {"TavroEngine.Light::set_shadowSoftness", (const void*)&Light_set_shadowSoftness},
        {"TavroEngine.Light::get_shadowSoftnessFade", (const void*)&Light_get_shadowSoftnessFade},
        {"TavroEngine.Light::set_shadowSoftnessFade", (const void*)&Light_set_shadowSoftnessFade},
        {"TavroEngine.Light::get_range", (const void*)&Light_get_range},
        {"TavroEngine.Light::set_range", (const void*)&Light_set_range},
        {"TavroEngine.Light::get_spotAngle", (const void*)&Light_get_spotAngle},
        {"TavroEngine.Light::set_spotAngle", (const void*)&Light_set_spotAngle},
        {"TavroEngine.Light::get_cookie", (const void*)&Light_get_cookie},
        {"TavroEngine.Light::set_cookie", (const void*)&Light_set_cookie},
        {"TavroEngine.Light::get_flare", (const void*)&Light_get_flare},
        {"TavroEngine.Light::set_flare", (const void*)&Light_set_flare},
        {"TavroEngine.Light::get_renderMode", (const void*)&Light_get_renderMode},
        {"TavroEngine.Light::set_renderMode", (const void*)&Light_set_renderMode},
        {"TavroEngine.Light::get_cullingMask", (const void*)&Light_get_cullingMask},
        {"TavroEngine.Light::set_cullingMask", (const void*)&Light_set_cullingMask},
        {"TavroEngine.Light::get_pixelLightCount", (const void*)&Light_get_pixelLightCount},
        {"TavroEngine.Light::set_pixelLightCount", (const void*)&Light_set_pixelLightCount},
        {"TavroEngine.Light::GetLights", (const void*)&Light_GetLights},
    };
    // The table carries no count and no end marker, so adding a row above is enough to register
    // another call.
    RegisterInternalCalls(entries);
}
