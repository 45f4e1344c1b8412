// Particle systems drawn for real on headless Mesa through the ES 2.0
// device: billboards and mesh copies, read back as pixels.

#include <string>
#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/Graphics/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"

using namespace Tavro;

namespace
{
const int kSize = 64;
const float kBlack[4] = {0, 0, 0, 1};

class ParticleSystemImageTest : public ParticleSystemFixture
{
protected:
    void SetUp() override
    {
        ParticleSystemFixture::SetUp();
        m_Context = GLContext::CreateHeadless(kSize, kSize);
        ASSERT_NE(nullptr, m_Context);
        GfxDevice* device = CreatePlatformGfxDevice();
        ASSERT_NE(nullptr, device);
        SetGfxDevice(device);
        device->SetViewport(0, 0, kSize, kSize);
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->BindRasterState(device->MakeRasterState(noCull));
        Matrix4x4f identity;
        identity.SetIdentity();
        // View space is clip space: x and y in [-1, 1] fill the frame.
        device->LoadProjectionMatrix(identity);
        device->LoadViewMatrix(identity);
    }
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            DeleteObject(mesh);
        ParticleSystemFixture::TearDown();
        DestroyGfxDevice();
        delete m_Context;
    }

    // A system holding the given particles, not emitting by itself.
    ParticleSystem* MakeParticles(const char* name, const std::vector<Vector3f>& positions, float size,
                                  ColorRGBA32 color, float rotation = 0.0f)
    {
        ParticleSystem* system = MakeSystem(name, 0.0f);
        std::vector<ParticleSystemParticleRecord> records(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
        {
            ParticleSystemParticleRecord& r = records[i];
            r = ParticleSystemParticleRecord();
            r.position = positions[i];
            r.axisOfRotation = Vector3f(0, 0, 1);
            r.rotation = rotation;
            r.size = size;
            r.color = color;
            r.randomSeed = UInt32(i);
            r.lifetime = r.startLifetime = 5.0f;
        }
        system->SetParticles(records.data(), int(records.size()));
        return system;
    }

    Mesh* MakeTriangle()
    {
        // A triangle pointing up, from (-0.5, -0.5) to (0.5, -0.5) and (0, 0.5).
        const Vector3f vertices[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}};
        const UInt32 indices[] = {0, 1, 2};
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->SetVertices(vertices, 3);
        EXPECT_TRUE(mesh->SetIndices(indices, 3, 0, kTopologyTriangles, 0));
        m_Meshes.push_back(mesh);
        return mesh;
    }

    std::vector<uint8_t> Draw(const std::vector<ParticleSystemRenderer*>& renderers)
    {
        GfxDevice& device = GetGfxDevice();
        device.Clear(kGfxClearAll, kBlack, 1.0f, 0);
        ChannelBinding binding;
        binding.Bind(kShaderChannelVertex, kVertexCompVertex);
        binding.Bind(kShaderChannelColor, kVertexCompColor);
        for (ParticleSystemRenderer* renderer : renderers)
            renderer->Render(0, binding);
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(m_Context->ReadPixels(pixels));
        return pixels;
    }

    struct Probe
    {
        int x, y;
        int r, g, b;
    };

    void ExpectProbes(const std::vector<uint8_t>& pixels, const std::vector<Probe>& probes, const char* png)
    {
        bool ok = true;
        for (const Probe& p : probes)
        {
            const uint8_t* rgba = &pixels[(size_t(p.y) * kSize + size_t(p.x)) * 4];
            const bool match = std::abs(rgba[0] - p.r) <= 3 && std::abs(rgba[1] - p.g) <= 3 &&
                               std::abs(rgba[2] - p.b) <= 3;
            EXPECT_TRUE(match) << "pixel (" << p.x << ", " << p.y << ") is " << int(rgba[0]) << " "
                               << int(rgba[1]) << " " << int(rgba[2]);
            ok = ok && match;
        }
        if (!ok)
        {
            const std::string directory = std::string(TAVRO_BINARY_DIR) + "/gfx-failures";
            if (system(("mkdir -p '" + directory + "'").c_str()) == 0)
                m_Context->WritePNG(directory + "/" + png);
        }
    }

    GLContext* m_Context = nullptr;
    std::vector<Mesh*> m_Meshes;
};
} // namespace

TEST_F(ParticleSystemImageTest, BillboardsCoverTheirSquaresInTheirColours)
{
    // A red square of 0.5 around (-0.5, 0) and a green one of 0.25 around
    // (0.5, 0.5), a system each.
    ParticleSystem* red = MakeParticles("red", {Vector3f(-0.5f, 0, -0.5f)}, 0.5f, ColorRGBA32(255, 0, 0, 255));
    ParticleSystem* green = MakeParticles("green", {Vector3f(0.5f, 0.5f, -0.5f)}, 0.25f, ColorRGBA32(0, 255, 0, 255));
    const std::vector<uint8_t> pixels = Draw({Get<ParticleSystemRenderer>(red->GetGameObjectPtr()),
                                              Get<ParticleSystemRenderer>(green->GetGameObjectPtr())});
    ExpectProbes(pixels,
                 {
                     {16, 32, 255, 0, 0}, {10, 26, 255, 0, 0}, {22, 38, 255, 0, 0}, // inside the red square
                     {4, 32, 0, 0, 0},    {16, 44, 0, 0, 0},                        // beside it
                     {48, 48, 0, 255, 0}, {45, 45, 0, 255, 0}, {51, 51, 0, 255, 0}, // inside the green one
                     {48, 54, 0, 0, 0},   {40, 48, 0, 0, 0},                        // beside it
                 },
                 "ParticleSystemImageTest.Billboards.png");
    // The device's view matrix is back as it was.
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(0, memcmp(identity.m_Data, GetGfxDevice().QueryViewMatrix().m_Data, sizeof(identity.m_Data)));
}

TEST_F(ParticleSystemImageTest, MeshModeDrawsACopyPerParticleTurnedAboutItsAxis)
{
    // Two blue triangles of size 0.5: one upright at (-0.5, 0), one turned
    // upside down (half a turn about z) at (0.5, 0).
    ParticleSystem* upright = MakeParticles("upright", {Vector3f(-0.5f, 0, -0.5f)}, 0.5f, ColorRGBA32(0, 0, 255, 255));
    ParticleSystem* turned =
        MakeParticles("turned", {Vector3f(0.5f, 0, -0.5f)}, 0.5f, ColorRGBA32(0, 0, 255, 255), 3.14159265f);
    Mesh* triangle = MakeTriangle();
    std::vector<ParticleSystemRenderer*> renderers;
    for (ParticleSystem* system : {upright, turned})
    {
        ParticleSystemRenderer* renderer = Get<ParticleSystemRenderer>(system->GetGameObjectPtr());
        renderer->SetRenderMode(kParticleSystemMesh);
        renderer->SetMesh(0, PPtr<Mesh>(triangle));
        renderer->CacheMeshes();
        ASSERT_EQ(1, renderer->GetCachedMeshCount());
        renderers.push_back(renderer);
    }
    const std::vector<uint8_t> pixels = Draw(renderers);
    // Pixel rows grow upward: y 32 is the centre line. The upright triangle
    // is wide at its bottom (y 24) and narrow at its top (y 40); the turned
    // one the other way round.
    ExpectProbes(pixels,
                 {
                     {16, 32, 0, 0, 255}, {12, 26, 0, 0, 255}, {20, 26, 0, 0, 255}, // upright: wide below
                     {12, 38, 0, 0, 0},   {20, 38, 0, 0, 0},                        // narrow above
                     {48, 32, 0, 0, 255}, {44, 38, 0, 0, 255}, {52, 38, 0, 0, 255}, // turned: wide above
                     {44, 26, 0, 0, 0},   {52, 26, 0, 0, 0},                        // narrow below
                     {32, 32, 0, 0, 0},
                 },
                 "ParticleSystemImageTest.Meshes.png");
}
