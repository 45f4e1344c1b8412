#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Animation/Tests/AnimationComponentTestSupport.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"
#include "Runtime/kinetrel/NameID.h"
#include "Runtime/kinetrel/Tests/GenericRigBuilder.h"
#include "Runtime/kinetrel/Tests/HumanBuilder.h"
#include "Runtime/kinetrel/human/Human.h"

using namespace kinetrel;
using kinetrel::test::GenericRigBuilder;
// Node, channel, first value, last value. {1, 0, 0, 1} moves n1's x from 0 to 1 over a one second
// clip, {1, 0, 5, 5} holds it at 5, and {2, 8, 2, 2} holds n2's x scale at 2.
typedef GenericRigBuilder::Curve Curve;

namespace
{
// What a script's "OnAnimatorMove" does in the test: disable or destroy
// the animator it moves.
enum class MoveAction
{
    None,
    Disable,
    Destroy,
};
MoveAction gMoveAction = MoveAction::None;
// Shows that the callback really ran; without it, a test expecting no pose could pass although no
// message was ever sent.
int gMoveCount = 0;

// Called in the middle of an animator update, with the Animation component as receiver; the
// Animator is found through their common object. With Destroy the animator is gone before this
// returns, so its caller must not touch it again.
void OnAnimatorMoveStandIn(void* receiver, int, MessageData&)
{
    gMoveCount++;
    Tavro::GameObject* go = static_cast<Tavro::Component*>(receiver)->GetGameObjectPtr();
    Animator* animator = go->QueryComponent<Animator>();
    if (animator == nullptr)
        return;
    if (gMoveAction == MoveAction::Disable)
        animator->SetEnabled(false);
    else if (gMoveAction == MoveAction::Destroy)
        DestroyObjectImmediate(animator, false);
}

// What a script's "OnAnimatorIK" does in the test, the same way.
MoveAction gIKAction = MoveAction::None;
// Goes up by one for each layer's IK pass that reaches the script, so 2 after one frame would mean
// that a second layer was served too.
int gIKCount = 0;

void OnAnimatorIKStandIn(void* receiver, int, MessageData&)
{
    gIKCount++;
    Tavro::GameObject* go = static_cast<Tavro::Component*>(receiver)->GetGameObjectPtr();
    Animator* animator = go->QueryComponent<Animator>();
    if (animator == nullptr)
        return;
    if (gIKAction == MoveAction::Disable)
        animator->SetEnabled(false);
    else if (gIKAction == MoveAction::Destroy)
        DestroyObjectImmediate(animator, false);
}

class AnimatorTest : public AnimationComponentTest
{
protected:
    static void SetUpTestSuite()
    {
        AnimationComponentTest::SetUpTestSuite();
        static bool registered = [] {
            // The shared fixture runs the class callbacks before the message
            // identifiers exist (the player does it the other way round).
            Animator::InitializeClass();
            // The Animation component stands in for a script that answers
            // "OnAnimatorMove".
            RegisterMessageCallback(kAnimationClassID, kAnimatorMove, OnAnimatorMoveStandIn, 0);
            RegisterMessageCallback(kAnimationClassID, kAnimatorIK, OnAnimatorIKStandIn, kMessageParameterInt);
            BuildMessageHandler();
            return true;
        }();
        (void)registered;
    }
    void SetUp() override
    {
        AnimationComponentTest::SetUp();
        // The tests that disable or destroy animators leave their action set, and it would act on
        // the animators of the next test.
        gMoveAction = MoveAction::None;
        gMoveCount = 0;
        gIKAction = MoveAction::None;
        gIKCount = 0;
    }
    // Assets are deleted in the order they were made. A test that deletes one itself has to take
    // it out of the list first, or it would be deleted twice.
    void TearDown() override
    {
        AnimationComponentTest::TearDown();
        for (Object* o : assets)
            DeleteObject(o);
    }

    // A chain "Rig" -> "n1" -> "n2" -> ... with an Animator on the root
    // playing a two-state controller ("Go" moves A to B) whose clips move
    // n1 along x.
    struct Character
    {
        Tavro::GameObject* root;
        // Starts with "n1": nodes[i] is the avatar's node i + 1, because node 0 is the root
        // object.
        std::vector<Tavro::GameObject*> nodes;
        Animator* animator;
    };

    // The node count includes the root, so 3 gives the root, n1 and n2.
    Avatar* MakeAvatar(UInt32 nodes)
    {
        Avatar* avatar = Object::Produce<Avatar>();
        assets.push_back(avatar);
        *avatar->EnsureConstant() = *rig.Avatar(nodes);
        // Node 0 gets no name, as it is bound to the animator's own Transform and not looked up.
        // The other names must equal those MakeCharacter gives its objects.
        for (UInt32 i = 1; i < nodes; i++)
            avatar->GetTOS()[GenericRigBuilder::NodeID((int)i)] = "n" + std::to_string(i);
        return avatar;
    }
    // Each curve animates one channel of one node; see Curve for the four numbers.
    AnimationClip* MuscleClip(const std::vector<Curve>& curves)
    {
        AnimationClip* clip = NewClip("muscle");
        assets.push_back(clip);
        *clip->EnsureMuscleClip() = *rig.Clip(curves);
        return clip;
    }
    // The clips fill the controller's leaves in order, the first for state A and the second for
    // state B. The list may be shorter than the number of leaves or empty; a leaf without a clip
    // then plays nothing.
    AnimatorController* MakeController(UInt32 layers, std::vector<AnimationClip*> clips)
    {
        AnimatorController* controller = Object::Produce<AnimatorController>();
        assets.push_back(controller);
        *controller->EnsureConstant() = *rig.Controller(layers);
        AnimatorController::Clips list;
        for (AnimationClip* c : clips)
            list.push_back(c);
        controller->SetAnimationClips(list);
        controller->GetTOS()[0] = "Base Layer";
        return controller;
    }
    // The whole chain is built before the avatar is set, because setting it binds the nodes by
    // name at once. Later the tests find the animator initialised without having run a frame. With
    // nodes == 1 there are no child objects at all.
    Character MakeCharacter(Avatar* avatar, AnimatorController* controller, UInt32 nodes)
    {
        const char* const withAnimator[] = {"Transform", "Animator", nullptr};
        Character c;
        c.root = CreateGameObjectWithComponents("Rig", withAnimator);
        objects.push_back(c.root->GetInstanceID());
        Tavro::GameObject* parent = c.root;
        // Every new object becomes the parent of the next one, which makes a chain and not a row
        // of siblings.
        for (UInt32 i = 1; i < nodes; i++)
            parent = MakeObject(("n" + std::to_string(i)).c_str(), parent), c.nodes.push_back(parent);
        c.animator = c.root->QueryComponent<Animator>();
        // The default mode culls by renderers, and this rig has none: left at the default, no pose
        // would ever be written.
        c.animator->SetCullingMode(Animator::kCullingAlwaysAnimate);
        c.animator->SetController(controller);
        c.animator->SetAvatar(avatar);
        return c;
    }
    // The two clips can be told apart by n1's x: between 0 and 1 in state A, exactly 5 in state B,
    // which also doubles n2's x scale.
    Character Standard(UInt32 nodes = 3)
    {
        AnimationClip* a = MuscleClip({{1, 0, 0, 1}});
        AnimationClip* b = MuscleClip({{1, 0, 5, 5}, {2, 8, 2, 2}});
        return MakeCharacter(MakeAvatar(nodes), MakeController(1, {a, b}), nodes);
    }
    // Updates this one animator with the given step, whether or not it is in the manager's frame
    // list, and without moving the time manager on.
    static void Frame(Animator* animator, float dt)
    {
        AnimatorManager::UpdateAnimators(&animator, 1, dt, true, true);
    }
    static float X(Tavro::GameObject* go) { return TransformOf(*go).GetLocalPosition().x; }

    // Makes the constants that the assets are filled from. As a member of the fixture it is
    // destroyed after TearDown, so it still exists while the assets are deleted.
    GenericRigBuilder rig;
    std::vector<Object*> assets;
};
} // namespace

TEST_F(AnimatorTest, DefaultsPropertiesAndTheStoredForm)
{
    Animator* a = Object::Produce<Animator>();
    EXPECT_EQ(Animator::kCullingBasedOnRenderers, a->GetCullingMode());
    EXPECT_TRUE(a->GetApplyRootMotion());
    EXPECT_FALSE(a->GetAnimatePhysics());
    EXPECT_EQ(1.0f, a->GetSpeed());
    // -1 means that the animator is in no update list.
    EXPECT_EQ(-1, a->m_UpdateListIndex);
    EXPECT_EQ(-1, a->m_FixedUpdateListIndex);
    a->SetSpeed(-2.0f);
    EXPECT_EQ(0.0f, a->GetSpeed());
    // NaN compares false with everything, so a test for "below zero" alone would let it through;
    // it has to end as 0 like a negative speed.
    a->SetSpeed(std::nanf(""));
    EXPECT_EQ(0.0f, a->GetSpeed());
    a->SetSpeed(0.5f);
    EXPECT_EQ(0.5f, a->GetSpeed());

    // After the behaviour's fields: avatar and controller references, the
    // culling mode and the two flags, with no padding after the last.
    std::vector<UInt8> plain = WriteObjectBytes(*a);
    a->SetApplyRootMotion(false);
    a->SetCullingMode(0);
    std::vector<UInt8> bytes = WriteObjectBytes(*a);
    ASSERT_EQ(plain.size(), bytes.size());
    // 28 bytes come before the animator's own end part: four for the culling mode (28 to 31), one
    // for root motion (32) and one for physics (33). Padding to a multiple of four would give 36.
    ASSERT_EQ(34u, bytes.size());
    const UInt8 tail[] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(tail, &bytes[28], 6)) << "culling mode 0, no root motion, no physics";
    EXPECT_EQ(1, plain[32]) << "apply root motion";
    EXPECT_EQ(1, plain[28]) << "culling mode 1";
    // A new animator starts with culling mode 1 and root motion on, the opposite of what was
    // written, so the checks below can pass only if the values were really read.
    Animator* b = Object::Produce<Animator>();
    ASSERT_TRUE(ReadObjectBytes(*b, bytes));
    EXPECT_EQ(0, b->GetCullingMode());
    EXPECT_FALSE(b->GetApplyRootMotion());
    EXPECT_EQ(bytes, WriteObjectBytes(*b));
    DeleteObject(a);
    DeleteObject(b);
}

TEST_F(AnimatorTest, AGenericCharacterPlaysItsClipsAndFollowsATransition)
{
    Character c = Standard();
    Animator* a = c.animator;
    ASSERT_TRUE(a->IsInitialized());
    // The root, n1 and n2; the animator's own Transform counts as bound.
    ASSERT_EQ(3u, a->GetBoundTransforms().size());
    EXPECT_TRUE(a->IsControlled(TransformOf(*c.nodes[1])));
    EXPECT_FALSE(a->IsControlled(TransformOf(*MakeObject("elsewhere"))));

    Frame(a, 0.25f);
    // A quarter of a second into a one second clip that runs from 0 to 1.
    EXPECT_NEAR(0.25f, X(c.nodes[0]), 1e-5f);
    EXPECT_EQ(Vector3f(0, 0, 0), TransformOf(*c.nodes[1]).GetLocalPosition()) << "not animated: not written";
    AnimatorStateInfo info;
    ASSERT_TRUE(a->GetAnimatorStateInfo(0, true, info));
    EXPECT_EQ((SInt32)NameID("Base.A"), info.nameHash);
    EXPECT_NEAR(0.25f, info.normalizedTime, 1e-6f);
    // The second argument chooses between the current state (true) and the next one (false). A
    // next state exists only while a transition runs.
    EXPECT_FALSE(a->GetAnimatorStateInfo(0, false, info)) << "no next state outside a transition";

    EXPECT_EQ(kParameterOk, a->SetBool((int)NameID("Go"), true));
    // The transition starts in the first frame that sees the parameter, and the step is short
    // enough not to finish it.
    Frame(a, 0.1f);
    EXPECT_TRUE(a->IsInTransition(0));
    AnimatorTransitionInfo transition;
    EXPECT_TRUE(a->GetAnimatorTransitionInfo(0, transition));
    std::vector<AnimationClipWeight> clips;
    // False asks for the clips of the next state, here B, whose single leaf is the second clip in
    // the controller's list.
    ASSERT_TRUE(a->GetAnimationClipState(0, false, clips));
    ASSERT_EQ(1u, clips.size());
    EXPECT_EQ(a->GetController()->GetAnimationClips()[1].GetInstanceID(), clips[0].clipInstanceID);
    // One more second, well past the end of the transition, so that B plays alone and its constant
    // curves give exact values.
    for (int i = 0; i < 10; i++)
        Frame(a, 0.1f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_NEAR(5.0f, X(c.nodes[0]), 1e-5f);
    EXPECT_NEAR(2.0f, TransformOf(*c.nodes[1]).GetLocalScale().x, 1e-5f) << "B animates n2's scale";
    ASSERT_TRUE(a->GetAnimatorStateInfo(0, true, info));
    EXPECT_EQ((SInt32)NameID("Base.B"), info.nameHash);
    EXPECT_TRUE(info.loop != 0);

    // A bound transform that is gone is passed over by the write.
    DestroyObjectImmediate(c.nodes[1], false);
    Frame(a, 0.1f);
    EXPECT_NEAR(5.0f, X(c.nodes[0]), 1e-5f);
}

TEST_F(AnimatorTest, ParameterOperationsReportTheirFailures)
{
    Character c = Standard();
    Animator* a = c.animator;
    int go = (int)NameID("Go"), speed = (int)NameID("Speed");
    float f = 9.0f;
    bool b = true;
    // The calls run in the order written while the array is being filled, before any result is
    // checked. The reads among them have changed b and f by the time these are looked at below.
    struct Case
    {
        const char* name;
        int result;
        int expected;
    } cases[] = {
        {"float set on a bool", a->SetFloat(go, 1.0f), kParameterTypeMismatch},
        {"bool read of a float", a->GetBool(speed, b), kParameterTypeMismatch},
        {"unknown", a->GetFloat(12345, f), kParameterNotFound},
        {"float", a->SetFloat(speed, 2.0f), kParameterOk},
        {"not a curve", a->IsParameterControlledByCurve(speed), kParameterOk},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, k.result) << k.name;
    // A failed read also writes its output: b was true and f was 9 before the calls, and both come
    // back as the zero of their type.
    EXPECT_FALSE(b);
    EXPECT_EQ(0.0f, f);
    a->SetFloat(speed, 0.0f);
    // With a damping time of 0.1 and a step of -0.1 the value goes half of the way, from 0 to 0.5;
    // the negative step does not drive it away from the target.
    a->SetFloatDamped(speed, 1.0f, 0.1f, -0.1f);
    a->GetFloat(speed, f);
    EXPECT_NEAR(0.5f, f, 1e-6f);
    // Without a damping time the target is reached in one step.
    a->SetFloatDamped(speed, 1.0f, 0.0f, 0.1f);
    a->GetFloat(speed, f);
    EXPECT_EQ(1.0f, f);
    Quaternionf q;
    EXPECT_EQ(kParameterTypeMismatch, a->GetQuaternion(speed, q));
    // A failed read gives all zeros, not the identity rotation.
    EXPECT_EQ(Quaternionf(0, 0, 0, 0), q);

    ConsoleCapture capture;
    // A parameter known just by its ID is reported as "Hash" and the number; the call below passes
    // a name and has it quoted as given.
    Animator::ReportParameterErrorForID(a, kParameterNotFound, 42);
    Animator::ReportParameterError(a, kParameterControlledByCurve, "Speed");
    EXPECT_TRUE(capture.Contains("Parameter 'Hash 42' does not exist.")) << capture.Text();
    EXPECT_TRUE(capture.Contains("Parameter 'Speed' is controlled by a curve.")) << capture.Text();

    // Layers, goals and targets out of range.
    EXPECT_EQ(0.0f, a->GetLayerWeight(5));
    EXPECT_EQ(Vector3f(0, 0, 0), a->GetIKPosition(-1));
    // The valid goals are 0 to 3. Together with the read of goal -1 above, this makes the two goal
    // messages counted below.
    a->SetIKPositionWeight(4, 1.0f);
    a->MatchTarget(Vector3f(0, 0, 0), Quaternionf::identity(), -1, MatchTargetWeightMask(), 0.0f, 1.0f);
    // The refused target must not leave a match running.
    EXPECT_FALSE(a->IsMatchingTarget());
    EXPECT_EQ(1u, capture.Count("Invalid Layer Index"));
    EXPECT_EQ(2u, capture.Count("Invalid Goal Index"));
    EXPECT_EQ(1u, capture.Count("Invalid Target Index"));

    // Not initialised: code 3, layer 0 weighs 1 silently.
    Animator* bare = Object::Produce<Animator>();
    // Produced on its own, with neither avatar nor controller, so there are no parameters to set.
    EXPECT_EQ(kParameterNotInitialized, bare->SetBool(go, true));
    EXPECT_EQ(1.0f, bare->GetLayerWeight(0));
    DeleteObject(bare);
}

TEST_F(AnimatorTest, AClipListShorterThanTheLeavesGivesNoClipForTheRest)
{
    // One clip for two states: A gets it, and B's leaf is left without one.
    AnimationClip* a = MuscleClip({{1, 0, 0, 1}});
    Character c = MakeCharacter(MakeAvatar(3), MakeController(1, {a}), 3);
    ASSERT_TRUE(c.animator->IsInitialized());
    EXPECT_EQ(1, c.animator->GetLayerLeafCount(0));
    c.animator->SetBool((int)NameID("Go"), true);
    Frame(c.animator, 0.1f);
    std::vector<AnimationClipWeight> clips;
    ASSERT_TRUE(c.animator->GetAnimationClipState(0, false, clips));
    ASSERT_EQ(1u, clips.size());
    // B's leaf is still listed with a weight, but with clip ID 0 in place of an asset.
    EXPECT_EQ(0, clips[0].clipInstanceID);
}

TEST_F(AnimatorTest, TheSameFramesWithAndWithoutWorkers)
{
    // Plays the same scene under a scheduler for the given number of processors and returns n1's x
    // for all 12 characters in all 20 frames, 240 values in frame order.
    auto run = [this](int processors) {
        DestroyJobScheduler();
        CreateJobScheduler(processors);
        std::vector<Character> characters;
        std::vector<Animator*> animators;
        for (int i = 0; i < 12; i++)
        {
            characters.push_back(Standard(4));
            animators.push_back(characters.back().animator);
        }
        std::vector<float> xs;
        for (int frame = 0; frame < 20; frame++)
        {
            // After five frames of 0.05 s, at 0.25 s into A, all characters start for B in the
            // same frame. The run thus covers plain playing, the transition and the state after
            // it.
            if (frame == 5)
                for (Animator* a : animators)
                    a->SetBool((int)NameID("Go"), true);
            AnimatorManager::UpdateAnimators(animators.data(), animators.size(), 0.05f, true, true);
            for (const Character& c : characters)
            {
                xs.push_back(X(c.nodes[0]));
                // The change notices (sent by the write jobs when workers
                // run them) drop the matrix caches the last frame filled.
                const Tavro::Transform& last = TransformOf(*c.nodes.back());
                // Asking for the matrix fills the cache, while GetPosition is the value to compare
                // with. Doing this in every frame means that the next frame's write meets a filled
                // cache; without a change notice the old matrix would still be given back.
                Vector3f cached = last.GetLocalToWorldMatrix().GetPosition();
                Vector3f walked = last.GetPosition();
                EXPECT_NEAR(walked.x, cached.x, 1e-4f) << "frame " << frame << ", " << processors << " processors";
                EXPECT_NEAR(walked.y, cached.y, 1e-4f) << "frame " << frame << ", " << processors << " processors";
            }
        }
        // The characters go before the scheduler is replaced for the next run, which then starts
        // without any of them.
        for (const Character& c : characters)
            DestroyObjectImmediate(c.root, false);
        return xs;
    };
    std::vector<float> alone = run(1);
    std::vector<float> workers = run(5);
    // The tests that follow should not depend on the five processor scheduler, so one for a single
    // processor is put in its place.
    DestroyJobScheduler();
    CreateJobScheduler(1);
    ASSERT_EQ(alone.size(), workers.size());
    // Compared exactly, not within a tolerance: the spread over workers must not change the result
    // by a single bit.
    EXPECT_EQ(alone, workers);
    // The last character has reached B, so the runs were not equal merely because nothing moved.
    EXPECT_NEAR(5.0f, alone.back(), 1e-5f);
}

TEST_F(AnimatorTest, AnAnimatorDisabledOrDestroyedFromOnAnimatorMoveIsLeftAlone)
{
    for (MoveAction action : {MoveAction::Disable, MoveAction::Destroy})
    {
        Character c = Standard();
        AddComponentByName(*c.root, "Animation", nullptr);
        // Puts the animator into the update list, from which GetFrameList takes it below.
        c.animator->SetEnabled(true);
        ASSERT_NE(-1, c.animator->m_UpdateListIndex);
        gMoveAction = action;
        gMoveCount = 0;
        // Kept because the pointer is dead after Destroy; the ID can still be looked up to show
        // that the object is gone.
        InstanceID id = c.animator->GetInstanceID();
        AnimatorManager::PrepareUpdatePass();
        time->NextFrame(0.25f);
        std::vector<Animator*> list = AnimatorManager::GetFrameList();
        AnimatorManager::UpdateAnimators(list.data(), list.size(), 0.25f, true, true);
        // The animator disabled in the first round still exists during the second but is no longer
        // in the list, so each round counts one call.
        EXPECT_EQ(1, gMoveCount);
        EXPECT_EQ(0.0f, X(c.nodes[0])) << "no pose written after the script let go";
        if (action == MoveAction::Destroy)
            EXPECT_EQ(nullptr, LookUpObjectInIDMap(id));
        else
            EXPECT_EQ(-1, c.animator->m_UpdateListIndex);
    }
}

// Culled by its renderers: an animator whose renderers are all out of view
// writes no pose; the first one coming into view brings it up to date at
// once; a destroyed renderer is no longer asked.
TEST_F(AnimatorTest, CullingFollowsTheRenderersBelowTheAnimator)
{
    Character c = Standard();
    Animator* a = c.animator;
    // The renderer sits on n2, two levels below the animator, so the search for renderers has to
    // cover the whole hierarchy.
    AddComponentByName(*c.nodes[1], "MeshRenderer", nullptr);
    auto* renderer = static_cast<Tavro::Renderer*>(c.nodes[1]->FindComponentDerivedFrom(kRendererClassID));
    ASSERT_NE(nullptr, renderer);
    // MakeCharacter has switched culling off; this brings back the mode under test.
    a->SetCullingMode(Animator::kCullingBasedOnRenderers);
    ASSERT_TRUE(a->IsInitialized());
    EXPECT_FALSE(a->IsVisible());
    time->NextFrame(0.25f);
    Frame(a, 0.25f);
    EXPECT_EQ(0.0f, X(c.nodes[0])) << "out of view: no pose written";

    // No frame is run between this call and the check of the pose, so the notice itself must lead
    // to the write.
    renderer->RendererBecameVisible();
    EXPECT_TRUE(a->IsVisible());
    EXPECT_GT(X(c.nodes[0]), 0.0f) << "brought up to date when it came into view";

    renderer->RendererBecameInvisible();
    EXPECT_FALSE(a->IsVisible());
    // Put back by hand: the pose written before would otherwise hide whether the next frame wrote
    // anything.
    TransformOf(*c.nodes[0]).SetLocalPosition(Vector3f(0, 0, 0));
    Frame(a, 0.25f);
    EXPECT_EQ(0.0f, X(c.nodes[0]));

    renderer->RendererBecameVisible();
    ASSERT_TRUE(a->IsVisible());
    // Destroyed while in view and without a notice of going out of view, so the animator has to
    // forget the renderer on its own to count as unseen.
    DestroyObjectImmediate(renderer, false);
    EXPECT_FALSE(a->IsVisible()) << "no renderer left to see it";
    TransformOf(*c.nodes[0]).SetLocalPosition(Vector3f(0, 0, 0));
    Frame(a, 0.25f);
    EXPECT_EQ(0.0f, X(c.nodes[0]));
}

TEST_F(AnimatorTest, AnAvatarDestroyedUnderItsAnimatorsReleasesThemFirst)
{
    Avatar* avatar = MakeAvatar(3);
    AnimationClip* a = MuscleClip({{1, 0, 0, 1}});
    Character c = MakeCharacter(avatar, MakeController(1, {a}), 3);
    ASSERT_TRUE(c.animator->IsInitialized());
    // Deleted here by the test, so TearDown must not find it in the list.
    assets.erase(std::find(assets.begin(), assets.end(), avatar));
    DeleteObject(avatar);
    EXPECT_FALSE(c.animator->HasAvatarSide());
    // Retried as for a missing avatar: nothing is bound, nothing breaks.
    EXPECT_FALSE(c.animator->EnsureRuntime());
    // A frame on an animator without an avatar has to pass without effect; n1 stays where it was
    // made.
    Frame(c.animator, 0.1f);
    EXPECT_EQ(0.0f, X(c.nodes[0]));
}

namespace
{
// A human avatar over the builder's skeleton, its bones named "bone<i>".
Avatar* MakeHumanAvatar(test::HumanBuilder& h, std::vector<Object*>& assets)
{
    Avatar* avatar = Object::Produce<Avatar>();
    assets.push_back(avatar);
    animation::AvatarConstant* constant = avatar->EnsureConstant();
    // The avatar uses the human's own skeleton and pose, so both have the same nodes in the same
    // order. The index table below can therefore map each node to itself.
    constant->m_Skeleton = h.human->m_Skeleton.Get();
    constant->m_SkeletonPose = h.human->m_SkeletonPose.Get();
    constant->m_Human = h.human;
    std::vector<SInt32> indices;
    for (UInt32 i = 0; i < h.human->m_Skeleton->m_Count; i++)
    {
        indices.push_back((SInt32)i);
        avatar->GetTOS()[h.human->m_Skeleton->m_ID[i]] = "bone" + std::to_string(i);
    }
    // Allocated in the builder's memory, next to the skeleton it describes, and not owned by the
    // avatar.
    SInt32* table = memory::AllocateArray<SInt32>(h.b.blob, indices.size(), 4);
    std::copy(indices.begin(), indices.end(), table);
    constant->m_HumanSkeletonIndexArray = table;
    constant->m_HumanSkeletonIndexCount = (UInt32)indices.size();
    return avatar;
}
} // namespace

TEST_F(AnimatorTest, AnAnimatorDisabledOrDestroyedFromOnAnimatorIKIsLeftAlone)
{
    for (MoveAction action : {MoveAction::Disable, MoveAction::Destroy})
    {
        SCOPED_TRACE(action == MoveAction::Disable ? "disabled" : "destroyed");
        test::HumanBuilder h;
        Avatar* avatar = MakeHumanAvatar(h, assets);
        ASSERT_TRUE(avatar->IsHuman());
        // Two layers asking for the IK pass: the second must not reach an
        // animator the first one's script let go of.
        AnimatorController* controller = MakeController(2, {});
        // The controller has no clips; the IK pass is still asked for, as it depends on the
        // layer's flag and the human avatar.
        for (UInt32 layer = 0; layer < 2; layer++)
            controller->EnsureConstant()->m_HumanLayerArray[layer]->m_IKPass = true;
        // Just the root object is made, so the human's bones find no Transforms. The animator
        // initialises all the same, which is enough for the messages.
        Character c = MakeCharacter(avatar, controller, 1);
        AddComponentByName(*c.root, "Animation", nullptr);
        ASSERT_TRUE(c.animator->IsInitialized());
        c.animator->SetEnabled(true);
        gIKAction = action;
        gIKCount = 0;
        // Needed after Destroy, when the animator can no longer be asked.
        InstanceID id = c.animator->GetInstanceID();
        AnimatorManager::PrepareUpdatePass();
        time->NextFrame(0.1f);
        std::vector<Animator*> list = AnimatorManager::GetFrameList();
        // The animator from the first round is out of the list, whether its script disabled it or
        // not, so the count below belongs to the new one.
        ASSERT_EQ(1u, list.size());
        AnimatorManager::UpdateAnimators(list.data(), list.size(), 0.1f, true, true);
        EXPECT_EQ(1, gIKCount) << "the second layer's pass left the animator alone";
        if (action == MoveAction::Destroy)
            EXPECT_EQ(nullptr, LookUpObjectInIDMap(id));
        else
            EXPECT_EQ(-1, c.animator->m_UpdateListIndex);
    }
}

TEST(AnimatorTargetMatching, AStepTakesItsShareOfTheRemainingWay)
{
    // The weight is the step as a part of the state's length, divided by the remaining normalized
    // time. 0.1 s of a 1 s state is 0.1, a quarter of 0.4; 0.1 s of a 2 s state is 0.05, all of
    // the remaining 0.05.
    struct Case
    {
        float deltaTime, length, remaining, weight;
    };
    const Case cases[] = {
        {0.1f, 1.0f, 0.4f, 0.25f}, // a quarter of what is left
        {0.1f, 2.0f, 0.05f, 1.0f}, // past the target time: the caller clamps to 1
        {0.1f, 1.0f, 0.0f, 1.0f},  // at the target time: the whole way
        {0.1f, 0.0f, 0.5f, 1.0f},  // a state of no length reaches its target at once
        {0.0f, 0.0f, 0.5f, 0.0f},  // no time, no length: nothing
        {0.0f, 1.0f, 0.5f, 0.0f},  // no time: nothing
    };
    for (const Case& c : cases)
    {
        // Clamped as the caller does it. Since the computed weight is the first argument of max,
        // and the result the first of min, a NaN would pass through both and fail the comparison,
        // so the cases with zero length or time are checked for that as well.
        const float w = std::min(std::max(TargetMatchingStepWeight(c.deltaTime, c.length, c.remaining), 0.0f), 1.0f);
        EXPECT_FLOAT_EQ(c.weight, w) << c.deltaTime << " " << c.length << " " << c.remaining;
    }
}

TEST_F(AnimatorTest, TargetMatchingWithoutTimeOrLengthGivesNoNaN)
{
    test::HumanBuilder h;
    Avatar* avatar = MakeHumanAvatar(h, assets);
    ASSERT_TRUE(avatar->IsHuman());

    Character c = MakeCharacter(avatar, MakeController(1, {}), 1);
    Animator* a = c.animator;
    ASSERT_TRUE(a->IsInitialized());
    MatchTargetWeightMask mask;
    mask.rotationWeight = 1.0f;
    // The rotation is a quarter turn about y, and the mask gives it full weight, so the matching
    // of rotations is exercised along with the position.
    a->MatchTarget(Vector3f(1, 0, 2), Quaternionf(0, 0.7071068f, 0, 0.7071068f), 0, mask, 0.0f, 0.5f);
    ASSERT_TRUE(a->IsMatchingTarget());
    // No elapsed time, and a state without clips has no length.
    Frame(a, 0.0f);
    Frame(a, 0.1f);
    Vector3f p = TransformOf(*c.root).GetPosition();
    // isfinite refuses infinity as well as NaN, so a division by a zero length or a zero remaining
    // time shows in either form.
    for (float v : {a->GetDeltaPosition().x, a->GetDeltaPosition().y, a->GetDeltaPosition().z, p.x, p.y, p.z,
                    a->GetDeltaRotation().w, a->GetRootRotation().w})
        EXPECT_TRUE(std::isfinite(v));
}

// A clip's additional curve that drives "Speed" makes the parameter read
// only: scripts read the driven value, every setter answers code 4.
TEST_F(AnimatorTest, AParameterDrivenByAClipCurveIsReadOnlyToScripts)
{
    animation::ClipMuscleConstant* driving = rig.Clip({{1, 0, 0, 1}, {1, 1, 2, 2}});
    // The second curve, a constant 2, is renamed from a node's channel to the parameter, and its
    // index 1 is then listed among the clip's additional curves.
    driving->m_Clip->m_Binding->m_ValueArray[1].m_ID = NameID("Speed");
    rig.b.Array({SInt32(1)}, driving->m_AdditionalCurveIndexCount, driving->m_AdditionalCurveIndexArray);
    AnimationClip* a = NewClip("driving");
    assets.push_back(a);
    *a->EnsureMuscleClip() = *driving;
    Character c = MakeCharacter(MakeAvatar(3), MakeController(1, {a, MuscleClip({{1, 0, 5, 5}})}), 3);
    Animator* animator = c.animator;
    ASSERT_TRUE(animator->IsInitialized());
    const int speed = (int)NameID("Speed"), go = (int)NameID("Go");
    // The parameter takes the curve's value when a frame is evaluated, so one has to run before
    // the read.
    Frame(animator, 0.25f);
    float f = 0.0f;
    EXPECT_EQ(kParameterOk, animator->GetFloat(speed, f));
    EXPECT_FLOAT_EQ(2.0f, f) << "the curve's value";
    // The setters run while this array is filled. "Set as a bool" has the wrong type as well, yet
    // answers that the parameter is controlled, so that check comes before the one for the type.
    struct Case
    {
        const char* name;
        int result;
        int expected;
    } cases[] = {
        {"controlled", animator->IsParameterControlledByCurve(speed), kParameterControlledByCurve},
        {"set", animator->SetFloat(speed, 7.0f), kParameterControlledByCurve},
        {"set damped", animator->SetFloatDamped(speed, 7.0f, 0.1f, 0.1f), kParameterControlledByCurve},
        {"set as a bool", animator->SetBool(speed, true), kParameterControlledByCurve},
        {"another parameter", animator->IsParameterControlledByCurve(go), kParameterOk},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, k.result) << k.name;
    EXPECT_EQ(kParameterOk, animator->GetFloat(speed, f));
    EXPECT_FLOAT_EQ(2.0f, f) << "no setter changed it";
}

// The match window is placed in the state's current loop: the start is the
// later of the asked start and the state's time, the target time moves to
// the next loop when it would come before the start.
TEST_F(AnimatorTest, MatchTargetPlacesItsWindowInTheCurrentLoopAndRunsOneAtATime)
{
    // At 2.3 the loop is the third one, so 0.1 to 0.2 becomes 2.1 to 2.2; the start moves up to
    // 2.3, and the target, now earlier, moves to 3.2. At 1.25, 0.5 to 0.75 becomes 1.5 to 1.75 and
    // stays. Without a loop there is no next round: at 0.6 a target of 0.5 has passed, and the
    // request is dropped.
    struct Case
    {
        const char* name;
        bool loop;
        float played, start, target;
        bool matching;
        float targetTime;
    } cases[] = {
        {"looping, past the asked start", true, 2.3f, 0.1f, 0.2f, true, 3.2f},
        {"looping, before the asked start", true, 1.25f, 0.5f, 0.75f, true, 1.75f},
        {"not looping, past the target", false, 0.6f, 0.1f, 0.5f, false, 0.0f},
        {"not looping, before the target", false, 0.25f, 0.1f, 0.5f, true, 0.5f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        AnimatorController* controller = MakeController(1, {MuscleClip({{1, 0, 0, 1}}), MuscleClip({{1, 0, 5, 5}})});
        // Changed before the character is made, so that its animator is set up from the altered
        // constant.
        controller->EnsureConstant()->m_StateMachineArray[0]->m_StateConstantArray[0]->m_Loop = k.loop;
        Character c = MakeCharacter(MakeAvatar(3), controller, 3);
        Animator* a = c.animator;
        ASSERT_TRUE(a->IsInitialized());
        // State A lasts one second, so the step in seconds is also the normalized time reached.
        Frame(a, k.played);
        AnimatorStateInfo info;
        ASSERT_TRUE(a->GetAnimatorStateInfo(0, true, info));
        ASSERT_NEAR(k.played, info.normalizedTime, 1e-5f);
        // A mark that no valid request would store, so that a dropped request can be told from one
        // that was taken.
        a->GetAvatarSettings()->m_TargetIndex = -1;
        MatchTargetWeightMask mask;
        a->MatchTarget(Vector3f(1, 2, 3), Quaternionf::identity(), 1, mask, k.start, k.target);
        EXPECT_EQ(k.matching, a->IsMatchingTarget());
        if (!k.matching)
        {
            EXPECT_EQ(-1, a->GetAvatarSettings()->m_TargetIndex) << "a dropped request stores nothing";
            continue;
        }
        EXPECT_EQ(1, a->GetAvatarSettings()->m_TargetIndex);
        EXPECT_NEAR(k.targetTime, a->GetAvatarSettings()->m_TargetNormalizedTime, 1e-5f);

        // A second request while one runs is ignored.
        a->MatchTarget(Vector3f(0, 0, 0), Quaternionf::identity(), 3, mask, 0.0f, 0.9f);
        EXPECT_EQ(1, a->GetAvatarSettings()->m_TargetIndex);
        EXPECT_NEAR(k.targetTime, a->GetAvatarSettings()->m_TargetNormalizedTime, 1e-5f);
        // Interrupted without completing, a new one is taken.
        a->InterruptMatchTarget(false);
        EXPECT_FALSE(a->IsMatchingTarget());
        a->MatchTarget(Vector3f(0, 0, 0), Quaternionf::identity(), 3, mask, k.start, k.target);
        EXPECT_TRUE(a->IsMatchingTarget());
        EXPECT_EQ(3, a->GetAvatarSettings()->m_TargetIndex);
    }

    // Interrupted to complete, a human's match runs until the next frame,
    // which moves the target all the way and ends it.
    test::HumanBuilder h;
    // The human avatar makes the frame below carry out the match; the generic characters above
    // check just how a request is stored.
    Character human = MakeCharacter(MakeHumanAvatar(h, assets), MakeController(1, {}), 1);
    Animator* a = human.animator;
    ASSERT_TRUE(a->IsInitialized());
    MatchTargetWeightMask mask;
    a->MatchTarget(Vector3f(1, 0, 2), Quaternionf::identity(), 0, mask, 0.0f, 0.5f);
    ASSERT_TRUE(a->IsMatchingTarget());
    a->InterruptMatchTarget(true);
    EXPECT_TRUE(a->IsMatchingTarget()) << "until the next frame";
    Frame(a, 0.1f);
    EXPECT_FALSE(a->IsMatchingTarget());
}

// An IK rotation is kept in the goal without the goal's axis offset and
// given back with it: what a script sets, it reads back normalized.
TEST_F(AnimatorTest, AnIKRotationComesBackAsItWasSetNormalized)
{
    Character c = Standard();
    Animator* a = c.animator;
    ASSERT_TRUE(a->IsInitialized());
    // The axis offset of each goal, in goal order; the first two goals share one.
    const Quaternionf offsets[4] = {Quaternionf(0.5f, -0.5f, 0.5f, 0.5f), Quaternionf(0.5f, -0.5f, 0.5f, 0.5f),
                                    Quaternionf(0.707107f, 0, 0.707107f, 0), Quaternionf(0, 0.707107f, 0, 0.707107f)};
    // The squares add up to 2, so its length is about 1.414, and a value stored or returned
    // without being normalized would miss the checks below.
    const Quaternionf set(0.2f, 0.4f, -0.6f, 1.2f); // not of unit length
    const Quaternionf unit = Normalize(set);
    for (int goal = 0; goal < 4; goal++)
    {
        a->SetIKRotation(goal, set);
        const float4 stored = a->GetAvatarResult()->m_HumanPoseIK.m_GoalArray[goal].m_X.q;
        const Quaternionf expected = Normalize(set * Conjugate(offsets[goal]));
        // A quaternion and its negative are the same rotation, so the size of the dot product is
        // compared, not the components.
        EXPECT_NEAR(1.0f, std::fabs(expected.x * stored.x + expected.y * stored.y + expected.z * stored.z +
                                    expected.w * stored.w),
                    1e-5f)
            << "goal " << goal << " keeps the rotation without its offset";
        // Read back through the getter, which puts the offset on again: (set * conjugate(offset))
        // * offset gives set. Here the components must agree, sign included.
        const Quaternionf back = a->GetIKRotation(goal);
        EXPECT_NEAR(unit.x, back.x, 1e-5f) << goal;
        EXPECT_NEAR(unit.y, back.y, 1e-5f) << goal;
        EXPECT_NEAR(unit.z, back.z, 1e-5f) << goal;
        EXPECT_NEAR(unit.w, back.w, 1e-5f) << goal;
    }
}

// The skeleton binding: every avatar node to the first Transform of its name
// below the animator, depth first in child order.
TEST_F(AnimatorTest, SkeletonBindingFindsNodesByNameAndReportsWhatItCannotBind)
{
    struct Child
    {
        const char* name;
        // The parent has to come earlier in the list, because the objects are made in list order.
        int parent; // index in the list, -1 for the animator's own object
    };
    struct Case
    {
        const char* name;
        UInt32 nodes;
        // Node 0 is the root and is never looked up by name, which leaves 0 free to mean "none".
        int unnamedNode;               // node whose ID has no name, 0 for none
        std::vector<Child> hierarchy;
        std::vector<int> bound;        // hierarchy indices, -1 for the animator's own Transform
        // Runs parallel to bound. With n2 missing, the Transforms of the root, n1 and n3 go with
        // nodes 0, 1 and 3: n3 is found by name although the object for its parent node is not
        // there.
        std::vector<SInt32> nodeIndices;
        const char* message;
        const char* notLogged;
    } cases[] = {
        {"all found", 3, 0, {{"n1", -1}, {"n2", 0}}, {-1, 0, 1}, {0, 1, 2}, nullptr,
         "cannot find Transform"},
        {"one missing", 4, 0, {{"n1", -1}, {"n3", 0}}, {-1, 0, 1}, {0, 1, 3},
         "[kinetrel]: BindSkeleton: cannot find Transform 'n2'", "Binding Skeleton to Avatar failed"},
        {"a node without a name", 4, 2, {{"n1", -1}}, {}, {}, "Binding Skeleton to Avatar failed",
         "cannot find Transform 'n3'"},
        {"first match depth first", 2, 0, {{"x", -1}, {"n1", 0}, {"n1", -1}}, {-1, 1}, {0, 1}, nullptr, nullptr},
    };
    // A missing object costs that node alone, while a node without a name fails the whole binding
    // and leaves it empty. In the last case the "n1" under "x" wins over the one directly below
    // the root; a search level by level would have chosen the other.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Avatar* avatar = MakeAvatar(c.nodes);
        if (c.unnamedNode != 0)
            avatar->GetTOS().erase(GenericRigBuilder::NodeID(c.unnamedNode));
        // Built by hand, since MakeCharacter makes nothing but a straight chain with all nodes
        // present.
        const char* const withAnimator[] = {"Transform", "Animator", nullptr};
        Tavro::GameObject* root = CreateGameObjectWithComponents("Rig", withAnimator);
        objects.push_back(root->GetInstanceID());
        std::vector<Tavro::GameObject*> made;
        for (const Child& o : c.hierarchy)
            made.push_back(MakeObject(o.name, o.parent < 0 ? root : made[(size_t)o.parent]));
        Animator* animator = root->QueryComponent<Animator>();
        // Must listen before the controller and the avatar are set, because the messages come from
        // the binding done there.
        ConsoleCapture console;
        animator->SetController(MakeController(1, {MuscleClip({{1, 0, 0, 1}})}));
        animator->SetAvatar(avatar);
        std::vector<SInt32> expected;
        for (int i : c.bound)
            expected.push_back(TransformOf(i < 0 ? *root : *made[(size_t)i]).GetInstanceID());
        EXPECT_EQ(expected, animator->GetBoundTransforms());
        EXPECT_EQ(c.nodeIndices, animator->GetBoundNodeIndices());
        // The animator counts as initialised exactly in the cases where something could be bound,
        // so one missing node does not prevent it.
        EXPECT_EQ(!c.bound.empty(), animator->IsInitialized());
        if (c.message != nullptr)
        {
            // Once and not more: setting controller and avatar one after the other must not report
            // the same failure twice.
            EXPECT_EQ(1u, console.Count(c.message)) << console.Text();
        }
        if (c.notLogged != nullptr)
        {
            EXPECT_FALSE(console.Contains(c.notLogged)) << console.Text();
        }
    }
}

// Mask elements name nodes by ID, except index 0 for the root; IDs the
// avatar lacks are dropped, and a mask left empty is no mask.
TEST_F(AnimatorTest, LayerMasksMapNodeIDsAndDropUnknownOnes)
{
    // Builds the mask in the rig's memory, with node IDs in the index field as a stored controller
    // has them.
    auto mask = [this](std::vector<std::pair<UInt32, float>> elements) {
        skeleton::SkeletonMask* m = rig.b.New<skeleton::SkeletonMask>();
        skeleton::SkeletonMaskElement* data =
            memory::ConstructArray<skeleton::SkeletonMaskElement>(rig.b.blob, elements.size());
        for (size_t i = 0; i < elements.size(); i++)
            data[i].m_Index = elements[i].first, data[i].m_Weight = elements[i].second;
        m->m_Count = (UInt32)elements.size();
        m->m_Data = data;
        return m;
    };
    AnimatorController* controller = MakeController(2, {});
    animation::ControllerConstant* constant = controller->EnsureConstant();
    constant->m_HumanLayerArray[0]->m_SkeletonMask =
        mask({{0, 0.5f}, {NameID("nobody"), 1.0f}, {GenericRigBuilder::NodeID(2), 0.25f}});
    constant->m_HumanLayerArray[1]->m_SkeletonMask = mask({{NameID("nobody"), 1.0f}});
    // A root with an ID of its own, so index 0 cannot be found by ID.
    Avatar* avatar = MakeAvatar(3);
    // Without this, the mask's 0 might be found as the root's own ID, and the special treatment of
    // index 0 would go untested.
    avatar->EnsureConstant()->m_Skeleton->m_ID[0] = NameID("root");
    Character c = MakeCharacter(avatar, controller, 3);
    ASSERT_TRUE(c.animator->IsInitialized());
    const animation::ControllerState* state = c.animator->GetControllerState();
    // The animator's state holds masks already mapped to the avatar. Of the three elements, 0
    // stays the root, "nobody" is dropped and the ID of n2 becomes node index 2; the weights stay
    // with their elements.
    const skeleton::SkeletonMask* first = state->m_LayerMasks[0];
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(2u, first->m_Count);
    EXPECT_EQ(0u, first->m_Data[0].m_Index);
    EXPECT_EQ(0.5f, first->m_Data[0].m_Weight);
    EXPECT_EQ(2u, first->m_Data[1].m_Index);
    EXPECT_EQ(0.25f, first->m_Data[1].m_Weight);
    EXPECT_EQ(nullptr, state->m_LayerMasks[1]);
}

TEST_F(AnimatorTest, TheWriteLeavesChannelsNoCurveAnimates)
{
    Character c = Standard();
    ASSERT_TRUE(c.animator->IsInitialized());
    Tavro::Transform& n1 = TransformOf(*c.nodes[0]);
    // Set after the binding and different from the rig's own scale, so writing back a default pose
    // would be noticed.
    n1.SetLocalScale(Vector3f(3, 3, 3));
    Frame(c.animator, 0.25f);
    EXPECT_NEAR(0.25f, X(c.nodes[0]), 1e-5f);
    EXPECT_EQ(Vector3f(3, 3, 3), n1.GetLocalScale()) << "only position is animated";
}

TEST_F(AnimatorTest, GetBoneTransformGivesTheBoundTransformOfAMappedBone)
{
    // Leaves the head out of the human, which gives one bone that is valid but not mapped.
    test::HumanBuilder h(1, {human::kHead});
    Avatar* avatar = MakeHumanAvatar(h, assets);
    const char* const withAnimator[] = {"Transform", "Animator", nullptr};
    Tavro::GameObject* root = CreateGameObjectWithComponents("Rig", withAnimator);
    objects.push_back(root->GetInstanceID());
    // Entry 0 stays null: the root node belongs to the rig object itself. The other bones hang
    // directly below it, which is enough because binding goes by name and not by the shape of the
    // hierarchy.
    std::vector<Tavro::GameObject*> bones(h.human->m_Skeleton->m_Count, nullptr);
    for (UInt32 i = 1; i < h.human->m_Skeleton->m_Count; i++)
        bones[i] = MakeObject(("bone" + std::to_string(i)).c_str(), root);
    Animator* animator = root->QueryComponent<Animator>();
    animator->SetController(MakeController(1, {}));
    animator->SetAvatar(avatar);
    ASSERT_TRUE(animator->IsInitialized());
    struct Case
    {
        // -1 lies below the range of bones and 54 above it; both must answer null like a bone that
        // isn't mapped.
        int bone;
        Tavro::GameObject* expected;
    } cases[] = {
        {human::kHips, bones[(size_t)test::HumanBuilder::NodeOf(human::kHips)]},
        {human::kLeftHand, bones[(size_t)test::HumanBuilder::NodeOf(human::kLeftHand)]},
        {human::kHead, nullptr}, // not mapped
        {-1, nullptr},
        {54, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected != nullptr ? &TransformOf(*c.expected) : nullptr, animator->GetBoneTransform(c.bone))
            << c.bone;
}

TEST_F(AnimatorTest, ClipsThatDoNotSuitTheAvatarAreWarnedAbout)
{
    // Both texts are compared as they stand, the double space in the second one included.
    const std::string generic =
        "Generic Animator [Rig] has a human AnimationClip [walk] that cannot be applied on non-human Animator";
    const std::string human = "Human Animator [Rig], has a generic AnimationClip [walk],  with animation on human "
                              "transforms, animation on those transforms will be discarded";
    struct Case
    {
        const char* what;
        bool humanAvatar;
        bool humanClip;
        bool muscleClip;
        UInt32 path; // of the clip's curve
        // Points at one of the two texts above, or is null where no warning is expected. The
        // address alone tells which one is meant.
        const std::string* warning;
    } cases[] = {
        {"human clip, generic avatar", false, true, true, GenericRigBuilder::NodeID(1), &generic},
        {"human clip without curves, generic avatar", false, true, false, 0, &generic},
        {"generic clip on a human bone", true, false, true, 101, &human},
        {"generic clip on no node", true, false, true, NameID("nowhere"), nullptr},
        {"generic clip, generic avatar", false, false, true, GenericRigBuilder::NodeID(1), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::HumanBuilder h;
        Avatar* avatar = c.humanAvatar ? MakeHumanAvatar(h, assets) : MakeAvatar(2);
        AnimationClip* clip = NewClip("walk");
        assets.push_back(clip);
        // The case without curves never gets a muscle clip; its type alone makes it a human clip,
        // and the warning is still due.
        if (c.muscleClip)
        {
            *clip->EnsureMuscleClip() = *rig.Clip({{1, 0, 0, 1}});
            // The rig builder made the curve for n1; its ID is replaced by the case's path, which
            // decides whether it meets a node of the avatar.
            clip->EnsureMuscleClip()->m_Clip->m_Binding->m_ValueArray[0].m_ID = c.path;
        }
        if (c.humanClip)
            clip->SetAnimationType(AnimationClip::kHumanoid);
        // Has to be in place before MakeCharacter, where the warnings are logged as controller and
        // avatar are set.
        ConsoleCapture console;
        Character character = MakeCharacter(avatar, MakeController(1, {clip}), 2);
        // An unsuitable clip brings a warning at most; the animator is still set up.
        ASSERT_TRUE(character.animator->IsInitialized());
        // Checks both texts in every case: the expected one appears once, the other one not at
        // all.
        for (const std::string* text : {&generic, &human})
            EXPECT_EQ(text == c.warning ? 1u : 0u, console.Count(*text)) << console.Text();
    }
}
