#pragma once

// The trees of a terrain: the prototypes (a prefab each) and the instances
// placed on the terrain in normalized coordinates. The instance record is
// shared in layout with scripts (36 bytes).

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"

class TerrainData;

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
    explicit TreeDatabase(TerrainData& owner) : m_Owner(owner) {}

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

private:
    void SetHeightOf(TreeInstance& instance);

    TerrainData& m_Owner;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_Instances;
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
