/*
 * Checks the evaluation of animated avatars, from applying one clip to a pose up to whole state
 * passes run as parallel jobs. The early tests call single passes on hand-filled records; the
 * later ones build a Rig, advance it with StatePass and compare its pose, state and scratch
 * records with values worked out from the clips. Expected blends use the weight and times the
 * state machine reports, so they hold whatever the exact course of a transition is. Order matters
 * throughout, because state and scratch records carry over from pass to pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/kinetrel/Tests/GenericRigBuilder.h"
#include "Runtime/kinetrel/Tests/HumanBuilder.h"
#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/Tests/WalkClip.h"
#include "Runtime/kinetrel/animation/ControllerEvaluation.h"
#include "Runtime/kinetrel/human/HumanRetarget.h"
#include "Runtime/kinetrel/math/xformOps.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using namespace kinetrel::math;
using kinetrel::test::CountingAllocator;
using kinetrel::test::GenericRigBuilder;
using kinetrel::test::Rig;
typedef GenericRigBuilder::Curve Curve;

namespace
{
// Quaternion of a turn by angle about the y axis, made from the half angle. A quarter turn takes
// (1, 0, 0) to (0, 0, -1), which the root-motion checks below rely on.
float4 YRot(float angle)
{
    return float4(0, std::sin(angle * 0.5f), 0, std::cos(angle * 0.5f));
}

xform At(float x, float y, float z)
{
    return xform(float4(x, y, z, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
}

// Compares the translation alone; rotation and scale need checks of their own.
void ExpectT(const float4& expected, const xform& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.t.x, 2e-5f) << what;
    EXPECT_NEAR(expected.y, actual.t.y, 2e-5f) << what;
    EXPECT_NEAR(expected.z, actual.t.z, 2e-5f) << what;
}

// One clip applied to poses of a four-node chain.
struct Application
{
    GenericRigBuilder rig;
    CountingAllocator allocator;
    AvatarConstant* avatar;
    ClipMuscleConstant* clip;
    ClipResult* result;
    ClipMemory* memory;
    skeleton::SkeletonPose *pose, *work, *start, *stop;
    UInt32 flags[4] = {};

    // Value k becomes the output of curve k, in the order the curves are listed, as if the clip
    // had just been sampled. The channels are bound to the avatar's nodes here, so a test can look
    // at the index pairs as well as the pose.
    Application(const std::vector<Curve>& curves, const std::vector<float>& values, SInt32 rootNode = -1,
                bool loop = false)
    {
        avatar = rig.Avatar(4, rootNode);
        clip = rig.Clip(curves, loop);
        result = CreateClipResult(clip, allocator);
        memory = CreateClipMemory(clip->m_Clip.Get(), allocator);
        BindClipChannels(clip->m_Clip.Get(), avatar->m_Skeleton.Get(), memory, nullptr, 0);
        for (size_t k = 0; k < values.size(); k++)
            result->m_Output->m_Values->m_FloatValues[k] = values[k];
        const skeleton::Skeleton* s = avatar->m_Skeleton.Get();
        pose = skeleton::CreateSkeletonPose(s, allocator);
        work = skeleton::CreateSkeletonPose(s, allocator);
        start = skeleton::CreateSkeletonPose(s, allocator);
        stop = skeleton::CreateSkeletonPose(s, allocator);
        // Fills the pose with values no test expects, including a rotation that is not of unit
        // length, so a channel that Apply leaves unwritten shows up.
        for (UInt32 i = 0; i < 4; i++)
            pose->m_X[i] = xform(float4(9, 9, 9, 0), float4(0, 0, 2, 0), float4(3, 3, 3, 0));
    }
    // Frees what the constructor made with the allocator. The avatar and the clip came from the
    // rig builder and are not released here.
    ~Application()
    {
        for (skeleton::SkeletonPose* p : {pose, work, start, stop})
            skeleton::DestroySkeletonPose(p, allocator);
        DestroyClipMemory(memory, allocator);
        DestroyClipResult(result, allocator);
    }
    // Runs the clip on the records as they stand, so a test can still change the result or the
    // clip between construction and this call.
    void Apply()
    {
        ApplyGenericClip(*avatar, pose, work, flags, start, stop, avatar->m_SkeletonPose.Get(), *clip, *result,
                         memory->m_CurveIndexPairArray);
    }
};
} // namespace

TEST(KinetrelGenericClip, ChannelsDefaultsRootMotionNodeAndLoopBlend)
{
    {
        // No curves: every channel from the default pose, q normalized.
        Application a({}, {});
        a.Apply();
        EXPECT_EQ(At(0, 1, 0), a.pose->m_X[2]);
        EXPECT_EQ(float4(0, 0, 0, 1), a.pose->m_X[0].q);
        EXPECT_EQ(0u, a.flags[2]);
    }
    {
        // A curve whose path the avatar lacks is not bound and writes
        // nothing; a bound one sets its bound, animated and touched bits.
        GenericRigBuilder names;
        // Node 7 does not exist in a chain of nodes 0 to 3, so the value 5 must land nowhere. The
        // other two curves drive node 2: channel 0 is the x translation and channel 5 the y of the
        // rotation.
        Application a({{7, 0, 0, 0}, {2, 0, 0, 0}, {2, 5, 0, 0}}, {5.0f, 2.5f, 1.0f});
        a.Apply();
        EXPECT_EQ(-1, a.memory->m_CurveIndexPairArray[0]);
        // Channel c of a bound curve sets bit c and bit c + 12, here 0 with 12 and 5 with 17.
        EXPECT_EQ((1u << 0) | (1u << 12) | (1u << 5) | (1u << 17) | skeleton::kNodeTouched, a.flags[2]);
        ExpectT(float4(2.5f, 1, 0, 0), a.pose->m_X[2], "bound x, default y");
        EXPECT_NEAR(std::sqrt(0.5f), a.pose->m_X[2].q.y, 1e-6f); // (0, 1, 0, 1) normalized
        EXPECT_EQ(At(0, 1, 0), a.pose->m_X[3]);
    }
    {
        // Root-motion node 2: node 1 above it keeps no clip values, node 2
        // keeps its global place under the clip's root transform.
        Application a({{1, 0, 0, 0}, {2, 0, 0, 0}}, {3.0f, 4.0f}, 2);
        a.result->m_X[1] = At(1, 0, 0);
        a.Apply();
        // The mask holds the bound-channel bits. Node 1 has a curve, yet none of these bits may
        // remain set for it.
        EXPECT_EQ(0u, a.flags[1] & 0x7F7u);
        ExpectT(float4(0, 1, 0, 0), a.pose->m_X[1], "above the root-motion node");
        // Node 2's curve gives x = 4 and the clip's root transform takes 1 off, which leaves 3.
        // Node 1's value of 3 enters nowhere, since that node is back at its default.
        ExpectT(float4(3, 1, 0, 0), a.pose->m_X[2], "root-motion node");
        EXPECT_EQ(xform(), a.pose->m_X[0]);
    }
    {
        // Loop blending at weight 0.5 moves by half the start-to-stop gap.
        Application a({{1, 0, 0, 0}}, {0.75f}, -1, true);
        ValueDelta delta;
        delta.m_Start = 0.0f;
        delta.m_Stop = 1.0f;
        a.rig.b.Array({delta}, a.clip->m_ValueArrayDeltaCount, a.clip->m_ValueArrayDelta);
        a.result->m_LoopBlendWeight = 0.5f;
        a.Apply();
        // 0.75 - 0.5 * (1 - 0) = 0.25.
        ExpectT(float4(0.25f, 1, 0, 0), a.pose->m_X[1], "loop blended");
        // The absolute value accepts q and -q, which are the same rotation.
        EXPECT_NEAR(1.0f, std::fabs(a.pose->m_X[1].q.w), 1e-6f);
    }
}

TEST(KinetrelAvatarPasses, RootMotionAccumulation)
{
    GenericRigBuilder rig;
    CountingAllocator allocator;
    AvatarConstant* avatar = rig.Avatar(2);
    // A default root unlike the identity and unlike the delta, so the result tells which of them
    // was used.
    avatar->m_SkeletonPose->m_X[0] = At(0, 0, 7);
    AvatarState state;
    AvatarResult result;
    AvatarScratch scratch;
    UInt32 flags[2] = {0, 0};
    scratch.m_NodeFlags = flags;
    result.m_DeltaX = At(1, 0, 0);
    // No root-motion node, root not animated: the default root while the
    // first evaluation lasts, then unchanged.
    AccumulateRootMotion(*avatar, AvatarSettings(), result, state, scratch);
    EXPECT_EQ(At(0, 0, 7), state.m_RootX);
    // From here on the root set by hand must survive, and the delta of (1, 0, 0) must not be added
    // to it.
    state.m_FirstEvaluation = false;
    state.m_RootX = At(2, 0, 0);
    AccumulateRootMotion(*avatar, AvatarSettings(), result, state, scratch);
    EXPECT_EQ(At(2, 0, 0), state.m_RootX);

    // With a root-motion node the delta is composed onto the root.
    avatar->m_RootMotionBoneIndex = 1;
    state.m_RootX = xform(float4(0, 0, 0, 0), YRot(1.5707964f), float4(1, 1, 1, 1));
    AccumulateRootMotion(*avatar, AvatarSettings(), result, state, scratch);
    // The root faces a quarter turn about y, so its local step along x becomes a step of -1 along
    // z.
    ExpectT(float4(0, 0, -1, 0), state.m_RootX, "turned root");

    // A human of scale 2 moves by twice the delta, in the root's frame and
    // scale.
    test::HumanBuilder h;
    // The delta of 1 becomes 2 by the human scale and 6 by the root's scale of 3. The quarter turn
    // points it along -z, and the root's own x of 1 is added: (1, 0, -6).
    h.human->m_Scale = 2.0f;
    AvatarConstant humanAvatar;
    humanAvatar.m_Human = h.human;
    humanAvatar.m_Skeleton = h.human->m_Skeleton.Get();
    state.m_RootX = xform(float4(1, 0, 0, 0), YRot(1.5707964f), float4(3, 3, 3, 1));
    AccumulateRootMotion(humanAvatar, AvatarSettings(), result, state, scratch);
    ExpectT(float4(1, 0, -6, 0), state.m_RootX, "scaled human root");
}

// Follows one set of records through three passes: one without any weight, one with weights that
// must be used up, and one without a controller. The later checks depend on what the earlier
// passes left in the state.
TEST(KinetrelAvatarPasses, IKPassConsumesItsRequests)
{
    test::HumanBuilder h;
    CountingAllocator allocator;
    AvatarConstant* avatar = h.b.New<AvatarConstant>();
    avatar->m_Human = h.human;
    avatar->m_Skeleton = h.human->m_Skeleton.Get();
    ControllerConstant controller;
    AvatarState* state = CreateAvatarState(avatar, allocator);
    AvatarResult* result = CreateAvatarResult(avatar, allocator);
    AvatarScratch* scratch = CreateAvatarScratch(avatar, allocator);
    AvatarSettings settings;
    human::HumanPose& ik = result->m_HumanPoseIK;
    // Goals 0 and 1 are the left and the right foot, as the checks on the state's foot transforms
    // show.
    ik.m_GoalArray[0].m_X = At(-0.1f, 0, 0.2f);
    ik.m_GoalArray[1].m_X = At(0.1f, 0, -0.2f);
    ik.m_RootX = At(0, 1, 0);
    // Nothing asked: no solve, but the feet are kept and the root placed.
    SolveIKPass(*avatar, settings, *result, *state, *scratch, &controller);
    EXPECT_EQ(At(-0.1f, 0, 0.2f), state->m_LeftFootX);
    EXPECT_EQ(At(0.1f, 0, -0.2f), state->m_RightFootX);
    EXPECT_EQ(At(0, 1, 0), scratch->m_HumanSkeletonPose->m_X[0]);
    // Weights last one pass.
    ik.m_GoalArray[2].m_WeightT = 1.0f;
    ik.m_LookAtWeight = float4(1, 0, 0, 0);
    // Taken after the records exist, so the comparison covers the solving pass alone.
    int before = allocator.allocations;
    SolveIKPass(*avatar, settings, *result, *state, *scratch, &controller);
    EXPECT_EQ(before, allocator.allocations);
    EXPECT_EQ(0.0f, ik.m_GoalArray[2].m_WeightT);
    EXPECT_EQ(float4(0, 0, 0, 0), ik.m_LookAtWeight);
    // Without a controller the pass does nothing.
    ik.m_GoalArray[0].m_X = At(5, 5, 5);
    SolveIKPass(*avatar, settings, *result, *state, *scratch, nullptr);
    EXPECT_EQ(At(-0.1f, 0, 0.2f), state->m_LeftFootX);
    ReleaseBlob(state, allocator);
    DestroyAvatarResult(result, allocator);
    DestroyAvatarScratch(scratch, allocator);
}

// State A moves node 1 along x from 0 to 1 over its clip and state B holds it at 5. The wide gap
// makes the blend weight easy to read from the node's position.
TEST(KinetrelControllerEvaluation, TwoStatesTransitionOnAParameter)
{
    GenericRigBuilder rig;
    CountingAllocator allocator;
    AvatarConstant* avatar = rig.Avatar(3);
    ControllerConstant* controller = rig.Controller(1, 0.5f);
    const ClipMuscleConstant* a = rig.Clip({{1, 0, 0, 1}});
    const ClipMuscleConstant* b = rig.Clip({{1, 0, 5, 5}});
    Rig r(allocator, avatar, controller, {{a, b}});
    // Counted once the Rig is built, so that the last check sees allocations made by the passes
    // and not by the setup.
    int before = allocator.allocations;

    r.StatePass(0.25f);
    ExpectT(float4(0.25f, 1, 0, 0), r.Node(1), "A at 0.25");
    ExpectT(float4(0, 1, 0, 0), r.Node(2), "not animated");
    EXPECT_EQ(xform(), r.state->m_RootX) << "generic avatar without a root-motion node";

    r.Go() = true;
    bool sawBlend = false;
    // Eight frames of 0.125 make one second, in which the transition must both show a blend and
    // end in B.
    for (int frame = 0; frame < 8; frame++)
    {
        r.StatePass(0.125f);
        const statemachine::StateMachineOutput& out = *r.scratch->m_ControllerScratch->m_StateMachineOutputs[0];
        float w = out.m_BlendFactor;
        // Frames without a blend say nothing about the formula and are passed over; sawBlend makes
        // sure that not all of them were.
        if (w <= 0.0f)
            continue;
        sawBlend = true;
        // A's clip runs x from 0 to 1, so the fraction of the state's time is its value. With time
        // 0.5 and w = 0.25 the node stands at 0.75 * 0.5 + 0.25 * 5 = 1.625.
        float aValue = out.m_Current.m_Time - std::trunc(out.m_Current.m_Time);
        EXPECT_NEAR((1.0f - w) * aValue + w * 5.0f, r.Node(1).t.x, 1e-4f) << "frame " << frame;
    }
    EXPECT_TRUE(sawBlend);
    ExpectT(float4(5, 1, 0, 0), r.Node(1), "B after the transition");
    EXPECT_EQ(1u, r.controllerState->m_StateMachineMemory[0]->m_CurrentStateIndex);
    EXPECT_EQ(before, allocator.allocations) << "the passes allocate nothing";
}

TEST(KinetrelControllerEvaluation, BlendedSlotsDriveControllerValuesWithOrWithoutDefaults)
{
    // A drives "Speed" with 2; B has no such curve and brings the default
    // (0 when the controller has none) with its weight.
    struct Case
    {
        const char* name;
        bool defaults;
        float fallback;
    } cases[] = {{"with defaults", true, 10.0f}, {"without defaults", false, 0.0f}};
    for (const Case& c : cases)
    {
        GenericRigBuilder rig;
        CountingAllocator allocator;
        AvatarConstant* avatar = rig.Avatar(3);
        ControllerConstant* controller = rig.Controller(1, 0.5f);
        if (c.defaults)
            controller->m_DefaultValues->m_FloatValues[0] = c.fallback;
        else
            controller->m_DefaultValues = nullptr;
        ClipMuscleConstant* a = rig.Clip({{1, 0, 0, 1}, {1, 1, 2, 2}});
        // Renames the second curve's binding from a node channel to the parameter. The next line
        // lists curve index 1 among the clip's additional curves.
        a->m_Clip->m_Binding->m_ValueArray[1].m_ID = NameID("Speed");
        rig.b.Array({SInt32(1)}, a->m_AdditionalCurveIndexCount, a->m_AdditionalCurveIndexArray);
        const ClipMuscleConstant* b = rig.Clip({{1, 0, 5, 5}});
        Rig r(allocator, avatar, controller, {{a, b}});
        // A reference into the live controller values, so it shows what the latest pass wrote.
        float& speed = r.controllerState->m_Values->m_FloatValues[0];

        r.StatePass(0.25f);
        EXPECT_FLOAT_EQ(2.0f, speed) << c.name << ": A alone";
        r.Go() = true;
        int blended = 0;
        for (int frame = 0; frame < 8; frame++)
        {
            speed = -1.0f; // a value the frame must overwrite
            r.StatePass(0.125f);
            float w = r.scratch->m_ControllerScratch->m_StateMachineOutputs[0]->m_BlendFactor;
            // Once B is the current state there is no blend with A left to check.
            if (!(w > 0.0f) || r.controllerState->m_StateMachineMemory[0]->m_CurrentStateIndex != 0)
                continue;
            blended++;
            // With w = 0.25 the value is 0.75 * 2 + 0.25 * 10 = 4 with defaults and 1.5 without.
            EXPECT_NEAR((1.0f - w) * 2.0f + w * c.fallback, speed, 1e-5f) << c.name << " frame " << frame;
        }
        EXPECT_GT(blended, 0) << c.name;
    }
}

// Runs the same script with and without an atomic first transition. Both runs check whether the
// pose is stored during the transition; the non-atomic one goes on to check that the interrupting
// transition blends from that stored pose.
TEST(KinetrelControllerEvaluation, AnInterruptedTransitionStartsFromThePoseStoredTheFrameBefore)
{
    // A (node 1 at x = clip time) -> B (x = 5) on "Go"; from any state back
    // to A while "Speed" > 0.5, which interrupts A -> B unless that is atomic.
    for (bool atomic : {false, true})
    {
        GenericRigBuilder rig;
        CountingAllocator allocator;
        AvatarConstant* avatar = rig.Avatar(3);
        ControllerConstant* controller = rig.Controller(1, 0.5f);
        statemachine::StateMachineConstant* machine = controller->m_StateMachineArray[0].Get();
        machine->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_Atomic = atomic;
        rig.b.Links({rig.b.Transition(0, 0.5f, 0.0f,
                                      {test::Condition(statemachine::kConditionModeGreater, NameID("Speed"), 0.5f)})},
                    machine->m_AnyStateTransitionCount, machine->m_AnyStateTransitionConstantArray);
        const ClipMuscleConstant* a = rig.Clip({{1, 0, 0, 1}});
        const ClipMuscleConstant* b = rig.Clip({{1, 0, 5, 5}});
        Rig r(allocator, avatar, controller, {{a, b}});
        const statemachine::StateMachineMemory& memory = *r.controllerState->m_StateMachineMemory[0];
        const LayerState& stored = r.controllerState->m_LayerStates[0];

        r.StatePass(0.25f);
        // The stored pose before any transition. An atomic transition must leave it as it is,
        // since it cannot be interrupted and needs no pose to start from.
        const float untouched = stored.m_SkeletonPose->m_X[1].t.x;
        r.Go() = true;
        r.StatePass(0.125f);
        r.StatePass(0.125f);
        ASSERT_TRUE(memory.m_InTransition) << atomic;
        // Copied by value, because the next pass overwrites the node and the formula below needs
        // the pose of the frame before.
        const float shown = r.Node(1).t.x;
        EXPECT_FLOAT_EQ(atomic ? untouched : shown, stored.m_SkeletonPose->m_X[1].t.x) << atomic;

        // With Go withdrawn and Speed raised to 1, the condition that holds in the next pass is
        // that of the any-state transition.
        r.Go() = false;
        r.controllerState->m_Values->m_FloatValues[0] = 1.0f;
        r.StatePass(0.125f);
        EXPECT_EQ(!atomic, memory.m_InterruptedTransition);
        if (atomic)
            continue;
        // The stored pose takes the current state's place with 1 - t; A comes in with t.
        const statemachine::StateMachineOutput& out = *r.scratch->m_ControllerScratch->m_StateMachineOutputs[0];
        const float t = out.m_BlendFactor;
        // A is now the incoming state, so its time is read from m_Next. With shown = 2, t = 0.25
        // and A at 0.5 the node stands at 0.75 * 2 + 0.25 * 0.5 = 1.625.
        const float aValue = out.m_Next.m_Time - std::trunc(out.m_Next.m_Time);
        EXPECT_GT(t, 0.0f);
        EXPECT_NEAR((1.0f - t) * shown + t * aValue, r.Node(1).t.x, 1e-4f);
    }
}

namespace
{
// A humanoid whose layer plays the walk in both of its states.
namespace
{
// The records of one human avatar, its constant over the builder's skeleton
// or over an avatar skeleton of its own.
struct HumanRecords
{
    test::HumanBuilder h;
    CountingAllocator allocator;
    AvatarConstant* avatar;
    AvatarState* state;
    AvatarResult* result;
    AvatarScratch* scratch;

    // Without arguments the avatar uses the human skeleton itself. Otherwise entry k of humanNodes
    // names the avatar node of human node k; the array is used in place and must outlive these
    // records. The avatar is completed before the state, result and scratch are created from it.
    explicit HumanRecords(skeleton::Skeleton* avatarSkeleton = nullptr, SInt32* humanNodes = nullptr,
                          UInt32 humanNodeCount = 0)
    {
        avatar = h.b.New<AvatarConstant>();
        avatar->m_Human = h.human;
        avatar->m_Skeleton = avatarSkeleton != nullptr ? avatarSkeleton : h.human->m_Skeleton.Get();
        avatar->m_HumanSkeletonIndexArray = humanNodes;
        avatar->m_HumanSkeletonIndexCount = humanNodeCount;
        state = CreateAvatarState(avatar, allocator);
        result = CreateAvatarResult(avatar, allocator);
        scratch = CreateAvatarScratch(avatar, allocator);
    }
    ~HumanRecords()
    {
        ReleaseBlob(state, allocator);
        DestroyAvatarResult(result, allocator);
        DestroyAvatarScratch(scratch, allocator);
    }
};

// Compares translation and rotation but not scale. The absolute dot product of two unit
// quaternions is 1 when they turn alike, whatever their signs.
void ExpectNearX(const xform& expected, const xform& actual, const char* what, float tolerance = 2e-5f)
{
    EXPECT_NEAR(expected.t.x, actual.t.x, tolerance) << what;
    EXPECT_NEAR(expected.t.y, actual.t.y, tolerance) << what;
    EXPECT_NEAR(expected.t.z, actual.t.z, tolerance) << what;
    EXPECT_NEAR(1.0f, std::fabs(Dot(expected.q, actual.q)), 1e-5f) << what;
}
} // namespace

// The retarget pass hands the routine the pose, a reference pose and the
// root as the layer count and the mass-centre setting choose.
TEST(KinetrelAvatarPasses, RetargetHumanPicksItsPosesFromTheLayersAndTheMassCentreFlag)
{
    // The mass-centre flag alone decides which pose is retargeted. The IK pose serves as the
    // reference just with more than one layer and the flag off.
    struct Case
    {
        const char* what;
        UInt32 layers;
        bool massCentre;
        bool poseFromIK;      // the pose retargeted is the IK pose's copy
        bool referenceFromIK; // the IK pose is passed as the reference pose
    } cases[] = {
        {"one layer", 1, false, false, false},
        {"two layers", 2, false, false, true},
        {"two layers, mass centre", 2, true, true, false},
        {"one layer, mass centre", 1, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HumanRecords r;
        ControllerConstant controller;
        controller.m_LayerCount = c.layers;
        AvatarSettings settings;
        settings.m_LayersAffectMassCenter = c.massCentre;
        human::HumanPose& pose = r.result->m_HumanPose;
        human::HumanPose& ik = r.result->m_HumanPoseIK;
        // The two poses differ in root, first degree of freedom and hand goal, so taking the wrong
        // one changes the outcome.
        pose.m_RootX = At(0.5f, 1.0f, -0.2f);
        pose.m_DoFArray[0] = 0.3f;
        pose.m_GoalArray[human::kLeftHandGoal].m_X = At(-0.8f, 0.4f, 0.1f);
        ik.m_RootX = At(-0.3f, 0.9f, 0.4f);
        ik.m_DoFArray[0] = -0.5f;
        ik.m_GoalArray[human::kLeftHandGoal].m_X = At(0.2f, 0.2f, 0.6f);
        r.state->m_RootX = xform(float4(1, 0, 2, 0), YRot(0.7f), float4(1, 1, 1, 1));
        // A different height per node makes it visible whether the avatar pose in the scratch is a
        // faithful copy of this one.
        for (UInt32 i = 0; i < r.result->m_SkeletonPose->m_Count; i++)
            r.result->m_SkeletonPose->m_X[i] = At(0, (float)i, 0);

        // The same call made directly on fresh poses.
        human::HumanPose given = c.poseFromIK ? ik : pose, reference = ik, expected = ik;
        // L and G start as copies of the scratch poses, so the direct call and the pass begin from
        // the same contents. The direct call has to come first, because the pass writes to the IK
        // pose and the scratch poses it is compared with.
        skeleton::SkeletonPose* L = skeleton::CreateSkeletonPose(r.h.Skeleton(), r.allocator);
        skeleton::SkeletonPose* G = skeleton::CreateSkeletonPose(r.h.Skeleton(), r.allocator);
        skeleton::CopyPose(r.scratch->m_HumanSkeletonPose, L);
        skeleton::CopyPose(r.scratch->m_HumanSkeletonPose2, G);
        human::RetargetHumanPose(*r.h.human, given, c.referenceFromIK ? &reference : nullptr, r.state->m_RootX,
                                 expected, L, G);

        RetargetHuman(*r.avatar, settings, *r.result, *r.state, *r.scratch, &controller);
        // With the mass-centre flag the pose itself must have become a copy of the IK pose, whose
        // value is -0.5; otherwise it keeps its 0.3.
        EXPECT_EQ(c.poseFromIK ? -0.5f : 0.3f, pose.m_DoFArray[0]);
        ExpectNearX(expected.m_RootX, ik.m_RootX, "root");
        ExpectNearX(expected.m_GoalArray[human::kLeftHandGoal].m_X, ik.m_GoalArray[human::kLeftHandGoal].m_X,
                    "hand goal");
        for (UInt32 i = 0; i < L->m_Count; i++)
        {
            ExpectNearX(L->m_X[i], r.scratch->m_HumanSkeletonPose->m_X[i], "local pose");
            ExpectNearX(G->m_X[i], r.scratch->m_HumanSkeletonPose2->m_X[i], "global pose");
        }
        for (UInt32 i = 0; i < r.result->m_SkeletonPose->m_Count; i++)
            EXPECT_EQ(At(0, (float)i, 0), r.scratch->m_AvatarPose->m_X[i]) << "avatar pose kept, node " << i;
        skeleton::DestroySkeletonPose(L, r.allocator);
        skeleton::DestroySkeletonPose(G, r.allocator);
    }
}

// The flag in the scratch must raise the translation weight of both foot goals to 1. The left hand
// goal stands for those that it must leave at 0.
TEST(KinetrelAvatarPasses, RetargetHumanPlantsBothFeetOnlyWhenAStateAsksForFootIK)
{
    for (bool feet : {false, true})
    {
        HumanRecords r;
        ControllerConstant controller;
        controller.m_LayerCount = 1;
        r.scratch->m_IKOnFeet = feet;
        RetargetHuman(*r.avatar, AvatarSettings(), *r.result, *r.state, *r.scratch, &controller);
        const human::HumanPose& ik = r.result->m_HumanPoseIK;
        EXPECT_EQ(feet ? 1.0f : 0.0f, ik.m_GoalArray[human::kLeftFootGoal].m_WeightT) << feet;
        EXPECT_EQ(feet ? 1.0f : 0.0f, ik.m_GoalArray[human::kRightFootGoal].m_WeightT) << feet;
        EXPECT_EQ(0.0f, ik.m_GoalArray[human::kLeftHandGoal].m_WeightT) << feet;
    }
}

// The human skeleton written back into an avatar skeleton of its own: a
// chain in which the human root is node 2 and human node k is node k + 2.
TEST(KinetrelAvatarPasses, WriteHumanToAvatarPoseRebasesTheHipsAndScattersTheRest)
{
    // Two avatar nodes sit above the human root, so the chain is two longer than the human
    // skeleton. The nodes vector is declared before the records that point into it and so outlives
    // them.
    GenericRigBuilder rig;
    const UInt32 humanCount = (UInt32)test::HumanBuilder::Bones().size();
    AvatarConstant* chain = rig.Avatar(humanCount + 2);
    std::vector<SInt32> nodes;
    for (UInt32 k = 0; k < humanCount; k++)
        nodes.push_back((SInt32)k + 2);
    HumanRecords r(chain->m_Skeleton.Get(), nodes.data(), humanCount);
    skeleton::SkeletonPose* avatarPose = r.scratch->m_AvatarPose;
    for (UInt32 i = 0; i < avatarPose->m_Count; i++)
        avatarPose->m_X[i] = At(0, 1, 0);
    // The three nodes down to the human root get different turns and offsets, so a product taken
    // in the wrong order or with a node left out misses the hips.
    avatarPose->m_X[0] = xform(float4(1, 0, 0, 0), YRot(0.3f), float4(1, 1, 1, 1));
    avatarPose->m_X[1] = xform(float4(0, 2, 0, 0), YRot(-0.8f), float4(1, 1, 1, 1));
    avatarPose->m_X[2] = xform(float4(0, 0, 3, 0), YRot(0.4f), float4(1, 1, 1, 1));
    r.state->m_RootX = xform(float4(5, 0, 0, 0), YRot(0.5f), float4(1, 1, 1, 1));
    skeleton::SkeletonPose* human = r.scratch->m_HumanSkeletonPose;
    skeleton::CopyPose(r.h.human->m_SkeletonPose.Get(), human);
    human->m_X[0] = xform(float4(2, 0, 1, 0), YRot(1.1f), float4(1, 1, 1, 1));
    human->m_X[1] = xform(float4(0, 0.9f, 0.1f, 0), YRot(0.2f), float4(1, 1, 1, 1));

    // This pass is given no controller and must still write the pose.
    WriteHumanToAvatarPose(*r.avatar, AvatarSettings(), *r.result, *r.state, *r.scratch, nullptr);
    const skeleton::SkeletonPose* R = r.result->m_SkeletonPose;
    ExpectNearX(Mul(r.state->m_RootX, avatarPose->m_X[0]), R->m_X[0], "root under the avatar's root");
    ExpectNearX(avatarPose->m_X[1], R->m_X[1], "above the human root");
    ExpectNearX(avatarPose->m_X[2], R->m_X[2], "the human root's node");
    // The hips end where the human skeleton puts them, below the avatar's
    // node of the human root.
    xform above = Mul(Mul(R->m_X[0], R->m_X[1]), R->m_X[2]);
    ExpectNearX(Mul(human->m_X[0], human->m_X[1]), Mul(above, R->m_X[3]), "hips", 1e-4f);
    // Below the hips, local transforms are copied over unchanged: human node 2 goes to avatar node
    // 4, and so on.
    for (UInt32 k = 2; k < humanCount; k++)
        ExpectNearX(human->m_X[k], R->m_X[k + 2], "scattered");
    // The mask selects the animated bits 12 to 22. Nodes 0 to 2 have none of them; from the hips
    // on, bits 12 to 14 and 16 to 19 are set while 20 to 22 stay clear.
    for (UInt32 i = 0; i < R->m_Count; i++)
        EXPECT_EQ(i < 3 ? 0u : 0xF7000u, r.scratch->m_NodeFlags[i] & 0x7F7000u) << "flags of node " << i;
}

// A Rig over a human avatar with one layer, whose two states play the same walk clip. rootQ is
// handed to the walk, so a test can choose the rotation it is built with.
struct WalkingHuman
{
    test::HumanBuilder h;
    test::WalkClip walk;
    CountingAllocator allocator;
    GenericRigBuilder rig;
    AvatarConstant* avatar;
    std::unique_ptr<Rig> r;

    explicit WalkingHuman(const float4& rootQ = float4(0, 0, 0, 1)) : walk(rootQ)
    {
        avatar = h.b.New<AvatarConstant>();
        avatar->m_Human = h.human;
        avatar->m_Skeleton = h.human->m_Skeleton.Get();
        avatar->m_SkeletonPose = h.human->m_SkeletonPose.Get();
        ControllerConstant* controller = rig.Controller(1, 0.25f);
        r = std::make_unique<Rig>(allocator, avatar, controller,
                                  std::vector<std::vector<const ClipMuscleConstant*>>{{walk.clip, walk.clip}});
    }
    // The Rig goes first, while the allocator, avatar, controller and clips it was given still
    // exist.
    ~WalkingHuman() { r.reset(); }
};
} // namespace

// An index outside the range is limited to its nearest end: -1 gives the root and 9 the right
// hand. An index inside is taken as it is.
TEST(KinetrelControllerEvaluation, MatchTargetsComeFromTheClipWithTheIndexLimited)
{
    struct Case
    {
        SInt32 index;
        int sampled;
    } cases[] = {{-1, kTargetRoot}, {kTargetLeftFoot, kTargetLeftFoot}, {9, kTargetRightHand}};
    for (const Case& c : cases)
    {
        WalkingHuman human;
        human.r->settings->m_TargetIndex = c.index;
        human.r->settings->m_TargetNormalizedTime = 0.75f;
        human.r->StatePass(0.25f);
        human.r->StatePass(0.25f);
        const statemachine::StateMachineOutput& out = *human.r->scratch->m_ControllerScratch->m_StateMachineOutputs[0];
        // The same clip sampled alone at the state's times.
        test::WalkClip alone;
        // Sampled over the same span of time as the state's last frame and for the same target
        // time, so any difference comes from the index. Entry 7 of the clip's transforms is the
        // target's.
        const ClipResult& expected = alone.Evaluate(out.m_Current.m_PreviousTime, out.m_Current.m_Time, c.sampled, 0.75f);
        const xform& target = human.r->result->m_TargetX;
        ExpectT(expected.m_X[7].t, target, "match target");
        EXPECT_NEAR(std::fabs(Dot(expected.m_X[7].q, target.q)), 1.0f, 1e-5f) << c.index;
    }
}

// The feet pivot moves the root-motion delta by where the pivot between the
// feet was left last frame against where the clip had the feet then: d =
// pivot - (L + p (R - L)) on the ground plane, rotated and scaled into the
// delta. Two walks, one with the pivot off, tell the correction apart.
TEST(KinetrelControllerEvaluation, TheFeetPivotCorrectsTheDeltaFromTheSecondEvaluationOn)
{
    // Weight 0 measures the pivot from the left foot, weight 1 from the right, and 0.3 from a
    // point nearer the left. The pivots have heights of 7 and -3 to show that height does not
    // count.
    struct Case
    {
        const char* what;
        float4 rootQ;
        float weight;    // the pivot weight left by the frame before
        float4 pivot;    // the pivot position left by the frame before
        float humanScale;
    } cases[] = {
        {"on the left foot", float4(0, 0, 0, 1), 0.0f, float4(1, 7, 2, 0), 1.0f},
        {"on the right foot", float4(0, 0, 0, 1), 1.0f, float4(-1, 7, 0.5f, 0), 1.0f},
        {"between the feet, facing aside, scaled", YRot(0.6f), 0.3f, float4(0.5f, -3, -1, 0), 2.0f},
    };
    for (const Case& c : cases)
    {
        WalkingHuman on(c.rootQ), off(c.rootQ);
        // The twin that gives the uncorrected delta; it is otherwise set up and stepped like the
        // first.
        off.r->settings->m_FeetPivotActive = 0.0f;
        for (WalkingHuman* w : {&on, &off})
        {
            w->h.human->m_Scale = c.humanScale;
            // Left from nowhere: the first evaluation must not use it.
            w->r->state->m_PivotPosition = float4(50, 50, 50, 0);
            w->r->state->m_PivotWeight = 0.9f;
        }
        // Runs the state machines and the controller but does not move the root, so the test can
        // inspect and alter the state between the two halves of a frame.
        auto evaluate = [](WalkingHuman& w, float dt) {
            Rig& r = *w.r;
            r.settings->m_DeltaTime = dt;
            EvaluateStateMachines(*r.avatar, *r.settings, *r.result, *r.state, *r.scratch, r.controller);
            EvaluateController(*r.avatar, *r.settings, *r.result, *r.state, *r.scratch, r.controller, r.clips,
                               r.slots);
        };
        // Completes the frame: the root takes up the delta, and the flag is cleared so that the
        // next evaluation no longer counts as the first.
        auto finish = [](WalkingHuman& w) {
            Rig& r = *w.r;
            AccumulateRootMotion(*r.avatar, *r.settings, *r.result, *r.state, *r.scratch);
            r.state->m_FirstEvaluation = false;
        };

        evaluate(on, 0.25f);
        evaluate(off, 0.25f);
        // Despite the pivot planted at (50, 50, 50), both walks must give the same delta in the
        // first evaluation.
        ExpectT(off.r->result->m_DeltaX.t, on.r->result->m_DeltaX, c.what);
        // Both feet slide alike: the pivot sits half-way, the point between
        // the goals of the IK pose.
        const AvatarState& state = *on.r->state;
        EXPECT_FLOAT_EQ(0.5f, state.m_PivotWeight) << c.what;
        const xform& K = on.r->result->m_HumanPoseIK.m_RootX;
        // Foot goals are relative to the pose's root, so K brings them into its outer frame. L and
        // R are values, not references, because the second evaluation rewrites the pose and the
        // correction needs the feet as they were here.
        const float4 L = Mul(K, on.r->result->m_HumanPoseIK.m_GoalArray[0].m_X).t;
        const float4 R = Mul(K, on.r->result->m_HumanPoseIK.m_GoalArray[1].m_X).t;
        ExpectT(L + 0.5f * (R - L), xform(state.m_PivotPosition, float4(0, 0, 0, 1), float4(1, 1, 1, 1)), c.what);
        finish(on);
        finish(off);

        for (WalkingHuman* w : {&on, &off})
        {
            // Replaces the half-way pivot just computed with the case's own. This has to follow
            // finish and precede the second evaluation, which reads it.
            w->r->state->m_PivotWeight = c.weight;
            w->r->state->m_PivotPosition = c.pivot;
        }
        evaluate(on, 0.25f);
        evaluate(off, 0.25f);
        const xform& delta = on.r->result->m_DeltaX;
        // For weight 0 this is the pivot less L, for weight 1 the pivot less R. The height is
        // dropped on the next line, since the correction acts on the ground plane.
        float4 d = c.pivot - (L + c.weight * (R - L));
        d.y = 0.0f;
        ExpectT(off.r->result->m_DeltaX.t + QuatRotate(delta.q, delta.s * d), delta, c.what);
        // The new root takes the human scale on the delta's translation only.
        const xform& rootX = on.r->state->m_RootX;
        // A copy, so that scaling does not touch the result. The state's root is still that of the
        // first frame, as the second has not been finished, and is therefore the one the new root
        // is built on.
        xform D = delta;
        D.t = D.t * c.humanScale;
        const xform expected = Mul(rootX, D);
        const xform& newRoot = on.r->scratch->m_X;
        ExpectT(expected.t, newRoot, c.what);
        EXPECT_NEAR(1.0f, std::fabs(Dot(expected.q, newRoot.q)), 1e-5f) << c.what;
        EXPECT_NEAR(expected.s.x, newRoot.s.x, 1e-5f) << c.what;
    }
}

TEST(KinetrelControllerEvaluation, HumanSpeedWordsMeasureTheFrameAndStartItAtZero)
{
    // The walk moves its root by (0.2, 0, 1) a second of clip time without
    // turning it or the feet.
    const float speed = std::sqrt(0.2f * 0.2f + 1.0f);
    WalkingHuman human;
    // The second pass gives the speeds a previous frame to be measured against. They are per
    // second: the root's is sqrt(0.04 + 1), about 1.02, although a frame lasts 0.25.
    human.r->StatePass(0.25f);
    human.r->StatePass(0.25f);
    const AvatarScratch& s = *human.r->scratch;
    EXPECT_NEAR(speed, s.m_RootSpeedT, 0.01f);
    EXPECT_GT(s.m_LeftFootSpeedT, 0.0f);
    EXPECT_FLOAT_EQ(s.m_LeftFootSpeedT, s.m_RightFootSpeedT) << "the feet slide alike";
    EXPECT_NEAR(0.0f, s.m_RootSpeedQ, 1e-3f);
    EXPECT_NEAR(0.0f, s.m_LeftFootSpeedQ, 1e-3f);
    EXPECT_NEAR(0.0f, s.m_RightFootSpeedQ, 1e-3f);
    // A frame of no time measures nothing: the words start the frame at 0.
    human.r->StatePass(0.0f);
    EXPECT_EQ(0.0f, s.m_RootSpeedT);
    EXPECT_EQ(0.0f, s.m_LeftFootSpeedQ);
}

TEST(KinetrelControllerEvaluation, LayersOverrideInsideTheirMaskOrAdd)
{
    // The base layer holds nodes 1 and 2 at 1 and 2, the override layer at 10 and 20. Half weight
    // gives (1 + 10) / 2 = 5.5 and (2 + 20) / 2 = 11. The mask shuts node 1 out and lets node 2
    // through.
    struct Case
    {
        const char* name;
        SInt32 mode;
        float weight;
        bool mask;
        float node1, node2;
    } cases[] = {
        {"override", 0, 1.0f, false, 10.0f, 20.0f},
        {"override inside the mask", 0, 1.0f, true, 1.0f, 20.0f},
        {"override at half weight", 0, 0.5f, false, 5.5f, 11.0f},
        {"weight 0", 0, 0.0f, false, 1.0f, 2.0f},
        // The additive layer's clip moved node 2 by 2 since its reference
        // (its own pose at time 0).
        {"additive", 1, 1.0f, false, 1.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        GenericRigBuilder rig;
        CountingAllocator allocator;
        AvatarConstant* avatar = rig.Avatar(3);
        ControllerConstant* controller = rig.Controller(2, 0.25f, c.mode);
        const ClipMuscleConstant* base = rig.Clip({{1, 0, 1, 1}, {2, 0, 2, 2}}, false);
        // The additive clip takes node 2 from 0 to 4. Two passes of 0.25 bring it to 2, which is
        // added to the base's 2 to give 4; node 1 has no curve in it and stays at 1.
        const ClipMuscleConstant* over = c.mode == 1 ? rig.Clip({{2, 0, 0, 4}}, false)
                                                     : rig.Clip({{1, 0, 10, 10}, {2, 0, 20, 20}}, false);
        Rig r(allocator, avatar, controller, {{base, base}, {over, over}});
        r.controllerState->m_LayerWeights[1] = c.weight;
        skeleton::SkeletonMaskElement elements[2];
        elements[0].m_Index = 1;
        elements[0].m_Weight = 0.0f;
        elements[1].m_Index = 2;
        elements[1].m_Weight = 1.0f;
        if (c.mask)
            r.controllerState->m_LayerMasks[1] = skeleton::CreateSkeletonMask(2, elements, allocator);
        r.StatePass(0.25f);
        r.StatePass(0.25f);
        EXPECT_NEAR(c.node1, r.Node(1).t.x, 1e-5f) << c.name;
        EXPECT_NEAR(c.node2, r.Node(2).t.x, 1e-5f) << c.name;
        skeleton::DestroySkeletonMask(r.controllerState->m_LayerMasks[1], allocator);
        // Cleared so that the controller state keeps no pointer to the destroyed mask when the Rig
        // goes out of scope.
        r.controllerState->m_LayerMasks[1] = nullptr;
    }
}

TEST(KinetrelControllerEvaluation, WeightedAveragePullsTowardIdentityBelowFullWeight)
{
    xform x[2] = {xform(float4(2, 0, 0, 0), YRot(1.0f), float4(4, 4, 4, 4)),
                  xform(float4(2, 0, 0, 0), YRot(1.0f), float4(4, 4, 4, 4))};
    // The weights add up to 0.5, so the average of two equal transforms ends half-way to the
    // identity: translation 2 becomes 1 and the turn of 1 radian becomes 0.5.
    float w[2] = {0.25f, 0.25f};
    xform avg = WeightedAverage(x, w, 2);
    ExpectT(float4(1, 0, 0, 0), avg, "half the translation");
    // Reads the angle of a turn about y back from the quaternion, the reverse of YRot.
    EXPECT_NEAR(0.5f, 2.0f * std::atan2(avg.q.y, avg.q.w), 1e-5f);
    // A linear mix of 4 and the identity's 1 at half weight would give 2.5, which this check
    // rejects.
    EXPECT_NEAR(2.0f, avg.s.x, 1e-5f);
    // Opposite signs of the same rotation are aligned before summing.
    x[1].q = -x[1].q;
    float full[2] = {0.5f, 0.5f};
    avg = WeightedAverage(x, full, 2);
    EXPECT_NEAR(1.0f, 2.0f * std::atan2(avg.q.y, avg.q.w), 1e-5f);
}

namespace
{
// One animator's state pass, as a job of the scheduler.
void* StateJob(void* data)
{
    static_cast<Rig*>(data)->StatePass(0.05f);
    return nullptr;
}
} // namespace

TEST(KinetrelControllerEvaluation, JobGroupsOfOneRigEachGiveTheSamePosesWithAndWithoutWorkers)
{
    // Builds the whole scene anew for a given processor count and returns three values per node,
    // for 6 nodes, 16 rigs and 12 frames: 3456 floats. Any scheduler still present is replaced, so
    // the two runs share nothing.
    auto run = [](int processors) {
        DestroyJobScheduler();
        CreateJobScheduler(processors);
        GenericRigBuilder rig;
        CountingAllocator allocator;
        AvatarConstant* avatar = rig.Avatar(6);
        ControllerConstant* controller = rig.Controller(2, 0.2f, 1);
        std::vector<std::unique_ptr<Rig>> rigs;
        for (int i = 0; i < 16; i++)
        {
            // The end value grows with i, so the rigs differ and a pose delivered to the wrong one
            // would show.
            const ClipMuscleConstant* a = rig.Clip({{1, 0, 0, float(i)}, {2, 5, 0, 0.5f}});
            const ClipMuscleConstant* b = rig.Clip({{1, 0, 3, 3}, {3, 8, 1, 2}});
            rigs.push_back(std::make_unique<Rig>(allocator, avatar, controller,
                                                 std::vector<std::vector<const ClipMuscleConstant*>>{{a, b}, {b, a}}));
            rigs.back()->controllerState->m_LayerWeights[1] = 0.5f;
        }
        std::vector<float> poses;
        JobScheduler& scheduler = GetJobScheduler();
        for (int frame = 0; frame < 12; frame++)
        {
            // The transition starts in the middle of the run, so the recorded frames cover playing
            // a state alone as well as blending.
            if (frame == 4)
                for (auto& r : rigs)
                    r->Go() = true;
            int group = scheduler.BeginGroup(int(rigs.size()));
            for (auto& r : rigs)
                scheduler.SubmitJob(group, StateJob, r.get(), nullptr);
            // The poses may be read, and the next frame submitted, once all 16 jobs are done. They
            // are then collected in rig order, so the order in which jobs finish has no influence
            // on the vector.
            scheduler.WaitForGroup(group);
            for (auto& r : rigs)
                for (UInt32 n = 0; n < 6; n++)
                    for (float v : {r->Node(n).t.x, r->Node(n).q.y, r->Node(n).s.x})
                        poses.push_back(v);
        }
        return poses;
    };
    std::vector<float> alone = run(1);
    std::vector<float> workers = run(5);
    DestroyJobScheduler();
    // Exact equality is intended: the same arithmetic runs per rig in both cases, so a tolerance
    // would hide interference between jobs.
    EXPECT_EQ(alone, workers);
}
