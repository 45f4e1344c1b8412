/*
 * Picks the skybox material for a camera and draws it on a cube centred on that camera.
 * FindSkyboxMaterial chooses between the camera's own component and the level's render settings,
 * and RenderSkybox takes the material it is given without looking at any component. The drawing
 * loads its own projection and world matrices but no view matrix, so the camera's view must
 * already be on the device. The number of valid passes then decides between one textured face per
 * pass and the whole cube in every pass.
 */
#include "Runtime/Camera/Lighting/Skybox.h"

#include <cstring>

#include "External/lumerka/Library/IntShader.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Copied byte for byte into the vertex chunk, so the field order must match the channels asked for
// there: position, then the first texture coordinate, five floats a vertex.
struct SkyVertex
{
    float position[3];
    float uv[2];
};

// Four corners per face, faces in the order of the six-pass shaders' passes.
const SkyVertex kSkyboxFaces[6][4] = {
    {{{-1, 1, 1}, {0, 1}}, {{1, 1, 1}, {1, 1}}, {{1, -1, 1}, {1, 0}}, {{-1, -1, 1}, {0, 0}}},
    {{{1, 1, -1}, {0, 1}}, {{-1, 1, -1}, {1, 1}}, {{-1, -1, -1}, {1, 0}}, {{1, -1, -1}, {0, 0}}},
    {{{1, 1, 1}, {0, 1}}, {{1, 1, -1}, {1, 1}}, {{1, -1, -1}, {1, 0}}, {{1, -1, 1}, {0, 0}}},
    {{{-1, 1, -1}, {0, 1}}, {{-1, 1, 1}, {1, 1}}, {{-1, -1, 1}, {1, 0}}, {{-1, -1, -1}, {0, 0}}},
    {{{-1, 1, -1}, {0, 1}}, {{1, 1, -1}, {1, 1}}, {{1, 1, 1}, {1, 0}}, {{-1, 1, 1}, {0, 0}}},
    {{{-1, -1, 1}, {0, 1}}, {{1, -1, 1}, {1, 1}}, {{1, -1, -1}, {1, 0}}, {{-1, -1, -1}, {0, 0}}},
};

// Sub-shader 0 is the fallback when there is no parsed shader; RenderSkybox has already returned
// in that case.
int FirstSupportedSubShader(Shader& shader)
{
    Lumerka::IntShader* parsed = shader.GetIntShader();
    return parsed != nullptr ? parsed->GetActiveSubShaderIndex() : 0;
}
} // namespace

namespace Tavro
{

IMPLEMENT_CLASS(Skybox, kSkyboxClassID)
IMPLEMENT_OBJECT_SERIALIZE(Skybox)

Skybox::Skybox(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

template<class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox");
}

void Skybox::SetMaterial(Material* material)
{
    // Null is stored as instance ID 0, which clears the component's own material and lets
    // FindSkyboxMaterial fall through to the render settings.
    m_CustomSkybox.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox;
}

void Skybox::RenderSkybox(Material* material, const Camera& camera)
{
    // Null is accepted, so the result of FindSkyboxMaterial can be passed on unchecked.
    if (material == nullptr)
        return;
    Shader* shader = material->GetShader();
    if (shader == nullptr || shader->GetIntShader() == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    ScopedDeviceMatrices saved;

    const float nearPlane = camera.GetNear() * 0.01f;
    // The corners lie at plus and minus 1, so this is half the cube's edge: a far plane of 1000
    // gives faces 10000 away from the camera.
    const float size = camera.GetFar() * 10.0f;
    Matrix4x4f projection;
    if (camera.GetOrthographic())
        projection.SetIdentity();
    else
        camera.GetImplicitProjectionMatrix(nearPlane, projection);
    // Infinitely far: the cube at ten times the far plane stays inside.
    projection[10] = -0.99999899f;
    // With clip w equal to the distance d, depth becomes 0.99999899 - 1.999999 * nearPlane / d: -1
    // at the near plane and still just under 1 at any distance, so the far plane cannot clip the
    // cube.
    projection[11] = -1.0f;
    projection[14] = -1.999999f * nearPlane;
    device.LoadProjectionMatrix(projection);
    Matrix4x4f world;
    world.SetScale(Vector3f(size, size, size));
    // The cube moves with the camera, so travelling never brings a face closer and only turning
    // changes the view.
    world.SetPosition(camera.GetPosition());
    device.LoadWorldMatrix(world);

    const int subShader = FirstSupportedSubShader(*shader);
    const int passes = shader->GetIntShader()->GetSubShader(subShader).GetValidPassCount();
    // Exactly six valid passes select the per-face path, where the face index is also the pass
    // index; any other count draws the full cube with each pass.
    if (passes == 6)
    {
        const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        for (int face = 0; face < 6; face++)
        {
            DynamicVBO& vbo = device.StreamingVertexBuffer();
            void* vertices = nullptr;
            // A chunk that cannot be had costs only this face; the others are still tried.
            if (!vbo.AcquireChunk(channels, 4, 0, kDrawQuads, &vertices, nullptr) || vertices == nullptr)
                continue;
            std::memcpy(vertices, kSkyboxFaces[face], sizeof(kSkyboxFaces[face]));
            vbo.CommitChunk(4, 0);
            const ChannelBinding* binding = material->SetPassWithShader(face, shader, subShader);
            if (binding != nullptr)
                vbo.DrawChunk(*binding);
        }
    }
    else
    {
        for (int pass = 0; pass < passes; pass++)
        {
            if (material->SetPassWithShader(pass, shader, subShader) == nullptr)
                continue;
            device.GLBegin(kPrimitiveQuads);
            for (const auto& face : kSkyboxFaces)
                for (const SkyVertex& v : face)
                {
                    // The coordinate goes before the vertex it belongs to. It is the unscaled
                    // corner, such as (-1, 1, 1), used as a direction; the uv values of the table
                    // are not read here.
                    device.GLTexCoord(v.position[0], v.position[1], v.position[2]);
                    device.GLVertex(v.position[0], v.position[1], v.position[2]);
                }
            device.GLEnd();
        }
    }
}

Material* FindSkyboxMaterial(Camera& camera)
{
    GameObject* go = camera.GetGameObjectPtr();
    if (go != nullptr)
    {
        Skybox* skybox = go->QueryComponent<Skybox>();
        // An enabled component without a material does not hide the level's skybox: the search
        // goes on to the render settings.
        if (skybox != nullptr && skybox->GetEnabled())
            if (Material* material = skybox->GetMaterial())
                return material;
    }
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

} // namespace Tavro
