// A projector drawing for real on headless Mesa (OpenGL ES 2.0): a camera
// looks at a white plane; an orthographic projector in front of the plane
// puts its texture on the part of the plane inside its frustum, through the
// _Projector matrix the projector loads for each object it draws on.

#include "Runtime/Camera/Effects/Projector.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoops/Tests/RenderLoopImageSupport.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Texture2D.h"

using Tavro::Camera;

namespace
{
const char kWhiteShader[] = R"(Shader "Test/White" {
SubShader {
  Pass { Cull Off
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main () { gl_FragData[0] = vec4(1.0); }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
}
Fallback Off
})";

// The projected texture where the projector's coordinates fall inside its
// square, nothing elsewhere.
const char kProjectedShader[] = R"(Shader "Test/Projected" {
Properties { _ShadowTex ("Cookie", 2D) = "white" {} }
SubShader {
  Pass { Cull Off ZWrite Off ZTest LEqual Offset -1, -1
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Projector;
varying highp vec4 uvShadow;
void main () {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  uvShadow = _Projector * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _ShadowTex;
varying highp vec4 uvShadow;
void main () {
  highp vec2 uv = uvShadow.xy / uvShadow.w;
  if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
    discard;
  gl_FragData[0] = texture2D(_ShadowTex, uv);
}
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  }
}
Fallback Off
})";

void RegisterProjectorImageClasses()
{
    RegisterRenderLoopTestClasses();
    Tavro::Projector::RegisterClass();
}

class ProjectorImageTest : public RenderLoopImageFixture
{
protected:
    void (*ClassRegistration())() override { return RegisterProjectorImageClasses; }
    void InitializeExtraClasses() override { Tavro::Projector::InitializeClass(); }
    void SetUp() override
    {
        RenderLoopImageFixture::SetUp();
    }
    void TearDown() override
    {
        for (Object* object : m_Owned)
            Object::DestroyAndFree(object);
        RenderLoopImageFixture::TearDown();
    }
    // A 20 x 20 square in the plane z = 0 around the origin.
    Mesh* MakePlane()
    {
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        const Vector3f corners[4] = {Vector3f(-10, -10, 0), Vector3f(10, -10, 0), Vector3f(10, 10, 0),
                                     Vector3f(-10, 10, 0)};
        mesh->SetVertices(corners, 4);
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 0));
        m_Owned.push_back(mesh);
        return mesh;
    }
    // One red texel, clamped.
    Texture2D* MakeRedTexture()
    {
        Texture2D* texture = Object::Produce<Texture2D>();
        texture->Reset();
        texture->InitTexture(1, 1, kTexFormatRGBA32, 0, 1);
        texture->SetPixel(0, 0, 0, ColorRGBAf(1, 0, 0, 1));
        texture->SetWrapMode(kTexWrapClamp);
        texture->Apply(false, false);
        m_Owned.push_back(texture);
        return texture;
    }

    std::vector<Object*> m_Owned;
};
} // namespace

TEST_F(ProjectorImageTest, AProjectorPutsItsTextureOnThePlaneInsideItsFrustum)
{
    // The camera 20 in front of the plane looks at it along +z; the view's
    // half height there is 20 tan 30 ≈ 11.5 units over 32 pixels.
    Camera* camera = MakeCamera(Vector3f(0, 0, -20));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Mesh* plane = MakePlane();
    Matrix4x4f identity;
    identity.SetIdentity();
    AddIntermediateRenderer(ConstructIntermediateRenderer(identity, plane, PPtr<Object>(), 0, true, true, 0), camera);

    // The projector 5 in front of the plane, also along +z, 2 units square.
    Tavro::GameObject* go = MakeObject("Projector", "Projector", Vector3f(0, 0, -5));
    Tavro::Projector* projector = go->QueryComponent<Tavro::Projector>();
    projector->SetOrthographic(true);
    projector->SetOrthographicSize(2.0f);
    projector->SetAspectRatio(1.0f);
    projector->SetNearClipPlane(0.1f);
    projector->SetFarClipPlane(20.0f);
    Material* projected = MakeMaterial(MakeShader(kProjectedShader));
    projected->SetTexture(FastPropertyName("_ShadowTex"), MakeRedTexture());
    projector->SetMaterial(projected);
    Material* white = MakeMaterial(MakeShader(kWhiteShader));

    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    m_Manager->SetCurrentCamera(camera);
    camera->PrepareRenderState(kRenderFlagSetTarget);
    camera->DoClear();
    const ChannelBinding* channels = white->SetPassWithShader(0, white->GetShader(), 0);
    ASSERT_NE(nullptr, channels);
    device.SetWorldMatrixWithFlags(identity, 0);
    DrawMeshSubmesh(*channels, *plane, 0);
    projector->RenderAtQueue(*camera);
    device.EndFrame();

    // The projector's 4 x 4 square covers about 5.5 pixels each way from
    // the centre.
    const RGBA centre = Pixel(32, 32);
    EXPECT_GT(centre.r, 250);
    EXPECT_LT(centre.g, 5);
    EXPECT_LT(centre.b, 5);
    const RGBA inside = Pixel(32 + 4, 32 - 4);
    EXPECT_GT(inside.r, 250);
    EXPECT_LT(inside.g, 5);
    // Outside the projector's square: the white plane it leaves alone.
    const RGBA outside = Pixel(32 + 15, 32);
    EXPECT_GT(outside.r, 250);
    EXPECT_GT(outside.g, 250);
    EXPECT_GT(outside.b, 250);
    ClearIntermediateRenderers(camera->GetIntermediateRenderers());
}
