/*
 * Turns trees into billboard meshes and queues them for drawing, along two paths that share
 * BuildBillboardMesh. A whole leaf gets its vertices in AcquireLeafBillboardMesh and its triangles
 * separately in SortLeafBillboards, so a new order rewrites only indices. Single trees go through
 * AddLooseBillboards, which refills pooled meshes and queues them. Renderers are given
 * m_Properties, so SetupBillboardProperties has to run for the camera first. ClearBillboardMeshes
 * follows the plain leaf pointers in m_BatchedLeaves, so those leaves must still exist then.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/Material.h"

// The billboards of distant trees: four vertices per tree at its root, the
// corners' offsets and the picture's place in the imposter texture in the
// texture coordinates; whole leaves keep their mesh while they stay batched
// and are re-indexed only when the camera moves into another direction cell.

namespace
{
// Position, colour and both texture coordinates.
const UInt32 kBillboardChannels = (1u << kVertexChannelPosition) | (1u << kVertexChannelColor) |
                                  (1u << kVertexChannelUV0) | (1u << kVertexChannelUV1);

struct BillboardPropertyNames
{
    FastPropertyName cameraRight{"_TreeBillboardCameraRight"};
    FastPropertyName cameraUp{"_TreeBillboardCameraUp"};
    FastPropertyName cameraFront{"_TreeBillboardCameraFront"};
    FastPropertyName cameraPos{"_TreeBillboardCameraPos"};
    FastPropertyName distances{"_TreeBillboardDistances"};
};

const BillboardPropertyNames& Names()
{
    static const BillboardPropertyNames names;
    return names;
}

// Resolved once when the module starts.
[[maybe_unused]] const BillboardPropertyNames& gNamesAtStart = Names();

// The horizontal view cells' sort directions.
const Vector3f kSortDirections[9] = {Vector3f(-1, 0, 1), Vector3f(0, 0, 1), Vector3f(1, 0, 1),
                                     Vector3f(-1, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 0, 0),
                                     Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1)};

void SetVector(MaterialPropertyBlock& block, FastPropertyName name, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    block.AddPropertyVector(name, values);
}

// A run-time mesh with hide flags 4.
Mesh* MakeRuntimeMesh()
{
    // The caller owns the mesh: leaf meshes go through DeleteBillboardMesh, loose ones through
    // DeleteObject in ClearBillboardMeshes.
    Mesh* mesh = Object::Produce<Mesh>();
    mesh->Reset();
    mesh->OnAwake(4);
    mesh->SetHideFlags(4);
    return mesh;
}

// The two triangles of the quad whose first vertex is first.
void AppendQuad(UInt32 first, std::vector<UInt16>& indices)
{
    const UInt16 b = UInt16(first);
    // Both triangles share an edge and wind the same way: first = 4 gives 4, 5, 6 and 6, 5, 7.
    // Above 65532 the casts would wrap to other trees' vertices.
    const UInt16 quad[6] = {b, UInt16(b + 1), UInt16(b + 2), UInt16(b + 2), UInt16(b + 1), UInt16(b + 3)};
    indices.insert(indices.end(), quad, quad + 6);
}
} // namespace

void TreeRenderer::BuildBillboardMesh(Mesh& mesh, const TreeInstance* trees, size_t count, bool withTriangles) const
{
    // 16384 trees use vertices 0 to 65535, the last a 16-bit index can reach; further trees are
    // left out, so longer lists have to be split by the caller.
    const size_t n = std::min(count, kMaxBillboardsPerMesh);
    mesh.ResizeVertices(UInt32(4 * n), kBillboardChannels, mesh.GetStreamLayout(), mesh.GetChannelFormatLayout());
    VertexData& data = mesh.GetVertexDataForWriting();
    StrideIterator<Vector3f> positions = data.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
    StrideIterator<ColorRGBA32> colors = data.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
    StrideIterator<Vector2f> uv0 = data.MakeStrideIterator<Vector2f>(kVertexChannelUV0);
    StrideIterator<Vector2f> uv1 = data.MakeStrideIterator<Vector2f>(kVertexChannelUV1);
    // Without a pointer for each channel the loop writes nothing and the bounds stay empty at the
    // origin.
    const bool writable = n == 0 || (data.GetChannelPointer(kVertexChannelPosition) != nullptr &&
                                     data.GetChannelPointer(kVertexChannelColor) != nullptr &&
                                     data.GetChannelPointer(kVertexChannelUV0) != nullptr &&
                                     data.GetChannelPointer(kVertexChannelUV1) != nullptr);
    AABB bounds(Vector3f::zero, Vector3f::zero);
    const std::vector<Rectf>* areas = m_Imposters != nullptr ? &m_Imposters->GetAreas() : nullptr;
    for (size_t i = 0; i < n && writable; i++)
    {
        const TreeInstance& tree = trees[i];
        const TreeDatabase::PreparedPrototype* prototype = m_Placement.Find(tree.index);
        const Vector3f world = m_Placement.WorldPosition(tree);
        // A tree without a prototype or picture becomes an empty quad.
        Rectf area;
        float width = 0, height = 0, top = 0;
        if (prototype != nullptr && areas != nullptr && size_t(tree.index) < areas->size())
        {
            area = (*areas)[size_t(tree.index)];
            width = prototype->billboardWidth;
            height = prototype->boundsHeight;
            top = prototype->boundsTop;
        }
        const float square = std::max(height, width);
        const ColorRGBA32 color(ColorRGBAf(tree.color.r / 255.0f * tree.lightmapColor.r / 255.0f,
                                           tree.color.g / 255.0f * tree.lightmapColor.g / 255.0f,
                                           tree.color.b / 255.0f * tree.lightmapColor.b / 255.0f,
                                           tree.color.a / 255.0f * tree.lightmapColor.a / 255.0f));
        const float left = area.x, right = area.x + area.width;
        const float halfSquare = 0.5f * square * tree.widthScale;
        const float halfWidth = 0.5f * width * tree.widthScale;
        // The tree is centred in a square picture, so a shorter height gets equal margins above
        // and below. With height 10, width 14, top 9 and scale 1 the margin is 2: the offsets are
        // -(10 - 9 + 2) = -3 and 9 + 2 = 11, a span of 14.
        const float bottomOffset = -(height - top + 0.5f * (square - height)) * tree.heightScale;
        const float topOffset = (top + 0.5f * (square - height)) * tree.heightScale;
        // Bottom left, bottom right, top left, top right, the order AppendQuad relies on. The
        // first set pairs the picture's horizontal range with half the square, the second holds
        // the offsets from the root.
        const Vector2f corners0[4] = {Vector2f(left, -halfSquare), Vector2f(right, -halfSquare),
                                      Vector2f(left, halfSquare), Vector2f(right, halfSquare)};
        const Vector2f corners1[4] = {Vector2f(-halfWidth, bottomOffset), Vector2f(halfWidth, bottomOffset),
                                      Vector2f(-halfWidth, topOffset), Vector2f(halfWidth, topOffset)};
        for (int v = 0; v < 4; v++, ++positions, ++colors, ++uv0, ++uv1)
        {
            *positions = world;
            *colors = color;
            *uv0 = corners0[v];
            *uv1 = corners1[v];
        }
        // The half width serves for x and z because the quad turns with the camera. With height
        // 10, top 9 and scale 1 the box runs from 1 below the root to 9 above it.
        const AABB box(Vector3f(world.x, world.y + (top - 0.5f * height) * tree.heightScale, world.z),
                       Vector3f(halfWidth, 0.5f * height * tree.heightScale, halfWidth));
        // The first box replaces the initial one; encapsulating it instead would stretch the
        // bounds to the world origin.
        if (i == 0)
            bounds = box;
        else
        {
            bounds.Encapsulate(box.GetMax());
            bounds.Encapsulate(box.GetMin());
        }
    }
    mesh.SetBounds(bounds);
    mesh.SetChannelsDirty(kBillboardChannels, withTriangles);
    // Leaf meshes stop here and have no triangles until SortLeafBillboards runs.
    if (!withTriangles)
        return;
    std::vector<UInt16> indices;
    indices.reserve(6 * n);
    for (size_t i = 0; i < n; i++)
        AppendQuad(UInt32(4 * i), indices);
    mesh.SetIndices(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles,
                    kSetIndices16Bit | kSetIndicesWholeRange);
}

void TreeRenderer::AcquireLeafBillboardMesh(TreeClusterNode& leaf)
{
    // State 0 means the mesh has to be built; any other state keeps the existing vertices, so
    // changed instances show only after the state returns to 0.
    if (leaf.meshState == 0)
    {
        leaf.DeleteBillboardMesh();
        leaf.billboardMesh = MakeRuntimeMesh();
        leaf.billboardMesh->SetName("tree billboard");
        BuildBillboardMesh(*leaf.billboardMesh, leaf.instances.data(), leaf.instances.size(), false);
        // -1 matches none of the cells 0 to 8, which marks the new mesh as not yet indexed.
        leaf.sortedCell = -1;
    }
    leaf.meshState = 1;
    m_BatchedLeaves.push_back(&leaf);
}

// Rewrites only the indices; the vertices stay in instance order. The cell is not stored in
// leaf.sortedCell here, so the caller has to record it.
void TreeRenderer::SortLeafBillboards(TreeClusterNode& leaf, int cell) const
{
    if (leaf.billboardMesh == nullptr)
        return;
    // As many as the mesh holds.
    const size_t n = std::min(leaf.instances.size(), kMaxBillboardsPerMesh);
    std::vector<std::pair<float, UInt32>> order(n);
    for (size_t k = 0; k < n; k++)
        order[k] = std::make_pair(0.0f, UInt32(k));
    // Cell 4 has no horizontal direction, so it and any cell out of range keep the stored order.
    if (cell != 4 && cell >= 0 && cell < 9)
    {
        // Trees are drawn in ascending order along the direction: in cell 5, (1, 0, 0), x = 0.2
        // comes before x = 0.7. Diagonals need no normalising, as scaling all keys alike leaves
        // their order unchanged.
        for (size_t k = 0; k < n; k++)
            order[k].first = Dot(kSortDirections[cell], leaf.instances[k].position);
        std::sort(order.begin(), order.end(),
                  [](const std::pair<float, UInt32>& a, const std::pair<float, UInt32>& b) { return a.first < b.first; });
    }
    std::vector<UInt16> indices;
    indices.reserve(6 * n);
    // Instance 7 owns vertices 28 to 31 wherever it lands in the order.
    for (size_t i = 0; i < n; i++)
        AppendQuad(4 * order[i].second, indices);
    leaf.billboardMesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles,
                                   kSetIndices16Bit | kSetIndicesWholeRange);
}

void TreeRenderer::SetupBillboardProperties(const Vector3f& cameraPosition)
{
    // Without enabled imposters the block keeps its previous values.
    if (m_Imposters == nullptr || !m_Imposters->IsEnabled())
        return;
    const BillboardPropertyNames& names = Names();
    const Matrix4x4f& m = m_Imposters->GetCameraToWorld();
    const float* e = m.GetPtr();
    float first = 0, second = 0;
    m_Imposters->GetBillboardParams(first, second);
    m_Properties.Clear();
    // The three axes come from the imposter camera's matrix. The two billboard parameters travel
    // in spare w components: the second with the up axis, the first with the camera position.
    SetVector(m_Properties, names.cameraRight, e[0], e[1], e[2], 0.0f);
    SetVector(m_Properties, names.cameraUp, e[4], e[5], e[6], second);
    SetVector(m_Properties, names.cameraFront, e[8], e[9], e[10], 0.0f);
    SetVector(m_Properties, names.cameraPos, cameraPosition.x, cameraPosition.y, cameraPosition.z, first);
    SetVector(m_Properties, names.distances, m_MaxDistanceSq, 0, 0, 0);
}

void TreeRenderer::AddBillboardRenderer(Mesh* mesh, int layer, Tavro::Camera* camera)
{
    if (mesh == nullptr || m_BillboardMaterial == nullptr)
        return;
    // The vertices are already in world space, hence the identity matrix.
    IntermediateRenderer* renderer = ConstructIntermediateRenderer(
        Matrix4x4f::identity, mesh, PPtr<Object>(m_BillboardMaterial), layer, true, true, 0);
    renderer->SetPropertyBlock(m_Properties);
    AddIntermediateRenderer(renderer, camera);
}

void TreeRenderer::AddLooseBillboards(const std::vector<TreeInstance>& trees, int layer, Tavro::Camera* camera)
{
    // One mesh for each kMaxBillboardsPerMesh trees, farthest first as the
    // list is sorted.
    size_t mesh = 0;
    // 40000 trees fill three meshes with 16384, 16384 and 7232. Slots are reused from 0, so a
    // second call overwrites meshes the first one queued; slots beyond the need are not queued.
    for (size_t first = 0; first < trees.size(); first += kMaxBillboardsPerMesh, mesh++)
    {
        if (mesh == m_LooseBillboardMeshes.size())
            m_LooseBillboardMeshes.push_back(MakeRuntimeMesh());
        BuildBillboardMesh(*m_LooseBillboardMeshes[mesh], trees.data() + first,
                           std::min(kMaxBillboardsPerMesh, trees.size() - first), true);
        AddBillboardRenderer(m_LooseBillboardMeshes[mesh], layer, camera);
    }
}

void TreeRenderer::ClearBillboardMeshes()
{
    for (TreeClusterNode* leaf : m_BatchedLeaves)
    {
        // Resetting the state makes the next AcquireLeafBillboardMesh build afresh, and a leaf
        // listed twice is skipped the second time.
        if (leaf->meshState != 0)
        {
            leaf->DeleteBillboardMesh();
            leaf->meshState = 0;
        }
    }
    m_BatchedLeaves.clear();
    for (Mesh* mesh : m_LooseBillboardMeshes)
        DeleteObject(mesh);
    m_LooseBillboardMeshes.clear();
}
