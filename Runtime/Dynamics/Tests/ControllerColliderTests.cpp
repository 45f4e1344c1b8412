// Character controllers, raycast colliders and wheel colliders as
// components: what reaches the kit at which scale, what rebuilds the kit
// objects, the failure paths and the serialized forms.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/CharacterControllerKit.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/PhysicsWorldTest.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace
{
// Sets values on character controllers, raycast colliders and wheels, then reads the kit object
// behind each component to see which scaled values arrived and whether the object was updated in
// place or built anew. Objects come from the Make and Add helpers of the base fixture; the two
// helpers here serve the serialization test at the end. A setter, or disabling and enabling, can
// replace a kit object, so a pointer fetched earlier may be stale and is mostly fetched again
// through the component.
class ControllerColliderTest : public PhysicsWorldTest
{
protected:
    // Writes the object, reads the bytes into a fresh instance and writes that again; the reader
    // must consume exactly the number of bytes written. A failed ASSERT leaves just this helper,
    // so the calling test goes on and the loaded object is not deleted.
    template<class T>
    void ExpectRoundTrip(T& object)
    {
        std::vector<UInt8> bytes = WriteObjectBytes(object);
        T* loaded = Object::Produce<T>();
        ASSERT_EQ(long(bytes.size()),
                  ReadTransfer(bytes, [&](BinaryTransferReader& transfer) { loaded->TransferRead(transfer); }));
        EXPECT_EQ(bytes, WriteObjectBytes(*loaded));
        DeleteObject(loaded);
    }

    // Copies the bytes out because the offset need not be aligned for a float. There is no bounds
    // check: offset + 4 must not exceed the size.
    static float FloatAt(const std::vector<UInt8>& bytes, size_t offset)
    {
        float value;
        memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    }
};

TEST_F(ControllerColliderTest, TheControllerManagerIsMadeWithThePhysicsClassesBeforeAnyController)
{
    std::vector<CharacterController*> controllers;
    Object::FindObjectsOfType(controllers);
    ASSERT_TRUE(controllers.empty());
    EXPECT_NE(nullptr, CharacterController::GetControllerManager());
}

TEST_F(ControllerColliderTest, TheControllersCapsuleFollowsTheScale)
{
    struct Case
    {
        Vector3f scale;
        float height, radius;
        // The kit radius scales with the larger of x and z. The kit height is the cylinder part
        // alone: height times y scale less two radii, with a floor of 0.00001. Scale (2, 1, 3)
        // gives 0.3 * 3 = 0.9 and 2 - 1.8 = 0.2; height 0.5 gives 0.5 - 0.6, below zero, hence the
        // floor. The bounds use the largest of the three scales, so the last row has 0.3 * 5 =
        // 1.5.
        float kitRadius, kitHeight, boundsExtent;
    } cases[] = {
        {{1, 1, 1}, 2.0f, 0.3f, 0.3f, 1.4f, 0.3f},
        {{1, 1, 1}, 0.5f, 0.3f, 0.3f, 0.00001f, 0.3f},
        {{2, 1, 3}, 2.0f, 0.3f, 0.9f, 0.2f, 0.9f},
        {{1, 5, 1}, 2.0f, 0.3f, 0.3f, 9.4f, 1.5f},
    };
    for (const Case& c : cases)
    {
        GameObject* go = Make("character", Vector3f(0, 5, 0), c.scale);
        CharacterController* controller = Add<CharacterController>(*go);
        controller->SetHeight(c.height);
        controller->SetRadius(c.radius);
        ASSERT_NE(nullptr, controller->GetKitController());
        EXPECT_NEAR(c.kitRadius, controller->GetKitController()->GetRadius(), 1e-5f);
        EXPECT_NEAR(c.kitHeight, controller->GetKitController()->GetHeight(), 1e-5f);
        EXPECT_NEAR(c.boundsExtent, controller->GetBounds().GetExtent().x, 1e-5f);
        DestroyObjectImmediate(go, true);
    }
}

TEST_F(ControllerColliderTest, TheUprightCapsuleFollowsTransformMovesToItsCentreButNotTurns)
{
    GameObject* go = Make("character", Vector3f(0, 5, 0));
    CharacterController* controller = Add<CharacterController>(*go);
    controller->SetCenter(Vector3f(0, 1, 0));
    ASSERT_NE(nullptr, controller->GetShape());
    Transform* transform = go->QueryComponent<Transform>();
    struct Step
    {
        const char* name;
        Vector3f position;
        float turnDegrees;
        Vector3f capsule;
    };
    // A quarter turn about z lays the centre offset along -x, but only a
    // move brings the capsule there.
    const Step steps[] = {
        {"moved", Vector3f(2, 5, 0), 0.0f, Vector3f(2, 6, 0)},
        {"turned", Vector3f(2, 5, 0), 90.0f, Vector3f(2, 6, 0)},
        {"moved while turned", Vector3f(-3, 4, 1), 90.0f, Vector3f(-4, 4, 1)},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // The position is set while the previous step's rotation still holds, so the order
        // matters. The second step turns after an unchanged position and the capsule stays; the
        // third moves with the quarter turn in force, where the offset (0, 1, 0) has become (-1,
        // 0, 0), giving (-4, 4, 1).
        transform->SetPosition(step.position);
        // Half the angle in radians, as a quaternion needs: 90 degrees gives 0.785, so z and w are
        // both 0.7071.
        const float half = step.turnDegrees * 3.1415927f / 360.0f;
        transform->SetRotation(Quaternionf(0, 0, std::sin(half), std::cos(half)));
        PhysicsKit::Pose pose = controller->GetShape()->GetGlobalPose();
        EXPECT_NEAR(step.capsule.x, pose.position.x, 1e-5f);
        EXPECT_NEAR(step.capsule.y, pose.position.y, 1e-5f);
        EXPECT_NEAR(step.capsule.z, pose.position.z, 1e-5f);
        // A quaternion and its negative are the same rotation, so the sign of w is dropped.
        EXPECT_NEAR(1.0f, std::fabs(pose.rotation.w), 1e-5f) << "upright";
    }
}

TEST_F(ControllerColliderTest, SlopeLimitsReachTheKitAsClampedCosines)
{
    struct Case
    {
        // The cosine of 120 degrees is -0.5, which is raised to 0.
        float degrees, kit;
    } cases[] = {{0.0f, 1.0f}, {45.0f, 0.70710677f}, {90.0f, 0.0f}, {120.0f, 0.0f}};
    GameObject* go = Make("character", Vector3f(0, 5, 0));
    CharacterController* controller = Add<CharacterController>(*go);
    for (const Case& c : cases)
    {
        controller->SetSlopeLimit(c.degrees);
        ASSERT_NE(nullptr, controller->GetKitController());
        EXPECT_NEAR(c.kit, controller->GetKitController()->GetSlopeLimit(), 1e-6f) << c.degrees;
    }
}

TEST_F(ControllerColliderTest, OnlySlopeAndCentreChangesRebuildTheKitController)
{
    GameObject* go = Make("character", Vector3f(0, 5, 0));
    CharacterController* controller = Add<CharacterController>(*go);
    PhysicsKit::ControllerManager* kit = CharacterController::GetControllerManager();
    ASSERT_NE(nullptr, kit);
    PhysicsKit::Controller* first = controller->GetKitController();
    controller->SetHeight(3.0f);
    controller->SetRadius(0.4f);
    controller->SetStepOffset(0.5f);
    // The same pointer means that height, radius and step offset were changed on the living kit
    // controller.
    EXPECT_EQ(first, controller->GetKitController());
    EXPECT_EQ(0.5f, first->GetStepOffset());
    // This replaces the kit controller, so first must not be used from here on. The count of 1
    // below shows that the old one was released.
    controller->SetCenter(Vector3f(0, 1, 0));
    ASSERT_NE(nullptr, controller->GetKitController());
    EXPECT_EQ(1, kit->GetControllerCount());
    double position[3];
    controller->GetKitController()->GetPosition(position);
    // The object's height of 5 plus the centre offset of 1.
    EXPECT_NEAR(6.0, position[1], 1e-5);
    // A negative step offset is refused by the kit: an error, no controller,
    // and moves that do nothing.
    ConsoleCapture console;
    controller->SetStepOffset(-1.0f);
    // A valid slope limit that forces the rebuild, which then meets the step offset of -1 kept by
    // the component.
    controller->SetSlopeLimit(30.0f);
    EXPECT_EQ(nullptr, controller->GetKitController());
    EXPECT_EQ(nullptr, controller->GetShape());
    EXPECT_TRUE(console.Contains("could not be created"));
    EXPECT_EQ(0, controller->Move(Vector3f(0, -1, 0)));
    // The previous controller is gone as well: a failed rebuild does not fall back on it.
    EXPECT_EQ(0, kit->GetControllerCount());
}

TEST_F(ControllerColliderTest, ARaycastColliderIsAThinCapsuleAlongItsSegmentThatCarriesNoMass)
{
    GameObject* go = Make("segment", Vector3f(1, 2, 3), Vector3f(3, 2, 5));
    Rigidbody* body = Add<Rigidbody>(*go);
    body->SetMass(7.0f);
    RaycastCollider* collider = Add<RaycastCollider>(*go);
    collider->SetLength(1.5f);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(PhysicsKit::kCapsuleShape, collider->GetShape()->GetType());
    EXPECT_FLOAT_EQ(0.00001f, collider->GetShape()->GetRadius());
    // The y scale stretches the length, 1.5 * 2 = 3, while the radius ignores the x and z scales
    // of 3 and 5. Half of that 3 is the 1.5 used for the lower end below.
    EXPECT_FLOAT_EQ(3.0f, collider->GetShape()->GetHeight());
    EXPECT_NE(0u, collider->GetShape()->GetFlags() & PhysicsKit::kShapeSweptCapsule);
    // The segment's lower end, 1.5 below the centre along the scaled y axis.
    PhysicsKit::Pose pose = collider->GetGlobalPose();
    EXPECT_NEAR(2.0f - 1.5f, pose.position.y, 1e-5f);
    EXPECT_NEAR(pose.position.y, collider->GetShape()->GetGlobalPose().position.y, 1e-5f)
        << "the kit shape follows its new lower end";
    EXPECT_FLOAT_EQ(7.0f, body->GetMass());
    // Triggers take a thicker tube when their shape is built.
    collider->SetIsTrigger(true);
    EXPECT_FLOAT_EQ(0.00001f, collider->GetShape()->GetRadius());
    // Becoming a trigger left the radius alone; disabling and enabling builds the shape again, and
    // only then does the trigger radius apply.
    collider->SetEnabled(false);
    collider->SetEnabled(true);
    EXPECT_FLOAT_EQ(0.05f, collider->GetShape()->GetRadius());
}

TEST_F(ControllerColliderTest, WheelsNeedABodyAndKeepTheirValuesWithinTheKitsRules)
{
    {
        ConsoleCapture console;
        GameObject* loose = Make("loose", Vector3f(0, 1, 0));
        WheelCollider* wheel = Add<WheelCollider>(*loose);
        EXPECT_EQ(nullptr, wheel->GetShape());
        EXPECT_TRUE(console.Contains("WheelCollider requires an attached Rigidbody to function."));
        wheel->SetMotorTorque(5.0f);
        // Without a shape there is nothing to hold the torque, so the 5 is dropped and the getters
        // report zero.
        EXPECT_EQ(0.0f, wheel->GetMotorTorque());
        EXPECT_FALSE(wheel->IsGrounded());
        EXPECT_EQ(0.0f, wheel->GetRpm());
    }
    GameObject* car = Make("car", Vector3f(0, 1, 0));
    Add<Rigidbody>(*car);
    GameObject* axle = Make("axle", Vector3f(0, 1, 0), Vector3f(1, -2, 1));
    // The wheel is added after this so that it finds the car's body through its parent.
    axle->QueryComponent<Transform>()->SetParent(car->QueryComponent<Transform>());
    WheelCollider* wheel = Add<WheelCollider>(*axle);
    ASSERT_NE(nullptr, wheel->GetShape());
    EXPECT_EQ(PhysicsKit::kWheelShape, wheel->GetShape()->GetType());
    EXPECT_EQ(2, wheel->GetShape()->GetMaterialIndex());
    // The y scale is -2, so it is its magnitude that scales the radius.
    EXPECT_FLOAT_EQ(2.0f * wheel->GetRadius(), wheel->GetShape()->GetRadius());
    wheel->SetMass(0.0f);
    EXPECT_FLOAT_EQ(0.00001f, wheel->GetMass());
    wheel->SetSteerAngle(30.0f);
    EXPECT_NEAR(30.0f, wheel->GetSteerAngle(), 1e-4f);
    wheel->SetMotorTorque(12.0f);
    EXPECT_FLOAT_EQ(12.0f, wheel->GetMotorTorque());
    // A rebuild starts the drive anew.
    wheel->SetEnabled(false);
    wheel->SetEnabled(true);
    // The 12 and 30 set above are lost, so a caller must set torque and steering again after
    // enabling a wheel.
    EXPECT_EQ(0.0f, wheel->GetMotorTorque());
    EXPECT_EQ(0.0f, wheel->GetSteerAngle());
}

TEST_F(ControllerColliderTest, SerializedFormsRoundTripByteExact)
{
    GameObject* go = Make("forms", Vector3f::zero);
    CharacterController* controller = Add<CharacterController>(*go);
    controller->SetHeight(3.0f);
    controller->SetCenter(Vector3f(0, 1, 2));
    ExpectRoundTrip(*controller);
    std::vector<UInt8> bytes = WriteObjectBytes(*controller);
    // Height, radius, slope, step, skin, minimum distance, centre.
    ASSERT_GE(bytes.size(), 36u);
    // Nine floats of four bytes. From c, height is at 0, skin at 16 and the centre at 24, so the
    // centre's z of 2 is at 32.
    const size_t c = bytes.size() - 36;
    EXPECT_EQ(3.0f, FloatAt(bytes, c));
    EXPECT_EQ(0.08f, FloatAt(bytes, c + 16));
    EXPECT_EQ(2.0f, FloatAt(bytes, c + 32));

    GameObject* segment = Make("segment", Vector3f::zero);
    RaycastCollider* ray = Add<RaycastCollider>(*segment);
    ray->SetLength(2.5f);
    ExpectRoundTrip(*ray);
    bytes = WriteObjectBytes(*ray);
    EXPECT_EQ(2.5f, FloatAt(bytes, bytes.size() - 4));

    GameObject* car = Make("car", Vector3f::zero);
    Add<Rigidbody>(*car);
    WheelCollider* wheel = Add<WheelCollider>(*car);
    wheel->SetSuspensionDistance(0.25f);
    ExpectRoundTrip(*wheel);
    bytes = WriteObjectBytes(*wheel);
    // ... the sideways curve's stiffness, the enabled flag and its padding.
    ASSERT_GE(bytes.size(), 8u);
    // The last eight bytes are the float, one flag byte and three bytes of padding, which puts the
    // flag at size - 4.
    EXPECT_EQ(1.0f, FloatAt(bytes, bytes.size() - 8));
    EXPECT_EQ(1, bytes[bytes.size() - 4]);
}
} // namespace
