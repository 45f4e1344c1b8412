// Capsule controllers: standing, walking, walls, steps, slopes, the hit
// callback and refused descriptors.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/CharacterControllerKit.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using namespace PhysicsKit;

namespace
{
// Keeps a copy of each shape hit in the order reported, so a test can look at the hits after Move
// has returned. Each test has its own fixture and so begins with an empty list.
class HitRecorder : public ControllerHitReport
{
public:
    std::vector<ControllerShapeHit> hits;
    int OnShapeHit(const ControllerShapeHit& hit) override
    {
        hits.push_back(hit);
        return 0;
    }
    int OnControllerHit(Controller&, Controller&) override { return 0; }
};

class ControllerKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk = SDK::Create();
        ASSERT_NE(nullptr, sdk);
        scene = sdk->CreateScene();
        manager = ControllerManager::Create();
        // A floor whose top lies at y = 0.
        floor = Box(Vector3f(0, -0.5f, 0), Vector3f(50, 0.5f, 50));
    }
    void TearDown() override
    {
        // The manager goes before the SDK, because its controllers have actors in a scene that
        // came from that SDK.
        manager->Release();
        sdk->Release();
    }

    // Takes half extents and a centre: the floor's centre at y = -0.5 with a half height of 0.5
    // puts its top at 0. No mass is given, so the boxes stay put.
    Actor* Box(const Vector3f& at, const Vector3f& half, const Quaternionf& rotation = Quaternionf::identity())
    {
        ActorDesc desc;
        desc.globalPose = Pose(rotation, at);
        ShapeDesc shape(kBoxShape);
        shape.dimensions = half;
        desc.shapes.push_back(shape);
        return scene->CreateActor(desc);
    }

    // A capsule of radius 0.3 and full height 2 standing with its bottom at y.
    Controller* Make(float y, float stepOffset = 0.3f, float slopeCos = 0.7071f)
    {
        CapsuleControllerDesc desc;
        desc.position[0] = 0.0;
        // Positions name the capsule's centre, and height counts only the straight part: half of
        // the full height is 1.4 / 2 + 0.3 = 1.0. The extra 0.08 is the skin width, so with y = 0
        // the capsule starts at its resting distance from the floor.
        desc.position[1] = y + 1.0 + 0.08;
        desc.position[2] = 0.0;
        desc.radius = 0.3f;
        desc.height = 1.4f;
        desc.skinWidth = 0.08f;
        desc.stepOffset = stepOffset;
        // The limit is the cosine of the steepest walkable angle, so 0.7071 stands for 45 degrees
        // and a smaller number allows steeper slopes.
        desc.slopeLimit = slopeCos;
        desc.callback = &recorder;
        return manager->CreateController(*scene, desc);
    }

    // The controller keeps its position in doubles; it is narrowed here to compare it with the
    // scene's floats.
    static Vector3f PositionOf(const Controller& controller)
    {
        double p[3];
        controller.GetPosition(p);
        return Vector3f(float(p[0]), float(p[1]), float(p[2]));
    }

    SDK* sdk = nullptr;
    Scene* scene = nullptr;
    ControllerManager* manager = nullptr;
    Actor* floor = nullptr;
    HitRecorder recorder;
};

TEST_F(ControllerKitTest, FallingOntoTheFloorStopsAtTheSkinWidthAndIsGrounded)
{
    Controller* controller = Make(1.0f);
    ASSERT_NE(nullptr, controller);
    uint32_t flags = 0;
    controller->Move(Vector3f(0, -5, 0), 0xFFFFFFFFu, 0.0f, flags);
    // The whole value is compared, not just one bit, so a false report of a side or top contact
    // fails too.
    EXPECT_EQ(uint32_t(kControllerCollisionDown), flags);
    // The bottom of the capsule rests the skin width above the floor.
    EXPECT_NEAR(1.0f + 0.08f, PositionOf(*controller).y, 0.02f);
    ASSERT_EQ(1u, recorder.hits.size());
    EXPECT_EQ(floor->GetShape(0), recorder.hits[0].shape);
    EXPECT_NEAR(0.0f, float(recorder.hits[0].worldPosition[1]), 0.02f);
    EXPECT_NEAR(1.0f, recorder.hits[0].worldNormal.y, 1e-3f);
    // The reported length is that of the move asked for, 5, not the 1.0 the capsule could travel
    // before it met the floor.
    EXPECT_NEAR(5.0f, recorder.hits[0].length, 1e-5f);
    EXPECT_NEAR(-1.0f, recorder.hits[0].direction.y, 1e-5f);
    // The actor follows the controller.
    EXPECT_NEAR(PositionOf(*controller).y, controller->GetActor()->GetGlobalPose().position.y, 1e-4f);
}

TEST_F(ControllerKitTest, WalkingOnTheFloorMovesTheWholeWayAndStaysGrounded)
{
    Controller* controller = Make(0.0f);
    uint32_t flags = 0;
    // The slight downward part presses the capsule to the floor. It is what brings the ground
    // contact into the flags, and it must not cost any of the way along x.
    controller->Move(Vector3f(2, -0.1f, 0), 0xFFFFFFFFu, 0.0f, flags);
    EXPECT_EQ(uint32_t(kControllerCollisionDown), flags);
    EXPECT_NEAR(2.0f, PositionOf(*controller).x, 1e-3f);
    EXPECT_NEAR(1.08f, PositionOf(*controller).y, 0.02f);
}

TEST_F(ControllerKitTest, AWallStopsTheMoveAndSlidesAlongIt)
{
    // A wall whose face lies at x = 1, taller than any step.
    Actor* wall = Box(Vector3f(1.5f, 2, 0), Vector3f(0.5f, 2, 10));
    Controller* controller = Make(0.0f);
    uint32_t flags = 0;
    controller->Move(Vector3f(3, 0, 3), 0xFFFFFFFFu, 0.0f, flags);
    EXPECT_NE(0u, flags & kControllerCollisionSides);
    Vector3f p = PositionOf(*controller);
    // The centre stops a radius and a skin width short of the wall: 1.0 - 0.3 - 0.08 = 0.62.
    EXPECT_NEAR(1.0f - 0.3f - 0.08f, p.x, 0.03f);
    // What the wall took from x is kept along it.
    EXPECT_NEAR(3.0f, p.z, 0.05f);
    bool wallReported = false;
    for (const ControllerShapeHit& hit : recorder.hits)
        wallReported |= hit.shape == wall->GetShape(0);
    EXPECT_TRUE(wallReported);
}

TEST_F(ControllerKitTest, StepsUpToTheStepOffsetAreClimbedHigherOnesBlock)
{
    struct Case
    {
        float stepHeight;
        bool climbs;
    } cases[] = {{0.2f, true}, {0.6f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stepHeight);
        // The centre sits at half the step's height, so the box stands on the floor. Its near face
        // is at x = 2.5 - 1 = 1.5 and its far one at 3.5.
        Actor* step = Box(Vector3f(2.5f, c.stepHeight * 0.5f, 0), Vector3f(1, c.stepHeight * 0.5f, 5));
        Controller* controller = Make(0.0f, 0.3f);
        uint32_t flags = 0;
        // Twenty moves of 0.15 ask for 3.0 in all, which ends on top of the step when it is
        // climbed. The blocked capsule has to stay a radius short of the face, below 1.2.
        for (int i = 0; i < 20; i++)
            controller->Move(Vector3f(0.15f, -0.05f, 0), 0xFFFFFFFFu, 0.0f, flags);
        Vector3f p = PositionOf(*controller);
        if (c.climbs)
        {
            EXPECT_GT(p.x, 2.0f);
            EXPECT_NEAR(c.stepHeight + 1.08f, p.y, 0.05f);
        }
        else
        {
            EXPECT_LT(p.x, 1.5f - 0.3f);
            EXPECT_NEAR(1.08f, p.y, 0.05f);
        }
        // Controller and step both go before the next case, or the second capsule would start
        // inside the first and meet two steps.
        manager->ReleaseController(*controller);
        scene->ReleaseActor(*step);
    }
}

TEST_F(ControllerKitTest, SlopesBelowTheLimitAreWalkedSteeperOnesAreNot)
{
    struct Case
    {
        float degrees;
        bool walks;
    } cases[] = {{20.0f, true}, {60.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        // A ramp rising along +x, its foot near x = 1.
        float radians = c.degrees * 3.1415927f / 180.0f;
        // A turn about z by the ramp's angle; a quaternion takes the sine and cosine of half of
        // it.
        Quaternionf tilt(0, 0, std::sin(radians * 0.5f), std::cos(radians * 0.5f));
        Actor* ramp = Box(Vector3f(1.0f + 5.0f * std::cos(radians), 5.0f * std::sin(radians) - 0.5f, 0),
                          Vector3f(5, 0.5f, 5), tilt);
        // The step offset is cut to 0.05 so that climbing in small steps cannot carry the capsule
        // up the steep ramp and hide the slope limit. The cosines are 0.94 for 20 degrees and 0.5
        // for 60, on either side of 0.7071.
        Controller* controller = Make(0.0f, 0.05f);
        uint32_t flags = 0;
        for (int i = 0; i < 30; i++)
            controller->Move(Vector3f(0.1f, -0.2f, 0), 0xFFFFFFFFu, 0.0f, flags);
        Vector3f p = PositionOf(*controller);
        if (c.walks)
        {
            // The 3.0 asked for along x leads about 2 past the foot, where a 20 degree ramp has
            // risen some 0.7, so 0.3 is a modest demand.
            EXPECT_GT(p.y, 1.08f + 0.3f);
            EXPECT_NE(0u, flags & kControllerCollisionDown);
        }
        else
            EXPECT_LT(p.y, 1.08f + 0.3f);
        manager->ReleaseController(*controller);
        scene->ReleaseActor(*ramp);
    }
}

TEST_F(ControllerKitTest, MovesShorterThanTheMinimumDistanceDoNothing)
{
    Controller* controller = Make(1.0f);
    Vector3f before = PositionOf(*controller);
    // Starts with bits set, so the 0 expected below shows that Move clears the flags even when it
    // does nothing.
    uint32_t flags = 7;
    controller->Move(Vector3f(0.001f, 0, 0), 0xFFFFFFFFu, 0.01f, flags);
    EXPECT_EQ(0u, flags);
    EXPECT_EQ(before.x, PositionOf(*controller).x);
    // The minimum distance is 0 here, so the refusal of this move cannot come from its being too
    // short.
    controller->Move(Vector3f(std::nanf(""), 0, 0), 0xFFFFFFFFu, 0.0f, flags);
    EXPECT_EQ(before.x, PositionOf(*controller).x);
}

TEST_F(ControllerKitTest, ShapesOutsideTheActiveGroupsAndTriggersAreWalkedThrough)
{
    ActorDesc desc;
    desc.globalPose.position = Vector3f(1.5f, 1, 0);
    ShapeDesc trigger(kBoxShape);
    trigger.dimensions = Vector3f(0.5f, 1, 5);
    trigger.flags |= kTriggerEnable;
    desc.shapes.push_back(trigger);
    scene->CreateActor(desc);
    Actor* wall = Box(Vector3f(3.5f, 1, 0), Vector3f(0.5f, 1, 5));
    wall->GetShape(0)->SetGroup(5);
    Controller* controller = Make(0.0f);
    uint32_t flags = 0;
    // The mask has every group but 5, which the wall was put in. The trigger spans x = 1 to 2 and
    // the wall 3 to 4, so a free move of 5 passes through both.
    controller->Move(Vector3f(5, 0, 0), ~(1u << 5), 0.0f, flags);
    EXPECT_NEAR(5.0f, PositionOf(*controller).x, 1e-3f);
}

TEST_F(ControllerKitTest, RefusedDescriptorsMakeNoController)
{
    ConsoleCapture console;
    CapsuleControllerDesc desc;
    desc.stepOffset = -0.1f;
    EXPECT_EQ(nullptr, manager->CreateController(*scene, desc));
    // Back to the defaults, so the negative skin width is the only fault left in the second
    // descriptor.
    desc = CapsuleControllerDesc();
    desc.skinWidth = -1.0f;
    EXPECT_EQ(nullptr, manager->CreateController(*scene, desc));
    EXPECT_EQ(0, manager->GetControllerCount());
    EXPECT_NE(std::string::npos, console.Text().find("refused a character controller"));
}

TEST_F(ControllerKitTest, CollisionSwitchAndSizesReachTheActor)
{
    Controller* controller = Make(0.0f);
    controller->SetCollision(false);
    EXPECT_NE(0u, controller->GetActor()->GetFlags() & kActorDisableCollision);
    controller->SetCollision(true);
    EXPECT_EQ(0u, controller->GetActor()->GetFlags() & kActorDisableCollision);
    controller->SetRadius(0.5f);
    controller->SetHeight(1.0f);
    EXPECT_EQ(0.5f, controller->GetActor()->GetShape(0)->GetRadius());
    EXPECT_EQ(1.0f, controller->GetActor()->GetShape(0)->GetHeight());
    double at[3] = {4, 5, 6};
    ASSERT_TRUE(controller->SetPosition(at));
    // Whole numbers this small are exact in both double and float, so the positions can be
    // compared for equality.
    EXPECT_EQ(Vector3f(4, 5, 6), controller->GetActor()->GetGlobalPose().position);
}
} // namespace
