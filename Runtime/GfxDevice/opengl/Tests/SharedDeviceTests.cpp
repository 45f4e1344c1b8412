// What both OpenGL ES devices do the same way, against each on the headless
// Mesa context: one table of devices, the same tests.

#include <cmath>
#include <limits>

#include "Platform/GL/Tests/HeadlessDeviceTest.h"
#include "Runtime/GfxDevice/opengl/GLApi.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"

namespace
{
const float kBlack[4] = {0.0F, 0.0F, 0.0F, 1.0F};

// The context's client version: 1 builds the ES 1.1 device, 2 the ES 2.0 one.
class SharedDeviceTest : public HeadlessDeviceTest, public ::testing::WithParamInterface<int>
{
protected:
    int ClientVersion() const override { return GetParam(); }
    GfxDeviceGL& Device() { return static_cast<GfxDeviceGL&>(GetDevice()); }

    void NoCulling()
    {
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        Device().BindRasterState(Device().MakeRasterState(noCull));
    }
};

std::string DeviceName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 1 ? "ES11" : "ES20";
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Devices, SharedDeviceTest, ::testing::Values(1, 2), DeviceName);

TEST_P(SharedDeviceTest, TheFactoryBuildsTheDeviceOfTheContext)
{
    EXPECT_EQ(Device().GetRenderer(), GetParam() == 1 ? kGfxRendererOpenGLES : kGfxRendererOpenGLES20);
}

// A reset (as after a context rebuild) leaves GL's depth state unknown: the
// depth object bound before it must reach GL again when bound once more,
// not be skipped as already current.
TEST_P(SharedDeviceTest, AResetForgetsTheBoundDepthObject)
{
    GfxDeviceGL& device = Device();
    NoCulling();
    GfxDepthState lessDesc;
    lessDesc.depthFunc = kFuncLess;
    DeviceDepthState* less = device.MakeDepthState(lessDesc);
    device.BindDepthState(less);

    device.InvalidateState();
    // What the reset stands for: GL holds something else now.
    device.GetGLApi().Enable(GL_DEPTH_TEST);
    device.GetGLApi().DepthFunc(GL_NEVER);
    device.BindDepthState(less);

    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    device.GLColor(0.0F, 1.0F, 0.0F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(32, 32, {0, 255, 0, 255});
}

// A triangle strip longer than one immediate-mode piece: the triangles
// across the split (between the last column of the first piece and the first
// of the next, x -0.75 to -0.5) are drawn, and with back faces culled the
// rest of the strip keeps its front-facing winding.
TEST_P(SharedDeviceTest, ALongStripKeepsTheTrianglesAcrossTheSplit)
{
    GfxDeviceGL& device = Device();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    device.BindRasterState(device.MakeRasterState(GfxRasterState()));
    device.BindDepthState(device.MakeDepthState(GfxDepthState()));
    device.GLColor(1.0F, 1.0F, 1.0F, 1.0F);
    const int splitColumn = device.GetImmediateFlushVertices() / 2;
    const int vertices = device.GetImmediateFlushVertices() + 48;
    device.GLBegin(kPrimitiveTriangleStripDeprecated);
    for (int v = 0; v < vertices; ++v)
    {
        const int column = v / 2;
        const float x = column < splitColumn ? -1.0F + float(column) * 0.25F / float(splitColumn - 1)
                                             : -0.5F + float(column - splitColumn) * 0.0625F;
        device.GLVertex(x, (v & 1) ? 1.0F : -1.0F, 0.0F);
    }
    device.GLEnd();
    EXPECT_EQ(device.GetStats().drawCalls, 2);
    ExpectPixel(12, 32, {255, 255, 255, 255});
    ExpectPixel(40, 32, {255, 255, 255, 255});
}

// A NaN colour component is drawn as 0 (its conversion to a byte would be
// undefined); the others as given, clamped.
TEST_P(SharedDeviceTest, ANaNColourComponentIsDrawnAsZero)
{
    GfxDeviceGL& device = Device();
    device.Clear(kGfxClearAll, kBlack, 1.0F, 0);
    NoCulling();
    device.BindDepthState(device.MakeDepthState(GfxDepthState()));
    device.GLColor(std::numeric_limits<float>::quiet_NaN(), 2.0F, -1.0F, 1.0F);
    DrawQuad(-1.0F, -1.0F, 1.0F, 1.0F, 0.0F);
    ExpectPixel(32, 32, {0, 255, 0, 255});
}
