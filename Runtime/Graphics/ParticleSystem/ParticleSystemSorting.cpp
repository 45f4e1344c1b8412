// Ordering particles for drawing: integer keys (depth or age scaled by
// 40000), an introspective sort of the keys, then the permutation applied
// in place by cycles to every array of the store and to the draw values.

#include <algorithm>

#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

namespace Tavro
{

namespace
{
// A key step is 1/40000 of a unit, so 1.5 becomes 60000, and values past about 53687 saturate.
const float kSortKeyScale = 40000.0f;
// The largest n that SortKeysFitOnStack accepts: 8 * 248 + 15 is exactly 1999. The two must change
// together, or the stack array could be overrun.
const size_t kStackSortEntries = 248;

SInt32 ScaledKey(float value)
{
    // Keys beyond the integer range saturate instead of wrapping.
    const float scaled = value * kSortKeyScale;
    // Only a NaN differs from itself. It gets key 0, because converting it to an integer is
    // undefined.
    if (!(scaled == scaled))
        return 0;
    if (scaled >= 2147483520.0f)
        return 2147483647;
    if (scaled <= -2147483520.0f)
        return -2147483647 - 1;
    return SInt32(scaled);
}
} // namespace

// The depth key leaves out the matrix's translation, which would add the same amount to every
// particle and not change their order.
void ParticleSystemRenderer::BuildSortKeys(SortKeyEntry* entries, const Matrix4x4f& m,
                                           const ParticleSystemParticles& particles, int sortMode)
{
    const size_t n = particles.GetParticleCount();
    const float m20 = m.Get(2, 0), m21 = m.Get(2, 1), m22 = m.Get(2, 2);
    for (size_t i = 0; i < n; ++i)
    {
        entries[i].index = SInt32(i);
        switch (sortMode)
        {
            case kParticleSortByDepth:
            {
                const Vector3f& p = particles.position[i];
                entries[i].key = ScaledKey(p.x * m20 + p.y * m21 + p.z * m22);
                break;
            }
            case kParticleSortYoungestFirst:
                // lifetime counts down, so the difference is the age: 5 at the start and 4 left
                // gives 1, key 40000.
                entries[i].key = ScaledKey(particles.startLifetime[i] - particles.lifetime[i]);
                break;
            default:
                // The negated age puts the oldest first in an ascending sort: age 3 gives -120000,
                // age 1 gives -40000.
                entries[i].key = ScaledKey(-(particles.startLifetime[i] - particles.lifetime[i]));
                break;
        }
    }
}

void ParticleSystemRenderer::ApplySortPermutation(SortKeyEntry* entries, ParticleDrawValues* values,
                                                  ParticleSystemParticles& particles)
{
    const size_t n = particles.GetParticleCount();
    // Each entry now records, at the particle's old index, where it goes.
    dynamic_array<SInt32> destination;
    destination.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        destination[size_t(entries[i].index)] = SInt32(i);
    for (size_t i = 0; i < n; ++i)
    {
        // Each swap brings one particle to its final slot. Sorted indices 2, 0, 1 give
        // destinations 1, 2, 0; swapping slots 0 and 1, then 0 and 2, turns a, b, c into c, a, b.
        while (destination[i] != SInt32(i))
        {
            const size_t d = size_t(destination[i]);
            particles.SwapParticles(i, d);
            if (values != nullptr)
                values->Swap(i, d);
            std::swap(destination[i], destination[d]);
        }
    }
}

void ParticleSystemRenderer::SortParticles(const Matrix4x4f& matrix, ParticleSystemParticles& particles, int sortMode,
                                           ParticleDrawValues* values)
{
    const size_t n = particles.GetParticleCount();
    if (n < 2 || sortMode < kParticleSortByDepth || sortMode > kParticleSortOldestFirst)
        return;
    SortKeyEntry stackEntries[kStackSortEntries];
    dynamic_array<SortKeyEntry> heapEntries;
    SortKeyEntry* entries = stackEntries;
    if (!SortKeysFitOnStack(n))
    {
        heapEntries.resize_uninitialized(n);
        entries = heapEntries.data();
    }
    BuildSortKeys(entries, matrix, particles, sortMode);
    // Ascending by key; particles with equal keys come out in no particular order.
    std::sort(entries, entries + n, [](const SortKeyEntry& a, const SortKeyEntry& b) { return a.key < b.key; });
    ApplySortPermutation(entries, values, particles);
}

} // namespace Tavro
