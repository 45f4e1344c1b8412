#pragma once

// The signal processing behind the kit's DSP units and reverbs. Each
// processor works in place on interleaved float blocks and keeps its state
// per channel; it sizes itself on the first block at a new rate or channel
// count. Only the kit's own files see it.

#include <cstdint>
#include <memory>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{

struct DSPParameterInfo
{
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
};

struct DSPProcessor
{
    virtual ~DSPProcessor() {}
    virtual int ParameterCount() const = 0;
    virtual const DSPParameterInfo& Parameter(int index) const = 0;
    virtual float GetParameter(int index) const = 0;
    virtual void SetParameter(int index, float value) = 0;
    virtual void Process(float* samples, uint32_t frames, int channels, int rate) = 0;
    // True while a tail is still ringing out with no input (reverbs, echoes).
    virtual bool Ringing() const { return false; }
};

// The processor of a built-in type, or null for an unknown type.
std::unique_ptr<DSPProcessor> CreateDSPProcessor(int type);
const char* DSPTypeName(int type);

// The SFX reverb's parameter indices.
enum SFXReverbParameter
{
    kReverbDryLevel = 0,
    kReverbRoom,
    kReverbRoomHF,
    kReverbDecayTime,
    kReverbDecayHFRatio,
    kReverbReflectionsLevel,
    kReverbReflectionsDelay,
    kReverbReverbLevel,
    kReverbReverbDelay,
    kReverbDiffusion,
    kReverbDensity,
    kReverbHFReference,
    kReverbRoomLF,
    kReverbLFReference,
    kReverbParameterCount,
};
// Loads a reverb record into an SFX reverb processor (wet only: dry level
// off), clamping each value into the parameter's range.
void ApplyReverbProperties(DSPProcessor& reverb, const ReverbProperties& properties);

} // namespace AudioKit
