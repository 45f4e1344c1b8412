// A particle system drawn by a camera's forward loop on headless Mesa
// (OpenGL ES 2.0): its renderer, seen with the others in the camera's
// visible list, shows its billboards where the camera projects them, in
// their colours; a system that has nothing left draws nothing.

#include "Runtime/Camera/RenderLoops/Tests/RenderLoopImageSupport.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Threads/JobScheduler.h"

using Tavro::Camera;
using Tavro::ParticleSystem;
using Tavro::ParticleSystemRenderer;

namespace
{
void RegisterParticleImageClasses()
{
    RegisterRenderLoopTestClasses();
    TimeManager::RegisterClass();
    ParticleSystem::RegisterClass();
    ParticleSystemRenderer::RegisterClass();
}

class ParticleSystemRenderLoopImageTest : public RenderLoopImageFixture
{
protected:
    void (*ClassRegistration())() override { return RegisterParticleImageClasses; }
    void InitializeExtraClasses() override
    {
        ParticleSystem::InitializeClass();
        ParticleSystemRenderer::InitializeClass();
    }
    void SetUp() override
    {
        CreateJobScheduler(1);
        RenderLoopImageFixture::SetUp();
        m_Time = Object::Produce<TimeManager>();
        m_Time->Reset();
        SetContextManager(ManagerContext::kTimeManager, m_Time);
    }
    void TearDown() override
    {
        ParticleSystem::SyncJobs();
        SetContextManager(ManagerContext::kTimeManager, nullptr);
        Object::DestroyAndFree(m_Time);
        RenderLoopImageFixture::TearDown();
        DestroyJobScheduler();
    }

    // A system holding one particle of the size and colour at the position,
    // not emitting by itself, drawn with the vertex-colour material.
    ParticleSystem* MakeParticle(const char* name, const Vector3f& position, float size, ColorRGBA32 color)
    {
        Tavro::GameObject* go = MakeObject(name, "ParticleSystem", Vector3f(0, 0, 0));
        ParticleSystem* system = go->QueryComponent<ParticleSystem>();
        system->GetEmissionModule().GetRate().SetScalar(0.0f);
        ParticleSystemParticleRecord r = ParticleSystemParticleRecord();
        r.position = position;
        r.axisOfRotation = Vector3f(0, 0, 1);
        r.size = size;
        r.color = color;
        r.lifetime = r.startLifetime = 5.0f;
        system->SetParticles(&r, 1);
        system->Play();
        ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(PPtr<Object>(m_Material), 0);
        return system;
    }

    void Render(Camera& camera, const std::vector<ParticleSystem*>& systems)
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Manager->SetCurrentCamera(&camera);
        camera.PrepareRenderState(kRenderFlagSetTarget);
        camera.DoClear();
        VisibleList visible;
        for (ParticleSystem* system : systems)
        {
            system->UpdateBounds();
            visible.push_back(Visible(*system->GetGameObject().QueryComponent<ParticleSystemRenderer>(),
                                      Vector3f(0, 0, 0)));
        }
        DoRenderLoop(*static_cast<RenderLoopState*>(camera.GetRenderLoopState()), kRenderPathForward, visible, false);
        device.EndFrame();
        m_Manager->SetCurrentCamera(nullptr);
    }

    TimeManager* m_Time = nullptr;
    Material* m_Material = nullptr;
};
} // namespace

TEST_F(ParticleSystemRenderLoopImageTest, TheCameraDrawsBillboardsAtTheirPlacesUntilTheyDie)
{
    // Ten units from a 90-degree camera the frame is 20 units high: 3.2
    // pixels a unit. A red square of 5 units at the origin covers 24..40; a
    // green one of 2.5 units 5 units up covers 44..52 around 48.
    Camera* camera = MakeCamera(Vector3f(0, 0, -10));
    camera->SetFov(90.0f);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    m_Material = MakeMaterial(MakeShader(kVertexColorTestShader));
    ASSERT_TRUE(m_Material->GetShader()->IsSupported());
    ParticleSystem* red = MakeParticle("red", Vector3f(0, 0, 0), 5.0f, ColorRGBA32(255, 0, 0, 255));
    ParticleSystem* green = MakeParticle("green", Vector3f(0, 5, 0), 2.5f, ColorRGBA32(0, 255, 0, 255));
    Render(*camera, {red, green});
    ExpectPixel(32, 32, 255, 0, 0);
    ExpectPixel(26, 26, 255, 0, 0);
    ExpectPixel(38, 38, 255, 0, 0);
    ExpectPixel(21, 32, 0, 0, 0);
    ExpectPixel(43, 32, 0, 0, 0);
    ExpectPixel(32, 48, 0, 255, 0);
    ExpectPixel(30, 46, 0, 255, 0);
    ExpectPixel(32, 55, 0, 0, 0);
    ExpectPixel(32, 16, 0, 0, 0);

    // Stopped, the particles live on to the end of their five seconds and
    // then nothing is drawn.
    red->Stop();
    green->Stop();
    for (int i = 0; i < 24; ++i)
    {
        m_Time->NextFrame(0.25f);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }
    EXPECT_EQ(0u, red->GetParticleCount() + green->GetParticleCount());
    Render(*camera, {red, green});
    for (int y = 0; y < kSize; y += 4)
        for (int x = 0; x < kSize; x += 4)
        {
            const RGBA p = Pixel(x, y);
            ASSERT_EQ(0, p.r + p.g + p.b) << "pixel (" << x << ", " << y << ") drawn with no particles left";
        }
}
