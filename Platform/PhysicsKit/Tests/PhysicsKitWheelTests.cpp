// Wheels: the suspension carries a body, the motor drives it, the brake
// stops it, steering turns it, and the contact tells of the ground.

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"

using namespace PhysicsKit;

namespace
{
// Runs a four-wheeled cart on a flat floor through the scene's own stepping and reads back how its
// wheel shapes behave. SetUp gives each test a fresh SDK and scene. Cart() also fills the wheels
// array, so no wheel may be touched before it is called. The driving tests then set torques,
// steering or pose, advance time with Step and check motion, axle speeds and contacts. The last
// test needs no cart: it checks descriptors and the tire curve alone.
class WheelKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk = SDK::Create();
        ASSERT_NE(nullptr, sdk);
        scene = sdk->CreateScene();
        scene->SetGravity(Vector3f(0, -9.81f, 0));
        ActorDesc ground;
        // Box dimensions are half extents, so the ground's top lies at -0.5 + 0.5 = 0.
        ground.globalPose.position = Vector3f(0, -0.5f, 0);
        ShapeDesc box(kBoxShape);
        box.dimensions = Vector3f(500, 0.5f, 500);
        ground.shapes.push_back(box);
        floor = scene->CreateActor(ground);
    }
    void TearDown() override { sdk->Release(); }

    // A 100 kg box on four wheels of radius 0.3 hanging 0.2 below its
    // corners, its body 0.8 above the ground.
    Actor* Cart()
    {
        BodyDesc body;
        body.mass = 100.0f;
        body.massSpaceInertia = Vector3f(50, 50, 50);
        ActorDesc desc;
        desc.body = &body;
        desc.globalPose.position = Vector3f(0, 0.8f, 0);
        ShapeDesc box(kBoxShape);
        box.dimensions = Vector3f(0.5f, 0.1f, 1.0f);
        desc.shapes.push_back(box);
        Actor* actor = scene->CreateActor(desc);
        for (int i = 0; i < 4; i++)
        {
            ShapeDesc wheel(kWheelShape);
            wheel.radius = 0.3f;
            wheel.suspensionTravel = 0.4f;
            wheel.suspension.spring = 5000.0f;
            wheel.suspension.damper = 500.0f;
            wheel.inverseWheelMass = 1.0f;
            wheel.longitudalTireForceFunction.extremumValue = 20000.0f;
            wheel.longitudalTireForceFunction.asymptoteValue = 10000.0f;
            wheel.longitudalTireForceFunction.stiffnessFactor = 1.0f;
            wheel.lateralTireForceFunction = wheel.longitudalTireForceFunction;
            wheel.wheelFlags = kWheelInputLateralSlipVelocity | kWheelInputLongitudinalSlipVelocity;
            // Wheels 0 and 1 are the pair at z = 0.9, the ones steered later. At 0.6 to the side
            // they stand outside the body's half width of 0.5.
            wheel.localPose.position = Vector3f(i % 2 == 0 ? -0.6f : 0.6f, 0.0f, i < 2 ? 0.9f : -0.9f);
            wheels[i] = actor->CreateShape(wheel);
        }
        return actor;
    }

    // Fifty steps make one second; each Simulate is followed by its FetchResults before any state
    // is read.
    void Step(int steps)
    {
        for (int i = 0; i < steps; i++)
        {
            scene->Simulate(0.02f);
            scene->FetchResults();
        }
    }

    SDK* sdk = nullptr;
    Scene* scene = nullptr;
    Actor* floor = nullptr;
    Shape* wheels[4] = {};
};

TEST_F(WheelKitTest, TheSuspensionCarriesTheBodyAndTheContactNamesTheGround)
{
    Actor* cart = Cart();
    for (Shape* wheel : wheels)
        ASSERT_NE(nullptr, wheel);
    Step(150);
    Pose pose = cart->GetGlobalPose();
    // Settled on its springs: each carries a quarter of the weight.
    EXPECT_GT(pose.position.y, 0.3f);
    // The suspension ray reaches 0.4 + 0.3 = 0.7 down, so the cart drops 0.1 before its wheels
    // touch. Carrying 245 N then takes 245 / 5000 = 0.049 of spring compression.
    EXPECT_LT(pose.position.y, 0.8f);
    EXPECT_NEAR(0.0f, cart->GetLinearVelocity().y, 0.05f);
    WheelContactData contact;
    ASSERT_EQ(floor->GetShape(0), wheels[0]->GetContact(contact));
    EXPECT_NEAR(0.0f, contact.contactPoint.y, 1e-3f);
    EXPECT_NEAR(1.0f, contact.contactNormal.y, 1e-4f);
    EXPECT_NEAR(100.0f * 9.81f / 4.0f, contact.contactForce, 30.0f);
    EXPECT_NEAR(1.0f, contact.longitudalDirection.z, 1e-4f);
    EXPECT_NEAR(1.0f, contact.lateralDirection.x, 1e-4f);
    // The wheels themselves are no solid: a ray from above finds the box.
    RaycastHit hit;
    // This line runs through wheel 1 and clear of the body, so only a solid wheel could stop it
    // above the floor.
    ASSERT_TRUE(scene->RaycastClosestShape(Vector3f(0.6f, 5, 0.9f), Vector3f(0, -1, 0), 10, 0xFFFFFFFFu, hit));
    EXPECT_EQ(floor->GetShape(0), hit.shape);
}

TEST_F(WheelKitTest, TheMotorDrivesTheBrakeStopsAndSteeringTurns)
{
    Actor* cart = Cart();
    Step(50);
    for (Shape* wheel : wheels)
        wheel->SetMotorTorque(20.0f);
    Step(100);
    // About the torques over the radius on the mass: 4 * 20 / 0.3 / 100.
    float speed = cart->GetLinearVelocity().z;
    // 100 steps are 2 s, giving about 5.3. The tolerance covers spinning up the wheels, which acts
    // like 0.045 / 0.09 = 0.5 kg more for each.
    EXPECT_NEAR(2.67f * 2.0f, speed, 1.0f);
    // Rolling: the axles turn as fast as the ground passes.
    for (Shape* wheel : wheels)
        EXPECT_NEAR(speed, wheel->GetAxleSpeed() * 0.3f, 0.3f);

    wheels[0]->SetSteerAngle(0.4f);
    wheels[1]->SetSteerAngle(0.4f);
    Step(50);
    EXPECT_GT(std::fabs(cart->GetAngularVelocity().y), 0.05f);

    for (Shape* wheel : wheels)
    {
        wheel->SetSteerAngle(0.0f);
        wheel->SetMotorTorque(0.0f);
        // With an axle inertia of 0.5 * 1 * 0.09 = 0.045, this can take 500 / 0.045 * 0.02 = 222
        // rad/s off in one step. The axle therefore stops at exactly 0 and locks, and the sliding
        // tires slow the cart.
        wheel->SetBrakeTorque(500.0f);
    }
    Step(150);
    EXPECT_NEAR(0.0f, Magnitude(cart->GetLinearVelocity()), 0.1f);
    EXPECT_NEAR(0.0f, wheels[0]->GetAxleSpeed(), 0.1f);
}

TEST_F(WheelKitTest, AWheelInTheAirTouchesNothingAndSpinsFreely)
{
    Actor* cart = Cart();
    cart->SetGlobalPose(Pose(Quaternionf::identity(), Vector3f(0, 50, 0)));
    wheels[0]->SetMotorTorque(1.0f);
    Step(1);
    WheelContactData contact;
    EXPECT_EQ(nullptr, wheels[0]->GetContact(contact));
    // One step of torque 1 gives 1 / 0.045 * 0.02 = 0.44 rad/s. Wheel 1 has no torque and no road
    // under it, so its speed stays exactly 0.
    EXPECT_GT(wheels[0]->GetAxleSpeed(), 0.0f);
    EXPECT_EQ(0.0f, wheels[1]->GetAxleSpeed());
}

TEST_F(WheelKitTest, BadWheelDescriptorsAndCurvesAreRefused)
{
    struct Case
    {
        const char* name;
        void (*spoil)(ShapeDesc&);
    } cases[] = {
        {"radius 0", [](ShapeDesc& d) { d.radius = 0.0f; }},
        {"negative travel", [](ShapeDesc& d) { d.suspensionTravel = -0.1f; }},
        {"no wheel mass", [](ShapeDesc& d) { d.inverseWheelMass = 0.0f; }},
        {"negative spring", [](ShapeDesc& d) { d.suspension.spring = -1.0f; }},
        {"extremum past asymptote", [](ShapeDesc& d) { d.lateralTireForceFunction.extremumSlip = 3.0f; }},
        {"negative stiffness", [](ShapeDesc& d) { d.longitudalTireForceFunction.stiffnessFactor = -1.0f; }},
    };
    // The untouched descriptor has to pass, or a refusal below would not point to the spoiled
    // field.
    ShapeDesc good(kWheelShape);
    EXPECT_TRUE(good.IsValid());
    for (const Case& c : cases)
    {
        ShapeDesc desc(kWheelShape);
        c.spoil(desc);
        EXPECT_FALSE(desc.IsValid()) << c.name;
    }
    TireFunctionDesc curve;
    curve.extremumValue = 2.0f;
    curve.asymptoteValue = 1.0f;
    curve.stiffnessFactor = 1.0f;
    // The default slips are 1 and 2: 2 * 0.5 = 1 on the rise, 2 - 0.5 = 1.5 halfway down, then 1
    // from slip 2 on. The sign follows the slip.
    EXPECT_FLOAT_EQ(1.0f, curve.Evaluate(0.5f));
    EXPECT_FLOAT_EQ(-2.0f, curve.Evaluate(-1.0f));
    EXPECT_FLOAT_EQ(1.5f, curve.Evaluate(1.5f));
    EXPECT_FLOAT_EQ(1.0f, curve.Evaluate(10.0f));
}
} // namespace
