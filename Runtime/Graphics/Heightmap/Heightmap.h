#pragma once

// The elevation grid of a terrain data asset: 16-bit samples on a square
// grid of 16 * 2^L + 1 per side (sample (x, z) at x * height + z, 32766 the
// top of the terrain), the quadtree of 17 x 17 patches with each patch's
// error and its minimum and maximum, height and normal queries, the patch
// meshes of the terrain renderer, and the physics kit's height field that
// every terrain collider on the asset shares.
//
// Patch index of (x, z, level): x + z * 2^(L - level) plus the patches of all
// finer levels, so level 0 comes first and the root is the last entry.

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"

namespace PhysicsKit
{
class HeightField;
}
class Mesh;
class TerrainCollider;
class TerrainData;
class TerrainRenderer;

class Heightmap
{
public:
    // Samples per side stay within this: 16 * 2^8 + 1.
    static constexpr int kMaxResolution = 4097;
    // The value of the top of the terrain.
    static constexpr int kMaxHeight = 32766;

    explicit Heightmap(TerrainData* owner);
    // Releases the physics height field and unlinks the colliders.
    virtual ~Heightmap();

    DECLARE_SERIALIZE(Heightmap)

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    Vector3f GetSize() const;
    void SetSize(const Vector3f& size);
    PPtr<PhysicMaterial> GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    void SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material) { m_DefaultPhysicMaterial = material; }
    const std::vector<SInt16>& GetRawHeights() const { return m_Heights; }
    int GetPatchCount() const { return int(m_PrecomputedError.size()); }

    // World height of a sample; coordinates clamped into the grid.
    float GetHeight(int x, int z) const;
    // World height between samples, on the triangle of the cell's diagonal
    // from (x, z) to (x + 1, z + 1); u along x and v along z, 0..1.
    float GetInterpolatedHeight(float u, float v) const;
    // out[j * width + i] = normalized height of (xBase + i, zBase + j). The
    // caller keeps the block inside the grid.
    void GetHeights(int xBase, int zBase, int width, int height, float* out) const;
    // in[j * width + i] is the normalized height of (xBase + i, zBase + j).
    // The caller keeps the block inside the grid.
    void SetHeights(int xBase, int zBase, int width, int height, const float* in, bool delayLod);
    Vector3f GetInterpolatedNormal(float u, float v) const;
    // Degrees.
    float GetSteepness(float u, float v) const;
    static int GetAdjustedSize(int resolution);
    // Resizes to GetAdjustedSize(resolution) samples per side, all zero.
    void SetResolution(int resolution);
    // Computes every patch error still pending (+infinity); their indices.
    std::vector<int> ComputeDelayedLod();

    int PatchIndex(int x, int z, int level) const;
    float GetPatchError(int x, int z, int level) const;
    float GetPatchErrorByIndex(int index) const { return m_PrecomputedError[index]; }
    AABB GetPatchBounds(int x, int z, int level) const;
    // World height of a sample that may lie beyond this grid, read from the
    // renderer's neighbouring terrains; a plain clamped lookup without one.
    float GetHeightAcrossNeighbors(int x, int z, const TerrainRenderer* renderer) const;
    Vector3f ComputeSampleNormal(int x, int z) const;
    Vector3f ComputeSampleNormalAcrossNeighbors(int x, int z, const TerrainRenderer* renderer) const;

    // The terrain renderer's patch meshes: 17 x 17 vertices relative to the
    // terrain's origin, and the triangles for an edge mask (bit i set: the
    // neighbour (x - 1), (x + 1), (z + 1), (z - 1) is drawn as fine or finer;
    // clear: the edge is stitched to a coarser neighbour).
    void FillPatchVertices(Mesh& mesh, int x, int z, int level, const TerrainRenderer* renderer) const;
    void FillPatchIndices(Mesh& mesh, int x, int z, int level, int mask) const;
    // The shared 16-bit triangle list of an edge mask (0..15), built once.
    static const std::vector<UInt16>& GetPatchIndexList(int mask);

    // The physics side.
    void RefreshPhysics();
    void EnsurePhysicsHeightField();
    void ReleasePhysicsHeightField();
    void RecreateColliders();
    PhysicsKit::HeightField* GetPhysicsHeightField() const { return m_PhysicsHeightField; }
    int GetPhysicsMaterialIndex() const;
    void AddCollider(TerrainCollider& collider);
    void RemoveCollider(TerrainCollider& collider);
    const std::vector<TerrainCollider*>& GetColliders() const { return m_Colliders; }

    // Loaded data whose counts disagree with the sizes (or sizes that are
    // not a grid of patches) become an empty 33 x 33 map, with an error;
    // true when the data were kept.
    bool ValidateLoaded();

private:
    void InitializeSizes(int width, int levels);
    void FillSamplePatchGrid(int x, int z, int level, float* grid) const;
    float ComputePatchError(int x, int z, int level, const float* grid) const;
    void ComputePatchMinMax(int index, const float* grid);
    void RefreshPatchStatistics(int xBase, int zBase, int width, int height, bool delayLod);
    void RefreshAllStatistics();
    void FillPhysicsSamples(int xBase, int zBase, int width, int height, std::vector<UInt8>& out) const;
    void NotifyOwner(int flags);

    TerrainData* m_Owner;
    std::vector<SInt16> m_Heights;
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    // Not owned; each is linked while its height-field shape exists.
    std::vector<TerrainCollider*> m_Colliders;
    int m_Width;
    int m_Height;
    int m_Levels;
    Vector3f m_Scale;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    PhysicsKit::HeightField* m_PhysicsHeightField;
};

// Stored on the asset: the node flag of vectors in type trees.
const int kVectorTypeTreeFlag = 0x200000;

template<class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    // 16-bit samples: the array is followed by its alignment.
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
    transfer.TransferWithTypeString(m_Width, "m_Width", "int");
    transfer.TransferWithTypeString(m_Height, "m_Height", "int");
    transfer.TransferWithTypeString(m_Levels, "m_Levels", "int");
    transfer.Transfer(m_Scale, "m_Scale", kVectorTypeTreeFlag);
}
