#include "Platform/PhysicsKit/PhysicsKit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace PhysicsKit
{
namespace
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

void* KitAllocate(size_t size, int alignment)
{
    return MemAllocateAligned(size, size_t(alignment < 16 ? 16 : alignment), kMemPhysics, 0, __FILE__, __LINE__);
}

void KitFree(void* memory)
{
    if (memory != nullptr)
        MemFree(memory, kMemPhysics);
}

btVector3 ToBt(const Vector3f& v) { return btVector3(v.x, v.y, v.z); }
Vector3f FromBt(const btVector3& v) { return Vector3f(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quaternionf& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternionf FromBt(const btQuaternion& q) { return Quaternionf(q.x(), q.y(), q.z(), q.w()); }
btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
Pose FromBt(const btTransform& t) { return Pose(FromBt(t.getRotation()), FromBt(t.getOrigin())); }

bool IsFiniteVector(const Vector3f& v)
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

btCollisionShape* MakeMeshShape(const ShapeDesc& desc);
btCollisionShape* MakeHeightFieldShape(const ShapeDesc& desc);

// Marks the compound that carries a height field at the shape's origin
// (Bullet centres its fields on their bounds); it owns its one child.
const int kHeightFieldWrapper = 0x48464B54; // "TKFH"
// Marks the compound that carries a swept capsule's segment behind the
// shape's origin; it owns its one child too.
const int kSegmentWrapper = 0x47534B54; // "TKSG"

// A swept capsule's segment: a point swept along the shape's y axis from
// `height` behind its origin to the origin. Bullet's capsules are centred,
// so the wrapper moves it back by half its height. Every step the segment
// is cast against what it may touch (SegmentCollisionAlgorithm); only a
// trigger keeps the plain capsule, which overlaps as a volume.
class SegmentShape : public btCapsuleShape
{
public:
    SegmentShape(float radius, float height) : btCapsuleShape(radius, height)
    {
        m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
    }
    const char* getName() const override { return "TavroSegment"; }
};

// Contacts of a segment with any other shape: the closest hit of a ray
// along the segment, from its start to its end. The part of the segment
// past the hit lies inside the other shape: that is the contact's depth,
// along the surface's normal.
class SegmentCollisionAlgorithm : public btActivatingCollisionAlgorithm
{
public:
    SegmentCollisionAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                              const btCollisionObjectWrapper* body1, bool swapped)
        : btActivatingCollisionAlgorithm(info, body0, body1), m_Swapped(swapped)
    {
        m_Manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    }
    ~SegmentCollisionAlgorithm() override
    {
        if (m_Manifold != nullptr)
            m_dispatcher->releaseManifold(m_Manifold);
    }
    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* result) override
    {
        const btCollisionObjectWrapper* segment = m_Swapped ? body1 : body0;
        const btCollisionObjectWrapper* other = m_Swapped ? body0 : body1;
        result->setPersistentManifold(m_Manifold);
        const btCapsuleShape* capsule = static_cast<const btCapsuleShape*>(segment->getCollisionShape());
        const btTransform& pose = segment->getWorldTransform();
        const btVector3 axis = pose.getBasis().getColumn(capsule->getUpAxis());
        const btVector3 from = pose.getOrigin() - axis * capsule->getHalfHeight();
        const btVector3 to = pose.getOrigin() + axis * capsule->getHalfHeight();
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        btCollisionWorld::rayTestSingleInternal(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to), other, hit);
        btVector3 normal = hit.m_hitNormalWorld;
        // A ray that leaves a surface (it started inside) pushes nothing.
        if (!hit.hasHit() || normal.fuzzyZero() || normal.dot(to - from) >= 0)
        {
            m_Manifold->clearManifold();
            return;
        }
        normal.normalize();
        const float depth = (to - hit.m_hitPointWorld).dot(normal);
        if (m_Swapped)
            result->addContactPoint(-normal, to, depth);
        else
            result->addContactPoint(normal, hit.m_hitPointWorld, depth);
        result->refreshContactPoints();
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        if (m_Manifold != nullptr)
            manifolds.push_back(m_Manifold);
    }

    struct CreateFunc : public btCollisionAlgorithmCreateFunc
    {
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override
        {
            void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SegmentCollisionAlgorithm));
            return new (memory) SegmentCollisionAlgorithm(info, body0, body1, m_swapped);
        }
    };

private:
    btPersistentManifold* m_Manifold;
    bool m_Swapped;
};

SegmentCollisionAlgorithm::CreateFunc g_SegmentFirst(false);
SegmentCollisionAlgorithm::CreateFunc g_SegmentSecond(true);

// Segments meet every shape but compounds, whose children Bullet's own
// algorithm hands on one by one, and other segments, which pass through.
void RegisterSegmentCollisions(btCollisionDispatcher& dispatcher)
{
    for (int type = 0; type < MAX_BROADPHASE_COLLISION_TYPES; ++type)
    {
        if (type == COMPOUND_SHAPE_PROXYTYPE || type == CUSTOM_CONVEX_SHAPE_TYPE)
            continue;
        dispatcher.registerCollisionCreateFunc(CUSTOM_CONVEX_SHAPE_TYPE, type, &g_SegmentFirst);
        dispatcher.registerCollisionCreateFunc(type, CUSTOM_CONVEX_SHAPE_TYPE, &g_SegmentSecond);
    }
}

btCollisionShape* MakeSweptCapsuleShape(const ShapeDesc& desc)
{
    btCapsuleShape* capsule = (desc.flags & kTriggerEnable) != 0 ? new btCapsuleShape(desc.radius, desc.height)
                                                                  : new SegmentShape(desc.radius, desc.height);
    btCompoundShape* wrapper = new btCompoundShape(false, 1);
    wrapper->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f * desc.height, 0)), capsule);
    wrapper->setUserIndex(kSegmentWrapper);
    return wrapper;
}

void DeleteShape(btCollisionShape* shape)
{
    if (shape != nullptr && (shape->getUserIndex() == kHeightFieldWrapper || shape->getUserIndex() == kSegmentWrapper))
    {
        btCompoundShape* wrapper = static_cast<btCompoundShape*>(shape);
        if (wrapper->getNumChildShapes() > 0)
            delete wrapper->getChildShape(0);
    }
    delete shape;
}

btCollisionShape* MakeShape(const ShapeDesc& desc)
{
    btCollisionShape* shape = nullptr;
    switch (desc.type)
    {
    case kBoxShape:
    {
        btBoxShape* box = new btBoxShape(ToBt(desc.dimensions));
        // The margin lies inside the box; thin boxes get a thinner one.
        float smallest = std::min(desc.dimensions.x, std::min(desc.dimensions.y, desc.dimensions.z));
        box->setMargin(std::min(0.01f, std::max(smallest, 0.0f)));
        shape = box;
        break;
    }
    case kSphereShape:
        shape = new btSphereShape(desc.radius);
        break;
    case kCapsuleShape:
        if ((desc.flags & kShapeSweptCapsule) != 0)
            shape = MakeSweptCapsuleShape(desc);
        else
            shape = new btCapsuleShape(desc.radius, desc.height);
        break;
    case kConvexShape:
    case kTriangleMeshShape:
        shape = MakeMeshShape(desc);
        break;
    case kHeightFieldShape:
        shape = MakeHeightFieldShape(desc);
        break;
    case kWheelShape:
        // Only bounds are asked of it: a wheel is never a solid.
        shape = new btSphereShape(desc.radius);
        break;
    }
    return shape;
}

bool WorldBoundsOverlap(const btVector3& aMin, const btVector3& aMax, const btVector3& bMin, const btVector3& bMax)
{
    return aMin.x() <= bMax.x() && aMax.x() >= bMin.x() && aMin.y() <= bMax.y() && aMax.y() >= bMin.y() &&
           aMin.z() <= bMax.z() && aMax.z() >= bMin.z();
}
} // namespace

// ---- values ----

Vector3f Pose::Apply(const Vector3f& point) const
{
    return RotateVectorByQuat(rotation, point) + position;
}

Pose Pose::operator*(const Pose& local) const
{
    return Pose(Normalize(rotation * local.rotation), Apply(local.position));
}

Pose Pose::Inverse() const
{
    Quaternionf inverse = ::Inverse(rotation);
    return Pose(inverse, RotateVectorByQuat(inverse, -position));
}

ShapeDesc::ShapeDesc(ShapeType shapeType)
    : type(shapeType), dimensions(Vector3f::zero), radius(1.0f), height(1.0f), flags(kDefaultShapeFlags), group(0),
      materialIndex(0), userData(nullptr), mesh(nullptr), meshFlags(0), heightField(nullptr), heightScale(1.0f),
      rowScale(1.0f), columnScale(1.0f), materialIndexHighBits(0), holeMaterial(0), suspensionTravel(1.0f),
      inverseWheelMass(1.0f),
      wheelFlags(0), motorTorque(0.0f), brakeTorque(0.0f), steerAngle(0.0f)
{
    suspension.spring = suspension.damper = suspension.targetValue = 0.0f;
}

bool ShapeDesc::IsValid() const
{
    if (group >= 32 || !IsFiniteVector(localPose.position))
        return false;
    switch (type)
    {
    case kBoxShape:
        return IsFiniteVector(dimensions) && dimensions.x >= 0 && dimensions.y >= 0 && dimensions.z >= 0;
    case kSphereShape:
        return std::isfinite(radius) && radius >= 0;
    case kCapsuleShape:
        return std::isfinite(radius) && radius >= 0 && std::isfinite(height) && height >= 0;
    case kConvexShape:
        return mesh != nullptr && mesh->IsConvex();
    case kTriangleMeshShape:
        return mesh != nullptr && !mesh->IsConvex();
    case kHeightFieldShape:
        // The samples carry the low seven bits of the material index.
        return heightField != nullptr && std::isfinite(heightScale) && heightScale >= 0 &&
               std::isfinite(rowScale) && rowScale > 0 && std::isfinite(columnScale) && columnScale > 0 &&
               (materialIndexHighBits & 0x7F) == 0;
    case kWheelShape:
        return std::isfinite(radius) && radius > 0 && std::isfinite(suspensionTravel) && suspensionTravel >= 0 &&
               std::isfinite(inverseWheelMass) && inverseWheelMass > 0 && suspension.spring >= 0 &&
               suspension.damper >= 0 && std::isfinite(suspension.targetValue) &&
               longitudalTireForceFunction.IsValid() && lateralTireForceFunction.IsValid();
    }
    return false;
}

MaterialDesc::MaterialDesc()
    : dynamicFriction(0.0f), staticFriction(0.0f), restitution(0.0f), dynamicFrictionV(0.0f), staticFrictionV(0.0f),
      dirOfAnisotropy(1, 0, 0), flags(0), frictionCombineMode(0), restitutionCombineMode(0)
{
}

BodyDesc::BodyDesc()
    : massSpaceInertia(Vector3f::zero), mass(0.0f), linearVelocity(Vector3f::zero), angularVelocity(Vector3f::zero),
      wakeUpCounter(Actor::kDefaultWakeCounter), linearDamping(0.0f), angularDamping(0.05f),
      maxAngularVelocity(-1.0f), ccdMotionThreshold(0.0f), flags(kBodyDefaultFlags), sleepLinearVelocity(-1.0f),
      sleepAngularVelocity(-1.0f), sleepEnergyThreshold(-1.0f), sleepDamping(0.0f),
      contactReportThreshold(std::numeric_limits<float>::max()), solverIterationCount(4)
{
}

bool BodyDesc::IsValid() const
{
    return IsFiniteVector(massLocalPose.position) && IsFiniteVector(massSpaceInertia) && std::isfinite(mass) &&
           IsFiniteVector(linearVelocity) && IsFiniteVector(angularVelocity) && massSpaceInertia.x >= 0 &&
           massSpaceInertia.y >= 0 && massSpaceInertia.z >= 0 && linearDamping >= 0 && angularDamping >= 0 &&
           solverIterationCount >= 1;
}

// ---- joint descriptors ----

JointDesc::JointDesc(int jointType)
    : type(jointType), maxForce(std::numeric_limits<float>::max()), maxTorque(std::numeric_limits<float>::max()),
      solverExtrapolationFactor(1.0f), useAccelerationSpring(0), userData(nullptr), name(nullptr), jointFlags(2)
{
    for (int side = 0; side < 2; side++)
    {
        actor[side] = nullptr;
        localNormal[side] = Vector3f(1, 0, 0);
        localAxis[side] = Vector3f(0, 0, 1);
        localAnchor[side] = Vector3f::zero;
    }
}

bool JointDesc::IsHeadValid() const
{
    if (actor[0] == actor[1])
        return false;
    for (int side = 0; side < 2; side++)
    {
        if (actor[side] != nullptr && !actor[side]->IsDynamic())
            return false;
    }
    if (type > kD6Joint)
        return false;
    for (int side = 0; side < 2; side++)
    {
        if (std::fabs(SqrMagnitude(localAxis[side]) - 1.0f) > 0.1f ||
            std::fabs(SqrMagnitude(localNormal[side]) - 1.0f) > 0.1f ||
            std::fabs(Dot(localAxis[side], localNormal[side])) > 0.1f)
            return false;
        if (!IsFiniteVector(localAnchor[side]))
            return false;
    }
    if (!(maxForce > 0.0f) || !(maxTorque > 0.0f))
        return false;
    if (!(solverExtrapolationFactor >= 0.5f && solverExtrapolationFactor <= 2.0f))
        return false;
    return useAccelerationSpring == 0 || useAccelerationSpring == 1;
}

bool JointDesc::IsValid() const
{
    switch (type)
    {
    case kRevoluteJoint:
        return static_cast<const RevoluteJointDesc*>(this)->IsKindValid() && IsHeadValid();
    case kDistanceJoint:
        return static_cast<const DistanceJointDesc*>(this)->IsKindValid() && IsHeadValid();
    case kD6Joint:
        return static_cast<const D6JointDesc*>(this)->IsKindValid() && IsHeadValid();
    }
    return false;
}

RevoluteJointDesc::RevoluteJointDesc()
    : JointDesc(kRevoluteJoint), projectionDistance(1.0f), projectionAngle(0.0872f), flags(0), projectionMode(0)
{
    limit.low = limit.high = JointLimitDesc{0.0f, 0.0f, 1.0f};
    motor = MotorDesc{std::numeric_limits<float>::max(), 0.0f, 0};
    spring = SpringDesc{0.0f, 0.0f, 0.0f};
}

namespace
{
bool InUnitRange(float value)
{
    return value >= 0.0f && value <= 1.0f;
}
} // namespace

bool RevoluteJointDesc::IsKindValid() const
{
    return projectionDistance >= 0.0f && projectionAngle >= 0.02f && InUnitRange(limit.low.restitution) &&
           InUnitRange(limit.high.restitution) && InUnitRange(limit.low.hardness) &&
           InUnitRange(limit.high.hardness) && limit.low.value <= limit.high.value && motor.maxForce >= 0.0f &&
           spring.spring >= 0.0f && spring.damper >= 0.0f;
}

DistanceJointDesc::DistanceJointDesc() : JointDesc(kDistanceJoint), maxDistance(0.0f), minDistance(0.0f), flags(0)
{
    spring = SpringDesc{0.0f, 0.0f, 0.0f};
}

bool DistanceJointDesc::IsKindValid() const
{
    if (!(maxDistance >= 0.0f) || !(minDistance >= 0.0f))
        return false;
    if (flags == (kDistanceMaxEnabled | kDistanceMinEnabled) && minDistance > maxDistance)
        return false;
    return spring.spring >= 0.0f && spring.damper >= 0.0f;
}

D6JointDesc::D6JointDesc()
    : JointDesc(kD6Joint), xMotion(kMotionFree), yMotion(kMotionFree), zMotion(kMotionFree),
      swing1Motion(kMotionFree), swing2Motion(kMotionFree), twistMotion(kMotionFree),
      drivePosition(Vector3f::zero), driveOrientation(0, 0, 0, 1), driveLinearVelocity(Vector3f::zero),
      driveAngularVelocity(Vector3f::zero), projectionMode(0), projectionDistance(0.1f), projectionAngle(0.0872f),
      gearRatio(1.0f), flags(0)
{
    const JointLimitSoftDesc none = {0.0f, 0.0f, 0.0f, 0.0f};
    linearLimit = swing1Limit = swing2Limit = none;
    twistLimit.low = twistLimit.high = none;
    const JointDriveDesc off = {0, 0.0f, 0.0f, std::numeric_limits<float>::max()};
    xDrive = yDrive = zDrive = swingDrive = twistDrive = slerpDrive = off;
}

bool D6JointDesc::IsKindValid() const
{
    const float pi = 3.1415927f, halfPi = 1.5707964f;
    if ((flags & kD6SlerpDrive) != 0 &&
        (swing1Motion == kMotionLocked || swing2Motion == kMotionLocked || twistMotion == kMotionLocked))
        return false;
    if (swing1Motion == kMotionLimited && !(swing1Limit.value >= 0.0f && swing1Limit.value <= pi))
        return false;
    if (swing2Motion == kMotionLimited && !(swing2Limit.value >= 0.0f && swing2Limit.value <= pi))
        return false;
    if (twistMotion == kMotionLimited &&
        !(twistLimit.low.value >= -pi && twistLimit.high.value <= pi && twistLimit.low.value <= twistLimit.high.value))
        return false;
    if (swing1Motion == kMotionLimited && swing2Motion == kMotionFree && swing1Limit.value > halfPi)
        return false;
    if (swing2Motion == kMotionLimited && swing1Motion == kMotionFree && swing2Limit.value > halfPi)
        return false;
    if ((flags & kD6Gearing) != 0 && twistMotion == kMotionLocked)
        return false;
    return true;
}

// ---- backends ----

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

namespace
{
btCollisionShape* MakeMeshShape(const ShapeDesc& desc)
{
    CollisionMesh::Backend& mesh = desc.mesh->GetBackend();
    if (desc.type == kTriangleMeshShape)
    {
        // A light wrapper per shape; the tree stays the mesh's.
        return new btScaledBvhTriangleMeshShape(mesh.tree, btVector3(1, 1, 1));
    }
    btConvexHullShape* hull =
        new btConvexHullShape(mesh.hull.empty() ? nullptr : mesh.hull[0].m_floats, int(mesh.hull.size()));
    hull->setMargin(kHullMargin);
    return hull;
}
} // namespace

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

namespace
{
struct ObjectShapes
{
    // A standalone shape, or the actor whose compound holds the shapes.
    Shape* shape;
    Actor* actor;
};

ObjectShapes Resolve(const btCollisionObject* object)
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
} // namespace

// Which shape of an object a query or contact names.
static Shape* ShapeOf(const btCollisionObject* object, int childIndex, const std::vector<Shape*>* children)
{
    ObjectShapes resolved = Resolve(object);
    if (resolved.shape != nullptr)
        return resolved.shape;
    if (resolved.actor == nullptr || children == nullptr || childIndex < 0 || childIndex >= int(children->size()))
        return nullptr;
    return (*children)[childIndex];
}

// A hit on triangle `triangle` of a triangle mesh shape: its face and the
// barycentric coordinates of the point on it.
static void FillMeshHit(const Shape& shape, int triangle, RaycastHit& hit)
{
    const CollisionMesh* mesh = shape.GetMesh();
    if (shape.GetType() != kTriangleMeshShape || mesh == nullptr || triangle < 0 ||
        triangle >= mesh->GetTriangleCount())
        return;
    hit.faceID = uint32_t(triangle);
    const uint16_t* t = mesh->GetTriangles() + 3 * triangle;
    const Pose pose = shape.GetGlobalPose();
    const Vector3f a = pose.Apply(mesh->GetVertices()[t[0]]);
    const Vector3f b = pose.Apply(mesh->GetVertices()[t[1]]);
    const Vector3f c = pose.Apply(mesh->GetVertices()[t[2]]);
    const Vector3f e1 = b - a, e2 = c - a, p = hit.point - a;
    const float d11 = Dot(e1, e1), d12 = Dot(e1, e2), d22 = Dot(e2, e2);
    const float p1 = Dot(p, e1), p2 = Dot(p, e2);
    const float denominator = d11 * d22 - d12 * d12;
    if (std::fabs(denominator) < 1e-20f)
        return;
    hit.u = (d22 * p1 - d12 * p2) / denominator;
    hit.v = (d11 * p2 - d12 * p1) / denominator;
    // Cooked with flipped normals the last two corners changed places: the
    // coordinates are given in the order the triangle was cooked from.
    if ((mesh->GetFlags() & kMeshFlipNormals) != 0)
        std::swap(hit.u, hit.v);
}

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

namespace
{
uint64_t KeyOf(uint64_t key) { return key; }
template<class T>
uint64_t KeyOf(const T& touch) { return touch.key; }
} // namespace

// ---- shapes ----

Shape::Shape(Actor& actor, const ShapeDesc& desc) : m_Actor(&actor), m_Desc(desc), m_Backend(new Backend())
{
    if (m_Desc.type != kConvexShape && m_Desc.type != kTriangleMeshShape)
        m_Desc.mesh = nullptr;
    if (m_Desc.mesh != nullptr)
        m_Desc.mesh->AddReference();
    if (m_Desc.type != kHeightFieldShape)
        m_Desc.heightField = nullptr;
    if (m_Desc.heightField != nullptr)
        m_Desc.heightField->AddUser(*this);
    m_Backend->shape = MakeShape(m_Desc);
    m_Backend->object = nullptr;
    m_Backend->child = -1;
    m_AxleSpeed = 0.0f;
    m_ContactShape = nullptr;
    m_Contact = WheelContactData();
}

Shape::~Shape()
{
    delete m_Backend->object;
    DeleteShape(m_Backend->shape);
    delete m_Backend;
    if (m_Desc.mesh != nullptr)
        m_Desc.mesh->RemoveReference();
    if (m_Desc.heightField != nullptr)
        m_Desc.heightField->RemoveUser(*this);
}

Pose Shape::GetGlobalPose() const
{
    if (m_Backend->object != nullptr)
        return FromBt(m_Backend->object->getWorldTransform());
    return m_Actor->GetGlobalPose() * m_Desc.localPose;
}

void Shape::SetFlag(uint32_t flag, bool value)
{
    uint32_t before = m_Desc.flags;
    m_Desc.flags = value ? (m_Desc.flags | flag) : (m_Desc.flags & ~flag);
    // Becoming or ceasing to be a trigger moves the shape between the
    // compound and an object of its own. A swept capsule also changes its
    // collision shape (a volume as a trigger, a segment when solid); the old
    // one goes once the rebuilt body no longer names it.
    if (((before ^ m_Desc.flags) & kTriggerEnable) != 0)
    {
        btCollisionShape* replaced = nullptr;
        if (m_Desc.type == kCapsuleShape && (m_Desc.flags & kShapeSweptCapsule) != 0)
        {
            replaced = m_Backend->shape;
            m_Backend->shape = MakeShape(m_Desc);
        }
        m_Actor->RebuildBody();
        DeleteShape(replaced);
    }
}

void Shape::SetGroup(uint16_t group)
{
    m_Desc.group = group < 32 ? group : 31;
}

void Shape::SetLocalPose(const Pose& pose)
{
    m_Desc.localPose = pose;
    if (m_Backend->object != nullptr)
        m_Backend->object->setWorldTransform(ToBt(m_Actor->GetGlobalPose() * pose));
    else if (m_Actor->m_Backend->compound != nullptr && m_Backend->child >= 0)
        m_Actor->m_Backend->compound->updateChildTransform(
            m_Backend->child, ToBt(m_Actor->m_Body.massLocalPose.Inverse() * pose));
    if (m_Backend->object != nullptr && !m_Actor->IsDynamic())
        m_Actor->GetScene().GetBackend().world.updateSingleAabb(m_Backend->object);
}

void Shape::SetGlobalPose(const Pose& pose)
{
    SetLocalPose(m_Actor->GetGlobalPose().Inverse() * pose);
}

void Shape::Rebuild()
{
    btCollisionShape* replaced = MakeShape(m_Desc);
    if (m_Backend->object != nullptr)
    {
        m_Backend->object->setCollisionShape(replaced);
        m_Actor->GetScene().GetBackend().world.updateSingleAabb(m_Backend->object);
    }
    else if (m_Actor->m_Backend->compound != nullptr && m_Backend->child >= 0)
    {
        btCompoundShape* compound = m_Actor->m_Backend->compound;
        compound->getChildList()[m_Backend->child].m_childShape = replaced;
        compound->updateChildTransform(m_Backend->child,
                                       ToBt(m_Actor->m_Body.massLocalPose.Inverse() * m_Desc.localPose));
    }
    DeleteShape(m_Backend->shape);
    m_Backend->shape = replaced;
}

void Shape::SetDimensions(const Vector3f& halfExtents)
{
    if (m_Desc.type != kBoxShape || !IsFiniteVector(halfExtents))
        return;
    m_Desc.dimensions = Vector3f(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z));
    Rebuild();
}

void Shape::SetRadius(float radius)
{
    if (m_Desc.type == kBoxShape || !std::isfinite(radius) || radius < 0)
        return;
    m_Desc.radius = radius;
    Rebuild();
}

void Shape::SetHeight(float height)
{
    if (m_Desc.type != kCapsuleShape || !std::isfinite(height) || height < 0)
        return;
    m_Desc.height = height;
    Rebuild();
}

void Shape::GetWorldBounds(Vector3f& min, Vector3f& max) const
{
    btVector3 lo, hi;
    m_Backend->shape->getAabb(ToBt(GetGlobalPose()), lo, hi);
    min = FromBt(lo);
    max = FromBt(hi);
}

bool Shape::Raycast(const Vector3f& origin, const Vector3f& unitDirection, float distance, RaycastHit& hit) const
{
    Vector3f min, max;
    GetWorldBounds(min, max);
    float reach = Magnitude(max - min) + Magnitude(origin - (min + max) * 0.5f) + kRayClipMargin;
    float length = std::min(distance, reach);
    btVector3 from = ToBt(origin), to = ToBt(origin + unitDirection * length);
    // The closest hit, with the triangle it struck on a mesh.
    struct Closest : btCollisionWorld::ClosestRayResultCallback
    {
        Closest(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b), triangle(-1)
        {
            m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& ray, bool normalInWorldSpace) override
        {
            triangle = ray.m_localShapeInfo != nullptr ? ray.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(ray, normalInWorldSpace);
        }
        int triangle;
    } result(from, to);
    btCollisionObject probe;
    probe.setCollisionShape(m_Backend->shape);
    probe.setWorldTransform(ToBt(GetGlobalPose()));
    btCollisionObjectWrapper wrapper(nullptr, m_Backend->shape, &probe, probe.getWorldTransform(), -1, -1);
    btCollisionWorld::rayTestSingleInternal(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), &wrapper, result);
    if (!result.hasHit())
        return false;
    hit.shape = const_cast<Shape*>(this);
    hit.point = FromBt(result.m_hitPointWorld);
    hit.normal = NormalizeSafe(FromBt(result.m_hitNormalWorld));
    hit.distance = result.m_closestHitFraction * length;
    hit.faceID = 0;
    hit.u = hit.v = 0.0f;
    if (m_Desc.type == kTriangleMeshShape)
        FillMeshHit(*this, result.triangle, hit);
    return true;
}

// ---- height fields ----

HeightFieldDesc::HeightFieldDesc()
    : nbRows(0), nbColumns(0), format(kHeightFieldS16TM), sampleStride(4), samples(nullptr), verticalExtent(0.0f),
      thickness(0.0f), convexEdgeThreshold(0.0f), flags(0)
{
}

bool HeightFieldDesc::IsValid() const
{
    const uint64_t count = uint64_t(nbRows) * nbColumns;
    return nbRows >= 2 && nbColumns >= 2 && count < (1u << 28) && format == kHeightFieldS16TM &&
           sampleStride >= 4 && samples != nullptr;
}

bool HeightField::LoadFromDesc(const HeightFieldDesc& desc)
{
    if (!desc.IsValid())
        return false;
    m_Rows = desc.nbRows;
    m_Columns = desc.nbColumns;
    m_ConvexEdgeThreshold = desc.convexEdgeThreshold;
    m_Heights.assign(size_t(m_Rows) * m_Columns, 0);
    m_Materials.assign(2 * m_Heights.size(), 0);
    if (!ModifySamples(0, 0, desc))
        return false;
    // The shapes over the old samples see the new ones only when rebuilt.
    for (Shape* shape : m_Users)
        shape->Rebuild();
    return true;
}

bool HeightField::ModifySamples(uint32_t startRow, uint32_t startColumn, const HeightFieldDesc& block)
{
    if (block.format != kHeightFieldS16TM || block.sampleStride < 4 || block.samples == nullptr ||
        startRow > m_Rows || startColumn > m_Columns || block.nbRows > m_Rows - startRow ||
        block.nbColumns > m_Columns - startColumn)
        return false;
    const uint8_t* source = static_cast<const uint8_t*>(block.samples);
    for (uint32_t r = 0; r < block.nbRows; r++)
    {
        for (uint32_t c = 0; c < block.nbColumns; c++)
        {
            const uint8_t* sample = source + (size_t(r) * block.nbColumns + c) * block.sampleStride;
            const size_t index = size_t(startColumn + c) * m_Rows + (startRow + r);
            int16_t height;
            std::memcpy(&height, sample, sizeof(height));
            m_Heights[index] = height;
            m_Materials[2 * index] = sample[2] & 0x7F;
            m_Materials[2 * index + 1] = sample[3] & 0x7F;
        }
    }
    return true;
}

void HeightField::RemoveUser(Shape& shape)
{
    m_Users.erase(std::remove(m_Users.begin(), m_Users.end(), &shape), m_Users.end());
    if (m_Released && m_Users.empty())
        delete this;
}

namespace
{
// Bullet's height field behind a shape type of its own: Bullet's rays take a
// shortcut for its fields that misses rays cast straight down, so queries
// and contacts go through the triangles of the cells a box overlaps, as for
// any other concave shape.
class GridShape : public btConcaveShape
{
public:
    GridShape(int rows, int columns, const int16_t* heights)
        : m_Grid(rows, columns, heights, 1.0f, 0.0f, 32767.0f, 1, PHY_SHORT, true)
    {
        m_shapeType = CUSTOM_CONCAVE_SHAPE_TYPE;
    }
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override
    {
        // Bullet rounds a box to whole cells and drops the cells of a box
        // that touches the last row or column only: widen it by a cell.
        const btVector3 cell(m_Grid.getLocalScaling().x(), 0, m_Grid.getLocalScaling().z());
        m_Grid.processAllTriangles(callback, aabbMin - cell, aabbMax + cell);
    }
    void getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const override
    {
        // Rays along the grid's border plane fail the broadphase's box test
        // on the bare bounds; half a cell more keeps them in.
        m_Grid.getAabb(transform, aabbMin, aabbMax);
        const btVector3 half(0.5f * m_Grid.getLocalScaling().x(), 0.01f, 0.5f * m_Grid.getLocalScaling().z());
        aabbMin -= half;
        aabbMax += half;
    }
    void setLocalScaling(const btVector3& scaling) override { m_Grid.setLocalScaling(scaling); }
    const btVector3& getLocalScaling() const override { return m_Grid.getLocalScaling(); }
    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setValue(0, 0, 0); }
    const char* getName() const override { return "TavroHeightField"; }

private:
    btHeightfieldTerrainShape m_Grid;
};

btCollisionShape* MakeHeightFieldShape(const ShapeDesc& desc)
{
    const HeightField& field = *desc.heightField;
    const int rows = int(field.GetNbRows()), columns = int(field.GetNbColumns());
    // Rows run along x and columns along z; each quad is split along the
    // diagonal from (x, z) to (x + 1, z + 1), as the engine interpolates
    // between samples. Bullet centres its fields on their bounds: the
    // wrapper puts the first sample at the shape's origin.
    GridShape* grid = new GridShape(rows, columns, field.GetHeightData());
    grid->setLocalScaling(btVector3(desc.rowScale, desc.heightScale, desc.columnScale));
    btCompoundShape* wrapper = new btCompoundShape(false, 1);
    const btVector3 centre(0.5f * float(rows - 1) * desc.rowScale, 0.5f * 32767.0f * desc.heightScale,
                           0.5f * float(columns - 1) * desc.columnScale);
    wrapper->addChildShape(btTransform(btQuaternion::getIdentity(), centre), grid);
    wrapper->setUserIndex(kHeightFieldWrapper);
    return wrapper;
}
} // namespace

// ---- actors ----

Actor::Actor(Scene& scene, const ActorDesc& desc, uint32_t serial)
    : m_Scene(&scene), m_UserData(desc.userData), m_Mass(desc.mass > 0.0f ? desc.mass : 0.0f),
      m_Kinematic(desc.kinematic), m_HasBody(desc.body != nullptr), m_Group(desc.group), m_Flags(desc.flags),
      m_Serial(serial), m_SmoothImpulse(Vector3f::zero), m_SmoothAngularImpulse(Vector3f::zero),
      m_WakeCounter(kDefaultWakeCounter), m_HasMoveTarget(false), m_Backend(new Backend())
{
    m_Backend->body = nullptr;
    m_Backend->compound = nullptr;
    m_Backend->pose = desc.globalPose;
    m_Backend->startLinear = m_Backend->startAngular = Vector3f::zero;
    if (desc.body != nullptr)
    {
        m_Body = *desc.body;
        m_Mass = m_Body.mass;
        m_Kinematic = (m_Body.flags & kBodyKinematic) != 0;
        m_WakeCounter = m_Body.wakeUpCounter;
        m_Backend->startLinear = m_Body.linearVelocity;
        m_Backend->startAngular = m_Body.angularVelocity;
    }
    else
    {
        m_Body.mass = m_Mass;
        m_Body.flags = m_Kinematic ? kBodyKinematic : 0;
        m_Body.angularDamping = 0.0f;
    }
}

Actor::~Actor()
{
    btDiscreteDynamicsWorld& world = m_Scene->GetBackend().world;
    for (Joint* joint : m_Joints)
        joint->ForgetActor(*this);
    for (Shape* shape : m_Shapes)
    {
        if (shape->m_Backend->object != nullptr)
            world.removeCollisionObject(shape->m_Backend->object);
        delete shape;
    }
    if (m_Backend->body != nullptr)
    {
        world.removeRigidBody(m_Backend->body);
        delete m_Backend->body;
    }
    delete m_Backend->compound;
    delete m_Backend;
}

// The mass the simulation gets: none for kinematic and static actors, a
// tiny one for a dynamic body whose mass was set to zero or less.
float Actor::KitMass() const
{
    if (m_Kinematic || !IsDynamic())
        return 0.0f;
    return m_Mass > 1e-7f ? m_Mass : 1e-7f;
}

// The simulation objects are made again from the shapes: static shapes and
// triggers each get an object of their own, the solid shapes of a dynamic
// actor become the children of its body's compound, placed in the mass
// frame. Joints on the actor are bound again to the new body.
void Actor::RebuildBody()
{
    btDiscreteDynamicsWorld& world = m_Scene->GetBackend().world;
    for (Joint* joint : m_Joints)
        joint->Unbind();
    Pose pose = GetGlobalPose();
    btVector3 linear = ToBt(m_Backend->startLinear), angular = ToBt(m_Backend->startAngular);
    bool sleeping = false;
    if (m_Backend->body != nullptr)
    {
        linear = m_Backend->body->getLinearVelocity();
        angular = m_Backend->body->getAngularVelocity();
        sleeping = !m_Backend->body->isActive();
        world.removeRigidBody(m_Backend->body);
        delete m_Backend->body;
        m_Backend->body = nullptr;
    }
    delete m_Backend->compound;
    m_Backend->compound = nullptr;
    m_Backend->children.clear();
    m_Backend->pose = pose;

    const bool dynamic = IsDynamic();
    const Pose toMassFrame = m_Body.massLocalPose.Inverse();
    for (Shape* shape : m_Shapes)
    {
        Shape::Backend& sb = *shape->m_Backend;
        if (sb.object != nullptr)
        {
            world.removeCollisionObject(sb.object);
            delete sb.object;
            sb.object = nullptr;
        }
        sb.child = -1;
        if (shape->GetType() == kWheelShape)
            continue;
        const Material* material = m_Scene->GetMaterialFromIndex(shape->GetMaterialIndex());
        if (!dynamic || shape->IsTrigger())
        {
            btCollisionObject* object = new btCollisionObject();
            object->setCollisionShape(sb.shape);
            object->setUserIndex(kShapeObject);
            object->setUserPointer(shape);
            object->setWorldTransform(ToBt(pose * shape->GetLocalPose()));
            int flags = dynamic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            if (shape->IsTrigger())
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            object->setCollisionFlags(flags);
            if (material != nullptr)
            {
                object->setFriction(material->GetDesc().dynamicFriction);
                object->setRestitution(material->GetDesc().restitution);
            }
            sb.object = object;
            if (dynamic)
            {
                object->setActivationState(DISABLE_DEACTIVATION);
                world.addCollisionObject(object, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
            }
            else
                world.addCollisionObject(object, btBroadphaseProxy::StaticFilter,
                                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        else
        {
            if (m_Backend->compound == nullptr)
                m_Backend->compound = new btCompoundShape();
            sb.child = m_Backend->compound->getNumChildShapes();
            m_Backend->compound->addChildShape(ToBt(toMassFrame * shape->GetLocalPose()), sb.shape);
            m_Backend->children.push_back(shape);
        }
    }
    if (dynamic)
    {
        if (m_Backend->compound == nullptr)
            m_Backend->compound = new btCompoundShape();
        btVector3 inertia(0, 0, 0);
        float mass = KitMass();
        if (m_HasBody)
            inertia = ToBt(m_Body.massSpaceInertia);
        else if (mass > 0 && m_Backend->compound->getNumChildShapes() > 0)
            m_Backend->compound->calculateLocalInertia(mass, inertia);
        else if (mass > 0)
            inertia = btVector3(mass, mass, mass);
        if (mass == 0.0f)
            inertia.setZero();
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, m_Backend->compound, inertia);
        info.m_startWorldTransform = ToBt(pose * m_Body.massLocalPose);
        if (!m_Backend->children.empty())
        {
            const Material* material = m_Scene->GetMaterialFromIndex(m_Backend->children[0]->GetMaterialIndex());
            if (material != nullptr)
            {
                info.m_friction = material->GetDesc().dynamicFriction;
                info.m_restitution = material->GetDesc().restitution;
            }
        }
        btRigidBody* body = new btRigidBody(info);
        body->setUserIndex(kBodyObject);
        body->setUserPointer(this);
        if (m_Kinematic)
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        m_Backend->body = body;
        world.addRigidBody(body);
        body->setLinearVelocity(linear);
        body->setAngularVelocity(angular);
        ApplyBodySettings();
        if (sleeping && !m_Kinematic)
            PutToSleep();
    }
    m_Backend->startLinear = m_Backend->startAngular = Vector3f::zero;
    for (Joint* joint : m_Joints)
        joint->Bind();
}

// Gravity, freezing, kinematic state and continuous collision of the body.
void Actor::ApplyBodySettings()
{
    btRigidBody* body = m_Backend->body;
    if (body == nullptr)
        return;
    const uint32_t flags = m_Body.flags;
    if ((flags & kBodyDisableGravity) != 0)
    {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(m_Scene->GetBackend().world.getGravity());
    }
    body->setLinearFactor(btVector3((flags & kBodyFrozenPositionX) ? 0 : 1, (flags & kBodyFrozenPositionY) ? 0 : 1,
                                    (flags & kBodyFrozenPositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3((flags & kBodyFrozenRotationX) ? 0 : 1, (flags & kBodyFrozenRotationY) ? 0 : 1,
                                     (flags & kBodyFrozenRotationZ) ? 0 : 1));
    body->setDamping(0, 0);
    if (m_Kinematic)
        body->setActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION)
        body->forceActivationState(ACTIVE_TAG);
    body->setSleepingThresholds(GetSleepLinearVelocity(), GetSleepAngularVelocity());
    // Continuous collision: shapes that ask for it sweep a sphere of half
    // their smallest size once the body moves farther than that in a step.
    float swept = 0.0f;
    for (Shape* shape : m_Backend->children)
    {
        if ((shape->GetFlags() & kShapeSweptSphere) == 0)
            continue;
        btVector3 lo, hi;
        shape->m_Backend->shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 extent = hi - lo;
        float size = 0.25f * std::min(extent.x(), std::min(extent.y(), extent.z()));
        swept = swept == 0.0f ? size : std::min(swept, size);
    }
    float threshold = m_Body.ccdMotionThreshold > 0.0f ? m_Body.ccdMotionThreshold : swept;
    body->setCcdMotionThreshold(swept > 0.0f || m_Body.ccdMotionThreshold > 0.0f ? threshold : 0.0f);
    body->setCcdSweptSphereRadius(swept);
}

// The body keeps its place when the mass frame moves under it.
void Actor::ApplyMassFrame()
{
    if (m_Backend->body == nullptr)
        return;
    RebuildBody();
}

Pose Actor::GetGlobalPose() const
{
    if (m_Backend->body != nullptr)
        return FromBt(m_Backend->body->getWorldTransform()) * m_Body.massLocalPose.Inverse();
    return m_Backend->pose;
}

void Actor::SetGlobalPose(const Pose& pose)
{
    m_Backend->pose = pose;
    btDiscreteDynamicsWorld& world = m_Scene->GetBackend().world;
    if (m_Backend->body != nullptr)
    {
        btTransform transform = ToBt(pose * m_Body.massLocalPose);
        m_Backend->body->setWorldTransform(transform);
        m_Backend->body->setInterpolationWorldTransform(transform);
        world.updateSingleAabb(m_Backend->body);
    }
    for (Shape* shape : m_Shapes)
    {
        if (shape->m_Backend->object != nullptr)
        {
            shape->m_Backend->object->setWorldTransform(ToBt(pose * shape->GetLocalPose()));
            world.updateSingleAabb(shape->m_Backend->object);
        }
    }
}

void Actor::SetGlobalPosition(const Vector3f& position)
{
    SetGlobalPose(Pose(GetGlobalPose().rotation, position));
}

void Actor::SetGlobalOrientation(const Quaternionf& rotation)
{
    SetGlobalPose(Pose(Normalize(rotation), GetGlobalPose().position));
}

void Actor::MoveGlobalPose(const Pose& pose)
{
    if (!m_Kinematic)
        return;
    m_HasMoveTarget = true;
    m_MoveTarget = Pose(Normalize(pose.rotation), pose.position);
}

void Actor::MoveGlobalPosition(const Vector3f& position)
{
    MoveGlobalPose(Pose(m_HasMoveTarget ? m_MoveTarget.rotation : GetGlobalPose().rotation, position));
}

void Actor::MoveGlobalOrientation(const Quaternionf& rotation)
{
    MoveGlobalPose(Pose(rotation, m_HasMoveTarget ? m_MoveTarget.position : GetGlobalPose().position));
}

Vector3f Actor::GetLinearVelocity() const
{
    return m_Backend->body != nullptr ? FromBt(m_Backend->body->getLinearVelocity()) : Vector3f::zero;
}

void Actor::SetLinearVelocity(const Vector3f& velocity)
{
    if (m_Backend->body != nullptr && IsFiniteVector(velocity))
    {
        m_Backend->body->setLinearVelocity(ToBt(velocity));
        if (!m_Kinematic && velocity != Vector3f::zero)
            WakeUp();
    }
}

Vector3f Actor::GetAngularVelocity() const
{
    return m_Backend->body != nullptr ? FromBt(m_Backend->body->getAngularVelocity()) : Vector3f::zero;
}

void Actor::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Backend->body != nullptr && IsFiniteVector(velocity))
    {
        m_Backend->body->setAngularVelocity(ToBt(velocity));
        if (!m_Kinematic && velocity != Vector3f::zero)
            WakeUp();
    }
}

Vector3f Actor::GetPointVelocity(const Vector3f& worldPoint) const
{
    btRigidBody* body = m_Backend->body;
    if (body == nullptr)
        return Vector3f::zero;
    return FromBt(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
}

Vector3f Actor::GetLocalPointVelocity(const Vector3f& localPoint) const
{
    return GetPointVelocity(GetGlobalPose().Apply(localPoint));
}

bool Actor::IsSleeping() const
{
    return m_Backend->body == nullptr || !m_Backend->body->isActive();
}

void Actor::WakeUp(float wakeCounter)
{
    m_WakeCounter = wakeCounter;
    btRigidBody* body = m_Backend->body;
    if (body == nullptr || m_Kinematic)
        return;
    body->forceActivationState(ACTIVE_TAG);
    // Bullet counts the time at rest up to its deactivation time; the
    // counter is what is left of it.
    body->setDeactivationTime(std::max(0.0f, kDefaultWakeCounter - wakeCounter));
}

void Actor::PutToSleep()
{
    m_WakeCounter = 0.0f;
    btRigidBody* body = m_Backend->body;
    if (body == nullptr || m_Kinematic)
        return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(ISLAND_SLEEPING);
}

float Actor::GetWakeCounter() const
{
    return IsSleeping() ? 0.0f : m_WakeCounter;
}

void Actor::SetMass(float mass)
{
    if (!m_HasBody || !std::isfinite(mass))
        return;
    m_Mass = m_Body.mass = mass;
    if (m_Backend->body != nullptr && !m_Kinematic)
    {
        float kit = KitMass();
        m_Backend->body->setMassProps(kit, ToBt(m_Body.massSpaceInertia));
        m_Backend->body->updateInertiaTensor();
    }
}

namespace
{
float ShapeVolume(const Shape& shape)
{
    const float pi = 3.1415927f;
    switch (shape.GetType())
    {
    case kBoxShape:
        return 8.0f * shape.GetDimensions().x * shape.GetDimensions().y * shape.GetDimensions().z;
    case kSphereShape:
        return 4.0f / 3.0f * pi * shape.GetRadius() * shape.GetRadius() * shape.GetRadius();
    case kCapsuleShape:
        return pi * shape.GetRadius() * shape.GetRadius() * (shape.GetHeight() + 4.0f / 3.0f * shape.GetRadius());
    case kConvexShape:
    {
        // The hull's box: enough to share a body's mass among its shapes.
        const CollisionMesh& mesh = *shape.GetMesh();
        Vector3f lo = mesh.GetVertices()[0], hi = lo;
        for (int i = 1; i < mesh.GetVertexCount(); i++)
        {
            lo = Min(lo, mesh.GetVertices()[i]);
            hi = Max(hi, mesh.GetVertices()[i]);
        }
        Vector3f size = hi - lo;
        return size.x * size.y * size.z;
    }
    case kTriangleMeshShape:
    case kHeightFieldShape:
    case kWheelShape:
        return 0.0f;
    }
    return 0.0f;
}
} // namespace

void Actor::UpdateMassFromShapes(float totalMass)
{
    if (m_HasBody)
    {
        UpdateMassFromShapes(0.0f, totalMass);
        return;
    }
    if (!IsDynamic() || m_Kinematic || !(totalMass > 0.0f))
        return;
    m_Mass = totalMass;
    btVector3 inertia(totalMass, totalMass, totalMass);
    if (m_Backend->compound != nullptr && m_Backend->compound->getNumChildShapes() > 0)
        m_Backend->compound->calculateLocalInertia(totalMass, inertia);
    m_Backend->body->setMassProps(totalMass, inertia);
    m_Backend->body->updateInertiaTensor();
}

void Actor::UpdateMassFromShapes(float density, float totalMass)
{
    if (!m_HasBody || !std::isfinite(density) || !std::isfinite(totalMass))
        return;
    // The solid shapes in actor space, each with its share of the mass.
    btCompoundShape solids;
    std::vector<btScalar> masses;
    float volume = 0.0f;
    for (Shape* shape : m_Shapes)
    {
        if (shape->IsTrigger() || shape->GetType() == kWheelShape)
            continue;
        solids.addChildShape(ToBt(shape->GetLocalPose()), shape->m_Backend->shape);
        float v = ShapeVolume(*shape);
        masses.push_back(v);
        volume += v;
    }
    if (masses.empty() || !(volume > 0.0f))
        return;
    float mass = totalMass > 0.0f ? totalMass : density * volume;
    if (!(mass > 0.0f))
        return;
    for (btScalar& m : masses)
        m = m / volume * mass;
    btTransform principal;
    btVector3 inertia;
    solids.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    m_Mass = m_Body.mass = mass;
    m_Body.massLocalPose = FromBt(principal);
    m_Body.massSpaceInertia = FromBt(inertia);
    ApplyMassFrame();
}

Vector3f Actor::GetCMassGlobalPosition() const
{
    return GetGlobalPose().Apply(m_Body.massLocalPose.position);
}

void Actor::SetCMassOffsetLocalPosition(const Vector3f& position)
{
    if (!m_HasBody || !IsFiniteVector(position))
        return;
    m_Body.massLocalPose.position = position;
    ApplyMassFrame();
}

void Actor::SetCMassOffsetLocalOrientation(const Quaternionf& rotation)
{
    if (!m_HasBody || !(SqrMagnitude(rotation) > 0.0f))
        return;
    m_Body.massLocalPose.rotation = Normalize(rotation);
    ApplyMassFrame();
}

void Actor::SetMassSpaceInertiaTensor(const Vector3f& inertia)
{
    if (!m_HasBody || !IsFiniteVector(inertia))
        return;
    m_Body.massSpaceInertia = inertia;
    if (m_Backend->body != nullptr && !m_Kinematic)
    {
        m_Backend->body->setMassProps(KitMass(), ToBt(inertia));
        m_Backend->body->updateInertiaTensor();
    }
}

void Actor::RaiseBodyFlag(uint32_t flags)
{
    uint32_t before = m_Body.flags;
    m_Body.flags |= flags;
    if ((flags & kBodyKinematic) != 0 && (before & kBodyKinematic) == 0)
    {
        m_Kinematic = true;
        m_HasMoveTarget = false;
        RebuildBody();
    }
    else
        ApplyBodySettings();
}

void Actor::ClearBodyFlag(uint32_t flags)
{
    uint32_t before = m_Body.flags;
    m_Body.flags &= ~flags;
    if ((flags & kBodyKinematic) != 0 && (before & kBodyKinematic) != 0)
    {
        m_Kinematic = false;
        m_HasMoveTarget = false;
        RebuildBody();
    }
    else
        ApplyBodySettings();
}

float Actor::GetMaxAngularVelocity() const
{
    return m_Body.maxAngularVelocity >= 0.0f ? m_Body.maxAngularVelocity : m_Scene->m_SDK->maxAngularVelocity;
}

float Actor::GetSleepLinearVelocity() const
{
    return m_Body.sleepLinearVelocity >= 0.0f ? m_Body.sleepLinearVelocity
                                              : std::sqrt(m_Scene->m_SDK->sleepLinearVelocitySquared);
}

void Actor::SetSleepLinearVelocity(float value)
{
    m_Body.sleepLinearVelocity = value;
    ApplyBodySettings();
}

float Actor::GetSleepAngularVelocity() const
{
    return m_Body.sleepAngularVelocity >= 0.0f ? m_Body.sleepAngularVelocity
                                               : std::sqrt(m_Scene->m_SDK->sleepAngularVelocitySquared);
}

void Actor::SetSleepAngularVelocity(float value)
{
    m_Body.sleepAngularVelocity = value;
    ApplyBodySettings();
}

void Actor::SetCCDMotionThreshold(float threshold)
{
    m_Body.ccdMotionThreshold = threshold;
    ApplyBodySettings();
}

void Actor::SaveBodyToDesc(BodyDesc& desc) const
{
    desc = m_Body;
    desc.mass = m_Mass;
    desc.linearVelocity = GetLinearVelocity();
    desc.angularVelocity = GetAngularVelocity();
    desc.wakeUpCounter = GetWakeCounter();
}

namespace
{
bool AcceptsForce(const btRigidBody* body, bool kinematic, const Vector3f& value)
{
    return body != nullptr && !kinematic && IsFiniteVector(value);
}
} // namespace

void Actor::AddForce(const Vector3f& force, ForceMode mode, bool wakeUp)
{
    btRigidBody* body = m_Backend->body;
    if (!AcceptsForce(body, m_Kinematic, force))
        return;
    btVector3 f = ToBt(force);
    switch (mode)
    {
    case kForce:
        body->applyCentralForce(f);
        break;
    case kAcceleration:
        body->applyCentralForce(f * KitMass());
        break;
    case kImpulse:
        body->applyCentralImpulse(f);
        break;
    case kSmoothImpulse:
        m_SmoothImpulse += force;
        break;
    case kVelocityChange:
        body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
        break;
    case kSmoothVelocityChange:
        m_SmoothImpulse += force * KitMass();
        break;
    }
    if (wakeUp)
        WakeUp();
}

void Actor::AddLocalForce(const Vector3f& force, ForceMode mode, bool wakeUp)
{
    AddForce(RotateVectorByQuat(GetGlobalPose().rotation, force), mode, wakeUp);
}

void Actor::AddTorque(const Vector3f& torque, ForceMode mode, bool wakeUp)
{
    btRigidBody* body = m_Backend->body;
    if (!AcceptsForce(body, m_Kinematic, torque))
        return;
    btVector3 t = ToBt(torque);
    switch (mode)
    {
    case kForce:
        body->applyTorque(t);
        break;
    case kAcceleration:
    {
        btMatrix3x3 inertia = body->getInvInertiaTensorWorld();
        btScalar det = inertia.determinant();
        if (det != btScalar(0))
            body->applyTorque(inertia.inverse() * t);
        break;
    }
    case kImpulse:
        body->applyTorqueImpulse(t);
        break;
    case kSmoothImpulse:
        m_SmoothAngularImpulse += torque;
        break;
    case kVelocityChange:
        body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
        break;
    case kSmoothVelocityChange:
    {
        // The angular impulse that gives this change: the inertia times it.
        btMatrix3x3 inertia = body->getInvInertiaTensorWorld();
        if (inertia.determinant() != btScalar(0))
            m_SmoothAngularImpulse += FromBt(inertia.inverse() * t);
        break;
    }
    }
    if (wakeUp)
        WakeUp();
}

void Actor::AddLocalTorque(const Vector3f& torque, ForceMode mode, bool wakeUp)
{
    AddTorque(RotateVectorByQuat(GetGlobalPose().rotation, torque), mode, wakeUp);
}

void Actor::AddForceAtPos(const Vector3f& force, const Vector3f& position, ForceMode mode, bool wakeUp)
{
    btRigidBody* body = m_Backend->body;
    if (!AcceptsForce(body, m_Kinematic, force) || !IsFiniteVector(position))
        return;
    btVector3 f = ToBt(force);
    btVector3 arm = ToBt(position) - body->getCenterOfMassPosition();
    switch (mode)
    {
    case kForce:
        body->applyForce(f, arm);
        break;
    case kAcceleration:
        body->applyForce(f * KitMass(), arm);
        break;
    case kImpulse:
        body->applyImpulse(f, arm);
        break;
    case kVelocityChange:
        body->applyImpulse(f * KitMass(), arm);
        break;
    case kSmoothImpulse:
    case kSmoothVelocityChange:
    {
        btVector3 impulse = mode == kSmoothImpulse ? f : f * KitMass();
        m_SmoothImpulse += FromBt(impulse);
        m_SmoothAngularImpulse += FromBt(arm.cross(impulse));
        break;
    }
    }
    if (wakeUp)
        WakeUp();
}

float Actor::GetEffectiveMass(const Vector3f& worldPoint, const Vector3f& direction) const
{
    btRigidBody* body = m_Backend->body;
    if (body == nullptr || m_Kinematic || !(body->getInvMass() > 0.0f))
        return 0.0f;
    btVector3 r = ToBt(worldPoint) - body->getCenterOfMassPosition();
    btVector3 d = ToBt(direction);
    btScalar k = body->getInvMass() + d.dot((body->getInvInertiaTensorWorld() * r.cross(d)).cross(r));
    return k > 0.0f ? float(1.0f / k) : 0.0f;
}

Shape* Actor::CreateShape(const ShapeDesc& desc)
{
    if (!desc.IsValid())
        return nullptr;
    Shape* shape = new Shape(*this, desc);
    m_Shapes.push_back(shape);
    RebuildBody();
    return shape;
}

void Actor::ReleaseShape(Shape& shape)
{
    auto found = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (found == m_Shapes.end())
        return;
    m_Scene->ForgetShape(shape);
    if (shape.m_Backend->object != nullptr)
        m_Scene->GetBackend().world.removeCollisionObject(shape.m_Backend->object);
    m_Shapes.erase(found);
    // The compound still names the shape's collision shape: rebuild first.
    btCollisionShape* keep = shape.m_Backend->shape;
    shape.m_Backend->shape = nullptr;
    RebuildBody();
    DeleteShape(keep);
    delete &shape;
}

// ---- joints ----

struct Joint::Backend
{
    btTypedConstraint* constraint;
    btJointFeedback feedback;
    // One of its actors went away: the joint acts no more.
    bool dangling;
    // The distance joint's last force, applied by the layer itself.
    float appliedForce;
};

namespace
{
// A side's joint frame in its actor's space: the anchor, the primary axis
// and the normal as the first two axes.
btTransform FrameOf(const JointDesc& desc, int side)
{
    Vector3f axis = desc.localAxis[side], normal = desc.localNormal[side];
    OrthoNormalize(&axis, &normal);
    Vector3f third = Cross(axis, normal);
    btMatrix3x3 basis(axis.x, normal.x, third.x, axis.y, normal.y, third.y, axis.z, normal.z, third.z);
    return btTransform(basis, ToBt(desc.localAnchor[side]));
}

// The hinge turns about its frame's z axis: axis as z, normal as x.
btTransform HingeFrameOf(const JointDesc& desc, int side)
{
    Vector3f axis = desc.localAxis[side], normal = desc.localNormal[side];
    OrthoNormalize(&axis, &normal);
    Vector3f third = Cross(axis, normal);
    btMatrix3x3 basis(normal.x, third.x, axis.x, normal.y, third.y, axis.y, normal.z, third.z, axis.z);
    return btTransform(basis, ToBt(desc.localAnchor[side]));
}

Pose ActorPoseOf(const Actor* actor)
{
    return actor != nullptr ? actor->GetGlobalPose() : Pose();
}
} // namespace

Joint::Joint(Scene& scene, const JointDesc& desc) : m_Scene(&scene), m_Type(desc.type), m_State(kJointUnbound),
                                                   m_Backend(new Backend())
{
    m_Backend->constraint = nullptr;
    m_Backend->dangling = false;
    m_Backend->appliedForce = 0.0f;
    Store(desc);
}

Joint::~Joint()
{
    Unbind();
    for (int side = 0; side < 2; side++)
    {
        if (Actor* actor = Desc().actor[side])
            actor->m_Joints.erase(std::remove(actor->m_Joints.begin(), actor->m_Joints.end(), this),
                                  actor->m_Joints.end());
    }
    delete m_Backend;
}

const JointDesc& Joint::Desc() const
{
    switch (m_Type)
    {
    case kRevoluteJoint:
        return m_Revolute;
    case kDistanceJoint:
        return m_Distance;
    default:
        return m_D6;
    }
}

JointDesc& Joint::Desc()
{
    return const_cast<JointDesc&>(static_cast<const Joint*>(this)->Desc());
}

void Joint::Store(const JointDesc& desc)
{
    for (int side = 0; side < 2; side++)
    {
        if (Actor* actor = Desc().actor[side])
            actor->m_Joints.erase(std::remove(actor->m_Joints.begin(), actor->m_Joints.end(), this),
                                  actor->m_Joints.end());
    }
    switch (m_Type)
    {
    case kRevoluteJoint:
        m_Revolute = static_cast<const RevoluteJointDesc&>(desc);
        break;
    case kDistanceJoint:
        m_Distance = static_cast<const DistanceJointDesc&>(desc);
        break;
    default:
        m_D6 = static_cast<const D6JointDesc&>(desc);
        break;
    }
    for (int side = 0; side < 2; side++)
    {
        if (Actor* actor = Desc().actor[side])
            actor->m_Joints.push_back(this);
    }
}

void Joint::SaveToDesc(JointDesc& desc) const
{
    if (desc.type != m_Type)
        return;
    switch (m_Type)
    {
    case kRevoluteJoint:
        static_cast<RevoluteJointDesc&>(desc) = m_Revolute;
        break;
    case kDistanceJoint:
        static_cast<DistanceJointDesc&>(desc) = m_Distance;
        break;
    default:
        static_cast<D6JointDesc&>(desc) = m_D6;
        break;
    }
}

bool Joint::LoadFromDesc(const JointDesc& desc)
{
    if (desc.type != m_Type || m_State == kJointBroken || !desc.IsValid())
        return false;
    Unbind();
    Store(desc);
    m_Backend->dangling = false;
    Bind();
    return true;
}

void Joint::SetBreakable(float maxForce, float maxTorque)
{
    Desc().maxForce = maxForce;
    Desc().maxTorque = maxTorque;
}

void Joint::Bind()
{
    Unbind();
    if (m_State == kJointBroken || m_Backend->dangling)
        return;
    m_State = kJointUnbound;
    const JointDesc& desc = Desc();
    btRigidBody* bodies[2];
    for (int side = 0; side < 2; side++)
    {
        Actor* actor = desc.actor[side];
        bodies[side] = actor != nullptr ? actor->m_Backend->body : &btTypedConstraint::getFixedBody();
        if (bodies[side] == nullptr)
            return;
    }
    m_State = kJointSimulating;
    if (m_Type == kDistanceJoint)
        return;
    // Frames go from actor space into the bodies' mass frames.
    btTransform frames[2];
    for (int side = 0; side < 2; side++)
    {
        btTransform frame = m_Type == kRevoluteJoint ? HingeFrameOf(desc, side) : FrameOf(desc, side);
        Actor* actor = desc.actor[side];
        frames[side] = actor != nullptr ? ToBt(actor->m_Body.massLocalPose.Inverse()) * frame : frame;
    }
    btTypedConstraint* constraint;
    if (m_Type == kRevoluteJoint)
        constraint = new btHingeConstraint(*bodies[0], *bodies[1], frames[0], frames[1]);
    else
        constraint = new btGeneric6DofSpring2Constraint(*bodies[0], *bodies[1], frames[0], frames[1], RO_XYZ);
    constraint->setUserConstraintPtr(this);
    constraint->setJointFeedback(&m_Backend->feedback);
    m_Backend->feedback.m_appliedForceBodyA.setZero();
    m_Backend->feedback.m_appliedTorqueBodyA.setZero();
    m_Backend->constraint = constraint;
    ApplySettings();
    // Joint flag 1 lets the two actors collide.
    m_Scene->GetBackend().world.addConstraint(constraint, (desc.jointFlags & 1) == 0);
    for (int side = 0; side < 2; side++)
    {
        if (desc.actor[side] != nullptr)
            desc.actor[side]->WakeUp();
    }
}

void Joint::Unbind()
{
    if (m_Backend->constraint == nullptr)
        return;
    m_Scene->GetBackend().world.removeConstraint(m_Backend->constraint);
    delete m_Backend->constraint;
    m_Backend->constraint = nullptr;
}

void Joint::ForgetActor(const Actor& actor)
{
    Unbind();
    for (int side = 0; side < 2; side++)
    {
        if (Desc().actor[side] == &actor)
            Desc().actor[side] = nullptr;
    }
    m_Backend->dangling = true;
    if (m_State != kJointBroken)
        m_State = kJointUnbound;
}

void Joint::ApplySettings()
{
    btTypedConstraint* constraint = m_Backend->constraint;
    if (constraint == nullptr)
        return;
    if (m_Type == kRevoluteJoint)
    {
        btHingeConstraint& hinge = *static_cast<btHingeConstraint*>(constraint);
        if ((m_Revolute.flags & kRevoluteLimitEnabled) != 0)
        {
            // Bullet's hinge bounces off its stops by its relaxation factor
            // and pulls back into them by the stop's error reduction: the
            // limits' restitution and hardness (full hardness is Bullet's
            // usual reduction). Its bias factor scales both, so it stays 1.
            float restitution = std::max(m_Revolute.limit.low.restitution, m_Revolute.limit.high.restitution);
            float hardness = std::min(m_Revolute.limit.low.hardness, m_Revolute.limit.high.hardness);
            hinge.setLimit(m_Revolute.limit.low.value, m_Revolute.limit.high.value, 0.9f, 1.0f, restitution);
            hinge.setParam(BT_CONSTRAINT_STOP_ERP, 0.2f * std::min(std::max(hardness, 0.0f), 1.0f));
        }
        else
            hinge.setLimit(1.0f, -1.0f);
        if ((m_Revolute.flags & kRevoluteMotorEnabled) == 0)
            hinge.enableMotor(false);
        return;
    }
    btGeneric6DofSpring2Constraint& d6 = *static_cast<btGeneric6DofSpring2Constraint*>(constraint);
    const int linear[3] = {m_D6.xMotion, m_D6.yMotion, m_D6.zMotion};
    const float limit = m_D6.linearLimit.value;
    for (int i = 0; i < 3; i++)
    {
        if (linear[i] == kMotionLocked)
            d6.setLimit(i, 0, 0);
        else if (linear[i] == kMotionLimited && m_D6.linearLimit.spring > 0.0f)
            d6.setLimit(i, 1, -1); // soft: the spring of BeforeStep holds it
        else if (linear[i] == kMotionLimited)
            d6.setLimit(i, -limit, limit);
        else
            d6.setLimit(i, 1, -1);
        d6.setBounce(i, m_D6.linearLimit.restitution);
    }
    // Twist about x; swing 1 about y, which Bullet keeps inside a quarter
    // turn; swing 2 about z.
    const int angular[3] = {m_D6.twistMotion, m_D6.swing1Motion, m_D6.swing2Motion};
    const float lows[3] = {m_D6.twistLimit.low.value, -std::min(m_D6.swing1Limit.value, 1.5607964f),
                           -m_D6.swing2Limit.value};
    const float highs[3] = {m_D6.twistLimit.high.value, std::min(m_D6.swing1Limit.value, 1.5607964f),
                            m_D6.swing2Limit.value};
    const float bounces[3] = {std::max(m_D6.twistLimit.low.restitution, m_D6.twistLimit.high.restitution),
                              m_D6.swing1Limit.restitution, m_D6.swing2Limit.restitution};
    for (int i = 0; i < 3; i++)
    {
        if (angular[i] == kMotionLocked)
            d6.setLimit(3 + i, 0, 0);
        else if (angular[i] == kMotionLimited && i == 0 && AngularLimitIsSoft(0) &&
                 !(m_D6.twistLimit.low.spring > 0.0f && m_D6.twistLimit.high.spring > 0.0f))
        {
            // One soft twist side: the other keeps its hard stop.
            const bool lowSoft = m_D6.twistLimit.low.spring > 0.0f;
            d6.setLimit(3, lowSoft ? -SIMD_PI : lows[0], lowSoft ? highs[0] : SIMD_PI);
        }
        else if (angular[i] == kMotionLimited && AngularLimitIsSoft(i))
            d6.setLimit(3 + i, 1, -1); // soft: the axis spring of BeforeStep holds it
        else if (angular[i] == kMotionLimited)
            d6.setLimit(3 + i, lows[i], highs[i]);
        else
            d6.setLimit(3 + i, 1, -1);
        d6.setBounce(3 + i, bounces[i]);
    }
    const bool slerp = (m_D6.flags & kD6SlerpDrive) != 0;
    const JointDriveDesc* drives[6] = {&m_D6.xDrive, &m_D6.yDrive, &m_D6.zDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.twistDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.swingDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.swingDrive};
    const float velocities[6] = {m_D6.driveLinearVelocity.x,  m_D6.driveLinearVelocity.y,
                                 m_D6.driveLinearVelocity.z,  m_D6.driveAngularVelocity.x,
                                 m_D6.driveAngularVelocity.y, m_D6.driveAngularVelocity.z};
    for (int i = 0; i < 6; i++)
    {
        const JointDriveDesc& drive = *drives[i];
        SetDriveSpring(i);
        bool velocity = (drive.driveType & kDriveVelocity) != 0;
        d6.enableMotor(i, velocity);
        if (velocity)
        {
            d6.setTargetVelocity(i, velocities[i]);
            d6.setMaxMotorForce(i, drive.forceLimit);
        }
    }
}

bool Joint::AngularLimitIsSoft(int axis) const
{
    const JointLimitSoftDesc* limits[3] = {&m_D6.twistLimit.low, &m_D6.swing1Limit, &m_D6.swing2Limit};
    if (axis == 0)
        return m_D6.twistLimit.low.spring > 0.0f || m_D6.twistLimit.high.spring > 0.0f;
    return limits[axis]->spring > 0.0f;
}

void Joint::SetDriveSpring(int axis)
{
    btGeneric6DofSpring2Constraint& d6 = *static_cast<btGeneric6DofSpring2Constraint*>(m_Backend->constraint);
    const bool slerp = (m_D6.flags & kD6SlerpDrive) != 0;
    const JointDriveDesc* drives[6] = {&m_D6.xDrive, &m_D6.yDrive, &m_D6.zDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.twistDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.swingDrive,
                                       slerp ? &m_D6.slerpDrive : &m_D6.swingDrive};
    const JointDriveDesc& drive = *drives[axis];
    const bool position = (drive.driveType & kDrivePosition) != 0 && drive.spring > 0.0f;
    d6.enableSpring(axis, position);
    if (!position)
        return;
    float target = 0.0f;
    if (axis < 3)
        target = axis == 0 ? m_D6.drivePosition.x : (axis == 1 ? m_D6.drivePosition.y : m_D6.drivePosition.z);
    else
    {
        btVector3 angles(0, 0, 0);
        btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(Normalize(m_D6.driveOrientation))),
                                                         angles);
        target = float(angles[axis - 3]);
    }
    d6.setStiffness(axis, drive.spring);
    d6.setDamping(axis, drive.damping);
    d6.setEquilibriumPoint(axis, target);
}

void Joint::ApplyAngularSoftLimits()
{
    // A limited angular motion whose soft limit has a spring is free in
    // Bullet (ApplySettings). Past the limit the constraint's own spring on
    // that axis pulls it back to the limit with the limit's spring and
    // damper; inside it the axis spring is the drive's again.
    const int motions[3] = {m_D6.twistMotion, m_D6.swing1Motion, m_D6.swing2Motion};
    btGeneric6DofSpring2Constraint* d6 = nullptr;
    for (int i = 0; i < 3; i++)
    {
        if (motions[i] != kMotionLimited || !AngularLimitIsSoft(i))
            continue;
        if (d6 == nullptr)
        {
            d6 = static_cast<btGeneric6DofSpring2Constraint*>(m_Backend->constraint);
            d6->calculateTransforms();
        }
        const float angle = float(d6->getAngle(i));
        JointLimitSoftDesc limit;
        if (i == 0)
            limit = angle < 0.0f ? m_D6.twistLimit.low : m_D6.twistLimit.high;
        else
        {
            // Swing 1 stays inside the quarter turn Bullet's y angle spans.
            limit = i == 1 ? m_D6.swing1Limit : m_D6.swing2Limit;
            const float bound = i == 1 ? std::min(limit.value, 1.5607964f) : limit.value;
            limit.value = angle < 0.0f ? -bound : bound;
        }
        const bool past = angle < 0.0f ? angle < limit.value : angle > limit.value;
        if (!past || !(limit.spring > 0.0f))
        {
            SetDriveSpring(3 + i);
            continue;
        }
        d6->enableSpring(3 + i, true);
        d6->setStiffness(3 + i, limit.spring);
        d6->setDamping(3 + i, std::max(limit.damping, 0.0f));
        d6->setEquilibriumPoint(3 + i, limit.value);
    }
}

void Joint::SetLimits(const JointLimitPairDesc& limits)
{
    if (m_Type != kRevoluteJoint)
        return;
    m_Revolute.limit = limits;
    ApplySettings();
}

void Joint::SetMotor(const MotorDesc& motor)
{
    if (m_Type != kRevoluteJoint)
        return;
    m_Revolute.motor = motor;
    ApplySettings();
}

void Joint::SetSpring(const SpringDesc& spring)
{
    if (m_Type != kRevoluteJoint)
        return;
    m_Revolute.spring = spring;
}

uint32_t Joint::GetFlags() const
{
    return m_Type == kRevoluteJoint ? m_Revolute.flags : 0;
}

void Joint::SetFlags(uint32_t flags)
{
    if (m_Type != kRevoluteJoint)
        return;
    m_Revolute.flags = flags;
    ApplySettings();
}

namespace
{
// World axis and normal of a revolute side.
void HingeAxes(const JointDesc& desc, int side, Vector3f& axis, Vector3f& normal)
{
    axis = desc.localAxis[side];
    normal = desc.localNormal[side];
    OrthoNormalize(&axis, &normal);
    Quaternionf rotation = ActorPoseOf(desc.actor[side]).rotation;
    axis = RotateVectorByQuat(rotation, axis);
    normal = RotateVectorByQuat(rotation, normal);
}
} // namespace

float Joint::GetAngle() const
{
    if (m_Type != kRevoluteJoint || m_State != kJointSimulating)
        return 0.0f;
    Vector3f axis0, normal0, axis1, normal1;
    HingeAxes(m_Revolute, 0, axis0, normal0);
    HingeAxes(m_Revolute, 1, axis1, normal1);
    return std::atan2(Dot(Cross(normal1, normal0), axis0), Dot(normal0, normal1));
}

float Joint::GetVelocity() const
{
    if (m_Type != kRevoluteJoint || m_State != kJointSimulating)
        return 0.0f;
    Vector3f axis, normal;
    HingeAxes(m_Revolute, 0, axis, normal);
    Vector3f w0 = m_Revolute.actor[0] != nullptr ? m_Revolute.actor[0]->GetAngularVelocity() : Vector3f::zero;
    Vector3f w1 = m_Revolute.actor[1] != nullptr ? m_Revolute.actor[1]->GetAngularVelocity() : Vector3f::zero;
    return Dot(w0 - w1, axis);
}

void Joint::SetDrivePosition(const Vector3f& position)
{
    if (m_Type != kD6Joint)
        return;
    m_D6.drivePosition = position;
    ApplySettings();
}

void Joint::SetDriveOrientation(const Quaternionf& orientation)
{
    if (m_Type != kD6Joint)
        return;
    m_D6.driveOrientation = orientation;
    ApplySettings();
}

void Joint::SetDriveLinearVelocity(const Vector3f& velocity)
{
    if (m_Type != kD6Joint)
        return;
    m_D6.driveLinearVelocity = velocity;
    ApplySettings();
}

void Joint::SetDriveAngularVelocity(const Vector3f& velocity)
{
    if (m_Type != kD6Joint)
        return;
    m_D6.driveAngularVelocity = velocity;
    ApplySettings();
}

// What the simulation's constraints do not cover: the hinge's motor impulse
// for this step, its free spin and spring, and the distance joint.
namespace
{
// A body's own solver iteration count, 0 when it leaves it to the scene.
int SolverIterationsOf(const Actor* actor)
{
    if (actor == nullptr || !actor->HasBody())
        return 0;
    return std::max(actor->GetSolverIterationCount(), 0);
}
} // namespace

void Joint::Project()
{
    int mode = 0;
    float distance = 0.0f;
    if (m_Type == kRevoluteJoint)
        mode = m_Revolute.projectionMode, distance = m_Revolute.projectionDistance;
    else if (m_Type == kD6Joint)
        mode = m_D6.projectionMode, distance = m_D6.projectionDistance;
    if (mode == 0 || m_State != kJointSimulating || m_Backend->constraint == nullptr)
        return;
    const JointDesc& desc = Desc();
    const Vector3f anchor0 = ActorPoseOf(desc.actor[0]).Apply(desc.localAnchor[0]);
    const Vector3f anchor1 = ActorPoseOf(desc.actor[1]).Apply(desc.localAnchor[1]);
    const Vector3f gap = anchor1 - anchor0;
    const float length = Magnitude(gap);
    const float tolerance = std::max(distance, 0.0f);
    if (!(length > tolerance))
        return;
    // The joint's own body moves to its partner; a body held by a static or
    // kinematic one has nothing else to move.
    const Vector3f shift = gap * (1.0f - tolerance / length);
    auto movable = [](const Actor* actor) { return actor != nullptr && actor->HasBody() && !actor->m_Kinematic; };
    if (movable(desc.actor[0]))
        desc.actor[0]->SetGlobalPosition(desc.actor[0]->GetGlobalPose().position + shift);
    else if (movable(desc.actor[1]))
        desc.actor[1]->SetGlobalPosition(desc.actor[1]->GetGlobalPose().position - shift);
}

void Joint::BeforeStep(float dt)
{
    if (m_State != kJointSimulating)
        return;
    // The joint is solved as often as the more demanding of its bodies asks.
    if (btTypedConstraint* constraint = m_Backend->constraint)
    {
        const int iterations =
            std::max(SolverIterationsOf(Desc().actor[0]), SolverIterationsOf(Desc().actor[1]));
        constraint->setOverrideNumSolverIterations(iterations > 0 ? iterations : -1);
    }
    if (m_Type == kD6Joint)
    {
        ApplyAngularSoftLimits();
        // A limited linear motion whose soft limit has a spring is free in
        // Bullet (ApplySettings); past the limit the spring and damper pull
        // the anchors back along that axis of side 1's frame.
        const JointLimitSoftDesc& soft = m_D6.linearLimit;
        if (!(soft.spring > 0.0f))
            return;
        const int motions[3] = {m_D6.xMotion, m_D6.yMotion, m_D6.zMotion};
        const btTransform frame = FrameOf(m_D6, 1);
        const Pose pose1 = ActorPoseOf(m_D6.actor[1]);
        const Vector3f anchor0 = ActorPoseOf(m_D6.actor[0]).Apply(m_D6.localAnchor[0]);
        const Vector3f anchor1 = pose1.Apply(m_D6.localAnchor[1]);
        Vector3f velocity = Vector3f::zero;
        if (m_D6.actor[0] != nullptr)
            velocity += m_D6.actor[0]->GetPointVelocity(anchor0);
        if (m_D6.actor[1] != nullptr)
            velocity -= m_D6.actor[1]->GetPointVelocity(anchor1);
        for (int i = 0; i < 3; i++)
        {
            if (motions[i] != kMotionLimited)
                continue;
            const Vector3f axis = RotateVectorByQuat(pose1.rotation, FromBt(frame.getBasis().getColumn(i)));
            const float offset = Dot(anchor0 - anchor1, axis);
            const float excess = offset > soft.value ? offset - soft.value
                                                     : (offset < -soft.value ? offset + soft.value : 0.0f);
            if (excess == 0.0f)
                continue;
            const Vector3f force = axis * -(soft.spring * excess + std::max(soft.damping, 0.0f) * Dot(velocity, axis));
            if (m_D6.actor[0] != nullptr)
                m_D6.actor[0]->AddForceAtPos(force, anchor0, kForce, true);
            if (m_D6.actor[1] != nullptr)
                m_D6.actor[1]->AddForceAtPos(-force, anchor1, kForce, true);
        }
        (void)dt;
        return;
    }
    if (m_Type == kRevoluteJoint)
    {
        btHingeConstraint& hinge = *static_cast<btHingeConstraint*>(m_Backend->constraint);
        const uint32_t flags = m_Revolute.flags;
        Vector3f axis, normal;
        HingeAxes(m_Revolute, 0, axis, normal);
        if ((flags & kRevoluteMotorEnabled) != 0)
        {
            const MotorDesc& motor = m_Revolute.motor;
            float velocity = GetVelocity();
            // A free-spinning motor only drives; it never brakes.
            bool coasting = motor.freeSpin != 0 && ((motor.velTarget >= 0.0f && velocity > motor.velTarget) ||
                                                    (motor.velTarget < 0.0f && velocity < motor.velTarget));
            hinge.enableAngularMotor(!coasting, motor.velTarget, motor.maxForce * dt);
        }
        if ((flags & kRevoluteSpringEnabled) != 0 && m_Revolute.spring.spring + m_Revolute.spring.damper > 0.0f)
        {
            float torque = -(m_Revolute.spring.spring * (GetAngle() - m_Revolute.spring.targetValue) +
                             m_Revolute.spring.damper * GetVelocity());
            if (m_Revolute.actor[0] != nullptr)
                m_Revolute.actor[0]->AddTorque(axis * torque, kForce, false);
            if (m_Revolute.actor[1] != nullptr)
                m_Revolute.actor[1]->AddTorque(axis * -torque, kForce, false);
        }
        return;
    }
    if (m_Type != kDistanceJoint)
        return;
    // The distance between the anchors is kept inside the limits, softly
    // with the spring, else by an impulse that stops the separation.
    Actor* a = m_Distance.actor[0];
    Actor* b = m_Distance.actor[1];
    Vector3f pa = ActorPoseOf(a).Apply(m_Distance.localAnchor[0]);
    Vector3f pb = ActorPoseOf(b).Apply(m_Distance.localAnchor[1]);
    Vector3f delta = pa - pb;
    float distance = Magnitude(delta);
    m_Backend->appliedForce = 0.0f;
    if (!(distance > 1e-6f))
        return;
    Vector3f dir = delta / distance;
    float excess = 0.0f;
    if ((m_Distance.flags & kDistanceMaxEnabled) != 0 && distance > m_Distance.maxDistance)
        excess = distance - m_Distance.maxDistance;
    else if ((m_Distance.flags & kDistanceMinEnabled) != 0 && distance < m_Distance.minDistance)
        excess = distance - m_Distance.minDistance;
    if (excess == 0.0f)
        return;
    Vector3f va = a != nullptr ? a->GetPointVelocity(pa) : Vector3f::zero;
    Vector3f vb = b != nullptr ? b->GetPointVelocity(pb) : Vector3f::zero;
    float closing = Dot(va - vb, dir);
    float force;
    if ((m_Distance.flags & kDistanceSpringEnabled) != 0)
        force = -(m_Distance.spring.spring * excess + m_Distance.spring.damper * closing);
    else
    {
        float inverseMass = 0.0f;
        for (Actor* actor : {a, b})
        {
            if (actor != nullptr && actor->m_Backend->body != nullptr)
                inverseMass += actor->m_Backend->body->getInvMass();
        }
        if (!(inverseMass > 0.0f) || !(dt > 0.0f))
            return;
        // Remove the separating velocity and a share of the excess.
        float wanted = -closing - 0.2f * excess / dt;
        if ((excess > 0.0f && wanted > 0.0f) || (excess < 0.0f && wanted < 0.0f))
            return;
        force = wanted / inverseMass / dt;
    }
    m_Backend->appliedForce = std::fabs(force);
    if (a != nullptr)
        a->AddForceAtPos(dir * force, pa, kForce, false);
    if (b != nullptr)
        b->AddForceAtPos(dir * -force, pb, kForce, false);
}

void Joint::MeasureLoad(float& force, float& torque) const
{
    if (m_Type == kDistanceJoint || m_Backend->constraint == nullptr)
    {
        force = m_Type == kDistanceJoint ? m_Backend->appliedForce : 0.0f;
        torque = 0.0f;
        return;
    }
    force = m_Backend->feedback.m_appliedForceBodyA.length();
    torque = m_Backend->feedback.m_appliedTorqueBodyA.length();
}

// ---- scenes ----

Scene::Scene(const SDK& sdk)
    : m_SDK(&sdk), m_JointBreakReport(nullptr), m_TriggerReport(nullptr), m_ContactReport(nullptr),
      m_NextActorSerial(1), m_Backend(nullptr)
{
    m_Backend = new Backend(*this);
    for (uint32_t& row : m_GroupCollision)
        row = 0xFFFFFFFFu;
    for (auto& row : m_ActorGroupPairFlags)
        for (uint32_t& flags : row)
            flags = 0;
    m_Materials.push_back(new Material(0, MaterialDesc()));
}

Scene::~Scene()
{
    while (!m_Cloths.empty())
        ReleaseCloth(*m_Cloths.back());
    while (!m_Joints.empty())
        ReleaseJoint(*m_Joints.back());
    while (!m_Actors.empty())
        ReleaseActor(*m_Actors.back());
    for (Material* material : m_Materials)
        delete material;
    delete m_Backend;
}

void Scene::SetGravity(const Vector3f& gravity)
{
    m_Backend->world.setGravity(ToBt(gravity));
    for (Actor* actor : m_Actors)
    {
        if (actor->m_Backend->body != nullptr && (actor->m_Body.flags & kBodyDisableGravity) == 0)
            actor->m_Backend->body->setGravity(ToBt(gravity));
    }
}

Joint* Scene::CreateJoint(const JointDesc& desc)
{
    if (!desc.IsValid())
    {
        ErrorString("The physics kit refused a joint: its descriptor is not valid");
        return nullptr;
    }
    for (int side = 0; side < 2; side++)
    {
        if (desc.actor[side] != nullptr && &desc.actor[side]->GetScene() != this)
        {
            ErrorString("The physics kit refused a joint: an actor belongs to another scene");
            return nullptr;
        }
    }
    Joint* joint = new Joint(*this, desc);
    m_Joints.push_back(joint);
    joint->Bind();
    return joint;
}

void Scene::ReleaseJoint(Joint& joint)
{
    auto found = std::find(m_Joints.begin(), m_Joints.end(), &joint);
    if (found == m_Joints.end())
        return;
    m_Joints.erase(found);
    std::vector<std::pair<Joint*, float>>& broken = m_Backend->broken;
    broken.erase(std::remove_if(broken.begin(), broken.end(),
                                [&](const std::pair<Joint*, float>& b) { return b.first == &joint; }),
                 broken.end());
    delete &joint;
}

Vector3f Scene::GetGravity() const
{
    return FromBt(m_Backend->world.getGravity());
}

Actor* Scene::CreateActor(const ActorDesc& desc)
{
    for (const ShapeDesc& shape : desc.shapes)
    {
        if (!shape.IsValid())
        {
            ErrorString("The physics kit refused an actor: a shape descriptor is not valid");
            return nullptr;
        }
    }
    if (!IsFiniteVector(desc.globalPose.position) || !std::isfinite(desc.mass))
    {
        ErrorString("The physics kit refused an actor: its pose or mass is not finite");
        return nullptr;
    }
    if (desc.body != nullptr && !desc.body->IsValid())
    {
        ErrorString("The physics kit refused an actor: its body descriptor is not valid");
        return nullptr;
    }
    Actor* actor = new Actor(*this, desc, m_NextActorSerial++);
    m_Actors.push_back(actor);
    for (const ShapeDesc& shape : desc.shapes)
        actor->m_Shapes.push_back(new Shape(*actor, shape));
    actor->RebuildBody();
    return actor;
}

void Scene::ReleaseActor(Actor& actor)
{
    auto found = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (found == m_Actors.end())
        return;
    for (Shape* shape : actor.m_Shapes)
        ForgetShape(*shape);
    std::vector<Backend::Touch>& touching = m_Backend->touching;
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [&](const Backend::Touch& t) { return t.actors[0] == &actor || t.actors[1] == &actor; }),
                   touching.end());
    m_Actors.erase(found);
    delete &actor;
}

int Scene::GetStaticShapeCount() const
{
    int count = 0;
    for (const Actor* actor : m_Actors)
    {
        if (!actor->IsDynamic())
            count += actor->GetShapeCount();
    }
    return count;
}

void Scene::ForgetShape(Shape& shape)
{
    for (auto it = m_Backend->ignored.begin(); it != m_Backend->ignored.end();)
    {
        if (it->first == &shape || it->second == &shape)
            it = m_Backend->ignored.erase(it);
        else
            ++it;
    }
    for (auto it = m_Backend->triggered.begin(); it != m_Backend->triggered.end();)
    {
        if (it->first == &shape || it->second == &shape)
            it = m_Backend->triggered.erase(it);
        else
            ++it;
    }
    for (Cloth* cloth : m_Cloths)
        cloth->ForgetShape(shape);
    // No wheel stands on a shape that is gone.
    for (Actor* actor : m_Actors)
        for (Shape* wheel : actor->m_Shapes)
            if (wheel->m_ContactShape == &shape)
                wheel->m_ContactShape = nullptr;
}

Material* Scene::CreateMaterial(const MaterialDesc& desc)
{
    for (size_t i = 1; i < m_Materials.size(); i++)
    {
        if (m_Materials[i] == nullptr)
        {
            m_Materials[i] = new Material(uint16_t(i), desc);
            return m_Materials[i];
        }
    }
    if (m_Materials.size() >= 0xFFFF)
        return nullptr;
    Material* material = new Material(uint16_t(m_Materials.size()), desc);
    m_Materials.push_back(material);
    return material;
}

void Scene::ReleaseMaterial(Material& material)
{
    if (material.GetIndex() == 0 || material.GetIndex() >= m_Materials.size() ||
        m_Materials[material.GetIndex()] != &material)
        return;
    m_Materials[material.GetIndex()] = nullptr;
    delete &material;
}

Material* Scene::GetMaterialFromIndex(uint16_t index) const
{
    return index < m_Materials.size() ? m_Materials[index] : nullptr;
}

void Scene::SetGroupCollisionFlag(int a, int b, bool collide)
{
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return;
    if (collide)
    {
        m_GroupCollision[a] |= 1u << b;
        m_GroupCollision[b] |= 1u << a;
    }
    else
    {
        m_GroupCollision[a] &= ~(1u << b);
        m_GroupCollision[b] &= ~(1u << a);
    }
}

bool Scene::GetGroupCollisionFlag(int a, int b) const
{
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return false;
    return (m_GroupCollision[a] & (1u << b)) != 0;
}

void Scene::SetActorGroupPairFlags(int a, int b, uint32_t events)
{
    if (a < 0 || a >= 3 || b < 0 || b >= 3)
        return;
    m_ActorGroupPairFlags[a][b] = events;
    m_ActorGroupPairFlags[b][a] = events;
}

uint32_t Scene::GetActorGroupPairFlags(int a, int b) const
{
    if (a < 0 || a >= 3 || b < 0 || b >= 3)
        return 0;
    return m_ActorGroupPairFlags[a][b];
}

void Scene::SetShapePairIgnored(Shape& a, Shape& b, bool ignore)
{
    std::pair<const Shape*, const Shape*> key = &a < &b ? std::make_pair(&a, &b) : std::make_pair(&b, &a);
    if (ignore)
        m_Backend->ignored.insert(key);
    else
        m_Backend->ignored.erase(key);
}

bool Scene::IsShapePairIgnored(const Shape& a, const Shape& b) const
{
    if (m_Backend->ignored.empty())
        return false;
    std::pair<const Shape*, const Shape*> key = &a < &b ? std::make_pair(&a, &b) : std::make_pair(&b, &a);
    return m_Backend->ignored.count(key) != 0;
}

void Scene::Simulate(float dt)
{
    btDiscreteDynamicsWorld& world = m_Backend->world;
    m_Backend->lastStep = dt > 0.0f ? dt : 0.0f;
    if (dt > 0.0f)
    {
        BeforeStep(dt);
        world.stepSimulation(dt, 0);
        AfterStep(dt);
        for (Cloth* cloth : m_Cloths)
            cloth->Step(dt);
    }
    else
    {
        // A step of no time still finds what touches.
        world.updateAabbs();
        world.performDiscreteCollisionDetection();
    }
    // Triggers of moving actors follow their bodies.
    for (Actor* actor : m_Actors)
    {
        if (actor->m_Backend->body == nullptr)
            continue;
        btTransform pose = actor->m_Backend->body->getWorldTransform();
        for (Shape* shape : actor->m_Shapes)
        {
            if (shape->m_Backend->object != nullptr)
                shape->m_Backend->object->setWorldTransform(pose * ToBt(shape->GetLocalPose()));
        }
    }
}

void Scene::FetchResults()
{
    Backend& backend = *m_Backend;
    btDispatcher& dispatcher = backend.dispatcher;
    const float dt = backend.lastStep;
    // The step's buffers keep their storage from step to step: a resting
    // world reports without allocating.
    std::vector<Backend::PairPoint>& found = backend.found;
    std::vector<std::pair<Shape*, Shape*>>& triggers = backend.triggerPairs;
    found.clear();
    triggers.clear();

    for (int i = 0; i < dispatcher.getNumManifolds(); i++)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        ObjectShapes s0 = Resolve(o0), s1 = Resolve(o1);
        if (s0.actor == nullptr || s1.actor == nullptr)
            continue;
        const std::vector<Shape*>* c0 = s0.shape == nullptr ? &s0.actor->m_Backend->children : nullptr;
        const std::vector<Shape*>* c1 = s1.shape == nullptr ? &s1.actor->m_Backend->children : nullptr;
        for (int p = 0; p < manifold->getNumContacts(); p++)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > kTouchDistance)
                continue;
            Shape* a = ShapeOf(o0, point.m_index0, c0);
            Shape* b = ShapeOf(o1, point.m_index1, c1);
            if (a == nullptr || b == nullptr)
                continue;
            if (!GetGroupCollisionFlag(a->GetGroup(), b->GetGroup()) || IsShapePairIgnored(*a, *b))
                continue;
            if (a->IsTrigger() != b->IsTrigger())
            {
                triggers.push_back(a->IsTrigger() ? std::make_pair(a, b) : std::make_pair(b, a));
                continue;
            }
            if (a->IsTrigger())
                continue;
            Backend::PairPoint entry;
            bool swap = s0.actor->m_Serial > s1.actor->m_Serial;
            entry.actors[0] = swap ? s1.actor : s0.actor;
            entry.actors[1] = swap ? s0.actor : s1.actor;
            entry.key = (uint64_t(entry.actors[0]->m_Serial) << 32) | entry.actors[1]->m_Serial;
            entry.order = uint32_t(found.size());
            entry.contact.shapes[0] = swap ? b : a;
            entry.contact.shapes[1] = swap ? a : b;
            entry.contact.point = FromBt(point.getPositionWorldOnB());
            // Bullet's normal points from the second object to the first.
            Vector3f normal = FromBt(point.m_normalWorldOnB);
            entry.contact.normal = swap ? -normal : normal;
            entry.normalImpulse = point.getAppliedImpulse();
            entry.frictionImpulse = FromBt(point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                           point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2);
            found.push_back(entry);
        }
    }

    // Triggers, each pair once, in the order first found: enter for new
    // pairs, stay for pairs that go on, leave for pairs that ended, each as
    // the trigger shape asks.
    std::vector<std::pair<std::pair<Shape*, Shape*>, TriggerStatus>> triggerEvents;
    std::set<std::pair<Shape*, Shape*>> nowTriggered;
    for (const auto& key : triggers)
    {
        if (!nowTriggered.insert(key).second)
            continue;
        bool was = backend.triggered.count(key) != 0;
        if ((key.first->GetFlags() & (was ? kTriggerOnStay : kTriggerOnEnter)) != 0)
            triggerEvents.push_back(std::make_pair(key, was ? kTriggerStay : kTriggerEnter));
    }
    for (const auto& key : backend.triggered)
    {
        if (nowTriggered.count(key) == 0 && (key.first->GetFlags() & kTriggerOnLeave) != 0)
            triggerEvents.push_back(std::make_pair(key, kTriggerLeave));
    }
    backend.triggered.swap(nowTriggered);

    // Contacts: the points grouped by actor pair (pairs in the order first
    // found, points in kit order), compared with the pairs of the last step.
    std::stable_sort(found.begin(), found.end(),
                     [](const Backend::PairPoint& a, const Backend::PairPoint& b) { return a.key < b.key; });
    std::vector<Backend::Touch>& now = backend.nowTouching;
    now.clear();
    std::vector<std::pair<uint32_t, size_t>> firstSeen;
    for (size_t i = 0; i < found.size(); i++)
    {
        if (i == 0 || found[i].key != found[i - 1].key)
        {
            now.push_back({found[i].key, {found[i].actors[0], found[i].actors[1]}, i});
            firstSeen.push_back(std::make_pair(found[i].order, now.size() - 1));
        }
    }
    std::sort(firstSeen.begin(), firstSeen.end());

    std::vector<std::pair<ContactPair, uint32_t>> contactEvents;
    const std::vector<Backend::Touch>& before = backend.touching;
    auto wasTouching = [&before](uint64_t key) {
        return std::binary_search(before.begin(), before.end(), key,
                                  [](const auto& x, const auto& y) { return KeyOf(x) < KeyOf(y); });
    };
    for (const auto& seen : firstSeen)
    {
        const Backend::Touch& touch = now[seen.second];
        uint32_t wanted = GetActorGroupPairFlags(std::min<int>(touch.actors[0]->GetGroup(), 2),
                                                 std::min<int>(touch.actors[1]->GetGroup(), 2));
        uint32_t events = (wasTouching(touch.key) ? kNotifyOnTouch : kNotifyOnStartTouch) & wanted;
        if (events == 0)
            continue;
        ContactPair pair;
        pair.actors[0] = touch.actors[0];
        pair.actors[1] = touch.actors[1];
        pair.normalForceSum = pair.frictionForceSum = Vector3f::zero;
        for (size_t i = touch.first; i < found.size() && found[i].key == touch.key; i++)
        {
            pair.points.push_back(found[i].contact);
            if (dt > 0.0f)
            {
                pair.normalForceSum += found[i].contact.normal * (found[i].normalImpulse / dt);
                pair.frictionForceSum += found[i].frictionImpulse / dt;
            }
        }
        contactEvents.push_back(std::make_pair(pair, events));
    }
    // Ended pairs, in the order of their serials.
    for (const Backend::Touch& touch : before)
    {
        bool still = std::binary_search(now.begin(), now.end(), touch.key,
                                        [](const auto& x, const auto& y) { return KeyOf(x) < KeyOf(y); });
        if (still)
            continue;
        uint32_t wanted = GetActorGroupPairFlags(std::min<int>(touch.actors[0]->GetGroup(), 2),
                                                 std::min<int>(touch.actors[1]->GetGroup(), 2));
        if ((wanted & kNotifyOnEndTouch) == 0)
            continue;
        ContactPair pair;
        pair.actors[0] = touch.actors[0];
        pair.actors[1] = touch.actors[1];
        pair.normalForceSum = pair.frictionForceSum = Vector3f::zero;
        contactEvents.push_back(std::make_pair(pair, uint32_t(kNotifyOnEndTouch)));
    }
    backend.touching.swap(now);

    if (m_TriggerReport != nullptr)
    {
        for (const auto& event : triggerEvents)
            m_TriggerReport->OnTrigger(*event.first.first, *event.first.second, event.second);
    }
    if (m_ContactReport != nullptr)
    {
        for (const auto& event : contactEvents)
            m_ContactReport->OnContact(event.first, event.second);
    }

    // Broken joints: a report that answers true has the joint released.
    std::vector<std::pair<Joint*, float>> broken;
    broken.swap(backend.broken);
    for (const auto& entry : broken)
    {
        if (m_JointBreakReport != nullptr && m_JointBreakReport->OnJointBreak(entry.second, *entry.first))
            ReleaseJoint(*entry.first);
    }
}

// Damping, kinematic targets and the joints' own forces, before a step.
void Scene::BeforeStep(float dt)
{
    for (Actor* actor : m_Actors)
    {
        btRigidBody* body = actor->m_Backend->body;
        if (body == nullptr)
            continue;
        if (actor->m_Kinematic)
        {
            if (actor->m_HasMoveTarget)
            {
                // Bullet takes the kinematic velocity from the move.
                body->setWorldTransform(ToBt(actor->m_MoveTarget * actor->m_Body.massLocalPose));
                actor->m_Backend->pose = actor->m_MoveTarget;
                actor->m_HasMoveTarget = false;
            }
            continue;
        }
        for (Shape* shape : actor->m_Shapes)
            if (shape->GetType() == kWheelShape)
                shape->StepWheel(dt);
        // Smooth impulses act as this step's force (Bullet clears forces
        // after every step).
        if (actor->m_SmoothImpulse != Vector3f::zero || actor->m_SmoothAngularImpulse != Vector3f::zero)
        {
            body->applyCentralForce(ToBt(actor->m_SmoothImpulse / dt));
            body->applyTorque(ToBt(actor->m_SmoothAngularImpulse / dt));
            actor->m_SmoothImpulse = actor->m_SmoothAngularImpulse = Vector3f::zero;
        }
        if (!body->isActive())
            continue;
        float linear = 1.0f / (1.0f + dt * std::max(actor->m_Body.linearDamping, 0.0f));
        float angular = 1.0f / (1.0f + dt * std::max(actor->m_Body.angularDamping, 0.0f));
        body->setLinearVelocity(body->getLinearVelocity() * linear);
        body->setAngularVelocity(body->getAngularVelocity() * angular);
    }
    for (Joint* joint : m_Joints)
        joint->BeforeStep(dt);
    // Bullet solves every island with one count: the scene runs the largest
    // count of its awake bodies, and each joint keeps its own (above).
    int iterations = 0;
    for (Actor* actor : m_Actors)
    {
        btRigidBody* body = actor->m_Backend->body;
        if (body != nullptr && !actor->m_Kinematic && body->isActive())
            iterations = std::max(iterations, SolverIterationsOf(actor));
    }
    m_Backend->world.getSolverInfo().m_numIterations = iterations > 0 ? iterations : kDefaultSolverIterations;
}

void Scene::AfterStep(float dt)
{
    for (Actor* actor : m_Actors)
    {
        btRigidBody* body = actor->m_Backend->body;
        if (body == nullptr || actor->m_Kinematic)
            continue;
        float maxAngular = actor->GetMaxAngularVelocity();
        btVector3 w = body->getAngularVelocity();
        if (maxAngular >= 0.0f && w.length2() > maxAngular * maxAngular)
            body->setAngularVelocity(w * (maxAngular / w.length()));
        if (body->isActive())
            actor->m_WakeCounter =
                std::max(0.0f, Actor::kDefaultWakeCounter - float(body->getDeactivationTime()));
        else
            actor->m_WakeCounter = 0.0f;
    }
    for (Joint* joint : m_Joints)
    {
        const JointDesc& desc = joint->Desc();
        if (joint->m_State != kJointSimulating ||
            (desc.maxForce >= std::numeric_limits<float>::max() && desc.maxTorque >= std::numeric_limits<float>::max()))
            continue;
        float force, torque;
        joint->MeasureLoad(force, torque);
        if (force > desc.maxForce || torque > desc.maxTorque)
        {
            joint->Unbind();
            joint->m_State = kJointBroken;
            // What the joint held moves on its own from now.
            for (int side = 0; side < 2; side++)
            {
                if (desc.actor[side] != nullptr)
                    desc.actor[side]->WakeUp();
            }
            m_Backend->broken.push_back(std::make_pair(joint, force > desc.maxForce ? force : torque));
        }
    }
    for (Joint* joint : m_Joints)
        joint->Project();
    (void)dt;
}

// ---- queries ----

namespace
{
bool ShapePasses(const Shape* shape, uint32_t groupMask, bool forRays)
{
    if (shape == nullptr)
        return false;
    if (forRays && (shape->GetFlags() & kDisableRaycasting) != 0)
        return false;
    return (groupMask & (1u << shape->GetGroup())) != 0;
}

// Collects ray hits over the shapes that pass, closest or all.
class RayCollector : public btCollisionWorld::RayResultCallback
{
public:
    RayCollector(const btVector3& from, const btVector3& to, uint32_t mask, float length, bool closest,
                 bool anyHit, RaycastReport* report)
        : m_From(from), m_To(to), m_Mask(mask), m_Length(length), m_Closest(closest), m_Any(anyHit),
          m_Report(report), m_Stopped(false), m_Count(0), m_Skip(nullptr)
    {
        m_Hit.shape = nullptr;
        // Triangle surfaces are one-sided for rays: their backs let rays pass.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (m_Stopped)
            return false;
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        ObjectShapes resolved = Resolve(object);
        if (resolved.actor == nullptr || resolved.actor == m_Skip)
            return false;
        if (resolved.shape != nullptr)
            return ShapePasses(resolved.shape, m_Mask, true);
        return true;
    }

    // Rays that pass an actor's own shapes are the wheels' suspension rays:
    // they take the slower GJK cast, which stays exact on large ground boxes
    // where the default one errs by centimetres.
    void SetSkip(const Actor* skip)
    {
        m_Skip = skip;
        if (skip != nullptr)
            m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const btCollisionObject* object = result.m_collisionObject;
        const btCollisionWorld::LocalShapeInfo* info = result.m_localShapeInfo;
        int child = info != nullptr ? info->m_triangleIndex : -1;
        int triangle = -1;
        Shape* shape = nullptr;
        if (info != nullptr && info->m_shapePart >= 0)
        {
            // A triangle of a mesh: standalone, or a mesh child of a body,
            // which the triangle index does not name.
            triangle = info->m_triangleIndex;
            shape = Resolve(object).shape;
            if (shape == nullptr)
                shape = MeshChildAt(object, result.m_hitFraction);
        }
        else
            shape = ShapeOf(object, child, Children(object));
        if (!ShapePasses(shape, m_Mask, true))
            return m_closestHitFraction;
        RaycastHit hit;
        hit.shape = shape;
        hit.point = FromBt(m_From.lerp(m_To, result.m_hitFraction));
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = NormalizeSafe(FromBt(normal));
        hit.distance = result.m_hitFraction * m_Length;
        hit.faceID = 0;
        hit.u = hit.v = 0.0f;
        FillMeshHit(*shape, triangle, hit);
        m_collisionObject = object;
        m_Count++;
        if (m_Any)
        {
            m_Stopped = true;
            m_closestHitFraction = 0.0f;
            return 0.0f;
        }
        if (m_Closest)
        {
            m_Hit = hit;
            m_closestHitFraction = result.m_hitFraction;
            return result.m_hitFraction;
        }
        if (m_Report != nullptr && !m_Report->OnHit(hit))
        {
            m_Stopped = true;
            m_closestHitFraction = 0.0f;
            return 0.0f;
        }
        return m_closestHitFraction;
    }

    const RaycastHit& GetHit() const { return m_Hit; }
    int GetCount() const { return m_Count; }

private:
    // The triangle mesh child of a body's compound that the ray meets at
    // this fraction.
    Shape* MeshChildAt(const btCollisionObject* object, btScalar fraction) const
    {
        const std::vector<Shape*>* children = Children(object);
        if (children == nullptr)
            return nullptr;
        Shape* best = nullptr;
        float bestGap = std::numeric_limits<float>::max();
        const Vector3f origin = FromBt(m_From);
        const Vector3f direction = NormalizeSafe(FromBt(m_To - m_From));
        for (Shape* candidate : *children)
        {
            RaycastHit probe;
            if (candidate->GetType() != kTriangleMeshShape ||
                !candidate->Raycast(origin, direction, m_Length, probe))
                continue;
            float gap = std::fabs(probe.distance - fraction * m_Length);
            if (gap < bestGap)
            {
                bestGap = gap;
                best = candidate;
            }
        }
        return best;
    }

    static const std::vector<Shape*>* Children(const btCollisionObject* object)
    {
        ObjectShapes resolved = Resolve(object);
        return resolved.shape == nullptr && resolved.actor != nullptr ? &resolved.actor->GetBackend().children
                                                                      : nullptr;
    }

    btVector3 m_From, m_To;
    uint32_t m_Mask;
    float m_Length;
    bool m_Closest, m_Any;
    RaycastReport* m_Report;
    bool m_Stopped;
    int m_Count;
    const Actor* m_Skip;
    RaycastHit m_Hit;
};
} // namespace


namespace
{
// The length a ray needs to cross everything in the world, at most distance.
float ClipRayLength(const btDbvtBroadphase& broadphase, const Vector3f& origin, float distance)
{
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    if (lo.x() > hi.x())
        return 0.0f;
    Vector3f centre = FromBt((lo + hi) * 0.5f);
    float reach = Magnitude(origin - centre) + Magnitude(FromBt(hi - lo)) * 0.5f + kRayClipMargin;
    return std::min(distance, reach);
}

class SweepCollector : public btCollisionWorld::ConvexResultCallback
{
public:
    SweepCollector(uint32_t mask, bool closest, const Actor* skip = nullptr,
                   uint32_t kinds = kSweepStatics | kSweepDynamics)
        : m_Mask(mask), m_Closest(closest), m_Skip(skip), m_Kinds(kinds)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        ObjectShapes resolved = Resolve(object);
        if (resolved.actor == nullptr || resolved.actor == m_Skip)
            return false;
        if ((m_Kinds & (resolved.actor->IsDynamic() ? kSweepDynamics : kSweepStatics)) == 0)
            return false;
        if (resolved.shape != nullptr)
            return ShapePasses(resolved.shape, m_Mask, true);
        return resolved.actor != nullptr;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btCollisionObject* object = result.m_hitCollisionObject;
        ObjectShapes resolved = Resolve(object);
        int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        Shape* shape = ShapeOf(object, child, resolved.shape == nullptr ? &resolved.actor->GetBackend().children
                                                                       : nullptr);
        if (!ShapePasses(shape, m_Mask, true))
            return m_closestHitFraction;
        SweepHit hit;
        hit.shape = shape;
        hit.point = FromBt(result.m_hitPointLocal);
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = NormalizeSafe(FromBt(normal));
        hit.t = result.m_hitFraction;
        hit.faceID = 0;
        hits.push_back(hit);
        if (m_Closest && result.m_hitFraction < m_closestHitFraction)
            m_closestHitFraction = result.m_hitFraction;
        return m_closestHitFraction;
    }

    std::vector<SweepHit> hits;

private:
    uint32_t m_Mask;
    bool m_Closest;
    const Actor* m_Skip;
    uint32_t m_Kinds;
};

class OverlapCollector : public btCollisionWorld::ContactResultCallback
{
public:
    OverlapCollector(const btCollisionObject* probe, uint32_t mask) : m_Probe(probe), m_Mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != m_Probe && Resolve(object).actor != nullptr;
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override
    {
        const btCollisionObject* other = w0->getCollisionObject();
        int child = index0;
        if (other == m_Probe)
        {
            other = w1->getCollisionObject();
            child = index1;
        }
        ObjectShapes resolved = Resolve(other);
        if (resolved.actor == nullptr)
            return 0;
        Shape* shape =
            ShapeOf(other, child, resolved.shape == nullptr ? &resolved.actor->GetBackend().children : nullptr);
        if (ShapePasses(shape, m_Mask, false) && std::find(shapes.begin(), shapes.end(), shape) == shapes.end())
            shapes.push_back(shape);
        return 0;
    }

    std::vector<Shape*> shapes;

private:
    const btCollisionObject* m_Probe;
    uint32_t m_Mask;
};

// A capsule between two points as a shape and its pose; a sphere when the
// points meet.
struct CapsuleProbe
{
    btCollisionShape* shape;
    btTransform pose;

    CapsuleProbe(const Vector3f& p1, const Vector3f& p2, float radius)
    {
        Vector3f axis = p2 - p1;
        float length = Magnitude(axis);
        pose.setIdentity();
        pose.setOrigin(ToBt((p1 + p2) * 0.5f));
        if (length > 1e-6f)
        {
            shape = new btCapsuleShape(radius, length);
            pose.setRotation(shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / length)));
        }
        else
            shape = new btSphereShape(radius);
    }
    ~CapsuleProbe() { delete shape; }
};
} // namespace

bool Scene::RaycastClosestShape(const Vector3f& origin, const Vector3f& unitDirection, float distance,
                                uint32_t groupMask, RaycastHit& hit, const Actor* skip) const
{
    float length = ClipRayLength(m_Backend->broadphase, origin, distance);
    if (!(length > 0.0f) || groupMask == 0)
        return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + unitDirection * length);
    RayCollector collector(from, to, groupMask, length, true, false, nullptr);
    collector.SetSkip(skip);
    m_Backend->world.rayTest(from, to, collector);
    if (collector.GetHit().shape == nullptr)
        return false;
    hit = collector.GetHit();
    return true;
}

bool Scene::RaycastAnyShape(const Vector3f& origin, const Vector3f& unitDirection, float distance,
                            uint32_t groupMask) const
{
    float length = ClipRayLength(m_Backend->broadphase, origin, distance);
    if (!(length > 0.0f) || groupMask == 0)
        return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + unitDirection * length);
    RayCollector collector(from, to, groupMask, length, false, true, nullptr);
    m_Backend->world.rayTest(from, to, collector);
    return collector.GetCount() > 0;
}

int Scene::RaycastAllShapes(const Vector3f& origin, const Vector3f& unitDirection, float distance,
                            uint32_t groupMask, RaycastReport& report) const
{
    float length = ClipRayLength(m_Backend->broadphase, origin, distance);
    if (!(length > 0.0f) || groupMask == 0)
        return 0;
    btVector3 from = ToBt(origin), to = ToBt(origin + unitDirection * length);
    RayCollector collector(from, to, groupMask, length, false, false, &report);
    m_Backend->world.rayTest(from, to, collector);
    return collector.GetCount();
}

int Scene::CapsuleSweep(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& motion,
                        uint32_t groupMask, int maxHits, std::vector<SweepHit>& hits, const Actor* skip) const
{
    if (groupMask == 0 || maxHits <= 0 || !(radius >= 0.0f) || !IsFiniteVector(motion) || !IsFiniteVector(p1) ||
        !IsFiniteVector(p2))
        return 0;
    CapsuleProbe probe(p1, p2, radius);
    btTransform to = probe.pose;
    to.setOrigin(probe.pose.getOrigin() + ToBt(motion));
    SweepCollector collector(groupMask, maxHits == 1, skip);
    m_Backend->world.convexSweepTest(static_cast<btConvexShape*>(probe.shape), probe.pose, to, collector);
    std::stable_sort(collector.hits.begin(), collector.hits.end(),
                     [](const SweepHit& a, const SweepHit& b) { return a.t < b.t; });
    int count = std::min<int>(maxHits, int(collector.hits.size()));
    hits.insert(hits.end(), collector.hits.begin(), collector.hits.begin() + count);
    return count;
}

int Actor::LinearSweep(const Vector3f& motion, uint32_t flags, int maxHits, std::vector<SweepHit>& hits) const
{
    if (maxHits <= 0 || !IsFiniteVector(motion))
        return 0;
    const bool all = (flags & kSweepAllHits) != 0;
    SweepCollector collector(0xFFFFFFFFu, !all, this, flags & (kSweepStatics | kSweepDynamics));
    btVector3 offset = ToBt(motion);
    for (Shape* shape : m_Shapes)
    {
        if (shape->IsTrigger() || !shape->m_Backend->shape->isConvex())
            continue;
        btTransform from = ToBt(shape->GetGlobalPose());
        btTransform to = from;
        to.setOrigin(from.getOrigin() + offset);
        m_Scene->GetBackend().world.convexSweepTest(static_cast<btConvexShape*>(shape->m_Backend->shape), from, to,
                                                    collector);
    }
    std::stable_sort(collector.hits.begin(), collector.hits.end(),
                     [](const SweepHit& a, const SweepHit& b) { return a.t < b.t; });
    int count = std::min<int>(all ? maxHits : 1, int(collector.hits.size()));
    hits.insert(hits.end(), collector.hits.begin(), collector.hits.begin() + count);
    return count;
}

bool Scene::CheckOverlapCapsule(const Vector3f& p1, const Vector3f& p2, float radius, uint32_t groupMask) const
{
    std::vector<Shape*> shapes;
    if (groupMask == 0 || !(radius >= 0.0f) || !IsFiniteVector(p1) || !IsFiniteVector(p2))
        return false;
    CapsuleProbe probe(p1, p2, radius);
    btCollisionObject object;
    object.setCollisionShape(probe.shape);
    object.setWorldTransform(probe.pose);
    OverlapCollector collector(&object, groupMask);
    m_Backend->world.contactTest(&object, collector);
    return !collector.shapes.empty();
}

void Scene::OverlapSphereShapes(const Vector3f& centre, float radius, uint32_t groupMask,
                                std::vector<Shape*>& shapes) const
{
    if (groupMask == 0 || !(radius >= 0.0f) || !IsFiniteVector(centre))
        return;
    CapsuleProbe probe(centre, centre, radius);
    btCollisionObject object;
    object.setCollisionShape(probe.shape);
    object.setWorldTransform(probe.pose);
    OverlapCollector collector(&object, groupMask);
    m_Backend->world.contactTest(&object, collector);
    shapes.insert(shapes.end(), collector.shapes.begin(), collector.shapes.end());
}

void Scene::OverlapBoundsShapes(const Vector3f& min, const Vector3f& max, uint32_t groupMask, bool staticOnly,
                                int maxShapes, std::vector<Shape*>& shapes) const
{
    int found = 0;
    for (const Actor* actor : m_Actors)
    {
        if (staticOnly && actor->IsDynamic())
            continue;
        for (Shape* shape : actor->m_Shapes)
        {
            if (found >= maxShapes)
                return;
            if ((groupMask & (1u << shape->GetGroup())) == 0)
                continue;
            Vector3f lo, hi;
            shape->GetWorldBounds(lo, hi);
            if (WorldBoundsOverlap(ToBt(lo), ToBt(hi), ToBt(min), ToBt(max)))
            {
                shapes.push_back(shape);
                found++;
            }
        }
    }
}


// ---- cooking and collision meshes ----

TriangleMeshDesc::TriangleMeshDesc()
    : numVertices(0), numTriangles(0), pointStrideBytes(12), triangleStrideBytes(6), points(nullptr),
      triangles(nullptr), flags(kMesh16BitIndices), heightFieldVerticalAxis(255), heightFieldVerticalExtent(0.0f),
      convexEdgeThreshold(0.001f)
{
}

bool TriangleMeshDesc::IsValid() const
{
    const uint32_t indexSize = (flags & kMesh16BitIndices) != 0 ? 2 : 4;
    if (numVertices < 3 || numVertices > kMaxCookedVertices || numTriangles < 1 ||
        numTriangles > kMaxCookedTriangles || points == nullptr || triangles == nullptr || pointStrideBytes < 12 ||
        triangleStrideBytes < 3 * indexSize || heightFieldVerticalAxis != 255)
        return false;
    const uint8_t* at = static_cast<const uint8_t*>(triangles);
    for (uint32_t t = 0; t < numTriangles; t++, at += triangleStrideBytes)
        for (int k = 0; k < 3; k++)
        {
            uint32_t index;
            if (indexSize == 2)
            {
                uint16_t small;
                memcpy(&small, at + 2 * k, 2);
                index = small;
            }
            else
                memcpy(&index, at + 4 * k, 4);
            if (index >= numVertices)
                return false;
        }
    return true;
}

ConvexMeshDesc::ConvexMeshDesc() : numVertices(0), pointStrideBytes(12), points(nullptr), flags(kConvexComputeHull) {}

bool ConvexMeshDesc::IsValid() const
{
    return numVertices >= 3 && numVertices <= kMaxCookedVertices && points != nullptr && pointStrideBytes >= 12 &&
           (flags & kConvexComputeHull) != 0;
}

namespace
{
bool PointsFinite(const void* points, uint32_t count, uint32_t stride, std::vector<Vector3f>& out)
{
    out.resize(count);
    const uint8_t* at = static_cast<const uint8_t*>(points);
    for (uint32_t i = 0; i < count; i++, at += stride)
    {
        memcpy(&out[i], at, sizeof(Vector3f));
        if (!IsFiniteVector(out[i]))
            return false;
    }
    return true;
}

void WriteCooked(Stream& stream, uint32_t tag, uint32_t flags, const std::vector<Vector3f>& points,
                 const std::vector<uint16_t>& triangles)
{
    stream.WriteU32(tag);
    stream.WriteU32(flags);
    stream.WriteU32(uint32_t(points.size()));
    stream.WriteU32(uint32_t(triangles.size() / 3));
    if (!points.empty())
        stream.WriteBuffer(points.data(), uint32_t(points.size() * sizeof(Vector3f)));
    if (!triangles.empty())
        stream.WriteBuffer(triangles.data(), uint32_t(triangles.size() * sizeof(uint16_t)));
}
} // namespace

bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    std::vector<Vector3f> points;
    if (!desc.IsValid() || !PointsFinite(desc.points, desc.numVertices, desc.pointStrideBytes, points))
    {
        ErrorString("Cooking a triangle mesh failed: the descriptor is not valid");
        return false;
    }
    const bool sixteen = (desc.flags & kMesh16BitIndices) != 0;
    const bool flip = (desc.flags & kMeshFlipNormals) != 0;
    std::vector<uint16_t> triangles(size_t(desc.numTriangles) * 3);
    const uint8_t* at = static_cast<const uint8_t*>(desc.triangles);
    for (uint32_t t = 0; t < desc.numTriangles; t++, at += desc.triangleStrideBytes)
    {
        uint32_t index[3];
        for (int k = 0; k < 3; k++)
        {
            if (sixteen)
            {
                uint16_t small;
                memcpy(&small, at + 2 * k, 2);
                index[k] = small;
            }
            else
                memcpy(&index[k], at + 4 * k, 4);
        }
        triangles[3 * t] = uint16_t(index[0]);
        triangles[3 * t + 1] = uint16_t(index[flip ? 2 : 1]);
        triangles[3 * t + 2] = uint16_t(index[flip ? 1 : 2]);
    }
    WriteCooked(stream, kTriangleMeshTag, desc.flags & kMeshFlipNormals, points, triangles);
    return true;
}

bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    std::vector<Vector3f> points;
    if (!desc.IsValid() || !PointsFinite(desc.points, desc.numVertices, desc.pointStrideBytes, points))
    {
        ErrorString("Cooking a convex mesh failed: the descriptor is not valid");
        return false;
    }
    btConvexHullComputer computer;
    computer.compute(&points[0].x, int(sizeof(Vector3f)), int(points.size()), 0.0f, 0.0f);
    if (computer.vertices.size() < 3)
    {
        ErrorString("Cooking a convex mesh failed: the points make no hull");
        return false;
    }
    std::vector<Vector3f> hull(size_t(computer.vertices.size()));
    for (int i = 0; i < computer.vertices.size(); i++)
        hull[size_t(i)] = FromBt(computer.vertices[i]);
    WriteCooked(stream, kConvexMeshTag, 0, hull, std::vector<uint16_t>());
    return true;
}

CollisionMesh::CollisionMesh()
    : m_Convex(false), m_Released(false), m_References(0), m_Flags(0), m_Backend(new Backend())
{
    m_Backend->array = nullptr;
    m_Backend->tree = nullptr;
}

CollisionMesh::~CollisionMesh()
{
    delete m_Backend->tree;
    delete m_Backend->array;
    delete m_Backend;
}

void CollisionMesh::RemoveReference()
{
    m_References--;
    if (m_References <= 0 && m_Released)
        delete this;
}

bool CollisionMesh::Load(Stream& stream)
{
    const uint32_t tag = stream.ReadU32();
    const uint32_t flags = stream.ReadU32();
    const uint32_t vertices = stream.ReadU32();
    const uint32_t triangles = stream.ReadU32();
    if (stream.HasReadPastEnd() || tag != (m_Convex ? kConvexMeshTag : kTriangleMeshTag) ||
        vertices > kMaxCookedVertices || triangles > kMaxCookedTriangles || vertices < 3 ||
        (m_Convex ? triangles != 0 : triangles == 0))
        return false;
    m_Flags = flags;
    m_Points.resize(vertices);
    m_Triangles.resize(size_t(triangles) * 3);
    if (!stream.ReadBuffer(m_Points.data(), uint32_t(vertices * sizeof(Vector3f))))
        return false;
    if (triangles != 0 && !stream.ReadBuffer(m_Triangles.data(), uint32_t(m_Triangles.size() * sizeof(uint16_t))))
        return false;
    for (const Vector3f& p : m_Points)
        if (!IsFiniteVector(p))
            return false;
    for (uint16_t index : m_Triangles)
        if (index >= vertices)
            return false;
    if (m_Convex)
    {
        // Drawn in by the margin the shape adds back outside.
        btConvexHullComputer computer;
        computer.compute(&m_Points[0].x, int(sizeof(Vector3f)), int(m_Points.size()), kHullMargin, 0.25f);
        if (computer.vertices.size() < 3)
            computer.compute(&m_Points[0].x, int(sizeof(Vector3f)), int(m_Points.size()), 0.0f, 0.0f);
        for (int i = 0; i < computer.vertices.size(); i++)
            m_Backend->hull.push_back(computer.vertices[i]);
        return !m_Backend->hull.empty();
    }
    btIndexedMesh part;
    part.m_numTriangles = int(triangles);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Triangles.data());
    part.m_triangleIndexStride = 3 * sizeof(uint16_t);
    part.m_numVertices = int(vertices);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Points.data());
    part.m_vertexStride = sizeof(Vector3f);
    part.m_indexType = PHY_SHORT;
    part.m_vertexType = PHY_FLOAT;
    m_Backend->array = new btTriangleIndexVertexArray();
    m_Backend->array->addIndexedMesh(part, PHY_SHORT);
    m_Backend->tree = new btBvhTriangleMeshShape(m_Backend->array, true, true);
    return true;
}

namespace
{
// Every live SDK, in the order made; the instance is the newest of them. A
// second SDK (a tool's or a test's own) used to take the place of the first
// for good: once it was released there was no instance at all, and every
// mesh the first one's owners cooked afterwards came back null.
struct LiveSDKList
{
    std::mutex mutex;
    std::vector<SDK*> sdks;
    // Read without the lock: meshes are made on the loading thread too.
    std::atomic<SDK*> newest{nullptr};
};

LiveSDKList& LiveSDKs()
{
    static LiveSDKList live;
    return live;
}
} // namespace

// ---- the SDK ----

SDK::SDK()
    : skinWidth(0.025f), bounceThreshold(-2.0f), sleepLinearVelocitySquared(0.15f * 0.15f),
      sleepAngularVelocitySquared(0.14f * 0.14f), maxAngularVelocity(7.0f)
{
}

SDK::~SDK()
{
    while (!m_Scenes.empty())
        ReleaseScene(*m_Scenes.back());
}

SDK* SDK::Create()
{
    // Set once, before the first allocation of the kit, and kept: memory the
    // kit holds is always freed through the function that made it.
    static bool allocatorInstalled = [] {
        btAlignedAllocSetCustomAligned(KitAllocate, KitFree);
        // Bodies at rest fall asleep once their wake counter ran out.
        gDeactivationTime = Actor::kDefaultWakeCounter;
        return true;
    }();
    (void)allocatorInstalled;
    SDK* sdk = new SDK();
    LiveSDKList& live = LiveSDKs();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.sdks.push_back(sdk);
    live.newest.store(sdk);
    return sdk;
}

void SDK::Release()
{
    {
        LiveSDKList& live = LiveSDKs();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.sdks.erase(std::remove(live.sdks.begin(), live.sdks.end(), this), live.sdks.end());
        live.newest.store(live.sdks.empty() ? nullptr : live.sdks.back());
    }
    delete this;
}

SDK* SDK::GetInstance()
{
    return LiveSDKs().newest.load();
}

CollisionMesh* SDK::CreateTriangleMesh(Stream& stream)
{
    CollisionMesh* mesh = new CollisionMesh();
    if (!mesh->Load(stream))
    {
        ErrorString("Creating a triangle mesh failed: the stream holds no cooked triangle mesh");
        delete mesh;
        return nullptr;
    }
    return mesh;
}

CollisionMesh* SDK::CreateConvexMesh(Stream& stream)
{
    CollisionMesh* mesh = new CollisionMesh();
    mesh->m_Convex = true;
    if (!mesh->Load(stream))
    {
        ErrorString("Creating a convex mesh failed: the stream holds no cooked convex mesh");
        delete mesh;
        return nullptr;
    }
    return mesh;
}

void SDK::ReleaseMesh(CollisionMesh& mesh)
{
    if (mesh.m_Released)
        return;
    mesh.m_Released = true;
    if (mesh.m_References <= 0)
        delete &mesh;
}

HeightField* SDK::CreateHeightField(const HeightFieldDesc& desc)
{
    HeightField* field = new HeightField();
    if (!field->LoadFromDesc(desc))
    {
        ErrorString("Creating a height field failed: the description is not valid");
        delete field;
        return nullptr;
    }
    return field;
}

void SDK::ReleaseHeightField(HeightField& field)
{
    if (field.m_Released)
        return;
    field.m_Released = true;
    if (field.m_Users.empty())
        delete &field;
}

Scene* SDK::CreateScene()
{
    Scene* scene = new Scene(*this);
    m_Scenes.push_back(scene);
    return scene;
}

void SDK::ReleaseScene(Scene& scene)
{
    auto found = std::find(m_Scenes.begin(), m_Scenes.end(), &scene);
    if (found == m_Scenes.end())
        return;
    m_Scenes.erase(found);
    delete &scene;
}

} // namespace PhysicsKit
