/*
 * Builds a small human avatar by hand, then checks it through its queries and setters and through
 * a write, a read and a second write. MakeHuman fills the avatar's constant with objects made by a
 * Builder, and the tests compare bytes, look up names or damage one index before writing. Node
 * links are plain indices into tables, so much of what is checked is how an index outside its
 * table is handled: queries answer -1, setters change nothing, and reading drops the whole
 * constant.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"
#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"

using namespace kinetrel;
using namespace kinetrel::skeleton;
using kinetrel::test::Builder;

namespace
{
class AvatarTest : public AnimationClassesTest
{
protected:
    // Deleting in the destructor also covers a failed ASSERT, which returns from the test early. A
    // copy of a holder would delete the same avatar twice, so keep one holder per avatar.
    struct Holder
    {
        Avatar* avatar = Object::Produce<Avatar>();
        ~Holder() { DeleteObject(avatar); }
    };

    // A human avatar: a three-node avatar skeleton and a two-node human
    // skeleton whose node 1 (left upper leg) has axes; a right hand only.
    static void MakeHuman(Avatar& avatar, Builder& b)
    {
        animation::AvatarConstant* constant = avatar.EnsureConstant();
        Skeleton* s = b.New<Skeleton>();
        // The parents form the chain 0, 1, 2, each parent standing before its child. This skeleton
        // gets no axes array, so any axes index set on its nodes is out of range.
        Node n0, n1, n2;
        n1.m_ParentId = 0;
        n2.m_ParentId = 1;
        b.Array({n0, n1, n2}, s->m_Count, s->m_Node);
        b.Array<UInt32>({1, 2, 3}, s->m_Count, s->m_ID);
        constant->m_Skeleton = s;
        SkeletonPose* pose = CreateSkeletonPose(s, b.blob);
        constant->m_SkeletonPose = pose;
        human::Human* h = b.New<human::Human>();
        Skeleton* hs = b.New<Skeleton>();
        Node axesNode;
        axesNode.m_ParentId = 0;
        axesNode.m_AxesId = 0;
        b.Array({n0, axesNode}, hs->m_Count, hs->m_Node);
        b.Array<UInt32>({1, 2}, hs->m_Count, hs->m_ID);
        b.Array({Axes()}, hs->m_AxesCount, hs->m_AxesArray);
        h->m_Skeleton = hs;
        h->m_SkeletonPose = CreateSkeletonPose(hs, b.blob);
        // Human bones 0 and 1 are mapped to human skeleton nodes 0 and 1. That skeleton has two
        // nodes, so 2 is already out of range here.
        h->m_HumanBoneIndex[0] = 0;
        h->m_HumanBoneIndex[1] = 1;
        human::Hand* right = b.New<human::Hand>();
        right->m_HandBoneIndex[0] = 1;
        h->m_RightHand = right;
        h->m_HasRightHand = true;
        constant->m_Human = h;
        // There is one entry per human node, giving a node of the three-node avatar skeleton.
        b.Array<SInt32>({0, 1}, constant->m_HumanSkeletonIndexCount, constant->m_HumanSkeletonIndexArray);
        constant->m_RootMotionBoneIndex = 0;
        // The keys are the ids 1 and 2 given to the skeleton nodes above; id 3 gets no name.
        avatar.GetTOS()[2] = "Hips/Leg";
        avatar.GetTOS()[1] = "Hips";
    }
};
} // namespace

TEST_F(AvatarTest, ANewAvatarIsEmptyAndWritesADefaultConstant)
{
    Holder a;
    EXPECT_FALSE(a.avatar->IsValid());
    EXPECT_FALSE(a.avatar->IsHuman());
    EXPECT_EQ(nullptr, a.avatar->GetAsset());
    std::vector<UInt8> bytes = WriteObjectBytes(*a.avatar);
    // Writing must not leave the default constant attached to the avatar, hence the same check as
    // before the write.
    EXPECT_FALSE(a.avatar->IsValid());
    Holder b;
    ASSERT_TRUE(ReadObjectBytes(*b.avatar, bytes));
    EXPECT_EQ(bytes, WriteObjectBytes(*b.avatar));
}

TEST_F(AvatarTest, AHumanAvatarRoundTripsByteForByte)
{
    // The builder is declared before the holder, so the avatar, whose constant points to what the
    // builder made, is deleted first.
    Builder b;
    Holder a;
    MakeHuman(*a.avatar, b);
    ASSERT_TRUE(a.avatar->IsHuman());
    std::vector<UInt8> bytes = WriteObjectBytes(*a.avatar);
    Holder c;
    ASSERT_TRUE(ReadObjectBytes(*c.avatar, bytes));
    ASSERT_TRUE(c.avatar->IsHuman());
    // Comparing the bytes of a second write also covers the written fields that no expectation
    // below names.
    EXPECT_EQ(bytes, WriteObjectBytes(*c.avatar));
    EXPECT_EQ("Hips/Leg", LookupTOS(c.avatar->GetTOS(), 2));
    EXPECT_EQ("", LookupTOS(c.avatar->GetTOS(), 0xFFFFFFFFu));
    EXPECT_EQ(0, c.avatar->GetAsset()->m_Human->m_Skeleton->m_Node[1].m_ParentId);
}

TEST_F(AvatarTest, HumanQueriesAndSettersStayInsideTheTables)
{
    Builder b;
    Holder a;
    MakeHuman(*a.avatar, b);
    EXPECT_EQ(1, a.avatar->GetHumanBoneSkeletonIndex(1));
    EXPECT_EQ(-1, a.avatar->GetHumanBoneSkeletonIndex(30)); // no left hand
    // Bone 39 is the first one of the right hand: it reads m_HandBoneIndex[0], which MakeHuman set
    // to node 1.
    EXPECT_EQ(1, a.avatar->GetHumanBoneSkeletonIndex(39));
    EXPECT_EQ(-1, a.avatar->GetHumanBoneSkeletonIndex(54));
    struct MuscleCase
    {
        int muscle, bone;
    } muscles[] = {{-1, -1}, {18, 1}, {25, 19}, {52, 24}, {72, 39}, {92, -1}};
    for (const MuscleCase& c : muscles)
        EXPECT_EQ(c.bone, Avatar::MuscleToBone(c.muscle)) << c.muscle;
    // A result of -1 has two causes: a bone or axis out of range, such as axis 3, or a valid axis
    // without a muscle, such as axis 1 of bone 3.
    struct BoneCase
    {
        int bone, axis, muscle;
    } bones[] = {{-1, 0, -1}, {1, 3, -1}, {1, -1, -1}, {3, 0, 22}, {3, 1, -1}, {28, 2, 58}, {54, 0, -1}};
    for (const BoneCase& c : bones)
        EXPECT_EQ(c.muscle, Avatar::BoneToMuscle(c.bone, c.axis)) << c.bone << " " << c.axis;

    // Index 6 sets the feet spacing, while 7 and -1 must be ignored. The arm twist still being 0.5
    // shows that neither stray 9 landed there.
    a.avatar->SetParameter(6, 0.25f);
    a.avatar->SetParameter(7, 9.0f);
    a.avatar->SetParameter(-1, 9.0f);
    const human::Human& h = *a.avatar->GetAsset()->m_Human;
    EXPECT_EQ(0.25f, h.m_FeetSpacing);
    EXPECT_EQ(0.5f, h.m_ArmTwist);
    // Muscle 18 is the z axis of bone 1 (node 1, axes 0).
    a.avatar->SetMuscleMinMax(18, -90.0f, 45.0f);
    const Limit& limit = h.m_Skeleton->m_AxesArray[0].m_Limit;
    // Limits are given in degrees and stored in radians: -90 becomes -1.5707963 and 45 becomes
    // 0.7853982. The x limit keeps its 1, since a muscle drives a single axis.
    EXPECT_NEAR(-1.5707963f, limit.m_Min.z, 1e-6f);
    EXPECT_NEAR(0.7853982f, limit.m_Max.z, 1e-6f);
    EXPECT_EQ(1.0f, limit.m_Min.x);
    // This is a copy, whereas limit refers to the live axes and would show a change made by the
    // next two calls.
    Limit before = limit;
    a.avatar->SetMuscleMinMax(-1, 0.0f, 0.0f);
    a.avatar->SetMuscleMinMax(52, 0.0f, 0.0f); // left hand: absent
    EXPECT_EQ(before.m_Min, limit.m_Min);
    EXPECT_EQ(before.m_Max, limit.m_Max);
}

TEST_F(AvatarTest, ACorruptedConstantIsRefusedWhole)
{
    // Each case breaks one index of an otherwise good avatar. Root motion node 3 is one past the
    // three nodes, human bone index 2 is one past the two human nodes, and collider 0 points into
    // a list MakeHuman never fills.
    struct Damage
    {
        const char* name;
        void (*apply)(animation::AvatarConstant&);
    } damages[] = {
        {"child before parent", [](animation::AvatarConstant& c) { c.m_Skeleton->m_Node[1].m_ParentId = 2; }},
        {"axes out of range", [](animation::AvatarConstant& c) { c.m_Skeleton->m_Node[2].m_AxesId = 0; }},
        {"root motion node", [](animation::AvatarConstant& c) { c.m_RootMotionBoneIndex = 3; }},
        {"human skeleton index", [](animation::AvatarConstant& c) { c.m_HumanSkeletonIndexArray[1] = 7; }},
        {"human bone index", [](animation::AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[4] = 2; }},
        {"finger bone index", [](animation::AvatarConstant& c) { c.m_Human->m_RightHand->m_HandBoneIndex[3] = -5; }},
        {"collider index", [](animation::AvatarConstant& c) { c.m_Human->m_ColliderIndex[0] = 0; }},
    };
    for (const Damage& d : damages)
    {
        Builder b;
        Holder a;
        MakeHuman(*a.avatar, b);
        d.apply(*const_cast<animation::AvatarConstant*>(a.avatar->EnsureConstant()));
        std::vector<UInt8> bytes = WriteObjectBytes(*a.avatar);
        Holder c;
        // Capturing starts after the write, so the message looked for below must come from the
        // read.
        ConsoleCapture log;
        EXPECT_TRUE(ReadObjectBytes(*c.avatar, bytes)) << d.name;
        EXPECT_FALSE(c.avatar->IsValid()) << d.name;
        EXPECT_EQ(nullptr, c.avatar->GetAsset()) << d.name;
        EXPECT_TRUE(log.Contains("is refused")) << d.name;
        // The names after the blob were still read in step.
        EXPECT_EQ("Hips", LookupTOS(c.avatar->GetTOS(), 1)) << d.name;
    }
}
