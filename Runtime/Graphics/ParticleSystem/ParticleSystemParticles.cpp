/*
 * Keeps the attributes of a particle set in parallel arrays, so that one index means the same
 * particle in each of them. Resizing, copying, swapping and binding to outside memory go through
 * one visitor that skips the optional arrays whose flags are off. The bulk copies write by index
 * into storage that must already be sized, while adding a single particle grows the storage
 * itself. Turning on an optional array fills it for the particles already there, so the arrays
 * stay equal in length.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"

#include <algorithm>
#include <type_traits>
#include <utility>

// The visiting order is also the memory layout of a bound block, because BindExternal hands out
// addresses in this order. Arrays that are switched off are passed over and take no room there.
template<class F>
void ParticleSystemParticles::ForEachArray(F f)
{
    f(position);
    f(velocity);
    f(animatedVelocity);
    if (usesAxisOfRotation)
        f(axisOfRotation);
    f(rotation);
    if (usesAngularVelocity)
        f(angularVelocity);
    f(size);
    f(color);
    f(randomSeed);
    f(lifetime);
    f(startLifetime);
    for (int i = 0; i < numEmitAccumulators; ++i)
        f(emitAccumulator[i]);
}

void ParticleSystemParticles::Resize(size_t count)
{
    ForEachArray([count](auto& array) { array.resize_uninitialized(count); });
}

void ParticleSystemParticles::AddParticle(const ParticleSystemParticleRecord& record)
{
    // Read before the resize, since the count is simply position's length and would otherwise
    // already include the new particle.
    size_t i = GetParticleCount();
    Resize(i + 1);
    position[i] = record.position;
    velocity[i] = record.velocity;
    // The record's animated velocity and accumulators are not taken over; a new particle starts
    // with both at zero. They must be written because Resize leaves new elements undefined.
    animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    if (usesAxisOfRotation)
        axisOfRotation[i] = record.axisOfRotation;
    rotation[i] = record.rotation;
    if (usesAngularVelocity)
        angularVelocity[i] = record.angularVelocity;
    size[i] = record.size;
    color[i] = record.color;
    randomSeed[i] = record.randomSeed;
    lifetime[i] = record.lifetime;
    startLifetime[i] = record.startLifetime;
    for (int a = 0; a < numEmitAccumulators; ++a)
        emitAccumulator[a][i] = 0.0f;
}

void ParticleSystemParticles::CopyParticle(size_t to, size_t from)
{
    ForEachArray([to, from](auto& array) { array[to] = array[from]; });
}

void ParticleSystemParticles::SwapParticles(size_t a, size_t b)
{
    ForEachArray([a, b](auto& array) { std::swap(array[a], array[b]); });
}

// Particle k of other lands at first + k: with first = 100 and 20 particles, elements 100 to 119
// are written. An optional array that only the target has receives a default. With withAxis or
// withAccumulators false, those target arrays are left unwritten.
void ParticleSystemParticles::AppendAll(const ParticleSystemParticles& other, size_t first, bool withAxis,
                                        bool withAccumulators)
{
    size_t n = other.GetParticleCount();
    for (size_t k = 0; k < n; ++k)
    {
        size_t i = first + k;
        position[i] = other.position[k];
        velocity[i] = other.velocity[k];
        animatedVelocity[i] = other.animatedVelocity[k];
        rotation[i] = other.rotation[k];
        if (usesAngularVelocity)
            angularVelocity[i] = other.usesAngularVelocity ? other.angularVelocity[k] : 0.0f;
        size[i] = other.size[k];
        color[i] = other.color[k];
        randomSeed[i] = other.randomSeed[k];
        lifetime[i] = other.lifetime[k];
        startLifetime[i] = other.startLifetime[k];
        if (withAxis && usesAxisOfRotation)
            axisOfRotation[i] = other.usesAxisOfRotation ? other.axisOfRotation[k] : Vector3f(0.0f, 1.0f, 0.0f);
        if (withAccumulators)
        {
            for (int a = 0; a < numEmitAccumulators; ++a)
                emitAccumulator[a][i] = a < other.numEmitAccumulators ? other.emitAccumulator[a][k] : 0.0f;
        }
    }
}

void ParticleSystemParticles::CopyToRecords(ParticleSystemParticleRecord* records, size_t count) const
{
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystemParticleRecord& r = records[i];
        r.position = position[i];
        r.velocity = velocity[i];
        r.animatedVelocity = animatedVelocity[i];
        r.axisOfRotation = usesAxisOfRotation ? axisOfRotation[i] : Vector3f(0.0f, 1.0f, 0.0f);
        r.rotation = rotation[i];
        // Without the array the record's field is left as the script had it.
        if (usesAngularVelocity)
            r.angularVelocity = angularVelocity[i];
        r.size = size[i];
        r.color = color[i];
        r.randomSeed = randomSeed[i];
        r.lifetime = lifetime[i];
        r.startLifetime = startLifetime[i];
        // The record has room for both accumulators, so those the system does not keep are
        // reported as 0 without touching their arrays.
        for (int a = 0; a < kMaxAccumulators; ++a)
            r.emitAccumulator[a] = a < numEmitAccumulators ? emitAccumulator[a][i] : 0.0f;
    }
}

// Does not resize, so count must not exceed the current particle count. Record fields whose array
// is off are dropped, which is why SetParticles turns on the axis and accumulators first.
void ParticleSystemParticles::CopyFromRecords(const ParticleSystemParticleRecord* records, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const ParticleSystemParticleRecord& r = records[i];
        position[i] = r.position;
        velocity[i] = r.velocity;
        animatedVelocity[i] = r.animatedVelocity;
        if (usesAxisOfRotation)
            axisOfRotation[i] = r.axisOfRotation;
        rotation[i] = r.rotation;
        if (usesAngularVelocity)
            angularVelocity[i] = r.angularVelocity;
        size[i] = r.size;
        color[i] = r.color;
        randomSeed[i] = r.randomSeed;
        lifetime[i] = r.lifetime;
        startLifetime[i] = r.startLifetime;
        for (int a = 0; a < numEmitAccumulators; ++a)
            emitAccumulator[a][i] = r.emitAccumulator[a];
    }
}

void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    if (usesAxisOfRotation)
        return;
    usesAxisOfRotation = true;
    axisOfRotation.resize_initialized(GetParticleCount(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleSystemParticles::SetUsesAngularVelocity()
{
    if (usesAngularVelocity)
        return;
    usesAngularVelocity = true;
    angularVelocity.resize_initialized(GetParticleCount(), 0.0f);
}

void ParticleSystemParticles::SetAccumulatorCount(int count)
{
    // Brings the request into 0 to 2: -1 becomes 0 and 5 becomes 2.
    count = count < 0 ? 0 : (count > kMaxAccumulators ? kMaxAccumulators : count);
    for (int a = numEmitAccumulators; a < count; ++a)
        emitAccumulator[a].resize_initialized(GetParticleCount(), 0.0f);
    // The count never goes down here. Asking for 1 when 2 are in use adds nothing and keeps both
    // with their values.
    numEmitAccumulators = std::max(numEmitAccumulators, count);
}

// The fixed part is 15 floats. With the axis and two accumulators but no angular velocity it is
// 20, so 100 particles need 2000 floats.
size_t ParticleSystemParticles::GetExternalBlockFloats(size_t count, bool withAxis, bool withAngularVelocity,
                                                       int accumulators)
{
    // Vectors take three floats, every other attribute one.
    size_t perParticle = 3 * 3 + 1 + 1 + 1 + 1 + 1 + 1 + (withAxis ? 3 : 0) + (withAngularVelocity ? 1 : 0) +
                         size_t(accumulators);
    return perParticle * count;
}

void ParticleSystemParticles::BindExternal(float* block, size_t count, bool withAxis, bool withAngularVelocity,
                                           int accumulators)
{
    // The flags and accumulator count must be set before the visit, as they decide which arrays
    // get a share of the block. They have to match the arguments the block was measured with.
    usesAxisOfRotation = withAxis;
    usesAngularVelocity = withAngularVelocity;
    numEmitAccumulators = accumulators;
    float* cursor = block;
    ForEachArray([&cursor, count](auto& array) {
        typedef typename std::remove_reference<decltype(array[0])>::type Element;
        Element* begin = reinterpret_cast<Element*>(cursor);
        array.assign_external(begin, begin + count);
        // Advances by whole arrays. For 10 particles velocity starts at float 30 and
        // animatedVelocity at 60; rotation starts at 90, or at 120 when the axis array lies
        // between.
        cursor += count * (sizeof(Element) / sizeof(float));
    });
}
