// TavroEngine.ParticleEmitter: emission switches and ranges, emitting on
// demand, advancing by hand, and the whole particle list as copies of
// TavroEngine.Particle (rotations in degrees, colours as four floats).

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Particles/ParticleBindingsAreas.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Scripting/ScriptingManager.h"

using Tavro::ParticleEmitter;

namespace
{
// TavroEngine.InternalEmitParticleArguments (56 bytes).
struct EmitParticleArguments
{
    // The fields lie in the order of the managed struct, which is passed by address: pos at byte
    // 0, velocity 12, size 24, energy 28, color 32, rotation 48, angularVelocity 52. Reordering
    // them would keep the size at 56 and pass the check below, yet mix up the values.
    Vector3f pos;
    Vector3f velocity;
    float size;
    float energy;
    ColorRGBAf color;
    float rotation;
    float angularVelocity;
};
// Stops the build when a field or padding changes the total: 12 + 12 + 4 + 4 + 16 + 4 + 4 = 56.
static_assert(sizeof(EmitParticleArguments) == 56, "TavroEngine.InternalEmitParticleArguments is 56 bytes");
// Particle arrays are read and written as raw ScriptParticle records, so a different size would
// shift every element after the first.
static_assert(sizeof(ScriptParticle) == kScriptParticleRecordSize, "TavroEngine.Particle is the native record");

// A wrapper without a native emitter raises the script exception inside the conversion; callers
// take a null result as the signal to do nothing more.
ParticleEmitter* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<ParticleEmitter>(self);
}

// The managed particle class; null when start-up found it of another size
// than the native record (reported then), and no particles cross.
ScriptingClassPtr ParticleClass()
{
    // Null is also the answer while no scripting manager exists.
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses().particle : nullptr;
}

// Generates a float getter and setter. The getter answers 0 without an emitter, and the setter
// passes the value through unchecked, so minimum and maximum pairs are not compared here.
#define FLOAT_PROPERTY(NAME, GETTER, SETTER)                                    \
    float ParticleEmitter_get_##NAME(ScriptingObjectPtr self)                  \
    {                                                                           \
        ParticleEmitter* emitter = Self(self);                                  \
        return emitter != nullptr ? emitter->GETTER() : 0.0f;                   \
    }                                                                           \
    void ParticleEmitter_set_##NAME(ScriptingObjectPtr self, float value)      \
    {                                                                           \
        if (ParticleEmitter* emitter = Self(self))                              \
            emitter->SETTER(value);                                             \
    }

// Script booleans have their own type, so both directions go through the conversion helpers.
// Without an emitter the getter answers false.
#define BOOL_PROPERTY(NAME, GETTER, SETTER)                                       \
    ScriptingBool ParticleEmitter_get_##NAME(ScriptingObjectPtr self)            \
    {                                                                             \
        ParticleEmitter* emitter = Self(self);                                    \
        return BoolToScriptingBool(emitter != nullptr && emitter->GETTER());      \
    }                                                                             \
    void ParticleEmitter_set_##NAME(ScriptingObjectPtr self, ScriptingBool value) \
    {                                                                             \
        if (ParticleEmitter* emitter = Self(self))                                \
            emitter->SETTER(ScriptingBoolToBool(value));                          \
    }

// Generates a vector getter and setter that work through the caller's address. The getter writes
// nothing when the emitter is missing, and neither pointer is tested for null.
#define VECTOR_PROPERTY(NAME, GETTER, SETTER)                                                  \
    void ParticleEmitter_INTERNAL_get_##NAME(ScriptingObjectPtr self, Vector3f* out)           \
    {                                                                                          \
        if (ParticleEmitter* emitter = Self(self))                                             \
            *out = emitter->GETTER();                                                          \
    }                                                                                          \
    void ParticleEmitter_INTERNAL_set_##NAME(ScriptingObjectPtr self, const Vector3f* value)   \
    {                                                                                          \
        if (ParticleEmitter* emitter = Self(self))                                             \
            emitter->SETTER(*value);                                                           \
    }

// The first argument becomes part of the script-side name and the other two are native methods, so
// the names may differ: emit reads through IsEmitting.
BOOL_PROPERTY(emit, IsEmitting, SetEmit)
BOOL_PROPERTY(enabled, GetEnabled, SetEnabled)
BOOL_PROPERTY(useWorldSpace, GetUseWorldSpace, SetUseWorldSpace)
BOOL_PROPERTY(rndRotation, GetRndRotation, SetRndRotation)
FLOAT_PROPERTY(minSize, GetMinSize, SetMinSize)
FLOAT_PROPERTY(maxSize, GetMaxSize, SetMaxSize)
FLOAT_PROPERTY(minEnergy, GetMinEnergy, SetMinEnergy)
FLOAT_PROPERTY(maxEnergy, GetMaxEnergy, SetMaxEnergy)
FLOAT_PROPERTY(minEmission, GetMinEmission, SetMinEmission)
FLOAT_PROPERTY(maxEmission, GetMaxEmission, SetMaxEmission)
FLOAT_PROPERTY(emitterVelocityScale, GetEmitterVelocityScale, SetEmitterVelocityScale)
FLOAT_PROPERTY(angularVelocity, GetAngularVelocity, SetAngularVelocity)
FLOAT_PROPERTY(rndAngularVelocity, GetRndAngularVelocity, SetRndAngularVelocity)
VECTOR_PROPERTY(worldVelocity, GetWorldVelocity, SetWorldVelocity)
VECTOR_PROPERTY(localVelocity, GetLocalVelocity, SetLocalVelocity)
VECTOR_PROPERTY(rndVelocity, GetRndVelocity, SetRndVelocity)

int ParticleEmitter_get_particleCount(ScriptingObjectPtr self)
{
    ParticleEmitter* emitter = Self(self);
    return emitter != nullptr ? emitter->GetParticleCount() : 0;
}

ScriptingArrayPtr ParticleEmitter_get_particles(ScriptingObjectPtr self)
{
    ParticleEmitter* emitter = Self(self);
    ScriptingClassPtr klass = ParticleClass();
    if (emitter == nullptr || klass == nullptr)
        return nullptr;
    // The count is read once and serves both the allocation and the copy, so the copy asks for
    // exactly as many records as the array holds.
    const int count = emitter->GetParticleCount();
    // An emitter without particles yields an array of length 0, not null; null means that the
    // emitter, the class or the allocation was missing.
    ScriptingArrayPtr array = NewScriptingArray(klass, size_t(count));
    if (array != nullptr && count > 0)
        emitter->GetParticles(static_cast<ScriptParticle*>(GetScriptingArrayStart(array, int(sizeof(ScriptParticle)))),
                              0, count);
    return array;
}

void ParticleEmitter_set_particles(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    ParticleEmitter* emitter = Self(self);
    if (emitter == nullptr)
        return;
    // A null array drops every particle.
    const int count = array != nullptr ? GetScriptingArraySize(array) : 0;
    // Records of an unverified layout are not read: the call returns and the emitter keeps its
    // particles. A null or empty array needs no layout, so it still clears the emitter.
    if (count > 0 && ParticleClass() == nullptr)
        return;
    // With no records the pointer stays null and the count of 0 tells SetParticles that there is
    // nothing to read.
    const ScriptParticle* records =
        count > 0 ? static_cast<const ScriptParticle*>(GetScriptingArrayStart(array, int(sizeof(ScriptParticle))))
                  : nullptr;
    emitter->SetParticles(records, count);
}

void ParticleEmitter_INTERNAL_CALL_ClearParticles(ScriptingObjectPtr self)
{
    if (ParticleEmitter* emitter = Self(self))
        emitter->ClearParticles();
}

void ParticleEmitter_Emit2(ScriptingObjectPtr self, int count)
{
    // The count goes to the emitter as given; a zero or negative one is not filtered here.
    if (ParticleEmitter* emitter = Self(self))
        emitter->EmitFromScript(count);
}

void ParticleEmitter_Emit3(ScriptingObjectPtr self, const EmitParticleArguments* args)
{
    // The emitter is resolved before args is looked at, so a dead wrapper raises its exception
    // even when args is null. Null args on a live emitter are ignored silently.
    ParticleEmitter* emitter = Self(self);
    if (emitter == nullptr || args == nullptr)
        return;
    // The script's colour has four float channels, while the emitter takes a ColorRGBA32, so the
    // colour is converted on the way in.
    emitter->EmitOne(args->pos, args->velocity, args->size, args->energy, ColorRGBA32(args->color), args->rotation,
                     args->angularVelocity);
}

void ParticleEmitter_Simulate(ScriptingObjectPtr self, float deltaTime)
{
    // Runs the emitter's own Update with the script's time step, inside this call, so the
    // particles have advanced when it returns.
    if (ParticleEmitter* emitter = Self(self))
        emitter->Update(deltaTime);
}
} // namespace

// Expands to two table rows, so a property listed this way needs both a getter and a setter.
#define PROPERTY_ENTRIES(NAME)                                                                \
    {"TavroEngine.ParticleEmitter::get_" #NAME, (const void*)&ParticleEmitter_get_##NAME},   \
    {"TavroEngine.ParticleEmitter::set_" #NAME, (const void*)&ParticleEmitter_set_##NAME}
// The same for vectors, under their INTERNAL_ names.
#define VECTOR_ENTRIES(NAME)                                                                                    \
    {"TavroEngine.ParticleEmitter::INTERNAL_get_" #NAME, (const void*)&ParticleEmitter_INTERNAL_get_##NAME},   \
    {"TavroEngine.ParticleEmitter::INTERNAL_set_" #NAME, (const void*)&ParticleEmitter_INTERNAL_set_##NAME}

void RegisterParticleEmitterBindings()
{
    // The particle count is read-only and the methods have no get and set pair, so their rows are
    // written out in full. The row text must equal the managed declaration, since it is the only
    // link between the two.
    static const InternalCallEntry entries[] = {
        PROPERTY_ENTRIES(emit),
        PROPERTY_ENTRIES(minSize),
        PROPERTY_ENTRIES(maxSize),
        PROPERTY_ENTRIES(minEnergy),
        PROPERTY_ENTRIES(maxEnergy),
        PROPERTY_ENTRIES(minEmission),
        PROPERTY_ENTRIES(maxEmission),
        PROPERTY_ENTRIES(emitterVelocityScale),
        VECTOR_ENTRIES(worldVelocity),
        VECTOR_ENTRIES(localVelocity),
        VECTOR_ENTRIES(rndVelocity),
        PROPERTY_ENTRIES(useWorldSpace),
        PROPERTY_ENTRIES(rndRotation),
        PROPERTY_ENTRIES(angularVelocity),
        PROPERTY_ENTRIES(rndAngularVelocity),
        PROPERTY_ENTRIES(particles),
        {"TavroEngine.ParticleEmitter::get_particleCount", (const void*)&ParticleEmitter_get_particleCount},
        PROPERTY_ENTRIES(enabled),
        {"TavroEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles",
         (const void*)&ParticleEmitter_INTERNAL_CALL_ClearParticles},
        {"TavroEngine.ParticleEmitter::Emit2", (const void*)&ParticleEmitter_Emit2},
        {"TavroEngine.ParticleEmitter::Emit3", (const void*)&ParticleEmitter_Emit3},
        {"TavroEngine.ParticleEmitter::Simulate", (const void*)&ParticleEmitter_Simulate},
    };
    RegisterInternalCalls(entries);
}
