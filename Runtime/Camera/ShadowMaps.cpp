/*
 * Turns view, light and memory figures into shadow map parameters, with no state kept between
 * calls. For the size, CalculateShadowMapSize proposes one, ShadowMapBudgetKB gives the limit, and
 * FitShadowMapToBudget halves the proposal until the caller's estimate drops below it. The split,
 * fade and offset functions stand alone.
 */
#include "Runtime/Camera/ShadowMaps.h"

#include <algorithm>
#include <limits>

namespace Tavro
{

namespace
{
// Rounds up: 300 gives 512 and 512 stays 512. The loop stops at 1 << 30, because one more shift
// would overflow a signed int.
int NextPowerOfTwo(int value)
{
    if (value <= 1)
        return 1;
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

// The lower limit is tested first and wins, so a cap below it has no effect on a small size.
int CapSize(int size, int smallest, int cap)
{
    return size < smallest ? smallest : std::min(size, cap);
}
} // namespace

int ShadowResolutionShift(int preset)
{
    // Preset 3 gives shift 0, the full size; preset 0 gives shift 3, an eighth of it.
    return 3 - std::clamp(preset, 0, 3);
}

ShadowMapSize CalculateShadowMapSize(const ShadowMapSizeInput& in)
{
    const int shift = ShadowResolutionShift(in.resolutionPreset);
    const bool bigMemory = in.videoMemoryMB >= 480.0f;
    // A light's rectangle may reach far past the view (a light around the
    // eye): beyond the largest map size the coverage makes no difference,
    // and is kept within what the integer sizes can hold.
    const float coverage =
        std::min(std::max(in.viewWidth * in.rectWidth, in.viewHeight * in.rectHeight), 1048576.0f);
    int size = 128;
    switch (in.lightType)
    {
        case kShadowLightSpot:
            // A full-screen rectangle in a 1920 by 1080 view covers 1920, doubled to 3840 and
            // rounded to 4096. Preset 2 shifts that to 2048, which the smaller memory class caps
            // at 1024.
            size = CapSize(NextPowerOfTwo(int(2.0f * coverage)) >> shift, 16,
                           std::min(bigMemory ? 2048 : 1024, in.maxRenderTextureSize));
            break;
        case kShadowLightDirectional:
        {
            const int view = int(std::max(in.viewWidth, in.viewHeight));
            // The light's rectangle plays no part here: a 1920 view gives 7296, rounded to 8192
            // before the shift and the cap.
            size = CapSize(NextPowerOfTwo(int(float(view) * 3.8f)) >> shift, 32,
                           std::min(bigMemory ? 4096 : 2048, in.maxRenderTextureSize));
            break;
        }
        case kShadowLightPoint:
            size = CapSize(NextPowerOfTwo(int(coverage)) >> shift, 16, std::min(bigMemory ? 1024 : 512, in.maxCubeMapSize));
            break;
        default:
            size = 128;
            break;
    }
    ShadowMapSize out;
    out.width = size;
    out.height = in.cascadeCount == 2 ? size / 2 : size;
    return out;
}

int ShadowMapBudgetKB(float videoMemoryMB, double usedBytes)
{
    return int(double(int(int(videoMemoryMB * 1024.0f) - usedBytes / 1024.0)) * 0.3);
}

ShadowMapSize FitShadowMapToBudget(ShadowMapSize size, int budgetKB, EstimateTextureKB* estimate, void* userData)
{
    // Reaching the budget exactly still halves the map. With a budget of zero or less and
    // estimates that are not negative, 1024 shrinks to 8, and one last halving ends the loop at 4.
    while (estimate(size.width, size.height, userData) >= budgetKB)
    {
        const bool last = size.width < 10 || size.height < 10;
        size.width /= 2;
        size.height /= 2;
        if (last || (size.width == 0 && size.height == 0))
            break;
    }
    return size;
}

void CalculateShadowSplits(float nearClip, float farClip, int cascades, float d[5], float f[5])
{
    // The count indexes the five-entry arrays below, so it is clamped before the first write.
    if (cascades < 1)
        cascades = 1;
    if (cascades > 4)
        cascades = 4;
    d[0] = nearClip;
    d[cascades] = farClip;
    f[0] = 0.0f;
    f[cascades] = 1.0f;
    if (cascades == 4)
    {
        // The four ranges span 1, 2, 4 and 8 fifteenths of the depth, each twice the one before.
        f[1] = 1.0f / 15.0f;
        f[2] = 0.2f;
        f[3] = 7.0f / 15.0f;
    }
    else if (cascades == 2)
        f[1] = 1.0f / 3.0f;
    else if (cascades == 3)
    {
        // Not a count the settings offer; evenly spread.
        f[1] = 1.0f / 3.0f;
        f[2] = 2.0f / 3.0f;
    }
    for (int i = 1; i < cascades; i++)
        d[i] = nearClip + (farClip - nearClip) * f[i];
}

Vector4f ShadowFadeData(float strength, float radius, float shadowDistance, float farClip)
{
    Vector4f data;
    data.x = 1.0f - strength;
    if (radius > 0.0f)
    {
        // The fade takes the last fifth of the shadow distance. Radius 40 and distance 50 give
        // start 30, z 0.1 and w -3, so distance * z + w runs from 0 at 30 to 1 at 40.
        const float start = radius - 0.2f * shadowDistance;
        data.y = farClip / shadowDistance;
        data.z = 1.0f / (radius - start);
        data.w = -start * data.z;
    }
    else
    {
        data.y = std::numeric_limits<float>::infinity();
        data.z = 0.0f;
        data.w = 1.0f;
    }
    return data;
}

void ShadowSampleOffsets(int width, int height, Vector4f offsets[4])
{
    const float ox = 0.5f / float(width > 0 ? width : 1);
    const float oy = 0.5f / float(height > 0 ? height : 1);
    offsets[0] = Vector4f(-ox, -oy, 0, 0);
    offsets[1] = Vector4f(ox, -oy, 0, 0);
    offsets[2] = Vector4f(-ox, oy, 0, 0);
    offsets[3] = Vector4f(ox, oy, 0, 0);
}

} // namespace Tavro
