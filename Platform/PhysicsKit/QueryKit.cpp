/*
 * Answers ray, sweep and overlap queries by running Bullet's tests with collector callbacks and
 * turning the results into the kit's own hits and shapes. Bullet first asks a collector's
 * needsCollision about a whole object, then hands each contact to addSingleResult. A dynamic body
 * is one object with many shapes, so it passes the first stage whole and its child shape is
 * resolved and judged by group only in the second. Each query builds its own collector on the
 * stack and reads it after the test returns. The bounds query alone goes round Bullet and walks
 * the scene's actors.
 */
#include "Platform/PhysicsKit/PhysicsKitBackends.h"

#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace PhysicsKit
{
namespace
{
// Boxes overlap when their intervals meet on all three axes. Touching counts: [0,1] and [1,2]
// pass, since 1 <= 2 and 1 >= 1.
bool WorldBoundsOverlap(const btVector3& aMin, const btVector3& aMax, const btVector3& bMin, const btVector3& bMax)
{
    return aMin.x() <= bMax.x() && aMax.x() >= bMin.x() && aMin.y() <= bMax.y() && aMax.y() >= bMin.y() &&
           aMin.z() <= bMax.z() && aMax.z() >= bMin.z();
}
} // namespace

// ---- queries ----

namespace
{
// The mask holds one bit per group, so a shape of group 3 passes when bit value 8 is set; the
// group must be below 32 for the shift to be defined. With forRays false, shapes that disable
// raycasting are still found.
bool ShapePasses(const Shape* shape, uint32_t groupMask, bool forRays)
{
    // ShapeOf yields null when a child index names no shape, so callers can pass its result
    // straight in.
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
    // Works in one of three modes: anyHit stops at the first accepted hit, closest keeps the
    // nearest, and with neither set the hits go to the report. The length must equal the distance
    // between from and to, because hit distances are scaled from it.
    RayCollector(const btVector3& from, const btVector3& to, uint32_t mask, float length, bool closest,
                 bool anyHit, RaycastReport* report)
        : m_From(from), m_To(to), m_Mask(mask), m_Length(length), m_Closest(closest), m_Any(anyHit),
          m_Report(report), m_Stopped(false), m_Count(0), m_Skip(nullptr)
    {
        // A null shape is how GetHit tells that nothing was hit.
        m_Hit.shape = nullptr;
        // Triangle surfaces are one-sided for rays: their backs let rays pass.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // Once stopped, the remaining objects are turned away here, before Bullet tests their
        // geometry.
        if (m_Stopped)
            return false;
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        ObjectShapes resolved = Resolve(object);
        if (resolved.actor == nullptr || resolved.actor == m_Skip)
            return false;
        if (resolved.shape != nullptr)
            return ShapePasses(resolved.shape, m_Mask, true);
        // The object is a dynamic body, whose children may differ in group and flags;
        // addSingleResult checks the child that was really hit.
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
        // For a child of a compound Bullet puts the child index into m_triangleIndex and leaves
        // m_shapePart at -1. A part of 0 or more therefore means that the index is a real
        // triangle.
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
        // Returning the unchanged fraction refuses the hit without shortening the ray, so shapes
        // behind a filtered one can still be found.
        if (!ShapePasses(shape, m_Mask, true))
            return m_closestHitFraction;
        RaycastHit hit;
        hit.shape = shape;
        hit.point = FromBt(m_From.lerp(m_To, result.m_hitFraction));
        // Depending on the shape, Bullet gives the normal in world or object space; the latter
        // needs only the object's rotation, as a normal has no position.
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = NormalizeSafe(FromBt(normal));
        // The fraction runs from 0 at the origin to 1 at the clipped end: 0.25 on a ray of length
        // 40 is a distance of 10.
        hit.distance = result.m_hitFraction * m_Length;
        hit.faceID = 0;
        hit.u = hit.v = 0.0f;
        // The triangle is still -1 unless Bullet named one, and the face and barycentric fields
        // are zeroed first so that the hit never carries stale values.
        FillMeshHit(*shape, triangle, hit);
        m_collisionObject = object;
        m_Count++;
        if (m_Any)
        {
            // A fraction of 0 leaves no ray to test, which ends the work inside the current
            // object, while m_Stopped refuses the objects after it.
            m_Stopped = true;
            m_closestHitFraction = 0.0f;
            return 0.0f;
        }
        if (m_Closest)
        {
            // Overwriting without a comparison relies on Bullet passing on only hits nearer than
            // m_closestHitFraction, which is lowered here each time.
            m_Hit = hit;
            m_closestHitFraction = result.m_hitFraction;
            return result.m_hitFraction;
        }
        // The report is called while the ray test is still running, in Bullet's traversal order
        // and not by distance. Returning false from it ends the query.
        if (m_Report != nullptr && !m_Report->OnHit(hit))
        {
            m_Stopped = true;
            m_closestHitFraction = 0.0f;
            return 0.0f;
        }
        // The fraction stays as it was, so hits both nearer and farther than this one keep
        // arriving.
        return m_closestHitFraction;
    }

    // Filled in closest mode only; the other modes leave its shape null and are read through
    // GetCount or the report.
    const RaycastHit& GetHit() const { return m_Hit; }
    int GetCount() const { return m_Count; }

private:
    // The triangle mesh child of a body's compound that the ray meets at
    // this fraction.
    Shape* MeshChildAt(const btCollisionObject* object, btScalar fraction) const
    {
        // Bullet's triangle index hides which child was hit, so the ray is cast again at each mesh
        // child and the one whose distance lies nearest to the reported hit wins. With length 20
        // and fraction 0.5 the target is 10; children met at 10 and 14 have gaps 0 and 4, so the
        // first is taken. Equal gaps keep the earlier child, and null comes back if no mesh child
        // is met.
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
        // Gives null for a standalone shape, which ShapeOf resolves without a child list. The
        // pointer refers to the actor's own vector and is not a copy.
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
    // The farthest point of the world's box lies at most the distance to its centre plus half its
    // diagonal away. For a box with diagonal 10 and an origin 20 from its centre, the reach is 20
    // + 5 + 1 = 26, so a ray of 1000 is cut to 26 while one of 15 stays.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    // Crossed corners mean bounds that hold nothing; the callers treat a length of zero as a miss.
    if (lo.x() > hi.x())
        return 0.0f;
    Vector3f centre = FromBt((lo + hi) * 0.5f);
    float reach = Magnitude(origin - centre) + Magnitude(FromBt(hi - lo)) * 0.5f + kRayClipMargin;
    return std::min(distance, reach);
}

// Gathers sweep hits into a list that the caller sorts afterwards. In closest mode the fraction
// shrinks with each nearer hit, so Bullet can drop what lies farther, yet the list may still hold
// earlier, farther hits.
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
        // An actor is either dynamic or static here, so a collector whose kinds hold neither bit
        // finds nothing.
        if ((m_Kinds & (resolved.actor->IsDynamic() ? kSweepDynamics : kSweepStatics)) == 0)
            return false;
        // Passing true makes shapes that disable raycasting invisible to sweeps as well.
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
        // The point is used as it comes, with no transform; only the normal may need turning into
        // world space.
        hit.point = FromBt(result.m_hitPointLocal);
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = NormalizeSafe(FromBt(normal));
        // A fraction of the motion and not a distance: 0.25 of a motion of length 4 is a hit after
        // 1 unit.
        hit.t = result.m_hitFraction;
        hit.faceID = 0;
        hits.push_back(hit);
        // If hits arrive at 0.6 and then 0.3, both are stored and the limit ends at 0.3; the sort
        // then puts 0.3 first.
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

// Gathers the distinct shapes that touch a probe object. The group mask is applied per contact,
// because a body's children may belong to different groups.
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
        // The probe may stand on either side of the contact, so the other object and its child
        // index are taken from whichever side is not the probe.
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
        // One shape can give several contact points, so it is added only if not yet listed.
        // Triggers and shapes that disable raycasting are not filtered out.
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
    // Owned by the probe and deleted with it, so the probe must outlive the query that uses the
    // shape and must not be copied.
    btCollisionShape* shape;
    btTransform pose;

    CapsuleProbe(const Vector3f& p1, const Vector3f& p2, float radius)
    {
        Vector3f axis = p2 - p1;
        float length = Magnitude(axis);
        pose.setIdentity();
        pose.setOrigin(ToBt((p1 + p2) * 0.5f));
        // The threshold keeps the division below away from a zero length, for which no axis
        // exists.
        if (length > 1e-6f)
        {
            // Bullet's capsule stands along Y and its height is the distance between the cap
            // centres, without the radii. Points (0,0,0) and (2,0,0) with radius 0.5 give height
            // 2, centre (1,0,0), Y turned onto X and an overall length of 3.
            shape = new btCapsuleShape(radius, length);
            pose.setRotation(shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / length)));
        }
        else
            shape = new btSphereShape(radius);
    }
    ~CapsuleProbe() { delete shape; }
};
} // namespace

// The direction must be of unit length, or the distances in the hit will be wrong. On a miss the
// caller's hit is left untouched.
bool Scene::RaycastClosestShape(const Vector3f& origin, const Vector3f& unitDirection, float distance,
                                uint32_t groupMask, RaycastHit& hit, const Actor* skip) const
{
    float length = ClipRayLength(m_Backend->broadphase, origin, distance);
    // Written as a negated comparison so that a NaN length is refused along with zero and negative
    // ones.
    if (!(length > 0.0f) || groupMask == 0)
        return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + unitDirection * length);
    RayCollector collector(from, to, groupMask, length, true, false, nullptr);
    // Has to come before the ray test, which reads both the skipped actor and the changed flags.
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
    // Stops at the first accepted hit, which need not be the nearest; that is enough for a yes or
    // no and spares the rest of the search.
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
    // Counts the hits handed to the report, including the one at which it asked to stop.
    return collector.GetCount();
}

int Scene::CapsuleSweep(const Vector3f& p1, const Vector3f& p2, float radius, const Vector3f& motion,
                        uint32_t groupMask, int maxHits, std::vector<SweepHit>& hits, const Actor* skip) const
{
    // The negated radius test also refuses NaN, and non-finite points or motion are kept out of
    // Bullet's transforms. A radius of zero is allowed.
    if (groupMask == 0 || maxHits <= 0 || !(radius >= 0.0f) || !IsFiniteVector(motion) || !IsFiniteVector(p1) ||
        !IsFiniteVector(p2))
        return 0;
    CapsuleProbe probe(p1, p2, radius);
    btTransform to = probe.pose;
    to.setOrigin(probe.pose.getOrigin() + ToBt(motion));
    // A single wanted hit lets the collector shorten the sweep as it goes; for more, each accepted
    // hit has to be kept until the sort.
    SweepCollector collector(groupMask, maxHits == 1, skip);
    // The cast holds because a probe is only ever a capsule or a sphere, both convex. Start and
    // end share one rotation, so the capsule slides without turning.
    m_Backend->world.convexSweepTest(static_cast<btConvexShape*>(probe.shape), probe.pose, to, collector);
    std::stable_sort(collector.hits.begin(), collector.hits.end(),
                     [](const SweepHit& a, const SweepHit& b) { return a.t < b.t; });
    int count = std::min<int>(maxHits, int(collector.hits.size()));
    // Hits are appended in order of t, nearest first, behind whatever the list already holds; the
    // return value counts only the new ones.
    hits.insert(hits.end(), collector.hits.begin(), collector.hits.begin() + count);
    return count;
}

int Actor::LinearSweep(const Vector3f& motion, uint32_t flags, int maxHits, std::vector<SweepHit>& hits) const
{
    if (maxHits <= 0 || !IsFiniteVector(motion))
        return 0;
    const bool all = (flags & kSweepAllHits) != 0;
    // One collector serves all the actor's shapes, so in closest mode a hit of one shape limits
    // the sweeps of the next. The actor itself is skipped, as its shapes would otherwise hit each
    // other, and the full mask lets every group through.
    SweepCollector collector(0xFFFFFFFFu, !all, this, flags & (kSweepStatics | kSweepDynamics));
    btVector3 offset = ToBt(motion);
    for (Shape* shape : m_Shapes)
    {
        // Bullet can sweep convex shapes only, so triangle meshes and the compound wrappers are
        // left out, as are triggers.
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
    // Without kSweepAllHits a single hit is returned at most, even if maxHits is 8.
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
    // A temporary object that is never added to the world. It needs its shape and pose before
    // contactTest, which works out the probe's bounds from them.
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
    // Equal end points make the probe a sphere.
    CapsuleProbe probe(centre, centre, radius);
    btCollisionObject object;
    object.setCollisionShape(probe.shape);
    object.setWorldTransform(probe.pose);
    OverlapCollector collector(&object, groupMask);
    m_Backend->world.contactTest(&object, collector);
    // Duplicates are removed within this query only; shapes the caller's list already held may
    // appear again.
    shapes.insert(shapes.end(), collector.shapes.begin(), collector.shapes.end());
}

// Compares world bounds only, so a shape can be reported when its box overlaps though its surface
// does not touch. Triggers and shapes that disable raycasting count too.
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
            // Checked before each shape, so a limit of zero or less adds nothing. It counts this
            // call's additions alone: a list of 5 with a limit of 3 grows to 8 at most.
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


} // namespace PhysicsKit
