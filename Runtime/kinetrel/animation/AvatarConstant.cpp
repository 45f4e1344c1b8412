/*
 * Gives hands and humans their defaults on construction, and checks an avatar's indices before the
 * runtime follows them. The check goes from the avatar skeleton to the optional human part, so
 * node indices are compared with the size of a skeleton that has already passed its own test. It
 * stops at the first failure.
 */
#include "Runtime/kinetrel/animation/AvatarConstant.h"

#include "Runtime/kinetrel/human/Hand.h"
#include "Runtime/kinetrel/human/Human.h"

namespace kinetrel
{
namespace human
{

Hand::Hand()
{
    HandSetDefault(*this);
}

Human::Human()
{
    HumanSetDefault(*this);
}

} // namespace human

namespace animation
{
namespace
{
UInt32 NodeCount(const skeleton::Skeleton* s)
{
    return s != nullptr ? s->m_Count : 0;
}

// A null pose fits. Any other needs at least one transform per node, and a non-zero count needs an
// array behind it; a longer pose also passes.
bool PoseFits(const skeleton::SkeletonPose* pose, const skeleton::Skeleton* s)
{
    if (pose == nullptr)
        return true;
    return pose->m_Count >= NodeCount(s) && (pose->m_Count == 0 || !pose->m_X.IsNull());
}

// -1 stands for an absent entry. With count 3, -1 to 2 pass while -2 and 3 fail; with count 0 only
// -1 passes.
bool IndexIn(SInt32 index, UInt32 count)
{
    return index == -1 || (index >= 0 && (UInt32)index < count);
}
} // namespace

bool IsAvatarConstantValid(const AvatarConstant* constant, const char*& reason)
{
    reason = "";
    if (constant == nullptr)
        return true;
    const skeleton::Skeleton* avatarSkeleton = constant->m_Skeleton.Get();
    UInt32 nodes = NodeCount(avatarSkeleton);
    // The comma expression stores the reason first, then yields false as the return value.
    if (!skeleton::IsSkeletonValid(avatarSkeleton))
        return reason = "its skeleton has a parent or axes index out of order or range", false;
    if (!PoseFits(constant->m_SkeletonPose.Get(), avatarSkeleton))
        return reason = "its default pose is shorter than its skeleton", false;
    if (!IndexIn(constant->m_RootMotionBoneIndex, nodes))
        return reason = "its root-motion node is not in its skeleton", false;
    for (UInt32 i = 0; i < constant->m_HumanSkeletonIndexCount; i++)
        if (!IndexIn(constant->m_HumanSkeletonIndexArray[i], nodes))
            return reason = "a human skeleton index is not in its skeleton", false;
    const human::Human* h = constant->m_Human.Get();
    // An avatar without a human part is complete here; the tests below all read it.
    if (h == nullptr)
        return true;
    const skeleton::Skeleton* humanSkeleton = h->m_Skeleton.Get();
    UInt32 humanNodes = NodeCount(humanSkeleton);
    if (!skeleton::IsSkeletonValid(humanSkeleton))
        return reason = "its human skeleton has a parent or axes index out of order or range", false;
    if (!PoseFits(h->m_SkeletonPose.Get(), humanSkeleton))
        return reason = "its human pose is shorter than its human skeleton", false;
    for (int i = 0; i < human::kLastBone; i++)
    {
        if (!IndexIn(h->m_HumanBoneIndex[i], humanNodes))
            return reason = "a human bone index is not in the human skeleton", false;
        // Collider indices are bounded by the human's collider count, not by its skeleton's nodes.
        if (!IndexIn(h->m_ColliderIndex[i], h->m_ColliderCount))
            return reason = "a collider index is not in the collider array", false;
    }
    // Either hand may be null; the inner loop's condition then skips it before any index is read.
    for (const human::Hand* hand : {h->m_LeftHand.Get(), h->m_RightHand.Get()})
        for (int i = 0; hand != nullptr && i < human::kHandBoneCount; i++)
            if (!IndexIn(hand->m_HandBoneIndex[i], humanNodes))
                return reason = "a finger bone index is not in the human skeleton", false;
    return true;
}

} // namespace animation
} // namespace kinetrel
