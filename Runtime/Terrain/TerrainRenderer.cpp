/*
 * Walks a quadtree of terrain patches in three passes, each recursing from the root, the last
 * element of m_Patches. The first pass (Choose) writes state from the camera's distance, the
 * second (FixUp) splits patches that are too coarse beside their neighbours, and the third (Walk)
 * compares state with previousState to build, reuse or delete meshes before queuing the draws.
 * Adjacent terrains read and change each other's patch states, so each of them has to finish a
 * pass before its neighbours start the next. Below a hidden patch everything is hidden, which lets
 * the recursions stop early.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// An infinite error makes Choose split down to the finest level allowed, and makes Walk refill the
// vertices of a mesh it would otherwise keep.
const float kInfinity = std::numeric_limits<float>::infinity();

// Every live renderer, so that a deleted one can be unlinked from the
// others (neighbour links are not owned and may outlive their target).
std::set<TerrainRenderer*>& LiveRenderers()
{
    static std::set<TerrainRenderer*> renderers;
    return renderers;
}

} // namespace

TerrainRenderer::TerrainRenderer(int, PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_Scale(Vector3f::one), m_Levels(0), m_Position(position), m_CastShadows(false), m_CameraPosition(Vector3f::zero),
      m_MaxLevel(0), m_LodFactor(1.0f), m_BasemapDistanceSqr(0.0f), m_Layer(0), m_Camera(nullptr),
      m_BasemapMaterial(nullptr), m_SplatPassMaterials(nullptr), m_SplatPassCount(0), m_TerrainData(terrainData),
      m_LightmapIndex(lightmapIndex)
{
    std::fill(m_Neighbors, m_Neighbors + 4, nullptr);
    if (TerrainData* data = m_TerrainData)
    {
        m_Scale = data->GetHeightmap().GetScale();
        m_Levels = data->GetHeightmap().GetLevels();
    }
    m_SplatMaterials.reset(new SplatMaterials(m_TerrainData));
    LiveRenderers().insert(this);
    Init();
}

TerrainRenderer::~TerrainRenderer()
{
    // Taken out first, so the loop visits only the others; their links would otherwise dangle and
    // be followed by FindNeighborPatch.
    LiveRenderers().erase(this);
    for (TerrainRenderer* other : LiveRenderers())
    {
        for (TerrainRenderer*& link : other->m_Neighbors)
        {
            if (link == this)
                link = nullptr;
        }
    }
    // Uses m_SplatMaterials, so it comes before the reset.
    Cleanup();
    m_SplatMaterials.reset();
    for (Patch& patch : m_Patches)
        DeleteMesh(patch);
}

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return m_TerrainData;
}

int TerrainRenderer::PatchIndex(int x, int z, int level) const
{
    // Levels are stored finest first, each row by row. With m_Levels = 2, level 0 fills 0 to 15,
    // level 1 starts at 16 and the root is 20.
    int index = x + z * (1 << (m_Levels - level));
    for (int k = 0; k < level; k++)
        index += 1 << (2 * (m_Levels - k));
    return index;
}

TerrainRenderer::Patch* TerrainRenderer::FindPatch(int x, int z, int level)
{
    if (level < 0 || level > m_Levels)
        return nullptr;
    const int side = 1 << (m_Levels - level);
    if (x < 0 || z < 0 || x >= side || z >= side)
        return nullptr;
    const int index = PatchIndex(x, z, level);
    // Init can leave the array empty while m_Levels is above zero, so a coordinate inside the grid
    // is not enough.
    return index < int(m_Patches.size()) ? &m_Patches[index] : nullptr;
}

const TerrainRenderer::Patch* TerrainRenderer::GetPatch(int x, int z, int level) const
{
    return const_cast<TerrainRenderer*>(this)->FindPatch(x, z, level);
}

void TerrainRenderer::Init()
{
    TerrainData* data = m_TerrainData;
    // The root has the highest index, so that index plus one is the total: 21 patches when
    // m_Levels is 2. A terrain with zero levels gets no patches and draws nothing.
    const int count = data != nullptr && m_Levels > 0 ? PatchIndex(0, 0, m_Levels) + 1 : 0;
    // The resize would drop these records without deleting their meshes, which a patch holds by
    // raw pointer.
    for (size_t i = size_t(count); i < m_Patches.size(); i++)
        DeleteMesh(m_Patches[i]);
    m_Patches.resize(size_t(count));
    if (data == nullptr)
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    // A height map whose levels no longer match the copied m_Levels cannot be read with these
    // coordinates, so nothing is drawn until ReloadAll copies them again.
    if (heightmap.GetLevels() != m_Levels || heightmap.GetPatchCount() < count)
    {
        m_Patches.clear();
        return;
    }
    for (int level = 0; level <= m_Levels; level++)
    {
        const int side = 1 << (m_Levels - level);
        for (int z = 0; z < side; z++)
        {
            for (int x = 0; x < side; x++)
            {
                Patch& patch = m_Patches[PatchIndex(x, z, level)];
                patch.x = x;
                patch.z = z;
                patch.level = level;
                patch.error = heightmap.GetPatchError(x, z, level);
                AABB bounds = heightmap.GetPatchBounds(x, z, level);
                // The height map's bounds are local to the terrain, while the camera distance is
                // measured in world space.
                bounds.GetCenter() += m_Position;
                patch.bounds = bounds;
            }
        }
    }
}

void TerrainRenderer::ReloadBounds()
{
    TerrainData* data = m_TerrainData;
    // After a change of levels the stored coordinates mean other patches. ReloadAll handles that
    // case; here the old bounds stay.
    if (data == nullptr || data->GetHeightmap().GetLevels() != m_Levels)
        return;
    for (Patch& patch : m_Patches)
    {
        AABB bounds = data->GetHeightmap().GetPatchBounds(patch.x, patch.z, patch.level);
        bounds.GetCenter() += m_Position;
        patch.bounds = bounds;
    }
}

void TerrainRenderer::ReloadPrecomputedError()
{
    TerrainData* data = m_TerrainData;
    if (data == nullptr || data->GetHeightmap().GetLevels() != m_Levels)
        return;
    for (Patch& patch : m_Patches)
        patch.error = data->GetHeightmap().GetPatchError(patch.x, patch.z, patch.level);
}

void TerrainRenderer::ReloadAll()
{
    // Deletes the meshes while the patch array still has its old layout, before the scale and
    // levels are replaced.
    Cleanup();
    TerrainData* data = m_TerrainData;
    if (data != nullptr)
    {
        m_Scale = data->GetHeightmap().GetScale();
        m_Levels = data->GetHeightmap().GetLevels();
    }
    else
        m_Levels = 0;
    m_SplatMaterials.reset(new SplatMaterials(m_TerrainData));
    Init();
}

void TerrainRenderer::Cleanup()
{
    for (Patch& patch : m_Patches)
    {
        DeleteMesh(patch);
        // With both states hidden, the next Walk takes each drawn patch as new and builds its
        // mesh.
        patch.state = kHidden;
        patch.previousState = kHidden;
    }
    if (m_SplatMaterials)
        m_SplatMaterials->Cleanup();
}

float TerrainRenderer::SquaredDistanceTo(const Patch& patch) const
{
    return SqrDistancePointAABB(m_CameraPosition, patch.bounds);
}

void TerrainRenderer::RenderStep1(Tavro::Camera& camera, int maxLevel, float pixelError, float basemapDistance)
{
    RenderStep1(camera.GetPosition(), camera.GetFov(), camera.GetNear(), camera.ComputePixelRect(true).height, maxLevel,
                pixelError, basemapDistance);
}

void TerrainRenderer::RenderStep1(const Vector3f& cameraPosition, float fieldOfView, float nearPlane,
                                  float pixelHeight, int maxLevel, float pixelError, float basemapDistance)
{
    // The finest level that may be drawn, 0 meaning full detail. A value above m_Levels would
    // never equal a patch's level in Choose and would give full detail instead of the root alone.
    m_MaxLevel = maxLevel < 0 ? 0 : std::min(maxLevel, m_Levels);
    const float t = std::tan(fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    // The near plane cancels out, leaving pixelHeight / (2 * pixelError * tan(fov / 2)). For 90
    // degrees, 1000 pixels and a pixelError of 5 that is 100, so a patch with a world error of 2
    // splits within 200 units.
    const float n = nearPlane;
    // Drawn when the world error covers fewer than pixelError pixels.
    m_LodFactor = (n / std::fabs(n * t)) / (2.0f * pixelError / pixelHeight);
    m_CameraPosition = cameraPosition;
    m_BasemapDistanceSqr = basemapDistance * basemapDistance;
    if (!m_Patches.empty())
        Choose(m_Patches.back());
}

void TerrainRenderer::HideDescendants(const Patch& patch)
{
    if (patch.level == 0)
        return;
    for (int c = 0; c < 4; c++)
    {
        Patch* child = FindPatch(2 * patch.x + (c & 1), 2 * patch.z + (c >> 1), patch.level - 1);
        // A hidden child has nothing visible below it. previousState is left alone, since Walk
        // needs it to find the meshes to delete.
        if (child == nullptr || child->state == kHidden)
            continue;
        child->state = kHidden;
        HideDescendants(*child);
    }
}

void TerrainRenderer::Choose(Patch& patch)
{
    const float d2 = SquaredDistanceTo(patch);
    const float reach = patch.error * m_LodFactor;
    // Equality splits, so a camera inside the bounds, at distance zero, goes down to the level
    // limit even where the error is zero.
    if (d2 > reach * reach || patch.level == m_MaxLevel || patch.level == 0)
    {
        patch.state = kDrawn;
        patch.nearCamera = d2 < m_BasemapDistanceSqr;
        HideDescendants(patch);
        return;
    }
    patch.state = kSplit;
    for (int c = 0; c < 4; c++)
    {
        if (Patch* child = FindPatch(2 * patch.x + (c & 1), 2 * patch.z + (c >> 1), patch.level - 1))
            Choose(*child);
    }
}

void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                                   TerrainRenderer* bottom)
{
    m_Neighbors[kLeft] = left;
    m_Neighbors[kTop] = top;
    m_Neighbors[kRight] = right;
    m_Neighbors[kBottom] = bottom;
}

TerrainRenderer::Patch* TerrainRenderer::FindNeighborPatch(int x, int z, int level, TerrainRenderer*& owner)
{
    // Callers step along one axis at a time, so at most one coordinate is outside. With four
    // patches a side, x = -1 becomes x = 3 in the left terrain.
    const int side = 1 << (m_Levels - level);
    owner = this;
    if (x < 0)
    {
        owner = m_Neighbors[kLeft];
        x = side - 1;
    }
    else if (x >= side)
    {
        owner = m_Neighbors[kRight];
        x = 0;
    }
    else if (z < 0)
    {
        owner = m_Neighbors[kBottom];
        z = side - 1;
    }
    else if (z >= side)
    {
        owner = m_Neighbors[kTop];
        z = 0;
    }
    // A neighbour with fewer levels has no patch that lines up with ours:
    // it counts as absent.
    if (owner == nullptr || owner->m_Levels < m_Levels)
        return nullptr;
    return owner->FindPatch(x, z, level);
}

void TerrainRenderer::RenderStep2()
{
    if (!m_Patches.empty())
        FixUp(m_Patches.back());
}

void TerrainRenderer::FixUp(Patch& patch)
{
    if (patch.state == kHidden)
        return;
    if (patch.state == kDrawn)
    {
        FixUpDrawn(patch);
        return;
    }
    for (int c = 0; c < 4; c++)
    {
        if (Patch* child = FindPatch(2 * patch.x + (c & 1), 2 * patch.z + (c >> 1), patch.level - 1))
            FixUp(*child);
    }
}

namespace
{
// The order of the edge mask's bits: x-, x+, z+, z-. It differs from the Neighbor enum, so an
// index of one must not be used for the other.
const int kNeighborDx[4] = {-1, 1, 0, 0};
const int kNeighborDz[4] = {0, 0, 1, -1};
} // namespace

void TerrainRenderer::FixUpDrawn(Patch& patch)
{
    for (int side = 0; side < 4; side++)
    {
        TerrainRenderer* owner = nullptr;
        Patch* neighbor = FindNeighborPatch(patch.x + kNeighborDx[side], patch.z + kNeighborDz[side], patch.level, owner);
        // A neighbour that is not hidden is drawn at this level or split; the finer patches below
        // a split one check this side themselves. A hidden root has no parent to force.
        if (neighbor == nullptr || neighbor->state != kHidden || neighbor->level == owner->m_Levels)
            continue;
        Patch* parent = owner->FindPatch(neighbor->x / 2, neighbor->z / 2, neighbor->level + 1);
        // A hidden parent means that the drawn ancestor is at least two levels coarser. If the
        // level 0 neighbour is (3, 1), its parent (1, 0) has to be drawn, so a drawn ancestor at
        // level 2 gets split.
        if (parent != nullptr && parent->state == kHidden)
            owner->ForceDraw(*parent);
    }
}

void TerrainRenderer::ForceDraw(Patch& patch)
{
    if (patch.level >= m_Levels)
        return;
    Patch* parent = FindPatch(patch.x / 2, patch.z / 2, patch.level + 1);
    if (parent == nullptr)
        return;
    // Works from the top down: coarser ancestors are split first, until the parent itself is drawn
    // and can be replaced by its four children.
    if (parent->state == kHidden)
        ForceDraw(*parent);
    if (parent->state != kDrawn)
        return;
    Patch* children[4];
    for (int c = 0; c < 4; c++)
    {
        children[c] = FindPatch(2 * parent->x + (c & 1), 2 * parent->z + (c >> 1), parent->level - 1);
        if (children[c] == nullptr)
            continue;
        children[c]->state = kDrawn;
        // Choose stopped above these patches, so their flag is stale. The distance uses the camera
        // stored by this renderer's own RenderStep1, also when a neighbouring terrain makes the
        // call.
        children[c]->nearCamera = SquaredDistanceTo(*children[c]) < m_BasemapDistanceSqr;
        HideDescendants(*children[c]);
    }
    for (Patch* child : children)
    {
        // The finer patches may now lie beside ones that are too coarse, so splitting spreads
        // outwards, across terrain borders too. It ends because each step goes one level down.
        if (child != nullptr)
            FixUpDrawn(*child);
    }
    parent->state = kSplit;
}

int TerrainRenderer::ComputeEdgeMask(const Patch& patch) const
{
    TerrainRenderer* self = const_cast<TerrainRenderer*>(this);
    int mask = 0;
    for (int side = 0; side < 4; side++)
    {
        TerrainRenderer* owner = nullptr;
        const Patch* neighbor =
            self->FindNeighborPatch(patch.x + kNeighborDx[side], patch.z + kNeighborDz[side], patch.level, owner);
        // A set bit means that there is nothing on that side, or a neighbour as fine or finer; a
        // clear bit means a coarser one. If only the x+ neighbour is coarser, the mask is 15 - 2 =
        // 13.
        if (neighbor == nullptr || neighbor->state != kHidden)
            mask |= 1 << side;
    }
    return mask;
}

void TerrainRenderer::RenderStep3(Tavro::Camera* camera, int layer, bool castShadows, Material* templateMaterial)
{
    m_Layer = layer;
    m_Camera = camera;
    m_CastShadows = castShadows;
    // Fetched on each pass before Walk, because Submit reads the stored materials and pass count.
    m_SplatPassMaterials = m_SplatMaterials->GetSplatMaterials(templateMaterial, m_SplatPassCount);
    m_BasemapMaterial = m_SplatMaterials->GetBasemapMaterial(templateMaterial);
    if (!m_Patches.empty() && m_TerrainData.IsValid())
        Walk(m_Patches.back());
    m_Camera = nullptr;
}

void TerrainRenderer::Walk(Patch& patch)
{
    // previousState tells where the last pass left meshes: a drawn patch holds its own, a split
    // one has them further down.
    const int state = patch.state, previous = patch.previousState;
    auto walkChildren = [this, &patch]() {
        for (int c = 0; c < 4; c++)
        {
            if (Patch* child = FindPatch(2 * patch.x + (c & 1), 2 * patch.z + (c >> 1), patch.level - 1))
                Walk(*child);
        }
    };
    if (state == kDrawn)
    {
        const int mask = ComputeEdgeMask(patch);
        TerrainData* data = m_TerrainData;
        if (previous == kDrawn && patch.mesh != nullptr)
        {
            if (patch.error == kInfinity)
                data->GetHeightmap().FillPatchVertices(*patch.mesh, patch.x, patch.z, patch.level, this);
            // A neighbour can change its level while this patch stays drawn. The vertices still
            // fit then, and only the indices are rewritten.
            if (mask != patch.edgeMask)
            {
                data->GetHeightmap().FillPatchIndices(*patch.mesh, patch.x, patch.z, patch.level, mask);
                patch.edgeMask = mask;
            }
        }
        else
            BuildMesh(patch, mask);
        Submit(patch);
        // Walk does not go below a drawn patch, so the finer meshes of the last pass have to be
        // deleted from here.
        if (previous == kSplit)
            ReleaseBelow(patch);
    }
    else if (state == kSplit)
    {
        if (previous == kDrawn)
            DeleteMesh(patch);
        walkChildren();
    }
    else if (previous == kDrawn)
        DeleteMesh(patch);
    else if (previous == kSplit)
        ReleaseBelow(patch);
    patch.previousState = state;
}

void TerrainRenderer::ReleaseBelow(Patch& patch)
{
    if (patch.level == 0)
        return;
    for (int c = 0; c < 4; c++)
    {
        Patch* child = FindPatch(2 * patch.x + (c & 1), 2 * patch.z + (c >> 1), patch.level - 1);
        // Goes by previousState, because state already says hidden for these patches and no longer
        // tells which of them hold meshes.
        if (child == nullptr || child->previousState == kHidden)
            continue;
        if (child->previousState == kSplit)
            ReleaseBelow(*child);
        else
            DeleteMesh(*child);
        child->previousState = kHidden;
    }
}

void TerrainRenderer::BuildMesh(Patch& patch, int mask)
{
    DeleteMesh(patch);
    TerrainData* data = m_TerrainData;
    Mesh* mesh = Object::Produce<Mesh>();
    if (data == nullptr || mesh == nullptr)
        return;
    mesh->Reset();
    mesh->OnAwake(4);
    mesh->SetHideFlags(kDontSave);
    const Heightmap& heightmap = data->GetHeightmap();
    // These bounds stay local, unlike those in the patch, because Submit's matrix adds m_Position.
    mesh->SetBounds(heightmap.GetPatchBounds(patch.x, patch.z, patch.level));
    heightmap.FillPatchVertices(*mesh, patch.x, patch.z, patch.level, this);
    heightmap.FillPatchIndices(*mesh, patch.x, patch.z, patch.level, mask);
    patch.mesh = mesh;
    patch.edgeMask = mask;
}

void TerrainRenderer::DeleteMesh(Patch& patch)
{
    if (patch.mesh == nullptr)
        return;
    DeleteObject(patch.mesh);
    patch.mesh = nullptr;
    // Matches no real mask, which lies between 0 and 15.
    patch.edgeMask = -1;
}

void TerrainRenderer::Submit(Patch& patch)
{
    if (patch.mesh == nullptr)
        return;
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    auto draw = [&](Material* material) {
        IntermediateRenderer* renderer = ConstructIntermediateRenderer(matrix, patch.mesh, PPtr<Object>(material),
                                                                       m_Layer, m_CastShadows, true, 0);
        renderer->SetLightmapIndex(m_LightmapIndex);
        AddIntermediateRenderer(renderer, m_Camera);
    };
    // With three splat passes a near patch is queued three times with the same mesh, a far one
    // once with the base map.
    if (patch.nearCamera)
    {
        for (int i = 0; i < m_SplatPassCount; i++)
            draw(m_SplatPassMaterials[i]);
    }
    else
        draw(m_BasemapMaterial);
}
