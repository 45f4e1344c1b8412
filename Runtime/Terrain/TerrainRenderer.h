#pragma once

// Draws the height map of one terrain for one camera at a time: picks per
// camera which patches of the quadtree to draw from a screen-space error
// bound, keeps neighbouring drawn patches within one level of each other
// (across terrain borders too), keeps one 17 x 17 mesh per drawn patch with
// its borders stitched to coarser neighbours, and queues every drawn patch
// as a one-frame draw with the splat passes near the camera or the base map
// farther away. A plain native object owned by its managed wrapper; per
// camera render its owner calls RenderStep1, SetNeighbors, RenderStep2 and
// RenderStep3 in that order.

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"

class Material;
class Mesh;
class SplatMaterials;
class TerrainData;
namespace Tavro
{
class Camera;
}

class TerrainRenderer
{
public:
    enum Neighbor
    {
        kTop = 0,    // z+
        kRight = 1,  // x+
        kBottom = 2, // z-
        kLeft = 3,   // x-
    };
    enum PatchState
    {
        kHidden = 0, // covered by a drawn ancestor
        kSplit = 1,  // the children decide
        kDrawn = 2,
    };

    struct Patch
    {
        // Owned while the patch is drawn.
        Mesh* mesh = nullptr;
        int edgeMask = -1;
        float error = 1.0f;
        int state = kHidden;
        int previousState = kHidden;
        int x = 0, z = 0, level = 0;
        AABB bounds;
        bool nearCamera = false;
    };

    TerrainRenderer(int unused, PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    // Deletes the patch meshes; renderers that still link here forget it.
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    void ReloadAll();
    void ReloadBounds();
    void ReloadPrecomputedError();
    void RenderStep1(Tavro::Camera& camera, int maxLevel, float pixelError, float basemapDistance);
    // The same for a camera at the position with this vertical field of view
    // (degrees), near plane and height in pixels.
    void RenderStep1(const Vector3f& cameraPosition, float fieldOfView, float nearPlane, float pixelHeight,
                     int maxLevel, float pixelError, float basemapDistance);
    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);
    void RenderStep2();
    // Draws go to the camera's one-frame list (the scene's for a null camera).
    void RenderStep3(Tavro::Camera* camera, int layer, bool castShadows, Material* templateMaterial);
    void Cleanup();

    TerrainData* GetTerrainData() const;
    void SetTerrainData(PPtr<TerrainData> terrainData) { m_TerrainData = terrainData; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    const TerrainRenderer* GetNeighbor(int side) const { return m_Neighbors[side]; }
    const Vector3f& GetPosition() const { return m_Position; }
    int GetLevels() const { return m_Levels; }
    int GetMaxLevel() const { return m_MaxLevel; }
    float GetLodFactor() const { return m_LodFactor; }
    const std::vector<Patch>& GetPatches() const { return m_Patches; }
    // The record of (x, z, level); null outside this terrain.
    const Patch* GetPatch(int x, int z, int level) const;
    // The edge mask RenderStep3 gives a drawn patch.
    int ComputeEdgeMask(const Patch& patch) const;

private:
    void Init();
    int PatchIndex(int x, int z, int level) const;
    Patch* FindPatch(int x, int z, int level);
    // The same-level neighbour of (x, z, level), looked up in the
    // neighbouring terrain past this one's border; its owner in `owner`.
    Patch* FindNeighborPatch(int x, int z, int level, TerrainRenderer*& owner);
    void Choose(Patch& patch);
    void HideDescendants(const Patch& patch);
    void FixUp(Patch& patch);
    void FixUpDrawn(Patch& patch);
    void ForceDraw(Patch& patch);
    void Submit(Patch& patch);
    void Walk(Patch& patch);
    void ReleaseBelow(Patch& patch);
    void BuildMesh(Patch& patch, int mask);
    void DeleteMesh(Patch& patch);
    float SquaredDistanceTo(const Patch& patch) const;

    TerrainRenderer* m_Neighbors[4];
    Vector3f m_Scale;
    std::vector<Patch> m_Patches;
    int m_Levels;
    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    Vector3f m_Position;
    bool m_CastShadows;
    Vector3f m_CameraPosition;
    int m_MaxLevel;
    float m_LodFactor;
    float m_BasemapDistanceSqr;
    int m_Layer;
    Tavro::Camera* m_Camera;
    Material* m_BasemapMaterial;
    Material** m_SplatPassMaterials;
    int m_SplatPassCount;
    PPtr<TerrainData> m_TerrainData;
    int m_LightmapIndex;
};
