// Mesh colliders: which cooked copy a collider uses, what rebuilds its
// shape and what does not, failures, rays and the serialized form.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/PhysicsWorldTest.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace
{
// Builds mesh colliders on one small test mesh and follows which cooked mesh each shape uses: the
// copy kept by the mesh, or a private one when the scale or the vertices differ. SetUp makes the
// mesh, Collider puts it on a new object through a mesh filter, and ActorSerial tells a rebuilt
// shape from a kept one. Rays cast through the manager then confirm that the surface in the world
// matches. Later tests use the same mesh to size joints and primitive colliders, and the last ones
// cover illegal sizes and the serialized form.
class MeshColliderTest : public PhysicsWorldTest
{
protected:
    // SetUp produces a Mesh and the Collider helper adds a MeshFilter, so both classes have to be
    // known to the object system.
    void RegisterTestClasses() override
    {
        Object::RegisterClassCallbacks(kMeshClassID, Mesh::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kMeshFilterClassID, Tavro::MeshFilter::RegisterClass,
                                       Tavro::MeshFilter::InitializeClass, nullptr, nullptr);
    }

    void SetUp() override
    {
        // The base world comes first, since the mesh below is produced as an engine object.
        PhysicsWorldTest::SetUp();
        mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // A unit square in the xz plane facing up, two triangles.
        const Vector3f positions[4] = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
        mesh->SetVertices(positions, 4);
        // Triangle 0 is (0, 1, 2) and triangle 1 is (0, 2, 3), the face ids the ray tests expect.
        // The winding gives a normal along +y; reversing it would make the rays from above miss,
        // as the surfaces are one-sided.
        const UInt32 indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 0);
        // Kept apart from the pointer because a test may destroy the mesh, after which the id can
        // still be looked up.
        meshID = mesh->GetInstanceID();
    }

    // Objects go before the mesh they use, and the base world goes last. Everything is found by
    // id, so what a test already destroyed, or what went with its parent, is skipped.
    void TearDown() override
    {
        for (InstanceID id : made)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, true);
        made.clear();
        if (Object* object = LookUpObjectInIDMap(meshID))
            DestroyObjectImmediate(object, true);
        PhysicsWorldTest::TearDown();
    }

    // A game object with a mesh filter of the test mesh and a mesh collider,
    // which picks the filter's mesh up at its reset.
    MeshCollider* Collider(const char* name, const Vector3f& position, GameObject** out = nullptr)
    {
        GameObject* go = Make(name, position);
        // The filter has to hold the mesh before the collider is added; a collider added first
        // would find no mesh at its reset.
        Add<Tavro::MeshFilter>(*go)->SetSharedMesh(PPtr<Mesh>(mesh));
        if (out != nullptr)
            *out = go;
        return Add<MeshCollider>(*go);
    }

    // Stands for the identity of the built shape: a new serial means a rebuild, and 0 means there
    // is no shape. A lost shape therefore also counts as a changed serial, so a test for a rebuild
    // should check the shape or its mesh too.
    static uint32_t ActorSerial(MeshCollider& collider)
    {
        return collider.GetShape() != nullptr ? collider.GetShape()->GetActor().GetSerial() : 0;
    }

    Mesh* mesh = nullptr;
    InstanceID meshID = 0;
};

TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshCopyAndScaledOnesCookTheirOwn)
{
    struct Case
    {
        const char* name;
        Vector3f parentScale;
        bool shared;
        float firstX;
        bool flipped;
    };
    // firstX is the x of vertex 0, -1, times the parent's scale: -2 when doubled and 1 when
    // mirrored. Mirroring one axis turns the winding round, so that cooked mesh carries the flip
    // flag.
    const Case cases[] = {
        {"unit scale", Vector3f(1, 1, 1), true, -1.0f, false},
        {"doubled", Vector3f(2, 2, 2), false, -2.0f, false},
        {"mirrored", Vector3f(-1, 1, 1), false, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* parent = Make("parent", Vector3f::zero);
        parent->QueryComponent<Transform>()->SetLocalScale(c.parentScale);
        GameObject* child = nullptr;
        Collider("child", Vector3f::zero, &child);
        child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), 0);
        MeshCollider* collider = child->QueryComponent<MeshCollider>();
        // The parent change alone keeps the unscaled shape; build afresh.
        collider->SetConvex(false);
        ASSERT_NE(nullptr, collider->GetShape());
        EXPECT_EQ(c.shared, collider->UsesSharedMesh());
        PhysicsKit::CollisionMesh* cooked = collider->GetCookedMesh();
        ASSERT_NE(nullptr, cooked);
        // UsesSharedMesh is checked against the pointer itself: it must be true exactly when the
        // cooked mesh is the one the mesh hands out.
        EXPECT_EQ(c.shared, cooked == mesh->GetCollisionMeshData().GetSharedTriangleMesh(*mesh));
        EXPECT_FLOAT_EQ(c.firstX, cooked->GetVertices()[0].x);
        EXPECT_EQ(c.flipped, (cooked->GetFlags() & PhysicsKit::kMeshFlipNormals) != 0);
        // Whatever the scale, rays from above meet the surface at y = 0.
        RaycastHit hit;
        // The point (0.25, 0.25) lies within the square at each of these scales. In the mirrored
        // case the ray from above would miss the one-sided surface without the flipped normals.
        ASSERT_TRUE(manager->Raycast(Vector3f(0.25f, 5, 0.25f), Vector3f(0, -1, 0), 100, hit, -1));
        EXPECT_NEAR(0.0f, hit.m_Point.y, 1e-4f);
        EXPECT_EQ(collider, hit.m_Collider);
        // The child goes with its parent, so no surface is left at the origin to catch the next
        // case's ray.
        DestroyObjectImmediate(parent, true);
    }
}

TEST_F(MeshColliderTest, ReparentingOntoAScaledBodyCooksTheNewScale)
{
    GameObject* parent = Make("parent", Vector3f::zero);
    parent->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    Add<Rigidbody>(*parent)->SetIsKinematic(true);
    GameObject* child = nullptr;
    MeshCollider* collider = Collider("child", Vector3f::zero, &child);
    ASSERT_TRUE(collider->UsesSharedMesh());
    ASSERT_EQ(nullptr, collider->GetRigidbody());
    // The owning body and the scale change together.
    child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), 0);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(parent->QueryComponent<Rigidbody>(), collider->GetRigidbody());
    EXPECT_FALSE(collider->UsesSharedMesh());
    ASSERT_NE(nullptr, collider->GetCookedMesh());
    EXPECT_FLOAT_EQ(-2.0f, collider->GetCookedMesh()->GetVertices()[0].x);
    RaycastHit hit;
    // 1.5 is outside the unscaled square, which ends at 1, and inside the doubled one, which ends
    // at 2.
    ASSERT_TRUE(manager->Raycast(Vector3f(1.5f, 5, 1.5f), Vector3f(0, -1, 0), 100, hit, -1)) << "the doubled surface";
    EXPECT_EQ(collider, hit.m_Collider);
    DestroyObjectImmediate(parent, true);
}

TEST_F(MeshColliderTest, ReleasingOneSharingColliderKeepsTheSharedCopy)
{
    MeshCollider* a = Collider("a", Vector3f(0, 0, 0));
    MeshCollider* b = Collider("b", Vector3f(5, 0, 0));
    ASSERT_NE(nullptr, a->GetCookedMesh());
    EXPECT_EQ(a->GetCookedMesh(), b->GetCookedMesh());
    PhysicsKit::CollisionMesh* shared = a->GetCookedMesh();
    // One reference for each shape built from the copy: 2 here, 1 once a is disabled, 0 once b is
    // destroyed.
    EXPECT_EQ(2, shared->GetReferenceCount());
    a->SetEnabled(false);
    EXPECT_EQ(nullptr, a->GetShape());
    EXPECT_EQ(1, shared->GetReferenceCount());
    DestroyObjectImmediate(&b->GetGameObject(), true);
    EXPECT_TRUE(mesh->GetCollisionMeshData().HasSharedTriangleMesh());
    EXPECT_EQ(shared, mesh->GetCollisionMeshData().GetSharedTriangleMesh(*mesh));
    // The mesh keeps its copy even with no shape using it, and the same pointer comes back instead
    // of a newly cooked one. Code must not take a count of zero to mean that the copy is gone.
    EXPECT_EQ(0, shared->GetReferenceCount());
}

TEST_F(MeshColliderTest, ScalingRebuildsAndCooksAgainWhileMovingAndRotatingDoNot)
{
    GameObject* go = nullptr;
    MeshCollider* collider = Collider("c", Vector3f::zero, &go);
    Transform* transform = go->QueryComponent<Transform>();
    const uint32_t first = ActorSerial(*collider);
    transform->SetPosition(Vector3f(3, 0, 0));
    transform->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    // A move and a turn go to the existing actor. The ray at x = 3 then meets the surface at its
    // new place.
    EXPECT_EQ(first, ActorSerial(*collider)) << "moved and rotated in place";
    EXPECT_TRUE(collider->UsesSharedMesh());
    RaycastHit hit;
    EXPECT_TRUE(manager->Raycast(Vector3f(3, 5, 0), Vector3f(0, -1, 0), 100, hit, -1));

    transform->SetLocalScale(Vector3f(3, 1, 3));
    EXPECT_NE(first, ActorSerial(*collider));
    EXPECT_FALSE(collider->UsesSharedMesh());
    // Scaled by 3 about x = 3, the surface runs from 0 to 6. Unscaled it would end at 4, so a hit
    // at 5.5 proves the new size.
    EXPECT_TRUE(manager->Raycast(Vector3f(5.5f, 5, 0), Vector3f(0, -1, 0), 100, hit, -1)) << "the scaled surface";
    transform->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(collider->UsesSharedMesh()) << "back to the mesh's copy";
}

TEST_F(MeshColliderTest, SettersRebuildAsTheyShould)
{
    MeshCollider* collider = Collider("c", Vector3f::zero);
    uint32_t serial = ActorSerial(*collider);
    collider->SetConvex(false);
    // SetConvex does not compare with the old value, and other tests here use it to force a fresh
    // build.
    EXPECT_NE(serial, ActorSerial(*collider)) << "the same value rebuilds too";
    serial = ActorSerial(*collider);
    collider->SetSmoothSphereCollisions(true);
    EXPECT_NE(serial, ActorSerial(*collider));
    EXPECT_EQ(uint32_t(PhysicsKit::kMeshSmoothSphereCollisions), collider->GetShape()->GetMeshFlags());
    collider->SetConvex(true);
    EXPECT_EQ(PhysicsKit::kConvexShape, collider->GetShape()->GetType());
    EXPECT_TRUE(collider->GetCookedMesh()->IsConvex());

    // Taken again because the convex change has just rebuilt the shape; the next check needs the
    // serial of the present one.
    serial = ActorSerial(*collider);
    collider->SetSharedMesh(PPtr<Mesh>(mesh));
    // Unlike SetConvex, assigning the mesh already in use leaves the shape alone. Assigning an
    // empty reference drops it.
    EXPECT_EQ(serial, ActorSerial(*collider)) << "the mesh the shape was built from";
    collider->SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_EQ(0, collider->GetSharedMesh().GetInstanceID());
}

TEST_F(MeshColliderTest, DisabledColliderBuildsNothing)
{
    GameObject* go = Make("c", Vector3f::zero);
    MeshCollider* collider = Add<MeshCollider>(*go);
    collider->SetEnabled(false);
    // There is no filter on this object, so this is where the mesh comes from. While disabled the
    // collider just stores the reference; neither this nor the move builds a shape, and enabling
    // builds it from the stored mesh.
    collider->SetSharedMesh(PPtr<Mesh>(mesh));
    EXPECT_EQ(meshID, collider->GetSharedMesh().GetInstanceID());
    EXPECT_EQ(nullptr, collider->GetShape());
    go->QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(nullptr, collider->GetShape());
    collider->SetEnabled(true);
    EXPECT_NE(nullptr, collider->GetShape());
}

TEST_F(MeshColliderTest, DestroyingTheMeshReleasesTheShapeFirst)
{
    GameObject* scaled = nullptr;
    MeshCollider* shared = Collider("shared", Vector3f::zero);
    MeshCollider* own = Collider("own", Vector3f(4, 0, 0), &scaled);
    // Rescaling gives this collider a private copy, so the test covers a shape on the shared copy
    // and one that is not.
    scaled->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    ASSERT_FALSE(own->UsesSharedMesh());
    ASSERT_NE(nullptr, shared->GetShape());
    // From here on the mesh pointer is dangling and meshID alone may be used. TearDown looks that
    // id up and finds nothing to destroy.
    DestroyObjectImmediate(mesh, true);
    EXPECT_EQ(nullptr, shared->GetShape());
    // The private copy does not outlive its source: both shapes go with the mesh.
    EXPECT_EQ(nullptr, own->GetShape());
    EXPECT_EQ(meshID, shared->GetSharedMesh().GetInstanceID()) << "the reference stays";
    // A later move must not bring a shape back from the reference that is still stored.
    scaled->QueryComponent<Transform>()->SetPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(nullptr, own->GetShape());
    RaycastHit hit;
    EXPECT_FALSE(manager->Raycast(Vector3f(0, 5, 0), Vector3f(0, -1, 0), 100, hit, -1));
}

TEST_F(MeshColliderTest, ChangedMeshGivesNewCollidersAPrivateCopy)
{
    MeshCollider* before = Collider("before", Vector3f::zero);
    ASSERT_TRUE(before->UsesSharedMesh());
    const Vector3f positions[4] = {{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}};
    mesh->SetVertices(positions, 4);
    EXPECT_TRUE(before->UsesSharedMesh()) << "the shape keeps what it was cooked from";
    // The mesh's copy was cooked from the old vertices, so a collider built now cannot share it
    // and cooks the new ones for itself.
    MeshCollider* after = Collider("after", Vector3f(10, 0, 0));
    EXPECT_FALSE(after->UsesSharedMesh());
    RaycastHit hit;
    // With the collider at x = 10 the new square reaches 12 and the old one would end at 11, so
    // 11.5 hits the new vertices alone.
    EXPECT_TRUE(manager->Raycast(Vector3f(11.5f, 5, 0), Vector3f(0, -1, 0), 100, hit, -1));
}

TEST_F(MeshColliderTest, NonAccessibleMeshIsReportedAtCreationAndEveryMove)
{
    // Done before the first collider exists, so that no copy cooked earlier can stand in for the
    // missing vertices.
    mesh->GetVertexDataForWriting().Deallocate();
    ASSERT_FALSE(mesh->HasVertexData());
    ConsoleCapture console;
    GameObject* go = nullptr;
    MeshCollider* collider = Collider("c", Vector3f::zero, &go);
    EXPECT_EQ(nullptr, collider->GetShape());
    const char* message = "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible";
    // Creating the collider may report more than once, so the count so far is the baseline and the
    // move must add exactly one.
    const size_t first = console.Count(message);
    EXPECT_GE(first, 1u);
    go->QueryComponent<Transform>()->SetPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(first + 1, console.Count(message));
}

TEST_F(MeshColliderTest, RaysMeetTrianglesConvexHullsAndTriggersAsTheQueriesSay)
{
    GameObject* go = nullptr;
    MeshCollider* collider = Collider("c", Vector3f::zero, &go);
    RaycastHit hit;
    // Triangle 1 is (0, 2, 3): the x > z half of the square.
    ASSERT_TRUE(manager->Raycast(Vector3f(0.5f, 5, -0.5f), Vector3f(0, -1, 0), 100, hit, -1));
    EXPECT_EQ(1u, hit.m_FaceID);
    EXPECT_NEAR(5.0f, hit.m_Distance, 1e-4f);
    EXPECT_NEAR(1.0f, hit.m_Normal.y, 1e-4f);
    // The point is a + u (b - a) + v (c - a) over the triangle's corners.
    const Vector3f a(-1, 0, -1), b(1, 0, 1), c(1, 0, -1);
    // Here b - a is (2, 0, 2) and c - a is (2, 0, 0). For the point (0.5, 0, -0.5), z gives u =
    // 0.25 and then x gives v = 0.5. Swapped coordinates would land on another point, so this
    // fixes which is which.
    const Vector3f back = a + (b - a) * hit.m_UV.x + (c - a) * hit.m_UV.y;
    EXPECT_NEAR(0.5f, back.x, 1e-4f);
    EXPECT_NEAR(-0.5f, back.z, 1e-4f);
    ASSERT_TRUE(manager->Raycast(Vector3f(-0.5f, 5, 0.5f), Vector3f(0, -1, 0), 100, hit, -1));
    EXPECT_EQ(0u, hit.m_FaceID);
    EXPECT_FALSE(manager->Raycast(Vector3f(1.5f, 5, 0), Vector3f(0, -1, 0), 100, hit, -1));
    // Triangle surfaces are one-sided for rays.
    EXPECT_FALSE(manager->Raycast(Vector3f(0.5f, -5, -0.5f), Vector3f(0, 1, 0), 100, hit, -1));
    // The collider's own ray test follows the same one-sided rule as the manager's.
    EXPECT_FALSE(collider->Raycast(Vector3f(0.5f, -5, -0.5f), Vector3f(0, 1, 0), 100, hit));
    EXPECT_TRUE(collider->Raycast(Vector3f(0.5f, 5, -0.5f), Vector3f(0, -1, 0), 100, hit));
    EXPECT_EQ(1u, hit.m_FaceID);

    // A hull of a flat square is the square itself.
    collider->SetConvex(true);
    ASSERT_TRUE(manager->Raycast(Vector3f(0.5f, 5, 0.5f), Vector3f(0, -1, 0), 100, hit, -1));
    // The tolerance is wider than the 1e-4 used for triangles.
    EXPECT_NEAR(0.0f, hit.m_Point.y, 0.02f);

    // A trigger is hit only while rays hit triggers.
    collider->SetIsTrigger(true);
    manager->SetRaycastsHitTriggers(false);
    // The trigger flag is set again after each change of the manager's switch, so this test does
    // not show whether the switch alone reaches a shape already built.
    collider->SetIsTrigger(true);
    EXPECT_FALSE(manager->Raycast(Vector3f(0.5f, 5, 0.5f), Vector3f(0, -1, 0), 100, hit, -1));
    manager->SetRaycastsHitTriggers(true);
    collider->SetIsTrigger(true);
    EXPECT_TRUE(manager->Raycast(Vector3f(0.5f, 5, 0.5f), Vector3f(0, -1, 0), 100, hit, -1));
}

TEST_F(MeshColliderTest, KinematicBodyCarriesTheMeshShape)
{
    GameObject* go = nullptr;
    MeshCollider* collider = Collider("c", Vector3f::zero, &go);
    PhysicsKit::CollisionMesh* cooked = collider->GetCookedMesh();
    // The body arrives after the shape was built, so the shape has to move from having no body to
    // this one. The scale is still 1, so nothing needs cooking again.
    Rigidbody* body = Add<Rigidbody>(*go);
    body->SetIsKinematic(true);
    ASSERT_NE(nullptr, collider->GetShape());
    EXPECT_EQ(body, collider->GetRigidbody());
    EXPECT_EQ(cooked, collider->GetCookedMesh()) << "a new owner reuses the cooked mesh";
    RaycastHit hit;
    ASSERT_TRUE(manager->Raycast(Vector3f(0.5f, 5, -0.5f), Vector3f(0, -1, 0), 100, hit, -1));
    EXPECT_EQ(collider, hit.m_Collider);
    EXPECT_EQ(1u, hit.m_FaceID);
}

TEST_F(MeshColliderTest, ANewJointSitsOnTheTopOfItsObjectsBoundsOrAtTheOrigin)
{
    // Bounds from y = 1 to y = 3, off centre in x and z: the anchor is the
    // middle of the top face above the origin.
    const Vector3f positions[4] = {{-1, 1, -1}, {-1, 3, 3}, {2, 1, 3}, {2, 2, -1}};
    mesh->SetVertices(positions, 4);
    // The joint takes its anchor from the bounds, so they must match the new vertices before the
    // joint is added.
    mesh->RecalculateBounds();
    GameObject* carried = Make("carried", Vector3f(0, 5, 0));
    Add<Tavro::MeshFilter>(*carried)->SetSharedMesh(PPtr<Mesh>(mesh));
    Add<Rigidbody>(*carried);
    Tavro::HingeJoint* hinge = Add<Tavro::HingeJoint>(*carried);
    ASSERT_NE(nullptr, hinge);
    // The bounds are centred on x = 0.5 and z = 1, but just their top, y = 3, is used; x and z
    // stay at the object's origin.
    EXPECT_EQ(Vector3f(0, 3, 0), hinge->GetAnchor());
    ASSERT_NE(nullptr, hinge->GetKitJoint());
    PhysicsKit::RevoluteJointDesc desc;
    hinge->GetKitJoint()->SaveToDesc(desc);
    // Entry 0 is in the object's own space. No other body is connected, so entry 1 is in the
    // world: 5 + 3 = 8.
    EXPECT_NEAR(3.0f, desc.localAnchor[0].y, 1e-5f);
    EXPECT_NEAR(8.0f, desc.localAnchor[1].y, 1e-5f) << "the world anchor";

    GameObject* plain = Make("plain", Vector3f(0, 5, 0));
    Add<Rigidbody>(*plain);
    // With no mesh filter there are no bounds to sit on, and the anchor stays at zero.
    EXPECT_EQ(Vector3f(0, 0, 0), Add<Tavro::FixedJoint>(*plain)->GetAnchor());
}

TEST_F(MeshColliderTest, PrimitiveCollidersAddedAtRunTimeFitTheirObjectsLocalBounds)
{
    // Bounds centred on (1, 0, 0) with extents (1, 2, 3).
    const Vector3f positions[4] = {{0, -2, -3}, {2, 2, 3}, {2, -2, 3}, {0, 2, -3}};
    mesh->SetVertices(positions, 4);
    mesh->RecalculateBounds();
    struct Case
    {
        const char* name;
        bool withMesh;
        Vector3f boxSize, center;
        float sphereRadius, capsuleRadius, capsuleHeight;
    };
    // From extents (1, 2, 3) the box takes twice each, (2, 4, 6), and the sphere the largest, 3.
    // The capsule stands along y with the larger of x and z, 3, as its radius and twice 2 as its
    // height. That height of 4 is less than two radii and is kept as it is.
    const Case cases[] = {
        {"mesh bounds", true, Vector3f(2, 4, 6), Vector3f(1, 0, 0), 3.0f, 3.0f, 4.0f},
        {"no bounds: the reset sizes", false, Vector3f(1, 1, 1), Vector3f(0, 0, 0), 0.5f, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = Make(c.name, Vector3f::zero);
        // Each collider is fitted once, as it is added, so the filter must already be in place.
        if (c.withMesh)
            Add<Tavro::MeshFilter>(*go)->SetSharedMesh(PPtr<Mesh>(mesh));
        BoxCollider* box = Add<BoxCollider>(*go);
        SphereCollider* sphere = Add<SphereCollider>(*go);
        CapsuleCollider* capsule = Add<CapsuleCollider>(*go);
        ASSERT_NE(nullptr, box);
        ASSERT_NE(nullptr, sphere);
        ASSERT_NE(nullptr, capsule);
        EXPECT_EQ(c.boxSize, box->GetSize());
        EXPECT_EQ(c.center, box->GetCenter());
        EXPECT_EQ(c.boxSize * 0.5f, box->GetGlobalExtents()) << "the kit shape is built from the fitted size";
        EXPECT_EQ(c.sphereRadius, sphere->GetRadius());
        EXPECT_EQ(c.center, sphere->GetCenter());
        EXPECT_EQ(c.capsuleRadius, capsule->GetRadius());
        EXPECT_EQ(c.capsuleHeight, capsule->GetHeight());
        EXPECT_EQ(c.center, capsule->GetCenter());
        EXPECT_EQ(1, capsule->GetDirection());
    }
}

TEST_F(MeshColliderTest, ANotANumberSizeIsRefusedAsIllegalRatherThanShrunkToTheSmallestShape)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        // The leading :: is needed because the fixture's Collider method hides the class of that
        // name.
        std::function<::Collider*(GameObject&)> make;
    };
    // The lambdas capture by reference, the nan above included, so they must not outlive this
    // test.
    const Case cases[] = {
        {"sphere radius", [&](GameObject& go) { SphereCollider* c = Add<SphereCollider>(go); c->SetRadius(nan); return c; }},
        {"capsule radius", [&](GameObject& go) { CapsuleCollider* c = Add<CapsuleCollider>(go); c->SetRadius(nan); return c; }},
        {"capsule height", [&](GameObject& go) { CapsuleCollider* c = Add<CapsuleCollider>(go); c->SetHeight(nan); return c; }},
        {"raycast length", [&](GameObject& go) { RaycastCollider* c = Add<RaycastCollider>(go); c->SetLength(nan); return c; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = Make(c.name, Vector3f::zero);
        ::Collider* collider = c.make(*go);
        ASSERT_NE(nullptr, collider);
        // The capture starts between disabling and enabling, so the message has to come from the
        // rebuild and not from the setter.
        collider->SetEnabled(false);
        ConsoleCapture console;
        collider->SetEnabled(true);
        EXPECT_EQ(nullptr, collider->GetShape());
        EXPECT_TRUE(console.Contains("This collider has some illegal parameters."));
    }
}

TEST_F(MeshColliderTest, RoundTripsByteExact)
{
    MeshCollider* collider = Collider("c", Vector3f::zero);
    collider->SetConvex(true);
    collider->SetSmoothSphereCollisions(true);
    std::vector<UInt8> bytes = WriteObjectBytes(*collider);
    // Never awoken: it is filled by the transfer alone, compared and deleted. The reader must use
    // up exactly as many bytes as were written.
    MeshCollider* loaded = Object::Produce<MeshCollider>();
    ASSERT_EQ(long(bytes.size()),
              ReadTransfer(bytes, [&](BinaryTransferReader& transfer) { loaded->TransferRead(transfer); }));
    EXPECT_EQ(bytes, WriteObjectBytes(*loaded));
    EXPECT_TRUE(loaded->GetConvex());
    EXPECT_TRUE(loaded->GetSmoothSphereCollisions());
    EXPECT_EQ(meshID, loaded->GetSharedMesh().GetInstanceID());
    // The two flags, padding to 4, then the mesh reference at the end.
    const size_t tail = bytes.size();
    // The mesh reference takes the last 8 bytes, so the flags sit at size - 12 and size - 11, with
    // two zero bytes after them to reach a multiple of 4.
    EXPECT_EQ(1, bytes[tail - 12]);
    EXPECT_EQ(1, bytes[tail - 11]);
    EXPECT_EQ(0, bytes[tail - 10]);
    EXPECT_EQ(0, bytes[tail - 9]);
    DeleteObject(loaded);
}
} // namespace
