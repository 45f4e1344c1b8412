// What the engine adds over the simulation library itself: the manager's
// closest-hit raycast (layer mask, hit record, collider lookup) against a
// grid of box colliders, a fixed step with its report pass, and a fixed step
// of stacked rigid bodies with hinges, each next to the bare Bullet call on
// an equal world; the manager's interpolation pass next to a plain blend
// and write of the same number of poses; and mesh colliders: cooking a 20,000-triangle
// mesh (extraction, welding, the kit mesh and its tree) next to Bullet's
// tree over the same, already welded arrays, and 10,000 rays through the
// manager against that mesh collider next to Bullet's rayTest on its shape;
// a particle update's batch of segments through the batched raycast next to
// the same segments cast one by one through the scene.

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastInterface.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"

namespace
{
// Ten boxes a side at steps of 1.5: centres run from 0 to 13.5, with gaps of 0.5 between the unit
// boxes. The engine's grid, the bare Bullet grid and the rays all use these two values, so they
// stay in step.
const int kGrid = 10;
const float kSpacing = 1.5f;

// The engine with a physics manager and 1,000 box colliders in a 10 x 10 x
// 10 grid, made once for the process.
struct EngineWorld
{
    PhysicsManager* manager;

    // The order matters: classes are registered before they are initialised, the message handler
    // is built after the class callbacks have run, and the physics manager is made, set as the
    // context's manager and awakened before the first collider is added.
    EngineWorld()
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr,
                                       nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kMeshClassID, Mesh::RegisterClass, nullptr, nullptr, nullptr);
        RegisterDynamicsClasses();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        BuildMessageHandler();
        // Static, so the address passed on stays valid after the constructor returns.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        manager = Object::Produce<PhysicsManager>();
        manager->Reset();
        SetContextManager(ManagerContext::kPhysicsManager, manager);
        manager->OnAwake(0);
        const char* const components[] = {"Transform", nullptr};
        for (int x = 0; x < kGrid; x++)
            for (int y = 0; y < kGrid; y++)
                for (int z = 0; z < kGrid; z++)
                {
                    Tavro::GameObject* go = CreateGameObject("box", true, 0, components);
                    go->QueryComponent<Tavro::Transform>()->SetPosition(
                        Vector3f(x * kSpacing, y * kSpacing, z * kSpacing));
                    // Added once the transform is in place, so the collider starts where it will
                    // stay and no later move has to be passed on to it.
                    AddComponentChecked(*go, kBoxColliderClassID, nullptr, nullptr);
                }
    }
};

// All engine benchmarks share this one world, and what the later ones add to it stays. That is why
// the stacks, the flying bodies and the mesh each have a place far from the grid.
EngineWorld& GetEngineWorld()
{
    static EngineWorld world;
    return world;
}

// Rays from the front face through the grid, some between the boxes.
std::vector<std::pair<Vector3f, Vector3f>> Rays()
{
    // A 16 by 16 field of starting points 0.9375 apart (15 / 16), with slightly differing slopes.
    // Ray 17 starts at (0.9375, 0.9375, -10), opposite a gap, and leans by 0.1 in x and y for each
    // unit of z (17 % 3 = 2, 17 % 5 = 2).
    std::vector<std::pair<Vector3f, Vector3f>> rays;
    for (int i = 0; i < 256; i++)
    {
        float x = float(i % 16) * (kGrid * kSpacing / 16.0f);
        float y = float(i / 16) * (kGrid * kSpacing / 16.0f);
        Vector3f direction = Normalize(Vector3f(0.05f * float(i % 3), 0.05f * float(i % 5), 1.0f));
        rays.push_back(std::make_pair(Vector3f(x, y, -10.0f), direction));
    }
    return rays;
}

void BM_ManagerRaycastClosest(benchmark::State& state)
{
    PhysicsManager& manager = *GetEngineWorld().manager;
    std::vector<std::pair<Vector3f, Vector3f>> rays = Rays();
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        // The mask wraps the index round the 256 rays without a division; it works only while
        // their number is a power of two and matches it.
        const auto& ray = rays[i++ & 255];
        RaycastHit hit;
        // The hit result is added up as 0 or 1. As a mask, -5 has every bit set but bit 2.
        hits += manager.Raycast(ray.first, ray.second, std::numeric_limits<float>::infinity(), hit, -5);
        benchmark::DoNotOptimize(hit);
    }
    // Printed by the Bullet run too: the two times compare like with like only when the hit rates
    // agree.
    state.counters["hitRate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_ManagerRaycastClosest);

// The same boxes as plain Bullet objects, and its closest-hit rayTest over
// the same rays (their length the world's extent, as the kit clips them).
struct BareWorld
{
    // The world is built from the addresses of the members before it, so the order of declaration
    // counts: they are made first and, members being destroyed in reverse, outlive the world.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<btCollisionShape*> shapes;
    std::vector<btCollisionObject*> objects;

    // Owns what was put into the two lists. Objects leave the world before they are deleted, and
    // the shapes go last because the objects point to them. A shape used by several objects must
    // be listed once only; constraints are not covered and are the business of whoever made them.
    ~BareWorld()
    {
        for (btCollisionObject* o : objects)
        {
            world.removeCollisionObject(o);
            delete o;
        }
        for (btCollisionShape* s : shapes)
            delete s;
    }
};

void BM_BulletRayTestClosest(benchmark::State& state)
{
    static BareWorld bare;
    // The library calls a benchmark function several times with growing iteration counts; the
    // static world is filled on the first call only.
    if (bare.objects.empty())
    {
        for (int x = 0; x < kGrid; x++)
            for (int y = 0; y < kGrid; y++)
                for (int z = 0; z < kGrid; z++)
                {
                    // Bullet takes half extents, so this is a unit box like those of the engine's
                    // grid.
                    btBoxShape* shape = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
                    shape->setMargin(0.01f);
                    btCollisionObject* object = new btCollisionObject();
                    object->setCollisionShape(shape);
                    object->setWorldTransform(
                        btTransform(btQuaternion::getIdentity(), btVector3(x * kSpacing, y * kSpacing, z * kSpacing)));
                    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                    // The mask leaves out the static group, so the boxes make no pairs with each
                    // other. Rays still find them, as a ray callback belongs to the default group
                    // unless told otherwise.
                    bare.world.addCollisionObject(object, btBroadphaseProxy::StaticFilter,
                                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
                    bare.shapes.push_back(shape);
                    bare.objects.push_back(object);
                }
        bare.world.updateAabbs();
    }
    std::vector<std::pair<Vector3f, Vector3f>> rays = Rays();
    // Long enough to leave the grid: a ray starts at z = -10 and even the most slanted one gets to
    // about z = 29, while the last boxes end at 14.
    const float length = 40.0f;
    size_t i = 0, hits = 0;
    for (auto _ : state)
    {
        const auto& ray = rays[i++ & 255];
        btVector3 from(ray.first.x, ray.first.y, ray.first.z);
        // Bullet wants two end points where the manager takes a direction and a length.
        btVector3 to = from + btVector3(ray.second.x, ray.second.y, ray.second.z) * length;
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        bare.world.rayTest(from, to, result);
        hits += result.hasHit();
        benchmark::DoNotOptimize(result.m_hitPointWorld);
    }
    state.counters["hitRate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_BulletRayTestClosest);

// One particle update's collision segments: 256 short steps of a spray in
// one corner of the grid, among its 1,000 boxes.
dynamic_array<RaycastSegment> SpraySegments()
{
    // Each segment drops by 0.6 from a height between 0.9 and 1.05, so it ends between 0.3 and
    // 0.45, below the box tops at 0.5. Those over the box hit and those over the gap can miss.
    // Segment 0 goes from (-0.2, 0.9, -0.2) to (-0.35, 0.3, -0.3).
    dynamic_array<RaycastSegment> segments;
    for (int i = 0; i < 256; i++)
    {
        RaycastSegment s;
        s.userIndex = i;
        // Falling onto the corner box's top and the gap beside it.
        s.from = Vector3f(-0.2f + 0.05f * float(i % 16), 0.9f + 0.01f * float(i / 16), -0.2f + 0.004f * float(i));
        s.to = s.from + Vector3f(0.05f * float(i % 7) - 0.15f, -0.6f, 0.05f * float(i % 5) - 0.1f);
        segments.push_back(s);
    }
    return segments;
}

// The batch through the particle systems' raycast interface: the shapes
// inside the batch's bounds gathered once, each segment then tested against
// the candidates its own box meets.
void BM_ParticleBatchRaycast(benchmark::State& state)
{
    // Called for its effect: the manager and the boxes have to exist before the raycast interface
    // is fetched.
    GetEngineWorld();
    IRaycast* raycast = GetRaycastInterface();
    dynamic_array<RaycastSegment> segments = SpraySegments();
    dynamic_array<RaycastSegmentHit> hits;
    // Room for one hit per segment, the most a batch can give. The entries start out unset, so
    // only as many as the call returns may be read.
    hits.resize_uninitialized(segments.size());
    size_t found = 0;
    for (auto _ : state)
    {
        found += raycast->BatchRaycast(segments, hits, ~0u, false);
        benchmark::DoNotOptimize(hits.data());
    }
    // Divided by segments and not by batches, which makes it comparable with the rate of the
    // one-by-one run.
    state.counters["hitRate"] = double(found) / double(state.iterations() * segments.size());
}
BENCHMARK(BM_ParticleBatchRaycast);

// The baseline: every segment of the same batch as its own closest-hit ray
// through the whole scene.
void BM_ParticleSegmentsThroughScene(benchmark::State& state)
{
    GetEngineWorld();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    dynamic_array<RaycastSegment> segments = SpraySegments();
    size_t found = 0;
    for (auto _ : state)
    {
        // One iteration casts all 256 segments, the same work as one batch, so the times per
        // iteration can be set side by side.
        for (const RaycastSegment& s : segments)
        {
            const Vector3f delta = s.to - s.from;
            // The division below needs no test for zero here, since each segment falls by 0.6 and
            // is at least that long.
            const float length = Magnitude(delta);
            PhysicsKit::RaycastHit hit;
            found += scene->RaycastClosestShape(s.from, delta / length, length, ~0u, hit);
            benchmark::DoNotOptimize(hit);
        }
    }
    state.counters["hitRate"] = double(found) / double(state.iterations() * segments.size());
}
BENCHMARK(BM_ParticleSegmentsThroughScene);

// 500 boxes resting on a ground box, one fixed step each iteration.
void BM_KitFixedStepRestingBoxes(benchmark::State& state)
{
    PhysicsKit::SDK* sdk = PhysicsKit::SDK::Create();
    PhysicsKit::Scene* scene = sdk->CreateScene();
    scene->SetGravity(Vector3f(0, -9.81f, 0));
    // Asks for touch reports between all pairs of groups 0 to 2, so the step includes the work of
    // gathering them.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            scene->SetActorGroupPairFlags(i, j, PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch);
    PhysicsKit::ActorDesc ground;
    // Centre at -1 with a half height of 1 puts the top at y = 0; the boxes, centred at 0.5 with
    // half height 0.5, start exactly on it and don't have to fall first.
    ground.globalPose.position = Vector3f(0, -1, 0);
    PhysicsKit::ShapeDesc groundShape(PhysicsKit::kBoxShape);
    groundShape.dimensions = Vector3f(100, 1, 100);
    ground.shapes.push_back(groundShape);
    scene->CreateActor(ground);
    for (int i = 0; i < 500; i++)
    {
        PhysicsKit::ActorDesc box;
        box.mass = 1.0f;
        box.group = 1;
        // 25 columns and 20 rows at steps of 2, leaving a gap of 1 so that the boxes touch only
        // the ground. Box 26 stands at x = -23, z = -18. The Bullet run uses the same formula, and
        // both must change together.
        box.globalPose.position = Vector3f(float(i % 25) * 2.0f - 25.0f, 0.5f, float(i / 25) * 2.0f - 20.0f);
        PhysicsKit::ShapeDesc shape(PhysicsKit::kBoxShape);
        shape.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
        box.shapes.push_back(shape);
        scene->CreateActor(box);
    }
    for (auto _ : state)
    {
        scene->Simulate(0.02f);
        scene->FetchResults();
    }
    // The scene and its actors were made through this SDK object, which is the only thing released
    // here.
    sdk->Release();
}
BENCHMARK(BM_KitFixedStepRestingBoxes);

// Rebuilds the scene above with Bullet's own types. The world is local, so each call starts from
// fresh, unmoved boxes, and BareWorld's destructor frees them.
void BM_BulletStepSimulationRestingBoxes(benchmark::State& state)
{
    BareWorld bare;
    bare.world.setGravity(btVector3(0, -9.81f, 0));
    // The margins our kit gives its boxes.
    btBoxShape* groundShape = new btBoxShape(btVector3(100, 1, 100));
    groundShape->setMargin(0.01f);
    bare.shapes.push_back(groundShape);
    btCollisionObject* groundObject = new btCollisionObject();
    groundObject->setCollisionShape(groundShape);
    groundObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    groundObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    bare.world.addCollisionObject(groundObject, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    bare.objects.push_back(groundObject);
    btBoxShape* boxShape = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    boxShape->setMargin(0.01f);
    // The one box shape serves all 500 bodies and is listed once, so that it is deleted once.
    bare.shapes.push_back(boxShape);
    std::vector<btRigidBody*> bodies;
    for (int i = 0; i < 500; i++)
    {
        // Each body gets a compound of its own around the shared box. A compound doesn't delete
        // its children, so both go into the list of shapes.
        btCompoundShape* compound = new btCompoundShape();
        compound->addChildShape(btTransform::getIdentity(), boxShape);
        bare.shapes.push_back(compound);
        btVector3 inertia;
        compound->calculateLocalInertia(1.0f, inertia);
        // Without a motion state the body takes its starting pose from m_startWorldTransform,
        // which therefore has to be set before the body is constructed.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound, inertia);
        info.m_startWorldTransform = btTransform(
            btQuaternion::getIdentity(), btVector3(float(i % 25) * 2.0f - 25.0f, 0.5f, float(i / 25) * 2.0f - 20.0f));
        btRigidBody* body = new btRigidBody(info);
        bare.world.addRigidBody(body);
        bare.objects.push_back(body);
    }
    // With 0 as the number of substeps Bullet makes one step of exactly the time given, without
    // saving up time or interpolating, so an iteration is one step as in the kit's run.
    for (auto _ : state)
        bare.world.stepSimulation(0.02f, 0);
}
BENCHMARK(BM_BulletStepSimulationRestingBoxes);
// 25 stacks of 20 boxes, far from the grid above; the lower 100 of them
// hinged to the box below (the bottom ones to the world).
const int kStacks = 25;
// 25 stacks of 20 make 500 bodies, and 100 hinges cover the four lowest levels.
const int kStackHeight = 20;
const int kHinged = 100;
const float kStackX = 1000.0f;

// Fills level by level: i % 25 picks the stack and i / 25 the level. Body 27 is in stack 2 on
// level 1, at (1006, 1.5, 0). The body just below body i is therefore i - 25, on which the hinge
// loops rely.
Vector3f StackPosition(int i)
{
    return Vector3f(kStackX + float(i % kStacks) * 3.0f, 0.5f + float(i / kStacks) * 1.0f, 0.0f);
}

struct EngineStack
{
    std::vector<Rigidbody*> bodies;

    // Builds ground, bodies and hinges in the shared engine world. The bodies are all made before
    // the first hinge, so each hinge can find the one below it.
    EngineStack()
    {
        GetEngineWorld();
        const char* const components[] = {"Transform", nullptr};
        Tavro::GameObject* ground = CreateGameObject("ground", true, 0, components);
        // The stacks span 72 units in x, so 36 is their middle. SetSize takes full sizes: a height
        // of 2 centred at -1 has its top at 0, matching the half extents of 50, 1 and 5 in the
        // Bullet run.
        ground->QueryComponent<Tavro::Transform>()->SetPosition(Vector3f(kStackX + 36.0f, -1.0f, 0.0f));
        static_cast<BoxCollider*>(AddComponentChecked(*ground, kBoxColliderClassID, nullptr, nullptr))
            ->SetSize(Vector3f(100, 2, 10));
        for (int i = 0; i < kStacks * kStackHeight; i++)
        {
            Tavro::GameObject* go = CreateGameObject("body", true, 0, components);
            go->QueryComponent<Tavro::Transform>()->SetPosition(StackPosition(i));
            AddComponentChecked(*go, kBoxColliderClassID, nullptr, nullptr);
            bodies.push_back(static_cast<Rigidbody*>(AddComponentChecked(*go, kRigidbodyClassID, nullptr, nullptr)));
        }
        for (int i = 0; i < kHinged; i++)
        {
            Tavro::HingeJoint* hinge = static_cast<Tavro::HingeJoint*>(
                AddComponentChecked(bodies[i]->GetGameObject(), kHingeJointClassID, nullptr, nullptr));
            // The anchor is in the body's own space, at the middle of its underside, where it
            // meets the top of the box below.
            hinge->SetAnchor(Vector3f(0, -0.5f, 0));
            // The first 25 bodies have no body below them; leaving the connected body unset ties
            // them to the world and also keeps the index from going negative.
            if (i >= kStacks)
                hinge->SetConnectedBody(PPtr<Rigidbody>(bodies[i - kStacks]));
        }
    }
};

// One fixed step of the manager: the kit step, write-back by depth and the
// report pass.
void BM_EngineFixedStepStackWithHinges(benchmark::State& state)
{
    // Made on the first call and kept, so repeated calls step the same stacks on from where they
    // were. The step covers everything in the shared world, the grid's static boxes included.
    static EngineStack stack;
    PhysicsManager& manager = *GetEngineWorld().manager;
    for (auto _ : state)
        manager.FixedUpdate();
    state.counters["bodies"] = double(stack.bodies.size());
}
BENCHMARK(BM_EngineFixedStepStackWithHinges);

void BM_BulletStepStackWithHinges(benchmark::State& state)
{
    // A fresh world for each call, unlike the engine's stacks.
    BareWorld bare;
    bare.world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape* groundShape = new btBoxShape(btVector3(50, 1, 5));
    groundShape->setMargin(0.01f);
    bare.shapes.push_back(groundShape);
    btCollisionObject* groundObject = new btCollisionObject();
    groundObject->setCollisionShape(groundShape);
    groundObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(36, -1, 0)));
    groundObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    bare.world.addCollisionObject(groundObject, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    bare.objects.push_back(groundObject);
    btBoxShape* boxShape = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
    boxShape->setMargin(0.01f);
    bare.shapes.push_back(boxShape);
    std::vector<btRigidBody*> bodies;
    for (int i = 0; i < kStacks * kStackHeight; i++)
    {
        btCompoundShape* compound = new btCompoundShape();
        compound->addChildShape(btTransform::getIdentity(), boxShape);
        bare.shapes.push_back(compound);
        btVector3 inertia;
        compound->calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound, inertia);
        Vector3f p = StackPosition(i);
        // The engine's offset is taken off again: this world holds nothing else to keep clear of,
        // and the ground sits at x = 36 to match.
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x - kStackX, p.y, p.z));
        btRigidBody* body = new btRigidBody(info);
        bare.world.addRigidBody(body);
        bare.objects.push_back(body);
        bodies.push_back(body);
    }
    std::vector<btTypedConstraint*> hinges;
    for (int i = 0; i < kHinged; i++)
    {
        // Bullet's hinge turns about the z axis of its frames; a quarter turn about y lays that
        // axis along x. The two origins, the underside of the upper box and the top of the lower
        // one, fall on the same point because the boxes are 1 apart and 1 high.
        btTransform below(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(0, -0.5f, 0));
        btTransform above(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(0, 0.5f, 0));
        btTypedConstraint* hinge;
        if (i >= kStacks)
            hinge = new btHingeConstraint(*bodies[i], *bodies[i - kStacks], below, above);
        else
        {
            // For the bottom row the second frame belongs to the fixed body and so is in world
            // space. Taking it from the body's present pose lets the hinge start without any error
            // to correct.
            btTransform world = bodies[i]->getWorldTransform() * below;
            hinge = new btHingeConstraint(*bodies[i], btTypedConstraint::getFixedBody(), below, world);
        }
        // The second argument turns off collisions between the two linked bodies, which touch from
        // the start.
        bare.world.addConstraint(hinge, true);
        hinges.push_back(hinge);
    }
    for (auto _ : state)
        bare.world.stepSimulation(0.02f, 0);
    // BareWorld frees only objects and shapes. The hinges refer to the bodies, so they must be
    // gone before its destructor runs at the end of this function.
    for (btTypedConstraint* hinge : hinges)
    {
        bare.world.removeConstraint(hinge);
        delete hinge;
    }
}
BENCHMARK(BM_BulletStepStackWithHinges);

// 500 free-flying bodies with interpolation, far from everything else.
struct FlyingBodies
{
    std::vector<Rigidbody*> bodies;

    // 25 columns by 20 rows, 3 apart: body 30 starts at (-1015, 103, 0). Without gravity and with
    // equal velocities the bodies keep their distances, so no contacts enter the figures.
    FlyingBodies()
    {
        GetEngineWorld();
        const char* const components[] = {"Transform", nullptr};
        for (int i = 0; i < 500; i++)
        {
            Tavro::GameObject* go = CreateGameObject("flying", true, 0, components);
            go->QueryComponent<Tavro::Transform>()->SetPosition(
                Vector3f(-1000.0f - float(i % 25) * 3.0f, 100.0f + float(i / 25) * 3.0f, 0.0f));
            AddComponentChecked(*go, kBoxColliderClassID, nullptr, nullptr);
            Rigidbody* body = static_cast<Rigidbody*>(AddComponentChecked(*go, kRigidbodyClassID, nullptr, nullptr));
            body->SetUseGravity(false);
            // Interpolation has to be asked for body by body; it is what gives the manager's pass
            // something to do.
            body->SetInterpolation(Rigidbody::kInterpolate);
            body->SetVelocity(Vector3f(1, 0, 0));
            body->SetAngularVelocity(Vector3f(0, 1, 0));
            bodies.push_back(body);
        }
    }
};

// Both pose benchmarks use the same bodies, made by whichever runs first.
FlyingBodies& GetFlyingBodies()
{
    static FlyingBodies flying;
    return flying;
}

void BM_ManagerInterpolate500(benchmark::State& state)
{
    FlyingBodies& flying = GetFlyingBodies();
    PhysicsManager& manager = *GetEngineWorld().manager;
    // One step first, so that the bodies have moved and there are poses to blend between; the loop
    // then repeats the pass without stepping.
    manager.FixedUpdate();
    for (auto _ : state)
        manager.InterpolateTransforms();
    state.counters["bodies"] = double(flying.bodies.size());
}
BENCHMARK(BM_ManagerInterpolate500);

// The same work as that pass without the manager: for each of the 500
// bodies, the pose blended between two stored poses (a lerp and a slerp at
// the same fraction) and written to its transform, with the same change
// notices (the manager's transform messages off, so colliders and awake
// bodies leave the writes alone, as during the pass).
void BM_PlainPoseCopy500(benchmark::State& state)
{
    FlyingBodies& flying = GetFlyingBodies();
    PhysicsManager& manager = *GetEngineWorld().manager;
    std::vector<Tavro::Transform*> transforms;
    std::vector<Vector3f> positions, previousPositions;
    std::vector<Quaternionf> rotations, previousRotations;
    // The transforms and poses are gathered into plain arrays ahead of the loop, so no component
    // look-up or body query is timed. The earlier position lies 0.02 back in x, the way covered at
    // a speed of 1 in 0.02 seconds.
    for (Rigidbody* body : flying.bodies)
    {
        transforms.push_back(body->GetGameObject().QueryComponent<Tavro::Transform>());
        positions.push_back(body->GetPosition());
        rotations.push_back(body->GetRotation());
        previousPositions.push_back(body->GetPosition() - Vector3f(0.02f, 0, 0));
        previousRotations.push_back(body->GetRotation());
    }
    // Halfway between the poses, so neither blend can fall back on an end point.
    const float t = 0.5f;
    for (auto _ : state)
    {
        manager.SetTransformMessagesEnabled(false);
        for (size_t i = 0; i < transforms.size(); i++)
            transforms[i]->SetPositionAndRotation(previousPositions[i] * (1.0f - t) + positions[i] * t,
                                                  QuaternionSlerp(previousRotations[i], rotations[i], t));
        // Turned on again in each iteration: the switch belongs to the shared manager, and left
        // off it would still hold for whatever runs next.
        manager.SetTransformMessagesEnabled(true);
    }
}
BENCHMARK(BM_PlainPoseCopy500);

// ---- mesh colliders ----

// 100 x 100 quads of four vertices each (as a tool exports a faceted grid):
// 40,000 vertices that weld to 10,201, and 20,000 triangles, gently waved.
const int kMeshQuads = 100;
// Clear of the box grid, the stacks and the flying bodies. The raw Bullet shape is placed here as
// well, so one list of ray origins serves both.
const Vector3f kMeshOrigin(500.0f, 0.0f, 500.0f);

// Height at a grid corner, within 0.25 of zero. It depends on the corner's whole-number
// coordinates alone, so neighbouring quads get exactly equal positions at a shared corner, which
// is what lets them weld, and the raw grid gets the same surface.
float Wave(int x, int z)
{
    return 0.25f * std::sin(float(x) * 0.3f) * std::cos(float(z) * 0.2f);
}

// Makes the mesh once, on first use, and shares it between the cooking and the ray benchmark. The
// engine world is fetched first because it registers the mesh class that Produce needs.
Mesh& GridMesh()
{
    static Mesh* mesh = [] {
        GetEngineWorld();
        Mesh* m = Object::Produce<Mesh>();
        m->Reset();
        m->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
        std::vector<Vector3f> positions;
        std::vector<UInt32> indices;
        for (int x = 0; x < kMeshQuads; x++)
            for (int z = 0; z < kMeshQuads; z++)
            {
                // The four corners of a quad are appended together, so its indices are offsets
                // from the first. Quad x = 2, z = 3 is number 203 and starts at vertex 812: its
                // triangles are 812, 813, 814 and 812, 814, 815.
                const UInt32 first = UInt32(positions.size());
                const int cx[4] = {x, x, x + 1, x + 1}, cz[4] = {z, z + 1, z + 1, z};
                for (int k = 0; k < 4; k++)
                    positions.push_back(Vector3f(float(cx[k]), Wave(cx[k], cz[k]), float(cz[k])));
                for (UInt32 i : {0u, 1u, 2u, 0u, 2u, 3u})
                    indices.push_back(first + i);
            }
        m->SetVertices(positions.data(), positions.size());
        m->SetIndices(indices.data(), UInt32(indices.size()), 0, kTopologyTriangles, 0);
        return m;
    }();
    return *mesh;
}

void BM_CookMeshCollider20k(benchmark::State& state)
{
    Mesh& mesh = GridMesh();
    for (auto _ : state)
    {
        // Cooks from scratch each time and releases the result in the same iteration, so the
        // release is part of the time measured, as the deletes are in the Bullet run.
        PhysicsKit::CollisionMesh* cooked =
            CreatePhysicsMesh(mesh, false, Matrix4x4f::identity, kNoScaleTransformType);
        if (cooked == nullptr)
        {
            // The error marks the run as failed, and leaving the loop keeps the null pointer from
            // being dereferenced by the release below.
            state.SkipWithError("the mesh collider could not be cooked");
            break;
        }
        benchmark::DoNotOptimize(cooked);
        PhysicsKit::SDK::ReleaseTriangleMesh(*cooked);
    }
    state.counters["triangles"] = mesh.GetPrimitiveCount();
}
BENCHMARK(BM_CookMeshCollider20k)->Unit(benchmark::kMillisecond);

// The welded arrays the cooking ends with, straight into Bullet's tree.
struct RawGrid
{
    std::vector<btVector3> points;
    std::vector<unsigned short> triangles;
    // 101 corners a side give 10,201 points, few enough for 16-bit indices; a grid of more than
    // 65,536 points would need wider ones here and in Array.
    RawGrid()
    {
        const int side = kMeshQuads + 1;
        for (int x = 0; x < side; x++)
            for (int z = 0; z < side; z++)
                points.push_back(btVector3(float(x), Wave(x, z), float(z)));
        for (int x = 0; x < kMeshQuads; x++)
            for (int z = 0; z < kMeshQuads; z++)
            {
                // Points are stored z first, so the next in z is 1 on and the next in x is 101 on.
                // For x = 2, z = 3 that gives a = 205, b = 206, c = 307 and d = 306, split along a
                // to c just as the engine's mesh is.
                unsigned short a = (unsigned short)(x * side + z), b = (unsigned short)(a + 1);
                unsigned short c = (unsigned short)(b + side), d = (unsigned short)(a + side);
                for (unsigned short i : {a, b, c, a, c, d})
                    triangles.push_back(i);
            }
    }
    // Bullet reads the points and indices in place and makes no copy, so the grid must outlive the
    // array returned and its vectors must not change meanwhile. The caller owns the array.
    btTriangleIndexVertexArray* Array()
    {
        btIndexedMesh part;
        part.m_numTriangles = int(triangles.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(triangles.data());
        // The index stride spans a whole triangle of three indices, while the vertex stride is the
        // full btVector3 with its fourth, padding component.
        part.m_triangleIndexStride = 3 * sizeof(unsigned short);
        part.m_numVertices = int(points.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(points.data());
        part.m_vertexStride = sizeof(btVector3);
        part.m_indexType = PHY_SHORT;
        btTriangleIndexVertexArray* array = new btTriangleIndexVertexArray();
        array->addIndexedMesh(part, PHY_SHORT);
        return array;
    }
};

void BM_BulletBvhFromRawArrays20k(benchmark::State& state)
{
    RawGrid grid;
    for (auto _ : state)
    {
        btTriangleIndexVertexArray* array = grid.Array();
        // The two flags ask for quantized bounds and for the tree to be built at once, so the
        // constructor does the work being timed.
        btBvhTriangleMeshShape* shape = new btBvhTriangleMeshShape(array, true, true);
        benchmark::DoNotOptimize(shape);
        // The shape refers to the array without owning it, so it is deleted first and the array
        // separately.
        delete shape;
        delete array;
    }
}
BENCHMARK(BM_BulletBvhFromRawArrays20k)->Unit(benchmark::kMillisecond);

// 10,000 downward rays over the grid, a few past its edges.
std::vector<Vector3f> MeshRayOrigins()
{
    // Rows of 100 origins, 1.03 apart, from -1 to 100.97 over a mesh that spans 0 to 100. Only the
    // outermost line on each side falls outside, so 98 x 98 = 9,604 rays are over the mesh and a
    // hit rate near 0.96 is to be expected.
    std::vector<Vector3f> origins;
    for (int i = 0; i < 10000; i++)
        origins.push_back(kMeshOrigin + Vector3f(float(i % 100) * 1.03f - 1.0f, 10.0f, float(i / 100) * 1.03f - 1.0f));
    return origins;
}

void BM_ManagerRaysAgainstMeshCollider(benchmark::State& state)
{
    // Made once and left in the shared world, so repeated calls don't lay further colliders over
    // the first and the cooking stays out of the timing.
    static MeshCollider* collider = [] {
        const char* const components[] = {"Transform", nullptr};
        Tavro::GameObject* go = CreateGameObject("mesh", true, 0, components);
        go->QueryComponent<Tavro::Transform>()->SetPosition(kMeshOrigin);
        MeshCollider* c =
            static_cast<MeshCollider*>(AddComponentChecked(*go, kMeshColliderClassID, nullptr, nullptr));
        c->SetSharedMesh(PPtr<Mesh>(&GridMesh()));
        return c;
    }();
    PhysicsManager& manager = *GetEngineWorld().manager;
    std::vector<Vector3f> origins = MeshRayOrigins();
    size_t hits = 0;
    for (auto _ : state)
        for (const Vector3f& origin : origins)
        {
            RaycastHit hit;
            // The same unlimited length and layer mask as in the box grid's benchmark; an
            // iteration is all 10,000 rays.
            hits += manager.Raycast(origin, Vector3f(0, -1, 0), std::numeric_limits<float>::infinity(), hit, -5);
            benchmark::DoNotOptimize(hit);
        }
    state.counters["hitRate"] = double(hits) / double(state.iterations() * origins.size());
    benchmark::DoNotOptimize(collider);
}
BENCHMARK(BM_ManagerRaysAgainstMeshCollider)->Unit(benchmark::kMillisecond);

void BM_BulletRayTestAgainstMeshShape(benchmark::State& state)
{
    // The order of these statics counts. Each refers to those before it, and being destroyed in
    // reverse, the world goes before the shape, and the shape before the arrays it reads.
    static RawGrid grid;
    static btTriangleIndexVertexArray* array = grid.Array();
    static btBvhTriangleMeshShape shape(array, true, true);
    static BareWorld bare;
    static btCollisionObject* object = [] {
        btCollisionObject* o = new btCollisionObject();
        o->setCollisionShape(&shape);
        // The pose is set before the object joins the world, so its bounds are worked out at the
        // right place.
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                         btVector3(kMeshOrigin.x, kMeshOrigin.y, kMeshOrigin.z)));
        bare.world.addCollisionObject(o);
        return o;
    }();
    std::vector<Vector3f> origins = MeshRayOrigins();
    size_t hits = 0;
    for (auto _ : state)
        for (const Vector3f& origin : origins)
        {
            // From y = 10 down to -30, well past the surface, which stays within 0.25 of zero.
            btVector3 from(origin.x, origin.y, origin.z), to(origin.x, origin.y - 40.0f, origin.z);
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            bare.world.rayTest(from, to, result);
            hits += result.hasHit();
            benchmark::DoNotOptimize(result.m_hitPointWorld);
        }
    // To be compared with the manager's rate: both use the same origins over the same surface, so
    // the rates should agree up to rays that graze an edge.
    state.counters["hitRate"] = double(hits) / double(state.iterations() * origins.size());
    benchmark::DoNotOptimize(object);
}
BENCHMARK(BM_BulletRayTestAgainstMeshShape)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
