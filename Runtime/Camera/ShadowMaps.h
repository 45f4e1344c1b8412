#pragma once

// The arithmetic of shadow maps that needs no device: the map size a light
// gets from its screen coverage, resolution preset and the memory estimate,
// the cascade split distances, the fade data receivers read, and the
// sampling offsets of a map's texel corners.

#include "Runtime/Math/Vector4.h"

namespace Tavro
{

// Light types as the light component stores them.
enum ShadowLightType
{
    kShadowLightSpot = 0,
    kShadowLightDirectional = 1,
    kShadowLightPoint = 2,
    kShadowLightArea = 3,
};

struct ShadowMapSizeInput
{
    int lightType = kShadowLightDirectional;
    float viewWidth = 0.0f;  // the camera view in pixels
    float viewHeight = 0.0f;
    float rectWidth = 1.0f;  // the light's screen rectangle, in view fractions
    float rectHeight = 1.0f;
    int resolutionPreset = 0; // the light's, or the quality level's for -1
    int cascadeCount = 1;
    float videoMemoryMB = 16.0f;
    int maxRenderTextureSize = 128;
    int maxCubeMapSize = 64;
};

struct ShadowMapSize
{
    int width = 0;
    int height = 0;
};

// The shift applied to the full-resolution size: 3 − preset. A preset out
// of 0..3 (a stored value or a quality level from a file) is clamped first:
// used raw it would make a negative or oversized shift.
int ShadowResolutionShift(int preset);

// The map size before the memory budget.
ShadowMapSize CalculateShadowMapSize(const ShadowMapSizeInput& input);

// Halves the size while its estimated kilobytes reach the budget (a map
// under 10 texels on a side stops halving after one more step); the
// estimate comes from the caller, as the device sizes its render textures.
typedef int EstimateTextureKB(int width, int height, void* userData);
ShadowMapSize FitShadowMapToBudget(ShadowMapSize size, int budgetKB, EstimateTextureKB* estimate, void* userData);

// The budget: 30 % of the video memory estimate left after what the
// device already holds, in kilobytes.
int ShadowMapBudgetKB(float videoMemoryMB, double usedBytes);

// Split distances d[0..4] and fractions f[0..4] between near and far for
// 1, 2 or 4 cascades; entries beyond the count are left as they are.
void CalculateShadowSplits(float nearClip, float farClip, int cascades, float distances[5], float fractions[5]);

// _LightShadowData from the shadow strength, the fade sphere radius, the
// shadow distance and the camera's far clip: (1 − strength, far / distance,
// 1 / fade length, −fade start / fade length), or (1 − strength, +inf, 0, 1)
// without a sphere.
Vector4f ShadowFadeData(float strength, float radius, float shadowDistance, float farClip);

// _ShadowOffsets0..3: the four half-texel corners of a width × height map.
void ShadowSampleOffsets(int width, int height, Vector4f offsets[4]);

} // namespace Tavro
