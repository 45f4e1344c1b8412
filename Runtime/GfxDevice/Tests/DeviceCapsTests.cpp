#include <gtest/gtest.h>

#include "Runtime/GfxDevice/DeviceCaps.h"

TEST(DeviceCaps, ExtensionsMatchOnlyAsWholeWords)
{
    const char* extensions = "GL_OES_depth24 GL_EXT_blend_minmax GL_OES_depth_texture";
    struct Case
    {
        const char* name;
        bool found;
    } cases[] = {
        {"GL_OES_depth24", true},        {"GL_EXT_blend_minmax", true}, {"GL_OES_depth_texture", true},
        {"GL_OES_depth", false},         {"depth24", false},            {"GL_OES_depth24 ", false},
        {"GL_OES_depth_texture_cube", false}, {"", false},              {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindGLExtension(extensions, c.name), c.found) << (c.name ? c.name : "(null)");
    EXPECT_FALSE(FindGLExtension(nullptr, "GL_OES_depth24"));
    // A prefix hit earlier in the string must not hide a later whole word.
    EXPECT_TRUE(FindGLExtension("GL_A_b GL_A", "GL_A"));
}

namespace
{
int gReads = 0;
const char* gAnswer = nullptr;
const char* CountingReader()
{
    ++gReads;
    return gAnswer;
}
} // namespace

TEST(DeviceCaps, ExtensionStringIsReadOnceAndANullAnswerIsRetried)
{
    gReads = 0;
    gAnswer = nullptr;
    SetGLExtensionStringReader(&CountingReader);
    EXPECT_FALSE(QueryGLExtension("GL_X"));
    EXPECT_EQ(gReads, 1);
    gAnswer = "GL_X GL_Y";
    EXPECT_TRUE(QueryGLExtension("GL_X"));
    EXPECT_TRUE(QueryGLExtension("GL_Y"));
    EXPECT_FALSE(QueryGLExtension("GL_Z"));
    EXPECT_EQ(gReads, 2);
    SetGLExtensionStringReader(nullptr);
}

TEST(DeviceCaps, DefaultsBeforeAnyDevice)
{
    GfxDeviceCaps caps;
    EXPECT_EQ(caps.shaderCaps, 5);
    EXPECT_EQ(caps.maxTexUnits, 1);
    EXPECT_EQ(caps.maxRenderTextureSize, 128);
    // Fonts and atlases packed before a device answers may use 1024 texels.
    EXPECT_EQ(caps.maxTextureSize, 1024);
    EXPECT_TRUE(caps.supportsTextureFormat[13]);
    EXPECT_FALSE(caps.supportsTextureFormat[14]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatDefault]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[kRTFormatDefaultHDR]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[kRTFormatARGB32]);
}

TEST(DeviceCaps, VideoMemoryEstimate)
{
    const int cases[][2] = {{256, 16}, {512, 32}, {1000, 62}, {768, 256}, {16, 1}, {0, 0}, {2147483647, 134217727}};
    for (const auto& c : cases)
        EXPECT_EQ(EstimateVideoMemoryMB(c[0]), c[1]) << c[0] << " MB";
}

TEST(DeviceCaps, ProcAddressFallsBackToTheInstalledResolver)
{
    static int marker = 0;
    SetGLProcResolver([](const char* name) -> void* {
        return std::string(name) == "glTavroTestEntryOES" ? &marker : nullptr;
    });
    EXPECT_EQ(GetGLProcAddress("glTavroTestEntryOES"), &marker);
    EXPECT_EQ(GetGLProcAddress("glNoSuchEntry"), nullptr);
    EXPECT_NE(GetGLProcAddress("malloc"), nullptr); // the program's own symbols come first
    SetGLProcResolver(nullptr);
}

namespace
{
const char* gNpotExtensions = nullptr;
const char* NpotReader()
{
    return gNpotExtensions;
}
} // namespace

TEST(DeviceCaps, NpotSupportByDeviceAndExtension)
{
    struct Case
    {
        const char* extensions;
        bool es2;
        int support;
    } cases[] = {
        {"GL_OES_rgb8_rgba8", false, 0},
        {"GL_APPLE_texture_2D_limited_npot", false, 1},
        {"GL_IMG_texture_npot", false, 1},
        {"GL_OES_texture_npot", false, 2},
        {"GL_ARB_texture_non_power_of_two", false, 2},
        {"GL_OES_rgb8_rgba8", true, 1},
        {"GL_IMG_texture_npot GL_OES_texture_npot", true, 2},
    };
    for (const Case& c : cases)
    {
        gNpotExtensions = c.extensions;
        SetGLExtensionStringReader(&NpotReader);
        EXPECT_EQ(DetectNpotSupport(c.es2), c.support) << c.extensions << (c.es2 ? " (ES 2.0)" : " (ES 1.1)");
    }
    SetGLExtensionStringReader(nullptr);
}
