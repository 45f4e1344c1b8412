// The graphics facts of TavroEngine.SystemInfo as its internal calls give
// them, over capability records set up by hand: every render-texture answer
// follows the device's render-to-texture support and the scripts' switch,
// and image effects follow the colour formats a device can render into.

#include <gtest/gtest.h>

#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Tests/RegisteredCall.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/Tests/ScriptingTestRuntime.h"

namespace
{
// Calls a parameterless boolean internal call and looks at the low byte of its answer alone, so
// any bits above it do not count: 0x100 reads as false and 0x01 as true.
bool Answer(const char* name)
{
    return (Registered<ScriptingBool (*)()>(name)() & 0xFF) != 0;
}

// The cases overwrite the global DeviceCaps record and the render-texture switch, so both are
// saved before a test and put back after it; otherwise the last case's made-up device would leak
// into later tests.
class SystemInfoBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starting the script runtime registers the internal calls that the test then looks up by
        // name.
        ScriptingTest::Manager();
        m_SavedCaps = DeviceCaps;
        m_SavedEnabled = RenderTexture::IsEnabled();
    }
    void TearDown() override
    {
        DeviceCaps = m_SavedCaps;
        RenderTexture::SetEnabled(m_SavedEnabled);
    }

private:
    GfxDeviceCaps m_SavedCaps;
    bool m_SavedEnabled = true;
};
} // namespace

TEST_F(SystemInfoBindingsTest, RenderTextureFactsFollowTheDeviceAndTheSwitch)
{
    // The four fields after the label are the device and switch settings to apply, and the last
    // three are the answers expected from them.
    struct Case
    {
        const char* what;
        bool renderToTexture;
        bool switchedOn;
        int shaderLevel;
        bool colourFormats;
        bool renderTextures;
        bool imageEffects;
    } cases[] = {
        // A fixed-function device renders effects through its default format.
        {"fixed-function device", true, true, 6, true, true, true},
        {"programmable device", true, true, 30, true, true, true},
        // Depth textures alone hold no image for an effect.
        {"depth formats only", true, true, 30, false, true, false},
        {"switched off by a script", true, false, 30, true, false, false},
        {"no render to texture", false, true, 30, true, false, false},
    };
    for (const Case& c : cases)
    {
        DeviceCaps.hasRenderToTexture = c.renderToTexture;
        DeviceCaps.shaderCaps = c.shaderLevel;
        DeviceCaps.maxMRTs = 4;
        // Shadow support and the target count stay the same in every case, so a changed answer can
        // come only from the fields of the case.
        DeviceCaps.hasShadows = true;
        // Depth formats are on in every case, even without render-to-texture, which shows that the
        // format table alone does not decide the answers.
        for (int format = 0; format < kRTFormatCount; ++format)
            DeviceCaps.supportsRenderTextureFormat[format] =
                IsDepthRenderTextureFormat(format) || (c.colourFormats && format == kRTFormatARGB32);
        // The default formats are cleared too, so that the depth-only case has no colour format
        // left for an image effect.
        if (!c.colourFormats)
            DeviceCaps.supportsRenderTextureFormat[kRTFormatDefault] =
                DeviceCaps.supportsRenderTextureFormat[kRTFormatDefaultHDR] = false;
        RenderTexture::SetEnabled(c.switchedOn);

        EXPECT_EQ(c.renderTextures, Answer("TavroEngine.SystemInfo::get_supportsRenderTextures")) << c.what;
        EXPECT_EQ(c.imageEffects, Answer("TavroEngine.SystemInfo::get_supportsImageEffects")) << c.what;
        EXPECT_EQ(c.renderTextures, Answer("TavroEngine.SystemInfo::get_supportsShadows")) << c.what;
        auto targetCount = Registered<int (*)()>("TavroEngine.SystemInfo::get_supportedRenderTargetCount");
        EXPECT_EQ(c.renderTextures ? 4 : 0, targetCount()) << c.what;
        auto supportsFormat = Registered<ScriptingBool (*)(int)>("TavroEngine.SystemInfo::SupportsRenderTextureFormat");
        EXPECT_EQ(c.renderTextures && c.colourFormats, (supportsFormat(kRTFormatARGB32) & 0xFF) != 0) << c.what;
        EXPECT_EQ(c.renderTextures, (supportsFormat(kRTFormatDepth) & 0xFF) != 0) << c.what;
        // -1 and kRTFormatCount lie just outside the format table on either side, and must answer
        // false on every device.
        EXPECT_FALSE(supportsFormat(-1) & 0xFF) << c.what;
        EXPECT_FALSE(supportsFormat(kRTFormatCount) & 0xFF) << c.what;
    }
}
