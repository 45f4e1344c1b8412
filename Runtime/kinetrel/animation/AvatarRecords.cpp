/*
 * Creates and destroys the per-animator records that the evaluation passes work on. Settings and
 * state are single allocations, while result and scratch also own poses sized by the avatar's
 * skeletons and have their own destroy functions. Records must go back to the allocator that made
 * them.
 */
#include "Runtime/kinetrel/animation/AvatarRecords.h"

namespace kinetrel
{
namespace animation
{

AvatarSettings* CreateAvatarSettings(const AvatarConstant*, memory::Allocator& allocator)
{
    return memory::Construct<AvatarSettings>(allocator, 4);
}

AvatarState* CreateAvatarState(const AvatarConstant*, memory::Allocator& allocator)
{
    return memory::Construct<AvatarState>(allocator, 16);
}

// The constant must not be null. The return value is null only when the record itself cannot be
// allocated.
AvatarResult* CreateAvatarResult(const AvatarConstant* constant, memory::Allocator& allocator)
{
    AvatarResult* result = memory::Construct<AvatarResult>(allocator, 16);
    if (result != nullptr)
        result->m_SkeletonPose = skeleton::CreateSkeletonPose(constant->m_Skeleton.Get(), allocator);
    return result;
}

AvatarScratch* CreateAvatarScratch(const AvatarConstant* constant, memory::Allocator& allocator)
{
    AvatarScratch* scratch = memory::Construct<AvatarScratch>(allocator, 16);
    if (scratch == nullptr)
        return nullptr;
    const skeleton::Skeleton* avatarSkeleton = constant->m_Skeleton.Get();
    scratch->m_AvatarPose = skeleton::CreateSkeletonPose(avatarSkeleton, allocator);
    scratch->m_AvatarPose2 = skeleton::CreateSkeletonPose(avatarSkeleton, allocator);
    scratch->m_AvatarPose3 = skeleton::CreateSkeletonPose(avatarSkeleton, allocator);
    UInt32 nodes = avatarSkeleton != nullptr ? avatarSkeleton->m_Count : 0;
    scratch->m_NodeFlags = memory::AllocateArray<UInt32>(allocator, nodes, 4);
    // The words must start at zero, because ApplyGenericClip only ORs its bits into them.
    for (UInt32 i = 0; scratch->m_NodeFlags != nullptr && i < nodes; i++)
        scratch->m_NodeFlags[i] = 0;
    const human::Human* h = constant->m_Human.Get();
    // The same condition as IsHumanAvatar. The two must agree, since the human passes use these
    // poses without a null test once that function returns true.
    if (h != nullptr && !h->m_Skeleton.IsNull() && h->m_Skeleton->m_Count > 0)
    {
        scratch->m_HumanSkeletonPose = skeleton::CreateSkeletonPose(h->m_Skeleton.Get(), allocator);
        scratch->m_HumanSkeletonPose2 = skeleton::CreateSkeletonPose(h->m_Skeleton.Get(), allocator);
        scratch->m_HumanSkeletonPose3 = skeleton::CreateSkeletonPose(h->m_Skeleton.Get(), allocator);
    }
    return scratch;
}

// Frees just the record: no destructor runs and nothing it points to is released. That suits
// settings and state, whose create functions make one allocation each.
void ReleaseBlob(void* record, memory::Allocator& allocator)
{
    if (record != nullptr)
        allocator.Deallocate(record);
}

void DestroyAvatarResult(AvatarResult* result, memory::Allocator& allocator)
{
    if (result == nullptr)
        return;
    // The pose goes first, as its pointer lives inside the record freed next.
    skeleton::DestroySkeletonPose(result->m_SkeletonPose, allocator);
    allocator.Deallocate(result);
}

// Releases what CreateAvatarScratch allocated, with the record last because it holds the pointers.
// The controller scratch it may point to is not released here.
void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    skeleton::DestroySkeletonPose(scratch->m_HumanSkeletonPose3, allocator);
    skeleton::DestroySkeletonPose(scratch->m_HumanSkeletonPose2, allocator);
    skeleton::DestroySkeletonPose(scratch->m_HumanSkeletonPose, allocator);
    skeleton::DestroySkeletonPose(scratch->m_AvatarPose3, allocator);
    skeleton::DestroySkeletonPose(scratch->m_AvatarPose2, allocator);
    skeleton::DestroySkeletonPose(scratch->m_AvatarPose, allocator);
    allocator.Deallocate(scratch->m_NodeFlags);
    allocator.Deallocate(scratch);
}

} // namespace animation
} // namespace kinetrel
