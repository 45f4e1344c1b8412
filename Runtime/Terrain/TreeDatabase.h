#pragma once

// The trees of a terrain: the prototypes (a prefab each) and the instances
// placed on the terrain in normalized coordinates. The instance record is
// shared in layout with scripts (36 bytes). For drawing, each prototype is
// prepared once per refresh: its mesh, two copies of each material (one to
// draw the tree, one with the billboard shader for the imposter images),
// their colours and cut-offs and the sizes of the mesh's bounds.

#include <vector>

#include "Runtime/Geometry/AABB.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"

class TerrainData;
class Material;
class Mesh;

struct TreePrototype
{
    PPtr<Tavro::GameObject> prefab;
    float bendFactor = 1.0f;

    DECLARE_SERIALIZE(TreePrototype)
};

struct TreeInstance
{
    // x and z 0..1 across the terrain, y 0..1 of its height.
    Vector3f position = Vector3f::zero;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 lightmapColor = ColorRGBA32(255, 255, 255, 255);
    SInt32 index = 0;
    // Scratch of the tree culling; never stored.
    float cameraDistanceSq = 0.0f;

    DECLARE_SERIALIZE_NO_PPTR(TreeInstance)
};
static_assert(sizeof(TreeInstance) == 36, "scripts copy tree instances as 36-byte records");

class TreeDatabase
{
public:
    struct PreparedPrototype
    {
        PreparedPrototype() = default;
        // Deletes the material copies.
        ~PreparedPrototype();
        PreparedPrototype(const PreparedPrototype&) = delete;
        PreparedPrototype& operator=(const PreparedPrototype&) = delete;
        PreparedPrototype(PreparedPrototype&& other) noexcept;
        PreparedPrototype& operator=(PreparedPrototype&&) = delete;

        void Set(const TreePrototype& prototype, float bendFactor, TerrainData& owner);
        // False when the material's shader has no billboard shader.
        bool SetMaterial(int index, Material& material);
        // Derived from the mesh's local bounds.
        void SetBounds(const AABB& bounds);
        void Release();

        PPtr<Tavro::GameObject> prefab;
        PPtr<Mesh> mesh;
        std::vector<float> cutoffScales;
        std::vector<Material*> meshMaterials;
        std::vector<ColorRGBAf> baseColors;
        std::vector<Material*> billboardMaterials;
        float boundsHeight = 1.0f;
        float boundsTop = 1.0f;
        float billboardWidth = 1.0f;
        float widthToHeight = 1.0f;
        AABB localBounds = AABB(Vector3f::zero, Vector3f::zero);
        float bendFactor = 0.0f;
    };

    explicit TreeDatabase(TerrainData& owner) : m_Owner(owner) {}
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetInstances() { return m_Instances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }

    // Positions into 0..1, prototype indices into the prototypes.
    void ClampTreeInstances();
    void AddTree(const TreeInstance& instance);
    // The instances of the prototype (-1: of any) within radius of the
    // normalized point (x, z); the number removed.
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    void RecalculateTreePositions();
    void OnTreeInstancesReplaced();
    void SetTreePrototypes(const std::vector<TreePrototype>& prototypes);
    void RefreshPrototypes();
    // Logs that this needs the editor; changes nothing.
    void RemoveTreePrototype(int index);

    const std::vector<PreparedPrototype>& GetPreparedPrototypes() const { return m_PreparedPrototypes; }
    // The prepared prototype an instance names, or null when its index lies
    // outside them (no prototypes, or instances set after the last refresh).
    const PreparedPrototype* FindPrepared(int index) const
    {
        return index >= 0 && index < int(m_PreparedPrototypes.size()) ? &m_PreparedPrototypes[size_t(index)] : nullptr;
    }
    TerrainData& GetOwner() const { return m_Owner; }

private:
    void SetHeightOf(TreeInstance& instance);

    TerrainData& m_Owner;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_Instances;
    std::vector<PreparedPrototype> m_PreparedPrototypes;
};

template<class TransferFunction>
void TreePrototype::Transfer(TransferFunction& transfer)
{
    TRANSFER(prefab);
    TRANSFER(bendFactor);
}

template<class TransferFunction>
void TreeInstance::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", 0x200000);
    TRANSFER(widthScale);
    TRANSFER(heightScale);
    TRANSFER(color);
    TRANSFER(lightmapColor);
    transfer.TransferWithTypeString(index, "index", "int");
}
