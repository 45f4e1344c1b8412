/*
 * Ties a drawable component's settings to its entry in the renderer scene. Changes mark cached
 * data dirty or queue the renderer; the queued update, UpdateSceneRegistration, then asks
 * ShouldBeInScene and enters, refreshes or leaves the scene. Switching off does not wait for the
 * queue: RemoveFromScene drops the entry at once and tells listeners if the renderer was visible.
 * The scene handle is the state these methods share, and kInvalidSceneHandle means there is no
 * entry to touch. A non-empty subset index list marks a static batch and changes which transform
 * bounds and drawing use.
 */
#include "Runtime/Filters/Renderer.h"

#include "Runtime/Camera/LODGroup.h"

#include <cmath>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_ABSTRACT_CLASS(Renderer, kRendererClassID)
IMPLEMENT_OBJECT_SERIALIZE(Renderer)
IMPLEMENT_CLASS(Pipeline, kPipelineClassID)
IMPLEMENT_OBJECT_SERIALIZE(Pipeline)

template<class TransferFunction>
void Pipeline::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
}

namespace
{
void OnTransformChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->SetTransformDirty();
}

void OnLayerChangedMessage(void* receiver, int, MessageData&)
{
    Renderer* renderer = static_cast<Renderer*>(receiver);
    // The layer is written straight into the entry, without a pending update. A renderer outside
    // the scene needs nothing here, because UpdateSceneRegistration reads the layer when it
    // enters.
    if (renderer->IsInScene())
        GetRendererScene().GetEntry(renderer->GetSceneHandle()).layer = UInt32(renderer->GetLayer());
}
} // namespace

namespace
{
// Stands for the material class in the type name of stored references.
struct StoredMaterialName
{
    static const char* GetClassStringStatic() { return "Material"; }
};
typedef PPtr<StoredMaterialName> StoredMaterialReference;
} // namespace

// Shared by the batched renderers that have no root. The ID is kept beside the pointer so that
// shut-down can find out whether the object still exists without following the pointer.
static Transform* gStaticBatchIdentityTransform = nullptr;
static InstanceID gStaticBatchIdentityTransformID = 0;

Renderer::Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), BaseRenderer(type)
{
}

Renderer::~Renderer()
{
    // Listeners hear of the destruction while the event list still exists. The list is cleared
    // next and the pointer set to null, so a later InvokeEvents finds nothing to call.
    InvokeEvents(kRendererDestroyedEvent);
    GetEventManager().ClearEvents(m_Events);
    m_Events = nullptr;
    // The queue must not keep a renderer that is about to be freed.
    ClearPendingUpdate();
    // A renderer destroyed without being deactivated first (a script's
    // immediate destruction, say) must not stay in the scene for culling to
    // meet once it is freed.
    EraseFromScene();
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveRenderer(*this);
    // A renderer destroyed by a script while cameras cull or draw leaves
    // their results at once, not when its slot is finally erased.
    Culler::ForgetRenderer(this);
    ClearPropertyBlock();
}

void Renderer::OnAwake(int mode)
{
    Component::OnAwake(mode);
    if ((mode & 1) == 0)
        SetRenderable(m_Renderable);
    GameObject* go = GetGameObjectPtr();
    // Only the game object's activity counts here. A disabled or non-renderable renderer may be
    // queued too; UpdateSceneRegistration asks ShouldBeInScene again and keeps it out.
    SetPendingUpdate(go != nullptr && go->IsActiveInHierarchy());
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Component::Deactivate(operation);
    RemoveFromScene();
    // Comes last, so that an update queued by a handler of the invisibility just reported is
    // dropped as well.
    SetPendingUpdate(false);
}

bool Renderer::ShouldBeInScene() const
{
    if (!m_Enabled || !m_Renderable)
        return false;
    GameObject* go = const_cast<Renderer*>(this)->GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passing the unchanged value only repeats the decision. m_Enabled has to be stored before,
    // since ShouldBeInScene reads it.
    SetRenderable(m_Renderable);
}

void Renderer::SetRenderable(bool renderable)
{
    m_Renderable = renderable;
    const bool should = ShouldBeInScene();
    // A renderer that is queued but has not entered yet also returns here when it is switched off.
    // Its update stays queued, but finds ShouldBeInScene false and does not enter it.
    if (should == IsInScene())
        return;
    if (should)
    {
        // Entering is left to the pending update, which fills in the box, layer and LOD data
        // together; leaving, below, happens at once.
        SetPendingUpdate(true);
        return;
    }
    RemoveFromScene();
    SetPendingUpdate(false);
    // Also when leaving the scene already reported the invisibility:
    // listeners count on hearing of every switch-off.
    InvokeEvents(kRendererBecameInvisibleEvent);
}

void Renderer::SetPendingUpdate(bool pending)
{
    // The base class has to be named: this method hides the base's version without parameters.
    if (pending)
        PendingRendererUpdate::SetPendingUpdate();
    else
        ClearPendingUpdate();
}

void Renderer::SetBoundsDirty()
{
    // The flag alone is enough while there is no entry, because entering the scene hands over the
    // current world box anyway.
    m_BoundsDirty = 1;
    if (m_SceneHandle != kInvalidSceneHandle)
        GetRendererScene().MarkBoundsDirty(m_SceneHandle);
}

void Renderer::EraseFromScene()
{
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    // The scene may no longer exist, so it is asked for by pointer; the handle is given up in
    // either case.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->Erase(m_SceneHandle);
    m_SceneHandle = kInvalidSceneHandle;
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    // Visibility is read before the entry goes and reported after it. Handlers therefore find the
    // renderer already out of the scene, and a nested call to RemoveFromScene returns at the
    // handle test.
    const bool wasVisible = IsVisibleInSceneFlag();
    EraseFromScene();
    if (wasVisible)
        RendererBecameInvisible();
}

namespace
{
// Scripts that handle it set the bit in the supported messages, so that a
// change reaches the renderer; native handlers are asked directly.
UInt8 WantsWillRenderObject(GameObject& go)
{
    return (go.GetSupportedMessages() & Renderer::kHasOnWillRenderObject) != 0 || go.CanHandleMessage(kOnWillRenderObject)
               ? 1
               : 0;
}
} // namespace

void Renderer::UpdateSceneRegistration()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    GameObject* go = GetGameObjectPtr();
    RendererScene& scene = GetRendererScene();
    if (m_SceneHandle == kInvalidSceneHandle)
    {
        // The scene takes the world box and the layer itself.
        m_SceneHandle = scene.Insert(*this, go->GetLayer());
        if (m_SceneHandle == kInvalidSceneHandle)
            return;
    }
    // Runs for new and old entries alike. The dirty mark is cleared only after the fresh box has
    // been handed over, so the entry does not pass for up to date with an old box.
    scene.SetWorldBox(m_SceneHandle, GetWorldAABB());
    RendererSceneEntry& entry = scene.GetEntry(m_SceneHandle);
    entry.layer = go->GetLayer();
    entry.boundsDirty = 0;
    entry.wantsWillRender = WantsWillRenderObject(*go);
    // Outside a LOD group a renderer is in every LOD (mask 0).
    int lodIndex = 0;
    uint32_t lodMask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetLODGroupIndexAndMask(*this, lodIndex, lodMask);
    entry.lodGroupIndex = lodIndex;
    entry.lodMask = lodMask;
}

void Renderer::SupportedMessagesDidChange(UInt32)
{
    RendererScene* scene = GetRendererScenePtr();
    GameObject* go = GetGameObjectPtr();
    // Without an entry nothing is lost: UpdateSceneRegistration works out the same flag on
    // entering. The mask passed in is not used; the game object is asked instead.
    if (m_SceneHandle == kInvalidSceneHandle || scene == nullptr || go == nullptr)
        return;
    scene->GetEntry(m_SceneHandle).wantsWillRender = WantsWillRenderObject(*go);
}

void Renderer::InvokeEvents(int kind)
{
    if (m_Events != nullptr)
        GetEventManager().InvokeEvents(m_Events, this, kind);
}

void Renderer::AddEvent(EventCallback* callback, void* userData)
{
    // The manager returns the list that now holds the callbacks, so the result must be stored. A
    // null list means that there are no listeners.
    m_Events = GetEventManager().AddEvent(callback, userData, m_Events);
}

void Renderer::RemoveEvent(EventCallback* callback, void* userData)
{
    m_Events = GetEventManager().RemoveEvent(m_Events, callback, userData);
}

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    InvokeEvents(kRendererBecameVisibleEvent);
    if (GameObject* go = GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessageToComponents(kBecameVisible, data);
    }
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    if (GameObject* go = GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessageToComponents(kBecameInvisible, data);
    }
    // The order mirrors RendererBecameVisible: there the event callbacks run before the game
    // object's message, here after it.
    InvokeEvents(kRendererBecameInvisibleEvent);
}

void Renderer::SetLightmapTilingOffset(const Vector4f& value)
{
    if (value.x != m_LightmapTilingOffset.x || value.y != m_LightmapTilingOffset.y ||
        value.z != m_LightmapTilingOffset.z || value.w != m_LightmapTilingOffset.w)
        m_LightmapTilingOffset = value;
}

Vector3f Renderer::GetLightProbeSamplePosition(const AABB* worldBounds)
{
    if (Transform* anchor = m_LightProbeAnchor)
        return anchor->GetPosition();
    if (worldBounds != nullptr)
        return worldBounds->m_Center;
    const AABB& bounds = GetWorldAABB();
    // Only the renderer's own bounds are tested; bounds passed in are used as they are. One
    // infinite or NaN component is enough to give the origin: a centre of (1, 2, 3) with an
    // infinite extent yields (0, 0, 0).
    const float values[6] = {bounds.m_Center.x, bounds.m_Center.y, bounds.m_Center.z,
                             bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z};
    for (float value : values)
        if (!std::isfinite(value))
            return Vector3f(0, 0, 0);
    return bounds.m_Center;
}

void Renderer::CreateIdentityTransform()
{
    if (gStaticBatchIdentityTransform != nullptr)
        return;
    gStaticBatchIdentityTransform = Object::Produce<Transform>();
    gStaticBatchIdentityTransform->SetHideFlags(13);
    gStaticBatchIdentityTransform->Reset();
    gStaticBatchIdentityTransformID = gStaticBatchIdentityTransform->GetInstanceID();
}

void Renderer::DestroyIdentityTransform()
{
    // Shut-down may have freed every remaining object already.
    if (gStaticBatchIdentityTransform != nullptr &&
        LookUpObjectInIDMap(gStaticBatchIdentityTransformID) == gStaticBatchIdentityTransform)
        Object::DestroyAndFree(gStaticBatchIdentityTransform);
    gStaticBatchIdentityTransform = nullptr;
    gStaticBatchIdentityTransformID = 0;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    // The copy is allocated on first use and reused by later calls, so the pointer given to
    // SetCustomProperties stays the same until ClearPropertyBlock.
    if (m_PropertyBlock == nullptr)
        m_PropertyBlock = new MaterialPropertyBlock();
    // The renderer keeps its own copy; the render loops hand it to the device
    // before each of the renderer's draws.
    CopyVectorAndFloatArrays(*m_PropertyBlock, block);
    SetCustomProperties(m_PropertyBlock);
}

void Renderer::ClearPropertyBlock()
{
    // The pointer is withdrawn before the block is deleted, so that the base class is not left
    // holding freed memory. Calling this without a block is harmless, as the destructor may do.
    SetCustomProperties(nullptr);
    delete m_PropertyBlock;
    m_PropertyBlock = nullptr;
}

void Renderer::InitializeClass()
{
    RegisterMessageCallback(kRendererClassID, kTransformChanged, OnTransformChangedMessage, 0);
    RegisterMessageCallback(kRendererClassID, kLayerChanged, OnLayerChangedMessage, 0);
}

void Renderer::CheckConsistency()
{
    Component::CheckConsistency();
    FitSubsetIndicesToMaterials();
}

void Renderer::FitSubsetIndicesToMaterials()
{
    // An empty list means "not batched" and must stay empty; filling it would turn the renderer
    // into a static batch. Otherwise surplus indices are cut and new slots get their own position:
    // {4, 5} with four materials becomes {4, 5, 2, 3}.
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = UInt32(i);
    m_SubsetIndices.shrink_to_fit();
    SetBoundsDirty();
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || size_t(count) == m_Materials.size())
        return;
    m_Materials.resize(size_t(count));
    m_Materials.shrink_to_fit();
    FitSubsetIndicesToMaterials();
    SetBoundsDirty();
}

void Renderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    if (materialIndex < 0)
        return;
    // The first index set makes the renderer batched, so the other materials get their own
    // position to keep drawing the same subset. With three materials, setting index 1 to 7 gives
    // {0, 7, 2}.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = UInt32(i);
    }
    if (size_t(materialIndex) < m_SubsetIndices.size())
        m_SubsetIndices[materialIndex] = UInt32(subsetIndex);
    // A batched renderer draws in its batch root's space, not its own.
    SetTransformDirty();
}

void Renderer::ClearSubsetIndices()
{
    // Swapping with a temporary also frees the memory, which clear() need not do. The empty list
    // puts the renderer back on its own transform, hence the dirty mark.
    std::vector<UInt32>().swap(m_SubsetIndices);
    SetTransformDirty();
}

int Renderer::GetLayer() const
{
    const GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

Transform* Renderer::GetTransformForDrawing() const
{
    if (!m_SubsetIndices.empty())
    {
        Transform* root = m_StaticBatchRoot;
        // The result is null if the identity transform has not been made, just as for a renderer
        // without a game object. Callers have to test for it.
        return root != nullptr ? root : gStaticBatchIdentityTransform;
    }
    GameObject* go = const_cast<Renderer*>(this)->GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Transform>() : nullptr;
}

int Renderer::GetDrawingMatrix(Matrix4x4f& matrix) const
{
    Transform* transform = GetTransformForDrawing();
    if (transform == nullptr)
    {
        matrix.SetIdentity();
        return kNoScaleTransformType;
    }
    return transform->CalculateTransformMatrix(matrix);
}

void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformForDrawing();
    TransformSnapshot& info = m_TransformInfo;
    if (m_TransformDirty)
    {
        info.inverseScale = 1.0f;
        if (transform != nullptr)
            info.transformKind = transform->CalculateTransformMatrix(info.worldMatrix);
        else
        {
            info.worldMatrix.SetIdentity();
            info.transformKind = kNoScaleTransformType;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalBounds();
    // After a transform change worldMatrix still holds the full scale at this point, so the world
    // box has to be computed before the code below replaces the matrix.
    TransformAABBByMatrix(info.localBounds, info.worldMatrix, info.worldBounds);
    if (info.transformKind == kNoScaleTransformType || transform == nullptr)
        return;
    // Drawing takes the scale apart: a uniform scale stays in the matrix and
    // is undone for normals through the inverse scale; a non-uniform one is
    // baked into the geometry (the mesh renderer's scaled copy), so the
    // matrix keeps position and rotation and the local bounds describe the
    // scaled geometry.
    Matrix4x4f scale;
    float uniformScale = 1.0f;
    const int kind = transform->CalculateTransformMatrixWithUniformScale(info.worldMatrix, scale, uniformScale);
    // A uniform scale of 2 gives an inverse scale of 0.5.
    info.inverseScale = 1.0f / uniformScale;
    if (kind & kNonUniformScaleTransformType)
    {
        // The local bounds are refilled before they are scaled, as the last call may have left
        // them scaled. With an x scale of 2, an extent of 1 becomes 2; scaling the kept result
        // again would make it 4.
        UpdateLocalBounds();
        TransformAABBByMatrix(info.localBounds, scale, info.localBounds);
    }
}

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    // The shadow flags pass through local bools, and assigning them back is what takes in loaded
    // values.
    bool castShadows = m_CastShadows != 0, receiveShadows = m_ReceiveShadows != 0;
    transfer.Transfer(castShadows, "m_CastShadows");
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kHideInEditorMask);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", kHideInEditorMask);
    // Through a copy that names the references "PPtr<Material>", as the
    // stored form does (the material class lies above this library).
    std::vector<StoredMaterialReference> materials;
    if constexpr (!TransferFunction::IsReading())
    {
        materials.reserve(m_Materials.size());
        for (const PPtr<Object>& material : m_Materials)
            materials.push_back(StoredMaterialReference(material.GetInstanceID()));
    }
    transfer.Transfer(materials, "m_Materials");
    // A remapping pass may change the IDs in the copy, so it copies them back just as reading
    // does. A plain write leaves m_Materials alone.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        m_Materials.resize(materials.size());
        for (size_t i = 0; i < materials.size(); ++i)
            m_Materials[i] = PPtr<Object>(materials[i].GetInstanceID());
        m_Materials.shrink_to_fit();
    }
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kHideInEditorMask);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHideInEditorMask);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    if constexpr (TransferFunction::IsReading())
    {
        // The cached matrix and bounds belong to the values held before loading. The indices can
        // be fitted only now that both lists have been read, as their stored lengths may differ.
        m_TransformDirty = m_BoundsDirty = 1;
        FitSubsetIndicesToMaterials();
    }
}

} // namespace Tavro
