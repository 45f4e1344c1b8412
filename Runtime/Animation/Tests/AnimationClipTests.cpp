/*
 * Tests of animation clips, from editing curves and events to the exact bytes they are stored as.
 * Helpers at the top build curves, events and expected bytes, and FillClip makes the clip used for
 * the round trips. The callbacks record into globals, so a test has to reset those before it
 * counts. A clip gets its muscle clip when it is written, so tests that alter that blob write once
 * first, change it in place and write again.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/Tests/SerializeTestUtilities.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
typedef AnimationClassesTest AnimationClipTest;

AnimationCurve MakeCurve(std::vector<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

// Slopes left out are 0, so a plain key is flat on both sides.
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

AnimationEvent Event(float time, const char* function)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    return event;
}

// Copies the bit pattern rather than converting the number, so expected bytes can be compared
// exactly.
UInt32 FloatBits(float value)
{
    UInt32 bits;
    memcpy(&bits, &value, 4);
    return bits;
}

ByteBuilder& Floats(ByteBuilder& bytes, std::initializer_list<float> values)
{
    for (float value : values)
        bytes.U32(FloatBits(value));
    return bytes;
}

// A stored string is a length word, the characters and zeros up to a multiple of four. "m_X" takes
// 4 + 3 + 1 bytes and "Fire" 4 + 4. The outer remainder turns a padding of 4 into 0, so an empty
// string is the length word alone.
ByteBuilder& String(ByteBuilder& bytes, const std::string& text)
{
    bytes.U32((UInt32)text.size()).Raw(std::vector<UInt8>(text.begin(), text.end()));
    return bytes.Zeros((4 - text.size() % 4) % 4);
}

// A clip with every kind of curve and two events.
void FillClip(AnimationClip& clip)
{
    // The first key has in-slope 0 and out-slope 1, a broken tangent, so the two sides cannot
    // stand in for each other.
    AnimationCurve rising = MakeCurve({Key(0, 0, 0, 1), Key(1, 1, 1, 0), Key(2.5f, 0.25f)});
    clip.SetCurve("Body", kTransformClassID, "m_LocalRotation.x", PPtr<Object>(), &rising);
    AnimationCurve w = MakeCurve({Key(0, 1), Key(2.5f, 0.5f)});
    clip.SetCurve("Body", kTransformClassID, "m_LocalRotation.w", PPtr<Object>(), &w);
    // Written without the m_ prefix, which names the same property. With the two components on
    // Body merged into one curve, the clip ends up with two rotation curves.
    clip.SetCurve("Body/Arm", kTransformClassID, "localRotation.w", PPtr<Object>(), &w);
    clip.SetCurve("Body", kTransformClassID, "m_LocalPosition.y", PPtr<Object>(), &rising);
    clip.SetCurve("", kTransformClassID, "localScale.z", PPtr<Object>(), &w);
    clip.SetCurve("Body", 23, "m_Enabled", PPtr<Object>(), &rising);
    // This event sets its data and parameters while the later one keeps the defaults, so both
    // cases pass through the round trip.
    AnimationEvent fire = Event(0.5f, "Fire");
    fire.data = "north";
    fire.floatParameter = 1.5f;
    fire.intParameter = -3;
    fire.messageOptions = 1;
    clip.AddEvent(fire);
    clip.AddEvent(Event(2.0f, "Land"));
    clip.SetSampleRate(30.0f);
    clip.SetWrapMode(2);
    clip.SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
}

// Shared by all tests of the file. The clip pointer holds the argument of the last call, which may
// be null.
int gCallbackCalls = 0;
AnimationClip* gCallbackClip = nullptr;
void CountClipChanges(AnimationClip* clip, AnimationClip::StateList&)
{
    gCallbackCalls++;
    gCallbackClip = clip;
}
} // namespace

namespace
{
// Messages in the order they arrived, as the user's name and what it was told, so that one
// comparison checks both receivers and order.
std::vector<std::string> gUserMessages;
void RecordModified(void* receiver, int, MessageData&)
{
    gUserMessages.push_back(std::string(static_cast<Object*>(receiver)->GetName()) + " modified");
}
void RecordDeleted(void* receiver, int, MessageData&)
{
    gUserMessages.push_back(std::string(static_cast<Object*>(receiver)->GetName()) + " deleted");
}

// Clips that are users of other clips, to watch the messages a motion sends
// its users (an animator controller is the user in the engine).
class MotionUsersTest : public AnimationClassesTest
{
protected:
    static void SetUpTestSuite()
    {
        AnimationClassesTest::SetUpTestSuite();
        // The function static runs this once per process, even when the suite is set up again, so
        // the callbacks are not registered twice. Identifiers are initialised before callbacks are
        // registered for them, and the handler is built after the last registration.
        static bool built = [] {
            GetMessageHandler().InitializeMessageIdentifiers();
            RegisterMessageCallback(kAnimationClipClassID, kDidModifyMotion, RecordModified, 0);
            RegisterMessageCallback(kAnimationClipClassID, kDidDeleteAnimationClip, RecordDeleted, 0);
            BuildMessageHandler();
            return true;
        }();
        (void)built;
    }
};
} // namespace

TEST_F(MotionUsersTest, UsersAreToldOfChangesAndOfTheEnd)
{
    ClipHolder first(NewClip("first"));
    ClipHolder second(NewClip("second"));
    // A plain pointer instead of a holder, because the test deletes this clip itself.
    AnimationClip* motion = NewClip("motion");
    // Declared after the holders, so the nodes are destroyed before the clips they point to.
    Motion::UserList::Element firstNode(first.clip), secondNode(second.clip);
    motion->AddUser(firstNode);
    motion->AddUser(secondNode);
    // Drops whatever was recorded during setup, so that only the messages of the next change are
    // compared.
    gUserMessages.clear();
    motion->AddEvent(Event(1, "e"));
    EXPECT_EQ((std::vector<std::string>{"first modified", "second modified"}), gUserMessages);
    {
        // A user that goes first leaves the list with its node.
        Motion::UserList::Element passing(second.clip);
        // The second clip is now in the list twice. The inner block destroys the extra node at its
        // end, which must take out that entry and leave the other one.
        motion->AddUser(passing);
    }
    EXPECT_EQ(2u, motion->GetUsers().size());
    gUserMessages.clear();
    // The users must hear of the deletion while they are still linked, so the message has to go
    // out before the destructor clears the list.
    DeleteObject(motion);
    EXPECT_EQ((std::vector<std::string>{"first deleted", "second deleted"}), gUserMessages);
    EXPECT_FALSE(firstNode.IsInList()) << "the motion's end unlinks its users";
}

TEST_F(AnimationClipTest, RegistersWithItsMotionBaseAndFieldRename)
{
    // Both links of the chain are checked, from clip to motion and from motion to named object.
    EXPECT_TRUE(Object::IsDerivedFrom(kAnimationClipClassID, kMotionClassID));
    EXPECT_TRUE(Object::IsDerivedFrom(kMotionClassID, kNamedObjectClassID));
    EXPECT_EQ("AnimationClip", Object::ClassIDToClassName(kAnimationClipClassID));
    EXPECT_EQ(nullptr, Object::CreateByClassID(kMotionClassID, 0, kMemBaseObject, kCreateOnMainThread))
        << "a motion is abstract";
    EXPECT_TRUE(IsAllowedFieldRename("AnimationClip", "m_UseCompression", "m_Compressed"));
}

TEST_F(AnimationClipTest, RangeCoversCurvesAndEventsAndIsCached)
{
    // Made without NewClip, so this clip has not had the awake notice that makes a clip work out
    // its range.
    AnimationClip* fresh = Object::Produce<AnimationClip>();
    ClipHolder freshHolder(fresh);
    EXPECT_EQ(std::make_pair(0.0f, 0.0f), fresh->GetRange()) << "until the first change notice";

    ClipHolder clip(NewClip());
    // After the notice, a clip with no curves and no events covers 0 to 1.
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), clip->GetRange());
    clip->AddEvent(Event(2.5f, "Only"));
    // The first event replaces that default range instead of widening it; otherwise the start
    // would still be 0.
    EXPECT_EQ(std::make_pair(2.5f, 2.5f), clip->GetRange());
    AnimationCurve curve = MakeCurve({Key(-1, 0), Key(1, 1)});
    clip->SetCurve("", 23, "m_Enabled", PPtr<Object>(), &curve);
    // The start comes from the curve, -1 to 1, and the end from the event at 2.5.
    EXPECT_EQ(std::make_pair(-1.0f, 2.5f), clip->GetRange());

    // Quaternion continuity tells the states but keeps the cached range.
    clip->GetFloatCurves()[0].curve.GetKeysForEditing()[0].time = -5.0f;
    // The key was moved to -5 behind the clip's back. A range worked out again here would start at
    // -5, so the unchanged -1 shows that the cached one is kept.
    clip->EnsureQuaternionContinuity();
    EXPECT_EQ(std::make_pair(-1.0f, 2.5f), clip->GetRange());
    // Clearing the curves does refresh the range, and the event alone is left to define it.
    clip->ClearCurves();
    EXPECT_EQ(std::make_pair(2.5f, 2.5f), clip->GetRange());
}

TEST_F(AnimationClipTest, EventsOfOneTimeGoLatestFirst)
{
    ClipHolder clip(NewClip());
    // The list grows as a; b a; b c a; b c a d. A new event goes in front of those with the same
    // time, so c comes before a.
    clip->AddEvent(Event(1.0f, "a"));
    clip->AddEvent(Event(0.5f, "b"));
    clip->AddEvent(Event(1.0f, "c"));
    clip->AddEvent(Event(3.0f, "d"));
    std::vector<std::string> order;
    for (const AnimationEvent& event : clip->GetEvents())
        order.push_back(event.functionName);
    EXPECT_EQ((std::vector<std::string>{"b", "c", "a", "d"}), order);
}

TEST_F(AnimationClipTest, TransformCurvesAreMergedOneComponentAtATime)
{
    ClipHolder clip(NewClip());
    // Only w is given, so the other three components of the new rotation keys must be 0.
    AnimationCurve w = MakeCurve({Key(0, 1), Key(2, 0.5f)});
    clip->SetCurve("Root/Hips", kTransformClassID, "m_LocalRotation.w", PPtr<Object>(), &w);
    ASSERT_EQ(1u, clip->GetRotationCurves().size());
    // This reference is used again after the next SetCurve, which has to merge into the same
    // record and not replace it.
    const AnimationCurveQuat& rotation = clip->GetRotationCurves()[0].curve;
    ASSERT_EQ(2, rotation.GetKeyCount());
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), rotation.GetKey(0).value);

    AnimationCurve x = MakeCurve({Key(1, 0.5f), Key(2, 0.25f)});
    clip->SetCurve("Root/Hips", kTransformClassID, "m_LocalRotation.x", PPtr<Object>(), &x);
    ASSERT_EQ(1u, clip->GetRotationCurves().size());
    // Times 0 and 2 joined with 1 and 2 give 0, 1 and 2. The shared time 2 yields a single key.
    ASSERT_EQ(3, rotation.GetKeyCount()) << "the union of the key times";
    EXPECT_EQ(1.0f, rotation.GetKey(1).time);
    EXPECT_EQ(0.5f, rotation.GetKey(1).value.x);

    clip->SetCurve("Root", kTransformClassID, "localPosition.z", PPtr<Object>(), &x);
    clip->SetCurve("Root", kTransformClassID, "m_LocalScale.x", PPtr<Object>(), &x);
    ASSERT_EQ(1u, clip->GetPositionCurves().size());
    // Key 1 is the second key of x, at time 2 with the value 0.25, and it must land in z because
    // of the property's last letter.
    EXPECT_EQ(0.25f, clip->GetPositionCurves()[0].curve.GetKey(1).value.z);
    ASSERT_EQ(1u, clip->GetScaleCurves().size());
    EXPECT_EQ("Root", clip->GetScaleCurves()[0].path);
}

TEST_F(AnimationClipTest, CurveSetterErrorsChangeNothing)
{
    ClipHolder clip(NewClip());
    AnimationCurve w = MakeCurve({Key(0, 1), Key(2, 0.5f)});
    clip->SetCurve("Hips", kTransformClassID, "m_LocalRotation.w", PPtr<Object>(), &w);
    // Each row is one call that must fail. Since a failed call may not change the clip, all rows
    // share one clip and their order does not matter. Rows with remove set pass a null curve,
    // which asks for removal.
    const struct
    {
        const char* what;
        int classID;
        const char* property;
        bool remove;
        const char* message;
    } cases[] = {
        {"no component type", -1, "m_Foo", false,
         "Can't assign curve because the type does not inherit from Component."},
        {"one rotation component removed", kTransformClassID, "m_LocalRotation.x", true,
         "Can't remove individual animation rotation curve m_LocalRotation.x you must remove the entire animation "
         "curve with m_LocalRotation."},
        {"one position component removed", kTransformClassID, "localPosition.y", true,
         "Can't remove individual position animation curve localPosition.y you must remove the entire animation "
         "curve with m_LocalPosition."},
        {"one scale component removed", kTransformClassID, "m_LocalScale.z", true,
         "Can't remove individual scale animation curve m_LocalScale.z you must remove the entire animation curve "
         "with m_LocalScale."},
        {"no component letter", kTransformClassID, "m_LocalPosition.q", false,
         "Can't assign curve because m_LocalPosition.q is not a valid Transform property."},
    };
    for (const auto& c : cases)
    {
        // A new capture for each row, so that a message is looked for among the output of its own
        // call.
        ConsoleCapture log;
        clip->SetCurve("Hips", c.classID, c.property, PPtr<Object>(), c.remove ? nullptr : &w);
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
        // The state from before the loop: one rotation curve with two keys, and nothing in the
        // position and float lists.
        EXPECT_EQ(1u, clip->GetRotationCurves().size()) << c.what;
        EXPECT_EQ(2, clip->GetRotationCurves()[0].curve.GetKeyCount()) << c.what;
        EXPECT_TRUE(clip->GetPositionCurves().empty()) << c.what;
        EXPECT_TRUE(clip->GetFloatCurves().empty()) << c.what;
    }
    clip->SetCurve("Other", kTransformClassID, "m_LocalRotation", PPtr<Object>(), nullptr);
    EXPECT_EQ(1u, clip->GetRotationCurves().size()) << "removing a curve that is not there";
    // A null curve with no component letter removes the whole rotation. The curve was set under
    // the m_ spelling and is removed under the other, so both must find the same record.
    clip->SetCurve("Hips", kTransformClassID, "localRotation", PPtr<Object>(), nullptr);
    EXPECT_TRUE(clip->GetRotationCurves().empty());
}

TEST_F(AnimationClipTest, AFloatCurveIsKeptOncePerClassPathPropertyAndScript)
{
    ClipHolder clip(NewClip());
    AnimationCurve one = MakeCurve({Key(0, 1)});
    AnimationCurve two = MakeCurve({Key(0, 2), Key(1, 3)});
    clip->SetCurve("Light", 108, "m_Intensity", PPtr<Object>(), &one);
    clip->SetCurve("Light", 108, "m_Intensity", PPtr<Object>(), &two);
    ASSERT_EQ(1u, clip->GetFloatCurves().size());
    // The second call replaced the first: the keys are those of two, not one key more than before.
    EXPECT_EQ(2, clip->GetFloatCurves()[0].curve.GetKeyCount());
    clip->SetCurve("Light", 114, "speed", PPtr<Object>(7), &one);
    clip->SetCurve("Light", 114, "speed", PPtr<Object>(9), &one);
    // The light's curve and one for each of the scripts 7 and 9.
    EXPECT_EQ(3u, clip->GetFloatCurves().size()) << "another script is another curve";
    clip->SetCurve("Light", 114, "speed", PPtr<Object>(7), nullptr);
    ASSERT_EQ(2u, clip->GetFloatCurves().size());
    // Removing the curve of script 7 moves that of script 9 up to index 1, so the record to remove
    // was picked by its script.
    EXPECT_EQ(9, clip->GetFloatCurves()[1].script.GetInstanceID());
}

TEST_F(AnimationClipTest, ChangesReachTheClipChangedCallback)
{
    gCallbackCalls = 0;
    AnimationClip::SetClipChangedCallback(CountClipChanges);
    AnimationClip* clip = NewClip();
    EXPECT_EQ(1, gCallbackCalls) << "the awake notice";
    clip->AddEvent(Event(1, "e"));
    clip->EnsureQuaternionContinuity();
    // One call each for the awake notice, the added event and the continuity pass.
    EXPECT_EQ(3, gCallbackCalls);
    EXPECT_EQ(clip, gCallbackClip);
    DeleteObject(clip);
    EXPECT_EQ(4, gCallbackCalls);
    EXPECT_EQ(nullptr, gCallbackClip) << "a clip being destroyed is named null";
    // The callback is shared by all clips, so it is taken out again before other tests run.
    AnimationClip::SetClipChangedCallback(nullptr);
}

TEST_F(AnimationClipTest, StoredLayoutOfAClip)
{
    ClipHolder clip(NewClip("c"));
    AnimationCurve position = MakeCurve({Key(0, 2)});
    clip->SetCurve("a", kTransformClassID, "m_LocalPosition.y", PPtr<Object>(), &position);
    AnimationCurve enabled = MakeCurve({Key(1, 0.5f, 0, 3)});
    clip->SetCurve("", 114, "m_X", PPtr<Object>(), &enabled);
    AnimationEvent fire = Event(0.5f, "Fire");
    fire.floatParameter = 1.5f;
    fire.intParameter = 3;
    fire.messageOptions = 1;
    clip->AddEvent(fire);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(2);
    clip->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    std::vector<UInt8> bytes = WriteObjectBytes(*clip);

    ByteBuilder head;
    // The name, the animation type, the compressed flag with three bytes of padding, and the empty
    // lists of plain and compressed rotation curves.
    String(head, "c").U32(1).U8(0).Zeros(3).U32(0).U32(0);
    // One position curve with one key. Its ten floats are the time and then value, in-slope and
    // out-slope with three components each, so the 2 set for y is the third.
    head.U32(1).U32(1);
    Floats(head, {0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    head.U32(2).U32(2);
    String(head, "a");
    // No scale curves, then one float curve with one key: time 1, value 0.5, in-slope 0 and
    // out-slope 3.
    head.U32(0).U32(1).U32(1);
    Floats(head, {1, 0.5f, 0, 3});
    head.U32(2).U32(2);
    // The attribute comes before the path, which is empty here, and then follow the class and two
    // zero words for the unset script.
    String(head, "m_X");
    String(head, "").U32(114).U32(0).U32(0);
    Floats(head, {30}).U32(2);
    // The word after the six bounds floats is the muscle clip size. It is stored as 0 even though
    // the blob follows.
    Floats(head, {1, 2, 3, 4, 5, 6}).U32(0);
    ByteBuilder tail;
    // One event: time, function name, empty data, two words for the object reference, then the
    // float, the integer and the options.
    tail.U32(1);
    Floats(tail, {0.5f});
    String(tail, "Fire");
    String(tail, "").U32(0).U32(0);
    Floats(tail, {1.5f}).U32(3).U32(1);

    // Only the length of the blob is checked, not its contents. The total must match first, since
    // the two comparisons below count from the ends of the data.
    const size_t blob = 1688;
    ASSERT_EQ(head.bytes.size() + blob + tail.bytes.size(), bytes.size());
    EXPECT_EQ(head.bytes, std::vector<UInt8>(bytes.begin(), bytes.begin() + (long)head.bytes.size()));
    EXPECT_EQ(tail.bytes, std::vector<UInt8>(bytes.end() - (long)tail.bytes.size(), bytes.end()));
    ASSERT_NE(nullptr, clip->GetMuscleClip()) << "writing made the blob";
    EXPECT_EQ(nullptr, clip->GetAnimatedMuscleClip()) << "a blob without curves is not animated";
}

TEST_F(AnimationClipTest, WriteReadWriteGivesTheSameBytes)
{
    for (bool compressed : {false, true})
    {
        ClipHolder clip(NewClip("walk"));
        FillClip(*clip);
        clip->SetCompressed(compressed);
        // The curves are not compared with their source values, because compression may change
        // them. What must hold is that writing the clip just read gives these same bytes.
        std::vector<UInt8> first = WriteObjectBytes(*clip);

        ClipHolder read(Object::Produce<AnimationClip>());
        ASSERT_TRUE(ReadObjectBytes(*read, first)) << compressed;
        EXPECT_EQ(std::string("walk"), read->GetName());
        EXPECT_EQ(compressed, read->GetCompressed());
        EXPECT_EQ(30.0f, read->GetSampleRate());
        EXPECT_EQ(2, read->GetWrapMode());
        EXPECT_EQ(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), read->GetBounds());
        ASSERT_EQ(2u, read->GetRotationCurves().size()) << compressed;
        ASSERT_EQ(2u, read->GetEvents().size());
        EXPECT_EQ("north", read->GetEvents()[0].data);
        EXPECT_EQ(-3, read->GetEvents()[0].intParameter);
        ASSERT_EQ(1u, read->GetFloatCurves().size());
        EXPECT_EQ(23, read->GetFloatCurves()[0].classID);
        EXPECT_EQ("m_Enabled", read->GetFloatCurves()[0].attribute);
        ASSERT_NE(nullptr, read->GetMuscleClip());
        EXPECT_EQ(first, WriteObjectBytes(*read)) << (compressed ? "compressed" : "plain");

        // Read twice more: a compressed clip never drifts a quantisation step.
        ClipHolder again(Object::Produce<AnimationClip>());
        ASSERT_TRUE(ReadObjectBytes(*again, WriteObjectBytes(*read)));
        EXPECT_EQ(first, WriteObjectBytes(*again));
    }
}

TEST_F(AnimationClipTest, CompressedClipsKeepOtherCurvesExact)
{
    ClipHolder clip(NewClip());
    // Unit rotations at every key, as compression assumes.
    AnimationCurve x = MakeCurve({Key(0, 0), Key(1, 0.28f), Key(2, 0.6f)});
    // Each pair has length 1: 0.28 and 0.96 give 0.0784 + 0.9216, and 0.6 and 0.8 give 0.36 +
    // 0.64.
    AnimationCurve w = MakeCurve({Key(0, 1), Key(1, 0.96f), Key(2, 0.8f)});
    clip->SetCurve("Body", kTransformClassID, "m_LocalRotation.x", PPtr<Object>(), &x);
    clip->SetCurve("Body", kTransformClassID, "m_LocalRotation.w", PPtr<Object>(), &w);
    AnimationCurve rising = MakeCurve({Key(0, 0, 0, 1.0f / 3), Key(1, 1, 1, 0)});
    clip->SetCurve("Body", kTransformClassID, "m_LocalPosition.y", PPtr<Object>(), &rising);
    clip->SetCurve("Body", 23, "m_Enabled", PPtr<Object>(), &rising);
    clip->SetCompressed(true);
    ClipHolder read(Object::Produce<AnimationClip>());
    ASSERT_TRUE(ReadObjectBytes(*read, WriteObjectBytes(*clip)));

    const AnimationCurveQuat& original = clip->GetRotationCurves()[0].curve;
    const AnimationCurveQuat& lossy = read->GetRotationCurves()[0].curve;
    ASSERT_EQ(3, lossy.GetKeyCount());
    for (int i = 0; i < 3; i++)
    {
        // Times of 0, 1 and 2 are whole hundredths of a second, so they come back exactly, while
        // the values below need a tolerance.
        EXPECT_EQ(original.GetKey(i).time, lossy.GetKey(i).time);
        for (int c = 0; c < 4; c++)
            EXPECT_NEAR(original.GetKey(i).value[c], lossy.GetKey(i).value[c], 0.004f) << i << " " << c;
    }
    const AnimationCurveVec3& position = read->GetPositionCurves()[0].curve;
    ASSERT_EQ(2, position.GetKeyCount());
    // Raw key bytes are compared, slopes included, so any rounding of a position curve would show.
    EXPECT_EQ(0, memcmp(clip->GetPositionCurves()[0].curve.GetKeys().data(), position.GetKeys().data(),
                        sizeof(AnimationCurveVec3::Keyframe) * 2));
    EXPECT_EQ(1.0f / 3, read->GetFloatCurves()[0].curve.GetKey(0).outSlope);

    // An edited curve of a read clip is compressed anew.
    read->GetRotationCurves()[0].curve.GetKeysForEditing()[0].value.x = 0.5f;
    // The key's x was 0 before the edit. Reusing the compressed data from the first read would
    // bring back 0 instead of 0.5.
    ClipHolder edited(Object::Produce<AnimationClip>());
    ASSERT_TRUE(ReadObjectBytes(*edited, WriteObjectBytes(*read)));
    EXPECT_NEAR(0.5f, edited->GetRotationCurves()[0].curve.GetKey(0).value.x, 0.004f);
}

TEST_F(AnimationClipTest, NegativeKeyTimesAreReportedOncePerCompressedWrite)
{
    ClipHolder clip(NewClip("early"));
    AnimationCurve early = MakeCurve({Key(-0.5f, 1), Key(1, 0)});
    clip->SetCurve("A", kTransformClassID, "m_LocalRotation.w", PPtr<Object>(), &early);
    // A second curve with the same early key, so that a message per curve would be counted as two.
    clip->SetCurve("B", kTransformClassID, "m_LocalRotation.w", PPtr<Object>(), &early);
    clip->SetCompressed(true);
    const std::string message = "Animation Clip early contains negative time keys.";
    ConsoleCapture log;
    std::vector<UInt8> bytes = WriteObjectBytes(*clip);
    EXPECT_EQ(1u, log.Count(message)) << log.Text();
    WriteObjectBytes(*clip);
    EXPECT_EQ(2u, log.Count(message)) << "each write checks anew";

    ClipHolder read(Object::Produce<AnimationClip>());
    ASSERT_TRUE(ReadObjectBytes(*read, bytes));
    EXPECT_EQ(0.0f, read->GetRotationCurves()[1].curve.GetKey(0).time) << "the keys move to start at 0";
    // The shift of 0.5 applies to every key: 1 - (-0.5) is stored as 150 hundredths and read as
    // 1.5.
    EXPECT_FLOAT_EQ(1.5f, read->GetRotationCurves()[1].curve.GetKey(1).time);
    clip->SetCompressed(false);
    WriteObjectBytes(*clip);
    // Still the two messages of the compressed writes.
    EXPECT_EQ(2u, log.Count(message)) << "an uncompressed write keeps negative times";
}

TEST_F(AnimationClipTest, AMuscleClipSizeBeyondTheDataIsCorrupt)
{
    ClipHolder clip(NewClip("m"));
    std::vector<UInt8> bytes = WriteObjectBytes(*clip);
    // The size word follows the bounds: name (8), type, flag, five empty
    // curve lists, rate, wrap mode and six floats.
    const size_t sizeAt = 8 + 4 + 4 + 5 * 4 + 4 + 4 + 24;
    ASSERT_EQ(0u, bytes[sizeAt]);
    // After the size word come 1688 bytes of blob and the 4 bytes of an event count of 0, 1692 in
    // all. The second size, 1694, is therefore only just too large, and the first is far beyond
    // the data.
    for (UInt32 size : {0x7FFFFFF0u, 1689u + 4u + 1u})
    {
        memcpy(bytes.data() + sizeAt, &size, 4);
        ClipHolder read(Object::Produce<AnimationClip>());
        ConsoleCapture log;
        EXPECT_FALSE(ReadObjectBytes(*read, bytes)) << size;
        EXPECT_TRUE(log.Contains(FormatToString("Muscle clip of %u bytes", size))) << log.Text();
        EXPECT_EQ(nullptr, read->GetMuscleClip()) << "nothing was reserved for it";
    }
    // The same bytes with the true size must read, so the failures above came from the size word
    // alone.
    UInt32 fits = 1688;
    memcpy(bytes.data() + sizeAt, &fits, 4);
    ClipHolder read(Object::Produce<AnimationClip>());
    ASSERT_TRUE(ReadObjectBytes(*read, bytes));
    EXPECT_EQ(1688u, read->GetMuscleClipSize());
    // A value from inside the blob shows that its contents were read and not just its size.
    EXPECT_EQ(1.0f, read->GetMuscleClip()->m_StopTime);
}

TEST_F(AnimationClipTest, AnimatedMuscleClipsHaveCurves)
{
    ClipHolder clip(NewClip());
    EXPECT_EQ(nullptr, clip->GetAnimatedMuscleClip()) << "no blob yet";
    // Written only for its side effect, which is to give the clip its blob.
    std::vector<UInt8> bytes = WriteObjectBytes(*clip);
    kinetrel::animation::ClipMuscleConstant* blob = clip->GetMuscleClip();
    ASSERT_NE(nullptr, blob);
    // The blob is changed in place. A curve count above 0 in the dense part is enough for the clip
    // to count as animated, and the same pointer comes back.
    blob->m_Clip->m_DenseClip.m_CurveCount = 2;
    EXPECT_EQ(blob, clip->GetAnimatedMuscleClip());
}

TEST_F(AnimationClipTest, AMuscleClipWhoseDenseSamplesDoNotMatchItsCountsIsRefused)
{
    ClipHolder clip(NewClip("dense"));
    WriteObjectBytes(*clip);
    kinetrel::animation::DenseClip& dense = clip->GetMuscleClip()->m_Clip->m_DenseClip;
    // Three frames of two curves call for six samples, but the sample array stays as the first
    // write made it.
    dense.m_FrameCount = 3;
    dense.m_CurveCount = 2;
    std::vector<UInt8> bytes = WriteObjectBytes(*clip);
    ClipHolder read(Object::Produce<AnimationClip>());
    ConsoleCapture log;
    // The read as a whole succeeds; only the muscle clip is dropped, with a message that names the
    // clip.
    EXPECT_TRUE(ReadObjectBytes(*read, bytes));
    EXPECT_EQ(nullptr, read->GetMuscleClip());
    EXPECT_TRUE(log.Contains("The animation clip 'dense' has a muscle clip whose sizes")) << log.Text();
}

TEST_F(AnimationClipTest, AMuscleClipWithMoreCurvesThanBoundValuesIsRefused)
{
    // The binding written for a new clip is empty, so any curve count is more.
    for (bool streamed : {true, false})
    {
        ClipHolder clip(NewClip("counts"));
        WriteObjectBytes(*clip);
        kinetrel::animation::Clip& data = *clip->GetMuscleClip()->m_Clip;
        // One count is changed per round, so the streamed and the dense check each have to catch
        // their own case.
        if (streamed)
            data.m_StreamedClip.curveCount = 0x40000000u;
        else
            data.m_DenseClip.m_CurveCount = 1;
        std::vector<UInt8> bytes = WriteObjectBytes(*clip);
        ClipHolder read(Object::Produce<AnimationClip>());
        ConsoleCapture log;
        EXPECT_TRUE(ReadObjectBytes(*read, bytes));
        EXPECT_EQ(nullptr, read->GetMuscleClip()) << streamed;
        EXPECT_TRUE(log.Contains("The animation clip 'counts' has a muscle clip whose sizes")) << log.Text();
    }
}

TEST_F(AnimationClipTest, TimeRangeCopiesAppendTrimmedCurves)
{
    ClipHolder source(NewClip());
    AnimationCurve ramp = MakeCurve({Key(0, 0), Key(1, 10), Key(2, 20), Key(3, 30)});
    source->SetCurve("", 23, "m_Enabled", PPtr<Object>(), &ramp);
    source->SetCurve("", kTransformClassID, "m_LocalRotation.w", PPtr<Object>(), &ramp);
    AnimationCurve single = MakeCurve({Key(0, 1)});
    source->SetCurve("", kTransformClassID, "m_LocalPosition.x", PPtr<Object>(), &single);
    // Ten frames a second make one frame 0.1 long, which sets where the loop key goes.
    source->SetSampleRate(10.0f);

    ClipHolder copy(NewClip());
    // The later time is passed first, and the copy must still cover 0.5 to 2.5.
    copy->CopyTimeRange(*source, 2.5f, 0.5f, true);
    ASSERT_EQ(1u, copy->GetFloatCurves().size());
    EXPECT_TRUE(copy->GetPositionCurves().empty()) << "a one-key curve is skipped";
    const AnimationCurve& trimmed = copy->GetFloatCurves()[0].curve;
    // The two borders, the keys at 1 and 2 between them, and the loop key. Times move to start at
    // 0, so the end lies at 2 and the loop key at 2.1.
    ASSERT_EQ(5, trimmed.GetKeyCount());
    EXPECT_FLOAT_EQ(2.1f, trimmed.GetKey(4).time) << "the loop key one frame after the end";
    EXPECT_EQ(trimmed.GetKey(0).value, trimmed.GetKey(4).value);
    EXPECT_EQ(8, trimmed.GetPostWrapMode());
    EXPECT_EQ("m_Enabled", copy->GetFloatCurves()[0].attribute);
    EXPECT_EQ(1u, copy->GetRotationCurves().size());
}

TEST_F(AnimationClipTest, TypeTreeOfAClip)
{
    ClipHolder clip(NewClip());
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, clip.clip, (SInt32)sizeof(AnimationClip));
    clip->TransferTypeTree(transfer);
    EXPECT_EQ("AnimationClip", tree.m_Type);
    EXPECT_EQ(3, tree.m_Version);
    std::vector<std::string> children;
    // Name and type of each direct child, in order. The order counts as much as the names, since
    // it is the order in which the fields are stored.
    for (const TypeTree& child : tree.m_Children)
        children.push_back(child.m_Name + ":" + child.m_Type);
    EXPECT_EQ((std::vector<std::string>{"m_Name:string", "m_AnimationType:int", "m_Compressed:bool",
                                        "m_RotationCurves:vector", "m_CompressedRotationCurves:vector",
                                        "m_PositionCurves:vector", "m_ScaleCurves:vector", "m_FloatCurves:vector",
                                        "m_SampleRate:float", "m_WrapMode:int", "m_Bounds:AABB",
                                        "m_MuscleClipSize:UInt32", "m_MuscleClip:ClipMuscleConstant",
                                        "m_Events:vector"}),
              children);
    const TypeTree* compressed = FindTypeTreeChildByPath(tree, "m_Compressed");
    EXPECT_EQ(16, compressed->m_MetaFlag & 16);
    // The flag takes one byte, and this alignment accounts for the three zero bytes after it in
    // the stored layout test.
    EXPECT_NE(0, compressed->m_MetaFlag & kAlignAfterFlag);
    // Nested nodes are named by path. Below a list, "Array.data" stands for its element, so these
    // rows check the types of elements and of fields inside them.
    const struct
    {
        const char* path;
        const char* type;
    } nodes[] = {
        {"m_RotationCurves.Array.data", "QuaternionCurve"},
        {"m_RotationCurves.Array.data.curve.m_Curve.Array.data.value", "Quaternionf"},
        {"m_CompressedRotationCurves.Array.data", "CompressedAnimationCurve"},
        {"m_FloatCurves.Array.data.script", "PPtr<MonoScript>"},
        {"m_FloatCurves.Array.data.classID", "int"},
        {"m_Events.Array.data", "AnimationEvent"},
        {"m_Events.Array.data.objectReferenceParameter", "PPtr<Object>"},
        {"m_Events.Array.data.messageOptions", "int"},
    };
    for (const auto& node : nodes)
    {
        const TypeTree* found = FindTypeTreeChildByPath(tree, node.path);
        // Stops the test when a path is not found, because the next line reads through the
        // pointer.
        ASSERT_NE(nullptr, found) << node.path;
        EXPECT_EQ(node.type, found->m_Type) << node.path;
    }
    EXPECT_EQ(1, FindTypeTreeChildByPath(tree, "m_FloatCurves")->m_MetaFlag & 1);
}
