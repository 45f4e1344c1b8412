/*
 * Turns each particle's age into a position on the tile sheet, either over the whole sheet or, for
 * a nonzero animationType, within one row that is fixed or picked by the particle's seed.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"

void UVModule::Update(const ParticleSystemParticles& particles, float* frames, size_t first, size_t end) const
{
    // This is 1 / tilesY. On a 4 x 2 sheet with rowIndex 1, the row starts at 0.5, and f = 0.25
    // gives a frame value of 0.625.
    const float rowFraction = float(tilesX) / float(tilesX * tilesY);
    const float fixedStart = std::floor(float(rowIndex) * rowFraction * float(tilesY)) * rowFraction;
    for (size_t i = first; i < end; ++i)
    {
        const float start = particles.startLifetime[i];
        const float t = start > 0.0f ? (start - particles.lifetime[i]) / start : 0.0f;
        const float r = RandomValueFromSeed(particles.randomSeed[i] + kFrameRandomOffset);
        const float v = cycles * frameOverTime.Evaluate(t, r);
        const float f = v - std::floor(v);
        if (animationType == 0)
        {
            frames[i] = f;
            continue;
        }
        float rowStart = fixedStart;
        if (randomRow)
        {
            int row = int(std::floor(RandomValueFromSeed(particles.randomSeed[i] + kRowRandomOffset) * float(tilesY)));
            row = std::min(std::max(row, 0), tilesY - 1);
            rowStart = float(row) * rowFraction;
        }
        frames[i] = rowStart * (1.0f - f) + (rowStart + rowFraction) * f;
    }
}
