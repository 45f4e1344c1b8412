// Particle systems drawn for real on headless Mesa through the ES 2.0
// device: billboards and mesh copies, read back as pixels.

#include <string>
#include <vector>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraClassRegistration.h"
#include "Runtime/Math/Quaternion.h"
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
    void RegisterTestClasses() override { RegisterCameraClasses(); }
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

    // A camera of 90 degrees and a square frame at the position, turned
    // about y by the angle; its matrices are loaded onto the device as the
    // render loop loads them.
    Tavro::Camera* LookThroughCamera(const Vector3f& position, float yawRadians)
    {
        Tavro::GameObject* go = Make("camera", {"Camera"}, position);
        Get<Tavro::Transform>(go)->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), yawRadians));
        Tavro::Camera* camera = Get<Tavro::Camera>(go);
        camera->SetFov(90.0f);
        camera->SetAspect(1.0f);
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
        GetGfxDevice().LoadProjectionMatrix(camera->GetProjectionMatrix());
        GetGfxDevice().LoadViewMatrix(camera->GetWorldToCameraMatrix());
        return camera;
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

TEST_F(ParticleSystemImageTest, BillboardsFaceACameraTurnedAsideAtTheirProjectedPlaces)
{
    // A camera ten units out on +x looking back along -x at the origin: its
    // right is world +z. Billboards drawn edge-on (facing world -z, as an
    // unturned camera would see them) would not show at all.
    LookThroughCamera(Vector3f(10, 0, 0), -1.57079633f);
    // At a distance of 10 a 90-degree frame is 20 units high: 3.2 pixels a
    // unit. A red square of 5 units at the origin covers 24..40; a yellow
    // one of 2.5 units at 5 units to the right covers 44..52 around 48.
    ParticleSystem* red = MakeParticles("red", {Vector3f(0, 0, 0)}, 5.0f, ColorRGBA32(255, 0, 0, 255));
    ParticleSystem* yellow = MakeParticles("yellow", {Vector3f(0, 0, 5)}, 2.5f, ColorRGBA32(255, 255, 0, 255));
    const std::vector<uint8_t> pixels = Draw({Get<ParticleSystemRenderer>(red->GetGameObjectPtr()),
                                              Get<ParticleSystemRenderer>(yellow->GetGameObjectPtr())});
    ExpectProbes(pixels,
                 {
                     {32, 32, 255, 0, 0}, {26, 26, 255, 0, 0}, {38, 38, 255, 0, 0}, // the red square
                     {21, 32, 0, 0, 0},   {32, 43, 0, 0, 0},   {32, 21, 0, 0, 0},   // beside it
                     {48, 32, 255, 255, 0}, {46, 30, 255, 255, 0}, {50, 34, 255, 255, 0}, // the yellow one
                     {48, 38, 0, 0, 0},   {55, 32, 0, 0, 0},   {16, 32, 0, 0, 0},   // not on the left
                 },
                 "ParticleSystemImageTest.TurnedCamera.png");
}

TEST_F(ParticleSystemImageTest, AnEmptySystemDrawsNothingAndAStoppedOneOnlyUntilItsParticlesDie)
{
    LookThroughCamera(Vector3f(0, 0, -10), 0.0f);
    ParticleSystem* empty = MakeSystem("empty", 0.0f);
    empty->Play();
    ParticleSystem* stopped = MakeParticles("stopped", {Vector3f(0, 0, 0)}, 5.0f, ColorRGBA32(0, 255, 0, 255));
    stopped->Play();
    Frame(0.1f);
    EXPECT_EQ(0u, empty->GetParticleCount());
    const std::vector<ParticleSystemRenderer*> renderers = {Get<ParticleSystemRenderer>(empty->GetGameObjectPtr()),
                                                             Get<ParticleSystemRenderer>(stopped->GetGameObjectPtr())};
    const std::vector<Probe> centre = {{32, 32, 0, 255, 0}, {4, 4, 0, 0, 0}};
    ExpectProbes(Draw(renderers), centre, "ParticleSystemImageTest.Playing.png");

    // Stopping ends the emission; the living particle is still drawn.
    stopped->Stop();
    Frame(0.1f);
    ExpectProbes(Draw(renderers), centre, "ParticleSystemImageTest.Stopping.png");

    // Past its lifetime of five seconds (frames of a quarter second, under
    // the time manager's longest step) nothing is left to draw.
    for (int i = 0; i < 24; ++i)
        Frame(0.25f);
    EXPECT_EQ(0u, stopped->GetParticleCount());
    const std::vector<uint8_t> pixels = Draw(renderers);
    size_t lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
    EXPECT_EQ(0u, lit) << "pixels drawn by systems with no particles";
}
