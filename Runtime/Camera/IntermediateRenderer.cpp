/*
 * Builds and draws one-frame mesh draws. The constructors both go through Construct, which freezes
 * the matrix, bounds, layer, submesh and material into the object, and the factory functions wrap
 * them in new, which takes storage from a shared pool. Render later resolves the mesh again from
 * its instance ID and issues the draw, with property overrides if SetPropertyBlock was called.
 * ClearIntermediateRenderers ends their lives by deleting them out of their owning list.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Utilities/MemoryPool.h"

namespace
{
// The pool is built on the first allocation, and its block size is exactly that of this class.
MemoryPool& IntermediateRendererPool()
{
    static MemoryPool pool(false, "IntermediateRenderer", int(sizeof(IntermediateRenderer)), 64 * 1024);
    return pool;
}
} // namespace

void* IntermediateRenderer::operator new(size_t size)
{
    if (size != sizeof(IntermediateRenderer))
        return ::operator new(size);
    return IntermediateRendererPool().Allocate();
}

void IntermediateRenderer::operator delete(void* pointer)
{
    if (pointer != nullptr)
        IntermediateRendererPool().Deallocate(pointer);
}

IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Object> material, int layer,
                                           bool castShadows, bool receiveShadows, int subsetIndex)
    : BaseRenderer(kRendererIntermediate)
{
    Construct(matrix, nullptr, mesh, material, layer, castShadows, receiveShadows, subsetIndex);
}

IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, const AABB& localBounds, Mesh* mesh,
                                           PPtr<Object> material, int layer, bool castShadows, bool receiveShadows,
                                           int subsetIndex)
    : BaseRenderer(kRendererIntermediate)
{
    Construct(matrix, &localBounds, mesh, material, layer, castShadows, receiveShadows, subsetIndex);
}

IntermediateRenderer::~IntermediateRenderer() {}

void IntermediateRenderer::Construct(const Matrix4x4f& matrix, const AABB* localBounds, Mesh* mesh,
                                     PPtr<Object> material, int layer, bool castShadows, bool receiveShadows,
                                     int subsetIndex)
{
    m_Material = material;
    // Layers 0 to 31 are kept; -1 or 32 becomes 0, so the shift in GetLayerMask stays in range.
    m_Layer = layer >= 0 && layer < 32 ? uint32_t(layer) : 0u;
    m_CastShadows = castShadows ? 1 : 0;
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    m_SubsetIndex = subsetIndex;
    if (mesh != nullptr)
    {
        m_MeshID = mesh->GetInstanceID();
        // For a mesh with 3 submeshes, 0 to 2 pass while -1 and 3 become 0. Without a mesh the
        // index is stored unchecked, as nothing will be drawn.
        if (subsetIndex < 0 || subsetIndex >= mesh->GetSubMeshCount())
            m_SubsetIndex = 0;
    }

    // The entry points back at this object, so the renderer must keep its address while the entry
    // is in use.
    m_SceneEntry.renderer = this;
    m_SceneEntry.layer = m_Layer;
    m_SceneEntry.isIntermediate = 1;

    m_TransformInfo.worldMatrix = matrix;
    float uniformScale = 1.0f;
    m_TransformInfo.transformKind = ClassifyMatrixScale(matrix, uniformScale, 0.00001f);
    m_TransformInfo.inverseScale = 1.0f / uniformScale;
    // Explicit bounds win over the mesh's own; with neither, a zero-sized box at the local origin
    // is used.
    if (localBounds != nullptr)
        m_TransformInfo.localBounds = *localBounds;
    else if (mesh != nullptr)
        m_TransformInfo.localBounds = mesh->GetLocalAABB();
    else
        m_TransformInfo.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    TransformAABBByMatrix(m_TransformInfo.localBounds, matrix, m_TransformInfo.worldBounds);

    RendererBecameVisible();
    // Everything above is final and UpdateTransformInfo is empty, so no transform or bounds update
    // is left pending.
    m_TransformDirty = m_BoundsDirty = 0;
}

Mesh* IntermediateRenderer::GetMesh() const
{
    if (m_MeshID == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(m_MeshID);
    // The class is checked before the static_cast, so an ID that resolves to some other kind of
    // object gives null.
    return object != nullptr && object->IsDerivedFrom(kMeshClassID) ? static_cast<Mesh*>(object) : nullptr;
}

void IntermediateRenderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    CopyVectorAndFloatArrays(m_PropertyBlock, block);
    m_CustomProperties = &m_PropertyBlock;
}

void IntermediateRenderer::Render(int, const ChannelBinding& channels)
{
    // The subset argument is ignored in favour of the stored index. The mesh test comes before the
    // overrides, so a draw whose mesh is gone leaves the device state untouched.
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetPropertyOverrides(m_CustomProperties);
    DrawMeshSubmesh(channels, *mesh, m_SubsetIndex);
}

IntermediateRenderer* ConstructIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Object> material,
                                                    int layer, bool castShadows, bool receiveShadows, int subsetIndex)
{
    return new IntermediateRenderer(matrix, mesh, material, layer, castShadows, receiveShadows, subsetIndex);
}

IntermediateRenderer* ConstructIntermediateRenderer(const Matrix4x4f& matrix, const AABB& localBounds, Mesh* mesh,
                                                    PPtr<Object> material, int layer, bool castShadows,
                                                    bool receiveShadows, int subsetIndex)
{
    return new IntermediateRenderer(matrix, localBounds, mesh, material, layer, castShadows, receiveShadows,
                                    subsetIndex);
}

void ClearIntermediateRenderers(IntermediateRendererList& list, size_t first)
{
    for (size_t i = first; i < list.size(); i++)
        delete list[i];
    // The list holds deleted pointers until this resize. With 5 elements and first = 2, elements 2
    // to 4 are deleted and 2 remain; the test keeps a first beyond the end from growing the list.
    if (first < list.size())
        list.resize(first);
}
