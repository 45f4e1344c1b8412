/*
 * Draws a material over the renderers that lie in both the projector's frustum and the camera's.
 * RenderAtQueue computes the matrices, culls the scene with the projector's planes and lets a
 * callback test each hit against the camera before drawing it again. The draw data sits on the
 * stack and reaches the callback through a raw pointer, so it is valid only during the cull call.
 * CheckConsistency keeps the planes and sizes away from values the matrices would divide by zero
 * with.
 */
#include "Runtime/Camera/Effects/Projector.h"

#include <cmath>

#include "External/lumerka/Library/IntShader.h"
#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// State for one projector and one camera, filled by RenderAtQueue before culling starts.
struct ProjectorDrawData
{
    Material* material;
    Shader* shader;
    int passOffset;
    int passCount;
    // The camera's own query, copied before its planes are replaced by the projector's.
    CullQuery cameraQuery;
    Tavro::ProjectorMatrices matrices;
};

// Gives -1 when the name is not found, which callers test before writing.
int BuiltinMatrix(const char* name)
{
    int index = -1;
    FindBuiltinMatrixParam(name, index);
    return index;
}

// A magnitude below 1e-8 becomes 1e-8, keeping its sign.
float AwayFromZero(float value)
{
    if (std::fabs(value) < 1e-8f)
        return value < 0.0f ? -1e-8f : 1e-8f;
    return value;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translate(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// A slot without a material, shader or parsed shader does not count as ignoring, so it is still
// projected on.
bool ShaderIgnoresProjector(Material* material)
{
    if (material == nullptr)
        return false;
    Shader* shader = material->GetShader();
    Lumerka::IntShader* parsed = shader != nullptr ? shader->GetIntShader() : nullptr;
    return parsed != nullptr && parsed->GetIgnoreProjector();
}

// Called for entries that pass the projector's cull. False means nothing was drawn for the entry;
// true means it got through to the pass loop, even if every slot was then skipped.
bool ProjectorCullCallback(void* userData, const RendererSceneEntry& entry, const AABB& box)
{
    ProjectorDrawData& data = *static_cast<ProjectorDrawData*>(userData);
    // Inside the projector's frustum is not enough: the camera must see it.
    if (!AABBIntersectsFrustum(box, data.cameraQuery.planes) ||
        IsCulledByLayerDistance(entry.layer, box, data.cameraQuery))
        return false;
    BaseRenderer* renderer = entry.renderer;
    if (renderer == nullptr)
        return false;
    // The world matrix read next may be stale if the transform moved since the last refresh.
    renderer->RefreshTransformInfoIfDirty();
    const TransformSnapshot& transform = renderer->GetTransformInfo();
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Function statics, so the names are looked up on the first call only.
    static const int projector = BuiltinMatrix("_Projector");
    static const int distance = BuiltinMatrix("_ProjectorDistance");
    static const int clip = BuiltinMatrix("_ProjectorClip");
    // The renderer's world matrix is multiplied in, so the shader can go from object space to
    // projector space in one step. This must be done per renderer, before the passes are set.
    if (projector >= 0)
        values.GetWritableMatrix(projector) = data.matrices.projector * transform.worldMatrix;
    if (distance >= 0)
        values.GetWritableMatrix(distance) = data.matrices.distance * transform.worldMatrix;
    if (clip >= 0)
        values.GetWritableMatrix(clip) = data.matrices.clip * transform.worldMatrix;
    device.SetWorldMatrixWithFlags(transform.worldMatrix, transform.transformKind);
    for (int pass = data.passOffset; pass < data.passCount; pass++)
    {
        const ChannelBinding* channels = data.material->SetPassWithShader(pass, data.shader, 0);
        if (channels == nullptr)
            continue;
        // The pass is set once from the projector's material and then used for all slots; a slot's
        // own material is only asked whether it opts out.
        for (int slot = 0; slot < renderer->GetMaterialCount(); slot++)
        {
            Material* slotMaterial = dynamic_cast<Material*>(static_cast<Object*>(renderer->GetMaterial(slot)));
            if (ShaderIgnoresProjector(slotMaterial))
                continue;
            renderer->Render(renderer->GetSubsetIndex(slot), *channels);
        }
    }
    return true;
}
} // namespace

namespace Tavro
{

IMPLEMENT_CLASS(Projector, kProjectorClassID)
IMPLEMENT_OBJECT_SERIALIZE(Projector)

Projector::Projector(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_NearClipPlane(0.1f), m_FarClipPlane(100.0f), m_FieldOfView(60.0f),
      m_AspectRatio(1.0f), m_Orthographic(false), m_OrthographicSize(10.0f)
{
    m_IgnoreLayers.m_Bits = 0;
}

// The render manager holds a raw pointer to this object, which must not outlive it.
Projector::~Projector()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UnregisterQueueRenderable(this);
}

// The names are the keys of the stored data, and the align after the bool is part of its layout,
// so order and spelling have to stay.
template<class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane");
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane");
    transfer.Transfer(m_FieldOfView, "m_FieldOfView");
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
}

// Maps two differently capitalised field names to the ones Transfer uses; the second strings must
// match those in Transfer.
void Projector::InitializeClass()
{
    RegisterAllowedFieldRename("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterAllowedFieldRename("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

// Restores the constructor's values, which have to be kept equal by hand. The material is left as
// it is.
void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers.m_Bits = 0;
}

// The setters store values unchecked, so this is where they are brought into range. An
// orthographic projector may have negative or swapped planes and only needs them 0.01 apart; near
// 5 and far 4.995 become 5 and 4.99, keeping their order. A perspective one needs near at 0.01 or
// more and far beyond it.
void Projector::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Orthographic)
    {
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane = m_FarClipPlane - m_NearClipPlane < 0.0f ? m_NearClipPlane - 0.01f
                                                                     : m_NearClipPlane + 0.01f;
    }
    else
    {
        m_NearClipPlane = std::max(m_NearClipPlane, 0.01f);
        m_FarClipPlane = std::max(m_FarClipPlane, m_NearClipPlane + 0.01f);
    }
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

Material* Projector::GetMaterial() const
{
    return dynamic_cast<Material*>(static_cast<Object*>(m_Material));
}

void Projector::SetMaterial(Material* material)
{
    m_Material.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

// Unregisters first, so adding twice does not leave two registrations. The material's queue is
// read here only: a later change of material or queue takes effect when the projector is removed
// and added again.
void Projector::AddToManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    manager->UnregisterQueueRenderable(this);
    Material* material = GetMaterial();
    int queue = material != nullptr ? material->GetRenderQueue() : 2501;
    // Projections go over the opaque geometry they land on.
    if (queue == 2000)
        queue = 2501;
    manager->RegisterQueueRenderable(this, queue);
    m_RegisteredQueue = queue;
}

void Projector::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UnregisterQueueRenderable(this);
    m_RegisteredQueue = -1;
}

// The orthographic size is half the height. Depth runs from -1 at near to 1 at far, looking down
// -z: with near 1 and far 11, z = -6 gives 1.2 - 1.2 = 0.
Matrix4x4f Projector::GetProjectionMatrix() const
{
    Matrix4x4f p;
    if (!m_Orthographic)
    {
        p.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
        return p;
    }
    const float h = m_OrthographicSize;
    const float w = h * m_AspectRatio;
    const float depth = m_FarClipPlane - m_NearClipPlane;
    for (int i = 0; i < 16; i++)
        p[i] = 0.0f;
    p[0] = 1.0f / w;
    p[5] = 1.0f / h;
    p[10] = -2.0f / depth;
    p[14] = -(m_FarClipPlane + m_NearClipPlane) / depth;
    p[15] = 1.0f;
    return p;
}

// Read each product from right to left. World to local leaves out scale, so scaling the object
// does not resize the projection.
ProjectorMatrices Projector::ComputeMatrices()
{
    const Matrix4x4f p = GetProjectionMatrix();
    Matrix4x4f w;
    w.SetIdentity();
    GameObject* go = GetGameObjectPtr();
    if (Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr)
        w = transform->GetWorldToLocalMatrixNoScale();
    // The transform looks along +z but the projection matrix along -z, hence the flip.
    const Matrix4x4f z = Scale(1.0f, 1.0f, -1.0f);
    Matrix4x4f x;
    x.SetIdentity();
    // Row 0 becomes (0, 0, 1, 0): the result's x is the input's z.
    x.Get(0, 0) = 0.0f;
    x.Get(0, 2) = 1.0f;
    const float n = m_NearClipPlane;
    const float f = m_FarClipPlane;
    ProjectorMatrices m;
    // Halving x and y and then adding 0.5 turns the projection's -1 to 1 into 0 to 1. The shift
    // comes after p and is multiplied by w, so it is still 0.5 after the perspective divide.
    m.projector = Translate(0.5f, 0.5f, 0.0f) * p * z * Scale(0.5f, 0.5f, 1.0f) * w;
    m.distance = x * Scale(1.0f / f, 1.0f / f, 1.0f / f) * w;
    // Near and far must differ here.
    const float range = 1.0f / (f - n);
    m.clip = x * Scale(range, range, range) * Translate(-n, -n, -n) * w;
    // Without the halving and shift, as the plane extraction needs the full clip volume.
    m.frustum = p * z * w;
    return m;
}

void Projector::RenderAtQueue(Camera& camera)
{
    Material* material = GetMaterial();
    GameObject* go = GetGameObjectPtr();
    if (material == nullptr || go == nullptr)
        return;
    const UInt32 layer = go->GetLayer();
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    if (layer >= 32 || (camera.GetCullingMask() & (1u << layer)) == 0)
        return;
    ProjectorDrawData data;
    data.material = material;
    data.shader = material->GetShader();
    if (data.shader == nullptr)
        return;
    data.passOffset = 0;
    Lumerka::IntShader* parsed = data.shader->GetIntShader();
    // Uses the first subshader's valid passes, or the material's pass count when there is no
    // parsed subshader.
    data.passCount = parsed != nullptr && parsed->GetSubShaderCount() > 0 ? parsed->GetSubShader(0).GetValidPassCount()
                                                                         : material->GetPassCount();
    data.matrices = ComputeMatrices();

    GfxDevice& device = GetGfxDevice();
    // Saved because the callback changes the device's world matrix for each renderer; both are put
    // back after culling.
    const Matrix4x4f view = device.QueryViewMatrix();
    const Matrix4x4f world = device.QueryWorldMatrix();
    CullQuery query;
    camera.FillCullQuery(query, camera.GetUseOcclusionCulling());
    // Has to come before the next line, which overwrites the planes in the query.
    data.cameraQuery = query;
    ExtractFrustumPlanes(data.matrices.frustum, query.planes);
    // Layer distances belong to the camera, so they are not applied to the projector's planes; the
    // callback checks them with the copied query.
    query.layerCullMode = kLayerCullNone;
    query.cullingMask = ~m_IgnoreLayers.m_Bits;
    GetRendererScene().CullForView(query, ProjectorCullCallback, &data, &camera.GetIntermediateRenderers());
    device.LoadViewMatrix(view);
    device.LoadWorldMatrix(world);
}

} // namespace Tavro
