#pragma once

// Two-dimensional gradient noise, mirrored about both axes: Ken Perlin's
// improved noise taken at (|x|, |y|, 0). Mathf.PerlinNoise and the
// terrain's details and trees use its normalized form.

class PerlinNoise
{
public:
    // 0 at every point with integer coordinates, and beyond the int range.
    static float Noise(float x, float y);
    // (Noise + 0.69) / 1.483, not clamped.
    static float NoiseNormalized(float x, float y);
};
