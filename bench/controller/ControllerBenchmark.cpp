// What a character move costs: a capsule controller walking (its step pass
// up, sideways and down) through a floor and 200 boxes, next to the same
// three-pass collide-and-slide made of plain Bullet closest-hit sweeps of
// the same capsule along the same motion in an equal Bullet world.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include "Platform/PhysicsKit/CharacterControllerKit.h"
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

// The same move made of plain Bullet sweeps, as a bare character controller
// would: a pass up by the step offset, the sideways pass and a pass down by
// what was climbed plus the fall, each a closest-hit capsule sweep that stops
// the skin width short of the contact and slides the rest along the hit
// normal (at most eight sweeps a pass) as the controller's passes do, the
// capsule's own object passed by.
struct BareMover
{
    btCollisionWorld& world;
    btCapsuleShape capsule{0.3f, 1.4f};
    btCollisionObject self;
    btVector3 at{-31.5f, 1.08f, -16.5f};
    const float skin = 0.08f, stepOffset = 0.3f, slopeLimit = 0.707f;

    explicit BareMover(btCollisionWorld& w) : world(w)
    {
        self.setCollisionShape(&capsule);
        self.getWorldTransform().setOrigin(at);
        world.addCollisionObject(&self);
    }

    struct NotSelf : btCollisionWorld::ClosestConvexResultCallback
    {
        btCollisionObject* self;
        NotSelf(const btVector3& from, const btVector3& to, btCollisionObject* me)
            : ClosestConvexResultCallback(from, to), self(me)
        {
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            return proxy->m_clientObject != self && ClosestConvexResultCallback::needsCollision(proxy);
        }
    };

    enum Pass { kUp, kSide, kDown };

    // Returns whether the pass hit anything. The pass up stops at its hit,
    // the pass down at ground it can stand on; the sideways pass slides on.
    bool Slide(btVector3 motion, Pass pass)
    {
        const btVector3 original = motion;
        bool hit = false;
        for (int iteration = 0; iteration < 8; iteration++)
        {
            btScalar distance = motion.length();
            if (distance <= 1e-6f)
                break;
            btTransform from(btQuaternion::getIdentity(), at), to(btQuaternion::getIdentity(), at + motion);
            NotSelf result(at, at + motion, &self);
            world.convexSweepTest(&capsule, from, to, result);
            btVector3 unit = motion / distance;
            if (!result.hasHit())
            {
                at += motion;
                break;
            }
            hit = true;
            btVector3 normal = result.m_hitNormalWorld;
            btScalar facing = -unit.dot(normal);
            btScalar travel = result.m_closestHitFraction * distance - (facing > 1e-3f ? skin / facing : 0.0f);
            travel = btMax(btScalar(0), btMin(travel, distance));
            at += unit * travel;
            bool walkable = normal.y() >= slopeLimit && normal.y() > 0.0f;
            if (pass == kUp || (pass == kDown && walkable))
                break;
            if (pass == kSide && !walkable && normal.y() > 0.0f)
            {
                // A steep slope met sideways is a wall.
                btVector3 flat(normal.x(), 0, normal.z());
                if (flat.length2() > 1e-12f)
                    normal = flat.normalized();
            }
            btVector3 rest = unit * (distance - travel);
            motion = rest - normal * rest.dot(normal);
            if (motion.dot(original) <= 0.0f)
                break;
        }
        return hit;
    }

    void Move(const btVector3& displacement)
    {
        btScalar before = at.y();
        Slide(btVector3(0, stepOffset, 0), kUp);
        btScalar climbed = btMax(btScalar(0), btMin(at.y() - before, btScalar(stepOffset)));
        Slide(btVector3(displacement.x(), 0, displacement.z()), kSide);
        Slide(btVector3(0, -(climbed + btMax(-displacement.y(), btScalar(0))), 0), kDown);
        self.getWorldTransform().setOrigin(at);
        world.updateSingleAabb(&self);
    }
};

void BM_BulletCharacterMove(benchmark::State& state)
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
    BareMover mover(world);
    int step = 0;
    for (auto _ : state)
    {
        float x = (step++ / 200) % 2 == 0 ? 0.3f : -0.3f;
        mover.Move(btVector3(x, -0.2f, 0.05f));
        benchmark::DoNotOptimize(mover.at);
    }
}
BENCHMARK(BM_BulletCharacterMove);
} // namespace

BENCHMARK_MAIN();
