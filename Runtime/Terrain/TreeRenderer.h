#pragma once

// Draws the trees of one terrain for one camera at a time: trees near the
// camera as their prefab's mesh (one one-frame draw per material, bent by
// the wind), squashed towards the camera while they fade out in a band
// beyond that, and farther away as camera-facing billboards showing the
// prototype's picture in the imposter texture. Whole distant leaves of the
// partition are drawn from billboard meshes kept across frames. Also queues
// off-screen trees that cast shadows into the view. A plain native object
// owned by its managed wrapper.

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/MaterialPropertyBlock.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TreeClusterTree.h"

class Material;
class Mesh;
class TerrainData;
namespace Tavro
{
class Camera;
class Light;
} // namespace Tavro

// What scripts pass for one camera's render, in this order.
struct TreeRenderArguments
{
    float meshTreeDistance;
    float treeDistance;
    float crossFadeLength;
    SInt32 maxMeshTrees;
    SInt32 layer;
};

// What a render needs of its camera, in world space.
struct TreeCameraView
{
    Vector3f position = Vector3f::zero;
    Vector3f forward = Vector3f(0, 0, 1);
    Matrix4x4f worldToClip;
    // The camera the draws are queued for and the imposters are rendered
    // for; null queues them for every camera and renders no imposters.
    Tavro::Camera* camera = nullptr;
};

// Billboards in TreeRenderer_billboards.cpp.
class TreeRenderer
{
public:
    TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    void Render(Tavro::Camera& camera, const std::vector<Tavro::Light*>& lights, const TreeRenderArguments& arguments);
    void Render(const TreeCameraView& view, const std::vector<Tavro::Light*>& lights,
                const TreeRenderArguments& arguments);
    void RenderShadowCasters(Tavro::Light& light, Tavro::Camera& camera, float shadowDistance, int maxCasters,
                             int layer);
    // With the caster planes and the camera's planes given.
    void RenderShadowCasters(const Plane* casterPlanes, int casterPlaneCount, const Plane cameraPlanes[6],
                             const Vector3f& cameraPosition, Tavro::Camera* camera, float shadowDistance,
                             int maxCasters, int layer);
    void ReloadTrees() { RebuildClusterTree(kInstancesPerLeaf); }
    void RemoveTrees() { RebuildClusterTree(kInstancesPerLeaf); }
    void InjectTree(const TreeInstance& tree);
    void RebuildClusterTree(int instancesPerLeaf);
    void InvalidateImposters();

    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    // Inert: no prototype with materials; every call does nothing.
    bool IsInert() const { return m_Database == nullptr; }
    const TreeClusterNode* GetRoot() const { return m_Root; }
    const std::vector<TreeInstance>& GetMeshTrees() const { return m_MeshTrees; }
    const std::vector<TreeClusterNode*>& GetBatchedLeaves() const { return m_BatchedLeaves; }
    const ImposterRenderTexture* GetImposterTexture() const { return m_Imposters.get(); }
    Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    // The billboard meshes of the trees drawn one by one this frame, each
    // of at most kMaxBillboardsPerMesh trees; null or empty before any.
    Mesh* GetLooseBillboardMesh() const
    {
        return m_LooseBillboardMeshes.empty() ? nullptr : m_LooseBillboardMeshes[0];
    }
    const std::vector<Mesh*>& GetLooseBillboardMeshes() const { return m_LooseBillboardMeshes; }
    const Vector3f& GetTerrainSize() const { return m_Placement.size; }
    float GetMaxDistanceSq() const { return m_MaxDistanceSq; }
    float GetMeshDistanceSq() const { return m_MeshDistanceSq; }
    float GetCrossFadeLength() const { return m_CrossFadeLength; }
    float GetFadeEndDistanceSq() const { return m_FadeEndDistanceSq; }

    // The bend of a tree in the wind at its box: the rotation, and the wind
    // the shaders get.
    static void ComputeBendMatrix(const AABB& windBox, float bend, float time, Matrix4x4f& matrix, Vector4f& wind);
    // Fills a billboard mesh with four vertices per tree (of the first
    // kMaxBillboardsPerMesh); with triangles in tree order.
    void BuildBillboardMesh(Mesh& mesh, const TreeInstance* trees, size_t count, bool withTriangles) const;

    static const int kInstancesPerLeaf = 500;
    // Four vertices a tree, addressed by 16-bit indices.
    static constexpr size_t kMaxBillboardsPerMesh = 65536 / 4;

private:
    void ComputeDistances(const TreeRenderArguments& arguments);
    void CullTrees(TreeClusterNode* node, const Plane planes[6], std::vector<TreeInstance>& billboards,
                   const Vector3f& camera);
    void CollectShadowCasters(TreeClusterNode* node, const Plane* casterPlanes, int casterPlaneCount,
                              const Plane cameraPlanes[6], const Vector3f& camera);
    void AcquireLeafBillboardMesh(TreeClusterNode& leaf);
    void SortLeafBillboards(TreeClusterNode& leaf, int cell) const;
    void SetupBillboardProperties(const Vector3f& cameraPosition);
    void AddBillboardRenderer(Mesh* mesh, int layer, Tavro::Camera* camera);
    // Fills the loose billboard mesh with the trees and queues it.
    void AddLooseBillboards(const std::vector<TreeInstance>& trees, int layer, Tavro::Camera* camera);
    void AddTreeMeshRenderer(Mesh& mesh, const Matrix4x4f& matrix, Material* material, int layer,
                             Tavro::Camera* camera, int submesh, bool shadows, float widthScale,
                             float heightScale);
    void SetupLights(const std::vector<Tavro::Light*>& lights);
    void ClearBillboardMeshes();
    void ReplaceRoot(TreeClusterNode* root);
    void MakeImposters();
    // The database while its terrain data exists: a renderer outliving its
    // data draws nothing instead of reading freed prototypes.
    TreeDatabase* Database() const;

    MaterialPropertyBlock m_Properties;
    TreeDatabase* m_Database;
    PPtr<TerrainData> m_TerrainData;
    Material* m_BillboardMaterial;
    TreePlacement m_Placement;
    TreeClusterNode* m_Root;
    float m_MaxDistanceSq;
    float m_MeshDistanceSq;
    float m_CrossFadeLength;
    float m_FadeEndDistanceSq;
    int m_LightmapIndex;
    std::vector<Mesh*> m_LooseBillboardMeshes;
    std::vector<TreeInstance> m_MeshTrees;
    std::vector<TreeClusterNode*> m_BatchedLeaves;
    std::unique_ptr<ImposterRenderTexture> m_Imposters;
};
