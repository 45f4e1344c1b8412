/*
 * Tests the physics manager through its public calls, against real kit scenes rather than mocks. A
 * fixture registers the classes, builds the message handler and makes one manager active for the
 * length of a test. Tests place colliders with Add and moving kit actors with Body, then step the
 * manager or send rays and compare the results. Messages sent during a step end as strings in one
 * shared journal, so a test can check receiver, argument and order together. Expected distances
 * follow from the positions and half sizes given in each test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastInterface.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace PhysicsManagerTest
{
// "receiver.message(argument)" for every physics message received.
std::vector<std::string> gJournal;

// Add puts one on each game object it makes. It keeps no state of its own: all instances write to
// gJournal, which is what preserves the order of messages between different receivers.
class Journal : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(Journal, Component)
public:
    Journal(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    // Registered as a plain callback, so the receiver arrives untyped. The cast is right only
    // because SetUp registers this function for the Journal class ID alone. The data type tells
    // how the payload pointer must be read; with neither of the two types the argument stays empty
    // and the entry ends in "()".
    static void Note(void* receiver, int messageIndex, MessageData& data)
    {
        Journal* self = static_cast<Journal*>(receiver);
        std::string argument;
        if (data.type == kColliderClassID)
            argument = reinterpret_cast<Object*>(data.data)->GetName();
        else if (data.type == kMessageParameterCollision)
        {
            const CollisionReport& report = *reinterpret_cast<CollisionReport*>(data.data);
            // The receiver field tells which of the two sides this call is for; anything but zero
            // is written as side 1.
            argument = std::string("side ") + (report.receiver ? "1" : "0");
        }
        gJournal.push_back(std::string(self->GetGameObject().GetName()) + "." +
                           GetMessageHandler().GetMessageName(messageIndex) + "(" + argument + ")");
    }
};
// SetUp registers the message callbacks under this same class ID, so the number must be changed in
// both places or no message reaches Note.
IMPLEMENT_CLASS(Journal, 220)
} // namespace PhysicsManagerTest

using PhysicsManagerTest::gJournal;
using PhysicsManagerTest::Journal;

namespace
{
// Gives each test a fresh class registry, message handler and active manager, and destroys what
// Add and Body made. Objects a test produces by itself must be deleted there or have their ID put
// in made.
class PhysicsManagerTest : public ::testing::Test
{
protected:
    // The order matters: classes are registered before they are initialised, the message callbacks
    // are registered between the identifiers' set-up and BuildMessageHandler, and the manager is
    // produced last, when its class exists.
    void SetUp() override
    {
        Object::CleanupAllClasses();
        Object::RegisterClassCallbacks(kGameObjectClassID, GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        RegisterDynamicsClasses();
        Journal::RegisterClass();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        // Trigger messages carry the other collider and contact messages a collision report. The
        // type given here is the one Note compares with data.type.
        for (const MessageIdentifier* message : {&kEnterTrigger, &kExitTrigger, &kStayTrigger})
            RegisterMessageCallback(220, *message, Journal::Note, kColliderClassID);
        for (const MessageIdentifier* message : {&kEnterContact, &kExitContact, &kStayContact})
            RegisterMessageCallback(220, *message, Journal::Note, kMessageParameterCollision);
        BuildMessageHandler();
        // Static because SetGameObjectServices is given its address: a local would be gone once
        // SetUp returns, while the test body still makes and moves game objects.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        manager = Object::Produce<PhysicsManager>();
        manager->Reset();
        // The manager enters the context before OnAwake, so code that looks up the active manager
        // during the awake finds this one.
        SetContextManager(ManagerContext::kPhysicsManager, manager);
        manager->OnAwake(0);
        // The journal is a global and outlives the fixture, so entries from an earlier test would
        // otherwise be counted here.
        gJournal.clear();
    }

    // Takes things down in the reverse of their dependence: objects and actors go while the
    // manager and its scene still exist, the context slot is emptied before the manager is deleted
    // so that nothing can look up a freed one, and the classes go last.
    void TearDown() override
    {
        // IDs are kept instead of pointers because a test may destroy an object itself. The
        // look-up then gives null and the object is skipped, as with the wall in the last test.
        for (InstanceID id : made)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, true);
        // The actors are handed to whichever scene is current now. A test that has the scene made
        // again must therefore call Body only afterwards, or this would release an actor of the
        // old scene.
        for (PhysicsKit::Actor* actor : actors)
            GetPhysicsScene()->ReleaseActor(*actor);
        SetContextManager(ManagerContext::kPhysicsManager, nullptr);
        DeleteObject(manager);
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
    }

    // Makes a game object with a transform, a collider of type T and a Journal. Layer and position
    // are set before the collider is added, so the collider starts out in its final place. The
    // returned pointer belongs to the game object; only the game object's ID is recorded, since
    // its components go with it.
    template<class T>
    T* Add(const char* name, const Vector3f& position, int layer = 0)
    {
        // The list of component names ends at the null pointer.
        const char* const components[] = {"Transform", nullptr};
        GameObject* go = CreateGameObject(name, true, 0, components);
        go->SetLayer(layer);
        go->QueryComponent<Transform>()->SetPosition(position);
        made.push_back(go->GetInstanceID());
        T* collider = static_cast<T*>(AddComponentChecked(*go, T::GetClassIDStatic(), nullptr, nullptr));
        go->AddComponentInternal(Object::Produce<Journal>());
        return collider;
    }

    // A moving kit actor that stands for a rigid body: its shape names a
    // collider that has no shape of its own.
    PhysicsKit::Actor* Body(Collider& stand, const Vector3f& position, float half = 0.5f)
    {
        // Without this the collider's own shape would stay in the scene beside the actor's, and
        // rays and triggers could meet both.
        stand.SetEnabled(false);
        PhysicsKit::ActorDesc desc;
        desc.globalPose.position = position;
        desc.mass = 1.0f;
        desc.group = 1;
        PhysicsKit::ShapeDesc shape(PhysicsKit::kBoxShape);
        // Kit box dimensions are half sizes: the default 0.5 gives a unit cube, so a body at z = 5
        // has its front face at 4.5.
        shape.dimensions = Vector3f(half, half, half);
        // This link lets the kit's reports and ray hits be traced back to a collider. Messages
        // about the actor go to the stand's game object and carry its name, wherever its transform
        // is.
        shape.userData = &stand;
        desc.shapes.push_back(shape);
        actors.push_back(GetPhysicsScene()->CreateActor(desc));
        return actors.back();
    }

    // Owned by the fixture from SetUp to TearDown, and the active manager for all that time.
    PhysicsManager* manager;
    // Instance IDs of game objects and materials to destroy in TearDown; an entry may already be
    // dead by then.
    std::vector<InstanceID> made;
    std::vector<PhysicsKit::Actor*> actors;
};

TEST_F(PhysicsManagerTest, SettingsRoundTripByteExactAndTheOldFieldNameIsAccepted)
{
    manager->SetGravity(Vector3f(1, -2, 3));
    manager->SetBounceThreshold(3.0f);
    manager->SetSleepVelocity(0.5f);
    // Deliberately too large: the loaded manager below has 100.
    manager->SetSolverIterationCount(1000);
    manager->IgnoreLayerCollision(8, 9, true);
    std::vector<UInt8> bytes = WriteObjectBytes(*manager);

    // This copy is never put in the context, so it only holds settings; the scene stays with the
    // fixture's manager.
    PhysicsManager* loaded = Object::Produce<PhysicsManager>();
    // The reader must consume exactly the bytes that were written; a field read too much or too
    // little shows up here before any value is compared.
    ASSERT_EQ(long(bytes.size()),
              ReadTransfer(bytes, [&](BinaryTransferReader& transfer) { loaded->TransferRead(transfer); }));
    EXPECT_EQ(Vector3f(1, -2, 3), loaded->GetGravity());
    EXPECT_FLOAT_EQ(3.0f, loaded->GetBounceThreshold());
    EXPECT_FLOAT_EQ(0.5f, loaded->GetSleepVelocity());
    EXPECT_EQ(100, loaded->GetSolverIterationCount());
    // One ignored pair clears two bits, bit 9 in row 8 and bit 8 in row 9, so the matrix stays
    // symmetric.
    EXPECT_EQ(0u, loaded->GetLayerCollisionMask(8) & (1u << 9));
    EXPECT_EQ(0u, loaded->GetLayerCollisionMask(9) & (1u << 8));
    // Writing the copy again must give the same bytes, which also covers the settings not compared
    // one by one above.
    EXPECT_EQ(bytes, WriteObjectBytes(*loaded));
    DeleteObject(loaded);
}

TEST_F(PhysicsManagerTest, AShortLayerMatrixIsPaddedWithCollidingRowsAndWarned)
{
    // The stored form with three rows only: gravity, material, five
    // settings, the count, the flag (aligned), then the rows.
    std::vector<UInt8> bytes = WriteObjectBytes(*manager);
    // The matrix is the last thing in the stream: a count of 4 bytes and 32 rows of 4 bytes, 132
    // bytes in all. A field written after it would make this offset wrong.
    const size_t matrixAt = bytes.size() - 4 - 32 * 4;
    bytes.resize(matrixAt);
    // The first number is the row count; the other three are the masks of rows 0 to 2. Row 1
    // therefore reads back as 0x2.
    UInt32 rows[4] = {3, 0x1, 0x2, 0x4};
    bytes.insert(bytes.end(), reinterpret_cast<UInt8*>(rows), reinterpret_cast<UInt8*>(rows) + sizeof(rows));
    PhysicsManager* loaded = Object::Produce<PhysicsManager>();
    ConsoleCapture console;
    ASSERT_EQ(long(bytes.size()),
              ReadTransfer(bytes, [&](BinaryTransferReader& transfer) { loaded->TransferRead(transfer); }));
    EXPECT_TRUE(console.Contains("has 3 rows instead of 32"));
    EXPECT_EQ(0x2u, loaded->GetLayerCollisionMask(1));
    // Row 31 is not in the stream, so it gets the filler with every bit set: a layer without a
    // stored row collides with all layers.
    EXPECT_EQ(0xFFFFFFFFu, loaded->GetLayerCollisionMask(31));
    DeleteObject(loaded);
}

TEST_F(PhysicsManagerTest, LayerNumbersOutsideTheLayersAreRefused)
{
    struct Case
    {
        int a, b;
    } cases[] = {{32, 0}, {-1, 3}, {0, 32}};
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the counts apart. Two messages are expected because
        // both the setter and the getter refuse the numbers.
        ConsoleCapture console;
        manager->IgnoreLayerCollision(c.a, c.b, true);
        EXPECT_FALSE(manager->GetIgnoreLayerCollision(c.a, c.b));
        EXPECT_EQ(2u, console.Count("layer numbers must be between 0 and 32"));
    }
    // A refused call must leave no trace, so all rows still have every bit set.
    for (int layer = 0; layer < 32; layer++)
        EXPECT_EQ(0xFFFFFFFFu, manager->GetLayerCollisionMask(layer));
    // A valid pair still works after the refusals and can be asked for in either order.
    manager->IgnoreLayerCollision(4, 5, true);
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(5, 4));
}

TEST_F(PhysicsManagerTest, SettingsMadeBeforeTheFirstColliderReachTheScenesItMakes)
{
    // The scenes are made with the first physics object; until then the
    // manager keeps what it is told and a ray meets nothing.
    manager->SetGravity(Vector3f(0, -3, 0));
    manager->IgnoreLayerCollision(8, 9, true);
    RaycastHit hit;
    EXPECT_FALSE(manager->Raycast(Vector3f(0, 10, 0), Vector3f(0, -1, 0), 100.0f, hit, -1));
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(9, 8));
    BoxCollider* floor = Add<BoxCollider>("floor", Vector3f::zero);
    PhysicsKit::Scene* scene = GetPhysicsScene();
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(Vector3f(0, -3, 0), scene->GetGravity());
    // The scene's flag has the opposite sense of the manager's: false means the pair is ignored.
    // The pair 8, 8 shows that the rest of row 8 is untouched.
    EXPECT_FALSE(scene->GetGroupCollisionFlag(8, 9));
    EXPECT_TRUE(scene->GetGroupCollisionFlag(8, 8));
    ASSERT_TRUE(manager->Raycast(Vector3f(0, 10, 0), Vector3f(0, -1, 0), 100.0f, hit, -1));
    EXPECT_EQ(floor, hit.m_Collider);
}

TEST_F(PhysicsManagerTest, RaycastsHitBoxCollidersSizedAndScaledByTheirTransforms)
{
    BoxCollider* box = Add<BoxCollider>("tile", Vector3f(0, 0, 10));
    box->SetSize(Vector3f(1, 2, 1));
    // The centre lies at z = 10 - 1 = 9 and half the depth is 0.5, so the ray meets the front face
    // at 8.5.
    box->SetCenter(Vector3f(0, 0, -1));
    RaycastHit hit;
    ASSERT_TRUE(manager->Raycast(Vector3f::zero, Vector3f(0, 0, 1), std::numeric_limits<float>::infinity(), hit,
                                 PhysicsManager::kDefaultRaycastLayers));
    EXPECT_EQ(box, hit.m_Collider);
    EXPECT_NEAR(8.5f, hit.m_Distance, 1e-3f);
    // Scaling the transform scales the kit box: half depth 1.5 now.
    box->GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 1, 3));
    ASSERT_TRUE(manager->Raycast(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, hit, -1));
    // The centre is scaled too: (0, 0, 7), front face at 5.5.
    EXPECT_NEAR(5.5f, hit.m_Distance, 1e-3f);
    // Scaling changes only the kit's shape; the collider's own size stays in unscaled units.
    EXPECT_EQ(Vector3f(1, 2, 1), box->GetSize());
    // Layer 2 is outside the default mask.
    box->GetGameObject().SetLayer(2);
    box->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 10));
    Add<BoxCollider>("probe", Vector3f(50, 0, 0))->GetGameObject().SetLayer(2);
    EXPECT_FALSE(manager->RaycastTest(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, PhysicsManager::kDefaultRaycastLayers));
}

TEST_F(PhysicsManagerTest, BatchedSegmentsHitTheNearestColliderAndCanLeaveMovingOnesOut)
{
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast) << "the manager installs the batch raycast while the kit exists";
    Add<BoxCollider>("wall", Vector3f(0, 0, 10));
    BoxCollider* stand = Add<BoxCollider>("body", Vector3f(0, 0, 5));
    Body(*stand, Vector3f(0, 0, 5));

    dynamic_array<RaycastSegment> segments;
    // The user index starts at 100 so that it cannot be mistaken for the position in the array,
    // which is what the hits report as segmentIndex.
    auto segment = [&](const Vector3f& from, const Vector3f& to) {
        RaycastSegment s;
        s.userIndex = SInt32(segments.size()) + 100;
        s.from = from;
        s.to = to;
        segments.push_back(s);
    };
    segment(Vector3f(0, 0, 0), Vector3f(0, 0, 20));   // the body first, the wall behind it
    segment(Vector3f(3, 0, 0), Vector3f(3, 0, 20));   // beside both
    segment(Vector3f(0, 0, 0), Vector3f(0, 0, 0));    // no length
    segment(Vector3f(0, 0, 20), Vector3f(0, 0, 11));  // from behind, stops short of the wall
    segment(Vector3f(0, 0, 20), Vector3f(0, 0, 9));   // from behind, into the wall

    dynamic_array<RaycastSegmentHit> hits;
    // The caller provides the room, and the contents start undefined. Only as many entries as
    // BatchRaycast returns may be read.
    hits.resize_uninitialized(segments.size());
    // Of the five segments only 0 and 4 hit. Segment 0 stops at the body's face at 5 - 0.5 = 4.5;
    // segment 4 comes from behind and meets the wall at 10.5, which segment 3, ending at 11, never
    // reaches. Hits are packed without gaps, so the second entry belongs to segment 4.
    ASSERT_EQ(2u, raycast->BatchRaycast(segments, hits, ~0u, false));
    EXPECT_EQ(0, hits[0].segmentIndex);
    EXPECT_NEAR(4.5f, hits[0].point.z, 1e-3f);
    EXPECT_NEAR(-1.0f, hits[0].normal.z, 1e-3f);
    EXPECT_EQ(4, hits[1].segmentIndex);
    EXPECT_NEAR(10.5f, hits[1].point.z, 1e-3f);

    // Static colliders only: the first segment passes the body and meets the wall.
    ASSERT_EQ(2u, raycast->BatchRaycast(segments, hits, ~0u, true));
    EXPECT_EQ(0, hits[0].segmentIndex);
    EXPECT_NEAR(9.5f, hits[0].point.z, 1e-3f);

    // A mask without the colliders' layer, or too little room for the hits, finds nothing.
    EXPECT_EQ(0u, raycast->BatchRaycast(segments, hits, 1u << 5, false));
    dynamic_array<RaycastSegmentHit> small;
    // One slot for five segments: the call gives up altogether and does not fill the slot it has.
    small.resize_uninitialized(1);
    EXPECT_EQ(0u, raycast->BatchRaycast(segments, small, ~0u, false));

    // Particle jobs cast from several workers at once.
    std::vector<std::thread> workers;
    // One counter per worker, each written by its own thread only, so no lock is needed. They may
    // be read after the joins.
    std::vector<size_t> found(4, 0);
    for (size_t t = 0; t < found.size(); ++t)
        workers.emplace_back([&, t] {
            // The segments are shared and only read, but each worker needs its own output array.
            dynamic_array<RaycastSegmentHit> own;
            own.resize_uninitialized(segments.size());
            for (int round = 0; round < 200; ++round)
                found[t] += raycast->BatchRaycast(segments, own, ~0u, false);
        });
    for (std::thread& worker : workers)
        worker.join();
    // 200 rounds with the same two hits each make 400; a different sum means that casts running at
    // once disturbed each other.
    for (size_t count : found)
        EXPECT_EQ(400u, count);
}

TEST_F(PhysicsManagerTest, BatchedSegmentsAreCastOnlyAtCollidersTheirBoxesMeet)
{
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast);
    // A unit box at the origin: its faces at +-0.5.
    Add<BoxCollider>("box", Vector3f::zero);
    struct Case
    {
        float z;
        bool hits;
    };
    // Segments falling past the face z = 0.5 at the given depth: inside
    // the box, on the face, and just beside it. The kit's rounded ray test
    // still meets the box a few millimetres beside its faces, but a
    // segment whose own box misses the collider's bounds is not cast.
    const Case cases[] = {{0.49f, true}, {0.5f, true}, {0.503f, false}, {0.508f, false}, {0.6f, false}};
    dynamic_array<RaycastSegment> segments;
    for (const Case& c : cases)
    {
        RaycastSegment s;
        s.userIndex = 0;
        // Each segment slants down from y = 1.01 to 0.41 at a constant z, so one that hits crosses
        // the top face at y = 0.5.
        s.from = Vector3f(-0.15f, 1.01f, c.z);
        s.to = Vector3f(-0.2f, 0.41f, c.z);
        segments.push_back(s);
    }
    // Segment 3 runs at z = 0.508, eight millimetres beside the box. The scene's single ray still
    // hits it, so the miss expected from the batch below must come from the test of the boxes and
    // not from the kit's ray.
    const Vector3f delta = segments[3].to - segments[3].from;
    EXPECT_TRUE(manager->RaycastTest(segments[3].from, Normalize(delta), Magnitude(delta), -1))
        << "the scene's ray meets the box beside its face";

    dynamic_array<RaycastSegmentHit> hits;
    hits.resize_uninitialized(segments.size());
    const size_t found = raycast->BatchRaycast(segments, hits, ~0u, false);
    // The hits are packed and the user indices are all 0, so segmentIndex is used to get back one
    // flag per segment.
    std::vector<bool> hit(segments.size(), false);
    for (size_t k = 0; k < found; ++k)
        hit[size_t(hits[k].segmentIndex)] = true;
    for (size_t j = 0; j < segments.size(); ++j)
        EXPECT_EQ(cases[j].hits, hit[j]) << "z " << cases[j].z;
    for (size_t k = 0; k < found; ++k)
        EXPECT_NEAR(0.5f, hits[k].point.y, 1e-2f);
}

TEST_F(PhysicsManagerTest, ABatchedSegmentsRayBoxIsWidenedBeforeItIsMatchedWithTheColliders)
{
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast);
    // Set before the trigger is made, so the trigger is marked under this setting from the start.
    manager->SetRaycastsHitTriggers(false);
    // A unit box at the origin (bounds widened to z = 0.5 + 1e-5) and a
    // trigger around the segments: the trigger takes no rays, but the
    // segments' own boxes meet it, so they are cast at the colliders.
    Add<BoxCollider>("box", Vector3f::zero);
    // This unit box spans z from 0.5 to 1.5 and y from 0.21 to 1.21, so it holds the upper part of
    // the two segments just past the face.
    Add<BoxCollider>("trigger", Vector3f(-0.175f, 0.71f, 1.0f))->SetIsTrigger(true);
    struct Case
    {
        float z;
        bool hits;
    };
    // The first segment falls through the box, so the batch's bounds take
    // it in. Falling past the face z = 0.5 at 1.5e-5 the ray's widened box
    // still meets the box's widened bounds; at 2.5e-5 it does not.
    const Case cases[] = {{0.49f, true}, {0.500015f, true}, {0.500025f, false}};
    dynamic_array<RaycastSegment> segments;
    for (const Case& c : cases)
    {
        RaycastSegment s;
        s.userIndex = 0;
        s.from = Vector3f(-0.15f, 1.01f, c.z);
        s.to = Vector3f(-0.2f, 0.41f, c.z);
        segments.push_back(s);
    }
    dynamic_array<RaycastSegmentHit> hits;
    hits.resize_uninitialized(segments.size());
    const size_t found = raycast->BatchRaycast(segments, hits, ~0u, false);
    std::vector<bool> hit(segments.size(), false);
    for (size_t k = 0; k < found; ++k)
        hit[size_t(hits[k].segmentIndex)] = true;
    // With the collider's bounds ending at 0.5 + 1e-5, the second segment lies 5e-6 outside them
    // and the third 1.5e-5. The ray's box must therefore be widened by at least the first amount
    // and by less than the second.
    for (size_t j = 0; j < segments.size(); ++j)
        EXPECT_EQ(cases[j].hits, hit[j]) << "z " << cases[j].z;
}

TEST_F(PhysicsManagerTest, ABatchWhoseBoundsHoldMoreThanTheCandidateListStillMeetsEveryCollider)
{
    IRaycast* raycast = GetRaycastInterface();
    ASSERT_NE(nullptr, raycast);
    // 300 unit boxes in a row along x, two units apart; one segment drops
    // onto each of the first and the last, so the batch's bounds hold all.
    const int count = 300;
    for (int i = 0; i < count; ++i)
        Add<BoxCollider>("box", Vector3f(2.0f * i, 0, 0));
    dynamic_array<RaycastSegment> segments;
    // The two segments fall at x = 0 and x = 598. The gaps between boxes are one unit wide, so
    // each segment has just one box under it.
    for (int i : {0, count - 1})
    {
        RaycastSegment s;
        s.userIndex = 0;
        s.from = Vector3f(2.0f * i, 3, 0);
        s.to = Vector3f(2.0f * i, -3, 0);
        segments.push_back(s);
    }
    // No collider here has a body, so both modes must find the same two hits.
    for (bool staticOnly : {false, true})
    {
        dynamic_array<RaycastSegmentHit> hits;
        hits.resize_uninitialized(segments.size());
        ASSERT_EQ(2u, raycast->BatchRaycast(segments, hits, ~0u, staticOnly)) << "static only " << staticOnly;
        for (size_t k = 0; k < 2; ++k)
        {
            EXPECT_EQ(SInt32(k), hits[k].segmentIndex);
            // All boxes look alike; the x of the hit point shows that the segment met the box
            // beneath it.
            EXPECT_NEAR(segments[k].from.x, hits[k].point.x, 1e-3f);
            EXPECT_NEAR(0.5f, hits[k].point.y, 1e-3f);
        }
    }
}

TEST_F(PhysicsManagerTest, PrimitiveCollidersGiveTheKitTheirScaledSizes)
{
    BoxCollider* box = Add<BoxCollider>("box", Vector3f::zero);
    // Half sizes are 0.5 times the scale without its sign: 2, -3 and 0.5 give 1, 1.5 and 0.25.
    box->GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(2, -3, 0.5f));
    EXPECT_EQ(Vector3f(1, 1.5f, 0.25f), box->GetShape()->GetDimensions());
    SphereCollider* sphere = Add<SphereCollider>("sphere", Vector3f(10, 0, 0));
    // A sphere cannot be stretched, so the largest scale counts: 0.5 * 3 = 1.5.
    sphere->GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 3, 2));
    EXPECT_FLOAT_EQ(1.5f, sphere->GetShape()->GetRadius());
    // The kit never gets a radius of zero; the value is raised to a tiny one.
    sphere->SetRadius(0.0f);
    EXPECT_FLOAT_EQ(0.00001f, sphere->GetShape()->GetRadius());
    CapsuleCollider* capsule = Add<CapsuleCollider>("capsule", Vector3f(20, 0, 0));
    EXPECT_FLOAT_EQ(0.5f, capsule->GetShape()->GetRadius());
    // The kit's height covers only the part between the caps. By default nothing is left of it,
    // and it too is raised to the tiny minimum.
    EXPECT_FLOAT_EQ(0.00001f, capsule->GetShape()->GetHeight());
    capsule->SetHeight(3.0f);
    // 3 less two caps of radius 0.5 leaves 2.
    EXPECT_FLOAT_EQ(2.0f, capsule->GetShape()->GetHeight());
    // A direction that names no axis is kept as given, but the shape still lies along y, as the
    // ray from above shows.
    capsule->SetDirection(5);
    EXPECT_EQ(5, capsule->GetDirection());
    // Along y: a ray from above meets the top cap at 20 + 1.5.
    RaycastHit hit;
    ASSERT_TRUE(manager->Raycast(Vector3f(20, 10, 0), Vector3f(0, -1, 0), 100.0f, hit, -1));
    EXPECT_NEAR(10.0f - 1.5f, hit.m_Distance, 1e-3f);
    // Direction 0 lays the capsule along x: the ray from x = 30 meets its end at 20 + 1.5.
    capsule->SetDirection(0);
    ASSERT_TRUE(manager->Raycast(Vector3f(30, 0, 0), Vector3f(-1, 0, 0), 100.0f, hit, -1));
    EXPECT_NEAR(10.0f - 1.5f, hit.m_Distance, 1e-3f);
}

TEST_F(PhysicsManagerTest, TriggerMessagesGoToBothSidesInOrderAndOnlyOnce)
{
    BoxCollider* trigger = Add<BoxCollider>("trigger", Vector3f::zero);
    trigger->SetIsTrigger(true);
    trigger->SetSize(Vector3f(2, 2, 2));
    BoxCollider* stand = Add<BoxCollider>("body", Vector3f::zero);
    // The body starts inside the trigger, so the very first step reports an enter.
    PhysicsKit::Actor* body = Body(*stand, Vector3f::zero);
    manager->FixedUpdate();
    ASSERT_EQ(2u, gJournal.size());
    EXPECT_EQ("trigger.OnTriggerEnter(body)", gJournal[0]);
    EXPECT_EQ("body.OnTriggerEnter(trigger)", gJournal[1]);
    // Cleared after each step so that the next comparison sees the messages of one step only.
    gJournal.clear();
    manager->FixedUpdate();
    EXPECT_EQ((std::vector<std::string>{"trigger.OnTriggerStay(body)", "body.OnTriggerStay(trigger)"}), gJournal);
    gJournal.clear();
    // Twenty units up is well clear of the trigger, so the next step must report an exit and no
    // further stay.
    body->SetGlobalPosition(Vector3f(0, 20, 0));
    manager->FixedUpdate();
    EXPECT_EQ((std::vector<std::string>{"trigger.OnTriggerExit(body)", "body.OnTriggerExit(trigger)"}), gJournal);
}

TEST_F(PhysicsManagerTest, AnotherManagerMadeAndDeletedLeavesTheReportsWithTheActiveOne)
{
    // A second manager (a loaded copy, the data tool's) must neither take
    // the scene's reports nor leave them pointing at its freed queues.
    DeleteObject(Object::Produce<PhysicsManager>());
    BoxCollider* trigger = Add<BoxCollider>("trigger", Vector3f::zero);
    trigger->SetIsTrigger(true);
    Body(*Add<BoxCollider>("body", Vector3f::zero), Vector3f::zero);
    manager->FixedUpdate();
    // One enter for each side; an empty journal would mean that the second manager took the
    // reports with it.
    EXPECT_EQ(2u, gJournal.size());
}

TEST_F(PhysicsManagerTest, ZeroTimeEventsWaitForTheFixedStepAndDieWithTheirCollider)
{
    BoxCollider* trigger = Add<BoxCollider>("trigger", Vector3f::zero);
    trigger->SetIsTrigger(true);
    BoxCollider* stand = Add<BoxCollider>("body", Vector3f::zero);
    Body(*stand, Vector3f::zero);
    manager->SimulateZeroTime();
    EXPECT_TRUE(gJournal.empty());
    // The pair is queued once, although delivery would send two messages, one to each side.
    EXPECT_EQ(1u, manager->GetTriggerQueue().size());
    // Only the collider is destroyed, not its game object. Its queued events must go at the same
    // moment, or the next fixed step would deliver an event that names a freed collider.
    DestroyObjectImmediate(trigger, true);
    EXPECT_TRUE(manager->GetTriggerQueue().empty());
    manager->FixedUpdate();
    EXPECT_TRUE(gJournal.empty());
}

TEST_F(PhysicsManagerTest, ZeroTimeEventsAreDeliveredByTheNextFixedStep)
{
    BoxCollider* trigger = Add<BoxCollider>("trigger", Vector3f::zero);
    trigger->SetIsTrigger(true);
    Body(*Add<BoxCollider>("body", Vector3f::zero), Vector3f::zero);
    // Two steps of zero time queue an enter and a stay, and the fixed step adds a second stay.
    // Each goes to both sides, which makes six entries, oldest event first.
    manager->SimulateZeroTime();
    manager->SimulateZeroTime();
    EXPECT_TRUE(gJournal.empty());
    manager->FixedUpdate();
    EXPECT_EQ((std::vector<std::string>{"trigger.OnTriggerEnter(body)", "body.OnTriggerEnter(trigger)",
                                        "trigger.OnTriggerStay(body)", "body.OnTriggerStay(trigger)",
                                        "trigger.OnTriggerStay(body)", "body.OnTriggerStay(trigger)"}),
              gJournal);
}

TEST_F(PhysicsManagerTest, CollisionsGoToSideZeroThenSideOne)
{
    BoxCollider* ground = Add<BoxCollider>("ground", Vector3f(0, -1, 0));
    // Two units high around y = -1, so the top of the ground is at y = 0.
    ground->SetSize(Vector3f(20, 2, 20));
    // A script with collision handlers puts the static actor in group 2.
    ground->SupportedMessagesDidChange(Collider::kHasCollisionStay);
    // With half size 0.5 at y = 0.45 the body reaches down to -0.05 and already overlaps the
    // ground, so the first step finds the contact without waiting for a fall.
    Body(*Add<BoxCollider>("body", Vector3f::zero), Vector3f(0, 0.45f, 0));
    manager->FixedUpdate();
    ASSERT_EQ(2u, gJournal.size());
    EXPECT_EQ("ground.OnCollisionEnter(side 0)", gJournal[0]);
    EXPECT_EQ("body.OnCollisionEnter(side 1)", gJournal[1]);
    gJournal.clear();
    manager->FixedUpdate();
    EXPECT_EQ((std::vector<std::string>{"ground.OnCollisionStay(side 0)", "body.OnCollisionStay(side 1)"}), gJournal);
}

TEST_F(PhysicsManagerTest, IgnoredLayersAndIgnoredPairsSendNothing)
{
    BoxCollider* trigger = Add<BoxCollider>("trigger", Vector3f::zero, 8);
    trigger->SetIsTrigger(true);
    BoxCollider* stand = Add<BoxCollider>("body", Vector3f::zero);
    PhysicsKit::Actor* body = Body(*stand, Vector3f::zero);
    // The kit shape was made directly and does not take a layer from its stand, so its group is
    // set by hand to the layer ignored below.
    body->GetShape(0)->SetGroup(9);
    manager->IgnoreLayerCollision(8, 9, true);
    manager->FixedUpdate();
    EXPECT_TRUE(gJournal.empty());

    BoxCollider* a = Add<BoxCollider>("a", Vector3f(5, 0, 0));
    BoxCollider* b = Add<BoxCollider>("b", Vector3f(5, 0, 0));
    manager->IgnoreCollision(*a, *b, true);
    // Once one collider is disabled, the same call that was made with both enabled can only warn.
    b->SetEnabled(false);
    ConsoleCapture console;
    manager->IgnoreCollision(*a, *b, true);
    EXPECT_TRUE(console.Contains("Both colliders need to be activated"));
}

TEST_F(PhysicsManagerTest, TriggersAreHiddenFromRaysUnlessRaycastsHitTriggers)
{
    manager->SetRaycastsHitTriggers(false);
    BoxCollider* trigger = Add<BoxCollider>("trigger", Vector3f(0, 0, 5));
    trigger->SetIsTrigger(true);
    RaycastHit hit;
    EXPECT_FALSE(manager->Raycast(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, hit, -1));
    manager->SetRaycastsHitTriggers(true);
    // The flag is set again after the setting changes. The test therefore does not show whether a
    // trigger marked earlier would follow the new setting by itself.
    trigger->SetIsTrigger(true);
    EXPECT_TRUE(manager->Raycast(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, hit, -1));
}

TEST_F(PhysicsManagerTest, QueriesOfEveryKind)
{
    BoxCollider* near = Add<BoxCollider>("near", Vector3f(0, 0, 5));
    Add<BoxCollider>("far", Vector3f(0, 0, 10));
    EXPECT_EQ(2u, manager->RaycastAll(Vector3f::zero, Vector3f(0, 0, 1), 100.0f, -1).size());
    // A length of 7 passes the near face at 4.5 but ends before the far one at 9.5.
    EXPECT_EQ(1u, manager->RaycastAll(Vector3f::zero, Vector3f(0, 0, 1), 7.0f, -1).size());
    RaycastHit hit;
    // With both end points equal the capsule is a sphere of radius 0.5. It touches the face at 4.5
    // after travelling 4.
    ASSERT_TRUE(manager->CapsuleCast(Vector3f::zero, Vector3f::zero, 0.5f, Vector3f(0, 0, 1),
                                     std::numeric_limits<float>::infinity(), hit, -1));
    EXPECT_EQ(near, hit.m_Collider);
    EXPECT_NEAR(4.0f, hit.m_Distance, 5e-3f);
    EXPECT_EQ(2u, manager->CapsuleCastAll(Vector3f::zero, Vector3f::zero, 0.5f, Vector3f(0, 0, 1), 100.0f, -1).size());
    // The face is 0.5 from the sphere's centre: radius 0.6 reaches it, 0.4 does not.
    EXPECT_TRUE(manager->CheckSphere(Vector3f(0, 0, 4), 0.6f, -1));
    EXPECT_FALSE(manager->CheckSphere(Vector3f(0, 0, 4), 0.4f, -1));
    // The lower end at y = 0.6 with radius 0.2 reaches down to 0.4, below the box's top at 0.5.
    EXPECT_TRUE(manager->CheckCapsule(Vector3f(0, 2, 5), Vector3f(0, 0.6f, 5), 0.2f, -1));
    ASSERT_EQ(1u, manager->OverlapSphere(Vector3f(0, 0, 4), 0.6f, -1).size());
    EXPECT_EQ(near, manager->OverlapSphere(Vector3f(0, 0, 4), 0.6f, -1)[0]);
    // A mask of 0 holds no layer, so nothing is found even where the sphere overlaps the box.
    EXPECT_TRUE(manager->OverlapSphere(Vector3f(0, 0, 4), 0.6f, 0).empty());
}

// A bounciness above 1 reaches the kit as set until the material's next
// awake clamps it; later friction changes keep the clamped value, and the
// scene's default takes the material's kit material as it stands.
TEST_F(PhysicsManagerTest, MaterialSettersChangeOnlyTheirValueAndTheDefaultFollowsTheKitMaterial)
{
    PhysicMaterial* material = Object::Produce<PhysicMaterial>();
    made.push_back(material->GetInstanceID());
    material->Reset();
    material->OnAwake(0);
    manager->SetDefaultMaterial(PPtr<PhysicMaterial>(material));
    // Both references look into the live kit materials, so each step's effect is seen without
    // fetching them again. They hold only as long as the scene is not made anew.
    const PhysicsKit::MaterialDesc& own =
        GetPhysicsScene()->GetMaterialFromIndex(material->GetMaterialIndex())->GetDesc();
    // The material at index 0 is the scene's default, which SetDefaultMaterial fills.
    const PhysicsKit::MaterialDesc& scene = GetPhysicsScene()->GetMaterialFromIndex(0)->GetDesc();
    struct Step
    {
        const char* what;
        void (*apply)(PhysicMaterial&);
        float ownRestitution, ownDynamicFriction, sceneRestitution, sceneDynamicFriction;
    };
    // The steps build on each other and must stay in order. After the dynamic friction step the
    // material's own value is 0.7 while the scene still has 0.4; only the following static
    // friction 2 step brings 0.7 to the scene.
    const Step steps[] = {
        {"bounciness 2", [](PhysicMaterial& m) { m.SetBounciness(2.0f); }, 2.0f, 0.4f, 2.0f, 0.4f},
        {"awake", [](PhysicMaterial& m) { m.OnAwake(0); }, 1.0f, 0.4f, 1.0f, 0.4f},
        {"dynamic friction", [](PhysicMaterial& m) { m.SetDynamicFriction(0.7f); }, 1.0f, 0.7f, 1.0f, 0.4f},
        {"static friction 2", [](PhysicMaterial& m) { m.SetStaticFriction2(0.3f); }, 1.0f, 0.7f, 1.0f, 0.7f},
    };
    for (const Step& step : steps)
    {
        step.apply(*material);
        EXPECT_FLOAT_EQ(step.ownRestitution, own.restitution) << step.what;
        EXPECT_FLOAT_EQ(step.ownDynamicFriction, own.dynamicFriction) << step.what;
        EXPECT_FLOAT_EQ(step.sceneRestitution, scene.restitution) << step.what;
        EXPECT_FLOAT_EQ(step.sceneDynamicFriction, scene.dynamicFriction) << step.what;
    }
    // The clamp at awake touches only the kit's value; the material still reports the 2 it was
    // given.
    EXPECT_FLOAT_EQ(2.0f, material->GetBounciness());
    EXPECT_FLOAT_EQ(0.3f, scene.staticFrictionV);
    // Takes the material out of the default's place before TearDown destroys it.
    manager->SetDefaultMaterial(PPtr<PhysicMaterial>());
}

// The kit's direction of anisotropy follows the material's: unit length
// when on, none at all when the direction is too short to switch it on.
TEST_F(PhysicsManagerTest, MaterialAnisotropyReachesTheKitAsDirectionAndFlag)
{
    PhysicMaterial* material = Object::Produce<PhysicMaterial>();
    made.push_back(material->GetInstanceID());
    material->Reset();
    material->OnAwake(0);
    const PhysicsKit::MaterialDesc& kit =
        GetPhysicsScene()->GetMaterialFromIndex(material->GetMaterialIndex())->GetDesc();
    struct Case
    {
        Vector3f direction;
        Vector3f kitDirection;
        uint32_t flag;
    };
    // A length of 0.05 is too short and 0.1 is enough, after which the direction is brought to
    // length 1. The short one follows a valid one on purpose: it must clear the direction and flag
    // left in the kit.
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0},
        {Vector3f(0, 0, 3), Vector3f(0, 0, 1), 1},
        {Vector3f(0.05f, 0, 0), Vector3f(0, 0, 0), 0},
        {Vector3f(0, 0.1f, 0), Vector3f(0, 1, 0), 1},
    };
    for (const Case& c : cases)
    {
        material->SetFrictionDirection2(c.direction);
        EXPECT_EQ(c.kitDirection, kit.dirOfAnisotropy) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_EQ(c.flag, kit.flags & 1u);
    }

    // The type tree marks the direction's node (and, inherited, its parts).
    TypeTree tree;
    GenerateTypeTree(*material, tree);
    const TypeTree* direction = FindTypeTreeChildByPath(tree, "frictionDirection2");
    ASSERT_NE(nullptr, direction);
    EXPECT_EQ("Vector3f", direction->m_Type);
    EXPECT_EQ(0x200000, direction->m_MetaFlag);
    ASSERT_EQ(3u, direction->m_Children.size());
    EXPECT_EQ(0x200000, direction->m_Children.front().m_MetaFlag);
    EXPECT_EQ(2048, FindTypeTreeChildByPath(tree, "dynamicFriction")->m_MetaFlag);
    EXPECT_EQ(0, FindTypeTreeChildByPath(tree, "dynamicFriction2")->m_MetaFlag);
}

TEST_F(PhysicsManagerTest, TheManagerHooksStepQueryAndRemakeAnEmptiedScene)
{
    // Calls go through the base class, so the hooks are reached as by a caller that knows only
    // GameManager.
    GameManager& hooks = *manager;
    BoxCollider* box = Add<BoxCollider>("wall", Vector3f(0, 0, 5));
    // The ray query hook: any shape within the distance on the mask's layers.
    const struct
    {
        float distance;
        int mask;
        bool hit;
    } rays[] = {{10.0f, -1, true}, {2.0f, -1, false}, {10.0f, ~1, false}};
    // The wall's face is at 4.5: a length of 10 reaches it, 2 stops short, and the mask ~1 leaves
    // out layer 0, where Add puts the wall.
    for (const auto& ray : rays)
        EXPECT_EQ(ray.hit, hooks.Raycast(Vector3f::zero, Vector3f(0, 0, 1), ray.distance, ray.mask))
            << ray.distance << " " << ray.mask;

    PhysicMaterial* material = Object::Produce<PhysicMaterial>();
    made.push_back(material->GetInstanceID());
    material->Reset();
    // 0.25 differs from the default of 0.4, so finding it in the new scene proves that the
    // settings were carried over.
    material->SetDynamicFriction(0.25f);
    material->OnAwake(0);
    ASSERT_NE(nullptr, material->GetKitMaterial());
    // A kit material that no PhysicMaterial owns lives only as long as its
    // scene.
    PhysicsKit::MaterialDesc strayDesc;
    // The index is kept, not the pointer, which would dangle once the scene is gone. Whether the
    // index still finds a material tells the old scene from a new one.
    const uint16_t stray = GetPhysicsScene()->CreateMaterial(strayDesc)->GetIndex();

    // A scene that still holds a collider stays as it is.
    hooks.LevelLoaded();
    EXPECT_NE(nullptr, GetPhysicsScene()->GetMaterialFromIndex(stray));
    // The whole game object goes, so that no collider is left in the scene; TearDown will not find
    // its ID any more and skips it.
    DestroyObjectImmediate(&box->GetGameObject(), true);
    // Emptied, it is made again; the material has a kit material of the new
    // scene with its settings, and the manager's settings reach the scene.
    manager->SetGravity(Vector3f(0, -2, 0));
    hooks.LevelLoaded();
    EXPECT_EQ(nullptr, GetPhysicsScene()->GetMaterialFromIndex(stray));
    ASSERT_NE(nullptr, material->GetKitMaterial());
    // The index is asked for again, since the material was given a new kit material and the old
    // index need not hold.
    EXPECT_EQ(material->GetKitMaterial(), GetPhysicsScene()->GetMaterialFromIndex(material->GetMaterialIndex()));
    EXPECT_FLOAT_EQ(0.25f, material->GetKitMaterial()->GetDesc().dynamicFriction);
    EXPECT_EQ(Vector3f(0, -2, 0), GetPhysicsScene()->GetGravity());
    // Triggers still reach their receivers in the new scene.
    BoxCollider* trigger = Add<BoxCollider>("trigger", Vector3f(0, 0, 0));
    trigger->SetIsTrigger(true);
    // The body is made only now, in the new scene, which is also the one TearDown releases it
    // from.
    Body(*Add<BoxCollider>("mover", Vector3f(0, 0, 0)), Vector3f(0, 0, 0));
    manager->FixedUpdate();
    EXPECT_FALSE(gJournal.empty());
}
} // namespace
