// TavroEngine.ParticleSystem: playback, the start values and emission rate
// scripts tune, and the particles themselves as 84-byte records. Every
// call waits for the frame's particle jobs first.

#include <algorithm>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/ParticleSystem/ParticleSystemBindingsAreas.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

using Tavro::ParticleSystem;

namespace
{
// The system, after the jobs; a null, destroyed or foreign reference raises
// System.NullReferenceException and gives null.
ParticleSystem* Self(ScriptingObjectPtr self)
{
    // A managed reference can be non-null and still resolve to no native object, so the resolved
    // pointer is tested rather than the reference itself.
    ParticleSystem* system = ScriptingObjectToObject<ParticleSystem>(self);
    if (system == nullptr)
    {
        RaiseNullReferenceException();
        // Each binding tests this null result and falls back to zero, false or no action, so a new
        // binding has to make the same test before it touches the system.
        return nullptr;
    }
    // The wait comes before the pointer is handed out, because callers go on to read and write
    // settings, state and particles that the jobs may be using. A reference that fails the test
    // above returns without waiting.
    ParticleSystem::SyncJobs();
    return system;
}

// Turns a float color channel into a byte, rounding to nearest: 0.5 becomes 127.5 + 0.5 = 128, and
// 1.0 becomes 255.5, which truncates to 255.
UInt8 ChannelToByte(float v)
{
    // The clamp must come before the cast, since converting a float outside the byte's range is
    // undefined in C++. The test is written as v > 0 so that NaN, which fails every ordered
    // comparison, takes the zero branch.
    const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; // NaN gives 0
    return UInt8(clamped * 255.0f + 0.5f);
}

// Generates a getter and setter pair for one plain settings field. NAME becomes part of the
// function names and must match the registration table below, while FIELD is the native member.
// TYPE is also used as a function-style cast, so it has to be a single-word type name such as
// UInt32.
#define SETTING_PROPERTY(TYPE, NAME, FIELD)                                            \
    TYPE ParticleSystem_get_##NAME(ScriptingObjectPtr self)                            \
    {                                                                                  \
        ParticleSystem* s = Self(self);                                                \
        return s != nullptr ? TYPE(s->GetSettings().FIELD) : TYPE(0);                  \
    }                                                                                  \
    void ParticleSystem_set_##NAME(ScriptingObjectPtr self, TYPE value)                \
    {                                                                                  \
        if (ParticleSystem* s = Self(self))                                            \
            s->GetSettings().FIELD = value;                                            \
    }

// The same pair for flags, kept separate because ScriptingBool has to be converted in both
// directions. A null system reads as false.
#define BOOL_SETTING_PROPERTY(NAME, FIELD)                                             \
    ScriptingBool ParticleSystem_get_##NAME(ScriptingObjectPtr self)                   \
    {                                                                                  \
        ParticleSystem* s = Self(self);                                                \
        return BoolToScriptingBool(s != nullptr && s->GetSettings().FIELD);            \
    }                                                                                  \
    void ParticleSystem_set_##NAME(ScriptingObjectPtr self, ScriptingBool value)       \
    {                                                                                  \
        if (ParticleSystem* s = Self(self))                                            \
            s->GetSettings().FIELD = ScriptingBoolToBool(value);                       \
    }

// A start value's scalar; invalidating setters mark the closed-form replay
// stale, since the recorded emissions no longer describe the system.
#define CURVE_PROPERTY(NAME, CURVE, INVALIDATES)                                       \
    float ParticleSystem_get_##NAME(ScriptingObjectPtr self)                           \
    {                                                                                  \
        ParticleSystem* s = Self(self);                                                \
        return s != nullptr ? s->CURVE.scalar : 0.0f;                                  \
    }                                                                                  \
    void ParticleSystem_set_##NAME(ScriptingObjectPtr self, float value)               \
    {                                                                                  \
        if (ParticleSystem* s = Self(self))                                            \
        {                                                                              \
            if (INVALIDATES)                                                           \
                s->GetState().invalidateProcedural = true;                             \
            s->CURVE.SetScalar(value);                                                 \
        }                                                                              \
    }

// The managed and native names may differ, as with loop and looping or playbackSpeed and speed. In
// the curve lines the second argument is pasted after "s->", so it can be a chain of calls. The
// last argument is true for rate, speed and lifetime, and false for size and rotation, whose
// setters leave the replay flag as it was.
SETTING_PROPERTY(float, startDelay, startDelay)
BOOL_SETTING_PROPERTY(loop, looping)
BOOL_SETTING_PROPERTY(playOnAwake, playOnAwake)
SETTING_PROPERTY(float, playbackSpeed, speed)
SETTING_PROPERTY(UInt32, randomSeed, randomSeed)
CURVE_PROPERTY(emissionRate, GetEmissionModule().GetRate(), true)
CURVE_PROPERTY(startSpeed, GetInitialModule().startSpeed, true)
CURVE_PROPERTY(startSize, GetInitialModule().startSize, false)
CURVE_PROPERTY(startRotation, GetInitialModule().startRotation, false)
CURVE_PROPERTY(startLifetime, GetInitialModule().startLifetime, true)

float ParticleSystem_get_duration(ScriptingObjectPtr self)
{
    // The length is read-only for scripts: only a getter is defined and registered.
    ParticleSystem* s = Self(self);
    return s != nullptr ? s->GetSettings().lengthInSec : 0.0f;
}

float ParticleSystem_get_time(ScriptingObjectPtr self)
{
    ParticleSystem* s = Self(self);
    return s != nullptr ? s->GetState().t : 0.0f;
}
void ParticleSystem_set_time(ScriptingObjectPtr self, float value)
{
    // Writes the clock value alone. No simulation step runs here, unlike Internal_Simulate, and
    // the replay flag is not touched.
    if (ParticleSystem* s = Self(self))
        s->GetState().t = value;
}

ScriptingBool ParticleSystem_get_isPlaying(ScriptingObjectPtr self)
{
    // With a null system this and the two queries below all give false, so a false here does not
    // imply that isStopped or isPaused is true.
    ParticleSystem* s = Self(self);
    return BoolToScriptingBool(s != nullptr && s->IsPlaying());
}
ScriptingBool ParticleSystem_get_isStopped(ScriptingObjectPtr self)
{
    ParticleSystem* s = Self(self);
    return BoolToScriptingBool(s != nullptr && s->IsStopped());
}
ScriptingBool ParticleSystem_get_isPaused(ScriptingObjectPtr self)
{
    ParticleSystem* s = Self(self);
    return BoolToScriptingBool(s != nullptr && s->IsPaused());
}

int ParticleSystem_get_particleCount(ScriptingObjectPtr self)
{
    ParticleSystem* s = Self(self);
    return s != nullptr ? int(s->GetParticleCount()) : 0;
}

ScriptingBool ParticleSystem_get_enableEmission(ScriptingObjectPtr self)
{
    ParticleSystem* s = Self(self);
    return BoolToScriptingBool(s != nullptr && s->GetEmissionModule().enabled);
}
void ParticleSystem_set_enableEmission(ScriptingObjectPtr self, ScriptingBool value)
{
    if (ParticleSystem* s = Self(self))
    {
        // The flag is set on every call, even when the new value equals the old one, as in the
        // curve setters.
        s->GetState().invalidateProcedural = true;
        s->GetEmissionModule().enabled = ScriptingBoolToBool(value);
    }
}

void ParticleSystem_INTERNAL_get_startColor(ScriptingObjectPtr self, ColorRGBAf* out)
{
    ParticleSystem* s = Self(self);
    if (s == nullptr || out == nullptr)
        return;
    // The color is held as bytes, so a script may not read back exactly what it set: 0.5 is stored
    // as 128 and returns as 128 / 255, about 0.502. Reading a value and setting it again is
    // stable, because the rounding lands on the same byte.
    const ColorRGBA32 c = s->GetInitialModule().startColor.maxColor;
    *out = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}
void ParticleSystem_INTERNAL_set_startColor(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    ParticleSystem* s = Self(self);
    if (s == nullptr || value == nullptr)
        return;
    // Only maxColor is replaced, the same member the getter reads. Channels outside 0 to 1 are
    // clamped, so brighter values are stored as 255.
    s->GetInitialModule().startColor.maxColor =
        ColorRGBA32(ChannelToByte(value->r), ChannelToByte(value->g), ChannelToByte(value->b), ChannelToByte(value->a));
}

float ParticleSystem_get_gravityModifier(ScriptingObjectPtr self)
{
    ParticleSystem* s = Self(self);
    return s != nullptr ? s->GetInitialModule().gravityModifier : 0.0f;
}
void ParticleSystem_set_gravityModifier(ScriptingObjectPtr self, float value)
{
    if (ParticleSystem* s = Self(self))
    {
        // Gravity is a plain float rather than a curve, so CURVE_PROPERTY does not fit and the
        // replay flag is set by hand.
        s->GetState().invalidateProcedural = true;
        s->GetInitialModule().gravityModifier = value;
    }
}

// The array's records, or null (after the error) when the managed record was
// found at start-up not to have the engine's layout.
ParticleSystemParticleRecord* Records(ScriptingArrayPtr array, int& length)
{
    // A null array and an empty one look the same to callers: null records and a length of zero.
    length = array != nullptr ? GetScriptingArraySize(array) : 0;
    if (length <= 0)
        return nullptr;
    // The check has to precede the cast below, which treats the managed elements as native records
    // in place, with no conversion per field.
    if (!ScriptParticleSystemRecordMatches())
    {
        ErrorString("Particles cannot be copied: TavroEngine.ParticleSystem/Particle does not match the engine's record");
        // Null records always go with a zero length, so callers that bound their loops by length
        // never dereference the null pointer.
        length = 0;
        return nullptr;
    }
    return static_cast<ParticleSystemParticleRecord*>(
        GetScriptingArrayStart(array, int(sizeof(ParticleSystemParticleRecord))));
}

// A null array empties the system.
void ParticleSystem_SetParticles(ScriptingObjectPtr self, ScriptingArrayPtr particles, int size)
{
    ParticleSystem* s = Self(self);
    if (s == nullptr)
        return;
    int length = 0;
    ParticleSystemParticleRecord* records = Records(particles, length);
    // A negative or oversized count means the whole array. For 10 elements, size -1 gives 10, 4
    // gives 4 and 25 gives 10; with null records length is 0, so n is 0 for any size.
    const int n = size < 0 || size > length ? length : size;
    // The caller's records take the clamped lifetimes too: a script that
    // sets its array again sets what the system holds.
    for (int i = 0; i < n; i++)
        records[i].lifetime = std::min(records[i].lifetime, records[i].startLifetime);
    s->SetParticles(records, n);
}

// A null array reads nothing.
int ParticleSystem_GetParticles(ScriptingObjectPtr self, ScriptingArrayPtr particles)
{
    ParticleSystem* s = Self(self);
    if (s == nullptr)
        return 0;
    int length = 0;
    ParticleSystemParticleRecord* records = Records(particles, length);
    // The smaller of the two counts wins: 500 particles and a 100-element array give 100, while 30
    // particles give 30.
    const int n = std::min(int(s->GetParticleCount()), length);
    // When n is zero, records may be null, so the system is not called. Otherwise the script
    // receives the count the system returns.
    return n > 0 ? s->GetParticles(records, n) : 0;
}

void ParticleSystem_Internal_Simulate(ScriptingObjectPtr self, float t, ScriptingBool restart)
{
    if (ParticleSystem* s = Self(self))
        s->Simulate(t, ScriptingBoolToBool(restart));
}
void ParticleSystem_Internal_Play(ScriptingObjectPtr self)
{
    if (ParticleSystem* s = Self(self))
        s->Play(true);
}
void ParticleSystem_Internal_Stop(ScriptingObjectPtr self)
{
    if (ParticleSystem* s = Self(self))
        s->Stop();
}
void ParticleSystem_Internal_Pause(ScriptingObjectPtr self)
{
    if (ParticleSystem* s = Self(self))
        s->Pause();
}
void ParticleSystem_Internal_Clear(ScriptingObjectPtr self)
{
    if (ParticleSystem* s = Self(self))
        s->Clear(true);
}
ScriptingBool ParticleSystem_Internal_IsAlive(ScriptingObjectPtr self)
{
    ParticleSystem* s = Self(self);
    return BoolToScriptingBool(s != nullptr && s->IsAlive());
}
void ParticleSystem_INTERNAL_CALL_Emit(ScriptingObjectPtr self, int count)
{
    if (ParticleSystem* s = Self(self))
        s->Emit(count);
}
void ParticleSystem_Internal_Emit(ScriptingObjectPtr self, ParticleSystemParticleRecord* record)
{
    ParticleSystem* s = Self(self);
    // A null system has already raised its exception in Self, whereas a null record is ignored
    // without an error.
    if (s != nullptr && record != nullptr)
        s->EmitParticle(*record);
}
} // namespace

// Builds one table row from a single name, so the managed key and the native function cannot drift
// apart: ENTRY(get_time) pairs "TavroEngine.ParticleSystem::get_time" with
// ParticleSystem_get_time. The cast to const void* drops the signature, so the compiler cannot
// check parameters against the managed declaration.
#define ENTRY(NAME) {"TavroEngine.ParticleSystem::" #NAME, (const void*)&ParticleSystem_##NAME}
#define PROPERTY_ENTRIES(NAME) ENTRY(get_##NAME), ENTRY(set_##NAME)

// The bindings sit in an unnamed namespace and cannot be named from other source files, so the
// addresses in this table are how the runtime reaches them.
void RegisterParticleSystemBindings()
{
    static const InternalCallEntry entries[] = {
        PROPERTY_ENTRIES(startDelay),
        ENTRY(get_isPlaying),
        ENTRY(get_isStopped),
        ENTRY(get_isPaused),
        PROPERTY_ENTRIES(loop),
        PROPERTY_ENTRIES(playOnAwake),
        PROPERTY_ENTRIES(time),
        ENTRY(get_duration),
        PROPERTY_ENTRIES(playbackSpeed),
        ENTRY(get_particleCount),
        PROPERTY_ENTRIES(enableEmission),
        PROPERTY_ENTRIES(emissionRate),
        PROPERTY_ENTRIES(startSpeed),
        PROPERTY_ENTRIES(startSize),
        ENTRY(INTERNAL_get_startColor),
        ENTRY(INTERNAL_set_startColor),
        PROPERTY_ENTRIES(startRotation),
        PROPERTY_ENTRIES(startLifetime),
        PROPERTY_ENTRIES(gravityModifier),
        PROPERTY_ENTRIES(randomSeed),
        ENTRY(SetParticles),
        ENTRY(GetParticles),
        ENTRY(Internal_Simulate),
        ENTRY(Internal_Play),
        ENTRY(Internal_Stop),
        ENTRY(Internal_Pause),
        ENTRY(Internal_Clear),
        ENTRY(Internal_IsAlive),
        ENTRY(INTERNAL_CALL_Emit),
        ENTRY(Internal_Emit),
    };
    // The 13 property pairs give 26 rows and the 17 single entries bring the total to 43. Adding
    // or dropping a row without updating this number stops the build; a misspelled managed name
    // would not be caught here.
    static_assert(sizeof(entries) / sizeof(entries[0]) == 43, "the managed class has 43 internal calls");
    RegisterInternalCalls(entries);
}
