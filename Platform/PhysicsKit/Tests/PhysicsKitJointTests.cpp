/*
 * Builds small scenes and checks joints, body flags, force modes and actor sweeps by the poses,
 * velocities and joint state they leave. The fixture gives each test a new SDK and a scene with
 * gravity along -y; tests add dynamic boxes with Body, join them through descriptors passed to
 * CreateJoint, and advance time with Step. Joint breaks come back through the shared Breaks
 * member. Tests that loop over cases keep one scene throughout, so they release what a case made
 * before the next one starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

using namespace PhysicsKit;

namespace
{
// Keeps the force of each reported break in order, so a test can check both how many joints broke
// and how hard they were pulled. Nothing clears it between steps.
class Breaks : public JointBreakReport
{
public:
    std::vector<float> forces;
    bool OnJointBreak(float force, Joint&) override
    {
        forces.push_back(force);
        return true;
    }
};

class PhysicsKitJointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk = SDK::Create();
        scene = sdk->CreateScene();
        scene->SetGravity(Vector3f(0, -9.81f, 0));
        scene->SetJointBreakReport(&breaks);
    }
    void TearDown() override { sdk->Release(); }

    // Makes a dynamic box with half extents of 0.5. The inertia is one about each axis whatever
    // the mass, so angular results are easy to predict: an angular impulse of 3 gives 3 rad/s.
    Actor* Body(const Vector3f& position, float mass = 1.0f)
    {
        BodyDesc body;
        body.mass = mass;
        body.massSpaceInertia = Vector3f::one;
        ActorDesc desc;
        // The descriptor only points at `body`, which must therefore stay alive until CreateActor
        // returns.
        desc.body = &body;
        desc.globalPose.position = position;
        ShapeDesc box(kBoxShape);
        box.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
        desc.shapes.push_back(box);
        return scene->CreateActor(desc);
    }

    // Each count is 0.02 s, so Step(25) covers 0.5 s. FetchResults closes each Simulate before the
    // next begins and before a test reads a pose.
    void Step(int count)
    {
        for (int i = 0; i < count; i++)
        {
            scene->Simulate(0.02f);
            scene->FetchResults();
        }
    }

    SDK* sdk;
    Scene* scene;
    Breaks breaks;
};

TEST_F(PhysicsKitJointTest, DescriptorDefaultsAreTheKitsOwn)
{
    RevoluteJointDesc revolute;
    EXPECT_EQ(kRevoluteJoint, revolute.type);
    EXPECT_EQ(std::numeric_limits<float>::max(), revolute.maxForce);
    EXPECT_EQ(2u, revolute.jointFlags);
    EXPECT_EQ(Vector3f(0, 0, 1), revolute.localAxis[0]);
    EXPECT_EQ(Vector3f(1, 0, 0), revolute.localNormal[1]);
    EXPECT_EQ(1.0f, revolute.limit.low.hardness);
    EXPECT_EQ(std::numeric_limits<float>::max(), revolute.motor.velTarget);
    EXPECT_FLOAT_EQ(0.0872f, revolute.projectionAngle);
    D6JointDesc d6;
    EXPECT_EQ(kMotionFree, d6.twistMotion);
    EXPECT_EQ(std::numeric_limits<float>::max(), d6.slerpDrive.forceLimit);
    EXPECT_FLOAT_EQ(0.1f, d6.projectionDistance);
    EXPECT_EQ(1.0f, d6.driveOrientation.w);
    DistanceJointDesc distance;
    EXPECT_EQ(0u, distance.flags);
}

// Each rule of the validity test refuses its descriptor.
TEST_F(PhysicsKitJointTest, RefusedDescriptorsMakeNoJoint)
{
    Actor* a = Body(Vector3f(0, 0, 0));
    Actor* b = Body(Vector3f(2, 0, 0));
    // No body and no mass are set, so this actor is static. Joining it to `a` is refused, whereas
    // a null second actor, which stands for the world, is accepted.
    ActorDesc staticDesc;
    Actor* wall = scene->CreateActor(staticDesc);
    struct Case
    {
        const char* name;
        std::function<void(D6JointDesc&)> change;
        bool valid;
    };
    // The angle cases sit just past their bounds: 3.2 is above pi (3.1416), and 1.6 is above half
    // pi (1.5708). The reversed twist puts its low bound of 0.5 above its high bound of -0.5.
    const Case cases[] = {
        {"two bodies", [](D6JointDesc&) {}, true},
        {"same actor twice", [&](D6JointDesc& d) { d.actor[1] = a; }, false},
        {"static actor", [&](D6JointDesc& d) { d.actor[1] = wall; }, false},
        {"world", [](D6JointDesc& d) { d.actor[1] = nullptr; }, true},
        {"zero break force", [](D6JointDesc& d) { d.maxForce = 0; }, false},
        {"negative break torque", [](D6JointDesc& d) { d.maxTorque = -1; }, false},
        {"axis not unit", [](D6JointDesc& d) { d.localAxis[0] = Vector3f(0, 0, 2); }, false},
        {"normal along axis", [](D6JointDesc& d) { d.localNormal[0] = Vector3f(0, 0, 1); }, false},
        {"extrapolation", [](D6JointDesc& d) { d.solverExtrapolationFactor = 0.4f; }, false},
        {"acceleration spring", [](D6JointDesc& d) { d.useAccelerationSpring = 2; }, false},
        {"slerp with locked twist", [](D6JointDesc& d) { d.flags = kD6SlerpDrive; d.twistMotion = kMotionLocked; }, false},
        {"swing above pi", [](D6JointDesc& d) { d.swing1Motion = kMotionLimited; d.swing1Limit.value = 3.2f; }, false},
        {"lone swing above half pi",
         [](D6JointDesc& d) { d.swing1Motion = kMotionLimited; d.swing1Limit.value = 1.6f; }, false},
        {"twist reversed",
         [](D6JointDesc& d) {
             d.twistMotion = kMotionLimited;
             d.twistLimit.low.value = 0.5f;
             d.twistLimit.high.value = -0.5f;
         },
         false},
        {"gear with locked twist", [](D6JointDesc& d) { d.flags = kD6Gearing; d.twistMotion = kMotionLocked; }, false},
    };
    for (const Case& c : cases)
    {
        D6JointDesc desc;
        desc.actor[0] = a;
        desc.actor[1] = b;
        c.change(desc);
        EXPECT_EQ(c.valid, desc.IsValid()) << c.name;
        Joint* joint = scene->CreateJoint(desc);
        EXPECT_EQ(c.valid, joint != nullptr) << c.name;
        // Released at once, so that it does not link the two bodies while the next case is tried.
        if (joint != nullptr)
            scene->ReleaseJoint(*joint);
    }
    RevoluteJointDesc revolute;
    revolute.actor[0] = a;
    revolute.limit.low.value = 1.0f;
    EXPECT_FALSE(revolute.IsValid());
    // Low goes back to 0 so that the restitution of 1.5, which is above one, is what the next
    // check refuses.
    revolute.limit.low.value = 0.0f;
    revolute.limit.high.restitution = 1.5f;
    EXPECT_FALSE(revolute.IsValid());
    DistanceJointDesc distance;
    distance.actor[0] = a;
    distance.flags = kDistanceMaxEnabled | kDistanceMinEnabled;
    distance.minDistance = 2;
    distance.maxDistance = 1;
    EXPECT_FALSE(distance.IsValid());
    // A minimum of 2 with a maximum of 1 is refused for a rigid distance joint, but the same
    // numbers pass once the spring flag is added.
    distance.flags |= kDistanceSpringEnabled;
    EXPECT_TRUE(distance.IsValid());
}

// The joint first carries the body for 20 steps, then its break force is lowered beneath the load.
// Holding 1 kg against gravity takes about 9.81 N, so a limit of 5 is passed in the next step.
TEST_F(PhysicsKitJointTest, ALockedJointHoldsItsBodyAndBreaksPastItsForce)
{
    Actor* body = Body(Vector3f(0, 5, 0));
    D6JointDesc desc;
    desc.actor[0] = body;
    desc.xMotion = desc.yMotion = desc.zMotion = kMotionLocked;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = kMotionLocked;
    // With no second actor, this anchor is a point in the world; it is the body's own start
    // position.
    desc.localAnchor[1] = Vector3f(0, 5, 0);
    Joint* joint = scene->CreateJoint(desc);
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(kJointSimulating, joint->GetState());
    Step(20);
    EXPECT_NEAR(5.0f, body->GetGlobalPose().position.y, 0.01f);
    EXPECT_EQ(1, scene->GetJointCount());
    joint->SetBreakable(5.0f, std::numeric_limits<float>::max());
    Step(1);
    ASSERT_EQ(1u, breaks.forces.size());
    EXPECT_GT(breaks.forces[0], 5.0f);
    // The broken joint has left the scene, so `joint` is not used from here on.
    EXPECT_EQ(0, scene->GetJointCount());
    // Ten steps are 0.2 s of free fall, about 0.5 * 9.81 * 0.04 = 0.2 m, which takes the body to
    // roughly 4.8.
    Step(10);
    EXPECT_LT(body->GetGlobalPose().position.y, 4.9f);
}

TEST_F(PhysicsKitJointTest, ARevoluteMotorTurnsAtItsTargetAndReportsAngleAndVelocity)
{
    Actor* door = Body(Vector3f(0, 5, 0));
    door->RaiseBodyFlag(kBodyDisableGravity);
    RevoluteJointDesc desc;
    desc.actor[0] = door;
    desc.localAxis[0] = desc.localAxis[1] = Vector3f(0, 1, 0);
    desc.localNormal[0] = desc.localNormal[1] = Vector3f(1, 0, 0);
    // Both anchors name the same world point at the start: the door at (0, 5, 0) plus (-0.5, 0, 0)
    // is (-0.5, 5, 0). The hinge is at the door's edge, so its centre has to swing around it.
    desc.localAnchor[0] = Vector3f(-0.5f, 0, 0);
    desc.localAnchor[1] = Vector3f(-0.5f, 5, 0);
    // A target of 1 rad/s held for 25 steps of 0.02 s gives the angle of about 0.5 rad expected
    // below.
    desc.motor = MotorDesc{1.0f, 100.0f, 0};
    desc.flags = kRevoluteMotorEnabled;
    Joint* joint = scene->CreateJoint(desc);
    ASSERT_NE(nullptr, joint);
    Step(25);
    EXPECT_NEAR(1.0f, joint->GetVelocity(), 0.05f);
    EXPECT_NEAR(0.5f, joint->GetAngle(), 0.05f);
    Vector3f edge = door->GetGlobalPose().Apply(Vector3f(-0.5f, 0, 0));
    EXPECT_NEAR(-0.5f, edge.x, 0.02f);
    EXPECT_NEAR(5.0f, edge.y, 0.02f);
}

TEST_F(PhysicsKitJointTest, BodyFlagsDriveGravityFreezingAndKinematicMoves)
{
    Actor* body = Body(Vector3f(0, 5, 0));
    body->RaiseBodyFlag(kBodyFrozenPositionY);
    Step(10);
    EXPECT_NEAR(5.0f, body->GetGlobalPose().position.y, 1e-4f);
    body->ClearBodyFlag(kBodyFrozenPositionY);
    // With the freeze cleared, disabled gravity alone keeps the body at 5. This also needs the
    // frozen steps to have stored no speed: ten steps of gravity would come to 1.96 m/s.
    body->RaiseBodyFlag(kBodyDisableGravity);
    Step(10);
    EXPECT_NEAR(5.0f, body->GetGlobalPose().position.y, 1e-4f);
    body->RaiseBodyFlag(kBodyKinematic);
    // A kinematic body reaches its move target within one step and ignores the impulse, which
    // would otherwise give 1 kg a speed of 100 m/s and lift it 2 m in that step.
    body->MoveGlobalPosition(Vector3f(1, 5, 0));
    body->AddForce(Vector3f(0, 100, 0), kImpulse);
    Step(1);
    EXPECT_NEAR(1.0f, body->GetGlobalPose().position.x, 1e-4f);
    EXPECT_NEAR(5.0f, body->GetGlobalPose().position.y, 1e-4f);
    body->ClearBodyFlag(kBodyKinematic | kBodyDisableGravity);
    body->WakeUp(0.3f);
    EXPECT_EQ(0.3f, body->GetWakeCounter());
    // Sleeping also drops the wake counter to zero, although 0.3 was just set.
    body->PutToSleep();
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(0.0f, body->GetWakeCounter());
}

// A plain impulse changes the velocity at once; a smooth one holds the change back and delivers it
// in full over the next step. With a mass of 2, an impulse of 2 gives 1 m/s after a step of 0.02 s
// or 0.05 s alike, while a force of 2 gives 2 / 2 * 0.02 = 0.02 m/s.
TEST_F(PhysicsKitJointTest, SmoothModesChangeTheVelocityOverTheNextStepWhateverItsLength)
{
    struct Case
    {
        const char* name;
        ForceMode mode;
        bool torque;
        Vector3f push;
        float dt;
        float atOnce, afterStep;
    } cases[] = {
        {"impulse", kImpulse, false, Vector3f(2, 0, 0), 0.02f, 1.0f, 1.0f},
        {"smooth impulse", kSmoothImpulse, false, Vector3f(2, 0, 0), 0.02f, 0.0f, 1.0f},
        {"smooth impulse, longer step", kSmoothImpulse, false, Vector3f(2, 0, 0), 0.05f, 0.0f, 1.0f},
        {"smooth velocity change", kSmoothVelocityChange, false, Vector3f(1, 0, 0), 0.03f, 0.0f, 1.0f},
        {"force", kForce, false, Vector3f(2, 0, 0), 0.02f, 0.0f, 0.02f},
        {"smooth angular impulse", kSmoothImpulse, true, Vector3f(3, 0, 0), 0.02f, 0.0f, 3.0f},
        {"smooth angular velocity change", kSmoothVelocityChange, true, Vector3f(1.5f, 0, 0), 0.02f, 0.0f, 1.5f},
    };
    for (const Case& c : cases)
    {
        Actor* body = Body(Vector3f(0, 5, 0), 2.0f);
        body->RaiseBodyFlag(kBodyDisableGravity);
        // Damping would take a little off the angular speeds, which are compared to within 1e-4.
        body->SetAngularDamping(0.0f);
        if (c.torque)
            body->AddTorque(c.push, c.mode);
        else
            body->AddForce(c.push, c.mode);
        auto speed = [&] { return c.torque ? body->GetAngularVelocity().x : body->GetLinearVelocity().x; };
        EXPECT_NEAR(c.atOnce, speed(), 1e-5f) << c.name;
        scene->Simulate(c.dt);
        scene->FetchResults();
        EXPECT_NEAR(c.afterStep, speed(), 1e-4f) << c.name;
        // Nothing is left for the step after.
        scene->Simulate(c.dt);
        scene->FetchResults();
        EXPECT_NEAR(c.afterStep, speed(), 1e-4f) << c.name;
        scene->ReleaseActor(*body);
    }
}

namespace
{
// A light link hung from the world at (0, 5, 0) and a heavy weight hung
// from the link: the mass ratio the solver's iterations must work through.
struct Chain
{
    Actor* link;
    Actor* weight;
    Joint* upper;
    Joint* lower;

    // How far the weight's joint has come apart.
    float LowerGap() const
    {
        // These are the two points the lower joint ties together, in world space; a joint that
        // held perfectly would give zero.
        return Magnitude(link->GetGlobalPose().Apply(Vector3f(0, -0.5f, 0)) -
                         weight->GetGlobalPose().Apply(Vector3f(0, 0.5f, 0)));
    }
};
} // namespace

// Hangs the chain with 1 iteration, with 40, and with 1 plus projection, and compares the widest
// gap after any step. A 200 kg weight under a 0.1 kg link is a ratio of 2000 to 1.
TEST_F(PhysicsKitJointTest, BodiesWithMoreSolverIterationsKeepTheirJointsCloser)
{
    auto hang = [&](int iterations, int projectionMode) {
        Chain chain;
        chain.link = Body(Vector3f(0, 4.5f, 0), 0.1f);
        chain.weight = Body(Vector3f(0, 3.0f, 0), 200.0f);
        chain.link->SetSolverIterationCount(iterations);
        chain.weight->SetSolverIterationCount(iterations);
        D6JointDesc desc;
        desc.xMotion = desc.yMotion = desc.zMotion = kMotionLocked;
        desc.actor[0] = chain.link;
        desc.localAnchor[0] = Vector3f(0, 0.5f, 0);
        desc.localAnchor[1] = Vector3f(0, 5, 0);
        chain.upper = scene->CreateJoint(desc);
        desc.actor[0] = chain.weight;
        desc.actor[1] = chain.link;
        desc.localAnchor[0] = Vector3f(0, 0.5f, 0);
        desc.localAnchor[1] = Vector3f(0, -0.5f, 0);
        // Set after the upper joint was made, so projection applies to the lower joint alone, the
        // one whose gap is measured.
        desc.projectionMode = projectionMode;
        desc.projectionDistance = 0.01f;
        chain.lower = scene->CreateJoint(desc);
        // EXPECT is used because googletest's ASSERT macros return without a value and do not
        // compile in a lambda that returns a float.
        EXPECT_NE(nullptr, chain.upper);
        EXPECT_NE(nullptr, chain.lower);
        if (chain.upper == nullptr || chain.lower == nullptr)
            return -1.0f;
        // Swing it: the weight pulls sideways as well as down.
        chain.weight->SetLinearVelocity(Vector3f(4, 0, 0));
        float worst = 0.0f;
        for (int i = 0; i < 50; i++)
        {
            Step(1);
            worst = std::max(worst, chain.LowerGap());
        }
        // The next call hangs its chain in the same place in the same scene, so this one has to be
        // gone first.
        scene->ReleaseJoint(*chain.lower);
        scene->ReleaseJoint(*chain.upper);
        scene->ReleaseActor(*chain.weight);
        scene->ReleaseActor(*chain.link);
        return worst;
    };
    const float few = hang(1, 0);
    const float many = hang(40, 0);
    // Shows that one iteration really lets the joint part, so that the comparison below has
    // something to improve on.
    EXPECT_GT(few, 0.02f);
    EXPECT_LT(many, few * 0.5f) << few << " " << many;
    // Projection brings the weight back within its distance after every step.
    EXPECT_LE(hang(1, 1), 0.01f + 1e-4f);
}

// A door turning at 2 rad/s runs into a limit at 0.3 rad. With restitution 0 it must stop there;
// with 1 it must turn back at nearly the same speed.
TEST_F(PhysicsKitJointTest, RevoluteLimitsBounceByTheirRestitution)
{
    for (float restitution : {0.0f, 1.0f})
    {
        Actor* door = Body(Vector3f(0, 5, 0));
        door->RaiseBodyFlag(kBodyDisableGravity);
        door->SetAngularDamping(0.0f);
        RevoluteJointDesc desc;
        desc.actor[0] = door;
        desc.localAxis[0] = desc.localAxis[1] = Vector3f(0, 1, 0);
        desc.localNormal[0] = desc.localNormal[1] = Vector3f(1, 0, 0);
        desc.localAnchor[1] = Vector3f(0, 5, 0);
        desc.limit.low = JointLimitDesc{-0.3f, restitution, 1.0f};
        desc.limit.high = JointLimitDesc{0.3f, restitution, 1.0f};
        desc.flags = kRevoluteLimitEnabled;
        Joint* joint = scene->CreateJoint(desc);
        ASSERT_NE(nullptr, joint);
        door->SetAngularVelocity(Vector3f(0, 2, 0));
        const float before = joint->GetVelocity();
        ASSERT_GT(std::fabs(before), 1.5f);
        int steps = 0;
        // A step turns the door by about 0.04 rad, so it nears the limit after some seven steps;
        // the count of 50 ends the loop if it does not get there.
        while (std::fabs(joint->GetAngle()) < 0.28f && steps++ < 50)
            Step(1);
        // Three more steps would cover 0.12 rad, enough to meet the limit from 0.28 and react to
        // it.
        Step(3);
        const float after = joint->GetVelocity();
        // A negative product means the direction reversed, whichever sign the joint gave at first.
        // With `before` at 2 the bound is -0.8 * 4 = -3.2, so `after` must exceed 1.6 the other
        // way.
        if (restitution == 0.0f)
            EXPECT_LT(std::fabs(after), 0.3f) << "a dead stop";
        else
            EXPECT_LT(after * before, -0.8f * before * before) << "thrown back";
        scene->ReleaseJoint(*joint);
        scene->ReleaseActor(*door);
    }
}

// The weight drops from 5 to the limit at 4.5. A spring of 0 makes the limit hard; with a spring
// of 100, the 1 kg weight settles 9.81 / 100 = 0.098 lower, at about 4.40.
TEST_F(PhysicsKitJointTest, ASoftLinearLimitGivesWayLikeItsSpring)
{
    struct Case
    {
        const char* name;
        float spring, damping;
        float sag; // below the limit, at rest
    } cases[] = {{"hard", 0.0f, 0.0f, 0.0f}, {"soft", 100.0f, 10.0f, 9.81f / 100.0f}};
    for (const Case& c : cases)
    {
        // The joint's primary axis, its x motion, points up.
        Actor* weight = Body(Vector3f(0, 5, 0));
        D6JointDesc desc;
        desc.actor[0] = weight;
        desc.localAnchor[1] = Vector3f(0, 5, 0);
        desc.localAxis[0] = desc.localAxis[1] = Vector3f(0, 1, 0);
        desc.localNormal[0] = desc.localNormal[1] = Vector3f(1, 0, 0);
        desc.yMotion = desc.zMotion = kMotionLocked;
        desc.xMotion = kMotionLimited;
        desc.linearLimit = JointLimitSoftDesc{0.5f, 0.0f, c.spring, c.damping};
        Joint* joint = scene->CreateJoint(desc);
        ASSERT_NE(nullptr, joint);
        Step(200);
        // The tolerance is 0.01 for the hard limit and 0.3 * 0.098 + 0.01 = 0.04 for the soft one,
        // which still tells 4.40 from 4.5.
        EXPECT_NEAR(4.5f - c.sag, weight->GetGlobalPose().position.y, 0.3f * c.sag + 0.01f) << c.name;
        scene->ReleaseJoint(*joint);
        scene->ReleaseActor(*weight);
    }
}

TEST_F(PhysicsKitJointTest, SoftAngularLimitsGiveWayLikeTheirSpring)
{
    // A steady torque about one angular axis of a joint holding everything
    // else: a hard limit stops the turn at the limit, a soft one lets it
    // past by torque over spring.
    struct Case
    {
        const char* name;
        int axis; // 0 twist (x), 1 swing 1 (y), 2 swing 2 (z)
        float spring;
        // Angle at rest in radians: a torque of 2 adds 0.1 to the limit of 0.3 with a spring of
        // 20, and 0.05 with a spring of 40.
        float expected;
    } cases[] = {{"hard twist", 0, 0.0f, 0.3f},
                 {"soft twist", 0, 20.0f, 0.3f + 2.0f / 20.0f},
                 {"soft swing 1", 1, 20.0f, 0.3f + 2.0f / 20.0f},
                 {"soft swing 2", 2, 40.0f, 0.3f + 2.0f / 40.0f},
                 {"hard swing 2", 2, 0.0f, 0.3f}};
    for (const Case& c : cases)
    {
        Actor* wheel = Body(Vector3f(0, 5, 0));
        wheel->RaiseBodyFlag(kBodyDisableGravity);
        D6JointDesc desc;
        desc.actor[0] = wheel;
        desc.localAnchor[1] = Vector3f(0, 5, 0);
        desc.localAxis[0] = desc.localAxis[1] = Vector3f(1, 0, 0);
        desc.localNormal[0] = desc.localNormal[1] = Vector3f(0, 1, 0);
        desc.xMotion = desc.yMotion = desc.zMotion = kMotionLocked;
        // All angular motions start locked and one is opened below, so the torque has a single
        // axis to turn.
        desc.twistMotion = desc.swing1Motion = desc.swing2Motion = kMotionLocked;
        const JointLimitSoftDesc limit{0.3f, 0.0f, c.spring, 4.0f};
        if (c.axis == 0)
        {
            desc.twistMotion = kMotionLimited;
            desc.twistLimit.low = JointLimitSoftDesc{-0.3f, 0.0f, c.spring, 4.0f};
            desc.twistLimit.high = limit;
        }
        else if (c.axis == 1)
        {
            desc.swing1Motion = kMotionLimited;
            desc.swing1Limit = limit;
        }
        else
        {
            desc.swing2Motion = kMotionLimited;
            desc.swing2Limit = limit;
        }
        Joint* joint = scene->CreateJoint(desc);
        ASSERT_NE(nullptr, joint) << c.name;
        Vector3f torque = Vector3f::zero;
        (c.axis == 0 ? torque.x : (c.axis == 1 ? torque.y : torque.z)) = 2.0f;
        for (int i = 0; i < 300; i++)
        {
            // A force-mode torque lasts for one step, so it is added again before each step to act
            // steadily.
            wheel->AddTorque(torque, kForce);
            Step(1);
        }
        // The turn about the torque's axis.
        const Quaternionf rotation = wheel->GetGlobalPose().rotation;
        // For a turn about one axis, the quaternion holds the sine of half the angle in that
        // component and the cosine in w, hence twice atan2. This relies on the other two rotations
        // being locked.
        const float angle = 2.0f * std::atan2(c.axis == 0 ? rotation.x : (c.axis == 1 ? rotation.y : rotation.z),
                                              rotation.w);
        EXPECT_NEAR(c.expected, angle, 0.02f) << c.name;
        scene->ReleaseJoint(*joint);
        scene->ReleaseActor(*wheel);
    }
}

TEST_F(PhysicsKitJointTest, ActorSweepsHitOthersButNeverThemselves)
{
    Actor* mover = Body(Vector3f(0, 0, 0));
    Body(Vector3f(5, 0, 0));
    Body(Vector3f(10, 0, 0));
    std::vector<SweepHit> hits;
    EXPECT_EQ(1, mover->LinearSweep(Vector3f(20, 0, 0), kSweepStatics | kSweepDynamics, 1, hits));
    // Each box reaches 0.5 from its centre, so the gap to the first is 5 - 1 = 4 of the 20 units
    // swept.
    EXPECT_NEAR(4.0f / 20.0f, hits[0].t, 0.01f);
    hits.clear();
    // The all-hits flag brings in the second box too; hits come nearest first, at about 4 / 20 and
    // 9 / 20.
    EXPECT_EQ(2, mover->LinearSweep(Vector3f(20, 0, 0), kSweepStatics | kSweepDynamics | kSweepAllHits, 128, hits));
    EXPECT_LT(hits[0].t, hits[1].t);
    hits.clear();
    // Boxes made by Body are dynamic, so a sweep for statics finds none.
    EXPECT_EQ(0, mover->LinearSweep(Vector3f(20, 0, 0), kSweepStatics, 1, hits));
}
} // namespace
