// Legacy particles drawn for real on headless Mesa through the ES 2.0
// device: a billboard emitter and a stretched one, read back as pixels.

#include <string>
#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/Filters/Particles/Tests/ParticleTestSupport.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"

using namespace Tavro;

namespace
{
// One unit of clip space is 32 pixels, so a coordinate c lands on pixel (c + 1) * 32: -0.5 gives
// 16 and 0.5 gives 48.
const int kSize = 64;
const float kBlack[4] = {0, 0, 0, 1};

class ParticleImageTest : public ParticleFixture
{
protected:
    // The context has to exist before the device, which issues its GL calls through it. A failed
    // assertion leaves SetUp early, so later steps never see a null pointer.
    void SetUp() override
    {
        ParticleFixture::SetUp();
        m_Context = GLContext::CreateHeadless(kSize, kSize);
        ASSERT_NE(nullptr, m_Context);
        GfxDevice* device = CreatePlatformGfxDevice();
        ASSERT_NE(nullptr, device);
        SetGfxDevice(device);
        device->SetViewport(0, 0, kSize, kSize);
        // With culling off, a quad shows whichever way its corners wind, so the test depends on
        // position and colour alone.
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->BindRasterState(device->MakeRasterState(noCull));
        Matrix4x4f identity;
        identity.SetIdentity();
        // View space is clip space: x and y in [-1, 1] fill the frame.
        device->LoadProjectionMatrix(identity);
        device->LoadViewMatrix(identity);
    }
    // Tears down in reverse: the fixture's objects first, while the device still exists, then the
    // device, and last the context it draws with.
    void TearDown() override
    {
        ParticleFixture::TearDown();
        DestroyGfxDevice();
        delete m_Context;
    }

    ParticleRenderer* MakeEmitter(int mode, const Vector3f& position, const Vector3f& velocity, float size,
                                  ColorRGBA32 color)
    {
        GameObject* go = Make("particles", {"EllipsoidParticleEmitter", "ParticleRenderer"});
        ParticleEmitter* emitter = Get<ParticleEmitter>(go);
        // Emission is off, so the single particle added by hand is the only one the renderer
        // draws.
        emitter->SetEmit(false);
        emitter->EmitOne(position, velocity, size, 5, color, 0, 0);
        ParticleRenderer* renderer = Get<ParticleRenderer>(go);
        renderer->SetRenderMode(mode);
        return renderer;
    }

    // Clears once and then draws the renderers in the given order into the same frame, so one
    // read-back holds them all. The read is checked with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::vector<uint8_t> Draw(const std::vector<ParticleRenderer*>& renderers)
    {
        GfxDevice& device = GetGfxDevice();
        device.Clear(kGfxClearAll, kBlack, 1.0f, 0);
        ChannelBinding binding;
        binding.Bind(kShaderChannelVertex, kVertexCompVertex);
        binding.Bind(kShaderChannelColor, kVertexCompColor);
        for (ParticleRenderer* renderer : renderers)
            renderer->Render(0, binding);
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(m_Context->ReadPixels(pixels));
        return pixels;
    }

    // Four bytes per pixel, row by row from the bottom: pixel (16, 32) starts at byte (32 * 64 +
    // 16) * 4 = 8256.
    static const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int x, int y)
    {
        return &pixels[(size_t(y) * kSize + size_t(x)) * 4];
    }

    GLContext* m_Context = nullptr;
};
} // namespace

TEST_F(ParticleImageTest, ABillboardAndAStretchedParticleCoverTheirQuads)
{
    // A red square of 0.5 around (-0.5, 0); a green quad stretched back
    // from (0.5, 0.5) to (0.5, 0.1) along its velocity, 0.2 wide.
    ParticleRenderer* billboard = MakeEmitter(kParticleBillboard, Vector3f(-0.5f, 0, -0.5f), Vector3f(), 0.5f,
                                              ColorRGBA32(255, 0, 0, 255));
    ParticleRenderer* stretched = MakeEmitter(kParticleStretch, Vector3f(0.5f, 0.5f, -0.5f), Vector3f(0, 1, 0), 0.2f,
                                              ColorRGBA32(0, 255, 0, 255));
    const std::vector<uint8_t> pixels = Draw({billboard, stretched});
    struct Probe
    {
        int x, y;
        int r, g;
    };
    // In pixels the square covers 8 to 24 across and 24 to 40 up. The stretched quad covers 44.8
    // to 51.2 across and 35.2 to 48 up. The probes keep at least a pixel away from these edges, so
    // the rasterizer's edge rules do not matter.
    const Probe probes[] = {
        {16, 32, 255, 0}, {10, 26, 255, 0}, {22, 38, 255, 0}, // inside the square
        {4, 32, 0, 0},    {16, 44, 0, 0},                     // beside it
        {48, 42, 0, 255}, {48, 37, 0, 255}, {48, 46, 0, 255}, // along the stretch
        {48, 52, 0, 0},   {48, 32, 0, 0},   {42, 42, 0, 0},   // past its ends and its side
    };
    // Collects the result instead of stopping, so a failure reports every wrong probe before the
    // picture is written.
    bool ok = true;
    for (const Probe& p : probes)
    {
        const uint8_t* rgba = Pixel(pixels, p.x, p.y);
        // Allows 3 steps of 255 for rounding in the blend and the read-back.
        const bool match = std::abs(rgba[0] - p.r) <= 3 && std::abs(rgba[1] - p.g) <= 3 && rgba[2] <= 3;
        EXPECT_TRUE(match) << "pixel (" << p.x << ", " << p.y << ") is " << int(rgba[0]) << " " << int(rgba[1]) << " "
                           << int(rgba[2]);
        ok = ok && match;
    }
    if (!ok)
        m_Context->WritePNG(std::string(TAVRO_BINARY_DIR) + "/gfx-failures/ParticleImageTest.png");
    // The device's view matrix is back as it was.
    Matrix4x4f identity;
    identity.SetIdentity();
    // Rendering may change the view matrix, but the identity loaded in SetUp has to return bit for
    // bit, as memcmp accepts no rounding.
    EXPECT_EQ(0, memcmp(identity.m_Data, GetGfxDevice().QueryViewMatrix().m_Data, sizeof(identity.m_Data)));
}
