/*
 * Drives rigidbodies, joints and constant forces through the physics manager and compares what the
 * components answer with what their kit actors and joint descriptors hold. Tests build game
 * objects with the fixture's helpers, advance the world by fixed steps where motion matters, and
 * save a kit joint back into a descriptor to see the values that reached it. Joint breaks arrive
 * as messages at a listener component, which notes them in a global list that the tests read
 * afterwards. A second global list lets a test have joints destroyed from inside that message.
 * Both lists outlive a single test, so the fixture empties them during set-up, and a test fills
 * them only after that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/PhysicsWorldTest.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace RigidbodyTest
{
// Joint breaks heard, with whether the joint still existed then.
std::vector<std::pair<float, bool>> gBreaks;
// Joints the first break heard destroys (but its own).
std::vector<InstanceID> gDestroyOnBreak;

// Component put beside a joint to hear its break message. It keeps no state of its own: what it
// hears goes to gBreaks, and what it should destroy comes from gDestroyOnBreak.
class BreakListener : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(BreakListener, Component)
public:
    BreakListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    // Static because the message handler calls it with an untyped receiver. The cast below holds
    // only while the callback is registered for this class's own ID.
    static void Note(void* receiver, int, MessageData& data)
    {
        BreakListener* self = static_cast<BreakListener*>(receiver);
        float impulse;
        // The float travels in the bytes of the message's data field, so it is copied out bit by
        // bit; converting the field's value would give another number.
        std::memcpy(&impulse, &data.data, sizeof(float));
        // The joint is looked up at the moment of the message, so a test can tell whether the
        // message came before or after the joint's removal.
        gBreaks.push_back(std::make_pair(impulse, self->GetGameObject().QueryComponent<Tavro::Joint>() != nullptr));
        std::vector<InstanceID> destroy;
        // The list is emptied before anything is destroyed, so a later break, or one heard during
        // the destruction, finds nothing to destroy.
        destroy.swap(gDestroyOnBreak);
        for (InstanceID id : destroy)
        {
            Object* object = LookUpObjectInIDMap(id);
            // An ID whose object is already gone is skipped, and so is the joint on this
            // listener's own object, whose break is being told right now. A test may therefore
            // list all its joints without knowing which breaks first.
            if (object != nullptr && object != self->GetGameObject().QueryComponent<Tavro::Joint>())
            {
                // Immediate destruction is allowed just for this one call and forbidden again
                // straight after, before the next ID is looked up.
                SetImmediateDestroyForbidden(false);
                DestroyObjectImmediate(object, true);
                SetImmediateDestroyForbidden(true);
            }
        }
    }
};
// The class ID 221 appears again where the fixture registers the message callback, and the two
// must stay equal.
IMPLEMENT_CLASS(BreakListener, 221)
} // namespace RigidbodyTest

using RigidbodyTest::BreakListener;
using RigidbodyTest::gBreaks;
using RigidbodyTest::gDestroyOnBreak;

namespace
{
// Adds the break listener to the physics world and offers helpers for a body with a collider and
// for stepping. Objects made through the helpers are recorded by the base fixture and destroyed in
// its tear-down.
class RigidbodyTest : public PhysicsWorldTest
{
protected:
    void RegisterTestClasses() override { BreakListener::RegisterClass(); }
    // Runs in set-up after the classes are initialised and before the message handler is built.
    // The globals are cleared here because they would otherwise carry breaks over from the test
    // before.
    void RegisterTestMessages() override
    {
        // The parameter type has to be the float one, since Note reads the message data as a
        // float.
        RegisterMessageCallback(221, kJointBreak, BreakListener::Note, kMessageParameterFloat);
        gBreaks.clear();
        gDestroyOnBreak.clear();
    }

    // Makes an object with a default box collider and a body at a world position. The collider is
    // added first, so the body has to take up a shape that already exists. The box reaches 0.5
    // from its centre, which the sweep and explosion distances below rely on.
    GameObject* Box(const char* name, const Vector3f& position)
    {
        GameObject* go = Make(name, position);
        Add<BoxCollider>(*go);
        Add<Rigidbody>(*go);
        return go;
    }

    // Runs whole fixed steps without waiting for real time. The numbers expected below fit a step
    // of 0.02 s: a force of 2 on a mass of 1 reaches a speed of 0.4 in ten steps.
    void Step(int count)
    {
        for (int i = 0; i < count; i++)
        {
            // The behaviours go first, so a force that a component adds in its fixed update is
            // already on the body when the manager simulates the same step.
            Tavro::GetFixedBehaviourManager().Update();
            manager->FixedUpdate();
        }
    }

};

TEST_F(RigidbodyTest, ANewBodyHasTheResetSettingsAndRoundTripsByteExact)
{
    GameObject* go = Box("body", Vector3f(0, 5, 0));
    Rigidbody* body = go->QueryComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(1.0f, body->GetMass());
    EXPECT_FLOAT_EQ(0.0f, body->GetDrag());
    EXPECT_FLOAT_EQ(0.05f, body->GetAngularDrag());
    EXPECT_TRUE(body->GetUseGravity());
    EXPECT_FALSE(body->GetIsKinematic());
    EXPECT_EQ(0, body->GetConstraints());
    EXPECT_EQ(0, body->GetCollisionDetectionMode());
    EXPECT_EQ(0, body->GetInterpolation());
    // The collider was added before the body existed, so this shows that adding a body claims the
    // colliders already on the object.
    EXPECT_EQ(body, go->QueryComponent<BoxCollider>()->GetRigidbody());

    body->SetMass(3.0f);
    body->SetDrag(0.5f);
    // Bits outside the mask are dropped: 0xFF is 1111 1111, and without its lowest and highest bit
    // it is 0111 1110, or 0x7E.
    body->SetConstraints(0xFF);
    EXPECT_EQ(0x7E, body->GetConstraints());
    body->SetInterpolation(2);
    body->SetCollisionDetectionMode(1);
    std::vector<UInt8> bytes = WriteObjectBytes(*body);
    // Component, 3 floats, 2 bools, a byte, padding, 2 ints.
    Rigidbody* loaded = Object::Produce<Rigidbody>();
    // The read must consume exactly as many bytes as were written. A field read with the wrong
    // size or left out would shift the count even if the getters below happened to agree.
    ASSERT_EQ(long(bytes.size()),
              ReadTransfer(bytes, [&](BinaryTransferReader& transfer) { loaded->TransferRead(transfer); }));
    // Writing the loaded body again and comparing all bytes also covers the fields that are not
    // checked by getter here, such as the drag and the collision detection mode.
    EXPECT_EQ(bytes, WriteObjectBytes(*loaded));
    EXPECT_FLOAT_EQ(3.0f, loaded->GetMass());
    EXPECT_EQ(0x7E, loaded->GetConstraints());
    EXPECT_EQ(2, loaded->GetInterpolation());
    // This body was never attached to a game object, so the fixture's tear-down does not know it
    // and it is deleted here.
    DeleteObject(loaded);
}

// One body serves all rows. That works because SetConstraints replaces the whole value, so nothing
// is left over from the row before.
TEST_F(RigidbodyTest, FreezeAndConstraintBitsAsATable)
{
    Rigidbody* body = Box("body", Vector3f(0, 5, 0))->QueryComponent<Rigidbody>();
    struct Case
    {
        int set;
        bool freezeRotation;
        int expected;
    } cases[] = {{0xFF, false, 0x7E}, {127, false, 126}, {4, true, 0x74}, {0x70, false, 0x70}, {0x7E, false, 0x0E}};
    for (const Case& c : cases)
    {
        body->SetConstraints(c.set);
        // The freeze setter is called only for the rows that test it: the one that sets it, 0x04
        // with 0x70 added giving 0x74, and the one that clears it, 0x7E without 0x70 giving 0x0E.
        // In the other rows the constraints alone decide the result.
        if (c.freezeRotation || c.expected == 0x0E)
            body->SetFreezeRotation(c.freezeRotation);
        EXPECT_EQ(c.expected, body->GetConstraints()) << c.set;
        // Rotation counts as frozen only when all three bits of 0x70 are set, so 0x0E answers
        // false and 0x74 answers true.
        EXPECT_EQ((c.expected & 0x70) == 0x70, body->GetFreezeRotation()) << c.set;
        // The constraint bits sit at the same positions in the actor's body flags, so the masked
        // flags can be compared directly with no translation.
        EXPECT_EQ(UInt32(c.expected), body->GetActor()->GetBodyFlags() & 0x7E) << c.set;
    }
}

// Mended: a body whose actor the kit refused answers its fields and zero,
// and its setters only store.
TEST_F(RigidbodyTest, EveryOperationOfABodyWithoutActorIsSafe)
{
    GameObject* go = Make("refused", Vector3f(0, 0, 0));
    // The body is built by hand so that its mass can be made not-a-number before it is attached
    // and awakened. The Box helper would already have given it an actor with a valid mass.
    Rigidbody* body = Object::Produce<Rigidbody>();
    body->Reset();
    body->SetMass(std::numeric_limits<float>::quiet_NaN());
    {
        // The capture covers just the attaching and the awakening, so the message must come from
        // one of these two calls.
        ConsoleCapture console;
        go->AddComponentInternal(body);
        body->OnAwake(0);
        EXPECT_TRUE(console.Contains("refused an actor"));
    }
    ASSERT_EQ(nullptr, body->GetActor());
    body->SetDrag(2.0f);
    EXPECT_FLOAT_EQ(2.0f, body->GetDrag());
    body->SetUseGravity(false);
    EXPECT_FALSE(body->GetUseGravity());
    body->SetIsKinematic(true);
    EXPECT_TRUE(body->GetIsKinematic());
    body->SetConstraints(0x10);
    EXPECT_EQ(0x10, body->GetConstraints());
    // Unlike the drag or the constraints, the velocity has no field in the component to fall back
    // on, so the value set here is lost and the getter answers zero.
    body->SetVelocity(Vector3f(1, 2, 3));
    EXPECT_EQ(Vector3f::zero, body->GetVelocity());
    body->AddForce(Vector3f(1, 0, 0), 0);
    body->AddExplosionForce(10, Vector3f::zero, 5, 0, 0);
    body->SetCenterOfMass(Vector3f(1, 0, 0));
    EXPECT_EQ(Vector3f::zero, body->GetCenterOfMass());
    body->SetPosition(Vector3f(1, 1, 1));
    body->MoveRotation(Quaternionf(0, 0, 0, 1));
    body->WakeUp();
    // Without an actor the body counts as asleep, even straight after WakeUp.
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_TRUE(body->GetDetectCollisions());
    RaycastHit hit;
    EXPECT_FALSE(body->SweepTest(Vector3f(1, 0, 0), 10, hit));
    EXPECT_TRUE(body->SweepTestAll(Vector3f(1, 0, 0), 10).empty());
    EXPECT_EQ(0, body->GetSolverIterationCount());
    // A step with such a body in the world has to pass as well, not just the direct calls.
    Step(1);
}

TEST_F(RigidbodyTest, AShapeMovedAgainstItsBodyMovesTheBodysCentreOfMass)
{
    // The collider's centre set on the body's own object.
    GameObject* go = Box("centred", Vector3f(0, 10, 0));
    Rigidbody* body = go->QueryComponent<Rigidbody>();
    ASSERT_NE(nullptr, body->GetActor());
    go->QueryComponent<BoxCollider>()->SetCenter(Vector3f(2, 0, 0));
    // The box is the body's only shape, so the centre of mass follows the box's centre exactly:
    // moved by 2 along x, it is at x 2 in the body's space.
    EXPECT_NEAR(2.0f, body->GetCenterOfMass().x, 1e-4f);

    // A collider on a child object moved by its transform.
    GameObject* parent = Make("parent", Vector3f(0, 20, 0));
    Rigidbody* carrier = Add<Rigidbody>(*parent);
    GameObject* child = Make("child", Vector3f::zero);
    // With 0 as the second argument the child keeps its local position of zero and lands on the
    // parent. Keeping its world position would leave it 20 below, and the first check of the
    // centre of mass would see -20 instead of 0.
    child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), 0);
    Add<BoxCollider>(*child);
    ASSERT_NE(nullptr, carrier->GetActor());
    EXPECT_NEAR(0.0f, carrier->GetCenterOfMass().y, 1e-4f);
    child->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 3, 0));
    EXPECT_NEAR(3.0f, carrier->GetCenterOfMass().y, 1e-4f);
}

// A parent change rebuilds a collider's shape only when another body (or
// none) should own it: a move within the same body keeps the shape made
// before. The group written on the shape marks it: a rebuilt shape takes
// the game object's layer again.
TEST_F(RigidbodyTest, AParentChangeRebuildsTheShapeOnlyForANewOwningBody)
{
    // The limb is a child of the first object and has no body of its own, so a collider below it
    // still belongs to the first body. That gives the table a parent change without a change of
    // owner.
    GameObject* first = Make("first", Vector3f(0, 20, 0));
    Rigidbody* firstBody = Add<Rigidbody>(*first);
    GameObject* limb = Make("limb", Vector3f(0, 20, 0));
    limb->QueryComponent<Transform>()->SetParent(first->QueryComponent<Transform>(), 0);
    GameObject* second = Make("second", Vector3f(10, 20, 0));
    Rigidbody* secondBody = Add<Rigidbody>(*second);
    GameObject* child = Make("child", Vector3f(0, 20, 0));
    child->QueryComponent<Transform>()->SetParent(first->QueryComponent<Transform>(), 0);
    BoxCollider* box = Add<BoxCollider>(*child);
    ASSERT_EQ(firstBody, box->GetRigidbody());

    struct Case
    {
        const char* what;
        GameObject* parent;
        Rigidbody* owner;
        bool rebuilt;
    };
    // The order of the rows matters, as each starts from the parent that the row before left:
    // first, limb, second, first again, then none.
    const Case cases[] = {
        {"onto another object of the same body", limb, firstBody, false},
        {"onto another body", second, secondBody, true},
        {"back to the first body", first, firstBody, true},
        {"out of every body", nullptr, nullptr, true},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, box->GetShape()) << c.what;
        // The mark is written anew in each row because a rebuild wipes it. It differs from the
        // object's layer 0, so 7 afterwards means the same shape and 0 means a new one.
        box->GetShape()->SetGroup(7);
        child->QueryComponent<Transform>()->SetParent(
            c.parent != nullptr ? c.parent->QueryComponent<Transform>() : nullptr, 0);
        // A shape must exist after the move in every row, also in the last one, where no body owns
        // the collider.
        ASSERT_NE(nullptr, box->GetShape()) << c.what;
        EXPECT_EQ(c.owner, box->GetRigidbody()) << c.what;
        EXPECT_EQ(c.rebuilt ? 0 : 7, int(box->GetShape()->GetGroup())) << c.what;
    }
}

TEST_F(RigidbodyTest, AFixedJointBreaksWithTheMessageBeforeItGoes)
{
    GameObject* go = Box("held", Vector3f(0, 10, 0));
    go->AddComponentInternal(Object::Produce<BreakListener>());
    Tavro::FixedJoint* joint = Add<Tavro::FixedJoint>(*go);
    ASSERT_NE(nullptr, joint->GetKitJoint());
    // The joint has no connected body, so it holds the box to the world. Five steps would let a
    // loose box fall visibly.
    Step(5);
    EXPECT_NEAR(10.0f, go->QueryComponent<Transform>()->GetPosition().y, 0.01f);
    // The joint is carrying the body's weight, which is more than 5, so the lowered break force is
    // exceeded in the very next step.
    joint->SetBreakForce(5.0f);
    Step(1);
    ASSERT_EQ(1u, gBreaks.size());
    EXPECT_GT(gBreaks[0].first, 5.0f);
    // The joint was still on the object when the message came, yet it is gone once the step has
    // ended. A handler can therefore still read the joint that broke.
    EXPECT_TRUE(gBreaks[0].second);
    EXPECT_EQ(nullptr, go->QueryComponent<Tavro::Joint>());
    Step(10);
    // The joint is really out of the simulation: with gravity near 9.81, ten steps of 0.02 s drop
    // the box by about 0.2, well past the 0.1 asked for.
    EXPECT_LT(go->QueryComponent<Transform>()->GetPosition().y, 9.9f);
}

// Two joints of a level read from its file break in one step, and the first
// one's message destroys the other: the other's break is passed over, and
// the destroyed joint is not read back from the level's file to be told.
TEST_F(RigidbodyTest, AJointDestroyedBeforeItsBreakIsToldIsNotReadBackFromItsFile)
{
    SetPersistentObjectCallbacks(&GetPersistentManagerObjectCallbacks());
    std::unique_ptr<PathNamePersistentManager> persistent(new PathNamePersistentManager(0, 2));
    // The process ID in the name keeps test runs going on at the same time from writing to the
    // same file.
    const std::string file = "/tmp/tavro-broken-joint-" + std::to_string(getpid()) + ".level";
    int count = 0;
    {
        std::vector<Object*> stored;
        for (float x : {0.0f, 5.0f})
        {
            GameObject* go = Box("held", Vector3f(x, 10, 0));
            go->AddComponentInternal(Object::Produce<BreakListener>());
            Add<Tavro::FixedJoint>(*go);
            // The game object is stored before its components, and the local IDs are handed out in
            // this order from 1, so the loading loop can simply count up to the same total.
            stored.push_back(go);
            for (int i = 0; i < go->GetComponentCount(); i++)
                stored.push_back(&go->GetComponentAtIndex(i));
        }
        for (Object* object : stored)
            ASSERT_TRUE(persistent->MakeObjectPersistent(object->GetInstanceID(), file, ++count));
        ASSERT_TRUE(persistent->WriteFile(file));
        // The objects in memory are removed so that loading has to build them from the file. Their
        // IDs remain in the fixture's list, where tear-down passes over any that no longer lead to
        // an object.
        for (Object* object : stored)
        {
            object->SetIsPersistent(false);
            Object::DestroyAndFree(object);
        }
    }
    // Read back as a level's objects are: instance IDs of the file, scene
    // objects (not persistent), then awakened.
    persistent.reset(new PathNamePersistentManager(0, 2));
    std::vector<InstanceID> loaded;
    for (int local = 1; local <= count; local++)
    {
        // The manager is a new one that did not write the file, so the IDs come from the path and
        // the local ID alone.
        InstanceID id = persistent->PathAndLocalIDToInstanceID(file, local);
        Object* object = LoadPersistentObject(id);
        ASSERT_NE(nullptr, object) << local;
        object->SetIsPersistent(false);
        loaded.push_back(id);
    }
    std::vector<InstanceID> joints;
    for (InstanceID id : loaded)
        if (GameObject* go = dynamic_cast<GameObject*>(LookUpObjectInIDMap(id)))
        {
            // Loaded objects did not come through Make, so they are added by hand to the list that
            // tear-down destroys.
            made.push_back(id);
            // Switching the object off and on brings its components to life after the load. The
            // kit joints checked below have to exist by then.
            go->SetActiveRecursively(false);
            go->SetActiveRecursively(true);
        }
    for (InstanceID id : loaded)
        if (Tavro::Joint* joint = dynamic_cast<Tavro::Joint*>(LookUpObjectInIDMap(id)))
        {
            ASSERT_NE(nullptr, joint->GetKitJoint());
            joints.push_back(id);
        }
    ASSERT_EQ(2u, joints.size());
    // Both joints are listed because it is not known which break is told first. The listener
    // spares its own joint and destroys the other one.
    gDestroyOnBreak = joints;
    // The joints first hold their boxes for some steps under load. Both break forces are then
    // lowered before the next single step, so that both breaks fall into it.
    Step(5);
    for (InstanceID id : joints)
        static_cast<Tavro::Joint*>(LookUpObjectInIDMap(id))->SetBreakForce(5.0f);
    Step(1);
    // Two joints broke but one message is expected: the second joint was destroyed by the first
    // one's listener before its turn came.
    EXPECT_EQ(1u, gBreaks.size());
    for (InstanceID id : joints)
        EXPECT_EQ(nullptr, LookUpObjectInIDMap(id)) << "one destroyed after its message, one by it";
    // The manager goes before the callbacks are taken away, and the file is removed last, when
    // nothing has it in use any more.
    persistent.reset();
    SetPersistentObjectCallbacks(nullptr);
    unlink(file.c_str());
}

TEST_F(RigidbodyTest, AJointWithoutABodyWarnsOnceAndMakesNoKitJoint)
{
    GameObject* go = Make("bodiless", Vector3f(0, 0, 0));
    ConsoleCapture console;
    // Added directly: adding through the checked path brings a body along.
    Tavro::HingeJoint* hinge = Object::Produce<Tavro::HingeJoint>();
    hinge->Reset();
    go->AddComponentInternal(hinge);
    hinge->OnAwake(0);
    // Setting the connected body gives the hinge a second occasion to make its kit joint. The
    // count of one below shows that the warning is not repeated.
    hinge->SetConnectedBody(PPtr<Rigidbody>());
    EXPECT_EQ(nullptr, hinge->GetKitJoint());
    EXPECT_EQ(1u, console.Count("A joint needs a Rigidbody"));
    // The scene is asked as well, so a kit joint that was made but not kept by the component would
    // be noticed.
    EXPECT_EQ(0, GetPhysicsScene()->GetJointCount());
}

TEST_F(RigidbodyTest, AConstantForcePushesItsBodyAndIsHarmlessWithoutOne)
{
    GameObject* go = Box("pushed", Vector3f(0, 5, 0));
    Rigidbody* body = go->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    ConstantForce* push = Add<ConstantForce>(*go);
    push->SetForce(Vector3f(0, 0, 2));
    Step(10);
    // Force times time over mass: 2 for ten steps of 0.02 s on a mass of 1 gives 0.4. Gravity is
    // off so that nothing else changes the velocity.
    EXPECT_NEAR(0.4f, body->GetVelocity().z, 0.05f);

    // The body's own space, a kinematic body, and a disabled component.
    struct Case
    {
        const char* name;
        bool turned, kinematic, disabled;
        Vector3f relativeForce;
        Vector3f velocity;
    };
    const Case cases[] = {
        {"relative, turned a quarter about y", true, false, false, Vector3f(0, 0, 2), Vector3f(0.4f, 0, 0)},
        {"kinematic", false, true, false, Vector3f(0, 0, 2), Vector3f(0, 0, 0)},
        {"disabled", false, false, true, Vector3f(0, 0, 2), Vector3f(0, 0, 0)},
    };
    // The bodies stand 10 apart, the first one above being at 0, so no box touches another while
    // they move.
    float apart = 10.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* other = Box(c.name, Vector3f(apart, 5, 0));
        apart += 10.0f;
        // A quarter turn about y carries the body's own z axis onto the world's x axis, so the
        // relative force of 2 along z shows up as 0.4 along x.
        if (c.turned)
            other->QueryComponent<Transform>()->SetRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
        Rigidbody* moved = other->QueryComponent<Rigidbody>();
        moved->SetUseGravity(false);
        moved->SetIsKinematic(c.kinematic);
        ConstantForce* force = Add<ConstantForce>(*other);
        force->SetRelativeForce(c.relativeForce);
        if (c.disabled)
            force->SetEnabled(false);
        Step(10);
        const Vector3f v = moved->GetVelocity();
        EXPECT_NEAR(c.velocity.x, v.x, 0.05f);
        EXPECT_NEAR(c.velocity.y, v.y, 0.05f);
        EXPECT_NEAR(c.velocity.z, v.z, 0.05f);
        if (c.disabled)
        {
            // Enabled again, it pushes from the next fixed step.
            force->SetEnabled(true);
            // The body was at rest while the component was disabled, so ten more steps give the
            // same 0.4 as a fresh start, with nothing caught up from the disabled time.
            Step(10);
            EXPECT_NEAR(0.4f, moved->GetVelocity().z, 0.05f);
        }
    }

    // Mended: without a body the fixed update does nothing.
    GameObject* lone = Make("lone", Vector3f(0, 0, 0));
    ConstantForce* alone = Object::Produce<ConstantForce>();
    alone->Reset();
    lone->AddComponentInternal(alone);
    alone->SetForce(Vector3f(1, 0, 0));
    // Called directly, so the case without a body is reached whatever the behaviour manager does
    // with this component. The steps after it go the usual way.
    alone->FixedUpdate();
    Step(2);
}

TEST_F(RigidbodyTest, ChildrenCollidersJoinTheBodyAndBodiesMoveBetweenScenesWithTheirState)
{
    GameObject* parent = Box("parent", Vector3f(0, 5, 0));
    GameObject* child = Make("child", Vector3f(2, 5, 0));
    child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
    BoxCollider* box = Add<BoxCollider>(*child);
    Rigidbody* body = parent->QueryComponent<Rigidbody>();
    EXPECT_EQ(body, box->GetRigidbody());
    // One shape comes from the parent's own box and one from the child's, both on the parent's
    // actor.
    EXPECT_EQ(2, body->GetActor()->GetShapeCount());
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(1, 0, 0));
    // The active flag is cleared after Deactivate, and on the way back it is set before Activate.
    // Both halves of this test keep that order.
    parent->Deactivate(kNormalDeactivate);
    parent->SetSelfActiveInternal(false);
    // A deactivated body keeps an actor, which lives outside the main scene, so its state can
    // still be asked for.
    ASSERT_NE(nullptr, body->GetActor());
    EXPECT_FALSE(body->IsInMainScene());
    EXPECT_EQ(Vector3f(1, 0, 0), body->GetVelocity());
    parent->SetSelfActiveInternal(true);
    parent->Activate();
    EXPECT_TRUE(body->IsInMainScene());
    // No step runs between the two moves, so the velocity must come back exactly and not just
    // nearly.
    EXPECT_EQ(Vector3f(1, 0, 0), body->GetVelocity());
    // Still two: the move neither lost the child's shape nor added it a second time.
    EXPECT_EQ(2, body->GetActor()->GetShapeCount());

    // The actor's own flags go with it to the other scene and back.
    body->SetDetectCollisions(false);
    parent->Deactivate(kNormalDeactivate);
    parent->SetSelfActiveInternal(false);
    EXPECT_FALSE(body->IsInMainScene());
    EXPECT_FALSE(body->GetDetectCollisions());
    parent->SetSelfActiveInternal(true);
    parent->Activate();
    EXPECT_TRUE(body->IsInMainScene());
    EXPECT_FALSE(body->GetDetectCollisions());
    // Read from the actor itself, so that an answer remembered by the component could not hide a
    // flag lost on the way.
    EXPECT_NE(0u, body->GetActor()->GetFlags() & PhysicsKit::kActorDisableCollision);
}
TEST_F(RigidbodyTest, HingeValuesReachTheKitInRadiansWithLimitsOrdered)
{
    GameObject* go = Box("hinge", Vector3f(0, 5, 0));
    Tavro::HingeJoint* hinge = Add<Tavro::HingeJoint>(*go);
    ASSERT_NE(nullptr, hinge->GetKitJoint());
    PhysicsKit::RevoluteJointDesc desc;
    hinge->GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(0u, desc.flags);
    // The constructor's anchor and axis: local axis x, normal y.
    EXPECT_NEAR(1.0f, desc.localAxis[0].x, 1e-6f);
    EXPECT_NEAR(1.0f, desc.localNormal[0].y, 1e-6f);
    // The joint starts out unbreakable, and the kit is told so with the largest finite float.
    EXPECT_EQ(std::numeric_limits<float>::max(), desc.maxForce);

    Tavro::JointMotor motor = {90.0f, 10.0f, 0};
    // Motor speeds are given in degrees per second: 90 / 360 * 2 * pi is the 1.5707964 expected
    // below.
    hinge->SetMotor(motor);
    // The minimum of 30 and the maximum of -30 are crossed on purpose. The kit must get -30 as its
    // low limit, and each restitution must travel with its own angle: 0.2 with -30 and 0.1 with
    // 30.
    Tavro::JointLimits limits = {30.0f, 0.1f, 0.0f, -30.0f, 0.2f, 0.0f};
    hinge->SetLimits(limits);
    hinge->SetUseMotor(true);
    hinge->GetKitJoint()->SaveToDesc(desc);
    EXPECT_FLOAT_EQ(1.5707964f, desc.motor.velTarget);
    EXPECT_FLOAT_EQ(-30.0f / 360.0f * 2.0f * 3.1415927f, desc.limit.low.value);
    EXPECT_FLOAT_EQ(0.2f, desc.limit.low.restitution);
    EXPECT_FLOAT_EQ(0.1f, desc.limit.high.restitution);
    // Setting limits does not switch them on, so the motor's flag is the only one.
    EXPECT_EQ(uint32_t(PhysicsKit::kRevoluteMotorEnabled), desc.flags);
    // The ordering is done for the kit alone; the component still answers the values as they were
    // given.
    EXPECT_EQ(30.0f, hinge->GetLimits().min);

    hinge->SetBreakForce(std::numeric_limits<float>::infinity());
    hinge->SetConnectedBody(PPtr<Rigidbody>());
    hinge->GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(std::numeric_limits<float>::max(), desc.maxForce);
    // Infinity is replaced only on the way to the kit. The component keeps it, so the user reads
    // back what was set.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), hinge->GetBreakForce());
}

TEST_F(RigidbodyTest, SpringJointsOrderTheirDistancesAndStartAtTheirResetValues)
{
    GameObject* go = Box("spring", Vector3f(0, 5, 0));
    Tavro::SpringJoint* spring = Add<Tavro::SpringJoint>(*go);
    EXPECT_EQ(0.0f, spring->GetMinDistance());
    EXPECT_EQ(0.5f, spring->GetMaxDistance());
    EXPECT_EQ(2.0f, spring->GetSpring());
    EXPECT_EQ(0.2f, spring->GetDamper());
    // The minimum is set above the maximum. The kit gets the pair ordered as 1 and 3, while the
    // getter still answers 3 for the minimum.
    spring->SetMinDistance(3.0f);
    spring->SetMaxDistance(1.0f);
    PhysicsKit::DistanceJointDesc desc;
    spring->GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(1.0f, desc.minDistance);
    EXPECT_EQ(3.0f, desc.maxDistance);
    EXPECT_EQ(7u, desc.flags & 7u);
    EXPECT_EQ(3.0f, spring->GetMinDistance());
}

TEST_F(RigidbodyTest, AResetConfigurableJointAndItsTwistLimitsReachTheKit)
{
    GameObject* go = Box("configurable", Vector3f(0, 5, 0));
    Tavro::ConfigurableJoint* joint = Add<Tavro::ConfigurableJoint>(*go);
    ASSERT_NE(nullptr, joint->GetKitJoint());
    PhysicsKit::D6JointDesc desc;
    joint->GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(PhysicsKit::kMotionFree, desc.xMotion);
    EXPECT_EQ(PhysicsKit::kMotionFree, desc.twistMotion);
    EXPECT_EQ(std::numeric_limits<float>::max(), desc.xDrive.forceLimit);
    EXPECT_FLOAT_EQ(0.1f, desc.projectionDistance);
    // The projection angle starts at 5 degrees and reaches the kit in radians, about 0.0873.
    EXPECT_FLOAT_EQ(5.0f / 360.0f * 2.0f * 3.1415927f, desc.projectionAngle);
    EXPECT_EQ(Vector3f(0, 1, 0), joint->GetSecondaryAxis());

    // The low limit of 40 and the high limit of -40 are crossed. The kit gets them in order, and
    // the restitutions move along: 0.25 with -40 and 0.5 with 40.
    joint->SetLimit(Tavro::ConfigurableJoint::kLowAngularXLimit, Tavro::SoftJointLimit{40.0f, 0.5f, 0, 0});
    joint->SetLimit(Tavro::ConfigurableJoint::kHighAngularXLimit, Tavro::SoftJointLimit{-40.0f, 0.25f, 0, 0});
    joint->SetLimit(Tavro::ConfigurableJoint::kLinearLimit, Tavro::SoftJointLimit{2.5f, 0, 0, 0});
    joint->SetRotationDriveMode(7);
    joint->GetKitJoint()->SaveToDesc(desc);
    EXPECT_FLOAT_EQ(-40.0f / 360.0f * 2.0f * 3.1415927f, desc.twistLimit.low.value);
    EXPECT_EQ(0.25f, desc.twistLimit.low.restitution);
    EXPECT_EQ(0.5f, desc.twistLimit.high.restitution);
    EXPECT_EQ(2.5f, desc.linearLimit.value);
    EXPECT_EQ(uint32_t(PhysicsKit::kD6SlerpDrive), desc.flags);
    // Going back to mode 0 must clear the slerp flag again, not just leave it from the earlier
    // setting.
    joint->SetRotationDriveMode(0);
    joint->GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(0u, desc.flags);
}

// With swapped bodies every kit frame sits beside the actor it belongs to,
// whether computed afresh or read back.
TEST_F(RigidbodyTest, SwappedBodiesKeepEachFrameWithItsActor)
{
    GameObject* a = Box("a", Vector3f(0, 5, 0));
    GameObject* b = Box("b", Vector3f(3, 5, 0));
    Tavro::ConfigurableJoint* joint = Add<Tavro::ConfigurableJoint>(*a);
    joint->SetAnchor(Vector3f(1, 0, 0));
    joint->SetConnectedBody(PPtr<Rigidbody>(b->QueryComponent<Rigidbody>()));
    // With the swap, the joint's own body takes the kit's second actor slot and the connected body
    // the first, so the anchors must change places too.
    joint->SetSwapBodies(true);
    PhysicsKit::D6JointDesc desc;
    ASSERT_NE(nullptr, joint->GetKitJoint());
    joint->GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(a->QueryComponent<Rigidbody>()->GetActor(), desc.actor[1]);
    EXPECT_EQ(b->QueryComponent<Rigidbody>()->GetActor(), desc.actor[0]);
    // The anchor (1, 5, 0) in each body's frame.
    EXPECT_NEAR(1.0f, desc.localAnchor[1].x, 1e-5f);
    EXPECT_NEAR(-2.0f, desc.localAnchor[0].x, 1e-5f);
    // Read back and updated in place, then with the anchor reloaded.
    joint->SetConnectedBody(PPtr<Rigidbody>(b->QueryComponent<Rigidbody>()));
    // The anchor is now at world x 0.5. That is 0.5 from the first body at x 0 and -2.5 from the
    // second at x 3, and each value must stay in the slot of its own actor.
    joint->SetAnchor(Vector3f(0.5f, 0, 0));
    joint->GetKitJoint()->SaveToDesc(desc);
    EXPECT_NEAR(0.5f, desc.localAnchor[1].x, 1e-5f);
    EXPECT_NEAR(-2.5f, desc.localAnchor[0].x, 1e-5f);
}

TEST_F(RigidbodyTest, ACharacterJointResetsClampsAndNormalisesItsTarget)
{
    GameObject* go = Box("character", Vector3f(0, 5, 0));
    Tavro::CharacterJoint* joint = Add<Tavro::CharacterJoint>(*go);
    ASSERT_NE(nullptr, joint->GetKitJoint());
    PhysicsKit::D6JointDesc desc;
    joint->GetKitJoint()->SaveToDesc(desc);
    const float toRadians = 2.0f * 3.1415927f / 360.0f;
    // A new character joint twists from -20 to 70 degrees and swings by 40 degrees about its first
    // swing axis. The numbers below are these in radians.
    EXPECT_FLOAT_EQ(-20.0f / 360.0f * 2.0f * 3.1415927f, desc.twistLimit.low.value);
    EXPECT_FLOAT_EQ(70.0f / 360.0f * 2.0f * 3.1415927f, desc.twistLimit.high.value);
    EXPECT_NEAR(40.0f * toRadians, desc.swing1Limit.value, 1e-6f);
    EXPECT_EQ(0.0f, desc.swing2Limit.value);
    EXPECT_EQ(PhysicsKit::kMotionLocked, desc.xMotion);
    EXPECT_EQ(PhysicsKit::kMotionLimited, desc.swing2Motion);
    EXPECT_EQ(uint32_t(PhysicsKit::kD6SlerpDrive), desc.flags);
    EXPECT_EQ(50.0f, desc.slerpDrive.spring);
    EXPECT_EQ(0, desc.slerpDrive.driveType);
    EXPECT_EQ(0, joint->GetRotationDrive().mode);

    // A length that squares beyond a float is still a rotation; one that is
    // not finite is no rotation and stores the identity.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row pairs a rotation given with the one that must be stored. (0, 0, 3, 4) has the
    // length 5 and becomes (0, 0, 0.6, 0.8). With 3e20 and 4e20 the squares pass the largest
    // float, about 3.4e38, so a plain float length would be infinite.
    const struct
    {
        Quaternionf given, stored;
    } targets[] = {
        {Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(0, 0, 0, 2), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(0, 0, 3, 4), Quaternionf(0, 0, 0.6f, 0.8f)},
        {Quaternionf(0, 0, 3e20f, 4e20f), Quaternionf(0, 0, 0.6f, 0.8f)},
        {Quaternionf(0, nan, 0, 1), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(0, 0, std::numeric_limits<float>::infinity(), 1), Quaternionf(0, 0, 0, 1)},
    };
    for (const auto& target : targets)
    {
        joint->SetTargetRotation(target.given);
        const Quaternionf stored = joint->GetTargetRotation();
        EXPECT_FLOAT_EQ(target.stored.x, stored.x);
        EXPECT_FLOAT_EQ(target.stored.y, stored.y);
        EXPECT_FLOAT_EQ(target.stored.z, stored.z);
        EXPECT_FLOAT_EQ(target.stored.w, stored.w);
        joint->GetKitJoint()->SaveToDesc(desc);
        // The stored value alone is not enough: the orientation worked out for the kit from it has
        // to be finite too.
        EXPECT_TRUE(std::isfinite(desc.driveOrientation.w) && std::isfinite(desc.driveOrientation.z));
    }

    joint->SetLowTwistLimit(Tavro::SoftJointLimit{-200.0f, 0, 0, 0});
    joint->SetSwing1Limit(Tavro::SoftJointLimit{-10.0f, 0, 0, 0});
    joint->SetSwing2Limit(Tavro::SoftJointLimit{270.0f, 0, 0, 0});
    // The consistency check pulls angles into their ranges: the low twist of -200 becomes -180,
    // and the swing limits go from -10 to 0 and from 270 to 180.
    joint->CheckConsistency();
    EXPECT_EQ(-180.0f, joint->GetLowTwistLimit().limit);
    EXPECT_EQ(0.0f, joint->GetSwing1Limit().limit);
    EXPECT_EQ(180.0f, joint->GetSwing2Limit().limit);
}

TEST_F(RigidbodyTest, WakingUsesTheExactWakeCounterAndSweepsReachAMillion)
{
    GameObject* go = Box("sweeper", Vector3f(0, 0, 0));
    Rigidbody* body = go->QueryComponent<Rigidbody>();
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    float counter = body->GetActor()->GetWakeCounter();
    UInt32 bits;
    // The bits are compared because a float comparison with tolerance would accept neighbouring
    // values. 0.4f itself is 0x3ECCCCCD, one step above the expected counter.
    std::memcpy(&bits, &counter, sizeof(bits));
    EXPECT_EQ(0x3ECCCCCCu, bits);
    EXPECT_FALSE(body->IsSleeping());

    GameObject* far = Make("far", Vector3f(5000, 0, 0));
    // The target has a collider but no body, so sweeps must also find shapes that belong to no
    // Rigidbody.
    Add<BoxCollider>(*far);
    RaycastHit hit;
    // The target is 5000 away, so a sweep of 100 must miss it. This shows that the hit below comes
    // from the longer range.
    EXPECT_FALSE(body->SweepTest(Vector3f(1, 0, 0), 100.0f, hit));
    ASSERT_TRUE(body->SweepTest(Vector3f(1, 0, 0), std::numeric_limits<float>::infinity(), hit));
    // The distance runs from face to face: 5000 less 0.5 for each of the two boxes is 4999.
    EXPECT_NEAR(4999.0f, hit.m_Distance, 0.5f);
    EXPECT_EQ(far->QueryComponent<BoxCollider>(), hit.m_Collider);
    // One hit means that the body's own box, where the sweep starts, is not reported.
    EXPECT_EQ(1u, body->SweepTestAll(Vector3f(1, 0, 0), std::numeric_limits<float>::infinity()).size());
}

TEST_F(RigidbodyTest, AnExplosionPushesAwayWithFalloffAndAKinematicBodyIgnoresForces)
{
    GameObject* go = Box("blast", Vector3f(0, 0, 0));
    Rigidbody* body = go->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    // The box's near face is at x -0.5, 2 from the centre of the blast. With a radius of 4 the
    // share left is 1 - 2 / 4 = 0.5, and an impulse of 50 on a mass of 1 gives a speed of 50 at
    // once, without a step. The zero lift keeps y at 0.
    body->AddExplosionForce(100.0f, Vector3f(-2.5f, 0, 0), 4.0f, 0.0f, PhysicsKit::kImpulse);
    // The nearest point of the box is 2 away: half the force, along +x.
    EXPECT_NEAR(50.0f, body->GetVelocity().x, 0.5f);
    EXPECT_NEAR(0.0f, body->GetVelocity().y, 1e-4f);

    // The speed left by the explosion is removed first, so the zero checked at the end can be told
    // apart from an impulse that had an effect.
    body->SetVelocity(Vector3f::zero);
    body->SetIsKinematic(true);
    body->AddForce(Vector3f(0, 100, 0), PhysicsKit::kImpulse);
    EXPECT_EQ(Vector3f::zero, body->GetVelocity());
}

TEST_F(RigidbodyTest, InterpolationBlendsThePosesOfTheLastTwoSteps)
{
    GameObject* go = Box("smooth", Vector3f(0, 0, 0));
    Rigidbody* body = go->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetInterpolation(Rigidbody::kInterpolate);
    ASSERT_NE(nullptr, body->GetInterpolationInfo());
    // Interpolation is on but has no stepped poses to blend yet, so it stays disabled until the
    // first step has run.
    EXPECT_EQ(1, body->GetInterpolationInfo()->disabled);
    body->SetVelocity(Vector3f(10, 0, 0));
    Step(1);
    EXPECT_EQ(0, body->GetInterpolationInfo()->disabled);
    const float x = body->GetPosition().x;
    // A speed of 10 over one step of 0.02 s moves the body by about 0.2.
    EXPECT_GT(x, 0.1f);
    // Writes the blended pose to the transform. How far the blend has come depends on the time, so
    // the drawn position is checked only to lie between the old pose at 0 and the new one at x,
    // with a little room for rounding.
    manager->InterpolateTransforms();
    float drawn = go->QueryComponent<Transform>()->GetPosition().x;
    EXPECT_GE(drawn, 0.0f);
    EXPECT_LE(drawn, x + 1e-5f);
    // Moving the body directly stops its interpolation until the next step.
    body->SetPosition(Vector3f(100, 0, 0));
    EXPECT_EQ(1, body->GetInterpolationInfo()->disabled);
    body->MovePosition(Vector3f(101, 0, 0));
    // Turning interpolation off drops its record altogether, while a direct move only marks it
    // disabled.
    body->SetInterpolation(Rigidbody::kNoInterpolation);
    EXPECT_EQ(nullptr, body->GetInterpolationInfo());
}

} // namespace
