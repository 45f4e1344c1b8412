#pragma once

// The particles of one system, one array per attribute (particle i is
// element i of every array). The axis, angular-velocity and accumulator
// arrays exist only while their flags are on; every present array always
// has the particle count's length.

#include <cstddef>

#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

// TavroEngine.ParticleSystem/Particle as scripts exchange it: 84 bytes.
struct ParticleSystemParticleRecord
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f axisOfRotation;
    float rotation;
    float angularVelocity;
    float size;
    ColorRGBA32 color;
    UInt32 randomSeed;
    float lifetime;
    float startLifetime;
    float emitAccumulator[2];
};
static_assert(sizeof(ParticleSystemParticleRecord) == 84, "the managed particle record is 84 bytes");
static_assert(offsetof(ParticleSystemParticleRecord, color) == 60, "colour at byte 60");
static_assert(offsetof(ParticleSystemParticleRecord, emitAccumulator) == 76, "accumulators at byte 76");

class ParticleSystemParticles
{
public:
    static constexpr int kMaxAccumulators = 2;

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation;
    dynamic_array<float> angularVelocity;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<UInt32> randomSeed;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
    dynamic_array<float> emitAccumulator[kMaxAccumulators];
    bool usesAxisOfRotation = false;
    bool usesAngularVelocity = false;
    int numEmitAccumulators = 0;

    size_t GetParticleCount() const { return position.size(); }
    // New elements are undefined.
    void Resize(size_t count);
    void AddParticle(const ParticleSystemParticleRecord& record);
    void CopyParticle(size_t to, size_t from);
    void SwapParticles(size_t a, size_t b);
    // Copies all of other's particles to first.. (the storage is already sized).
    void AppendAll(const ParticleSystemParticles& other, size_t first, bool withAxis, bool withAccumulators);
    void CopyToRecords(ParticleSystemParticleRecord* records, size_t count) const;
    void CopyFromRecords(const ParticleSystemParticleRecord* records, size_t count);

    void SetUsesAxisOfRotation();
    void SetUsesAngularVelocity();
    void SetAccumulatorCount(int count);

    // Points every array at one caller-owned block laid out array after array
    // for count particles (not owned). Returns the floats such a block needs.
    static size_t GetExternalBlockFloats(size_t count, bool withAxis, bool withAngularVelocity, int accumulators);
    void BindExternal(float* block, size_t count, bool withAxis, bool withAngularVelocity, int accumulators);

private:
    template<class F>
    void ForEachArray(F f);
};
