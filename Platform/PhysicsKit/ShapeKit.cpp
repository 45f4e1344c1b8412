/*
 * Builds the Bullet collision shape for each ShapeDesc and keeps it in step with the Shape that
 * owns it. MakeShape picks the Bullet class; a setter that changes size goes through Rebuild,
 * which swaps the new shape into the shape's own collision object or into the actor's compound
 * before freeing the old one. Swept capsules become segments whose contacts come from a ray cast,
 * which works only on a dispatcher passed to RegisterSegmentCollisions. Shapes made here are freed
 * through DeleteShape, because some are wrappers around a child that Bullet does not free. Raycast
 * tests one shape alone, outside the world.
 */
#include "Platform/PhysicsKit/PhysicsKitBackends.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace PhysicsKit
{
namespace
{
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
        // Must follow the base constructor, which marks the shape as an ordinary capsule. The
        // dispatcher picks algorithms by this type, so without the change the segment would
        // collide as a volume.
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
        // This algorithm owns the manifold from here on and gives it back to the dispatcher in its
        // destructor.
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
        // Bullet may hand over the pair in either order; from here on the work is done in terms of
        // segment and other.
        const btCollisionObjectWrapper* segment = m_Swapped ? body1 : body0;
        const btCollisionObjectWrapper* other = m_Swapped ? body0 : body1;
        result->setPersistentManifold(m_Manifold);
        const btCapsuleShape* capsule = static_cast<const btCapsuleShape*>(segment->getCollisionShape());
        const btTransform& pose = segment->getWorldTransform();
        const btVector3 axis = pose.getBasis().getColumn(capsule->getUpAxis());
        // With height 2 the wrapper puts the capsule's centre at y = -1, so in the shape's frame
        // the ray runs from y = -2 to y = 0, the shape's origin. The radius plays no part.
        const btVector3 from = pose.getOrigin() - axis * capsule->getHalfHeight();
        const btVector3 to = pose.getOrigin() + axis * capsule->getHalfHeight();
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        btCollisionWorld::rayTestSingleInternal(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to), other, hit);
        btVector3 normal = hit.m_hitNormalWorld;
        // A ray that leaves a surface (it started inside) pushes nothing.
        if (!hit.hasHit() || normal.fuzzyZero() || normal.dot(to - from) >= 0)
        {
            // Contacts kept from an earlier step would otherwise go on pushing after the segment
            // has left the surface.
            m_Manifold->clearManifold();
            return;
        }
        normal.normalize();
        // Bullet counts penetration as a negative distance. A ray of length 2 going straight down
        // that hits flat ground after 1.5 ends 0.5 below it, which gives a depth of -0.5.
        const float depth = (to - hit.m_hitPointWorld).dot(normal);
        // Bullet wants the normal and the point on the second body. When that is the segment, the
        // normal turns round and the point is the segment's end instead of the hit.
        if (m_Swapped)
            result->addContactPoint(-normal, to, depth);
        else
            result->addContactPoint(normal, hit.m_hitPointWorld, depth);
        result->refreshContactPoints();
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        // A fraction of 1 means no impact within the step, so this pair never shortens a body's
        // motion.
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
            // The memory comes from the dispatcher, which also destroys and frees the algorithm,
            // so it is built in place and must not be deleted.
            void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SegmentCollisionAlgorithm));
            return new (memory) SegmentCollisionAlgorithm(info, body0, body1, m_swapped);
        }
    };

private:
    // Owned by the algorithm, and reported to Bullet through getAllContactManifolds.
    btPersistentManifold* m_Manifold;
    // True when the segment is the second body of the pair.
    bool m_Swapped;
};

// Dispatchers keep pointers to these two, so they have to outlive every dispatcher they are
// registered with.
SegmentCollisionAlgorithm::CreateFunc g_SegmentFirst(false);
SegmentCollisionAlgorithm::CreateFunc g_SegmentSecond(true);

// Segments meet every shape but compounds, whose children Bullet's own
btCollisionShape* MakeSweptCapsuleShape(const ShapeDesc& desc)
{
    btCapsuleShape* capsule = (desc.flags & kTriggerEnable) != 0 ? new btCapsuleShape(desc.radius, desc.height)
                                                                  : new SegmentShape(desc.radius, desc.height);
    btCompoundShape* wrapper = new btCompoundShape(false, 1);
    // The shift is in the wrapper's frame, so the capsule's top centre lands on the shape's origin
    // whatever the height.
    wrapper->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f * desc.height, 0)), capsule);
    // The mark tells DeleteShape that there is a child to free as well.
    wrapper->setUserIndex(kSegmentWrapper);
    return wrapper;
}

btCollisionShape* MakeMeshShape(const ShapeDesc& desc)
{
    // A mesh is required for both mesh types; the pointer is used unchecked.
    CollisionMesh::Backend& mesh = desc.mesh->GetBackend();
    if (desc.type == kTriangleMeshShape)
    {
        // A light wrapper per shape; the tree stays the mesh's.
        return new btScaledBvhTriangleMeshShape(mesh.tree, btVector3(1, 1, 1));
    }
    // Bullet copies the hull's points, unlike the triangle tree above, which is only referred to
    // and so must outlive the shape.
    btConvexHullShape* hull =
        new btConvexHullShape(mesh.hull.empty() ? nullptr : mesh.hull[0].m_floats, int(mesh.hull.size()));
    hull->setMargin(kHullMargin);
    return hull;
}
} // namespace

void RegisterSegmentCollisions(btCollisionDispatcher& dispatcher)
{
    // The dispatcher's table is indexed by both types in order, so each pairing is entered twice.
    // Compounds keep Bullet's own handling, which reaches the segment as a child, and a pair of
    // two segments keeps the entry it already had.
    for (int type = 0; type < MAX_BROADPHASE_COLLISION_TYPES; ++type)
    {
        if (type == COMPOUND_SHAPE_PROXYTYPE || type == CUSTOM_CONVEX_SHAPE_TYPE)
            continue;
        dispatcher.registerCollisionCreateFunc(CUSTOM_CONVEX_SHAPE_TYPE, type, &g_SegmentFirst);
        dispatcher.registerCollisionCreateFunc(type, CUSTOM_CONVEX_SHAPE_TYPE, &g_SegmentSecond);
    }
}

void DeleteShape(btCollisionShape* shape)
{
    // A compound does not delete its children, so the child goes first, while the wrapper can
    // still name it. Only child 0 is freed: a marked wrapper must not own more than one. Null is
    // accepted and does nothing.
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
    // Stays null for a type the switch does not handle. The caller owns the result.
    btCollisionShape* shape = nullptr;
    switch (desc.type)
    {
    case kBoxShape:
    {
        btBoxShape* box = new btBoxShape(ToBt(desc.dimensions));
        // The margin lies inside the box; thin boxes get a thinner one.
        float smallest = std::min(desc.dimensions.x, std::min(desc.dimensions.y, desc.dimensions.z));
        // Half extents of (2, 0.004, 1) give a margin of 0.004, (2, 1, 1) gives 0.01, and a
        // negative extent gives 0.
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

// A hit on triangle `triangle` of a triangle mesh shape: its face and the
// barycentric coordinates of the point on it.
void FillMeshHit(const Shape& shape, int triangle, RaycastHit& hit)
{
    const CollisionMesh* mesh = shape.GetMesh();
    // A hit without a triangle index arrives as -1 and leaves the face and coordinates as the
    // caller set them.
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
    // Solves p = u * e1 + v * e2 by least squares. With e1 = (2, 0, 0), e2 = (0, 0, 4) and p = (1,
    // 0, 1), the denominator is 4 * 16 - 0 = 64, u = 16 * 2 / 64 = 0.5 and v = 4 * 4 / 64 = 0.25.
    const float d11 = Dot(e1, e1), d12 = Dot(e1, e2), d22 = Dot(e2, e2);
    const float p1 = Dot(p, e1), p2 = Dot(p, e2);
    const float denominator = d11 * d22 - d12 * d12;
    // A triangle with almost no area has no usable coordinates; the hit keeps its face and the u
    // and v it came with.
    if (std::fabs(denominator) < 1e-20f)
        return;
    hit.u = (d22 * p1 - d12 * p2) / denominator;
    hit.v = (d11 * p2 - d12 * p1) / denominator;
    // Cooked with flipped normals the last two corners changed places: the
    // coordinates are given in the order the triangle was cooked from.
    if ((mesh->GetFlags() & kMeshFlipNormals) != 0)
        std::swap(hit.u, hit.v);
}

// ---- shapes ----

Shape::Shape(Actor& actor, const ShapeDesc& desc) : m_Actor(&actor), m_Desc(desc), m_Backend(new Backend())
{
    // Dropping pointers the type does not use lets the destructor release exactly what is taken
    // here, by testing for null alone.
    if (m_Desc.type != kConvexShape && m_Desc.type != kTriangleMeshShape)
        m_Desc.mesh = nullptr;
    if (m_Desc.mesh != nullptr)
        m_Desc.mesh->AddReference();
    if (m_Desc.type != kHeightFieldShape)
        m_Desc.heightField = nullptr;
    if (m_Desc.heightField != nullptr)
        m_Desc.heightField->AddUser(*this);
    m_Backend->shape = MakeShape(m_Desc);
    // Until the shape has an object or a child index, it belongs to no body and pose changes only
    // reach the descriptor.
    m_Backend->object = nullptr;
    m_Backend->child = -1;
    m_AxleSpeed = 0.0f;
    m_ContactShape = nullptr;
    m_Contact = WheelContactData();
}

Shape::~Shape()
{
    // The order matters: the object points at the shape, and a triangle shape points into the
    // mesh's tree, so the mesh reference is given up after both.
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
    // A shape with an object of its own reads the pose from there; one inside the compound derives
    // it from the actor.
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
        // Stays null for shapes that keep their collision shape, and DeleteShape then does
        // nothing.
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
    // Groups run from 0 to 31; a larger number such as 40 becomes 31.
    m_Desc.group = group < 32 ? group : 31;
}

void Shape::SetLocalPose(const Pose& pose)
{
    m_Desc.localPose = pose;
    // Compound children are placed relative to the body's mass frame, not the actor's origin. With
    // the mass centre at (0, 1, 0), unrotated, a shape at (0, 3, 0) becomes a child at (0, 2, 0).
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
    // Solves actor pose * local pose = pose for the local pose, so the shape then follows the
    // actor from its new place.
    SetLocalPose(m_Actor->GetGlobalPose().Inverse() * pose);
}

void Shape::Rebuild()
{
    // The new shape is built and put in place before the old one is deleted, so the body never
    // points at freed memory.
    btCollisionShape* replaced = MakeShape(m_Desc);
    if (m_Backend->object != nullptr)
    {
        m_Backend->object->setCollisionShape(replaced);
        m_Actor->GetScene().GetBackend().world.updateSingleAabb(m_Backend->object);
    }
    else if (m_Actor->m_Backend->compound != nullptr && m_Backend->child >= 0)
    {
        btCompoundShape* compound = m_Actor->m_Backend->compound;
        // Replacing the pointer keeps the child's index, and those of its siblings, valid. The
        // transform is then set again, though unchanged, because that call makes the compound
        // recompute its bounds for the new size.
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
    // The sign is dropped: (-1, 2, 3) is stored as (1, 2, 3).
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
    // Nothing of the shape lies farther from the origin than this, so clipping loses no hit and
    // spares a very long ray its rounding errors. For a box 2 units wide seen from 10 above its
    // centre, it is about 3.46 + 10 plus the margin.
    float reach = Magnitude(max - min) + Magnitude(origin - (min + max) * 0.5f) + kRayClipMargin;
    float length = std::min(distance, reach);
    btVector3 from = ToBt(origin), to = ToBt(origin + unitDirection * length);
    // The closest hit, with the triangle it struck on a mesh.
    struct Closest : btCollisionWorld::ClosestRayResultCallback
    {
        Closest(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b), triangle(-1)
        {
            // Triangles facing away from the ray are passed over.
            m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& ray, bool normalInWorldSpace) override
        {
            // Each accepted hit overwrites the index, in step with the closest hit the base class
            // keeps. Shapes without triangles give no shape info, hence -1.
            triangle = ray.m_localShapeInfo != nullptr ? ray.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(ray, normalInWorldSpace);
        }
        int triangle;
    } result(from, to);
    // A temporary object carries the shape at its current pose, so the test needs no world and
    // works for a shape in a compound too. It does not own the shape.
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
    // The fraction is of the clipped ray: 0.25 of a length of 20 is 5, whatever distance was asked
    // for.
    hit.distance = result.m_closestHitFraction * length;
    hit.faceID = 0;
    hit.u = hit.v = 0.0f;
    if (m_Desc.type == kTriangleMeshShape)
        FillMeshHit(*this, result.triangle, hit);
    return true;
}

} // namespace PhysicsKit
