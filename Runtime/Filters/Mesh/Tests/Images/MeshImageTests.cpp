// Meshes drawn on the headless Mesa context through the ES 2.0 device.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// The context, the viewport and the pixel offsets in the test share this constant, so an image
// read back is 32 rows of 32 pixels at four bytes a pixel.
const int kSize = 32;
const float kBlack[4] = {0, 0, 0, 1};

class MeshImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeMeshTestClasses();
        // OpenGL ES calls need a context, so it is made before the device, and TearDown deletes it
        // after the device is gone.
        m_Context = GLContext::CreateHeadless(kSize, kSize);
        ASSERT_NE(nullptr, m_Context);
        GfxDevice* device = CreatePlatformGfxDevice();
        ASSERT_NE(nullptr, device);
        SetGfxDevice(device);
        device->SetViewport(0, 0, kSize, kSize);
        GfxRasterState noCull;
        // With culling off, the winding of the quad's triangles cannot decide whether it shows up.
        noCull.cullMode = kCullOff;
        device->BindRasterState(device->MakeRasterState(noCull));
    }
    void TearDown() override
    {
        // Meshes from MakeQuad are not freed by the test. They are gathered first and destroyed
        // afterwards, while the device still exists.
        std::vector<Object*> all;
        Object::FindObjectsOfClass(kMeshClassID, &all, false);
        for (Object* object : all)
            Object::DestroyAndFree(object);
        DestroyGfxDevice();
        delete m_Context;
    }

    // A full-view quad with a colour per corner and every other channel,
    // laid out with the given formats; values written in each channel's format.
    Mesh* MakeQuad(const VertexFormatLayout& formats)
    {
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->ResizeVertices(4, kVertexChannelMaskAll, kStreamLayoutSingle, formats);
        VertexData& data = mesh->GetVertexDataForWriting();
        const float positions[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
        for (int v = 0; v < 4; v++)
        {
            // Position goes in as three raw floats and colour as four bytes whatever the layout,
            // so MakeQuad suits only layouts that keep those two formats. Pointer and stride come
            // from the vertex data, since both shift with the size of the other channels.
            memcpy(static_cast<uint8_t*>(data.GetChannelPointer(kVertexChannelPosition)) +
                       v * data.GetChannelStride(kVertexChannelPosition),
                   positions[v], 12);
            memcpy(static_cast<uint8_t*>(data.GetChannelPointer(kVertexChannelColor)) +
                       v * data.GetChannelStride(kVertexChannelColor),
                   &colors[v], 4);
            // Draw binds none of these four channels. They are filled to give the vertex its full
            // set, so that a different format changes the stride around position and colour.
            for (int c : {kVertexChannelNormal, kVertexChannelUV0, kVertexChannelUV1, kVertexChannelTangent})
            {
                const ChannelInfo& info = data.GetChannel(c);
                uint8_t* p = static_cast<uint8_t*>(data.GetChannelPointer(c)) + v * data.GetChannelStride(c);
                for (int k = 0; k < info.dimension; k++)
                {
                    const float value = 0.5f;
                    if (info.format == kVertexFormatFloat32)
                        memcpy(p + 4 * k, &value, 4);
                    else if (info.format == kVertexFormatFloat16)
                    {
                        const uint16_t half = FloatToHalf(value);
                        memcpy(p + 2 * k, &half, 2);
                    }
                    else
                        p[k] = 64;
                }
            }
        }
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 0));
        return mesh;
    }

    std::vector<uint8_t> Draw(Mesh& mesh)
    {
        GfxDevice& device = GetGfxDevice();
        // Clearing colour and depth first keeps one draw from showing through in the next, which
        // the byte comparison relies on.
        device.Clear(kGfxClearAll, kBlack, 1.0f, 0);
        ChannelBinding binding;
        binding.Bind(kShaderChannelVertex, kVertexCompVertex);
        binding.Bind(kShaderChannelColor, kVertexCompColor);
        DrawMeshSubmesh(binding, mesh, 0);
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(m_Context->ReadPixels(pixels));
        return pixels;
    }

    GLContext* m_Context = nullptr;
};
} // namespace

TEST_F(MeshImageTest, EveryFormatLayoutDrawsTheSamePixels)
{
    std::vector<uint8_t> reference = Draw(*MakeQuad(kFormatLayoutFloat));
    // The corners carry their own colours: the quad was read with the right strides.
    const uint8_t* bottomLeft = &reference[(1 * kSize + 1) * 4];
    // Both samples sit one pixel in from a corner, so a little of the opposite colour is mixed in.
    // The pixel centre is 1.5/32 of the way along the diagonal, which leaves about 243 of 255 of
    // the corner's own colour and 12 of the other, well inside the limits of 200 and 40.
    const uint8_t* topRight = &reference[((kSize - 2) * kSize + kSize - 2) * 4];
    EXPECT_GT(bottomLeft[0], 200);
    EXPECT_LT(bottomLeft[1], 40);
    EXPECT_GT(topRight[2], 200);
    EXPECT_LT(topRight[0], 40);
    for (const VertexFormatLayout* formats : {&kFormatLayoutHalf, &kFormatLayoutHalfByte})
    {
        Mesh* mesh = MakeQuad(*formats);
        // Positions and colours are the same values in each layout, so the images must match byte
        // for byte, without a tolerance.
        EXPECT_EQ(reference, Draw(*mesh));
        if (reference != Draw(*mesh))
            m_Context->WritePNG(std::string(TAVRO_BINARY_DIR) + "/gfx-failures/MeshImageTest.png");
    }
}
