/*
 * Finds the unit cell that holds the point, hashes its four corners through the permutation table
 * to pick a gradient for each, and blends the four gradient values with eased weights. The
 * normalized form shifts and scales that result. Nothing is written but locals, so calls may run
 * on several threads at once.
 */
#include "Runtime/Math/PerlinNoise.h"

#include <cmath>

namespace
{
// The reference permutation of the improved noise.
const unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask lets a 256-entry table serve sums up to 511, such as A + 1, and makes the pattern
// repeat every 256 cells.
int Perm(int i)
{
    return kPermutation[i & 255];
}

// 0 maps to 0, 0.5 to 0.5 and 1 to 1, with zero slope at both ends, so neighbouring cells join
// without a crease.
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0F - 15.0F) + 10.0F);
}

float NoiseLerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The low four hash bits pick the gradient: 0 gives x + y, 4 gives x alone and 14 gives y - x.
float Grad(int hash, float x, float y)
{
    int h = hash & 15;
    float a = h < 8 ? x : y;
    float b = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0F);
    return ((h & 1) ? -a : a) + ((h & 2) ? -b : b);
}
} // namespace

float PerlinNoise::Noise(float x, float y)
{
    x = std::fabs(x);
    y = std::fabs(y);
    // Beyond the int range the cell index is meaningless; any cell will do.
    double cellX = std::trunc(static_cast<double>(x));
    double cellY = std::trunc(static_cast<double>(y));
    // Negated so that NaN fails as well and never reaches the int casts.
    if (!(cellX < 2147483648.0) || !(cellY < 2147483648.0))
        return 0.0F;
    int ix = static_cast<int>(cellX);
    int iy = static_cast<int>(cellY);
    float fx = x - static_cast<float>(cellX);
    float fy = y - static_cast<float>(cellY);
    if (fx > 1.0F)
        fx = 1.0F;
    if (fy > 1.0F)
        fy = 1.0F;
    float u = Fade(fx);
    float v = Fade(fy);
    int X = ix & 255;
    int Y = iy & 255;
    int A = Perm(X) + Y;
    int B = Perm(X + 1) + Y;
    int AA = Perm(A), AB = Perm(A + 1), BA = Perm(B), BB = Perm(B + 1);
    return NoiseLerp(v, NoiseLerp(u, Grad(Perm(AA), fx, fy), Grad(Perm(BA), fx - 1.0F, fy)),
                     NoiseLerp(u, Grad(Perm(AB), fx, fy - 1.0F), Grad(Perm(BB), fx - 1.0F, fy - 1.0F)));
}

// A zero from Noise becomes 0.69 / 1.483, about 0.465.
float PerlinNoise::NoiseNormalized(float x, float y)
{
    return (Noise(x, y) + 0.69F) / 1.483F;
}
