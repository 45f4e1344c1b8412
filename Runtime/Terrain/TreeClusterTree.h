#pragma once

// The tree renderer's partition of a terrain's tree instances: leaves hold
// copies of up to a few hundred instances, inner nodes split theirs along x
// or z at the middle of their positions. Leaves drawn whole as billboards
// keep their billboard mesh from frame to frame.

#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Mesh;

typedef std::vector<TreeDatabase::PreparedPrototype> PreparedPrototypes;

// Where the partition's instances stand: the terrain's origin and size.
struct TreePlacement
{
    const PreparedPrototypes* prototypes = nullptr;
    Vector3f position = Vector3f::zero;
    Vector3f size = Vector3f::zero;

    const TreeDatabase::PreparedPrototype* Find(int index) const
    {
        return prototypes != nullptr && index >= 0 && index < int(prototypes->size())
                   ? &(*prototypes)[size_t(index)]
                   : nullptr;
    }
    Vector3f WorldPosition(const TreeInstance& tree) const
    {
        return position + Scale(tree.position, size);
    }
    // The prototype's bounds scaled and placed at the tree; a point for a
    // tree without a prototype.
    AABB WorldBox(const TreeInstance& tree) const;
    // As WorldBox, centred on the tree's root: the box the wind is sampled at.
    AABB WindBox(const TreeInstance& tree) const;
};

struct TreeClusterNode
{
    TreeClusterNode() = default;
    // Deletes the billboard mesh and both children.
    ~TreeClusterNode();
    TreeClusterNode(const TreeClusterNode&) = delete;
    TreeClusterNode& operator=(const TreeClusterNode&) = delete;

    bool IsLeaf() const { return positiveChild == nullptr && negativeChild == nullptr; }
    void DeleteBillboardMesh();

    std::vector<TreeInstance> instances;
    AABB bounds = AABB(Vector3f::zero, Vector3f::zero);
    Mesh* billboardMesh = nullptr;
    int sortedCell = 0;
    int viewCell = 0;
    // 0 no billboard mesh, 1 used this frame, -1 kept from the last frame.
    int meshState = 0;
    Plane splitPlane;
    TreeClusterNode* positiveChild = nullptr;
    TreeClusterNode* negativeChild = nullptr;
};

// Trees whose prototype index names no prepared prototype are left out:
// nothing could draw them.
TreeClusterNode* BuildClusterTree(const std::vector<TreeInstance>& instances, const TreePlacement& placement,
                                  int instancesPerLeaf);
void SplitClusterNode(TreeClusterNode& node, const TreePlacement& placement, int instancesPerLeaf);
// False when the leaf reached holds twice instancesPerLeaf already. A tree
// without a prototype is not inserted (true: nothing to rebuild for it).
bool InsertIntoClusterTree(TreeClusterNode& node, const TreeInstance& tree, const TreePlacement& placement,
                           int instancesPerLeaf);
AABB ComputeClusterBounds(const TreeClusterNode& node, const TreePlacement& placement);
AABB ComputePositionBounds(const TreeClusterNode& node, const TreePlacement& placement);
void EncapsulateInstanceBox(AABB& box, const TreeInstance& tree, const TreePlacement& placement);
// Squared distance from the point to the box's rectangle in the x-z plane.
float HorizontalDistanceSq(const AABB& box, const Vector3f& point);
// The camera's cell around a leaf: 0..8, 4 inside its x-z extent.
int ComputeViewCell(const AABB& box, const Vector3f& camera);
