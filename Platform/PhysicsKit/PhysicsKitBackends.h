#pragma once

// The physics kit's own shared structures: what its files (shapes, actors,
// joints, scenes, queries, cooking) hold of Bullet behind the public
// classes. Included by the kit's sources only.

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

namespace PhysicsKit
{
// Tags of the collision objects' user index: a shape of its own, or the
// body of a dynamic actor whose solid shapes are the children of one
// compound.
const int kShapeObject = 1;
const int kBodyObject = 2;
// Points of a manifold closer than this count as touching.
const float kTouchDistance = 0.001f;
// Rays are clipped to the world's bounds grown by this much, so that very
// long rays (+infinity arrives as the largest float) stay precise.
const float kRayClipMargin = 1.0f;
// Solver iterations of a step whose awake bodies leave the count to the
// scene: the kit's default body count.
const int kDefaultSolverIterations = 4;

inline btVector3 ToBt(const Vector3f& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3f FromBt(const btVector3& v) { return Vector3f(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternionf& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternionf FromBt(const btQuaternion& q) { return Quaternionf(q.x(), q.y(), q.z(), q.w()); }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline Pose FromBt(const btTransform& t) { return Pose(FromBt(t.getRotation()), FromBt(t.getOrigin())); }

inline bool IsFiniteVector(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Hull shapes keep this margin outside their shrunken points, so that the
// surface lies where the cooked hull does.
const float kHullMargin = 0.01f;
// Cooked data: a tag, the flags, the counts, the points and the triangles.
const uint32_t kTriangleMeshTag = 0x314D4B54; // "TKM1"
const uint32_t kConvexMeshTag = 0x31484B54;   // "TKH1"
// Counts beyond these are not a cooked mesh but damage.
const uint32_t kMaxCookedVertices = 65536;
const uint32_t kMaxCookedTriangles = 1u << 22;

// Marks the compound that carries a height field at the shape's origin
// (Bullet centres its fields on their bounds); it owns its one child.
const int kHeightFieldWrapper = 0x48464B54; // "TKFH"
// Marks the compound that carries a swept capsule's segment behind the
// shape's origin; it owns its one child too.
const int kSegmentWrapper = 0x47534B54; // "TKSG"

// A shape's Bullet shape as its description makes it, and its deletion with
// the child a wrapper owns (ShapeKit.cpp); a height field's (HeightFieldKit.cpp).
btCollisionShape* MakeShape(const ShapeDesc& desc);
void DeleteShape(btCollisionShape* shape);
btCollisionShape* MakeHeightFieldShape(const ShapeDesc& desc);
// Swept capsules' segments meet every other shape through their own
// algorithm, registered with each scene's dispatcher (ShapeKit.cpp).
void RegisterSegmentCollisions(btCollisionDispatcher& dispatcher);

struct Shape::Backend
{
    btCollisionShape* shape;
    // A standalone object: the shapes of static actors and every trigger.
    btCollisionObject* object;
    // Else the child index in its actor's compound.
    int child;
};

struct CollisionMesh::Backend
{
    // Triangle surfaces: the arrays over the mesh's own points and
    // triangles, and the bounding volume tree built once for every shape.
    btTriangleIndexVertexArray* array;
    btBvhTriangleMeshShape* tree;
    // Hulls: the points drawn in by the margin.
    std::vector<btVector3> hull;
};

struct Actor::Backend
{
    btRigidBody* body;
    btCompoundShape* compound;
    // The shapes behind the compound's children, in child order.
    std::vector<Shape*> children;
    Pose pose;
    // The velocities a body is made with.
    Vector3f startLinear, startAngular;
};

struct ObjectShapes
{
    // A standalone shape, or the actor whose compound holds the shapes.
    Shape* shape;
    Actor* actor;
};

inline ObjectShapes Resolve(const btCollisionObject* object)
{
    ObjectShapes result = {nullptr, nullptr};
    if (object->getUserIndex() == kShapeObject)
    {
        result.shape = static_cast<Shape*>(object->getUserPointer());
        result.actor = &result.shape->GetActor();
    }
    else if (object->getUserIndex() == kBodyObject)
        result.actor = static_cast<Actor*>(object->getUserPointer());
    return result;
}

// Which shape of an object a query or contact names.
inline Shape* ShapeOf(const btCollisionObject* object, int childIndex, const std::vector<Shape*>* children)
{
    ObjectShapes resolved = Resolve(object);
    if (resolved.shape != nullptr)
        return resolved.shape;
    if (resolved.actor == nullptr || children == nullptr || childIndex < 0 || childIndex >= int(children->size()))
        return nullptr;
    return (*children)[childIndex];
}

// A hit on triangle `triangle` of a triangle mesh shape: its face and the
// barycentric coordinates of the point on it (ShapeKit.cpp).
void FillMeshHit(const Shape& shape, int triangle, RaycastHit& hit);

struct Scene::Backend
{
    class Dispatcher : public btCollisionDispatcher
    {
    public:
        Dispatcher(btCollisionConfiguration* configuration, Scene& scene)
            : btCollisionDispatcher(configuration), m_Scene(scene)
        {
        }
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override
        {
            if (!btCollisionDispatcher::needsCollision(a, b))
                return false;
            ObjectShapes sa = Resolve(a), sb = Resolve(b);
            if (sa.actor == nullptr || sb.actor == nullptr || sa.actor == sb.actor)
                return false;
            if (!sa.actor->IsDynamic() && !sb.actor->IsDynamic())
                return false;
            if (((sa.actor->GetFlags() | sb.actor->GetFlags()) & kActorDisableCollision) != 0)
                return false;
            // Triggers never meet triggers.
            if (sa.shape != nullptr && sb.shape != nullptr && sa.shape->IsTrigger() && sb.shape->IsTrigger())
                return false;
            if (sa.shape != nullptr && sb.shape != nullptr)
                return m_Scene.GetGroupCollisionFlag(sa.shape->GetGroup(), sb.shape->GetGroup()) &&
                       !m_Scene.IsShapePairIgnored(*sa.shape, *sb.shape);
            return true;
        }

    private:
        Scene& m_Scene;
    };

    // Bullet's default pools (4,096 contact manifolds and as many collision
    // algorithms, every block written when made) cost each scene megabytes of
    // fresh pages at start-up; a scene that needs more takes them from the
    // heap as it goes.
    static btDefaultCollisionConstructionInfo SmallPools()
    {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration configuration{SmallPools()};
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::set<std::pair<const Shape*, const Shape*>> ignored;
    // What touched after the previous step.
    // A touching point of a step, with its pair's key: the two actors'
    // serials, the smaller one high.
    struct PairPoint
    {
        uint64_t key;
        uint32_t order;
        Actor* actors[2];
        ContactPoint contact;
        float normalImpulse;
        Vector3f frictionImpulse;
    };
    // A pair that touched, sorted by key; first is its first point.
    struct Touch
    {
        uint64_t key;
        Actor* actors[2];
        size_t first;
    };
    std::vector<PairPoint> found;
    std::vector<std::pair<Shape*, Shape*>> triggerPairs;
    std::vector<Touch> touching;
    std::vector<Touch> nowTouching;
    std::set<std::pair<Shape*, Shape*>> triggered;
    // Joints that broke in the step, with the force that broke them.
    std::vector<std::pair<Joint*, float>> broken;
    float lastStep;

    explicit Backend(Scene& scene)
        : dispatcher(&configuration, scene), world(&dispatcher, &broadphase, &solver, &configuration), lastStep(0.0f)
    {
        RegisterSegmentCollisions(dispatcher);
        world.setGravity(btVector3(0, 0, 0));
    }
};

struct Joint::Backend
{
    btTypedConstraint* constraint;
    btJointFeedback feedback;
    // One of its actors went away: the joint acts no more.
    bool dangling;
    // The distance joint's last force, applied by the layer itself.
    float appliedForce;
};

// A body's own solver iteration count, 0 when it leaves it to the scene.
int SolverIterationsOf(const Actor* actor);
} // namespace PhysicsKit
