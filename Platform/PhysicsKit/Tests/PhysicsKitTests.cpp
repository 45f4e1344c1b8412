/*
 * Checks scene queries, contact and trigger reports, shape changes and swept-capsule legs against
 * positions worked out by hand. The fixture makes an SDK and a scene and registers one Recorder
 * for both kinds of report; tests place boxes with Box, advance with Step and then read what the
 * recorder gathered. Queries are asked of the scene directly and mostly need no step. The recorder
 * keeps its entries from step to step, so a test either counts the running total or clears it
 * first. Gravity is set by the tests that depend on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/Tests/BytesStream.h"

using namespace PhysicsKit;

namespace
{
// Stores events for the test to inspect after a step. Contact pairs are copied, but shapes are
// kept as plain pointers, so entries naming a released shape may be compared or dropped, not
// followed.
class Recorder : public TriggerReport, public ContactReport
{
public:
    struct Trigger
    {
        Shape* trigger;
        Shape* other;
        TriggerStatus status;
    };
    std::vector<Trigger> triggers;
    std::vector<std::pair<ContactPair, uint32_t>> contacts;

    void OnTrigger(Shape& trigger, Shape& other, TriggerStatus status) override
    {
        triggers.push_back({&trigger, &other, status});
    }
    void OnContact(const ContactPair& pair, uint32_t events) override { contacts.push_back({pair, events}); }
};

class PhysicsKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sdk = SDK::Create();
        // A fatal failure here makes googletest skip the test body, which would use both pointers.
        ASSERT_NE(nullptr, sdk);
        scene = sdk->CreateScene();
        scene->SetTriggerReport(&recorder);
        scene->SetContactReport(&recorder);
        // Covers actor groups 0 to 2 in both orders. Box puts its actors in group 2, so pairs of
        // them report start, stay and end of touch unless a test changes the flags.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                scene->SetActorGroupPairFlags(i, j, kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch);
    }
    void TearDown() override { sdk->Release(); }

    // `half` holds half extents. A mass of 0 gives a static actor, and a positive one a dynamic
    // body. `group` is the shape's group, which ray masks and group collision flags use; it is
    // separate from the actor group, fixed at 2. `flags` are added to the shape's defaults.
    Actor* Box(const Vector3f& at, const Vector3f& half, float mass = 0.0f, uint16_t group = 0, uint32_t flags = 0)
    {
        ActorDesc desc;
        desc.globalPose.position = at;
        desc.mass = mass;
        desc.group = 2;
        ShapeDesc shape(kBoxShape);
        shape.dimensions = half;
        shape.group = group;
        shape.flags |= flags;
        desc.shapes.push_back(shape);
        return scene->CreateActor(desc);
    }

    void Step(float dt = 1.0f / 50.0f)
    {
        scene->Simulate(dt);
        scene->FetchResults();
    }

    SDK* sdk;
    Scene* scene;
    Recorder recorder;
};

// Meshes are made through the instance: another SDK made and released (a
// tool's or a test's own) must leave the one still alive as the instance.
TEST_F(PhysicsKitTest, TheInstanceIsTheNewestLiveSDK)
{
    EXPECT_EQ(sdk, SDK::GetInstance());
    SDK* second = SDK::Create();
    SDK* third = SDK::Create();
    EXPECT_EQ(third, SDK::GetInstance());
    // Releasing an SDK in the middle must not disturb the newest one. When the newest goes as
    // well, the instance falls back to the fixture's, skipping the one already released.
    second->Release();
    EXPECT_EQ(third, SDK::GetInstance());
    third->Release();
    EXPECT_EQ(sdk, SDK::GetInstance());
    BytesStream stream;
    TriangleMeshDesc desc;
    const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
    const uint16_t triangles[] = {0, 1, 2, 1, 3, 2};
    desc.numVertices = 4;
    desc.numTriangles = 2;
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(uint16_t);
    desc.points = points;
    desc.triangles = triangles;
    desc.flags = kMesh16BitIndices;
    ASSERT_TRUE(CookTriangleMesh(desc, stream));
    CollisionMesh* mesh = SDK::GetInstance()->CreateTriangleMesh(stream);
    ASSERT_NE(nullptr, mesh);
    SDK::ReleaseTriangleMesh(*mesh);
}

TEST_F(PhysicsKitTest, ClosestRayHitsTheNearestBoxWithPointNormalAndDistance)
{
    Actor* near = Box(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    Box(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
    RaycastHit hit;
    ASSERT_TRUE(scene->RaycastClosestShape(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, 0xFFFFFFFF, hit));
    EXPECT_EQ(near->GetShape(0), hit.shape);
    // The box is centred at 5 with a half extent of 1, so its near face is at 4, and its normal
    // points back along the ray.
    EXPECT_NEAR(4.0f, hit.distance, 1e-3f);
    EXPECT_NEAR(4.0f, hit.point.z, 1e-3f);
    EXPECT_NEAR(-1.0f, hit.normal.z, 1e-3f);
}

TEST_F(PhysicsKitTest, RaysMissBeyondTheirDistanceOutsideTheMaskAndThroughFlaggedShapes)
{
    Box(Vector3f(0, 0, 5), Vector3f(1, 1, 1), 0.0f, 3);
    RaycastHit hit;
    // The near face is at 4, beyond the ray's length of 3.5.
    EXPECT_FALSE(scene->RaycastClosestShape(Vector3f::zero, Vector3f(0, 0, 1), 3.5f, 0xFFFFFFFF, hit));
    // Bit n of the mask admits shape group n, so clearing bit 3 hides this box and, further down,
    // setting bit 3 alone finds it.
    EXPECT_FALSE(scene->RaycastClosestShape(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, ~(1u << 3), hit));
    EXPECT_FALSE(scene->RaycastClosestShape(Vector3f::zero, Vector3f(0, 1, 0), 100.0f, 0xFFFFFFFF, hit));
    EXPECT_TRUE(scene->RaycastAnyShape(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, 1u << 3));
    // This box lies on the other side of the origin, so the ray towards -z can meet no shape but
    // the one flagged against rays.
    Box(Vector3f(0, 0, -5), Vector3f(1, 1, 1), 0.0f, 0, kDisableRaycasting);
    EXPECT_FALSE(scene->RaycastAnyShape(Vector3f::zero, Vector3f(0, 0, -1), 100.0f, 0xFFFFFFFF));
}

TEST_F(PhysicsKitTest, AnInfiniteRayReachesFarShapes)
{
    Actor* far = Box(Vector3f(0, 0, 1e6f), Vector3f(10, 10, 10));
    RaycastHit hit;
    // The largest float serves as an endless ray. Distances worked out from its far end could
    // overflow or lose all precision, so a correct hit on a shape this far off is the point of the
    // test.
    ASSERT_TRUE(scene->RaycastClosestShape(Vector3f::zero, Vector3f(0, 0, 1), std::numeric_limits<float>::max(),
                                           0xFFFFFFFF, hit));
    EXPECT_EQ(far->GetShape(0), hit.shape);
    EXPECT_NEAR(1e6f - 10.0f, hit.distance, 1.0f);
}

TEST_F(PhysicsKitTest, AllHitsReportEveryShapeOnTheRay)
{
    class Collect : public RaycastReport
    {
    public:
        std::vector<Shape*> shapes;
        bool OnHit(const RaycastHit& hit) override
        {
            shapes.push_back(hit.shape);
            return true;
        }
    } collect;
    // The boxes sit at 3, 6, 9, 12 and 15 with a gap of 1 between neighbours. The ray enters and
    // leaves each one, yet each counts once. The order of the hits is not checked.
    for (int i = 1; i <= 5; i++)
        Box(Vector3f(0, 0, 3.0f * i), Vector3f(1, 1, 1));
    EXPECT_EQ(5, scene->RaycastAllShapes(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, 0xFFFFFFFF, collect));
    EXPECT_EQ(5u, collect.shapes.size());
}

TEST_F(PhysicsKitTest, SphereSweepStopsAtTheFirstBoxWithItsFraction)
{
    Actor* wall = Box(Vector3f(0, 0, 10), Vector3f(5, 5, 1));
    std::vector<SweepHit> hits;
    // Both ends of the capsule are the same point, which makes it a sphere.
    ASSERT_EQ(1, scene->CapsuleSweep(Vector3f::zero, Vector3f::zero, 0.5f, Vector3f(0, 0, 20), 0xFFFFFFFF, 1, hits));
    EXPECT_EQ(wall->GetShape(0), hits[0].shape);
    // The sphere's front reaches the wall's face at z = 9 after 8.5 units.
    EXPECT_NEAR(8.5f / 20.0f, hits[0].t, 2e-3f);
    EXPECT_NEAR(-1.0f, hits[0].normal.z, 1e-2f);
    hits.clear();
    // The lower end at y = 10 less the radius of 0.5 passes at 9.5, well above the wall's top at
    // 5.
    EXPECT_EQ(0, scene->CapsuleSweep(Vector3f(0, 10, 0), Vector3f(0, 12, 0), 0.5f, Vector3f(0, 0, 20), 0xFFFFFFFF,
                                     1, hits));
}

TEST_F(PhysicsKitTest, OverlapsFindTouchedShapesOnly)
{
    Actor* a = Box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Box(Vector3f(10, 0, 0), Vector3f(1, 1, 1));
    std::vector<Shape*> shapes;
    // The sphere spans x from 0.5 to 2.5, so it reaches into the first box, which ends at 1, and
    // stays clear of the second, which starts at 9.
    scene->OverlapSphereShapes(Vector3f(1.5f, 0, 0), 1.0f, 0xFFFFFFFF, shapes);
    ASSERT_EQ(1u, shapes.size());
    EXPECT_EQ(a->GetShape(0), shapes[0]);
    // With its radius the first capsule reaches x = 9.1, just into the box that starts at 9. The
    // second spans 2.5 to 7.5 and lies between the two boxes.
    EXPECT_TRUE(scene->CheckOverlapCapsule(Vector3f(3, 0, 0), Vector3f(8.5f, 0, 0), 0.6f, 0xFFFFFFFF));
    EXPECT_FALSE(scene->CheckOverlapCapsule(Vector3f(3, 0, 0), Vector3f(7, 0, 0), 0.5f, 0xFFFFFFFF));
}

TEST_F(PhysicsKitTest, AFallingBoxReportsOneStartOnePairPerStepThenStays)
{
    scene->SetGravity(Vector3f(0, -9.81f, 0));
    Actor* ground = Box(Vector3f(0, -1, 0), Vector3f(10, 1, 10));
    // The body starts with its underside 0.5 above the ground and lands after about 0.32 s, near
    // step 16 of 100.
    Actor* body = Box(Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    int starts = 0, stays = 0;
    for (int i = 0; i < 100; i++)
    {
        // Cleared before every step so that the size check below counts the pairs of a single
        // step.
        recorder.contacts.clear();
        Step();
        ASSERT_LE(recorder.contacts.size(), 1u);
        for (const auto& c : recorder.contacts)
        {
            EXPECT_EQ(ground, c.first.actors[0]);
            EXPECT_EQ(body, c.first.actors[1]);
            ASSERT_FALSE(c.first.points.empty());
            // The normal points from the body towards the ground.
            EXPECT_LT(c.first.points[0].normal.y, -0.9f);
            starts += (c.second & kNotifyOnStartTouch) != 0;
            stays += (c.second & kNotifyOnTouch) != 0;
        }
    }
    // One start over the whole run means that settling did not break and remake the contact. The
    // rest height of 0.5 is the box's half extent above the ground's top at 0.
    EXPECT_EQ(1, starts);
    EXPECT_GT(stays, 10);
    EXPECT_NEAR(0.5f, body->GetGlobalPose().position.y, 0.05f);
    // Lifting the body ends the contact once.
    body->SetGlobalPosition(Vector3f(0, 5, 0));
    body->SetLinearVelocity(Vector3f::zero);
    recorder.contacts.clear();
    Step();
    ASSERT_EQ(1u, recorder.contacts.size());
    // The whole event mask is compared, so an end event that also carried a touch flag would fail.
    EXPECT_EQ(uint32_t(kNotifyOnEndTouch), recorder.contacts[0].second);
}

TEST_F(PhysicsKitTest, ActorGroupPairFlagsChooseWhichEventsAreReported)
{
    // Drops the stay event that SetUp had asked for in this pair of groups, leaving start and end.
    scene->SetActorGroupPairFlags(2, 2, kNotifyOnStartTouch | kNotifyOnEndTouch);
    Box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The underside is at 0.9 and the other box's top at 1, so the two touch from the first step.
    // Nothing is cleared over the five steps, so a single entry means that the stays were held
    // back.
    Box(Vector3f(0, 1.4f, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    for (int i = 0; i < 5; i++)
        Step();
    ASSERT_EQ(1u, recorder.contacts.size());
    EXPECT_EQ(uint32_t(kNotifyOnStartTouch), recorder.contacts[0].second);
}

TEST_F(PhysicsKitTest, TriggersEnterStayAndLeave)
{
    Actor* trigger = Box(Vector3f(0, 0, 0), Vector3f(1, 1, 1), 0.0f, 0, kTriggerEnable);
    Actor* body = Box(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    Step();
    ASSERT_EQ(1u, recorder.triggers.size());
    EXPECT_EQ(trigger->GetShape(0), recorder.triggers[0].trigger);
    EXPECT_EQ(body->GetShape(0), recorder.triggers[0].other);
    EXPECT_EQ(kTriggerEnter, recorder.triggers[0].status);
    Step();
    ASSERT_EQ(2u, recorder.triggers.size());
    EXPECT_EQ(kTriggerStay, recorder.triggers[1].status);
    // The move takes the body out of the trigger at once, but the leave event is reported by the
    // next step.
    body->SetGlobalPosition(Vector3f(0, 10, 0));
    Step();
    ASSERT_EQ(3u, recorder.triggers.size());
    EXPECT_EQ(kTriggerLeave, recorder.triggers[2].status);
    // The body overlapped the trigger for two steps, and a trigger makes no contact reports.
    EXPECT_TRUE(recorder.contacts.empty());
}

TEST_F(PhysicsKitTest, AZeroStepFindsTriggerOverlapsWithoutMovingAnything)
{
    scene->SetGravity(Vector3f(0, -9.81f, 0));
    Box(Vector3f(0, 0, 0), Vector3f(1, 1, 1), 0.0f, 0, kTriggerEnable);
    Actor* body = Box(Vector3f(0, 0.2f, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    scene->Simulate(0.0f);
    scene->FetchResults();
    ASSERT_EQ(1u, recorder.triggers.size());
    // Compared exactly, not within a tolerance: with gravity on, a step of any real length would
    // change the height.
    EXPECT_EQ(0.2f, body->GetGlobalPose().position.y);
}

TEST_F(PhysicsKitTest, GroupFlagsAndIgnoredPairsKeepShapesApart)
{
    Box(Vector3f(0, 0, 0), Vector3f(1, 1, 1), 0.0f, 8, kTriggerEnable);
    Actor* body = Box(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f, 9);
    // The numbers are shape groups. The body starts inside the trigger, so the disabled pair of
    // groups is what keeps the report empty.
    scene->SetGroupCollisionFlag(8, 9, false);
    Step();
    EXPECT_TRUE(recorder.triggers.empty());
    scene->SetGroupCollisionFlag(8, 9, true);
    Actor* other = Box(Vector3f(5, 0, 0), Vector3f(1, 1, 1), 0.0f, 0, kTriggerEnable);
    // Ignoring works on this one pair of shapes, whatever their groups. At x = 5 the body is clear
    // of the first trigger, which ends at 1, so the ignored pair is the only overlap left.
    scene->SetShapePairIgnored(*other->GetShape(0), *body->GetShape(0), true);
    body->SetGlobalPosition(Vector3f(5, 0, 0));
    Step();
    EXPECT_TRUE(recorder.triggers.empty());
}

TEST_F(PhysicsKitTest, ReleasedShapesAreNeverReportedAgain)
{
    Actor* trigger = Box(Vector3f(0, 0, 0), Vector3f(1, 1, 1), 0.0f, 0, kTriggerEnable);
    Box(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 1.0f);
    Step();
    ASSERT_EQ(1u, recorder.triggers.size());
    // The body is still inside when the trigger goes. The next step must not report a leave, since
    // that would hand out a pointer to a released shape.
    scene->ReleaseActor(*trigger);
    recorder.triggers.clear();
    Step();
    EXPECT_TRUE(recorder.triggers.empty());
}

TEST_F(PhysicsKitTest, InvalidDescriptorsAreRefused)
{
    ActorDesc desc;
    ShapeDesc shape(kBoxShape);
    // One component that is not a number is enough to have the whole actor refused.
    shape.dimensions = Vector3f(1, std::numeric_limits<float>::quiet_NaN(), 1);
    desc.shapes.push_back(shape);
    EXPECT_EQ(nullptr, scene->CreateActor(desc));
    ShapeDesc sphere(kSphereShape);
    sphere.radius = -1.0f;
    EXPECT_FALSE(sphere.IsValid());
    // Zero is the edge of the valid range: a sphere without size is accepted, a negative radius is
    // not.
    sphere.radius = 0.0f;
    EXPECT_TRUE(sphere.IsValid());
}

TEST_F(PhysicsKitTest, ResizedAndMovedShapesAnswerRaysAtOnce)
{
    Actor* actor = Box(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    Shape* shape = actor->GetShape(0);
    // No step is taken in this test, so queries must see a change of shape straight away. The near
    // face moves from 4 to 5 - 2 = 3, and after the move below to 20 - 2 = 18.
    shape->SetDimensions(Vector3f(2, 2, 2));
    RaycastHit hit;
    ASSERT_TRUE(scene->RaycastClosestShape(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, 0xFFFFFFFF, hit));
    EXPECT_NEAR(3.0f, hit.distance, 1e-3f);
    shape->SetGlobalPose(Pose(Quaternionf::identity(), Vector3f(0, 0, 20)));
    ASSERT_TRUE(scene->RaycastClosestShape(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, 0xFFFFFFFF, hit));
    EXPECT_NEAR(18.0f, hit.distance, 1e-3f);
    ASSERT_TRUE(shape->Raycast(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, hit));
    EXPECT_NEAR(18.0f, hit.distance, 1e-3f);
}
} // namespace

namespace
{
// A shape descriptor of a swept capsule standing for the segment from `top`
// straight down to `top` - (0, length, 0).
ShapeDesc SegmentDown(const Vector3f& top, float length)
{
    ShapeDesc shape(kCapsuleShape);
    // Thin enough to count as a line, yet above zero.
    shape.radius = 0.00001f;
    shape.height = length;
    shape.flags |= kShapeSweptCapsule;
    // A half turn about x: the shape's y axis points down, its origin at the
    // segment's lower end.
    shape.localPose = Pose(Quaternionf(1, 0, 0, 0), top - Vector3f(0, length, 0));
    return shape;
}

// A 4 kg body at the height on four legs of length 1, swept capsules of the
// radius and flags, at the corners of a half-metre square.
ActorDesc BodyOnLegs(float height, float legRadius, uint32_t legFlags)
{
    // The hull is shape 0 and the legs are shapes 1 to 4, an order that callers rely on. In the
    // body's frame the legs run from y = 0 down to -1, so a body standing on them has its origin
    // at 1 and the hull's underside at 0.75.
    ActorDesc desc;
    desc.globalPose.position = Vector3f(0, height, 0);
    desc.mass = 4.0f;
    ShapeDesc hull(kBoxShape);
    hull.dimensions = Vector3f(0.6f, 0.25f, 0.6f);
    desc.shapes.push_back(hull);
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f})
        {
            ShapeDesc leg = SegmentDown(Vector3f(x, 0, z), 1.0f);
            // A radius of 0 asks for the thin one from SegmentDown.
            if (legRadius > 0.0f)
                leg.radius = legRadius;
            leg.flags |= legFlags;
            desc.shapes.push_back(leg);
        }
    return desc;
}
} // namespace

TEST_F(PhysicsKitTest, ASweptCapsuleSpansTheSegmentBehindItsOrigin)
{
    ActorDesc desc;
    desc.shapes.push_back(SegmentDown(Vector3f(1, 2, 3), 1.5f));
    Actor* actor = scene->CreateActor(desc);
    ASSERT_NE(nullptr, actor);
    Vector3f min, max;
    actor->GetShape(0)->GetWorldBounds(min, max);
    // The shape's origin is at the lower end, 2 - 1.5 = 0.5, and the capsule reaches up from there
    // to 2. Spanning the other way, it would lie between -1 and 0.5.
    EXPECT_NEAR(0.5f, min.y, 0.01f);
    EXPECT_NEAR(2.0f, max.y, 0.01f);
    EXPECT_NEAR(1.0f, 0.5f * (min.x + max.x), 1e-4f);
    EXPECT_NEAR(3.0f, 0.5f * (min.z + max.z), 1e-4f);
}

// A body on four legs that are swept capsules: it comes to rest on the legs'
// lower ends, also when it falls so fast that a step moves it more than half
// a leg, and the legs report their touch with the ground.
TEST_F(PhysicsKitTest, ABodyOnSweptCapsuleLegsRestsOnTheirLowerEnds)
{
    struct Case
    {
        float height;
        float speed;
    };
    // At 40 units a second a step of 0.02 s moves the body 0.8, more than half of a leg's length
    // of 1. The legs' ends start 0.2 and 2 above the ground.
    for (Case c : {Case{1.2f, 0.0f}, Case{3.0f, -40.0f}})
    {
        SCOPED_TRACE(c.speed);
        // Gives each case a new SDK and scene. The calls go in this order because SetUp overwrites
        // the pointers; googletest's own TearDown then releases the last SDK. The recorder is not
        // reset by them.
        TearDown();
        SetUp();
        scene->SetGravity(Vector3f(0, -9.81f, 0));
        Actor* ground = Box(Vector3f(0, -1, 0), Vector3f(10, 1, 10));
        Actor* body = scene->CreateActor(BodyOnLegs(c.height, 0.0f, 0));
        ASSERT_NE(nullptr, body);
        body->SetLinearVelocity(Vector3f(0, c.speed, 0));
        bool touched = false;
        for (int i = 0; i < 150; i++)
        {
            recorder.contacts.clear();
            Step();
            for (const auto& contact : recorder.contacts)
                touched |= contact.first.actors[0] == ground || contact.first.actors[1] == ground;
        }
        EXPECT_TRUE(touched);
        // The rest height is the leg's length. Had the legs gone through the ground, the hull
        // would have stopped the body at about 0.25 instead.
        EXPECT_NEAR(1.0f, body->GetGlobalPose().position.y, 0.03f);
        EXPECT_NEAR(0.0f, body->GetGlobalPose().position.x, 0.01f);
        // The cosine of the tilt: 0.999 allows the body to lean by about 2.6 degrees.
        EXPECT_GT(Dot(RotateVectorByQuat(body->GetGlobalPose().rotation, Vector3f(0, 1, 0)), Vector3f(0, 1, 0)),
                  0.999f);
    }
}

// Legs made as triggers and then turned solid stand as legs made solid do:
// the shape follows the flag.
TEST_F(PhysicsKitTest, SweptCapsuleLegsTurnedSolidStandAsSolidOnes)
{
    // Heights with legs solid from the start and with legs switched from triggers. They are
    // compared with each other, so the test fixes no height of its own.
    float rest[2] = {0, 0};
    for (int toggled = 0; toggled < 2; toggled++)
    {
        SCOPED_TRACE(toggled);
        TearDown();
        SetUp();
        scene->SetGravity(Vector3f(0, -9.81f, 0));
        Box(Vector3f(0, -1, 0), Vector3f(10, 1, 10));
        Actor* body = scene->CreateActor(BodyOnLegs(1.2f, 0.2f, toggled ? kTriggerEnable : 0));
        ASSERT_NE(nullptr, body);
        // Shapes 1 to 4 are the legs; shape 0, the hull, was solid all along. Legs that went on
        // acting as triggers would let the body sink onto the hull, far below the first height.
        if (toggled)
            for (int i = 1; i < 5; i++)
                body->GetShape(i)->SetFlag(kTriggerEnable, false);
        for (int i = 0; i < 150; i++)
            Step();
        rest[toggled] = body->GetGlobalPose().position.y;
    }
    EXPECT_NEAR(rest[0], rest[1], 0.03f);
}
