/*
 * Checks that the type trees generated for AvatarConstant and ControllerConstant hold the expected
 * type at chosen paths. Both tests pass a table of path and type pairs to ExpectNodes, which
 * generates the tree once and looks up each path in it. Only the listed paths are checked, so
 * other nodes may change without a failure here.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/kinetrel/animation/AvatarConstant.h"
#include "Runtime/kinetrel/animation/ControllerConstant.h"

using namespace kinetrel;
using namespace kinetrel::animation;

namespace
{
// In a path, ".Array.data" steps to an array's element and ".data" to a link's target. An array of
// links needs both: "m_HumanLayerArray.Array.data" is the OffsetPtr and one more ".data" the
// HumanLayerConstant.
struct Expected
{
    const char* path;
    const char* type;
};

template<class T>
void ExpectNodes(const char* root, std::initializer_list<Expected> nodes)
{
    // Default-constructed, with no records linked in; the nodes below its links are expected all
    // the same.
    T blob;
    TypeTree tree;
    GenerateTypeTreeOf(blob, tree);
    EXPECT_EQ(root, tree.m_Type);
    for (const Expected& node : nodes)
    {
        const TypeTree* found = FindTypeTreeChildByPath(tree, node.path);
        // Returns from this function only, so the paths after a missing one go unchecked. The path
        // is printed because the loop shares one source line.
        ASSERT_NE(nullptr, found) << node.path;
        EXPECT_EQ(node.type, found->m_Type) << node.path;
    }
}
} // namespace

TEST(KinetrelConstantTypeTree, AvatarConstantNamesItsRecords)
{
    ExpectNodes<AvatarConstant>("AvatarConstant",
                                {{"m_Skeleton.data", "Skeleton"},
                                 {"m_Skeleton.data.m_Node.Array.data", "Node"},
                                 {"m_Skeleton.data.m_AxesArray.Array.data.m_Limit", "Limit"},
                                 {"m_SkeletonPose.data.m_X.Array.data", "xform"},
                                 {"m_Human.data.m_LeftHand.data.m_HandBoneIndex", "staticvector"},
                                 {"m_Human.data.m_ColliderArray.Array.data", "Collider"},
                                 {"m_Human.data.m_HumanBoneMass.Array.data", "float"},
                                 {"m_HumanSkeletonIndexArray.Array.data", "SInt32"},
                                 {"m_RootMotionBoneX", "xform"}});
}

TEST(KinetrelConstantTypeTree, ControllerConstantNamesItsRecords)
{
    // The member name "(int&)m_LayerBlendingMode" is part of the path exactly as spelled, cast
    // included.
    ExpectNodes<ControllerConstant>(
        "ControllerConstant",
        {{"m_HumanLayerArray.Array.data", "OffsetPtr"},
         {"m_HumanLayerArray.Array.data.data", "HumanLayerConstant"},
         {"m_HumanLayerArray.Array.data.data.m_BodyMask", "HumanPoseMask"},
         {"m_HumanLayerArray.Array.data.data.(int&)m_LayerBlendingMode", "int"},
         {"m_HumanLayerArray.Array.data.data.m_SkeletonMask.data.m_Data.Array.data", "SkeletonMaskElement"},
         {"m_StateMachineArray.Array.data.data", "StateMachineConstant"},
         {"m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data.m_LeafInfoArray.Array.data",
          "LeafInfoConstant"},
         {"m_StateMachineArray.Array.data.data.m_AnyStateTransitionConstantArray.Array.data.data."
          "m_ConditionConstantArray.Array.data.data",
          "ConditionConstant"},
         {"m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data.m_BlendTreeConstantArray.Array."
          "data.data.m_NodeArray.Array.data.data.m_ChildThresholdArray.Array.data",
          "float"},
         {"m_Values.data.m_ValueArray.Array.data", "ValueConstant"},
         {"m_DefaultValues.data.m_VectorValues.Array.data", "float4"}});
}
