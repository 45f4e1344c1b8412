// What a character move costs over the sweep it is made of: a capsule
// controller walking (sideways and down, with its step pass) through a floor
// and 200 boxes, next to a single Bullet convex sweep of the same capsule
// along the same motion in an equal Bullet world.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace
{
const int kBoxes = 200;

Vector3f BoxPosition(int i)
{
    return Vector3f(float(i % 20) * 3.0f - 30.0f, 0.5f, float(i / 20) * 3.0f - 15.0f);
}

struct KitRoom
{
    PhysicsKit::SDK* sdk;
    PhysicsKit::Scene* scene;
    PhysicsKit::ControllerManager* manager;
    PhysicsKit::Controller* controller;

    KitRoom()
    {
        sdk = PhysicsKit::SDK::Create();
        scene = sdk->CreateScene();
        manager = PhysicsKit::ControllerManager::Create();
        PhysicsKit::ActorDesc floor;
        floor.globalPose.position = Vector3f(0, -0.5f, 0);
        PhysicsKit::ShapeDesc slab(PhysicsKit::kBoxShape);
        slab.dimensions = Vector3f(40, 0.5f, 40);
        floor.shapes.push_back(slab);
        scene->CreateActor(floor);
        for (int i = 0; i < kBoxes; i++)
        {
            PhysicsKit::ActorDesc desc;
            desc.globalPose.position = BoxPosition(i);
            PhysicsKit::ShapeDesc box(PhysicsKit::kBoxShape);
            box.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
            desc.shapes.push_back(box);
            scene->CreateActor(desc);
        }
        PhysicsKit::CapsuleControllerDesc desc;
        desc.position[0] = -31.5;
        desc.position[1] = 1.08;
        desc.position[2] = -16.5;
        desc.radius = 0.3f;
        desc.height = 1.4f;
        desc.skinWidth = 0.08f;
        desc.stepOffset = 0.3f;
        controller = manager->CreateController(*scene, desc);
    }
    ~KitRoom()
    {
        manager->Release();
        sdk->Release();
    }
};

void BM_ControllerMove(benchmark::State& state)
{
    KitRoom room;
    uint32_t flags = 0;
    int step = 0;
    for (auto _ : state)
    {
        // Back and forth along the first row of boxes, falling onto the floor.
        float x = (step++ / 200) % 2 == 0 ? 0.3f : -0.3f;
        room.controller->Move(Vector3f(x, -0.2f, 0.05f), 0xFFFFFFFFu, 0.0f, flags);
        benchmark::DoNotOptimize(flags);
    }
}
BENCHMARK(BM_ControllerMove);

void BM_BulletConvexSweep(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape slab(btVector3(40, 0.5f, 40)), box(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<btCollisionObject> objects(kBoxes + 1);
    objects[0].setCollisionShape(&slab);
    objects[0].getWorldTransform().setOrigin(btVector3(0, -0.5f, 0));
    world.addCollisionObject(&objects[0]);
    for (int i = 0; i < kBoxes; i++)
    {
        Vector3f p = BoxPosition(i);
        objects[i + 1].setCollisionShape(&box);
        objects[i + 1].getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
        world.addCollisionObject(&objects[i + 1]);
    }
    world.updateAabbs();
    btCapsuleShape capsule(0.3f, 1.4f);
    btVector3 at(-31.5f, 1.08f, -16.5f);
    int step = 0;
    for (auto _ : state)
    {
        float x = (step++ / 200) % 2 == 0 ? 0.3f : -0.3f;
        btTransform from(btQuaternion::getIdentity(), at), to(btQuaternion::getIdentity(), at + btVector3(x, -0.2f, 0.05f));
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        world.convexSweepTest(&capsule, from, to, result);
        if (!result.hasHit())
            at = to.getOrigin();
        benchmark::DoNotOptimize(result.m_closestHitFraction);
    }
}
BENCHMARK(BM_BulletConvexSweep);
} // namespace

BENCHMARK_MAIN();
