// Internal calls of the audio effect classes: the six filters and the
// reverb zone. Every member is a property; filter setters store the value
// unchanged and push the filter's parameters to its unit, zone setters clamp
// as the zone does and update its reverb.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <cmath>

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"

namespace
{
// Truncation toward zero with saturation: negative values and NaN give 0.
UInt32 SaturatingUInt32(float value)
{
    // The test is a negated greater-than so that NaN, for which every ordered comparison is false,
    // takes this return. Written as value <= 0.0f, it would let NaN past both guards and into the
    // cast below, where converting it to an unsigned integer is undefined behaviour. Both zeros
    // also leave here.
    if (!(value > 0.0f))
        return 0;
    // The literal has no exact float form and rounds to 4294967296, two to the power 32, so the
    // test asks whether the value has reached the first number that does not fit. The largest
    // float below that is 4294967040, which does fit, so no float falls between the two cases.
    // Positive infinity also ends here and gives 4294967295.
    if (value >= 4294967295.0f)
        return 4294967295u;
    // Values reaching this line lie strictly between 0 and 4294967296, the range in which the cast
    // is defined. The fraction is dropped, not rounded: 0.75 gives 0 and 499.9 gives 499.
    return UInt32(value);
}

// The getters in this namespace share one shape: turn the script reference into the native
// component, then read one value from it. The unnamed namespace gives the functions internal
// linkage, so other source files reach them through the addresses placed in the table of
// RegisterAudioEffectsBindings. A new accessor without a table entry would not be callable from
// script.
float AudioLowPassFilter_get_cutoffFrequency(ScriptingObjectPtr self)
{
    // The template argument states which native class is expected behind the script reference. It
    // has to agree with the class part of the registered name, because nothing in the parameter
    // list carries that information: every accessor takes the same ScriptingObjectPtr.
    AudioLowPassFilter* f = ScriptingObjectToObjectOrThrow<AudioLowPassFilter>(self);
    // The pointer is tested here even though the helper's name speaks of throwing, so the
    // dereference does not depend on control having left at the call above. A null pointer yields
    // 0, which a caller cannot tell from a stored 0 by the value alone.
    return f != nullptr ? float(f->GetCutoffFrequency()) : float(0);
}

// The setters mirror the getters: the same conversion, then a call on the native object. They
// return nothing, so when the conversion yields null the assignment is skipped and this function
// itself reports nothing.
void AudioLowPassFilter_set_cutoffFrequency(ScriptingObjectPtr self, float value)
{
    // Declaring the pointer inside the condition limits it to the guarded block, so it cannot be
    // used on a path where it is null.
    if (AudioLowPassFilter* f = ScriptingObjectToObjectOrThrow<AudioLowPassFilter>(self))
    {
        // No range check happens at this level. A cutoff of -5 is handed to the filter as -5, so a
        // limit wanted for script callers is not provided by this function.
        f->SetCutoffFrequency(value);
    }
}

// The script-side name is spelled Resonace while the native accessor is spelled Resonance, and
// this body is what ties the two together. The registered string uses the script-side spelling, so
// changing that string changes the name that scripts are bound by, whereas renaming the C++
// function does not.
float AudioLowPassFilter_get_lowpassResonaceQ(ScriptingObjectPtr self)
{
    AudioLowPassFilter* f = ScriptingObjectToObjectOrThrow<AudioLowPassFilter>(self);
    return f != nullptr ? float(f->GetLowpassResonanceQ()) : float(0);
}

void AudioLowPassFilter_set_lowpassResonaceQ(ScriptingObjectPtr self, float value)
{
    if (AudioLowPassFilter* f = ScriptingObjectToObjectOrThrow<AudioLowPassFilter>(self))
    {
        // The value is passed on by itself; the cutoff is not touched, so the two low-pass
        // properties can be set in either order as far as this code is concerned.
        f->SetLowpassResonanceQ(value);
    }
}

// The low-pass filter exports a property of the same name. The two stay apart through the class
// part of the registered string and through the class named in the conversion, so a copy of this
// accessor for another filter needs both changed.
float AudioHighPassFilter_get_cutoffFrequency(ScriptingObjectPtr self)
{
    AudioHighPassFilter* f = ScriptingObjectToObjectOrThrow<AudioHighPassFilter>(self);
    return f != nullptr ? float(f->GetCutoffFrequency()) : float(0);
}

void AudioHighPassFilter_set_cutoffFrequency(ScriptingObjectPtr self, float value)
{
    if (AudioHighPassFilter* f = ScriptingObjectToObjectOrThrow<AudioHighPassFilter>(self))
    {
        f->SetCutoffFrequency(value);
    }
}

// As with the low-pass filter, the exported spelling differs from the native one. The native
// accessors also have distinct names, GetHighpassResonanceQ here and GetLowpassResonanceQ there,
// so the bodies of the two classes are not interchangeable.
float AudioHighPassFilter_get_highpassResonaceQ(ScriptingObjectPtr self)
{
    AudioHighPassFilter* f = ScriptingObjectToObjectOrThrow<AudioHighPassFilter>(self);
    return f != nullptr ? float(f->GetHighpassResonanceQ()) : float(0);
}

void AudioHighPassFilter_set_highpassResonaceQ(ScriptingObjectPtr self, float value)
{
    if (AudioHighPassFilter* f = ScriptingObjectToObjectOrThrow<AudioHighPassFilter>(self))
    {
        f->SetHighpassResonanceQ(value);
    }
}

// The distortion filter exports this single property, so its whole script surface is this getter
// and the setter below.
float AudioDistortionFilter_get_distortionLevel(ScriptingObjectPtr self)
{
    AudioDistortionFilter* f = ScriptingObjectToObjectOrThrow<AudioDistortionFilter>(self);
    return f != nullptr ? float(f->GetDistortionLevel()) : float(0);
}

void AudioDistortionFilter_set_distortionLevel(ScriptingObjectPtr self, float value)
{
    if (AudioDistortionFilter* f = ScriptingObjectToObjectOrThrow<AudioDistortionFilter>(self))
    {
        f->SetDistortionLevel(value);
    }
}

// The echo delay is a float on the script side but is handed to the filter as a UInt32, so this
// pair is the one place among the accessors where a property changes its numeric kind on the way
// in.
float AudioEchoFilter_get_delay(ScriptingObjectPtr self)
{
    AudioEchoFilter* f = ScriptingObjectToObjectOrThrow<AudioEchoFilter>(self);
    // The inner conversion brings the delay to float and the outer one is the pattern common to
    // the getters. Floats hold whole numbers exactly up to 16777216 and more coarsely above that,
    // so the saturated maximum 4294967295 comes back as 4294967296.
    return f != nullptr ? float(float(f->GetDelay())) : float(0);
}

// What is read back can differ from what was assigned, because the fraction is lost before the
// filter sees the value: assigning 250.7 stores 250. A script that adds 0.4 to the property
// repeatedly therefore makes no progress, as each sum is cut back to the same whole number.
void AudioEchoFilter_set_delay(ScriptingObjectPtr self, float value)
{
    if (AudioEchoFilter* f = ScriptingObjectToObjectOrThrow<AudioEchoFilter>(self))
    {
        // The helper is needed because a plain cast of a negative, NaN or too large float to an
        // unsigned type is undefined. With it, -10 becomes 0, NaN becomes 0 and 5000000000 becomes
        // 4294967295, so a script cannot trigger that conversion with a bad number.
        f->SetDelay(SaturatingUInt32(value));
    }
}

float AudioEchoFilter_get_decayRatio(ScriptingObjectPtr self)
{
    AudioEchoFilter* f = ScriptingObjectToObjectOrThrow<AudioEchoFilter>(self);
    return f != nullptr ? float(f->GetDecayRatio()) : float(0);
}

// Unlike the delay, the ratio stays a float all the way, so fractions such as 0.5 reach the filter
// intact.
void AudioEchoFilter_set_decayRatio(ScriptingObjectPtr self, float value)
{
    if (AudioEchoFilter* f = ScriptingObjectToObjectOrThrow<AudioEchoFilter>(self))
    {
        f->SetDecayRatio(value);
    }
}

float AudioEchoFilter_get_dryMix(ScriptingObjectPtr self)
{
    AudioEchoFilter* f = ScriptingObjectToObjectOrThrow<AudioEchoFilter>(self);
    return f != nullptr ? float(f->GetDryMix()) : float(0);
}

// Dry and wet mix are separate properties. Setting one here does not adjust the other, so a script
// that wants the two to add up to a fixed total has to assign both.
void AudioEchoFilter_set_dryMix(ScriptingObjectPtr self, float value)
{
    if (AudioEchoFilter* f = ScriptingObjectToObjectOrThrow<AudioEchoFilter>(self))
    {
        f->SetDryMix(value);
    }
}

float AudioEchoFilter_get_wetMix(ScriptingObjectPtr self)
{
    AudioEchoFilter* f = ScriptingObjectToObjectOrThrow<AudioEchoFilter>(self);
    return f != nullptr ? float(f->GetWetMix()) : float(0);
}

void AudioEchoFilter_set_wetMix(ScriptingObjectPtr self, float value)
{
    if (AudioEchoFilter* f = ScriptingObjectToObjectOrThrow<AudioEchoFilter>(self))
    {
        f->SetWetMix(value);
    }
}

// The chorus filter exports a dry mix under the same property name as the echo filter, but the
// pointer type differs, so the call goes to a different native class.
float AudioChorusFilter_get_dryMix(ScriptingObjectPtr self)
{
    AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self);
    return f != nullptr ? float(f->GetDryMix()) : float(0);
}

void AudioChorusFilter_set_dryMix(ScriptingObjectPtr self, float value)
{
    if (AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self))
    {
        f->SetDryMix(value);
    }
}

// The three wet mixes are exported as three numbered scalar properties, not as an array, so there
// is no index to check. The number in the function name, in the native accessor and in the
// registered string must agree, since a mismatch would still compile: all three have the same
// types.
float AudioChorusFilter_get_wetMix1(ScriptingObjectPtr self)
{
    AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self);
    return f != nullptr ? float(f->GetWetMix1()) : float(0);
}

void AudioChorusFilter_set_wetMix1(ScriptingObjectPtr self, float value)
{
    if (AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self))
    {
        f->SetWetMix1(value);
    }
}

float AudioChorusFilter_get_wetMix2(ScriptingObjectPtr self)
{
    AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self);
    return f != nullptr ? float(f->GetWetMix2()) : float(0);
}

// Assigning this mix leaves the first and third as they are; a script changing all three makes
// three separate internal calls, each with its own object conversion.
void AudioChorusFilter_set_wetMix2(ScriptingObjectPtr self, float value)
{
    if (AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self))
    {
        f->SetWetMix2(value);
    }
}

float AudioChorusFilter_get_wetMix3(ScriptingObjectPtr self)
{
    AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self);
    return f != nullptr ? float(f->GetWetMix3()) : float(0);
}

void AudioChorusFilter_set_wetMix3(ScriptingObjectPtr self, float value)
{
    if (AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self))
    {
        f->SetWetMix3(value);
    }
}

// This delay is read as it is, without the integer step of the echo delay.
float AudioChorusFilter_get_delay(ScriptingObjectPtr self)
{
    AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self);
    return f != nullptr ? float(f->GetDelay()) : float(0);
}

void AudioChorusFilter_set_delay(ScriptingObjectPtr self, float value)
{
    if (AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self))
    {
        // The float is passed through without SaturatingUInt32, so a fractional delay such as 12.5
        // is kept here, whereas the echo filter would receive 12.
        f->SetDelay(value);
    }
}

float AudioChorusFilter_get_rate(ScriptingObjectPtr self)
{
    AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self);
    return f != nullptr ? float(f->GetRate()) : float(0);
}

void AudioChorusFilter_set_rate(ScriptingObjectPtr self, float value)
{
    if (AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self))
    {
        f->SetRate(value);
    }
}

// Depth, rate and feedback follow the common shape and are independent of each other in this code,
// with no order needed between their setters.
float AudioChorusFilter_get_depth(ScriptingObjectPtr self)
{
    AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self);
    return f != nullptr ? float(f->GetDepth()) : float(0);
}

void AudioChorusFilter_set_depth(ScriptingObjectPtr self, float value)
{
    if (AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self))
    {
        f->SetDepth(value);
    }
}

// The native accessor is spelled GetFeedBack with a capital B, while the exported property is
// feedback. The compiler checks the first spelling; the second lives in a string that it does not
// check.
float AudioChorusFilter_get_feedback(ScriptingObjectPtr self)
{
    AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self);
    return f != nullptr ? float(f->GetFeedBack()) : float(0);
}

void AudioChorusFilter_set_feedback(ScriptingObjectPtr self, float value)
{
    if (AudioChorusFilter* f = ScriptingObjectToObjectOrThrow<AudioChorusFilter>(self))
    {
        f->SetFeedBack(value);
    }
}

// The preset crosses the boundary as a plain int, so the C++ signature says nothing about which
// numbers name a preset. A null object yields 0, which is returned as an ordinary preset number
// and not as a separate error value.
int AudioReverbFilter_get_reverbPreset(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? int(f->GetReverbPreset()) : int(0);
}

void AudioReverbFilter_set_reverbPreset(ScriptingObjectPtr self, int value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        // The int is handed on without a range check or a conversion to a named type here.
        // Whatever meaning the number has is settled inside SetReverbPreset.
        f->SetReverbPreset(value);
    }
}

float AudioReverbFilter_get_dryLevel(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetDryLevel()) : float(0);
}

void AudioReverbFilter_set_dryLevel(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetDryLevel(value);
    }
}

// On this filter the room value is a float, while the property of the same name on the reverb zone
// is an int. The return type here has to stay float, because the registration table drops the
// signature and would not reveal a mismatch.
float AudioReverbFilter_get_room(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetRoom()) : float(0);
}

void AudioReverbFilter_set_room(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetRoom(value);
    }
}

float AudioReverbFilter_get_roomHF(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetRoomHF()) : float(0);
}

// A fractional value such as -100.5 is accepted here; the zone's roomHF setter takes an int and so
// cannot receive one.
void AudioReverbFilter_set_roomHF(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetRoomHF(value);
    }
}

// The corresponding zone property is called roomRolloffFactor, so the two components are not
// name-compatible on this point.
float AudioReverbFilter_get_roomRolloff(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetRoomRolloff()) : float(0);
}

void AudioReverbFilter_set_roomRolloff(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetRoomRolloff(value);
    }
}

float AudioReverbFilter_get_decayTime(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetDecayTime()) : float(0);
}

// The new decay time goes to the filter alone. The zone setter of the same name also calls
// VerifyValues and UpdateReverb itself, while here that single native call is all there is.
void AudioReverbFilter_set_decayTime(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetDecayTime(value);
    }
}

float AudioReverbFilter_get_decayHFRatio(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetDecayHFRatio()) : float(0);
}

void AudioReverbFilter_set_decayHFRatio(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetDecayHFRatio(value);
    }
}

// The filter uses the names reflectionsLevel and reverbLevel where the zone uses reflections and
// reverb, and it uses float where the zone uses int. Code that copies settings between the two has
// to map both names and types.
float AudioReverbFilter_get_reflectionsLevel(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetReflectionsLevel()) : float(0);
}

void AudioReverbFilter_set_reflectionsLevel(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetReflectionsLevel(value);
    }
}

float AudioReverbFilter_get_reflectionsDelay(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetReflectionsDelay()) : float(0);
}

// Level and delay of the reflections are set by separate calls, so between the two a caller can
// observe the new value of one beside the old value of the other.
void AudioReverbFilter_set_reflectionsDelay(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetReflectionsDelay(value);
    }
}

float AudioReverbFilter_get_reverbLevel(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetReverbLevel()) : float(0);
}

void AudioReverbFilter_set_reverbLevel(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetReverbLevel(value);
    }
}

// Read the same way as reflectionsDelay but from a different native accessor. Both return float,
// so exchanging the two would compile without complaint.
float AudioReverbFilter_get_reverbDelay(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetReverbDelay()) : float(0);
}

void AudioReverbFilter_set_reverbDelay(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetReverbDelay(value);
    }
}

float AudioReverbFilter_get_diffusion(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetDiffusion()) : float(0);
}

// Diffusion and density are floats on both the filter and the zone, unlike the room values, so
// they need no numeric conversion when moved between the two.
void AudioReverbFilter_set_diffusion(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetDiffusion(value);
    }
}

float AudioReverbFilter_get_density(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetDensity()) : float(0);
}

void AudioReverbFilter_set_density(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetDensity(value);
    }
}

// The filter exports hfReference with a lower-case h, the zone exports HFReference. The registered
// strings differ in case accordingly, so one cannot be copied for the other.
float AudioReverbFilter_get_hfReference(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetHFReference()) : float(0);
}

void AudioReverbFilter_set_hfReference(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetHFReference(value);
    }
}

float AudioReverbFilter_get_roomLF(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetRoomLF()) : float(0);
}

void AudioReverbFilter_set_roomLF(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetRoomLF(value);
    }
}

// The exported name begins with a lower-case l followed by a capital F, which differs in pattern
// from hfReference above. The spelling is repeated in the function name and in the registered
// string.
float AudioReverbFilter_get_lFReference(ScriptingObjectPtr self)
{
    AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self);
    return f != nullptr ? float(f->GetLFReference()) : float(0);
}

void AudioReverbFilter_set_lFReference(ScriptingObjectPtr self, float value)
{
    if (AudioReverbFilter* f = ScriptingObjectToObjectOrThrow<AudioReverbFilter>(self))
    {
        f->SetLFReference(value);
    }
}

// From here on the accessors serve the reverb zone. Its getters read the data members directly
// instead of going through accessor functions, so they return the members as the last setter or
// other writer left them.
float AudioReverbZone_get_minDistance(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_MinDistance) : float(0);
}

void AudioReverbZone_set_minDistance(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        // The distance goes through a member function of the zone, and this body calls neither
        // VerifyValues nor UpdateReverb, unlike the room setter and those after it. What follows
        // from a changed distance is therefore decided inside SetMinDistance.
        f->SetMinDistance(value);
    }
}

float AudioReverbZone_get_maxDistance(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_MaxDistance) : float(0);
}

// This setter touches the maximum only and compares nothing with the minimum here, so a script
// moving both distances makes two independent calls.
void AudioReverbZone_set_maxDistance(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        f->SetMaxDistance(value);
    }
}

int AudioReverbZone_get_reverbPreset(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    // The explicit int conversion keeps the exported type fixed whatever type the member is
    // declared with.
    return f != nullptr ? int(f->m_ReverbPreset) : int(0);
}

void AudioReverbZone_set_reverbPreset(ScriptingObjectPtr self, int value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        // The preset is stored first and the reverb updated afterwards, so the update works from
        // the new preset. Swapping the two calls would refresh the reverb from the old one.
        // VerifyValues is not called here, in contrast to the setters that write a member
        // directly.
        f->SetReverbPreset(value); f->UpdateReverb();
    }
}

// Because the setter runs its check on the stored member, a script that assigns an out-of-range
// number reads back the corrected one, not the one it assigned.
int AudioReverbZone_get_room(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? int(f->m_Room) : int(0);
}

void AudioReverbZone_set_room(ScriptingObjectPtr self, int value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        // The order of the three steps matters. VerifyValues takes no argument and works on the
        // zone's members, so the raw value must be stored before it; UpdateReverb comes last so
        // that it uses the checked value. Updating before verifying would let a raw out-of-range
        // number through to the reverb.
        f->m_Room = value; f->VerifyValues(); f->UpdateReverb();
    }
}

int AudioReverbZone_get_roomHF(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? int(f->m_RoomHF) : int(0);
}

void AudioReverbZone_set_roomHF(ScriptingObjectPtr self, int value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        // The check and the update concern the zone as a whole and not just this member, so a
        // script that changes five such properties runs both five times.
        f->m_RoomHF = value; f->VerifyValues(); f->UpdateReverb();
    }
}

int AudioReverbZone_get_roomLF(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? int(f->m_RoomLF) : int(0);
}

void AudioReverbZone_set_roomLF(ScriptingObjectPtr self, int value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        // The parameter is an int, as is the getter's result, so script code cannot express a
        // fractional room level on the zone.
        f->m_RoomLF = value; f->VerifyValues(); f->UpdateReverb();
    }
}

float AudioReverbZone_get_decayTime(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_DecayTime) : float(0);
}

void AudioReverbZone_set_decayTime(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        // Between the assignment and VerifyValues the member holds the unchecked number. The three
        // calls stand together with no early exit between them, which keeps that interval as short
        // as the pattern allows.
        f->m_DecayTime = value; f->VerifyValues(); f->UpdateReverb();
    }
}

float AudioReverbZone_get_decayHFRatio(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_DecayHFRatio) : float(0);
}

void AudioReverbZone_set_decayHFRatio(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        f->m_DecayHFRatio = value; f->VerifyValues(); f->UpdateReverb();
    }
}

// An int like the zone's room values, although the delay that belongs to it is a float. The
// difference has to be kept in both the getter and the setter of each property.
int AudioReverbZone_get_reflections(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? int(f->m_Reflections) : int(0);
}

void AudioReverbZone_set_reflections(ScriptingObjectPtr self, int value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        f->m_Reflections = value; f->VerifyValues(); f->UpdateReverb();
    }
}

float AudioReverbZone_get_reflectionsDelay(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_ReflectionsDelay) : float(0);
}

// The member is written directly, so the call to VerifyValues below is what applies the zone's
// limits; a new setter of this kind that omitted it would store the script's number as given.
void AudioReverbZone_set_reflectionsDelay(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        f->m_ReflectionsDelay = value; f->VerifyValues(); f->UpdateReverb();
    }
}

int AudioReverbZone_get_reverb(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? int(f->m_Reverb) : int(0);
}

// This sets the level named reverb, an int, and is separate from UpdateReverb, which it calls at
// the end like its neighbours.
void AudioReverbZone_set_reverb(ScriptingObjectPtr self, int value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        f->m_Reverb = value; f->VerifyValues(); f->UpdateReverb();
    }
}

float AudioReverbZone_get_reverbDelay(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_ReverbDelay) : float(0);
}

void AudioReverbZone_set_reverbDelay(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        // Storing the value alone would change what the getter returns without this code asking
        // for a refresh; the closing UpdateReverb call makes that request.
        f->m_ReverbDelay = value; f->VerifyValues(); f->UpdateReverb();
    }
}

float AudioReverbZone_get_HFReference(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_HFReference) : float(0);
}

void AudioReverbZone_set_HFReference(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        // The high and low reference values are verified after each single assignment. A script
        // changing both passes through an intermediate state in which one is new and the other
        // old, and that state is already sent through VerifyValues and UpdateReverb.
        f->m_HFReference = value; f->VerifyValues(); f->UpdateReverb();
    }
}

float AudioReverbZone_get_LFReference(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_LFReference) : float(0);
}

void AudioReverbZone_set_LFReference(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        f->m_LFReference = value; f->VerifyValues(); f->UpdateReverb();
    }
}

float AudioReverbZone_get_roomRolloffFactor(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_RoomRolloffFactor) : float(0);
}

// The zone's name for this property carries the suffix Factor, in the function, the member and the
// registered string alike.
void AudioReverbZone_set_roomRolloffFactor(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        f->m_RoomRolloffFactor = value; f->VerifyValues(); f->UpdateReverb();
    }
}

float AudioReverbZone_get_diffusion(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_Diffusion) : float(0);
}

void AudioReverbZone_set_diffusion(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        // An assignment equal to the current value is not filtered out, so it still runs the check
        // and the update. A script writing the property every frame pays for both each time.
        f->m_Diffusion = value; f->VerifyValues(); f->UpdateReverb();
    }
}

float AudioReverbZone_get_density(ScriptingObjectPtr self)
{
    AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self);
    return f != nullptr ? float(f->m_Density) : float(0);
}

void AudioReverbZone_set_density(ScriptingObjectPtr self, float value)
{
    if (AudioReverbZone* f = ScriptingObjectToObjectOrThrow<AudioReverbZone>(self))
    {
        f->m_Density = value; f->VerifyValues(); f->UpdateReverb();
    }
}

} // namespace

// Hands the whole set of accessors to the scripting layer in one call. It has external linkage,
// unlike the accessors, so it is the entry point through which other source files make them
// available. Scripts can use the properties only once it has run.
void RegisterAudioEffectsBindings()
{
    // The table holds 100 entries, a getter and a setter for each of 50 properties. A name is
    // joined to its function by position in the row alone, and the cast to const void* removes the
    // signature, so the compiler cannot notice a getter listed under a setter's name or a changed
    // parameter type. Static storage keeps the array alive after this function returns, so a
    // pointer to an entry stays valid.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.AudioLowPassFilter::get_cutoffFrequency", (const void*)&AudioLowPassFilter_get_cutoffFrequency},
        {"TavroEngine.AudioLowPassFilter::set_cutoffFrequency", (const void*)&AudioLowPassFilter_set_cutoffFrequency},
        {"TavroEngine.AudioLowPassFilter::get_lowpassResonaceQ", (const void*)&AudioLowPassFilter_get_lowpassResonaceQ},
        {"TavroEngine.AudioLowPassFilter::set_lowpassResonaceQ", (const void*)&AudioLowPassFilter_set_lowpassResonaceQ},
        {"TavroEngine.AudioHighPassFilter::get_cutoffFrequency", (const void*)&AudioHighPassFilter_get_cutoffFrequency},
        {"TavroEngine.AudioHighPassFilter::set_cutoffFrequency", (const void*)&AudioHighPassFilter_set_cutoffFrequency},
        {"TavroEngine.AudioHighPassFilter::get_highpassResonaceQ", (const void*)&AudioHighPassFilter_get_highpassResonaceQ},
        {"TavroEngine.AudioHighPassFilter::set_highpassResonaceQ", (const void*)&AudioHighPassFilter_set_highpassResonaceQ},
        {"TavroEngine.AudioDistortionFilter::get_distortionLevel", (const void*)&AudioDistortionFilter_get_distortionLevel},
        {"TavroEngine.AudioDistortionFilter::set_distortionLevel", (const void*)&AudioDistortionFilter_set_distortionLevel},
        {"TavroEngine.AudioEchoFilter::get_delay", (const void*)&AudioEchoFilter_get_delay},
        {"TavroEngine.AudioEchoFilter::set_delay", (const void*)&AudioEchoFilter_set_delay},
        {"TavroEngine.AudioEchoFilter::get_decayRatio", (const void*)&AudioEchoFilter_get_decayRatio},
        {"TavroEngine.AudioEchoFilter::set_decayRatio", (const void*)&AudioEchoFilter_set_decayRatio},
        {"TavroEngine.AudioEchoFilter::get_dryMix", (const void*)&AudioEchoFilter_get_dryMix},
        {"TavroEngine.AudioEchoFilter::set_dryMix", (const void*)&AudioEchoFilter_set_dryMix},
        {"TavroEngine.AudioEchoFilter::get_wetMix", (const void*)&AudioEchoFilter_get_wetMix},
        {"TavroEngine.AudioEchoFilter::set_wetMix", (const void*)&AudioEchoFilter_set_wetMix},
        {"TavroEngine.AudioChorusFilter::get_dryMix", (const void*)&AudioChorusFilter_get_dryMix},
        {"TavroEngine.AudioChorusFilter::set_dryMix", (const void*)&AudioChorusFilter_set_dryMix},
        {"TavroEngine.AudioChorusFilter::get_wetMix1", (const void*)&AudioChorusFilter_get_wetMix1},
        {"TavroEngine.AudioChorusFilter::set_wetMix1", (const void*)&AudioChorusFilter_set_wetMix1},
        {"TavroEngine.AudioChorusFilter::get_wetMix2", (const void*)&AudioChorusFilter_get_wetMix2},
        {"TavroEngine.AudioChorusFilter::set_wetMix2", (const void*)&AudioChorusFilter_set_wetMix2},
        {"TavroEngine.AudioChorusFilter::get_wetMix3", (const void*)&AudioChorusFilter_get_wetMix3},
        {"TavroEngine.AudioChorusFilter::set_wetMix3", (const void*)&AudioChorusFilter_set_wetMix3},
        {"TavroEngine.AudioChorusFilter::get_delay", (const void*)&AudioChorusFilter_get_delay},
        {"TavroEngine.AudioChorusFilter::set_delay", (const void*)&AudioChorusFilter_set_delay},
        {"TavroEngine.AudioChorusFilter::get_rate", (const void*)&AudioChorusFilter_get_rate},
        {"TavroEngine.AudioChorusFilter::set_rate", (const void*)&AudioChorusFilter_set_rate},
        {"TavroEngine.AudioChorusFilter::get_depth", (const void*)&AudioChorusFilter_get_depth},
        {"TavroEngine.AudioChorusFilter::set_depth", (const void*)&AudioChorusFilter_set_depth},
        {"TavroEngine.AudioChorusFilter::get_feedback", (const void*)&AudioChorusFilter_get_feedback},
        {"TavroEngine.AudioChorusFilter::set_feedback", (const void*)&AudioChorusFilter_set_feedback},
        {"TavroEngine.AudioReverbFilter::get_reverbPreset", (const void*)&AudioReverbFilter_get_reverbPreset},
        {"TavroEngine.AudioReverbFilter::set_reverbPreset", (const void*)&AudioReverbFilter_set_reverbPreset},
        {"TavroEngine.AudioReverbFilter::get_dryLevel", (const void*)&AudioReverbFilter_get_dryLevel},
        {"TavroEngine.AudioReverbFilter::set_dryLevel", (const void*)&AudioReverbFilter_set_dryLevel},
        {"TavroEngine.AudioReverbFilter::get_room", (const void*)&AudioReverbFilter_get_room},
        {"TavroEngine.AudioReverbFilter::set_room", (const void*)&AudioReverbFilter_set_room},
        {"TavroEngine.AudioReverbFilter::get_roomHF", (const void*)&AudioReverbFilter_get_roomHF},
        {"TavroEngine.AudioReverbFilter::set_roomHF", (const void*)&AudioReverbFilter_set_roomHF},
        {"TavroEngine.AudioReverbFilter::get_roomRolloff", (const void*)&AudioReverbFilter_get_roomRolloff},
        {"TavroEngine.AudioReverbFilter::set_roomRolloff", (const void*)&AudioReverbFilter_set_roomRolloff},
        {"TavroEngine.AudioReverbFilter::get_decayTime", (const void*)&AudioReverbFilter_get_decayTime},
        {"TavroEngine.AudioReverbFilter::set_decayTime", (const void*)&AudioReverbFilter_set_decayTime},
        {"TavroEngine.AudioReverbFilter::get_decayHFRatio", (const void*)&AudioReverbFilter_get_decayHFRatio},
        {"TavroEngine.AudioReverbFilter::set_decayHFRatio", (const void*)&AudioReverbFilter_set_decayHFRatio},
        {"TavroEngine.AudioReverbFilter::get_reflectionsLevel", (const void*)&AudioReverbFilter_get_reflectionsLevel},
        {"TavroEngine.AudioReverbFilter::set_reflectionsLevel", (const void*)&AudioReverbFilter_set_reflectionsLevel},
        {"TavroEngine.AudioReverbFilter::get_reflectionsDelay", (const void*)&AudioReverbFilter_get_reflectionsDelay},
        {"TavroEngine.AudioReverbFilter::set_reflectionsDelay", (const void*)&AudioReverbFilter_set_reflectionsDelay},
        {"TavroEngine.AudioReverbFilter::get_reverbLevel", (const void*)&AudioReverbFilter_get_reverbLevel},
        {"TavroEngine.AudioReverbFilter::set_reverbLevel", (const void*)&AudioReverbFilter_set_reverbLevel},
        {"TavroEngine.AudioReverbFilter::get_reverbDelay", (const void*)&AudioReverbFilter_get_reverbDelay},
        {"TavroEngine.AudioReverbFilter::set_reverbDelay", (const void*)&AudioReverbFilter_set_reverbDelay},
        {"TavroEngine.AudioReverbFilter::get_diffusion", (const void*)&AudioReverbFilter_get_diffusion},
        {"TavroEngine.AudioReverbFilter::set_diffusion", (const void*)&AudioReverbFilter_set_diffusion},
        {"TavroEngine.AudioReverbFilter::get_density", (const void*)&AudioReverbFilter_get_density},
        {"TavroEngine.AudioReverbFilter::set_density", (const void*)&AudioReverbFilter_set_density},
        {"TavroEngine.AudioReverbFilter::get_hfReference", (const void*)&AudioReverbFilter_get_hfReference},
        {"TavroEngine.AudioReverbFilter::set_hfReference", (const void*)&AudioReverbFilter_set_hfReference},
        {"TavroEngine.AudioReverbFilter::get_roomLF", (const void*)&AudioReverbFilter_get_roomLF},
        {"TavroEngine.AudioReverbFilter::set_roomLF", (const void*)&AudioReverbFilter_set_roomLF},
        {"TavroEngine.AudioReverbFilter::get_lFReference", (const void*)&AudioReverbFilter_get_lFReference},
        {"TavroEngine.AudioReverbFilter::set_lFReference", (const void*)&AudioReverbFilter_set_lFReference},
        {"TavroEngine.AudioReverbZone::get_minDistance", (const void*)&AudioReverbZone_get_minDistance},
        {"TavroEngine.AudioReverbZone::set_minDistance", (const void*)&AudioReverbZone_set_minDistance},
        {"TavroEngine.AudioReverbZone::get_maxDistance", (const void*)&AudioReverbZone_get_maxDistance},
        {"TavroEngine.AudioReverbZone::set_maxDistance", (const void*)&AudioReverbZone_set_maxDistance},
        {"TavroEngine.AudioReverbZone::get_reverbPreset", (const void*)&AudioReverbZone_get_reverbPreset},
        {"TavroEngine.AudioReverbZone::set_reverbPreset", (const void*)&AudioReverbZone_set_reverbPreset},
        {"TavroEngine.AudioReverbZone::get_room", (const void*)&AudioReverbZone_get_room},
        {"TavroEngine.AudioReverbZone::set_room", (const void*)&AudioReverbZone_set_room},
        {"TavroEngine.AudioReverbZone::get_roomHF", (const void*)&AudioReverbZone_get_roomHF},
        {"TavroEngine.AudioReverbZone::set_roomHF", (const void*)&AudioReverbZone_set_roomHF},
        {"TavroEngine.AudioReverbZone::get_roomLF", (const void*)&AudioReverbZone_get_roomLF},
        {"TavroEngine.AudioReverbZone::set_roomLF", (const void*)&AudioReverbZone_set_roomLF},
        {"TavroEngine.AudioReverbZone::get_decayTime", (const void*)&AudioReverbZone_get_decayTime},
        {"TavroEngine.AudioReverbZone::set_decayTime", (const void*)&AudioReverbZone_set_decayTime},
        {"TavroEngine.AudioReverbZone::get_decayHFRatio", (const void*)&AudioReverbZone_get_decayHFRatio},
        {"TavroEngine.AudioReverbZone::set_decayHFRatio", (const void*)&AudioReverbZone_set_decayHFRatio},
        {"TavroEngine.AudioReverbZone::get_reflections", (const void*)&AudioReverbZone_get_reflections},
        {"TavroEngine.AudioReverbZone::set_reflections", (const void*)&AudioReverbZone_set_reflections},
        {"TavroEngine.AudioReverbZone::get_reflectionsDelay", (const void*)&AudioReverbZone_get_reflectionsDelay},
        {"TavroEngine.AudioReverbZone::set_reflectionsDelay", (const void*)&AudioReverbZone_set_reflectionsDelay},
        {"TavroEngine.AudioReverbZone::get_reverb", (const void*)&AudioReverbZone_get_reverb},
        {"TavroEngine.AudioReverbZone::set_reverb", (const void*)&AudioReverbZone_set_reverb},
        {"TavroEngine.AudioReverbZone::get_reverbDelay", (const void*)&AudioReverbZone_get_reverbDelay},
        {"TavroEngine.AudioReverbZone::set_reverbDelay", (const void*)&AudioReverbZone_set_reverbDelay},
        {"TavroEngine.AudioReverbZone::get_HFReference", (const void*)&AudioReverbZone_get_HFReference},
        {"TavroEngine.AudioReverbZone::set_HFReference", (const void*)&AudioReverbZone_set_HFReference},
        {"TavroEngine.AudioReverbZone::get_LFReference", (const void*)&AudioReverbZone_get_LFReference},
        {"TavroEngine.AudioReverbZone::set_LFReference", (const void*)&AudioReverbZone_set_LFReference},
        {"TavroEngine.AudioReverbZone::get_roomRolloffFactor", (const void*)&AudioReverbZone_get_roomRolloffFactor},
        {"TavroEngine.AudioReverbZone::set_roomRolloffFactor", (const void*)&AudioReverbZone_set_roomRolloffFactor},
        {"TavroEngine.AudioReverbZone::get_diffusion", (const void*)&AudioReverbZone_get_diffusion},
        {"TavroEngine.AudioReverbZone::set_diffusion", (const void*)&AudioReverbZone_set_diffusion},
        {"TavroEngine.AudioReverbZone::get_density", (const void*)&AudioReverbZone_get_density},
        {"TavroEngine.AudioReverbZone::set_density", (const void*)&AudioReverbZone_set_density},
    };
    // The array is passed without a separate count, so rows can be added or removed above without
    // a number to keep in step here.
    RegisterInternalCalls(kCalls);
}
