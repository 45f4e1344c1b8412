// Internal calls of TavroEngine.LineRenderer, TrailRenderer and LensFlare.
// Value types (Vector3, Color) cross by address with the native layouts. A
// null or destroyed component raises a NullReferenceException before
// anything else is done.

#include "Runtime/ExportGenerated/Effects/EffectsBindingsAreas.h"

#include "Runtime/Camera/Effects/Flare.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

using Tavro::LensFlare;
using Tavro::LineRenderer;
using Tavro::TrailRenderer;

namespace
{
// Turns the script-side object into its native component for the bindings below. Each of them
// still tests the result, so a null return ends in no native call, or in a default value from a
// getter.
template<class T>
T* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<T>(self);
}

void LineRenderer_INTERNAL_CALL_SetWidth(ScriptingObjectPtr self, float start, float end)
{
    if (LineRenderer* line = Self<LineRenderer>(self))
        line->SetWidth(start, end);
}

// Both colours are dereferenced as soon as the component is found, so the script side must pass
// two valid addresses. Nothing is read from them when the lookup yields null.
void LineRenderer_INTERNAL_CALL_SetColors(ScriptingObjectPtr self, const ColorRGBAf* start, const ColorRGBAf* end)
{
    if (LineRenderer* line = Self<LineRenderer>(self))
        line->SetColors(*start, *end);
}

void LineRenderer_INTERNAL_CALL_SetVertexCount(ScriptingObjectPtr self, int count)
{
    if (LineRenderer* line = Self<LineRenderer>(self))
        line->SetVertexCount(count);
}

// The index is forwarded as it comes, just as SetVertexCount forwards its count. No range check
// happens at this level, so any limit on either has to be kept by LineRenderer.
void LineRenderer_INTERNAL_CALL_SetPosition(ScriptingObjectPtr self, int index, const Vector3f* position)
{
    if (LineRenderer* line = Self<LineRenderer>(self))
        line->SetPosition(index, *position);
}

ScriptingBool LineRenderer_get_useWorldSpace(ScriptingObjectPtr self)
{
    LineRenderer* line = Self<LineRenderer>(self);
    return line != nullptr && line->GetUseWorldSpace();
}

// The script boolean is compared with zero, so every nonzero value, 2 as well as 1, reaches the
// renderer as true.
void LineRenderer_set_useWorldSpace(ScriptingObjectPtr self, ScriptingBool value)
{
    if (LineRenderer* line = Self<LineRenderer>(self))
        line->SetUseWorldSpace(value != 0);
}

// Generates a getter and setter pair whose names must match the entries in kCalls. For example,
// NAME time with TYPE float gives TrailRenderer_get_time and TrailRenderer_set_time. If the lookup
// yields null, the getter returns TYPE(), which is 0.0f for float, and the setter does nothing.
#define TRAIL_PROPERTY(NAME, TYPE, GETTER, SETTER)                                                                  \
    TYPE TrailRenderer_get_##NAME(ScriptingObjectPtr self)                                                          \
    {                                                                                                               \
        TrailRenderer* trail = Self<TrailRenderer>(self);                                                           \
        return trail != nullptr ? TYPE(trail->GETTER()) : TYPE();                                                   \
    }                                                                                                               \
    void TrailRenderer_set_##NAME(ScriptingObjectPtr self, TYPE value)                                              \
    {                                                                                                               \
        if (TrailRenderer* trail = Self<TrailRenderer>(self))                                                       \
            trail->SETTER(value);                                                                                   \
    }
TRAIL_PROPERTY(time, float, GetTime, SetTime)
TRAIL_PROPERTY(startWidth, float, GetStartWidth, SetStartWidth)
TRAIL_PROPERTY(endWidth, float, GetEndWidth, SetEndWidth)
#undef TRAIL_PROPERTY

ScriptingBool TrailRenderer_get_autodestruct(ScriptingObjectPtr self)
{
    TrailRenderer* trail = Self<TrailRenderer>(self);
    return trail != nullptr && trail->GetAutodestruct();
}

// Written out instead of using TRAIL_PROPERTY because the macro hands its value on unchanged,
// while this one is first reduced to true or false.
void TrailRenderer_set_autodestruct(ScriptingObjectPtr self, ScriptingBool value)
{
    if (TrailRenderer* trail = Self<TrailRenderer>(self))
        trail->SetAutodestruct(value != 0);
}

// Null can arise at two levels: no component, or a component with no flare assigned. Both return
// null to the script, and a script object is requested only for an existing asset.
ScriptingObjectPtr LensFlare_get_flare(ScriptingObjectPtr self)
{
    LensFlare* flare = Self<LensFlare>(self);
    if (flare == nullptr)
        return nullptr;
    Flare* asset = flare->GetFlare();
    return asset != nullptr ? GetOrCreateScriptingObject(asset) : nullptr;
}

// Only self goes through the throwing lookup. The flare argument uses the plain conversion, and
// its result goes to SetFlare without a null test here.
void LensFlare_set_flare(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    if (LensFlare* flare = Self<LensFlare>(self))
        flare->SetFlare(ScriptingObjectToObject<Flare>(value));
}

float LensFlare_get_brightness(ScriptingObjectPtr self)
{
    LensFlare* flare = Self<LensFlare>(self);
    return flare != nullptr ? flare->GetBrightness() : 0.0f;
}

void LensFlare_set_brightness(ScriptingObjectPtr self, float value)
{
    if (LensFlare* flare = Self<LensFlare>(self))
        flare->SetBrightness(value);
}

// The colour is returned through out, which stays unwritten when the lookup yields null.
void LensFlare_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* out)
{
    if (LensFlare* flare = Self<LensFlare>(self))
        *out = flare->GetColor();
}

void LensFlare_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    if (LensFlare* flare = Self<LensFlare>(self))
        flare->SetColor(*value);
}
} // namespace

// Builds one table entry from a class and a member name. CALL(LensFlare, get_flare) pairs the
// string "TavroEngine.LensFlare::get_flare" with the address of LensFlare_get_flare. The cast to
// const void* drops the signature, so the compiler cannot notice when parameters differ from the
// script declaration; both sides must be changed together.
#define CALL(CLASS, NAME) {"TavroEngine." #CLASS "::" #NAME, (const void*)&CLASS##_##NAME}

void RegisterLineTrailFlareBindings()
{
    // A binding is registered only if it is listed here, including the accessors generated by
    // TRAIL_PROPERTY. Being static, the array outlives this call.
    static const InternalCallEntry kCalls[] = {
        CALL(LineRenderer, INTERNAL_CALL_SetWidth),
        CALL(LineRenderer, INTERNAL_CALL_SetColors),
        CALL(LineRenderer, INTERNAL_CALL_SetVertexCount),
        CALL(LineRenderer, INTERNAL_CALL_SetPosition),
        CALL(LineRenderer, get_useWorldSpace),
        CALL(LineRenderer, set_useWorldSpace),
        CALL(TrailRenderer, get_time),
        CALL(TrailRenderer, set_time),
        CALL(TrailRenderer, get_startWidth),
        CALL(TrailRenderer, set_startWidth),
        CALL(TrailRenderer, get_endWidth),
        CALL(TrailRenderer, set_endWidth),
        CALL(TrailRenderer, get_autodestruct),
        CALL(TrailRenderer, set_autodestruct),
        CALL(LensFlare, get_flare),
        CALL(LensFlare, set_flare),
        CALL(LensFlare, get_brightness),
        CALL(LensFlare, set_brightness),
        CALL(LensFlare, INTERNAL_get_color),
        CALL(LensFlare, INTERNAL_set_color),
    };
    RegisterInternalCalls(kCalls);
}
