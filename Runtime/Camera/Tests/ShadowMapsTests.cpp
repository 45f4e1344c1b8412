// Shadow map sizes by light type, preset, cascades and memory; the memory
// budget's halving; cascade splits; receiver fade data and texel offsets.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/ShadowMaps.h"

using namespace Tavro;

// The preset works as a right shift of 3 minus its value, held between 0 and 3. A spot covering
// 0.1 x 1000 = 100 pixels gets 256 at shift 0 (preset 9) and 256 >> 2 = 64 at preset 1. The two
// directional rows at 1024 x 768 and preset 3 differ only in memory: 256 MB holds the map at 2048,
// 480 MB lets it reach 4096.
TEST(ShadowMaps, SizeFollowsCoveragePresetAndCaps)
{
    struct Case
    {
        const char* what;
        int type;
        float viewW, viewH, rectW, rectH;
        int preset, cascades;
        float memoryMB;
        int width, height;
    } cases[] = {
        {"spot over 100 x 60 pixels, preset 1", kShadowLightSpot, 1000, 600, 0.1f, 0.1f, 1, 1, 256, 64, 64},
        {"directional on 1024 x 768, preset 2", kShadowLightDirectional, 1024, 768, 1, 1, 2, 1, 256, 2048, 2048},
        {"directional preset 3 capped by memory", kShadowLightDirectional, 1024, 768, 1, 1, 3, 1, 256, 2048, 2048},
        {"directional preset 3 with 480 MB", kShadowLightDirectional, 1024, 768, 1, 1, 3, 1, 480, 4096, 4096},
        {"two cascades halve the height", kShadowLightDirectional, 320, 240, 1, 1, 3, 2, 256, 2048, 1024},
        {"tiny directional map", kShadowLightDirectional, 8, 8, 1, 1, 0, 1, 256, 32, 32},
        {"tiny spot map", kShadowLightSpot, 8, 8, 0.1f, 0.1f, 0, 1, 256, 16, 16},
        {"point capped by the cube size", kShadowLightPoint, 2000, 2000, 1, 1, 3, 1, 1024, 1024, 1024},
        {"area lights", kShadowLightArea, 2000, 2000, 1, 1, 3, 1, 1024, 128, 128},
        {"a preset above 3 clamps to shift 0", kShadowLightSpot, 1000, 600, 0.1f, 0.1f, 9, 1, 256, 256, 256},
        {"a preset below 0 clamps to shift 3", kShadowLightSpot, 1000, 600, 0.5f, 0.5f, -7, 1, 256, 128, 128},
        // A light around the eye reaches far past the view: the largest map.
        {"a spot far past the view", kShadowLightSpot, 1000, 600, 1e7f, 1e7f, 3, 1, 256, 1024, 1024},
        {"a point far past the view", kShadowLightPoint, 1000, 600, 1e7f, 1e7f, 3, 1, 256, 512, 512},
    };
    for (const Case& c : cases)
    {
        ShadowMapSizeInput in;
        in.lightType = c.type;
        in.viewWidth = c.viewW;
        in.viewHeight = c.viewH;
        in.rectWidth = c.rectW;
        in.rectHeight = c.rectH;
        in.resolutionPreset = c.preset;
        in.cascadeCount = c.cascades;
        in.videoMemoryMB = c.memoryMB;
        // This limit lies above every size the table expects, so the check after the loop tests it
        // with a lower value.
        in.maxRenderTextureSize = 8192;
        in.maxCubeMapSize = 4096;
        const ShadowMapSize size = CalculateShadowMapSize(in);
        EXPECT_EQ(c.width, size.width) << c.what;
        EXPECT_EQ(c.height, size.height) << c.what;
    }
    // Fields not set here keep the struct's defaults. The view, preset and memory are all
    // generous, which leaves the 1024 limit to decide the width.
    ShadowMapSizeInput small;
    small.viewWidth = small.viewHeight = 4096;
    small.resolutionPreset = 3;
    small.videoMemoryMB = 1024;
    small.maxRenderTextureSize = 1024;
    EXPECT_EQ(1024, CalculateShadowMapSize(small).width) << "never above the device's render-texture size";
}

namespace
{
int FourBytesPerTexelKB(int width, int height, void*)
{
    // The product is widened before multiplying so a large map can't overflow int. The division
    // truncates: 512 x 512 costs 1024 KB, 16 x 16 costs 1 KB and 8 x 8 costs 0.
    return int((long long)width * height * 4 / 1024);
}
} // namespace

TEST(ShadowMaps, TheMemoryBudgetHalvesTheMap)
{
    struct Case
    {
        const char* what;
        // With the estimator above, 1024 costs 4096 KB and is halved to 512 at 1024 KB, inside
        // 2048. From 2048 the halving passes 256 (256 KB) and ends at 128 (64 KB), the first size
        // under 100.
        int size, budgetKB, result;
    } cases[] = {
        {"fits", 512, 2048, 512},
        {"halved once", 1024, 2048, 512},
        {"halved until under the budget", 2048, 100, 128},
        {"a map under 10 texels stops after one more halving", 16, 0, 4},
    };
    for (const Case& c : cases)
    {
        ShadowMapSize size;
        size.width = size.height = c.size;
        const ShadowMapSize fitted = FitShadowMapToBudget(size, c.budgetKB, FourBytesPerTexelKB, nullptr);
        EXPECT_EQ(c.result, fitted.width) << c.what;
        EXPECT_EQ(c.result, fitted.height) << c.what;
    }
    // The first argument is in megabytes and the second in bytes. 256 MB less 64 MB leaves 196608
    // KB, and 0.3 of that truncates to 58982.
    EXPECT_EQ(int((256 * 1024 - 64 * 1024) * 0.3), ShadowMapBudgetKB(256, 64.0 * 1024 * 1024));
}

// Each cascade is twice as deep as the one before. Four cascades have depths 1, 2, 4 and 8 out of
// 15, so the boundaries fall at 1/15, 3/15, 7/15 and 1.
TEST(ShadowMaps, CascadeSplits)
{
    struct Case
    {
        int cascades;
        float fractions[5];
    } cases[] = {
        {1, {0, 1, -1, -1, -1}},
        {2, {0, 1.0f / 3.0f, 1, -1, -1}},
        {4, {0, 1.0f / 15.0f, 0.2f, 7.0f / 15.0f, 1}},
    };
    for (const Case& c : cases)
    {
        // A count of n writes n + 1 boundaries. The -1 filling shows whether an entry past them
        // was touched.
        float d[5] = {-1, -1, -1, -1, -1}, f[5] = {-1, -1, -1, -1, -1};
        // Near 0.5 and far 100.5 make the range exactly 100, so the fraction 0.2 becomes the
        // distance 20.5.
        CalculateShadowSplits(0.5f, 100.5f, c.cascades, d, f);
        for (int i = 0; i < 5; i++)
        {
            EXPECT_FLOAT_EQ(c.fractions[i], f[i]) << c.cascades << " cascades, split " << i;
            if (i <= c.cascades)
                EXPECT_FLOAT_EQ(0.5f + 100.0f * c.fractions[i], d[i]) << c.cascades << " cascades, split " << i;
            else
                EXPECT_EQ(-1.0f, d[i]) << "entries beyond the count are left alone";
        }
    }
}

TEST(ShadowMaps, ReceiverFadeDataAndOffsets)
{
    // With a distance of 50 the band is 10 wide and starts at 40. Distance x 0.1 - 4 is then 0 at
    // 40 and 1 at 50.
    const Vector4f fade = ShadowFadeData(0.75f, 50, 50, 1000);
    EXPECT_FLOAT_EQ(0.25f, fade.x);
    EXPECT_FLOAT_EQ(20.0f, fade.y) << "far clip over shadow distance";
    EXPECT_FLOAT_EQ(0.1f, fade.z) << "one over the fade band of 0.2 x distance";
    EXPECT_FLOAT_EQ(-4.0f, fade.w) << "minus the fade start over the band";
    // A zero shadow distance makes the ratio infinite, while the fade terms must stay finite: 0
    // and 1 give 1 at any distance.
    const Vector4f none = ShadowFadeData(1.0f, 0, 50, 1000);
    EXPECT_EQ(0.0f, none.x);
    EXPECT_TRUE(std::isinf(none.y));
    EXPECT_EQ(0.0f, none.z);
    EXPECT_EQ(1.0f, none.w);

    Vector4f offsets[4];
    ShadowSampleOffsets(512, 256, offsets);
    // Half a texel on each axis, 0.5 / 512 and 0.5 / 256. Both are powers of two, so exact
    // comparison works. The x sign changes first, then y.
    const float ox = 0.0009765625f, oy = 0.001953125f;
    EXPECT_EQ(Vector4f(-ox, -oy, 0, 0), offsets[0]);
    EXPECT_EQ(Vector4f(ox, -oy, 0, 0), offsets[1]);
    EXPECT_EQ(Vector4f(-ox, oy, 0, 0), offsets[2]);
    EXPECT_EQ(Vector4f(ox, oy, 0, 0), offsets[3]);
}
