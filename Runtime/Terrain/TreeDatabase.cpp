#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>

#include "Runtime/Terrain/TerrainData.h"

void TreeDatabase::ClampTreeInstances()
{
    const int maxIndex = int(m_TreePrototypes.size()) - 1;
    for (TreeInstance& tree : m_Instances)
    {
        tree.position.x = std::clamp(tree.position.x, 0.0f, 1.0f);
        tree.position.y = std::clamp(tree.position.y, 0.0f, 1.0f);
        tree.position.z = std::clamp(tree.position.z, 0.0f, 1.0f);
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
    tree.position.y = scaleY != 0.0f ? height / scaleY : 0.0f;
}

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
        if ((prototypeIndex != -1 && prototypeIndex != tree.index) || radius * radius < dx * dx + dz * dz)
            kept.push_back(tree);
    }
    const int removed = int(m_Instances.size() - kept.size());
    if (removed == 0)
        return 0;
    m_Instances.swap(kept);
    ClampTreeInstances();
    m_Owner.NotifyUsers(kTerrainChangedTreeInstances);
    return removed;
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& tree : m_Instances)
        SetHeightOf(tree);
    ClampTreeInstances();
    m_Owner.NotifyUsers(kTerrainChangedTreeInstances);
}

void TreeDatabase::OnTreeInstancesReplaced()
{
    ClampTreeInstances();
    m_Owner.NotifyUsers(kTerrainChangedTreeInstances);
}

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    m_TreePrototypes = prototypes;
    ClampTreeInstances();
    RefreshPrototypes();
}

void TreeDatabase::RefreshPrototypes()
{
    m_Owner.NotifyUsers(kTerrainChangedEverything);
}
