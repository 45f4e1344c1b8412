// The ES 2.0 device drawing for real through its generated programs. What
// both devices draw the same way is tested on both in opengl/Tests.

#include "Runtime/GfxDevice/opengles20/Tests/GLES20TestSupport.h"

#include "External/lumerka/Library/PropertySheet.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"

namespace
{

// Combiner word: argument A = texture colour, B = previous colour, modulate.
const uint32_t kModulateTexturePrevious = (1u << 24) | (1u << 16) | (1u << 8) | 0u;

const float kWhite[4] = {1, 1, 1, 1};
const float kBlack[4] = {0, 0, 0, 1};
} // namespace

TEST_F(GLES20DeviceTest, LitTexturedQuadThroughTheGeneratedProgram)
{
    GfxDeviceGLES20& device = GetDevice();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    device.BindRasterState(device.MakeRasterState(noCull));

    // 2x2 texture, bottom row first: red, green / blue, white.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureName texture = device.AllocTextureName();
    ASSERT_TRUE(device.UploadImage2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2, kTexFormatRGBA32, 1, 0, 0));
    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);

    Lumerka::PropertySheet sheet;
    TextureCombinersHandle* combiners = SetTextureCombiner(sheet, texture, kModulateTexturePrevious);
    ASSERT_NE(combiners, nullptr);

    // A directional light shining along +z onto the quad, whose normal
    // faces -z: half intensity, no ambient.
    device.SetFixedLighting(true, false, kColorMatDisabled);
    const float none[4] = {0, 0, 0, 1};
    device.SetMaterial(none, kWhite, none, none, 0.0F);
    device.LoadAmbient(none);
    GfxVertexLight light;
    light.type = kLightDirectional;
    light.position = Vector4f(0.0F, 0.0F, 1.0F, 0.0F);
    light.color = ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F);
    device.LoadLight(0, light);
    device.DisableLightsFrom(1);

    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(16, 16, {128, 0, 0, 255}, 3);
    ExpectPixel(48, 16, {0, 128, 0, 255}, 3);
    ExpectPixel(16, 48, {0, 0, 128, 255}, 3);
    ExpectPixel(48, 48, {128, 128, 128, 255}, 3);
    device.DeleteCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
}

