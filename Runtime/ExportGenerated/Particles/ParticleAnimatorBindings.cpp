// TavroEngine.ParticleAnimator: forces, damping, growth, rotation axes, the
// five colour keys (converted to and from bytes) and autodestruct.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Particles/ParticleBindingsAreas.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Scripting/ScriptingManager.h"

using Tavro::ParticleAnimator;

namespace
{
// The conversion raises the script exception itself when the wrapper has no native animator. The
// functions below still test for null, so that nothing is dereferenced after a failed conversion.
ParticleAnimator* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<ParticleAnimator>(self);
}

// Gives the managed colour class used as the element type of the colour array, or null while there
// is no scripting manager.
ScriptingClassPtr ColorClass()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses().color : nullptr;
}

ScriptingBool ParticleAnimator_get_doesAnimateColor(ScriptingObjectPtr self)
{
    ParticleAnimator* animator = Self(self);
    // The null test comes first and short-circuits, so a failed conversion reads as false.
    return BoolToScriptingBool(animator != nullptr && animator->GetDoesAnimateColor());
}
void ParticleAnimator_set_doesAnimateColor(ScriptingObjectPtr self, ScriptingBool value)
{
    if (ParticleAnimator* animator = Self(self))
        animator->SetDoesAnimateColor(ScriptingBoolToBool(value));
}
ScriptingBool ParticleAnimator_get_autodestruct(ScriptingObjectPtr self)
{
    ParticleAnimator* animator = Self(self);
    return BoolToScriptingBool(animator != nullptr && animator->GetAutodestruct());
}
void ParticleAnimator_set_autodestruct(ScriptingObjectPtr self, ScriptingBool value)
{
    if (ParticleAnimator* animator = Self(self))
        animator->SetAutodestruct(ScriptingBoolToBool(value));
}

float ParticleAnimator_get_sizeGrow(ScriptingObjectPtr self)
{
    ParticleAnimator* animator = Self(self);
    // Zero is only the value returned beside a failed conversion, not a default of the animator.
    return animator != nullptr ? animator->GetSizeGrow() : 0.0f;
}
void ParticleAnimator_set_sizeGrow(ScriptingObjectPtr self, float value)
{
    if (ParticleAnimator* animator = Self(self))
        animator->SetSizeGrow(value);
}
float ParticleAnimator_get_damping(ScriptingObjectPtr self)
{
    ParticleAnimator* animator = Self(self);
    return animator != nullptr ? animator->GetDamping() : 0.0f;
}
void ParticleAnimator_set_damping(ScriptingObjectPtr self, float value)
{
    if (ParticleAnimator* animator = Self(self))
        animator->SetDamping(value);
}

// Generates a vector property whose value crosses by address, in place of a return value. When the
// animator cannot be resolved, the getter leaves *out as the caller had it. Both pointers must be
// valid, since neither is tested.
#define VECTOR_PROPERTY(NAME, GETTER, SETTER)                                                   \
    void ParticleAnimator_INTERNAL_get_##NAME(ScriptingObjectPtr self, Vector3f* out)           \
    {                                                                                           \
        if (ParticleAnimator* animator = Self(self))                                            \
            *out = animator->GETTER();                                                          \
    }                                                                                           \
    void ParticleAnimator_INTERNAL_set_##NAME(ScriptingObjectPtr self, const Vector3f* value)   \
    {                                                                                           \
        if (ParticleAnimator* animator = Self(self))                                            \
            animator->SETTER(*value);                                                           \
    }

VECTOR_PROPERTY(worldRotationAxis, GetWorldRotationAxis, SetWorldRotationAxis)
VECTOR_PROPERTY(localRotationAxis, GetLocalRotationAxis, SetLocalRotationAxis)
VECTOR_PROPERTY(rndForce, GetRndForce, SetRndForce)
VECTOR_PROPERTY(force, GetForce, SetForce)

ScriptingArrayPtr ParticleAnimator_get_colorAnimation(ScriptingObjectPtr self)
{
    // Both the animator and the element class are settled before anything is allocated; without
    // either the script receives null.
    ParticleAnimator* animator = Self(self);
    ScriptingClassPtr klass = ColorClass();
    if (animator == nullptr || klass == nullptr)
        return nullptr;
    // The length is fixed at kColorKeys, because GetColorAnimation takes only a destination
    // pointer and no count.
    ScriptingArrayPtr array = NewScriptingArray(klass, ParticleAnimator::kColorKeys);
    // The keys are written straight into the array's own storage, so a managed colour must have
    // the size and layout of ColorRGBAf. A failed allocation skips the write and returns null.
    if (array != nullptr)
        animator->GetColorAnimation(static_cast<ColorRGBAf*>(GetScriptingArrayStart(array, int(sizeof(ColorRGBAf)))));
    return array;
}

void ParticleAnimator_set_colorAnimation(ScriptingObjectPtr self, ScriptingArrayPtr colors)
{
    ParticleAnimator* animator = Self(self);
    if (animator == nullptr)
        return;
    // A null array is an error here and leaves the present colours alone.
    if (colors == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return;
    }
    // The length must match exactly, because SetColorAnimation receives a bare pointer and cannot
    // know where the array ends. An array of 4 colours raises the exception and changes nothing,
    // and so does one of 6.
    if (GetScriptingArraySize(colors) != ParticleAnimator::kColorKeys)
    {
        RaiseTavroExceptionFormat(" Array needs to contain exactly 5 Colors for colorAnimation.");
        return;
    }
    animator->SetColorAnimation(static_cast<const ColorRGBAf*>(GetScriptingArrayStart(colors, int(sizeof(ColorRGBAf)))));
}
} // namespace

// For plain values and arrays: pairs the get_ and set_ names with the functions of the same
// suffix.
#define PROPERTY_ENTRIES(NAME)                                                                  \
    {"TavroEngine.ParticleAnimator::get_" #NAME, (const void*)&ParticleAnimator_get_##NAME},   \
    {"TavroEngine.ParticleAnimator::set_" #NAME, (const void*)&ParticleAnimator_set_##NAME}
// For the vectors, whose script-side names carry the INTERNAL_ prefix. Listing a vector under
// PROPERTY_ENTRIES would not compile, as no function without that prefix exists for it.
#define VECTOR_ENTRIES(NAME)                                                                                      \
    {"TavroEngine.ParticleAnimator::INTERNAL_get_" #NAME, (const void*)&ParticleAnimator_INTERNAL_get_##NAME},   \
    {"TavroEngine.ParticleAnimator::INTERNAL_set_" #NAME, (const void*)&ParticleAnimator_INTERNAL_set_##NAME}

void RegisterParticleAnimatorBindings()
{
    // The casts to const void* drop the signatures, so the compiler cannot check a function
    // against its managed declaration; a changed parameter list has to be changed on both sides.
    static const InternalCallEntry entries[] = {
        PROPERTY_ENTRIES(doesAnimateColor),
        VECTOR_ENTRIES(worldRotationAxis),
        VECTOR_ENTRIES(localRotationAxis),
        PROPERTY_ENTRIES(sizeGrow),
        VECTOR_ENTRIES(rndForce),
        VECTOR_ENTRIES(force),
        PROPERTY_ENTRIES(damping),
        PROPERTY_ENTRIES(autodestruct),
        PROPERTY_ENTRIES(colorAnimation),
    };
    RegisterInternalCalls(entries);
}
