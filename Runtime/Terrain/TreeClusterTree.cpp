/*
 * Builds a binary tree over placed instances and lets single trees be added later. Building drops
 * instances without a prototype, then halves each node at the middle of its positions until the
 * leaves are small enough or cannot be divided. Inserting walks down by the same plane test and
 * grows the bounds on its way; it never splits a leaf, but returns false once one is too full, so
 * that the caller can rebuild.
 */
#include "Runtime/Terrain/TreeClusterTree.h"

#include <cmath>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

namespace
{
// Positive on the side the normal points to. Splitting and inserting both send a value of exactly
// 0 to the negative child and must agree on that.
float PlaneValue(const Plane& plane, const Vector3f& point)
{
    return Dot(plane.normal, point) + plane.distance;
}
} // namespace

AABB TreePlacement::WorldBox(const TreeInstance& tree) const
{
    AABB box = WindBox(tree);
    if (const TreeDatabase::PreparedPrototype* prototype = Find(tree.index))
    {
        const Vector3f& c = prototype->localBounds.GetCenter();
        // Width scales x and z, height scales y: a local centre of (0, 1.5, 0) at height scale 3
        // lifts the box by 4.5 above the root.
        box.GetCenter() += Vector3f(tree.widthScale * c.x, tree.heightScale * c.y, tree.widthScale * c.z);
    }
    return box;
}

AABB TreePlacement::WindBox(const TreeInstance& tree) const
{
    Vector3f extents = Vector3f::zero;
    if (const TreeDatabase::PreparedPrototype* prototype = Find(tree.index))
    {
        const Vector3f& e = prototype->localBounds.GetExtent();
        extents = Vector3f(tree.widthScale * e.x, tree.heightScale * e.y, tree.widthScale * e.z);
    }
    return AABB(WorldPosition(tree), extents);
}

TreeClusterNode::~TreeClusterNode()
{
    DeleteBillboardMesh();
    delete positiveChild;
    delete negativeChild;
}

void TreeClusterNode::DeleteBillboardMesh()
{
    DeleteObject(billboardMesh);
    // Set to null so that the destructor does not delete the same mesh again.
    billboardMesh = nullptr;
}

void EncapsulateInstanceBox(AABB& box, const TreeInstance& tree, const TreePlacement& placement)
{
    const AABB world = placement.WorldBox(tree);
    // The two opposite corners are enough, as both boxes are aligned to the axes.
    box.Encapsulate(world.GetMin());
    box.Encapsulate(world.GetMax());
}

AABB ComputeClusterBounds(const TreeClusterNode& node, const TreePlacement& placement)
{
    // An inner node has handed its instances to its children, so its stored bounds are kept.
    if (node.instances.empty())
        return node.bounds;
    // Starts at the first tree and not at the origin, which would otherwise be part of every box.
    AABB bounds(placement.WorldPosition(node.instances[0]), Vector3f::zero);
    for (const TreeInstance& tree : node.instances)
        EncapsulateInstanceBox(bounds, tree, placement);
    return bounds;
}

// Uses the roots alone, so a wide crown does not move the split plane.
AABB ComputePositionBounds(const TreeClusterNode& node, const TreePlacement& placement)
{
    if (node.instances.empty())
        return AABB(Vector3f::zero, Vector3f::zero);
    AABB bounds(placement.WorldPosition(node.instances[0]), Vector3f::zero);
    for (const TreeInstance& tree : node.instances)
        bounds.Encapsulate(placement.WorldPosition(tree));
    return bounds;
}

float HorizontalDistanceSq(const AABB& box, const Vector3f& point)
{
    float sum = 0.0f;
    for (int axis : {0, 2})
    {
        // With centre 10 and extent 5, a point at 18 has d = 8 and adds (8 - 5) squared = 9. An
        // axis on which the point lies within the box adds nothing.
        const float d = point[axis] - box.GetCenter()[axis];
        const float e = box.GetExtent()[axis];
        if (d < -e)
            sum += (d + e) * (d + e);
        else if (d > e)
            sum += (d - e) * (d - e);
    }
    return sum;
}

int ComputeViewCell(const AABB& box, const Vector3f& camera)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    // Column 0 to 2 with rising x, plus row 0, 3 or 6 with falling z. For a box at the origin with
    // extent 5, a camera at x = 7, z = -6 gets 2 + 6 = 8. The high edge counts as inside, the low
    // edge as outside.
    const int a = camera.x > c.x + e.x ? 2 : (camera.x > c.x - e.x ? 1 : 0);
    const int b = camera.z > c.z + e.z ? 0 : (camera.z > c.z - e.z ? 3 : 6);
    return a + b;
}

void SplitClusterNode(TreeClusterNode& node, const TreePlacement& placement, int instancesPerLeaf)
{
    node.bounds = ComputeClusterBounds(node, placement);
    if (int(node.instances.size()) <= instancesPerLeaf)
        return;
    const AABB spread = ComputePositionBounds(node, placement);
    const Vector3f& extent = spread.GetExtent();
    // Trees on one spot cannot be divided, so such a leaf may exceed instancesPerLeaf.
    if (std::fabs(extent.x) < 0.000001f && std::fabs(extent.z) < 0.000001f)
        return;
    const Vector3f normal = extent.x > extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    // For roots from x = 2 to x = 10 the plane lies at 6 with distance -6: a tree at 8 gives 2 and
    // goes to the positive child. This is the middle of the range, not the median, so the halves
    // may differ in size.
    const Plane plane(normal, -Dot(normal, spread.GetCenter()));
    std::vector<TreeInstance> positive, negative;
    for (const TreeInstance& tree : node.instances)
        (PlaneValue(plane, placement.WorldPosition(tree)) > 0.0f ? positive : negative).push_back(tree);
    // Rounding can put all trees on one side. Returning before the node is changed keeps it a
    // valid leaf and stops an endless recursion.
    if (positive.empty() || negative.empty())
        return;
    node.splitPlane = plane;
    // Swapping with a temporary frees the memory, which clear() would keep. The halves are already
    // copied.
    std::vector<TreeInstance>().swap(node.instances);
    node.positiveChild = new TreeClusterNode();
    node.positiveChild->instances.swap(positive);
    node.negativeChild = new TreeClusterNode();
    node.negativeChild->instances.swap(negative);
    SplitClusterNode(*node.positiveChild, placement, instancesPerLeaf);
    SplitClusterNode(*node.negativeChild, placement, instancesPerLeaf);
}

TreeClusterNode* BuildClusterTree(const std::vector<TreeInstance>& instances, const TreePlacement& placement,
                                  int instancesPerLeaf)
{
    TreeClusterNode* root = new TreeClusterNode();
    root->instances.reserve(instances.size());
    for (const TreeInstance& tree : instances)
        if (placement.Find(tree.index) != nullptr)
            root->instances.push_back(tree);
    if (!root->instances.empty())
        SplitClusterNode(*root, placement, instancesPerLeaf);
    return root;
}

bool InsertIntoClusterTree(TreeClusterNode& node, const TreeInstance& tree, const TreePlacement& placement,
                           int instancesPerLeaf)
{
    if (placement.Find(tree.index) == nullptr)
        return true;
    TreeClusterNode* at = &node;
    for (;;)
    {
        // Grown before the outcome is known, so the bounds along the path stay enlarged even when
        // false is returned.
        EncapsulateInstanceBox(at->bounds, tree, placement);
        if (at->IsLeaf())
            break;
        TreeClusterNode* next = PlaneValue(at->splitPlane, placement.WorldPosition(tree)) > 0.0f
                                    ? at->positiveChild
                                    : at->negativeChild;
        if (next == nullptr)
            return false;
        at = next;
    }
    // Matches none of the cells 0 to 8, so no camera cell is taken as already sorted.
    at->sortedCell = -1;
    // The mesh was made without the new tree, so it is dropped.
    if (at->meshState != 0)
    {
        at->meshState = 0;
        at->DeleteBillboardMesh();
    }
    // A tree built from no instances has an empty root with a box at the origin; recomputing
    // replaces that box instead of stretching it.
    if (at->instances.empty())
    {
        at->instances.push_back(tree);
        at->bounds = ComputeClusterBounds(*at, placement);
        return true;
    }
    // With instancesPerLeaf 200 a leaf takes trees until it holds 400, which leaves room for many
    // insertions between rebuilds.
    if (int(at->instances.size()) >= 2 * instancesPerLeaf)
        return false;
    at->instances.push_back(tree);
    EncapsulateInstanceBox(at->bounds, tree, placement);
    return true;
}
