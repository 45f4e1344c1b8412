/*
 * Draws the particles of a root system together with those of the systems below it, as one
 * renderer. Counting, gathering and bounds all use the same hierarchy walk, so they agree on which
 * systems belong and in what order. Gathering brings the particles into one storage in world space
 * and evaluates their draw values beside them. Batched quad renderers are grouped by particle
 * count, and each group shares one vertex chunk and one draw. Meshes are resolved into a packed
 * cache on awake, and that cache is what later lookups use.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/GfxDevice/ChannelBinding.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(ParticleSystemRenderer, kParticleSystemRendererClassID)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

namespace
{
// The systems a renderer draws: the root's, then depth first through the
// children in order, skipping every subtree under a renderer of its own.
template<class F>
void VisitHierarchy(GameObject& go, bool isRoot, F& f)
{
    // The root is exempt because it normally carries the very renderer that is drawing. If a child
    // B has no renderer and its sibling C has one, B and its children are visited, while C and
    // everything below it are left to C's renderer.
    if (!isRoot && go.QueryComponent<ParticleSystemRenderer>() != nullptr)
        return;
    if (ParticleSystem* system = go.QueryComponent<ParticleSystem>())
        f(*system, isRoot);
    // Reached even when this object has no system, so systems below a plain grouping object are
    // still found.
    Transform* transform = go.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    const int children = transform->GetChildrenCount();
    for (int i = 0; i < children; ++i)
    {
        Transform* child = transform->GetChild(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject != nullptr)
            VisitHierarchy(*childObject, false, f);
    }
}

// Calls f with each system and whether it belongs to the root object. A root without a game object
// has no hierarchy to walk and is visited alone.
template<class F>
void ForEachSystem(ParticleSystem& root, F f)
{
    if (GameObject* go = root.GetGameObjectPtr())
        VisitHierarchy(*go, true, f);
    else
        f(root, true);
}
} // namespace

void ParticleDrawValues::Resize(size_t count, bool withFrames)
{
    color.resize_uninitialized(count);
    size.resize_uninitialized(count);
    // When frames are off the frame array keeps its old length and contents, so hasFrames has to
    // be checked before reading it.
    hasFrames = withFrames;
    if (withFrames)
        frame.resize_uninitialized(count);
}

// Entry i belongs to particle i of the gathered storage, so a reordering must swap both with the
// same indices.
void ParticleDrawValues::Swap(size_t a, size_t b)
{
    std::swap(color[a], color[b]);
    std::swap(size[a], size[b]);
    if (hasFrames)
        std::swap(frame[a], frame[b]);
}

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererParticleSystem, label, mode)
{
    // Stays out of drawing until UpdateSceneRegistration finds a particle system on the same
    // object.
    SetRenderable(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    for (dynamic_array<UInt16>& indices : m_CachedMeshIndices)
        indices.clear_dealloc();
}

void ParticleSystemRenderer::InitializeClass()
{
    BatchRenderer::SetBatchDrawFunction(kRendererParticleSystem, &ParticleSystemRenderer::RenderBatch);
}

void ParticleSystemRenderer::Reset()
{
    Renderer::Reset();
    m_RenderMode = kParticleSystemBillboard;
    m_SortMode = kParticleSortNone;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_Mesh = m_Mesh1 = m_Mesh2 = m_Mesh3 = PPtr<Mesh>();
    m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void ParticleSystemRenderer::OnAwake(int mode)
{
    Renderer::OnAwake(mode);
    CacheMeshes();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // The comparisons are written so that NaN fails them and becomes 0, as a negative value does.
    // The normal direction is also capped, so 1.5 becomes 1.
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    m_NormalDirection = m_NormalDirection > 0.0f ? std::min(m_NormalDirection, 1.0f) : 0.0f;
}

PPtr<Mesh>* ParticleSystemRenderer::MeshSlot(int slot) const
{
    ParticleSystemRenderer* self = const_cast<ParticleSystemRenderer*>(this);
    switch (slot)
    {
        case 1: return &self->m_Mesh1;
        case 2: return &self->m_Mesh2;
        case 3: return &self->m_Mesh3;
        default: return &self->m_Mesh;
    }
}

// Looks the mesh up by instance ID on every call instead of holding a pointer, so the result can
// be null even for a slot that was filled. An ID of 0 marks an empty slot.
Mesh* ParticleSystemRenderer::GetCachedMesh(int slot) const
{
    if (slot < 0 || slot >= kMaxMeshes || m_CachedMeshes[slot].GetInstanceID() == 0)
        return nullptr;
    return dynamic_cast<Mesh*>(LookUpObjectInIDMap(m_CachedMeshes[slot].GetInstanceID()));
}

// Counts only the unbroken run from slot 0. If three meshes were cached and the second no longer
// resolves, the result is 1, so every slot below the count resolved when it was checked.
int ParticleSystemRenderer::GetCachedMeshCount() const
{
    int count = 0;
    while (count < kMaxMeshes && GetCachedMesh(count) != nullptr)
        ++count;
    return count;
}

void ParticleSystemRenderer::CacheMeshes()
{
    // All slots are emptied first, because this pass may fill fewer of them than the last one did.
    for (int slot = 0; slot < kMaxMeshes; ++slot)
    {
        m_CachedMeshes[slot] = PPtr<Mesh>();
        m_CachedMeshIndices[slot].clear_dealloc();
    }
    // Advances only for accepted meshes, which closes gaps: with just m_Mesh1 and m_Mesh3 usable,
    // they go to cache slots 0 and 1. Cache slots therefore need not match the MeshSlot numbers.
    int next = 0;
    for (int slot = 0; slot < kMaxMeshes; ++slot)
    {
        // Resolved as any reference is: a mesh whose file is not loaded yet
        // is loaded now.
        Mesh* mesh = *MeshSlot(slot);
        // Only meshes with exactly one submesh are accepted, since the cache holds a single index
        // list per mesh.
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        m_CachedMeshes[next] = PPtr<Mesh>(mesh);
        dynamic_array<UInt16>& out = m_CachedMeshIndices[next];
        const SubMesh& sub = mesh->GetSubMesh(0);
        const UInt16* indices = mesh->GetSubMeshIndices16(0);
        if (indices != nullptr && sub.topology == kTopologyTriangles)
        {
            out.resize_uninitialized(sub.indexCount);
            std::copy(indices, indices + sub.indexCount, out.data());
        }
        else if (indices != nullptr && sub.topology == kTopologyTriangleStrip)
        {
            // Strips are unrolled, so a filled index list is a plain triangle list whichever
            // topology the mesh had. The count comes first because it sizes the output at three
            // indices per triangle.
            const int triangles = CountStripTriangles(indices, int(sub.indexCount));
            out.resize_uninitialized(size_t(triangles) * 3);
            StripToTriangleList(indices, int(sub.indexCount), out.data());
        }
        // The slot is used up even if no indices were copied; a mesh of another topology stays
        // cached with an empty index list.
        ++next;
    }
}

ParticleSystem* ParticleSystemRenderer::GetRootSystem() const
{
    GameObject* go = const_cast<ParticleSystemRenderer*>(this)->GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr;
}

void ParticleSystemRenderer::SetLocalBounds(const AABB& bounds)
{
    // The world box does not change here; it follows when UpdateTransformInfo next runs with these
    // bounds.
    m_LocalBounds = bounds;
    SetPendingUpdate(true);
}

void ParticleSystemRenderer::UpdateSceneRegistration()
{
    // Done before the base call, so that the base registers the renderer with its renderable flag
    // already set. Without a system the flag is left as it was.
    if (GetRootSystem() != nullptr)
    {
        SetRenderable(true);
        SetBoundsDirty();
    }
    Renderer::UpdateSceneRegistration();
    // This was the pending update; becoming renderable above queued another.
    ClearPendingUpdate();
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    // Particles are drawn at their own positions: the world box is the
    // local one moved by the transform's position and rotation, unscaled.
    TransformSnapshot& info = m_TransformInfo;
    // These defaults stand when there is no game object or transform, and the world box then
    // equals the local one.
    Vector3f position(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    GameObject* go = GetGameObjectPtr();
    if (Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr)
        transform->GetPositionAndRotation(position, rotation);
    info.worldMatrix.SetTranslationRotation(position, rotation);
    info.transformKind = kNoScaleTransformType;
    info.inverseScale = 1.0f;
    info.localBounds = m_LocalBounds;
    TransformAABBByTR(m_LocalBounds, position, rotation, info.worldBounds);
}

// Visibility is the particle system's business alone: it culls and
// catches up. The renderer's own visible flag and script messages stay out.
void ParticleSystemRenderer::RendererBecameVisible()
{
    if (ParticleSystem* system = GetRootSystem())
        system->OnBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    if (ParticleSystem* system = GetRootSystem())
        system->OnBecameInvisible();
}

// The result is in this renderer's own unscaled space, the one UpdateTransformInfo later turns
// back into world space with the same position and rotation.
void ParticleSystemRenderer::CalculateHierarchyBounds(ParticleSystem& root, AABB& out)
{
    Vector3f position(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    GameObject* go = GetGameObjectPtr();
    if (Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr)
        transform->GetPositionAndRotation(position, rotation);
    MinMaxAABB merged;
    bool first = true;
    ForEachSystem(root, [&](ParticleSystem& system, bool isRoot) {
        const ParticleSystemState& state = system.GetState();
        // Turns corners into centre and half size: x from -1 to 3 gives centre 1 and extent 2.
        AABB box((state.minBounds + state.maxBounds) * 0.5f, (state.maxBounds - state.minBounds) * 0.5f);
        if (system.IsWorldSpace())
        {
            AABB local;
            InverseTransformAABB(box, position, rotation, local);
            box = local;
        }
        // The first box replaces the merged one instead of growing it, so no starting value such
        // as the origin gets into the bounds.
        if (isRoot || first)
        {
            merged = MinMaxAABB(box.GetMin(), box.GetMax());
            first = false;
        }
        else
        {
            merged.Encapsulate(box.GetMin());
            merged.Encapsulate(box.GetMax());
        }
    });
    // If no system was visited, merged holds nothing usable and an empty box at the origin is
    // returned.
    out = first ? AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)) : merged.ToAABB();
}

void ParticleSystemRenderer::EnsureHierarchyRotationAxes(ParticleSystem& root)
{
    ForEachSystem(root, [](ParticleSystem& system, bool) { system.EnsureAxisOfRotationArrays(); });
}

// Uses the same walk as GatherHierarchyParticles, so this is the size its target needs, provided
// no system gains or loses particles in between.
size_t ParticleSystemRenderer::CountHierarchyParticles(ParticleSystem& root)
{
    size_t count = 0;
    ForEachSystem(root, [&count](ParticleSystem& system, bool) { count += system.GetParticleCount(); });
    return count;
}

// Both target and values must be sized beforehand. The systems are laid end to end in visiting
// order.
void ParticleSystemRenderer::GatherHierarchyParticles(ParticleSystem& root, ParticleSystemParticles& target,
                                                      ParticleDrawValues& values, bool withRotationAxes)
{
    size_t index = 0;
    ForEachSystem(root, [&](ParticleSystem& system, bool) {
        ParticleSystemParticles& source = system.GetParticlesStorage();
        const size_t n = source.GetParticleCount();
        // A system that does not fit is left out whole and index stays put. With room for 100 and
        // 80 filled, a system of 30 is skipped, but a following one of 15 still goes to 80 to 94.
        if (n == 0 || index + n > target.GetParticleCount())
            return;
        // Has to come before the copy; a source without the array would only give the default up
        // axis.
        if (withRotationAxes)
            system.EnsureAxisOfRotationArrays();
        target.AppendAll(source, index, withRotationAxes, false);
        if (!system.IsWorldSpace())
        {
            // World-space systems already hold world positions. For the others, positions move as
            // points, while velocities and axes are turned as vectors and so ignore the
            // translation.
            const Matrix4x4f m = system.GetLocalToWorldNoScale();
            for (size_t i = index; i < index + n; ++i)
            {
                target.position[i] = m.MultiplyPoint3(target.position[i]);
                target.velocity[i] = m.MultiplyVector3(target.velocity[i]);
                target.animatedVelocity[i] = m.MultiplyVector3(target.animatedVelocity[i]);
                if (withRotationAxes)
                    target.axisOfRotation[i] = m.MultiplyVector3(target.axisOfRotation[i]);
            }
        }
        // Evaluated one system at a time and limited to its own range, because each system applies
        // its own settings. It runs before index moves on, while the range is still this system's.
        system.EvaluateDrawValues(target, values, index, index + n);
        index += n;
    });
}

void ParticleSystemRenderer::Render(int, const ChannelBinding& channels)
{
    // Waits for the particle jobs first, so the count taken below still holds when the geometry is
    // built.
    ParticleSystem::SyncJobs();
    ParticleSystem* root = GetRootSystem();
    if (root == nullptr)
        return;
    const size_t count = CountHierarchyParticles(*root);
    if (count == 0)
        return;
    BuildAndDrawGeometry(*root, channels, nullptr, count);
}

// Splits the renderers, in order, into runs that fit one quad chunk and stores where each run
// starts. If a chunk held 100, counts of 60, 30, 0, 20 and 150 would give starts 0, 3 and 4. A
// count above the limit ends up as the only non-zero one in its run. Empty renderers never open a
// run, except at index 0, and no renderers give no runs.
void ParticleSystemRenderer::GroupBatch(const size_t* counts, size_t n, dynamic_array<size_t>& starts)
{
    starts.clear();
    size_t total = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (i == 0 || (counts[i] > 0 && total + counts[i] > size_t(kParticlesPerQuadChunk)))
        {
            starts.push_back(i);
            total = 0;
        }
        total += counts[i];
    }
}

void ParticleSystemRenderer::RenderBatch(const BatchInstanceData* instances, size_t count, const ChannelBinding& channels)
{
    ParticleSystem::SyncJobs();
    // The batch renderer draws mesh-mode renderers at once; one handed here
    // directly still draws alone and counts nothing towards the quad chunks.
    dynamic_array<ParticleSystemRenderer*> renderers;
    // Runs parallel to renderers, not to instances, because mesh-mode instances are drawn in the
    // loop below and enter neither list.
    dynamic_array<size_t> counts;
    renderers.reserve(count);
    counts.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(instances[i].renderer);
        ParticleSystem* root = renderer->GetRootSystem();
        if (renderer->m_RenderMode == kParticleSystemMesh)
        {
            renderer->Render(instances[i].subMeshIndex, channels);
            continue;
        }
        renderers.push_back(renderer);
        // A renderer without a root counts as 0. The loops below skip zero counts, and that is
        // what allows them to dereference GetRootSystem.
        counts.push_back(root != nullptr ? renderer->CountHierarchyParticles(*root) : 0);
    }
    dynamic_array<size_t> starts;
    GroupBatch(counts.data(), counts.size(), starts);
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f identity;
    identity.SetIdentity();
    for (size_t g = 0; g < starts.size(); ++g)
    {
        const size_t begin = starts[g];
        const size_t end = g + 1 < starts.size() ? starts[g + 1] : renderers.size();
        size_t total = 0;
        for (size_t i = begin; i < end; ++i)
            total += counts[i];
        if (total == 0)
            continue;
        // By the grouping rule only one renderer here has particles. It draws by itself, without a
        // place in a shared chunk.
        if (total > size_t(kParticlesPerQuadChunk))
        {
            for (size_t i = begin; i < end; ++i)
                if (counts[i] > 0)
                    renderers[i]->BuildAndDrawGeometry(*renderers[i]->GetRootSystem(), channels, nullptr, counts[i]);
            continue;
        }
        // Kept because the draw below replaces the view matrix, while the next group's geometry
        // must again be built under the camera's view.
        const Matrix4x4f savedView = device.QueryViewMatrix();
        DynamicVBO& vbo = device.StreamingVertexBuffer();
        void* vertices = nullptr;
        const uint32_t vertexCount = uint32_t(total * 4);
        // Nothing has been changed on the device yet, so a group without a chunk can be skipped
        // with no state to restore.
        if (!vbo.AcquireChunk(kParticleQuadChannelMask, vertexCount, 0, kDrawQuads, &vertices, nullptr) ||
            vertices == nullptr)
            continue;
        ParticleSystemQuadVertex* out = static_cast<ParticleSystemQuadVertex*>(vertices);
        // Counted in particles, four vertices each. Counts of 10, 0 and 5 write at vertices 0 and
        // 40 and fill 60 in all, so each renderer must fill exactly the count measured above.
        size_t written = 0;
        for (size_t i = begin; i < end; ++i)
        {
            if (counts[i] == 0)
                continue;
            renderers[i]->BuildAndDrawGeometry(*renderers[i]->GetRootSystem(), channels, out + written * 4,
                                               counts[i]);
            written += counts[i];
        }
        vbo.CommitChunk(vertexCount, 0);
        // The vertices are already in view space when they reach the chunk, so neither matrix may
        // move them again. This also lets renderers with different transforms share one draw.
        device.LoadViewMatrix(identity);
        device.LoadWorldMatrix(identity);
        vbo.DrawChunk(channels);
        // Only a run of several renderers counts as a batch. Each quad is two triangles, so 15
        // particles report 30 triangles and 60 vertices.
        if (end - begin > 1)
            device.CountBatchStats(int(total * 2), int(vertexCount), int(end - begin));
        device.LoadViewMatrix(savedView);
    }
}

// One body serves reading, writing and the other transfer kinds, so the names and their order
// define the stored layout. The local bounds and mesh cache are not stored; OnAwake rebuilds the
// cache from the four mesh references.
template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Mesh1, "m_Mesh1");
    transfer.Transfer(m_Mesh2, "m_Mesh2");
    transfer.Transfer(m_Mesh3, "m_Mesh3");
}

} // namespace Tavro
