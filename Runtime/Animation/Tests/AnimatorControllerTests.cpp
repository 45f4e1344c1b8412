/*
 * Checks how an animator controller is stored, how a damaged one is refused when read, and how
 * notices pass through its user list. For the storage tests, MakeController links a small constant
 * together from objects made by a Builder; it is written to bytes, read into a second controller
 * and compared. For the notice tests, clips act as users: the two callbacks registered by
 * SetUpTestSuite write what they hear into gHeard and find list links through gLinks. Both globals
 * are emptied before each test. A test declares its Builder ahead of the Holder, so the controller
 * is deleted while the builder's objects still exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/kinetrel/NameID.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"
#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"

using namespace kinetrel;
using namespace kinetrel::animation;
using namespace kinetrel::statemachine;
using kinetrel::test::Builder;
using kinetrel::test::Condition;

namespace
{
// One line per notice in order of arrival, so comparing the whole vector checks the order and the
// number of notices together.
std::vector<std::string> gHeard;
// The user link of each listening clip, so a listener can leave the list
// while it is told.
std::vector<std::pair<Object*, AnimatorController::UserList::Element*>> gLinks;

// Gives null for a user that was not entered. HearAndLeave uses the result directly, so a clip has
// to be in gLinks before a modified notice can reach it.
AnimatorController::UserList::Element* LinkOf(Object* user)
{
    for (auto& entry : gLinks)
        if (entry.first == user)
            return entry.second;
    return nullptr;
}

// Runs inside the controller's walk over its users. The entries of gLinks stay when links leave
// the list: with u1, u2 and u3 entered, u1 takes out u2's link and then its own, while u3, being
// last, takes out its own alone.
void HearAndLeave(void* receiver, int, MessageData&)
{
    Object* user = static_cast<Object*>(receiver);
    gHeard.push_back(std::string(user->GetName()) + " modified");
    // Leaving also takes the next user's link out, which the walk must
    // survive (every user still told once).
    for (size_t i = 0; i + 1 < gLinks.size(); i++)
        if (gLinks[i].first == user)
            gLinks[i + 1].second->RemoveFromList();
    LinkOf(user)->RemoveFromList();
}

// Leaves the links alone, unlike HearAndLeave, so a delete notice that arrived twice would show as
// two lines.
void HearDelete(void* receiver, int, MessageData&)
{
    gHeard.push_back(std::string(static_cast<Object*>(receiver)->GetName()) + " deleted");
}

class AnimatorControllerTest : public AnimationClassesTest
{
protected:
    // Hides the base fixture's static function of the same name, which therefore has to be called
    // by hand. The static flag keeps the callbacks from being registered again if the suite is set
    // up a second time in one run.
    static void SetUpTestSuite()
    {
        AnimationClassesTest::SetUpTestSuite();
        static bool built = [] {
            GetMessageHandler().InitializeMessageIdentifiers();
            // The shared fixture runs the class callbacks before the message
            // identifiers exist (the player does it the other way round).
            AnimatorController::InitializeClass();
            // Clips stand in for animators as the controller's users.
            RegisterMessageCallback(kAnimationClipClassID, kDidModifyAnimatorController, HearAndLeave, 0);
            RegisterMessageCallback(kAnimationClipClassID, kDidDeleteAnimationClip, HearDelete, 0);
            // The base set-up has built the handler already; it is built again here, after the two
            // callbacks above were added.
            BuildMessageHandler();
            return true;
        }();
        (void)built;
    }
    void SetUp() override
    {
        // The globals outlive a test, and gLinks would otherwise still hold the clips and links of
        // the one before, which are gone by now.
        gHeard.clear();
        gLinks.clear();
    }

    // Deletes the controller when the test's scope ends, also when an ASSERT returns early from
    // the test body.
    struct Holder
    {
        AnimatorController* controller = Object::Produce<AnimatorController>();
        ~Holder()
        {
            if (controller != nullptr)
                DeleteObject(controller);
        }
    };

    // Two layers on one state machine of two states (a 1-D blend tree of
    // two clips, a single clip), a transition and an any-state transition,
    // and three parameters with defaults.
    static void MakeController(AnimatorController& controller, Builder& b)
    {
        ControllerConstant* c = controller.EnsureConstant();
        // One float and one bool, so index 0 is the last valid one for either type; the "value
        // index" damage relies on this by giving Jump index 1.
        ValueArrayConstant* parameters = b.Values({{NameID("Speed"), kFloatType}, {NameID("Jump"), kBoolType}});
        // Node 0 blends its children, nodes 1 and 2, by Speed with thresholds 0 and 1. Those are
        // the leaves for clips 11 and 12, and the tree carries a value array of its own that holds
        // Speed.
        BlendTreeConstant* walk = b.Tree({b.Blend(NameID("Speed"), {1, 2}, {0.0f, 1.0f}), b.Leaf(11, 1.0f),
                                          b.Leaf(12, 0.5f)},
                                         b.Values({{NameID("Speed"), kFloatType}}));
        // The last argument is where the state's leaves start in the controller's clip list:
        // locomotion has two, so it starts at 0 and jump at 2.
        StateConstant* locomotion = b.State(walk, {11, 12}, 0);
        StateConstant* jump = b.State(b.Tree({b.Leaf(13, 2.0f)}, nullptr), {13}, 2);
        b.Links({b.Transition(1, 0.2f, 0.0f, {Condition(kConditionModeIf, NameID("Jump"), 0)}, false)},
                locomotion->m_TransitionCount, locomotion->m_TransitionConstantArray);
        StateMachineConstant* machine = b.New<StateMachineConstant>();
        b.Links({locomotion, jump}, machine->m_StateCount, machine->m_StateConstantArray);
        b.Links({b.Transition(0, 0.1f, 0.0f, {Condition(kConditionModeExitTime, 0, 0, 0.9f)})},
                machine->m_AnyStateTransitionCount, machine->m_AnyStateTransitionConstantArray);
        // With a single motion set and a single state machine, index 1 is already out of range for
        // both, which two of the damages use.
        machine->m_MotionSetCount = 1;
        b.Links({machine}, c->m_StateMachineCount, c->m_StateMachineArray);
        HumanLayerConstant* base = b.New<HumanLayerConstant>();
        base->m_Binding = NameID("Base");
        HumanLayerConstant* upper = b.New<HumanLayerConstant>();
        upper->m_Binding = NameID("Upper");
        // The round trip test reads the blending mode, the IK flag and the mask's index back from
        // this second layer.
        upper->m_LayerBlendingMode = 1;
        upper->m_IKPass = false;
        skeleton::SkeletonMask* mask = b.New<skeleton::SkeletonMask>();
        b.Array({skeleton::SkeletonMaskElement{7, 0.5f}}, mask->m_Count, mask->m_Data);
        upper->m_SkeletonMask = mask;
        b.Links({base, upper}, c->m_LayerCount, c->m_HumanLayerArray);
        c->m_Values = parameters;
        ValueArray* defaults = b.New<ValueArray>();
        b.Array({0.5f}, defaults->m_FloatCount, defaults->m_FloatValues);
        b.Array({true}, defaults->m_BoolCount, defaults->m_BoolValues);
        c->m_DefaultValues = defaults;
        // "Upper" and "Jump" get no entry in the name table. "Base" is the name the damage test
        // looks up after the constant was refused.
        controller.GetTOS()[NameID("Base")] = "Base";
        controller.GetTOS()[NameID("Speed")] = "Speed";
    }
};
} // namespace

TEST_F(AnimatorControllerTest, ANewControllerWritesADefaultConstant)
{
    Holder a;
    // There is no constant until the write below creates one, which is why the same getter gives
    // non-null afterwards.
    EXPECT_EQ(nullptr, a.controller->GetAsset());
    std::vector<UInt8> bytes = WriteObjectBytes(*a.controller);
    ASSERT_NE(nullptr, a.controller->GetAsset());
    EXPECT_EQ(0u, a.controller->GetAsset()->m_LayerCount);
    // The value array exists even though the controller has no parameters.
    EXPECT_FALSE(a.controller->GetAsset()->m_Values.IsNull());
    Holder b;
    ASSERT_TRUE(ReadObjectBytes(*b.controller, bytes));
    EXPECT_EQ(bytes, WriteObjectBytes(*b.controller));
}

TEST_F(AnimatorControllerTest, AControllerRoundTripsByteForByte)
{
    Builder b;
    Holder a;
    MakeController(*a.controller, b);
    // Has no value yet; it is streamed into the message only if the check below fails.
    const char* reason;
    ASSERT_TRUE(IsControllerConstantValid(a.controller->GetAsset(), reason)) << reason;
    std::vector<UInt8> bytes = WriteObjectBytes(*a.controller);
    Holder c;
    ASSERT_TRUE(ReadObjectBytes(*c.controller, bytes));
    ASSERT_NE(nullptr, c.controller->GetAsset());
    EXPECT_EQ(bytes, WriteObjectBytes(*c.controller));
    // Equal bytes would also result if a field were missing from both writes, so some fields are
    // read from the copy itself. Node 2 of the first state's tree, for example, must still be the
    // leaf for clip 12.
    const ControllerConstant& read = *c.controller->GetAsset();
    EXPECT_EQ(1, read.m_HumanLayerArray[1]->m_LayerBlendingMode);
    EXPECT_FALSE(read.m_HumanLayerArray[1]->m_IKPass);
    EXPECT_EQ(7u, read.m_HumanLayerArray[1]->m_SkeletonMask->m_Data[0].m_Index);
    EXPECT_EQ(12u, read.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[2]
                       ->m_ClipID);
    EXPECT_EQ("Speed", c.controller->StringFromID(NameID("Speed")));
    EXPECT_EQ("", c.controller->StringFromID(1));
}

TEST_F(AnimatorControllerTest, ACorruptedConstantIsRefusedWhole)
{
    // Each entry pushes one index of an otherwise valid constant out of range: default state 2 of
    // two states, child 9 of three nodes, leaf offset 3 where the clip list has three places (0 to
    // 2).
    struct Damage
    {
        const char* name;
        void (*apply)(ControllerConstant&);
    } damages[] = {
        {"state machine index", [](ControllerConstant& c) { c.m_HumanLayerArray[1]->m_StateMachineIndex = 1; }},
        {"motion set index", [](ControllerConstant& c) { c.m_HumanLayerArray[0]->m_StateMachineMotionSetIndex = 1; }},
        {"default state", [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_DefaultState = 2; }},
        {"destination state",
         [](ControllerConstant& c) {
             c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 5;
         }},
        {"blend tree index",
         [](ControllerConstant& c) {
             c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[0] = 1;
         }},
        {"blend tree child",
         [](ControllerConstant& c) {
             c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_BlendTreeConstantArray[0]->m_NodeArray[0]
                 ->m_ChildIndices[1] = 9;
         }},
        {"leaf index offset",
         [](ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_LeafInfoArray[0].m_IndexOffset = 3; }},
        {"value index", [](ControllerConstant& c) { c.m_Values->m_ValueArray[1].m_Index = 1; }},
    };
    for (const Damage& d : damages)
    {
        Builder b;
        Holder a;
        MakeController(*a.controller, b);
        // The damage is done before the write, and the write passes it on, so it is the reader
        // that has to catch it.
        d.apply(*a.controller->EnsureConstant());
        std::vector<UInt8> bytes = WriteObjectBytes(*a.controller);
        Holder c;
        ConsoleCapture log;
        // The read as a whole still succeeds: the constant alone is dropped, and the name table
        // survives, as the lookup of "Base" below shows.
        EXPECT_TRUE(ReadObjectBytes(*c.controller, bytes)) << d.name;
        EXPECT_EQ(nullptr, c.controller->GetAsset()) << d.name;
        EXPECT_TRUE(log.Contains("is refused")) << d.name;
        EXPECT_EQ("Base", c.controller->StringFromID(NameID("Base"))) << d.name;
    }
}

TEST_F(AnimatorControllerTest, EveryUserIsToldOnceEvenWhenUsersLeaveWhileTold)
{
    Holder a;
    // Held by pointer because a ClipHolder can be neither copied nor moved into a vector. The
    // links are allocated one by one as well, so their addresses stay fixed for gLinks and the
    // list.
    std::vector<ClipHolder*> users;
    std::vector<AnimatorController::UserList::Element*> links;
    for (const char* name : {"u1", "u2", "u3"})
    {
        users.push_back(new ClipHolder(NewClip(name)));
        links.push_back(new AnimatorController::UserList::Element(users.back()->clip));
        gLinks.emplace_back(users.back()->clip, links.back());
        a.controller->AddUser(*links.back());
    }
    a.controller->NotifyUsers(kDidModifyAnimatorController);
    // u1 takes u2's link out while told: u2 is not in the list any more.
    EXPECT_EQ((std::vector<std::string>{"u1 modified", "u3 modified"}), gHeard);
    for (auto* link : links)
        EXPECT_FALSE(link->IsInList());
    for (auto* link : links)
        delete link;
    for (auto* user : users)
        delete user;
}

TEST_F(AnimatorControllerTest, ClipNoticesReachTheControllersUsers)
{
    ClipHolder played(NewClip("played"));
    Holder a;
    // The clip stands in slots 0 and 2 with an empty slot between them. That gives three links but
    // two entries in the clip's own user list; a second rebuild that kept the old links would
    // leave four there.
    AnimatorController::Clips clips = {PPtr<AnimationClip>(played.clip), PPtr<AnimationClip>(),
                                       PPtr<AnimationClip>(played.clip)};
    a.controller->SetAnimationClips(clips);
    a.controller->RebuildClipLinks();
    a.controller->RebuildClipLinks();
    EXPECT_EQ(3u, a.controller->GetClipLinkCount());
    size_t clipUsers = 0;
    for (auto it = const_cast<Motion::UserList&>(played.clip->GetUsers()).begin();
         it != const_cast<Motion::UserList&>(played.clip->GetUsers()).end(); ++it)
        clipUsers++;
    EXPECT_EQ(2u, clipUsers);

    ClipHolder listener(NewClip("animator"));
    AnimatorController::UserList::Element link(listener.clip);
    gLinks.emplace_back(listener.clip, &link);
    a.controller->AddUser(link);
    // The notice travels from the clip to the controller and from there, as a modified controller,
    // to the listener.
    played.clip->OnAwake(0); // a clip that changed tells its users
    // The clip is listed twice, so the controller relays twice; the
    // listener left on the first notice and hears it once.
    EXPECT_EQ((std::vector<std::string>{"animator modified"}), gHeard);
    gHeard.clear();
    // The listener took itself out on the first notice, so it has to be added again to hear the
    // deletion.
    a.controller->AddUser(link);
    // Has no ClipHolder, since the test deletes it itself. NewClip awakes it before the controller
    // is linked to it, so no modified notice gets into gHeard.
    AnimationClip* doomed = NewClip("doomed");
    a.controller->SetAnimationClips({PPtr<AnimationClip>(doomed)});
    a.controller->RebuildClipLinks();
    DeleteObject(doomed);
    EXPECT_EQ((std::vector<std::string>{"animator deleted"}), gHeard);
}
