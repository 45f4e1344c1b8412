/*
 * Keeps a terrain's tree prototypes and placed instances, and turns each prototype into a record
 * the renderer can draw from. Edits to the instances end in ClampTreeInstances and then a
 * notification through the owning TerrainData, so users are told only once positions and indices
 * are in order. Changed prototypes go through RefreshPrototypes, which throws away the prepared
 * records and builds them again. A record owns its material copies and deletes them when
 * destroyed.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const int kRuntimeHideFlags = 13;

// Positions come from scripts: a not-a-number one lands at 0, so every
// tree stays inside the terrain as the renderers and the collider expect.
float Clamp01(float value)
{
    // The comparison is false for a not-a-number value, which therefore takes the same branch as
    // the negatives.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

std::string PrefabName(const Tavro::GameObject& prefab)
{
    return prefab.GetName();
}
} // namespace

TreeDatabase::PreparedPrototype::~PreparedPrototype()
{
    Release();
}

// The source must end up owning nothing, or its destructor would delete materials that the new
// record now holds.
TreeDatabase::PreparedPrototype::PreparedPrototype(PreparedPrototype&& other) noexcept
    : prefab(other.prefab), mesh(other.mesh), cutoffScales(std::move(other.cutoffScales)),
      meshMaterials(std::move(other.meshMaterials)), baseColors(std::move(other.baseColors)),
      billboardMaterials(std::move(other.billboardMaterials)), boundsHeight(other.boundsHeight),
      boundsTop(other.boundsTop), billboardWidth(other.billboardWidth), widthToHeight(other.widthToHeight),
      localBounds(other.localBounds), bendFactor(other.bendFactor)
{
    other.meshMaterials.clear();
    other.billboardMaterials.clear();
}

void TreeDatabase::PreparedPrototype::Release()
{
    for (Material* material : billboardMaterials)
        DeleteObject(material);
    for (Material* material : meshMaterials)
        DeleteObject(material);
    billboardMaterials.clear();
    meshMaterials.clear();
    baseColors.clear();
    cutoffScales.clear();
}

// Expects a fresh record, because the assign calls below overwrite material pointers without
// deleting them. Each early return leaves the material arrays empty, and the renderer then draws
// no part of this prototype.
void TreeDatabase::PreparedPrototype::Set(const TreePrototype& prototype, float bend, TerrainData& owner)
{
    prefab = prototype.prefab;
    Tavro::GameObject* go = prefab;
    if (go == nullptr)
    {
        TAVRO_REPORT(FormatToString("A tree couldn't be loaded because the prefab is missing.\nPlease select any "
                                         "instance of the %s asset in a scene and make it reference only tree "
                                         "prefabs that exist.",
                                         owner.GetName()),
                     kError, owner.GetInstanceID());
        return;
    }
    Tavro::MeshFilter* filter = go->QueryComponent<Tavro::MeshFilter>();
    Mesh* sharedMesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    Tavro::Renderer* renderer = go->QueryComponent<Tavro::Renderer>();
    if (sharedMesh == nullptr || renderer == nullptr)
    {
        WarningStringObject("The tree " + PrefabName(*go) +
                                " couldn't be instanced because the prefab contains no valid mesh renderer",
                            go);
        return;
    }
    mesh = filter->GetSharedMeshReference();
    const int count = renderer->GetMaterialCount();
    // All materials are checked before the first copy is made, so one missing material leaves the
    // arrays empty rather than half filled.
    for (int i = 0; i < count; i++)
    {
        if (dynamic_cast<Material*>(static_cast<Object*>(renderer->GetMaterial(i))) == nullptr)
        {
            WarningStringObject("The tree " + PrefabName(*go) +
                                    " couldn't be instanced because one of the materials is missing",
                                go);
            return;
        }
    }
    billboardMaterials.assign(size_t(count), nullptr);
    meshMaterials.assign(size_t(count), nullptr);
    baseColors.assign(size_t(count), ColorRGBAf(0, 0, 0, 0));
    cutoffScales.assign(size_t(count), 1.0f);
    for (int i = 0; i < count; i++)
    {
        Material* material = dynamic_cast<Material*>(static_cast<Object*>(renderer->GetMaterial(i)));
        if (!SetMaterial(i, *material))
            WarningStringObject("The tree " + PrefabName(*go) +
                                    " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting "
                                    "will not work correctly.",
                                go);
    }
    SetBounds(sharedMesh->GetLocalAABB());
    bendFactor = bend;
}

void TreeDatabase::PreparedPrototype::SetBounds(const AABB& bounds)
{
    localBounds = bounds;
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    boundsTop = c.y + e.y;
    boundsHeight = 2.0f * e.y;
    // The width is measured from the mesh's origin, not its centre, so an off-centre mesh gets a
    // wider billboard. Centre x 1 with extent 2 spans -1 to 3; if z reaches less far, the width is
    // 1.9 * 3 = 5.7.
    billboardWidth = 1.9f * std::max(std::max(std::fabs(c.x - e.x), std::fabs(c.x + e.x)),
                                     std::max(std::fabs(c.z - e.z), std::fabs(c.z + e.z)));
    // A flat mesh has no height to relate the width to: it counts as square
    // rather than infinitely wide in the imposter layout.
    widthToHeight = boundsHeight > 0.0f ? billboardWidth / boundsHeight : 1.0f;
}

// An index outside the slots changes nothing and still answers true, so the caller logs no shader
// warning for it.
bool TreeDatabase::PreparedPrototype::SetMaterial(int index, Material& material)
{
    if (index < 0 || index >= int(meshMaterials.size()))
        return true;
    static const FastPropertyName kColor("_Color");
    static const FastPropertyName kCutoff("_Cutoff");
    const size_t j = size_t(index);
    baseColors[j] = material.HasProperty(kColor) ? material.GetColor(kColor) : ColorRGBAf(1, 1, 1, 1);
    cutoffScales[j] = 1.0f;
    // Stored as a ratio to 0.5: a cut-off of 0.25 gives 2. The mesh pass divides 0.5 by this again
    // to get the cut-off back.
    if (material.HasProperty(kCutoff))
        cutoffScales[j] = 0.5f / material.GetFloat(kCutoff);
    // The two copies must be separate objects, since the billboard one may have its shader
    // replaced below while the mesh one keeps the source's shader.
    for (std::vector<Material*>* slots : {&meshMaterials, &billboardMaterials})
    {
        DeleteObject((*slots)[j]);
        (*slots)[j] = Material::CreateFromMaterial(material, kRuntimeHideFlags);
    }
    Shader* shader = billboardMaterials[j]->GetShader();
    Shader* billboard = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    // The billboard copy stays in its slot with the shader it was copied with.
    if (billboard == nullptr)
        return false;
    billboardMaterials[j]->SetShader(billboard);
    return true;
}

TreeDatabase::~TreeDatabase()
{
    m_PreparedPrototypes.clear();
}

void TreeDatabase::ClampTreeInstances()
{
    // The last valid index: with 3 prototypes it is 2, so an index of 7 becomes 2 and one of -4
    // becomes 0.
    const int maxIndex = int(m_TreePrototypes.size()) - 1;
    for (TreeInstance& tree : m_Instances)
    {
        tree.position.x = Clamp01(tree.position.x);
        tree.position.y = Clamp01(tree.position.y);
        tree.position.z = Clamp01(tree.position.z);
        if (tree.index < 0)
            tree.index = 0;
        else if (tree.index > maxIndex)
            tree.index = maxIndex;
    }
}

void TreeDatabase::SetHeightOf(TreeInstance& tree)
{
    const Heightmap& heightmap = m_Owner.GetHeightmap();
    const float scaleY = heightmap.GetScale().y;
    const float height = heightmap.GetInterpolatedHeight(tree.position.x, tree.position.z);
    // The stored y is a fraction of the height scale: a height of 30 under a scale of 120 gives
    // 0.25. A zero scale gives 0 instead of a division by zero.
    tree.position.y = scaleY != 0.0f ? height / scaleY : 0.0f;
}

// The caller's y is ignored, because the height is sampled from the terrain. Clamping comes after
// that, so the sampled value is held to 0..1 too.
void TreeDatabase::AddTree(const TreeInstance& instance)
{
    m_Instances.push_back(instance);
    SetHeightOf(m_Instances.back());
    ClampTreeInstances();
    m_Owner.NotifyUsers(kTerrainChangedTreeInstances);
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    std::vector<TreeInstance> kept;
    for (const TreeInstance& tree : m_Instances)
    {
        const float dx = tree.position.x - position.x, dz = tree.position.z - position.y;
        // Kept are trees of another prototype and those strictly outside the circle; one exactly
        // on the edge is removed. With radius 0.1, offsets of 0.05 and 0.05 give 0.005 against
        // 0.01, so that tree goes. Distances are normalized, so on an oblong terrain the circle
        // covers an ellipse.
        if ((prototypeIndex != -1 && prototypeIndex != tree.index) || radius * radius < dx * dx + dz * dz)
            kept.push_back(tree);
    }
    const int removed = int(m_Instances.size() - kept.size());
    // Nothing matched, so the users are not notified.
    if (removed == 0)
        return 0;
    m_Instances.swap(kept);
    ClampTreeInstances();
    m_Owner.NotifyUsers(kTerrainChangedTreeInstances);
    return removed;
}

// Every stored y is replaced by the terrain's height at that spot, so heights set by hand are lost
// here.
void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& tree : m_Instances)
        SetHeightOf(tree);
    ClampTreeInstances();
    m_Owner.NotifyUsers(kTerrainChangedTreeInstances);
}

// Unlike RecalculateTreePositions, this keeps the y values that came with the new instances.
void TreeDatabase::OnTreeInstancesReplaced()
{
    ClampTreeInstances();
    m_Owner.NotifyUsers(kTerrainChangedTreeInstances);
}

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    m_TreePrototypes = prototypes;
    // Indices are clamped before the refresh because the refresh notifies the users, who should
    // find them fitted to the new list.
    ClampTreeInstances();
    RefreshPrototypes();
}

void TreeDatabase::RefreshPrototypes()
{
    // Destroys the old records with their materials, so pointers got from FindPrepared are invalid
    // from here on.
    m_PreparedPrototypes.clear();
    // One record per prototype, even where Set gives up, keeps instance indices and records in
    // step.
    m_PreparedPrototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); i++)
        m_PreparedPrototypes[i].Set(m_TreePrototypes[i], m_TreePrototypes[i].bendFactor, m_Owner);
    m_Owner.NotifyUsers(kTerrainChangedEverything);
}

void TreeDatabase::RemoveTreePrototype(int)
{
    ErrorString("only implemented in editor");
}
