// Halos drawing for real on headless Mesa (OpenGL ES 2.0): the strip of a
// halo in front of the camera covers the pixels around its centre with
// its colour and leaves the rest of the image alone.

#include "Runtime/Camera/Effects/HaloManager.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopImageSupport.h"

using Tavro::Camera;

namespace
{
void RegisterHaloImageClasses()
{
    RegisterRenderLoopTestClasses();
    HaloManager::RegisterClass();
}

class HaloImageTest : public RenderLoopImageFixture
{
protected:
    void (*ClassRegistration())() override { return RegisterHaloImageClasses; }
    void SetUp() override
    {
        RenderLoopImageFixture::SetUp();
        m_Halos = Object::Produce<HaloManager>();
        m_Halos->Reset();
        m_Halos->OnAwake(0);
    }
    void TearDown() override
    {
        Object::DestroyAndFree(m_Halos);
        RenderLoopImageFixture::TearDown();
    }

    HaloManager* m_Halos = nullptr;
};
} // namespace

TEST_F(HaloImageTest, AHaloCoversThePixelsAroundItsCentre)
{
    Camera* camera = MakeCamera(Vector3f(0, 0, 0));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Material* material = MakeMaterial(MakeShader(kVertexColorTestShader));
    // 10 in front; a radius of 2 spans about a fifth of the 60 degree view.
    const int handle = m_Halos->AddHalo();
    m_Halos->UpdateHalo(handle, Vector3f(0, 0, 10), ColorRGBA32(255, 0, 0, 255), 2.0f, 1);
    const int hidden = m_Halos->AddHalo();
    m_Halos->UpdateHalo(hidden, Vector3f(3, 3, 10), ColorRGBA32(0, 255, 0, 255), 1.0f, 2);
    camera->SetCullingMask(1);

    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    m_Manager->SetCurrentCamera(camera);
    camera->PrepareRenderState(kRenderFlagSetTarget);
    camera->DoClear();
    m_Halos->RenderHalos(*camera, *material);
    device.EndFrame();

    const RGBA centre = Pixel(32, 32);
    EXPECT_GT(centre.r, 250);
    EXPECT_LT(centre.g, 5);
    // Halfway out along the radius, still inside the fan.
    EXPECT_GT(Pixel(32 + 5, 32).r, 250);
    // Well outside it: the background; the hidden layer's halo is not drawn.
    const RGBA corner = Pixel(2, 2);
    EXPECT_LT(corner.r, 5);
    const RGBA other = Pixel(32 + 17, 32 + 17);
    EXPECT_LT(other.g, 5);
}
