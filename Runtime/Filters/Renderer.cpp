#include "Runtime/Filters/Renderer.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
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

namespace
{
void OnTransformChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->SetTransformDirty();
}

void OnLayerChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->UpdateSceneRegistration();
}
} // namespace

Renderer::Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), BaseRenderer(type)
{
}

Renderer::~Renderer()
{
    RemoveFromScene();
    // A renderer destroyed by a script while cameras cull or draw leaves
    // their results at once, not when its slot is finally erased.
    Culler::ForgetRenderer(this);
}

void Renderer::OnAwake(int mode)
{
    Component::OnAwake(mode);
    UpdateSceneRegistration();
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Component::Deactivate(operation);
    RemoveFromScene();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    UpdateSceneRegistration();
}

void Renderer::SetBoundsDirty()
{
    m_BoundsDirty = 1;
    if (m_SceneHandle != kInvalidSceneHandle)
        GetRendererScene().MarkBoundsDirty(m_SceneHandle);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->Erase(m_SceneHandle);
    m_SceneHandle = kInvalidSceneHandle;
}

void Renderer::UpdateSceneRegistration()
{
    GameObject* go = GetGameObjectPtr();
    const bool shouldBeInScene = m_Enabled && go != nullptr && go->IsActiveInHierarchy();
    if (!shouldBeInScene)
    {
        RemoveFromScene();
        return;
    }
    RendererScene& scene = GetRendererScene();
    if (m_SceneHandle == kInvalidSceneHandle)
    {
        m_SceneHandle = scene.Insert(*this, go->GetLayer());
        if (m_SceneHandle == kInvalidSceneHandle)
            return;
    }
    else
    {
        scene.SetWorldBox(m_SceneHandle, GetWorldAABB());
    }
    RendererSceneEntry& entry = scene.GetEntry(m_SceneHandle);
    entry.layer = go->GetLayer();
    entry.boundsDirty = 0;
    entry.wantsWillRender = go->CanHandleMessage(kOnWillRenderObject) ? 1 : 0;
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
    if (!m_SubsetIndices.empty() && m_SubsetIndices.size() != m_Materials.size())
    {
        m_SubsetIndices.resize(m_Materials.size(), 0);
        m_SubsetIndices.shrink_to_fit();
    }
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
    if (m_SubsetIndices.size() != m_Materials.size())
        m_SubsetIndices.assign(m_Materials.size(), 0);
    if (size_t(materialIndex) < m_SubsetIndices.size())
        m_SubsetIndices[materialIndex] = UInt32(subsetIndex);
    SetBoundsDirty();
}

void Renderer::ClearSubsetIndices()
{
    std::vector<UInt32>().swap(m_SubsetIndices);
    SetBoundsDirty();
}

int Renderer::GetLayer() const
{
    const GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

Transform* Renderer::GetTransformForDrawing() const
{
    if (!m_SubsetIndices.empty())
        return m_StaticBatchRoot; // null: the identity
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
    UpdateLocalBounds();
    Matrix4x4f matrix;
    const int type = GetDrawingMatrix(matrix);
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformKind = type;
    const Vector3f column(matrix.m_Data[0], matrix.m_Data[1], matrix.m_Data[2]);
    const float scale = (type & kUniformScaleTransformType) ? Magnitude(column) : 1.0f;
    m_TransformInfo.inverseScale = 1.0f / scale;
    // World box of the eight corners of the local box.
    const AABB& local = m_TransformInfo.localBounds;
    MinMaxAABB box;
    for (int corner = 0; corner < 8; corner++)
    {
        const Vector3f offset((corner & 1) ? local.m_Extent.x : -local.m_Extent.x,
                              (corner & 2) ? local.m_Extent.y : -local.m_Extent.y,
                              (corner & 4) ? local.m_Extent.z : -local.m_Extent.z);
        box.Encapsulate(matrix.MultiplyPoint3(local.m_Center + offset));
    }
    m_TransformInfo.worldBounds = AABB((box.m_Max + box.m_Min) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    bool castShadows = m_CastShadows != 0, receiveShadows = m_ReceiveShadows != 0;
    transfer.Transfer(castShadows, "m_CastShadows");
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kHideInEditorMask);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", kHideInEditorMask);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kHideInEditorMask);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHideInEditorMask);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    if constexpr (TransferFunction::IsReading())
    {
        m_TransformDirty = m_BoundsDirty = 1;
        FitSubsetIndicesToMaterials();
    }
}

} // namespace Tavro
