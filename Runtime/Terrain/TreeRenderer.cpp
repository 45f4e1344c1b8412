/*
 * Draws a terrain's trees for a camera, near ones as meshes bent by the wind and far ones as
 * billboards showing imposter pictures. The constructor sorts the instances into a cluster tree;
 * Render derives its distances, walks that tree to split the visible instances, then queues
 * renderers for both kinds. RenderShadowCasters walks the same tree for trees that are off screen
 * but can still throw a shadow into view. Both passes reuse m_MeshTrees, m_Properties and
 * m_MeshDistanceSq, so they must run one after the other. The shadow pass also reads
 * m_MaxDistanceSq, which Render sets, so it finds no casters before the first Render has got that
 * far.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Wind/Wind.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kRuntimeHideFlags = 13;
const char* const kBillboardShaderName = "Hidden/TerrainEngine/BillboardTree";

struct TreePropertyNames
{
    FastPropertyName bendTree{"_TerrainEngineBendTree"};
    FastPropertyName color{"_Color"};
    FastPropertyName cutoff{"_Cutoff"};
    FastPropertyName scale{"_Scale"};
    FastPropertyName squashPlaneNormal{"_SquashPlaneNormal"};
    FastPropertyName squashAmount{"_SquashAmount"};
    FastPropertyName wind{"_Wind"};
    FastPropertyName mainTex{"_MainTex"};
    // The four slots match the four lights that SetupLights fills or blacks out.
    FastPropertyName lightDirections[4] = {
        FastPropertyName("_TerrainTreeLightDirections0"), FastPropertyName("_TerrainTreeLightDirections1"),
        FastPropertyName("_TerrainTreeLightDirections2"), FastPropertyName("_TerrainTreeLightDirections3")};
    FastPropertyName lightColors[4] = {
        FastPropertyName("_TerrainTreeLightColors0"), FastPropertyName("_TerrainTreeLightColors1"),
        FastPropertyName("_TerrainTreeLightColors2"), FastPropertyName("_TerrainTreeLightColors3")};
};

const TreePropertyNames& Names()
{
    // A local static is built on the first call, so the names are ready whichever initializer asks
    // for them first.
    static const TreePropertyNames names;
    return names;
}

// Resolved once when the module starts.
[[maybe_unused]] const TreePropertyNames& gNamesAtStart = Names();

void SetVector(MaterialPropertyBlock& block, FastPropertyName name, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    block.AddPropertyVector(name, values);
}

// Global values are shared by all materials, which suits the lights; values that differ per tree
// go through the property block instead.
void SetGlobal(FastPropertyName name, const Vector4f& value)
{
    Lumerka::GetGlobalProperties()->SetVector(name.index, value);
}

// Farthest first; equal distances keep no particular order.
void SortFarthestFirst(std::vector<TreeInstance>& trees)
{
    std::sort(trees.begin(), trees.end(), [](const TreeInstance& a, const TreeInstance& b) {
        // Reads the distance that the culling walk wrote, so sort only lists that walk has filled.
        // The strict comparison is what std::sort requires.
        return a.cameraDistanceSq > b.cameraDistanceSq;
    });
}

} // namespace

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
    : m_Database(nullptr), m_BillboardMaterial(nullptr), m_Root(nullptr), m_MaxDistanceSq(0.0f),
      m_MeshDistanceSq(0.0f), m_CrossFadeLength(0.0f), m_FadeEndDistanceSq(0.0f), m_LightmapIndex(lightmapIndex)
{
    bool anyMaterials = false;
    for (const TreeDatabase::PreparedPrototype& prototype : database.GetPreparedPrototypes())
        anyMaterials = anyMaterials || !prototype.meshMaterials.empty();
    // No prototype could be prepared. m_Database stays null, which makes Database() answer null
    // and turns the drawing and rebuilding methods into no-ops.
    if (!anyMaterials)
        return;
    m_Database = &database;
    m_TerrainData = &database.GetOwner();
    const Heightmap& heightmap = database.GetOwner().GetHeightmap();
    const Vector3f& scale = heightmap.GetScale();
    m_Placement.prototypes = &database.GetPreparedPrototypes();
    // The samples are the corners of the cells, so there is one cell fewer than samples: 513
    // samples spaced 2 apart span 1024 units. The height scale already covers the full height.
    m_Placement.size = Vector3f(scale.x * float(heightmap.GetWidth() - 1), scale.y,
                                scale.z * float(heightmap.GetHeight() - 1));
    m_Placement.position = position;
    // Must come before the billboard material is made, which takes its texture from the imposters.
    MakeImposters();

    if (Shader* shader = FindShaderInScriptMapper(kBillboardShaderName))
    {
        m_BillboardMaterial = Material::CreateFromShader(shader, kRuntimeHideFlags);
        if (m_BillboardMaterial->HasProperty(Names().mainTex))
            m_BillboardMaterial->SetTexture(Names().mainTex, m_Imposters->GetTexture());
    }
    else
    {
        // Without it no billboard can be drawn: none are queued.
        LogString(std::string("Unable to find ") + kBillboardShaderName + " shader");
    }

    // Without a root Render returns early; InjectTree or RebuildClusterTree can still build one
    // later.
    if (database.GetInstances().empty() || database.GetTreePrototypes().empty())
        return;
    m_Root = BuildClusterTree(database.GetInstances(), m_Placement, kInstancesPerLeaf);
}

TreeRenderer::~TreeRenderer()
{
    ClearBillboardMeshes();
    DeleteObject(m_BillboardMaterial);
    m_Imposters.reset();
    delete m_Root;
}

// The raw m_Database pointer can't tell whether its terrain data still exists, so m_TerrainData is
// looked at again on each call. Callers take null to mean there is nothing to work on.
TreeDatabase* TreeRenderer::Database() const
{
    if (m_Database == nullptr || static_cast<TerrainData*>(m_TerrainData) == nullptr)
        return nullptr;
    return m_Database;
}

void TreeRenderer::MakeImposters()
{
    // Dropping the old imposters first keeps two sets from existing at the same time, as the new
    // one would otherwise be built before the old one went.
    m_Imposters.reset();
    m_Imposters.reset(new ImposterRenderTexture(*m_Database));
}

void TreeRenderer::InvalidateImposters()
{
    // There are no imposters when the constructor found no materials.
    if (m_Imposters != nullptr)
        m_Imposters->InvalidateAngles();
}

// Takes ownership of the new root, which may be null. The batched leaves point into the old tree
// and must be forgotten before it is deleted, or the next Render would write to freed nodes.
void TreeRenderer::ReplaceRoot(TreeClusterNode* root)
{
    m_BatchedLeaves.clear();
    delete m_Root;
    m_Root = root;
}

void TreeRenderer::RebuildClusterTree(int instancesPerLeaf)
{
    if (Database() == nullptr)
        return;
    const std::vector<TreeInstance>& instances = m_Database->GetInstances();
    ReplaceRoot(instances.empty() ? nullptr : BuildClusterTree(instances, m_Placement, instancesPerLeaf));
}

// Tries to insert into the existing tree first. The fallback builds from the database's instances
// and not from the argument, so the tree must already have been added to the database.
void TreeRenderer::InjectTree(const TreeInstance& tree)
{
    if (Database() == nullptr)
        return;
    if (m_Root != nullptr && InsertIntoClusterTree(*m_Root, tree, m_Placement, kInstancesPerLeaf))
        return;
    ReplaceRoot(BuildClusterTree(m_Database->GetInstances(), m_Placement, kInstancesPerLeaf));
}

void TreeRenderer::ComputeDistances(const TreeRenderArguments& arguments)
{
    float meshDistance, farthest, crossFade;
    // Without imposters the mesh range and the farthest range are the same, so no tree falls into
    // the billboard band and trees beyond the mesh distance are not drawn.
    if (m_Imposters == nullptr || !m_Imposters->IsEnabled())
    {
        meshDistance = arguments.meshTreeDistance;
        farthest = arguments.meshTreeDistance;
        crossFade = 0.0f;
    }
    else
    {
        meshDistance = std::min(arguments.meshTreeDistance, arguments.treeDistance);
        farthest = arguments.treeDistance;
        crossFade = arguments.crossFadeLength;
        // The fade may not reach past the farthest distance. With meshes to 50 and trees to 200, a
        // length of 180 is cut to 150. A length of 20 ends the fade at 70, stored as 4900.
        if (crossFade < 0.0f)
            crossFade = 0.0f;
        else if (crossFade > farthest - meshDistance)
            crossFade = farthest - meshDistance;
    }
    // Squares are stored so that culling can compare squared distances without taking roots.
    m_MaxDistanceSq = farthest * farthest;
    m_MeshDistanceSq = meshDistance * meshDistance;
    m_CrossFadeLength = crossFade;
    m_FadeEndDistanceSq = (meshDistance + crossFade) * (meshDistance + crossFade);
}

void TreeRenderer::Render(Tavro::Camera& camera, const std::vector<Tavro::Light*>& lights,
                          const TreeRenderArguments& arguments)
{
    TreeCameraView view;
    view.camera = &camera;
    view.worldToClip = camera.GetWorldToClipMatrix();
    Tavro::GameObject* go = camera.GetGameObjectPtr();
    if (Tavro::Transform* transform = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr)
    {
        // The forward direction is used later as the normal of the plane that fading trees are
        // squashed onto.
        view.position = transform->GetPosition();
        view.forward = transform->TransformDirection(Vector3f(0, 0, 1));
    }
    else
        view.position = camera.GetPosition();
    Render(view, lights, arguments);
}

void TreeRenderer::Render(const TreeCameraView& view, const std::vector<Tavro::Light*>& lights,
                          const TreeRenderArguments& arguments)
{
    // A root and a database together mean the constructor got past its early return, so
    // m_Imposters is set for the code below.
    if (m_Root == nullptr || Database() == nullptr)
        return;
    const TreePropertyNames& names = Names();
    // Made again when the device's support changed, not every frame that a
    // made texture stays off.
    if (ImposterRenderTexture::IsSupported() != m_Imposters->WasMadeSupported())
    {
        MakeImposters();
        // The previous texture belonged to the imposters just replaced, so the material has to be
        // given the new one.
        if (m_BillboardMaterial != nullptr)
            m_BillboardMaterial->SetTexture(names.mainTex, m_Imposters->GetTexture());
    }
    ComputeDistances(arguments);

    Plane planes[6];
    ExtractFrustumPlanes(view.worldToClip, planes);

    // Works as mark and sweep: leaves batched last time are marked -1, and those still at -1 after
    // CullTrees lose their billboard mesh. The copy is needed because the member list is cleared
    // before culling.
    std::vector<TreeClusterNode*> lastBatched(m_BatchedLeaves);
    for (TreeClusterNode* leaf : lastBatched)
        if (leaf->meshState == 1)
            leaf->meshState = -1;
    m_BatchedLeaves.clear();
    m_MeshTrees.clear();

    std::vector<TreeInstance> billboards;
    CullTrees(m_Root, planes, billboards, view.position);
    for (TreeClusterNode* leaf : lastBatched)
    {
        if (leaf->meshState == -1)
        {
            leaf->DeleteBillboardMesh();
            leaf->meshState = 0;
        }
    }

    SortFarthestFirst(m_MeshTrees);
    // The unsigned cast turns a negative limit into a huge one, so -1 means no limit in practice.
    const size_t maxMeshTrees = size_t(UInt32(arguments.maxMeshTrees));
    if (m_MeshTrees.size() > maxMeshTrees)
    {
        // With 70 mesh trees and a limit of 50, the first 20 are moved, which are the farthest
        // because the list was just sorted. They become billboards, or are not drawn when
        // imposters are off.
        const size_t moved = m_MeshTrees.size() - maxMeshTrees;
        billboards.insert(billboards.end(), m_MeshTrees.begin(), m_MeshTrees.begin() + std::ptrdiff_t(moved));
        m_MeshTrees.erase(m_MeshTrees.begin(), m_MeshTrees.begin() + std::ptrdiff_t(moved));
    }
    // Sorted only now, so that the trees moved over from the mesh list take their place by
    // distance.
    SortFarthestFirst(billboards);

    SetupLights(lights);
    RenderSettings* settings = GetRenderSettingsPtr();
    if (IsGfxDevice() && settings != nullptr)
    {
        const ColorRGBAf ambient = settings->GetAmbientLight() * 0.5f;
        const float values[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
        GetGfxDevice().LoadAmbient(values);
    }
    const bool imposters = m_Imposters->IsEnabled();
    // Imposters are refreshed only for a real camera; a view without one uses the pictures as they
    // are.
    if (imposters && view.camera != nullptr)
        m_Imposters->UpdateImposters(*view.camera);
    SetupBillboardProperties(view.position);

    // Billboards need their shader and the imposter pictures.
    if (m_BillboardMaterial != nullptr && imposters)
    {
        // Leaves wholly beyond the fade go first, each with its own mesh. The loose billboards
        // come from leaves that reach into the nearer range and from the mesh limit.
        for (TreeClusterNode* leaf : m_BatchedLeaves)
            AddBillboardRenderer(leaf->billboardMesh, arguments.layer, view.camera);
        if (!billboards.empty())
            AddLooseBillboards(billboards, arguments.layer, view.camera);
    }

    const float time = GetWindTime();
    // These defaults stand when imposters are off, leaving the squash width below unscaled.
    float firstFactor = 0.0f, squash = 1.0f;
    if (imposters)
        m_Imposters->GetBillboardParams(firstFactor, squash);
    const float meshDistance = std::sqrt(m_MeshDistanceSq);
    const float crossFade = m_CrossFadeLength;
    for (const TreeInstance& tree : m_MeshTrees)
    {
        const TreeDatabase::PreparedPrototype* prototype = m_Placement.Find(tree.index);
        Mesh* mesh = prototype != nullptr ? static_cast<Mesh*>(prototype->mesh) : nullptr;
        if (mesh == nullptr)
            continue;
        const Vector3f world = m_Placement.WorldPosition(tree);
        float fade = 1.0f;
        // Without a fade length the division below would be by zero, so the tree keeps a fade of
        // 1.
        if (std::fabs(crossFade) >= 0.000001f)
        {
            const float u = std::clamp(((meshDistance + crossFade) - std::sqrt(tree.cameraDistanceSq)) / crossFade,
                                       0.0f, 1.0f);
            // Smoothstep, which eases both ends of the fade. With meshes to 50 and a length of 20,
            // a tree at 60 has u = 0.5 and fade 0.5, and one at 55 has u = 0.75 and fade of about
            // 0.84.
            fade = 3.0f * u * u - 2.0f * u * u * u;
        }
        Matrix4x4f bend;
        Vector4f wind;
        // The bend shrinks with the fade, so a tree at the end of it gets no rotation from the
        // wind.
        ComputeBendMatrix(m_Placement.WindBox(tree), prototype->bendFactor * fade, time, bend, wind);
        Matrix4x4f matrix;
        // The matrix only moves the tree. Its scale and bend reach the shader as properties, which
        // is why the bounds are scaled separately in AddTreeMeshRenderer.
        matrix.SetTranslate(world);
        float tint[4];
        const UInt8 lightmap[4] = {tree.lightmapColor.r, tree.lightmapColor.g, tree.lightmapColor.b,
                                   tree.lightmapColor.a};
        const UInt8 color[4] = {tree.color.r, tree.color.g, tree.color.b, tree.color.a};
        for (int k = 0; k < 4; k++)
            tint[k] = float(((int(lightmap[k]) + 1) * int(color[k])) >> 8) / 255.0f;
        // Trees inside the cross-fade are queued with shadows off.
        const bool shadows = fade >= 1.0f;
        // Submeshes without a material and materials without a submesh are left out: 3 submeshes
        // with 2 materials give 2 parts.
        const int parts = std::min(int(mesh->GetSubMeshCount()), int(prototype->meshMaterials.size()));
        for (int j = 0; j < parts; j++)
        {
            // The block is a member reused for each part, so it is emptied first;
            // AddTreeMeshRenderer hands its contents to the renderer.
            m_Properties.Clear();
            m_Properties.AddPropertyMatrix(names.bendTree, bend.GetPtr());
            const ColorRGBAf& base = prototype->baseColors[size_t(j)];
            SetVector(m_Properties, names.color, base.r * tint[0], base.g * tint[1], base.b * tint[2],
                      base.a * tint[3]);
            // Undoes the ratio from the prepared prototype: a scale of 2 gives a cut-off of 0.25,
            // and the default scale of 1 gives 0.5.
            m_Properties.AddPropertyFloat(names.cutoff, 0.5f / prototype->cutoffScales[size_t(j)]);
            SetVector(m_Properties, names.scale, tree.widthScale, tree.heightScale, tree.widthScale, 1.0f);
            // The normal is the view direction and w is half the billboard's width at this tree's
            // scale: width 3.8 and scale 2 give 3.8 when squash is 1.
            SetVector(m_Properties, names.squashPlaneNormal, view.forward.x, view.forward.y, view.forward.z,
                      0.5f * prototype->billboardWidth * tree.widthScale * squash);
            // Runs from 1 for a full tree down to 0.04 at the end of the fade, so the mesh never
            // becomes completely flat; a fade of 0.5 gives 0.52.
            m_Properties.AddPropertyFloat(names.squashAmount, fade + (1.0f - fade) * 0.04f);
            SetVector(m_Properties, names.wind, wind.x, wind.y, wind.z, wind.w);
            AddTreeMeshRenderer(*mesh, matrix, prototype->meshMaterials[size_t(j)], arguments.layer, view.camera, j,
                                shadows, tree.widthScale, tree.heightScale);
        }
    }
}

void TreeRenderer::CullTrees(TreeClusterNode* node, const Plane planes[6], std::vector<TreeInstance>& billboards,
                             const Vector3f& camera)
{
    if (node == nullptr)
        return;
    // Only horizontal distance counts, so a camera high above the terrain does not turn the trees
    // below it into billboards.
    const float h = HorizontalDistanceSq(node->bounds, camera);
    if (h > m_MaxDistanceSq || !AABBIntersectsFrustum(node->bounds, planes))
        return;
    if (!node->IsLeaf())
    {
        // The child on the far side of the splitting plane is visited first, so leaves are reached
        // roughly back to front. That matters for the batched leaves, which are not sorted by
        // distance afterwards.
        const bool positiveSide = Dot(node->splitPlane.normal, camera) + node->splitPlane.distance > 0.0f;
        CullTrees(positiveSide ? node->negativeChild : node->positiveChild, planes, billboards, camera);
        CullTrees(positiveSide ? node->positiveChild : node->negativeChild, planes, billboards, camera);
        return;
    }
    // The whole leaf lies beyond the fade, so it is drawn as one batched mesh and its trees are
    // not tested one by one.
    if (h > m_FadeEndDistanceSq)
    {
        node->viewCell = ComputeViewCell(node->bounds, camera);
        AcquireLeafBillboardMesh(*node);
        // The billboards' order within a leaf depends on the view cell, so they are sorted again
        // only when the camera has moved to another cell.
        if (node->sortedCell != node->viewCell)
        {
            node->sortedCell = node->viewCell;
            SortLeafBillboards(*node, node->viewCell);
        }
        return;
    }
    // Taken by reference because the distance is written into the leaf's own record before that
    // record is copied to a list.
    for (TreeInstance& tree : node->instances)
    {
        if (!AABBIntersectsFrustum(m_Placement.WorldBox(tree), planes))
            continue;
        const Vector3f world = m_Placement.WorldPosition(tree);
        tree.cameraDistanceSq = (world.x - camera.x) * (world.x - camera.x) + (world.z - camera.z) * (world.z - camera.z);
        // With the fade ending at 4900 and a maximum of 40000, a squared distance of 3600 gives a
        // mesh, 10000 a billboard and 40000 nothing.
        if (tree.cameraDistanceSq < m_FadeEndDistanceSq)
            m_MeshTrees.push_back(tree);
        else if (tree.cameraDistanceSq < m_MaxDistanceSq)
            billboards.push_back(tree);
    }
}

void TreeRenderer::CollectShadowCasters(TreeClusterNode* node, const Plane* casterPlanes, int casterPlaneCount,
                                        const Plane cameraPlanes[6], const Vector3f& camera)
{
    // Here m_MeshDistanceSq holds the squared shadow distance, put there by RenderShadowCasters,
    // while m_MaxDistanceSq is still the one from the last Render.
    if (node == nullptr || HorizontalDistanceSq(node->bounds, camera) > m_MeshDistanceSq ||
        SqrDistancePointAABB(camera, node->bounds) > m_MaxDistanceSq)
        return;
    if (!node->IsLeaf())
    {
        const bool positiveSide = Dot(node->splitPlane.normal, camera) + node->splitPlane.distance > 0.0f;
        CollectShadowCasters(positiveSide ? node->negativeChild : node->positiveChild, casterPlanes,
                             casterPlaneCount, cameraPlanes, camera);
        CollectShadowCasters(positiveSide ? node->positiveChild : node->negativeChild, casterPlanes,
                             casterPlaneCount, cameraPlanes, camera);
        return;
    }
    for (TreeInstance& tree : node->instances)
    {
        const Vector3f world = m_Placement.WorldPosition(tree);
        tree.cameraDistanceSq = (world.x - camera.x) * (world.x - camera.x) + (world.z - camera.z) * (world.z - camera.z);
        // Written as a negated less-than so that a distance that is not a number is dropped as
        // well.
        if (!(tree.cameraDistanceSq < m_MaxDistanceSq))
            continue;
        const AABB box = m_Placement.WorldBox(tree);
        // Takes trees inside the light's caster volume but outside the camera's view. Visible
        // trees are left out because Render queues those itself, and adding them here would queue
        // them twice.
        if (AABBIntersectsPlanes(box, casterPlanes, casterPlaneCount) && !AABBIntersectsFrustum(box, cameraPlanes))
            m_MeshTrees.push_back(tree);
    }
}

void TreeRenderer::RenderShadowCasters(Tavro::Light& light, Tavro::Camera& camera, float shadowDistance,
                                       int maxCasters, int layer)
{
    if (m_Root == nullptr || Database() == nullptr)
        return;
    ShadowCullData cullData;
    // Yields the camera planes and position too, so both plane sets passed on below come from the
    // same camera state.
    SetupShadowCullData(camera, camera.GetPosition(), cullData);
    Plane casterPlanes[kMaxShadowCasterCullPlanes];
    const int count = ComputeLightShadowCullPlanes(cullData, light, casterPlanes);
    RenderShadowCasters(casterPlanes, count, cullData.planes, cullData.position, &camera, shadowDistance,
                        maxCasters, layer);
}

void TreeRenderer::RenderShadowCasters(const Plane* casterPlanes, int casterPlaneCount, const Plane cameraPlanes[6],
                                       const Vector3f& cameraPosition, Tavro::Camera* camera, float shadowDistance,
                                       int maxCasters, int layer)
{
    if (m_Root == nullptr || Database() == nullptr)
        return;
    const TreePropertyNames& names = Names();
    // Overwrites the mesh distance of the last Render. The next Render computes it anew before
    // culling, so the change does not carry over.
    m_MeshDistanceSq = shadowDistance * shadowDistance;
    m_MeshTrees.clear();
    CollectShadowCasters(m_Root, casterPlanes, casterPlaneCount, cameraPlanes, cameraPosition);
    const size_t limit = size_t(UInt32(maxCasters));
    if (m_MeshTrees.size() > limit)
    {
        // Sorting is only needed to find the farthest trees to drop. Unlike in Render, the surplus
        // is not turned into billboards but left without a shadow.
        SortFarthestFirst(m_MeshTrees);
        m_MeshTrees.erase(m_MeshTrees.begin(), m_MeshTrees.begin() + std::ptrdiff_t(m_MeshTrees.size() - limit));
    }
    const float time = GetWindTime();
    for (const TreeInstance& tree : m_MeshTrees)
    {
        const TreeDatabase::PreparedPrototype* prototype = m_Placement.Find(tree.index);
        Mesh* mesh = prototype != nullptr ? static_cast<Mesh*>(prototype->mesh) : nullptr;
        if (mesh == nullptr)
            continue;
        Matrix4x4f bend;
        Vector4f wind;
        // The full bend is used, as there is no fade for off-screen casters.
        ComputeBendMatrix(m_Placement.WindBox(tree), prototype->bendFactor, time, bend, wind);
        Matrix4x4f matrix;
        matrix.SetTranslate(m_Placement.WorldPosition(tree));
        const int parts = std::min(int(mesh->GetSubMeshCount()), int(prototype->meshMaterials.size()));
        for (int j = 0; j < parts; j++)
        {
            m_Properties.Clear();
            m_Properties.AddPropertyMatrix(names.bendTree, bend.GetPtr());
            m_Properties.AddPropertyFloat(names.cutoff, 0.525f);
            SetVector(m_Properties, names.scale, tree.widthScale, tree.heightScale, tree.widthScale, 1.0f);
            // A zero plane together with an amount of 1 asks for no squashing. Both are set
            // because the block was cleared and the material is the same one the visible trees
            // use.
            SetVector(m_Properties, names.squashPlaneNormal, 0, 0, 0, 0);
            m_Properties.AddPropertyFloat(names.squashAmount, 1.0f);
            SetVector(m_Properties, names.wind, wind.x, wind.y, wind.z, wind.w);
            AddTreeMeshRenderer(*mesh, matrix, prototype->meshMaterials[size_t(j)], layer, camera, j, true,
                                tree.widthScale, tree.heightScale);
        }
    }
}

void TreeRenderer::SetupLights(const std::vector<Tavro::Light*>& lights)
{
    const TreePropertyNames& names = Names();
    // Lights beyond the fourth are ignored, so the order of the list decides which ones reach the
    // trees.
    const int n = std::min(int(lights.size()), 4);
    for (int i = 0; i < n; i++)
    {
        Tavro::Light* light = lights[size_t(i)];
        Tavro::GameObject* go = light != nullptr ? light->GetGameObjectPtr() : nullptr;
        Tavro::Transform* transform = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr;
        if (transform == nullptr)
        {
            // A black colour is enough to switch the slot off; its old direction stays but adds
            // nothing.
            SetGlobal(names.lightColors[i], Vector4f(0, 0, 0, 0));
            continue;
        }
        const Vector3f d = RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 0, 1));
        // Stored pointing back towards the light: an unrotated light shines along +z, so the
        // shader gets (0, 0, -1).
        SetGlobal(names.lightDirections[i], Vector4f(-d.x, -d.y, -d.z, 0.0f));
        const ColorRGBAf& c = light->GetColor();
        const float intensity = light->GetIntensity();
        SetGlobal(names.lightColors[i], Vector4f(c.r * intensity, c.g * intensity, c.b * intensity, c.a * intensity));
    }
    // Globals keep their values between calls, so unused slots are blacked out, or lights from an
    // earlier call would go on shining.
    for (int i = n; i < 4; i++)
        SetGlobal(names.lightColors[i], Vector4f(0, 0, 0, 0));
}

void TreeRenderer::ComputeBendMatrix(const AABB& windBox, float bend, float time, Matrix4x4f& matrix,
                                     Vector4f& wind)
{
    wind = ComputeWindAtBounds(GetActiveWindZones(), windBox, time);
    float length = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    Vector3f axis(0, 0, 0);
    // The axis is horizontal and at right angles to the wind, so the tree leans downwind: wind
    // along +x gives the axis (0, 0, -1). In near calm both axis and length stay zero, which
    // avoids the division and leaves no lean.
    if (length > 0.00001f)
        axis = Vector3f(wind.z / length, 0.0f, -wind.x / length);
    else
        length = 0.0f;
    // Half the angle in radians, as a quaternion needs. The lean is 7 degrees per unit of bend and
    // wind strength, so 1 and 1 give about 0.061.
    const float h = bend * 7.0f * 0.0174533f * length * 0.5f;
    const Quaternionf windBend(axis.x * std::sin(h), 0.0f, axis.z * std::sin(h), std::cos(h));
    const Vector3f& c = windBox.GetCenter();
    // The noise is read at a place that depends on both position and time, so trees standing apart
    // sway out of step.
    const float noiseX = PerlinNoise::NoiseNormalized(c.x * 0.22f - 4.7f * time, c.x * 9.005f);
    const float noiseZ = PerlinNoise::NoiseNormalized(c.z * 0.22f - 4.3f * time, c.z * 9.005f);
    // Turbulence follows wind.w: with bend 1, w 10 and a noise value of 1, the tilt about x is 0.7
    // * 10 = 7 degrees.
    const float k = bend * 0.0174533f * wind.w;
    const Quaternionf turbulence = EulerToQuaternion(Vector3f(0.7f * noiseX * k, 0.0f, 0.5f * noiseZ * k));
    // The turbulence is applied first and the steady lean on top of it. There is no translation,
    // since the tree's place is in the renderer's own matrix.
    matrix.SetTranslationRotationScale(Vector3f::zero, windBend * turbulence, Vector3f(1, 1, 1));
}

void TreeRenderer::AddTreeMeshRenderer(Mesh& mesh, const Matrix4x4f& matrix, Material* material, int layer,
                                       Tavro::Camera* camera, int submesh, bool shadows, float widthScale,
                                       float heightScale)
{
    const AABB& local = mesh.GetLocalAABB();
    const Vector3f& c = local.GetCenter();
    const Vector3f& e = local.GetExtent();
    // Moves the centre so that the foot stays put while the height scales: centre 5 and extent 5
    // at scale 2 become 10 and 10, covering 0 to 20. Unscaled bounds would let large trees be
    // culled while still in view.
    const AABB bounds(Vector3f(c.x, c.y + e.y * (heightScale - 1.0f), c.z),
                      Vector3f(e.x * widthScale, e.y * heightScale, e.z * widthScale));
    IntermediateRenderer* renderer = ConstructIntermediateRenderer(matrix, bounds, &mesh, PPtr<Object>(material),
                                                                   layer, shadows, shadows, submesh);
    // Uses whatever the caller last put into m_Properties, so the block must be filled before this
    // call.
    renderer->SetPropertyBlock(m_Properties);
    // Only whether the terrain has a lightmap index is passed on: -1 stays -1, and any other index
    // becomes 254.
    renderer->SetLightmapIndex(m_LightmapIndex == -1 ? -1 : 254);
    AddIntermediateRenderer(renderer, camera);
}
