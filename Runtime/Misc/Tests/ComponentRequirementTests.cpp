#include "Runtime/Misc/ComponentRequirement.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

// Stand-ins of the engine's component classes under their registered names
// and class IDs; the requirement table knows classes by name only. Transform
// is the real one: the game object code casts every class-4 component to it.
namespace StandIn
{
#define STAND_IN_COMPONENT(NAME, PARENT)                                                   \
    class NAME : public PARENT                                                              \
    {                                                                                       \
        REGISTER_DERIVED_CLASS(NAME, PARENT)                                                \
    public:                                                                                 \
        NAME(MemLabelId label, ObjectCreationMode mode) : PARENT(label, mode) {}            \
    };

// Joint and AudioBehaviour are declared abstract below, which gives the tests a base that can be
// required but never created.
STAND_IN_COMPONENT(Rigidbody, Tavro::Component)
STAND_IN_COMPONENT(Joint, Tavro::Component)
STAND_IN_COMPONENT(HingeJoint, Joint)
STAND_IN_COMPONENT(AudioBehaviour, Tavro::Component)
STAND_IN_COMPONENT(AudioListener, AudioBehaviour)
STAND_IN_COMPONENT(AudioSource, AudioBehaviour)
STAND_IN_COMPONENT(AudioLowPassFilter, Tavro::Component)

IMPLEMENT_CLASS(Rigidbody, kRigidbodyClassID)
IMPLEMENT_ABSTRACT_CLASS(Joint, kJointClassID)
IMPLEMENT_CLASS(HingeJoint, kHingeJointClassID)
IMPLEMENT_ABSTRACT_CLASS(AudioBehaviour, kAudioBehaviourClassID)
IMPLEMENT_CLASS(AudioListener, kAudioListenerClassID)
IMPLEMENT_CLASS(AudioSource, kAudioSourceClassID)
IMPLEMENT_CLASS(AudioLowPassFilter, kAudioLowPassFilterClassID)
} // namespace StandIn

namespace
{
// Captures console output in memory for as long as it lives. The destructor sets the console
// stream to null and does not restore an earlier one, so instances must not be nested. A copy
// would close the stream and free the buffer twice.
class ConsoleText
{
public:
    // The stream is opened in the body, after the default initializers of m_Buffer and m_Size have
    // run. Opened in the initializer list, it would have its results overwritten by them, since
    // m_Stream is declared first.
    ConsoleText() { m_Stream = open_memstream(&m_Buffer, &m_Size), SetConsoleStream(m_Stream); }
    ~ConsoleText()
    {
        // The console lets go of the stream before it is closed. The buffer belongs to the caller
        // of open_memstream and may be freed only after fclose, which can still update the
        // pointer.
        SetConsoleStream(nullptr);
        fclose(m_Stream);
        free(m_Buffer);
    }
    std::string Text()
    {
        // The buffer pointer and size are valid only after a flush, and a later write may move the
        // buffer, hence the copy.
        fflush(m_Stream);
        return std::string(m_Buffer, m_Size);
    }

private:
    FILE* m_Stream;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
};

class ComponentRequirementTest : public ::testing::Test
{
protected:
    // Also called by hand between the cases of table-driven tests, so it must be able to follow a
    // TearDown() any number of times.
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kComponentClassID, Tavro::Component::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
        // Only the concrete classes are listed. Joint and AudioBehaviour come in as bases of the
        // derived ones, and the tests rely on finding them by name.
        for (ClassCallbackFunction* registerClass :
             {StandIn::Rigidbody::RegisterClass, StandIn::HingeJoint::RegisterClass,
              StandIn::AudioListener::RegisterClass, StandIn::AudioSource::RegisterClass,
              StandIn::AudioLowPassFilter::RegisterClass})
            registerClass();
        Object::InitializeAllClasses();
        // Drops whatever the table kept from an earlier set of classes, so that requirements are
        // worked out from the classes just registered.
        ResetComponentRequirements();
        go = Object::Produce<Tavro::GameObject>();
        go->Reset();
    }
    void TearDown() override
    {
        // Components are detached straight from the front, without asking CanRemoveComponent,
        // which would refuse the transform. Each is detached before it is deleted so the game
        // object never holds a dead pointer.
        while (go->GetComponentCount() > 0)
        {
            Tavro::Component* component = go->GetComponentPtrAtIndex(0);
            go->RemoveComponentAtIndex(0);
            DeleteObject(component);
        }
        DeleteObject(go);
        ResetComponentRequirements();
        Object::CleanupAllClasses();
    }

    // Puts a component in place without any rule: nothing required is added and duplicates are
    // accepted, which lets a test build the exact state it needs. The class ID must be that of a
    // concrete component, as the cast is unchecked.
    Tavro::Component* Add(ClassID classID)
    {
        Tavro::Component* component = static_cast<Tavro::Component*>(
            Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateOnMainThread));
        go->AddComponentInternal(component);
        return component;
    }

    Tavro::GameObject* go = nullptr;
};
} // namespace

TEST_F(ComponentRequirementTest, RequirementsPassToDerivedClassesButNotThroughTheRequiredSide)
{
    EXPECT_EQ(RequiredComponentSet{kTransformClassID}, GetRequiredComponents(kRigidbodyClassID));
    // From "Joint": the rigid body's own need of a transform is not copied.
    EXPECT_EQ(RequiredComponentSet{kRigidbodyClassID}, GetRequiredComponents(kHingeJointClassID));
    // The requirement names the abstract base as it stands; it is not expanded into the listener
    // and the source.
    EXPECT_EQ(RequiredComponentSet{kAudioBehaviourClassID}, GetRequiredComponents(kAudioLowPassFilterClassID));
    EXPECT_TRUE(GetRequiredComponents(kTransformClassID).empty());
    // The same address twice shows that the set is kept and not built anew for each call.
    EXPECT_EQ(&GetRequiredComponents(kRigidbodyClassID), &GetRequiredComponents(kRigidbodyClassID));

    EXPECT_TRUE(AllowsMultipleComponents(kAudioSourceClassID));
    EXPECT_TRUE(AllowsMultipleComponents(kHingeJointClassID));
    EXPECT_FALSE(AllowsMultipleComponents(kAudioListenerClassID));
    EXPECT_FALSE(AllowsMultipleComponents(kRigidbodyClassID));
    // The answer belongs to the class itself: the hinge joint may repeat while its base Joint says
    // no. An unknown ID such as 9999 also gets no.
    EXPECT_FALSE(AllowsMultipleComponents(kJointClassID));
    EXPECT_FALSE(AllowsMultipleComponents(9999));
}

TEST_F(ComponentRequirementTest, RemovalIsRefusedWhileAnotherComponentNeedsTheRemovedOne)
{
    struct Case
    {
        const char* what;
        std::vector<ClassID> components;
        // Index into components, and so also into the pointers made from them in the same order.
        int removed;
        const char* refusal;
    };
    // In the first case index 1 is the only rigid body and the hinge joint needs one, so removal
    // is refused; with a second rigid body in the list the same removal passes. In the last case
    // the rigid body needs the transform, yet the transform's own message appears, so that rule
    // comes before the dependency check.
    const Case cases[] = {
        {"joint needs the only rigid body",
         {kTransformClassID, kRigidbodyClassID, kHingeJointClassID},
         1,
         "Can't remove Rigidbody because HingeJoint depends on it"},
        {"a second rigid body remains", {kTransformClassID, kRigidbodyClassID, kRigidbodyClassID, kHingeJointClassID}, 1,
         nullptr},
        {"a rigid body nobody needs", {kTransformClassID, kRigidbodyClassID}, 1, nullptr},
        // The filter requires the abstract audio behaviour, not the source's
        // own class: the only audio source may go.
        {"filter needs an audio behaviour, not the source",
         {kTransformClassID, kAudioSourceClassID, kAudioLowPassFilterClassID},
         1,
         nullptr},
        {"a listener still satisfies the filter",
         {kTransformClassID, kAudioSourceClassID, kAudioListenerClassID, kAudioLowPassFilterClassID},
         1,
         nullptr},
        {"the transform",
         {kTransformClassID, kRigidbodyClassID},
         0,
         "Can't destroy Transform component. If you want to destroy the game object please call 'Destroy' on the "
         "game object instead. Destroying the transform component is not allowed."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Tavro::Component*> made;
        for (ClassID id : c.components)
            made.push_back(Add(id));
        std::string error;
        bool allowed = CanRemoveComponent(*made[(size_t)c.removed], &error);
        EXPECT_EQ(c.refusal == nullptr, allowed);
        EXPECT_EQ(c.refusal == nullptr ? std::string() : std::string(c.refusal), error);
        // Gives the next case fresh classes and an empty game object. The fixture's own TearDown()
        // then pairs with the last SetUp() made here.
        TearDown();
        SetUp();
    }
}

TEST_F(ComponentRequirementTest, DestroyingANeededComponentIsRefusedUnlessTheCheckIsSkipped)
{
    Add(kTransformClassID);
    Tavro::Component* source = Add(kRigidbodyClassID);
    Add(kHingeJointClassID);
    // The ID is taken while the object is alive, because after the forced destruction the pointer
    // may only be compared, not followed.
    InstanceID id = source->GetInstanceID();
    {
        ConsoleText console;
        // With false the dependency check applies: the refusal goes to the console and the
        // component stays both registered and attached.
        DestroyObjectImmediate(source, false);
        EXPECT_NE(std::string::npos, console.Text().find("Can't remove Rigidbody because HingeJoint depends on it"));
    }
    EXPECT_EQ(source, LookUpObjectInIDMap(id));
    EXPECT_EQ(3, go->GetComponentCount());

    // With true the check is skipped. The hinge joint stays behind without its rigid body, leaving
    // two of the three components.
    DestroyObjectImmediate(source, true);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(id));
    EXPECT_EQ(2, go->GetComponentCount());
}

// Runs without the fixture, since it needs a component that was never attached, and registers just
// the classes for that. The refusal carries no text, so a caller cannot count on a message
// whenever the result is false.
TEST(ComponentRequirementDetached, AComponentWithoutGameObjectCannotBeRemovedThroughTheCheck)
{
    Object::RegisterClassCallbacks(kComponentClassID, Tavro::Component::RegisterClass, nullptr, nullptr, nullptr);
    StandIn::Rigidbody::RegisterClass();
    Object::InitializeAllClasses();
    Tavro::Component* loose = Object::Produce<StandIn::Rigidbody>();
    std::string error;
    EXPECT_FALSE(CanRemoveComponent(*loose, &error));
    EXPECT_EQ("", error);
    DeleteObject(loose);
    ResetComponentRequirements();
    Object::CleanupAllClasses();
}

TEST_F(ComponentRequirementTest, AddingAComponentFollowsTheRules)
{
    struct Case
    {
        const char* what;
        std::vector<ClassID> present;
        const char* name;
        // Order matters here: a required component that is added along the way has to stand before
        // the one that needs it.
        std::vector<ClassID> expected; // the components afterwards
        const char* error;             // null when the add succeeds
    };
    // For the hinge joint, a lone transform becomes transform, rigid body, hinge joint. The
    // low-pass filter cannot be helped in this way, since its requirement is abstract and the
    // choice between listener and source is left to the caller. Refused adds leave the list as it
    // was.
    const Case cases[] = {
        {"required rigid body comes first", {kTransformClassID}, "HingeJoint",
         {kTransformClassID, kRigidbodyClassID, kHingeJointClassID}, nullptr},
        {"engine prefix", {kTransformClassID}, "TavroEngine.Rigidbody", {kTransformClassID, kRigidbodyClassID}, nullptr},
        {"second rigid body", {kTransformClassID, kRigidbodyClassID}, "Rigidbody",
         {kTransformClassID, kRigidbodyClassID},
         "Can't add component 'Rigidbody' to Holder because such a component is already added to the game object!"},
        {"second audio source is fine", {kTransformClassID, kAudioSourceClassID}, "AudioSource",
         {kTransformClassID, kAudioSourceClassID, kAudioSourceClassID}, nullptr},
        {"abstract requirement", {kTransformClassID}, "AudioLowPassFilter", {kTransformClassID},
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game "
         "object 'Holder' first."},
        {"abstract class", {kTransformClassID}, "Joint", {kTransformClassID},
         "Cannot add component of type 'Joint' because it is abstract. Add component of type that is derived from "
         "'Joint' instead."},
        {"no such class", {}, "Nothing", {}, "Can't add component because class 'Nothing' doesn't exist!"},
        {"not a component", {}, "GameObject", {}, "Can't add component because 'GameObject' is not derived from Component."},
        {"script without the scripting host", {}, "MonoBehaviour", {},
         "Can't add component because class 'MonoBehaviour' doesn't exist!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The messages quote the name of the game object, and every case has a new one, so it is
        // set each time.
        go->SetName("Holder");
        for (ClassID id : c.present)
            Add(id);
        std::string error;
        std::string logged;
        Tavro::Component* added;
        {
            ConsoleText console;
            added = AddComponentByName(*go, c.name, &error);
            // Copied inside the scope, as the captured text is freed together with the console
            // object.
            logged = console.Text();
        }
        EXPECT_EQ(c.error == nullptr, added != nullptr);
        // An unmet abstract requirement is looked for in the console output, while the other
        // refusals are expected in the error string.
        if (c.error != nullptr && std::string(c.name) == "AudioLowPassFilter")
            EXPECT_NE(std::string::npos, logged.find(c.error)) << "a failed requirement is reported";
        else
            EXPECT_EQ(c.error == nullptr ? std::string() : std::string(c.error), error);
        std::vector<ClassID> components;
        for (int i = 0; i < go->GetComponentCount(); ++i)
            components.push_back(go->GetComponentClassIDAtIndex(i));
        EXPECT_EQ(c.expected, components);
        TearDown();
        SetUp();
    }
}

TEST_F(ComponentRequirementTest, CreatedGameObjectIsActiveWithTheNamedComponentsAndReportsFailures)
{
    // The list ends with a null pointer. The unknown name stands in the middle to show that a
    // failure does not stop the names after it.
    const char* const names[] = {"Transform", "Nothing", "HingeJoint", nullptr};
    Tavro::GameObject* made;
    {
        ConsoleText console;
        made = CreateGameObjectWithComponents("Made", names);
        EXPECT_NE(std::string::npos, console.Text().find("Can't add component because class 'Nothing' doesn't exist!"));
    }
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("Made", made->GetName());
    EXPECT_TRUE(made->IsSelfActive());
    // Two valid names give three components, because the hinge joint brings its rigid body in
    // before itself, at index 1.
    ASSERT_EQ(3, made->GetComponentCount()) << "later names are still added";
    EXPECT_EQ(kRigidbodyClassID, made->GetComponentClassIDAtIndex(1));
    EXPECT_EQ(kHingeJointClassID, made->GetComponentClassIDAtIndex(2));
    // The stand-in transform is no hierarchy; the components go by hand.
    while (made->GetComponentCount() > 0)
    {
        Tavro::Component* component = made->GetComponentPtrAtIndex(0);
        made->RemoveComponentAtIndex(0);
        DeleteObject(component);
    }
    // This game object is not the fixture's, so TearDown() would not delete it.
    DeleteObject(made);
}
