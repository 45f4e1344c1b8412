// One legacy emitter at the 16250-particle cap: an animator update (age,
// move, colour) and a billboard vertex build, each against a memcpy of the
// same bytes; and the script-side particle read and write (the record
// conversion of ParticleEmitter.particles) against a memcpy of the records.
// The update should stay within 20 times its copy.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"

using namespace Tavro;

namespace
{
// A full array of long-lived particles, spread out and moving.
ParticleArray FullArray()
{
    ParticleArray particles(static_cast<size_t>(kMaxLegacyParticles));
    for (size_t i = 0; i < particles.size(); i++)
    {
        Particle& p = particles[i];
        // Positions repeat in x and y after 10,000 particles, but depth follows i % 7: particle 0
        // lies at -10 and particle 10,000 at -14.
        p.position = Vector3f(float(i % 100), float(i / 100 % 100), -10.0f - float(i % 7));
        p.velocity = Vector3f(0.1f, 0.2f, 0.3f);
        p.size = 0.5f;
        p.angularVelocity = 1.0f;
        // Far more energy than the updates can use up: a million steps of 0.0001 amount to 100 out
        // of 1,000,000. The array therefore stays full, and the byte counts taken from its size
        // after the loop hold.
        p.energy = p.startEnergy = 1e6f;
        p.color = ColorRGBA32(255, 255, 255, 255);
    }
    return particles;
}

// The same array passes through every iteration, so positions and velocities carry on from the
// previous update instead of starting over.
void BM_AnimatorUpdate(benchmark::State& state)
{
    ParticleAnimator animator(kMemBaseObject, kCreateOnMainThread);
    animator.SetForce(Vector3f(0, -1, 0));
    animator.SetDamping(0.9f);
    ParticleArray particles = FullArray();
    EmitterFrameInfo info;
    info.useWorldSpace = true;
    for (auto _ : state)
    {
        animator.Update(particles, info, 0.0001f);
        benchmark::DoNotOptimize(particles.data());
    }
    // The same formula as in BM_CopyParticleArray, so dividing the two byte rates gives the
    // update's cost in copies.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(particles.size() * sizeof(Particle)));
}
BENCHMARK(BM_AnimatorUpdate);

void BM_CopyParticleArray(benchmark::State& state)
{
    const ParticleArray particles = FullArray();
    // Allocated before the loop to keep the allocation out of the timing.
    std::vector<Particle> copy(particles.size());
    for (auto _ : state)
    {
        memcpy(copy.data(), particles.data(), particles.size() * sizeof(Particle));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(particles.size() * sizeof(Particle)));
}
BENCHMARK(BM_CopyParticleArray);

void BM_BillboardVertices(benchmark::State& state)
{
    const ParticleArray particles = FullArray();
    // Four corners per particle, 16250 * 4 = 65,000 vertices. BuildParticleQuads receives a bare
    // pointer without a capacity, so the buffer must have its full size beforehand.
    std::vector<ParticleVertex> vertices(particles.size() * 4);
    ParticleQuadSettings settings;
    for (auto _ : state)
    {
        BuildParticleQuads(particles, settings, vertices.data());
        benchmark::DoNotOptimize(vertices.data());
    }
    // Counts the vertex bytes written, not the particle bytes read, to match BM_CopyVertexBytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(vertices.size() * sizeof(ParticleVertex)));
}
BENCHMARK(BM_BillboardVertices);

void BM_CopyVertexBytes(benchmark::State& state)
{
    // Sized from the cap rather than from a particle array, which comes to the same 65,000
    // vertices.
    const std::vector<ParticleVertex> source(static_cast<size_t>(kMaxLegacyParticles) * 4);
    std::vector<ParticleVertex> copy(source.size());
    for (auto _ : state)
    {
        memcpy(copy.data(), source.data(), source.size() * sizeof(ParticleVertex));
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size() * sizeof(ParticleVertex)));
}
BENCHMARK(BM_CopyVertexBytes);

// Records hold float colours while Particle holds ColorRGBA32, so a round trip is more than a byte
// copy.
void BM_ScriptParticlesGetAndSet(benchmark::State& state)
{
    std::vector<ScriptParticle> records(static_cast<size_t>(kMaxLegacyParticles));
    for (ScriptParticle& r : records)
    {
        r = ScriptParticle();
        r.energy = r.startEnergy = 5;
        r.size = 1;
        r.color = ColorRGBAf(1, 0.5f, 0.25f, 1);
    }
    // The conversions of the particles property, on an emitter outside any scene.
    EllipsoidParticleEmitter emitter(kMemBaseObject, kCreateOnMainThread);
    for (auto _ : state)
    {
        // The set comes first so that the get has a full emitter to read. It writes back into the
        // same records, making each iteration's output the next one's input.
        emitter.SetParticles(records.data(), int(records.size()));
        emitter.GetParticles(records.data(), 0, int(records.size()));
        benchmark::DoNotOptimize(records.data());
    }
    // Doubled because every iteration passes over the records once in each direction, 32,500
    // conversions in total.
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(records.size() * sizeof(ScriptParticle)));
}
BENCHMARK(BM_ScriptParticlesGetAndSet);

void BM_CopyScriptRecordsTwice(benchmark::State& state)
{
    // The declaration order matters: copy takes its size from records, which is already
    // constructed by then.
    std::vector<ScriptParticle> records(static_cast<size_t>(kMaxLegacyParticles)), copy(records.size());
    for (auto _ : state)
    {
        memcpy(copy.data(), records.data(), records.size() * sizeof(ScriptParticle));
        // The copy back stands for the get, as the first copy stands for the set, and leaves the
        // records unchanged for the next iteration.
        memcpy(records.data(), copy.data(), records.size() * sizeof(ScriptParticle));
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(records.size() * sizeof(ScriptParticle)));
}
BENCHMARK(BM_CopyScriptRecordsTwice);
} // namespace

BENCHMARK_MAIN();
