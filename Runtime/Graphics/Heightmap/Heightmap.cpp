/*
 * Holds a terrain's square grid of 16-bit heights and derives from it the interpolated heights and
 * normals, the level-of-detail patches with their meshes, and the physics height field. Samples
 * are stored x first, at x * m_Height + z, and the physics samples and patch vertices follow the
 * same order. An edit writes the samples, updates the physics copy if one exists, has the linked
 * colliders rebuild their shapes, refreshes the patch statistics and then notifies the owner.
 * Patches form a pyramid: each level halves the patch count per side and doubles the sample step,
 * and every patch has 17 x 17 vertices.
 */
#include "Runtime/Graphics/Heightmap/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
const int kPatchSide = 17;
const int kPatchSamples = kPatchSide * kPatchSide;

// Levels L of a grid of 16 * 2^L + 1 samples per side, or -1.
int LevelsOfWidth(int width)
{
    // Levels 1 to 8 cover widths 33 to 4097; a width of 129 is 16 * 8 + 1 and gives 3.
    for (int levels = 1; levels <= 8; levels++)
    {
        if (width == 16 * (1 << levels) + 1)
            return levels;
    }
    return -1;
}

// Sums 4^k patches over the levels, from the single coarsest patch down: 3 levels give 1 + 4 + 16
// + 64 = 85.
int PatchCountOfLevels(int levels)
{
    int count = 0;
    for (int k = 0; k <= levels; k++)
        count += 1 << (2 * k);
    return count;
}
} // namespace

// The grid starts with no samples, so it needs InitializeSizes or loaded data before heights can
// be read. The physics height field is made later, by EnsurePhysicsHeightField.
Heightmap::Heightmap(TerrainData* owner)
    : m_Owner(owner), m_Width(0), m_Height(0), m_Levels(0), m_Scale(1.0f, 1.0f, 1.0f),
      m_PhysicsHeightField(nullptr)
{
}

Heightmap::~Heightmap()
{
    ReleasePhysicsHeightField();
    // The colliders outlive the asset's parts only unlinked.
    std::vector<TerrainCollider*> colliders;
    // The list is emptied before the loop, so a RemoveCollider call made during it cannot disturb
    // the vector being walked.
    colliders.swap(m_Colliders);
    for (TerrainCollider* collider : colliders)
        collider->ForgetHeightmap();
}

Vector3f Heightmap::GetSize() const
{
    // A side of n samples has n - 1 cells: 33 samples at a scale of 2 span 64 units. The y scale
    // is the full height, reached by a sample of kMaxHeight.
    return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1));
}

void Heightmap::SetSize(const Vector3f& size)
{
    // Divides by the cell count, so the grid must already have at least two samples per side.
    m_Scale.x = size.x / float(m_Width - 1);
    m_Scale.y = size.y;
    m_Scale.z = size.z / float(m_Height - 1);
    // Patch errors are stored in world units and go stale when the height scale changes. The full
    // refresh also replaces errors still marked as delayed.
    RefreshAllStatistics();
    if (m_PhysicsHeightField != nullptr)
        EnsurePhysicsHeightField();
    RecreateColliders();
    NotifyOwner(kTerrainChangedHeightmap);
}

float Heightmap::GetHeight(int x, int z) const
{
    // Clamping lets callers step past the edge: the interpolation and normal code read ix + 1 or x
    // - 1 without a test of their own. The grid must not be empty.
    x = std::clamp(x, 0, m_Width - 1);
    z = std::clamp(z, 0, m_Height - 1);
    return float(m_Heights[size_t(x) * m_Height + z]) * m_Scale.y / float(kMaxHeight);
}

float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const float fx = u * float(m_Width - 1);
    const float fz = v * float(m_Height - 1);
    const int ix = int(fx), iz = int(fz);
    const float dx = fx - float(ix), dz = fz - float(iz);
    const float h00 = GetHeight(ix, iz);
    // Each cell is split along the diagonal from (0, 0) to (1, 1), the same split the interior
    // patch triangles use, so the result lies on the finest mesh's surface there. With dx = 0.75,
    // dz = 0.25, h00 = 0 and the corners (1, 0) = 4 and (1, 1) = 8, the height is 0 + 3 + 1 = 4.
    if (dx > dz)
        return h00 + dx * (GetHeight(ix + 1, iz) - h00) + dz * (GetHeight(ix + 1, iz + 1) - GetHeight(ix + 1, iz));
    const float h01 = GetHeight(ix, iz + 1);
    return h00 + dz * (h01 - h00) + dx * (GetHeight(ix + 1, iz + 1) - h01);
}

// Writes heights as fractions of kMaxHeight, one row of `width` values per z, while the grid
// itself runs x first. Nothing is clamped, so the block must lie inside the grid.
void Heightmap::GetHeights(int xBase, int zBase, int width, int height, float* out) const
{
    const float toNormalized = 1.0f / float(kMaxHeight);
    for (int j = 0; j < height; j++)
    {
        for (int i = 0; i < width; i++)
            out[j * width + i] = float(m_Heights[size_t(xBase + i) * m_Height + (zBase + j)]) * toNormalized;
    }
}

void Heightmap::SetHeights(int xBase, int zBase, int width, int height, const float* in, bool delayLod)
{
    const int material = GetPhysicsMaterialIndex();
    // Physics samples are gathered only when a height field exists to receive them; otherwise the
    // vector stays empty and the loop skips that part.
    std::vector<UInt8> samples(m_PhysicsHeightField != nullptr ? size_t(width) * height * 4 : 0);
    for (int j = 0; j < height; j++)
    {
        for (int i = 0; i < width; i++)
        {
            // Rounds to the nearest step, so a value read by GetHeights and written back keeps its
            // sample. Input outside 0 to 1 is limited to that range below.
            const float scaled = std::floor(in[j * width + i] * float(kMaxHeight) + 0.5f);
            // NaN compares false everywhere: it stores 0.
            const SInt16 value = scaled >= float(kMaxHeight) ? SInt16(kMaxHeight)
                                 : scaled > 0.0f             ? SInt16(scaled)
                                                             : SInt16(0);
            m_Heights[size_t(xBase + i) * m_Height + (zBase + j)] = value;
            if (!samples.empty())
            {
                // Four bytes per sample, x first: the height in two, then the material index with
                // the top bit set, then its low seven bits. Material 5 gives 0x85 and 0x05.
                // FillPhysicsSamples must write the same layout.
                UInt8* sample = &samples[(size_t(i) * height + j) * 4];
                std::memcpy(sample, &value, 2);
                sample[2] = UInt8(material | 0x80);
                sample[3] = UInt8(material & 0x7F);
            }
        }
    }
    if (m_PhysicsHeightField != nullptr)
    {
        PhysicsKit::HeightFieldDesc block;
        block.nbRows = UInt32(width);
        block.nbColumns = UInt32(height);
        block.samples = samples.data();
        m_PhysicsHeightField->ModifySamples(UInt32(xBase), UInt32(zBase), block);
        RecreateColliders();
    }
    // With delayLod the errors of the touched patches are only marked infinite, and
    // ComputeDelayedLod has to run later to give them real values.
    RefreshPatchStatistics(xBase, zBase, width, height, delayLod);
    NotifyOwner(delayLod ? kTerrainChangedDelayedHeightmap : kTerrainChangedHeightmap);
}

Vector3f Heightmap::ComputeSampleNormal(int x, int z) const
{
    return ComputeSampleNormalAcrossNeighbors(x, z, nullptr);
}

Vector3f Heightmap::ComputeSampleNormalAcrossNeighbors(int x, int z, const TerrainRenderer* renderer) const
{
    auto h = [&](int a, int b) { return GetHeightAcrossNeighbors(a, b, renderer); };
    // Differences weighted 1, 2, 1 across three rows, each spanning two cells. A slope of 1 along
    // x sums to 8, so the vector before normalizing is (-8, 5, 0). At an edge with no neighbour
    // the outer sample is clamped to the border one, which shrinks the difference.
    const float gx = (h(x + 1, z - 1) + 2.0f * h(x + 1, z) + h(x + 1, z + 1) - h(x - 1, z - 1) -
                      2.0f * h(x - 1, z) - h(x - 1, z + 1)) /
                     m_Scale.x;
    const float gz = (h(x - 1, z + 1) + 2.0f * h(x, z + 1) + h(x + 1, z + 1) - h(x - 1, z - 1) -
                      2.0f * h(x, z - 1) - h(x + 1, z - 1)) /
                     m_Scale.z;
    return NormalizeSafe(Vector3f(-gx, 5.0f, -gz));
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const float fx = u * float(m_Width - 1);
    const float fz = v * float(m_Height - 1);
    const int ix = int(fx), iz = int(fz);
    const float dx = fx - float(ix), dz = fz - float(iz);
    const Vector3f n00 = ComputeSampleNormal(ix, iz), n10 = ComputeSampleNormal(ix + 1, iz);
    const Vector3f n01 = ComputeSampleNormal(ix, iz + 1), n11 = ComputeSampleNormal(ix + 1, iz + 1);
    // Blends the four corner normals along x, then along z. The blend of unit vectors is generally
    // shorter than 1, hence the new normalization; a zero vector is returned as it is, to avoid
    // dividing by zero.
    const Vector3f blended =
        (n00 * (1.0f - dx) + n10 * dx) * (1.0f - dz) + (n01 * (1.0f - dx) + n11 * dx) * dz;
    const float length = Magnitude(blended);
    return length != 0.0f ? blended / length : blended;
}

float Heightmap::GetSteepness(float u, float v) const
{
    // Rounding can push y slightly past 1, where acos would return NaN. A y of 1 gives 0 degrees
    // and 0.5 gives 60.
    const float y = std::clamp(GetInterpolatedNormal(u, v).y, -1.0f, 1.0f);
    return std::acos(y) * 180.0f / 3.14159265358979f;
}

int Heightmap::GetAdjustedSize(int resolution)
{
    resolution = std::min(resolution, kMaxResolution);
    // Finds the smallest power of two not below resolution / 17, with at least one level. 100
    // gives 5, then 8, so 129; 50 gives 2 and so 33, while 51 gives 3 and so 65. Sizes that
    // already fit, such as 513, come back unchanged.
    const int a = resolution / 17;
    int k = -1;
    if (a > 0)
    {
        k = 0;
        while ((1 << k) < a)
            k++;
    }
    const int levels = std::max(k, 1);
    return 16 * (1 << levels) + 1;
}

void Heightmap::SetResolution(int resolution)
{
    // Sizes beyond 4097 would overflow the sample count and exhaust memory.
    if (resolution > kMaxResolution)
    {
        WarningStringObject(FormatToString("Heightmap resolution %d is above the largest supported, %d; using %d",
                                           resolution, kMaxResolution, kMaxResolution),
                            m_Owner);
        resolution = kMaxResolution;
    }
    const int width = GetAdjustedSize(resolution);
    // This clears every height but keeps m_Scale, so the world size follows the resolution: at a
    // scale of 2, going from 33 to 65 samples turns 64 units into 128. Call SetSize afterwards to
    // set the extent wanted.
    InitializeSizes(width, LevelsOfWidth(width));
    if (m_PhysicsHeightField != nullptr)
        EnsurePhysicsHeightField();
    RecreateColliders();
    NotifyOwner(kTerrainChangedHeightmap);
}

void Heightmap::InitializeSizes(int width, int levels)
{
    m_Width = m_Height = width;
    m_Levels = levels;
    const int patches = PatchCountOfLevels(levels);
    // Zero errors and zero ranges are already right for flat ground at height 0, so no statistics
    // refresh is needed after this.
    m_Heights.assign(size_t(width) * width, 0);
    m_PrecomputedError.assign(size_t(patches), 0.0f);
    m_MinMaxPatchHeights.assign(size_t(patches) * 2, 0.0f);
}

bool Heightmap::ValidateLoaded()
{
    // The tests run in order and each relies on those before it: the patch count is computed only
    // once the level count is known to be valid. Sample and patch lookups elsewhere do not check
    // the array sizes, so this has to pass before they are used on loaded data.
    const int levels = LevelsOfWidth(m_Width);
    const char* problem = nullptr;
    if (levels < 0 || m_Height != m_Width)
        problem = "its size is not a grid of patches";
    else if (m_Levels != levels)
        problem = "its level count does not match its size";
    else if (m_Heights.size() != size_t(m_Width) * m_Height)
        problem = "its sample count does not match its size";
    else if (m_PrecomputedError.size() != size_t(PatchCountOfLevels(levels)))
        problem = "its patch error count does not match its levels";
    else if (m_MinMaxPatchHeights.size() != 2 * m_PrecomputedError.size())
        problem = "its patch height count does not match its levels";
    else if (!std::isfinite(m_Scale.x) || !std::isfinite(m_Scale.y) || !std::isfinite(m_Scale.z))
        problem = "its scale is not finite";
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatToString("The terrain height map (%d x %d, %d levels, %d samples) is damaged: %s; "
                                     "using an empty 33 x 33 height map",
                                     m_Width, m_Height, m_Levels, int(m_Heights.size()), problem),
                      m_Owner);
    // A finite scale survives the reset; only a broken one is replaced. False tells the caller
    // that the loaded heights were dropped.
    if (!std::isfinite(m_Scale.x) || !std::isfinite(m_Scale.y) || !std::isfinite(m_Scale.z))
        m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    InitializeSizes(33, 1);
    return false;
}

int Heightmap::PatchIndex(int x, int z, int level) const
{
    // Patches are stored level by level, the finest first, and by rows of x within a level. With 3
    // levels, patch (1, 2) of level 1 is 1 + 2 * 4 = 9 past the 64 patches of level 0, so index
    // 73.
    int index = x + z * (1 << (m_Levels - level));
    for (int k = 0; k < level; k++)
        index += 1 << (2 * (m_Levels - k));
    return index;
}

float Heightmap::GetPatchError(int x, int z, int level) const
{
    // Can be infinite after a delayed edit, until ComputeDelayedLod has run.
    return m_PrecomputedError[PatchIndex(x, z, level)];
}

AABB Heightmap::GetPatchBounds(int x, int z, int level) const
{
    const int index = PatchIndex(x, z, level);
    // A patch spans 16 steps of 2^level samples: patch x = 2 at level 1 runs from sample 64 to 96.
    // The stored range is a fraction of the height scale, so it is multiplied back here.
    const float span = float(16 * (1 << level));
    const Vector3f min(float(x) * span * m_Scale.x, m_MinMaxPatchHeights[2 * index] * m_Scale.y,
                       float(z) * span * m_Scale.z);
    const Vector3f max(float(x + 1) * span * m_Scale.x, m_MinMaxPatchHeights[2 * index + 1] * m_Scale.y,
                       float(z + 1) * span * m_Scale.z);
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}

float Heightmap::GetHeightAcrossNeighbors(int x, int z, const TerrainRenderer* renderer) const
{
    if (renderer == nullptr)
        return GetHeight(x, z);
    const Heightmap* current = this;
    auto neighbour = [renderer](int side) -> const Heightmap* {
        const TerrainRenderer* other = renderer->GetNeighbor(side);
        TerrainData* data = other != nullptr ? other->GetTerrainData() : nullptr;
        return data != nullptr ? &data->GetHeightmap() : nullptr;
    };
    // Adjoining terrains share their border samples, so the shift skips the duplicate: x = -1
    // becomes 31 on a left neighbour 33 wide, and x = 33 becomes 1 on the right one. Without a
    // neighbour the coordinate stays outside and GetHeight clamps it.
    if (x < 0)
    {
        if (const Heightmap* left = neighbour(TerrainRenderer::kLeft))
        {
            x += left->m_Width - 1;
            current = left;
        }
    }
    else if (x >= current->m_Width)
    {
        if (const Heightmap* right = neighbour(TerrainRenderer::kRight))
        {
            x = x - current->m_Width + 1;
            current = right;
        }
    }
    if (z < 0)
    {
        if (const Heightmap* bottom = neighbour(TerrainRenderer::kBottom))
        {
            z += bottom->m_Height - 1;
            current = bottom;
        }
    }
    else if (z >= current->m_Height)
    {
        if (const Heightmap* top = neighbour(TerrainRenderer::kTop))
        {
            z = z - current->m_Height + 1;
            current = top;
        }
    }
    return current->GetHeight(x, z);
}

// Takes every 2^level-th sample into a 17 x 17 grid of world heights, x first. Patch x = 1 at
// level 2 reads samples 64, 68 and so on to 128; that last one is also the first of the next
// patch.
void Heightmap::FillSamplePatchGrid(int x, int z, int level, float* grid) const
{
    const int step = 1 << level;
    const float toWorld = m_Scale.y / float(kMaxHeight);
    for (int i = 0; i < kPatchSide; i++)
    {
        const size_t row = size_t((x * 16 + i) * step) * m_Height;
        for (int j = 0; j < kPatchSide; j++)
            grid[i * kPatchSide + j] = float(m_Heights[row + size_t((z * 16 + j) * step)]) * toWorld;
    }
}

float Heightmap::ComputePatchError(int x, int z, int level, const float* grid) const
{
    // Level 0 uses every sample, so it has nothing to approximate.
    if (level == 0)
        return 0.0f;
    const int step = 1 << level;
    const int n = 16 * step + 1;
    const float inverseStep = 1.0f / float(step);
    const int x0 = x * 16 * step, z0 = z * 16 * step;
    float error = 0.0f;
    for (int i = 0; i < n; i++)
    {
        const float gi = float(i) * inverseStep;
        const int i0 = std::min(int(gi), 16), i1 = std::min(i0 + 1, 16);
        const float di = gi - float(i0);
        const size_t row = size_t(x0 + i) * m_Height;
        for (int j = 0; j < n; j++)
        {
            const float gj = float(j) * inverseStep;
            const int j0 = std::min(int(gj), 16), j1 = std::min(j0 + 1, 16);
            const float dj = gj - float(j0);
            const float a = grid[i0 * kPatchSide + j0] + (grid[i0 * kPatchSide + j1] - grid[i0 * kPatchSide + j0]) * dj;
            const float b = grid[i1 * kPatchSide + j0] + (grid[i1 * kPatchSide + j1] - grid[i1 * kPatchSide + j0]) * dj;
            const float approx = a + (b - a) * di;
            const float truth = float(m_Heights[row + size_t(z0 + j)]) * m_Scale.y / float(kMaxHeight);
            // The patch error is the largest vertical gap, in world units, between a
            // full-resolution sample and the bilinear surface through the patch's grid.
            error = std::max(error, std::fabs(truth - approx));
        }
    }
    return error;
}

void Heightmap::ComputePatchMinMax(int index, const float* grid)
{
    const auto range = std::minmax_element(grid, grid + kPatchSamples);
    // A zero height scale has no height at all.
    const bool flat = m_Scale.y == 0.0f;
    // Stored as a fraction of the height scale, so GetPatchBounds can apply the current scale. The
    // grid passed in must hold world heights made with the same scale.
    m_MinMaxPatchHeights[2 * index] = flat ? 0.0f : *range.first / m_Scale.y;
    m_MinMaxPatchHeights[2 * index + 1] = flat ? 0.0f : *range.second / m_Scale.y;
}

void Heightmap::RefreshPatchStatistics(int xBase, int zBase, int width, int height, bool delayLod)
{
    float grid[kPatchSamples];
    for (int level = 0; level <= m_Levels; level++)
    {
        const int side = 1 << (m_Levels - level);
        const int span = 16 * (1 << level);
        // The reach is one step longer than the span, because a patch also owns the border samples
        // where the next one starts. An edit at x = 16 must refresh level 0 patch 0 as well as
        // patch 1. The inclusive tests may refresh a patch too many, which costs only time.
        const int reach = 17 * (1 << level);
        for (int z = 0; z < side; z++)
        {
            const int oz = z * span;
            if (!(oz + reach >= zBase && zBase + height >= oz))
                continue;
            for (int x = 0; x < side; x++)
            {
                const int ox = x * span;
                if (!(ox + reach >= xBase && xBase + width >= ox))
                    continue;
                const int index = PatchIndex(x, z, level);
                FillSamplePatchGrid(x, z, level, grid);
                // The error visits every sample under the patch, which is the costly part and so
                // the one that can be delayed. The height range needs only the 289 grid values and
                // is refreshed at once, keeping the bounds current during an edit.
                m_PrecomputedError[index] = delayLod ? kInfinity : ComputePatchError(x, z, level, grid);
                ComputePatchMinMax(index, grid);
            }
        }
    }
}

void Heightmap::RefreshAllStatistics()
{
    RefreshPatchStatistics(0, 0, m_Width, m_Height, false);
}

// Completes the edits made with delayLod: patches whose error is still infinite get a real one,
// and their indices are returned. A second call with no such edit between returns an empty list.
// The owner is not notified from here.
std::vector<int> Heightmap::ComputeDelayedLod()
{
    std::vector<int> computed;
    float grid[kPatchSamples];
    for (int level = 0; level <= m_Levels; level++)
    {
        const int side = 1 << (m_Levels - level);
        for (int z = 0; z < side; z++)
        {
            for (int x = 0; x < side; x++)
            {
                const int index = PatchIndex(x, z, level);
                if (m_PrecomputedError[index] != kInfinity)
                    continue;
                FillSamplePatchGrid(x, z, level, grid);
                m_PrecomputedError[index] = ComputePatchError(x, z, level, grid);
                ComputePatchMinMax(index, grid);
                computed.push_back(index);
            }
        }
    }
    return computed;
}

void Heightmap::FillPatchVertices(Mesh& mesh, int x, int z, int level, const TerrainRenderer* renderer) const
{
    Vector3f positions[kPatchSamples];
    Vector3f normals[kPatchSamples];
    Vector2f uvs[kPatchSamples];
    const int step = 1 << level;
    const float toWorld = m_Scale.y / float(kMaxHeight);
    for (int t = 0; t < kPatchSide; t++)
    {
        const int sx = (16 * x + t) * step;
        for (int i = 0; i < kPatchSide; i++)
        {
            const int sz = (16 * z + i) * step;
            // Vertices run x first, 17 per line, which is the numbering PatchTriangles::Add relies
            // on.
            const int vertex = t * kPatchSide + i;
            positions[vertex] = Vector3f(float(sx) * m_Scale.x, float(m_Heights[size_t(sx) * m_Height + sz]) * toWorld,
                                         float(sz) * m_Scale.z);
            uvs[vertex] = Vector2f(float(sx) / float(m_Width - 1), float(sz) / float(m_Height - 1));
            // Normals come from adjacent full-resolution samples whatever the patch level, so
            // patches of different levels agree at the vertices they share.
            normals[vertex] = ComputeSampleNormalAcrossNeighbors(sx, sz, renderer);
        }
    }
    mesh.SetVertices(positions, kPatchSamples);
    mesh.SetNormals(normals, kPatchSamples);
    mesh.SetUv(0, uvs, kPatchSamples);
    mesh.SetBounds(GetPatchBounds(x, z, level));
}

void Heightmap::FillPatchIndices(Mesh& mesh, int, int, int, int mask) const
{
    // Every patch has the same vertex layout, so only the mask selects the triangles; position and
    // level do not matter.
    const std::vector<UInt16>& indices = GetPatchIndexList(mask & 15);
    // The whole range: the mesh keeps the patch bounds it was given.
    mesh.SetIndices(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles,
                    kSetIndices16Bit | kSetIndicesWholeRange);
}

namespace
{
struct PatchTriangles
{
    std::vector<UInt16>& out;
    // Takes grid positions (x, z) and appends vertex numbers: (2, 3) becomes 2 * 17 + 3 = 37. The
    // argument order sets the winding, so new triangles must turn the same way as the interior
    // ones.
    void Add(int i0, int j0, int i1, int j1, int i2, int j2)
    {
        out.push_back(UInt16(i0 * kPatchSide + j0));
        out.push_back(UInt16(i1 * kPatchSide + j1));
        out.push_back(UInt16(i2 * kPatchSide + j2));
    }
};

// The triangles of one mask: stitched edges, corners, the interior.
void BuildPatchIndexList(int mask, std::vector<UInt16>& out)
{
    PatchTriangles t{out};
    // A set bit keeps the full edge and a clear bit stitches it: bit 0 is x = 0, bit 1 is x = 16,
    // bit 2 is z = 16 and bit 3 is z = 0.
    const bool b0 = (mask & 1) != 0, b1 = (mask & 2) != 0, b2 = (mask & 4) != 0, b3 = (mask & 8) != 0;
    // Stitched edges use only the even border vertices, which the coarser
    // neighbour's edge shares.
    if (!b0)
    {
        // Each pass covers two cells of the edge strip. For e = 2, one wide triangle joins border
        // vertices 2 and 4 to inner vertex 3, leaving border vertex 3 unused so that no crack
        // opens. The loop covers 2 to 14; the corner blocks below fill both ends.
        for (int e = 2; e <= 12; e += 2)
        {
            t.Add(1, e, 0, e, 1, e + 1);
            t.Add(0, e, 0, e + 2, 1, e + 1);
            t.Add(0, e + 2, 1, e + 2, 1, e + 1);
        }
    }
    if (!b1)
    {
        for (int e = 2; e <= 12; e += 2)
        {
            t.Add(15, e, 15, e + 1, 16, e);
            t.Add(16, e, 15, e + 1, 16, e + 2);
            t.Add(16, e + 2, 15, e + 1, 15, e + 2);
        }
    }
    if (!b2)
    {
        for (int e = 2; e <= 12; e += 2)
        {
            t.Add(e, 16, e + 1, 15, e, 15);
            t.Add(e + 1, 15, e, 16, e + 2, 16);
            t.Add(e + 2, 16, e + 2, 15, e + 1, 15);
        }
    }
    if (!b3)
    {
        for (int e = 2; e <= 12; e += 2)
        {
            t.Add(e, 0, e, 1, e + 1, 1);
            t.Add(e + 1, 1, e + 2, 0, e, 0);
            t.Add(e + 2, 0, e + 1, 1, e + 2, 1);
        }
    }
    // Corner 0: x = 0, z = 16 (bits 0 and 2).
    if (!b0 && !b2)
    {
        t.Add(0, 14, 1, 15, 1, 14);
        t.Add(1, 15, 2, 16, 2, 15);
        t.Add(0, 16, 1, 15, 0, 14);
        t.Add(2, 16, 1, 15, 0, 16);
    }
    else if (!b0)
    {
        t.Add(1, 15, 1, 14, 0, 14);
        t.Add(0, 16, 1, 15, 0, 14);
        t.Add(1, 15, 0, 16, 1, 16);
    }
    else if (!b2)
    {
        t.Add(0, 16, 1, 15, 0, 15);
        t.Add(1, 15, 2, 16, 2, 15);
        t.Add(2, 16, 1, 15, 0, 16);
    }
    // Corner 1: x = 16, z = 16 (bits 1 and 2).
    if (!b1 && !b2)
    {
        t.Add(15, 15, 16, 14, 15, 14);
        t.Add(14, 16, 15, 15, 14, 15);
        t.Add(15, 15, 16, 16, 16, 14);
        t.Add(15, 15, 14, 16, 16, 16);
    }
    else if (!b1)
    {
        t.Add(15, 14, 15, 15, 16, 14);
        t.Add(15, 15, 16, 16, 16, 14);
        t.Add(16, 16, 15, 15, 15, 16);
    }
    else if (!b2)
    {
        t.Add(15, 15, 16, 16, 16, 15);
        t.Add(14, 16, 15, 15, 14, 15);
        t.Add(15, 15, 14, 16, 16, 16);
    }
    // Corner 2: x = 0, z = 0 (bits 0 and 3).
    if (!b0 && !b3)
    {
        t.Add(1, 1, 0, 2, 1, 2);
        t.Add(2, 0, 1, 1, 2, 1);
        t.Add(1, 1, 0, 0, 0, 2);
        t.Add(1, 1, 2, 0, 0, 0);
    }
    else if (!b0)
    {
        t.Add(1, 2, 1, 1, 0, 2);
        t.Add(1, 1, 0, 0, 0, 2);
        t.Add(0, 0, 1, 1, 1, 0);
    }
    else if (!b3)
    {
        t.Add(1, 1, 0, 0, 0, 1);
        t.Add(2, 0, 1, 1, 2, 1);
        t.Add(1, 1, 2, 0, 0, 0);
    }
    // Corner 3: x = 16, z = 0 (bits 1 and 3).
    if (!b1 && !b3)
    {
        t.Add(16, 2, 15, 1, 15, 2);
        t.Add(15, 1, 14, 0, 14, 1);
        t.Add(16, 0, 15, 1, 16, 2);
        t.Add(14, 0, 15, 1, 16, 0);
    }
    else if (!b1)
    {
        t.Add(15, 1, 15, 2, 16, 2);
        t.Add(16, 0, 15, 1, 16, 2);
        t.Add(15, 1, 16, 0, 15, 0);
    }
    else if (!b3)
    {
        t.Add(16, 0, 15, 1, 16, 1);
        t.Add(15, 1, 14, 0, 14, 1);
        t.Add(14, 0, 15, 1, 16, 0);
    }
    // The interior gives up the outer row of cells on each stitched edge, which the strips and
    // corners above have filled. Mask 15 has no stitching and yields all 256 cells, 512 triangles.
    const int i0 = b0 ? 0 : 1, i1 = b1 ? 16 : 15, j0 = b3 ? 0 : 1, j1 = b2 ? 16 : 15;
    for (int j = j0; j < j1; j++)
    {
        for (int i = i0; i < i1; i++)
        {
            t.Add(i, j, i, j + 1, i + 1, j + 1);
            t.Add(i, j, i + 1, j + 1, i + 1, j);
        }
    }
}
} // namespace

const std::vector<UInt16>& Heightmap::GetPatchIndexList(int mask)
{
    // Shared by every terrain and kept until exit.
    static std::vector<UInt16> cache[16];
    std::vector<UInt16>& list = cache[mask & 15];
    // Every mask yields some triangles, so an empty list can only mean it has not been built yet.
    if (list.empty())
        BuildPatchIndexList(mask & 15, list);
    return list;
}

int Heightmap::GetPhysicsMaterialIndex() const
{
    PhysicMaterial* material = m_DefaultPhysicMaterial;
    // Without a material, or with a negative index, the samples use material 0.
    return material != nullptr ? std::max(material->GetMaterialIndex(), 0) : 0;
}

void Heightmap::FillPhysicsSamples(int xBase, int zBase, int width, int height, std::vector<UInt8>& out) const
{
    const int material = GetPhysicsMaterialIndex();
    out.resize(size_t(width) * height * 4);
    for (int i = 0; i < width; i++)
    {
        for (int j = 0; j < height; j++)
        {
            UInt8* sample = &out[(size_t(i) * height + j) * 4];
            const SInt16 value = m_Heights[size_t(xBase + i) * m_Height + (zBase + j)];
            std::memcpy(sample, &value, 2);
            sample[2] = UInt8(material | 0x80);
            sample[3] = UInt8(material & 0x7F);
        }
    }
}

void Heightmap::EnsurePhysicsHeightField()
{
    // Fewer than two samples per side make no cell, so nothing is created and an existing height
    // field is left alone.
    if (m_Width < 2 || m_Height < 2)
        return;
    std::vector<UInt8> samples;
    FillPhysicsSamples(0, 0, m_Width, m_Height, samples);
    PhysicsKit::HeightFieldDesc desc;
    desc.nbRows = UInt32(m_Width);
    desc.nbColumns = UInt32(m_Height);
    desc.format = PhysicsKit::kHeightFieldS16TM;
    desc.sampleStride = 4;
    desc.samples = samples.data();
    desc.verticalExtent = 0.0f;
    desc.thickness = 0.0f;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
    if (m_PhysicsHeightField != nullptr)
    {
        // An existing height field is reloaded in place, so m_PhysicsHeightField keeps its
        // address.
        m_PhysicsHeightField->LoadFromDesc(desc);
        return;
    }
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    // Without a physics SDK the pointer stays null, and later edits then skip their physics part.
    if (sdk != nullptr)
        m_PhysicsHeightField = sdk->CreateHeightField(desc);
}

void Heightmap::ReleasePhysicsHeightField()
{
    if (m_PhysicsHeightField == nullptr)
        return;
    PhysicsKit::SDK::ReleaseHeightField(*m_PhysicsHeightField);
    // Cleared so that a second release does nothing and edits no longer write to the freed height
    // field.
    m_PhysicsHeightField = nullptr;
}

void Heightmap::RefreshPhysics()
{
    // Unlike SetSize and SetResolution, this creates the height field if there is none. It goes
    // first so that the current samples are in place when the colliders rebuild their shapes.
    EnsurePhysicsHeightField();
    RecreateColliders();
}

void Heightmap::RecreateColliders()
{
    // Re-creation unlinks and links again: walk a copy.
    const std::vector<TerrainCollider*> colliders = m_Colliders;
    for (TerrainCollider* collider : colliders)
        collider->CreateShapeWithoutRigidbody();
}

void Heightmap::AddCollider(TerrainCollider& collider)
{
    // A collider is listed once however often it is added, so one removal unlinks it; removing one
    // that is not listed does nothing.
    if (std::find(m_Colliders.begin(), m_Colliders.end(), &collider) == m_Colliders.end())
        m_Colliders.push_back(&collider);
}

void Heightmap::RemoveCollider(TerrainCollider& collider)
{
    m_Colliders.erase(std::remove(m_Colliders.begin(), m_Colliders.end(), &collider), m_Colliders.end());
}

void Heightmap::NotifyOwner(int flags)
{
    // A height map may have no owner, in which case changes go unreported.
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(flags);
}
