/*
 * Keeps an avatar's constant blob, loads and writes it together with the name table, and answers
 * whether it is usable, whether it is human and which node a human bone maps to. The muscle and
 * bone conversions translate between one flat numbering and separate body and hand tables;
 * SetMuscleMinMax chains them with the bone lookup to reach a joint's limits. Setters write
 * straight into the constant that the animators' records point into, so no copy keeps the old
 * values here. On destruction the users are told before the blob is released.
 */
#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/AnimationBlobTransfer.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/kinetrel/human/Human.h"
#include "Runtime/kinetrel/human/HumanModel.h"

using kinetrel::animation::AvatarConstant;

IMPLEMENT_CLASS(Avatar, kAvatarClassID)
IMPLEMENT_OBJECT_SERIALIZE(Avatar)

namespace
{
const UInt32 kBlobBlockSize = 4096;
const float kDegreesToRadians = 0.017453292f;
} // namespace

// Returns a reference in both cases, so the empty string is static and outlives the call. A found
// name is valid only as long as its table entry.
const std::string& LookupTOS(const TOSTable& table, UInt32 hash)
{
    static const std::string empty;
    TOSTable::const_iterator it = table.find(hash);
    return it != table.end() ? it->second : empty;
}

Avatar::Avatar(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_BlobAllocator(kBlobBlockSize), m_Avatar(nullptr), m_AvatarSize(0)
{
}

Avatar::~Avatar()
{
    // Animators let go of their records, which point into the constant,
    // before it is freed; they bind again as for a missing avatar.
    SendMessageToComponentList(m_Users, kDidModifyAnimatorController);
    m_Users.clear();
    m_TOS.clear();
    m_Avatar = nullptr;
    m_BlobAllocator.Release();
}

bool Avatar::IsValid() const
{
    return m_Avatar != nullptr && !m_Avatar->m_Skeleton.IsNull() && m_Avatar->m_Skeleton->m_Count > 0;
}

bool Avatar::IsHuman() const
{
    if (!IsValid() || m_Avatar->m_Human.IsNull())
        return false;
    const kinetrel::human::Human& human = *m_Avatar->m_Human;
    return !human.m_Skeleton.IsNull() && human.m_Skeleton->m_Count > 0;
}

// Finger bones are rebased to their hand's table: bone 26 is left entry 2 and bone 40 is right
// entry 1. A hand that the avatar lacks gives -1.
int Avatar::GetHumanBoneSkeletonIndex(int bone) const
{
    if (!IsHuman())
        return -1;
    const kinetrel::human::Human& human = *m_Avatar->m_Human;
    if (bone >= 0 && bone < kinetrel::human::kLastBone)
        return human.m_HumanBoneIndex[bone];
    const int handBones = kinetrel::human::kHandBoneCount;
    if (bone >= 24 && bone < 24 + handBones)
        return human.m_LeftHand.IsNull() ? -1 : human.m_LeftHand->m_HandBoneIndex[bone - 24];
    if (bone >= 39 && bone < 39 + handBones)
        return human.m_RightHand.IsNull() ? -1 : human.m_RightHand->m_HandBoneIndex[bone - 39];
    return -1;
}

void Avatar::SetParameter(int parameter, float value)
{
    if (!IsHuman())
        return;
    kinetrel::human::Human& human = *m_Avatar->m_Human;
    // The order of this table is the parameter numbering, so entries must not be moved: parameter
    // 2 sets m_UpperLegTwist.
    float* fields[] = {&human.m_ArmTwist,   &human.m_ForeArmTwist, &human.m_UpperLegTwist, &human.m_LegTwist,
                       &human.m_ArmStretch, &human.m_LegStretch,   &human.m_FeetSpacing};
    if (parameter >= 0 && parameter < 7)
        *fields[parameter] = value;
}

// Muscles are numbered body first, then left hand, then right: kLastDoF is left-hand muscle 0, and
// kLastDoF + kHandMuscleCount is right-hand muscle 0.
int Avatar::MuscleToBone(int muscle)
{
    using namespace kinetrel::human;
    // A negative muscle names no bone (scripts may pass any number).
    if (muscle < 0)
        return -1;
    if (muscle < kLastDoF)
        return HumanBoneFromMuscle(muscle);
    if (muscle < kLastDoF + kHandMuscleCount)
    {
        // The -1 has to be passed on unshifted; adding 24 would turn it into 23, a body bone.
        int bone = HandBoneFromMuscle(muscle - kLastDoF);
        return bone != -1 ? bone + 24 : -1;
    }
    if (muscle < kLastDoF + 2 * kHandMuscleCount)
    {
        int bone = HandBoneFromMuscle(muscle - kLastDoF - kHandMuscleCount);
        return bone != -1 ? bone + 39 : -1;
    }
    return -1;
}

// Goes the other way with the same bases: bone 40 is right-hand bone 1, and its muscle is shifted
// by kLastDoF + kHandMuscleCount.
int Avatar::BoneToMuscle(int bone, int axis)
{
    using namespace kinetrel::human;
    // A negative bone or an axis outside 0-2 names no muscle.
    if (bone < 0 || axis < 0 || axis > 2)
        return -1;
    if (bone < kLastBone)
        return HumanMuscleFromBone(bone, axis);
    if (bone < 24 + kHandBoneCount)
    {
        int muscle = HandMuscleFromBone(bone - 24, axis);
        return muscle != -1 ? muscle + kLastDoF : -1;
    }
    if (bone < 39 + kHandBoneCount)
    {
        int muscle = HandMuscleFromBone(bone - 39, axis);
        return muscle != -1 ? muscle + kLastDoF + kHandMuscleCount : -1;
    }
    return -1;
}

void Avatar::SetMuscleMinMax(int muscle, float minimum, float maximum)
{
    int bone = MuscleToBone(muscle);
    if (!IsHuman())
        return;
    // An unknown muscle arrives as bone -1, which this lookup answers with -1, so one test covers
    // both.
    int node = GetHumanBoneSkeletonIndex(bone);
    if (node < 0)
        return;
    kinetrel::skeleton::Skeleton& skeleton = *m_Avatar->m_Human->m_Skeleton;
    int axes = skeleton.m_Node[(size_t)node].m_AxesId;
    if (axes < 0)
        return;
    for (int k = 0; k < 3; k++)
    {
        // Each axis of a bone can have its own muscle. Asking for the muscle of each axis in turn
        // finds the component of the limits to change.
        if (BoneToMuscle(bone, k) != muscle)
            continue;
        kinetrel::skeleton::Limit& limit = skeleton.m_AxesArray[(size_t)axes].m_Limit;
        // Limits are kept in radians, so 90 degrees is stored as about 1.5708.
        float* lo[] = {&limit.m_Min.x, &limit.m_Min.y, &limit.m_Min.z};
        float* hi[] = {&limit.m_Max.x, &limit.m_Max.y, &limit.m_Max.z};
        *lo[k] = minimum * kDegreesToRadians;
        *hi[k] = maximum * kDegreesToRadians;
        return;
    }
}

AvatarConstant* Avatar::EnsureConstant()
{
    if (m_Avatar == nullptr)
        m_Avatar = kinetrel::memory::Construct<AvatarConstant>(m_BlobAllocator, 16);
    return m_Avatar;
}

namespace
{
bool CheckAvatarConstant(const AvatarConstant* constant, const char*& reason)
{
    return kinetrel::animation::IsAvatarConstantValid(constant, reason);
}
} // namespace

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Must come before the human check below, which reads the loaded constant.
    TransferConstantBlob(transfer, m_BlobAllocator, m_Avatar, m_AvatarSize, "m_AvatarSize", "m_Avatar", 16,
                         CheckAvatarConstant, this);
    // The human steps skip what a loaded avatar lacks; say so once, here.
    // A generic avatar (no human skeleton) has nothing to report.
    if constexpr (TransferFunction::IsReading())
        if (IsHuman())
            kinetrel::human::HumanReportUnsupported(*m_Avatar->m_Human, GetInstanceID());
    transfer.Transfer(m_TOS, "m_TOS");
}
