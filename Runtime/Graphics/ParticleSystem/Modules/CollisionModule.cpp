/*
 * Bounces particles off surfaces, removes those that become too old or too slow by it, and counts
 * the checks made. UpdatePlanes turns the plane transforms into state.collisionPlanes and has to
 * run before Update in plane mode. Update first fills one ParticleCollisionPlane per particle,
 * from those planes or, in world mode, through FindWorldCollisions from raycasts and cached
 * planes; then it walks the particles and lets CollideParticle reflect those that hit.
 * state.nextRaycastIndex and state.raycastBudget carry over between calls and spread the rays over
 * the particles.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/CollisionModule.h"

#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/RaycastInterface.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Transform.h"

namespace
{
// Marks a record without a plane. It is tested with ==, which works because the value is stored as
// it is and not computed with.
const float kNoPlane = std::numeric_limits<float>::max();

// distance is the offset d in Dot(normal, p) + d = 0, not the particle's distance from the plane.
// exact says that the ray covered just this step's movement, so Update skips its crossing tests.
struct ParticleCollisionPlane
{
    Vector3f normal;
    float distance;
    bool exact;
};

struct CollisionParameters
{
    float oneMinusBounce;
    float energyLoss;
    float minKillSpeedSqr;
    float radius;
    float oneMinusDampen;
    CollisionPlaneCache* cache;
    IRaycast* raycast;
    int budget;
    size_t windowStart;
    float voxelSize;
};

void SetNoPlane(ParticleCollisionPlane& record, bool exact)
{
    record.normal = Vector3f(0.0f, 0.0f, 0.0f);
    record.distance = kNoPlane;
    record.exact = exact;
}

void LookupCached(const CollisionParameters& p, const ParticleSystemPlaybackSettings& settings,
                  const ParticleSystemState& state, const ParticleSystemParticles& particles,
                  ParticleCollisionPlane* records, size_t from, size_t to, float dt)
{
    for (size_t i = from; i < to; ++i)
    {
        SetNoPlane(records[i], false);
        Vector3f position = particles.position[i];
        Vector3f prev = position - (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
        if (settings.moveWithTransform)
        {
            prev = state.localToWorld.MultiplyPoint3(prev);
            position = state.localToWorld.MultiplyPoint3(position);
        }
        Vector4f plane;
        if (p.cache->Find(prev, position - prev, plane, p.voxelSize))
        {
            records[i].normal = Vector3f(plane.x, plane.y, plane.z);
            records[i].distance = plane.w;
        }
    }
}

CollisionModule::Counts FindWorldCollisions(const CollisionParameters& p, const CollisionModule& module,
                                            const ParticleSystemPlaybackSettings& settings,
                                            const ParticleSystemState& state,
                                            const ParticleSystemParticles& particles,
                                            ParticleCollisionPlane* records, size_t first, float dt)
{
    CollisionModule::Counts counts;
    const size_t count = particles.GetParticleCount();
    size_t start = first, end = count;
    if (p.cache != nullptr)
    {
        // With a cache, rays go to a window of at most budget particles and the others make do
        // with cached planes. Without one, every particle from first on gets a ray, whatever the
        // budget.
        start = p.windowStart;
        end = std::min(start + size_t(std::max(p.budget, 0)), count);
    }
    counts.raycast = UInt32(end - start);
    counts.cached = UInt32((count - end) + (start - first));

    dynamic_array<RaycastSegment> rays;
    rays.resize_uninitialized(end - start);
    const float length = std::max(p.voxelSize, 4.0f * p.voxelSize);
    for (size_t i = start; i < end; ++i)
    {
        SetNoPlane(records[i], p.cache == nullptr);
        RaycastSegment& ray = rays[i - start];
        ray.userIndex = SInt32(i);
        ray.from = particles.position[i] - (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
        if (p.cache == nullptr)
        {
            ray.to = particles.position[i];
        }
        else
        {
            // The ray runs a set length along the movement instead of ending at the position, so a
            // surface ahead can be cached before it is reached. A particle that has not moved
            // keeps a ray of no length, which avoids a division by zero.
            const Vector3f d = particles.position[i] - ray.from;
            const float m = Magnitude(d);
            ray.to = ray.from + (m > 0.0f ? d / m : d) * length;
        }
        if (settings.moveWithTransform)
        {
            ray.from = state.localToWorld.MultiplyPoint3(ray.from);
            ray.to = state.localToWorld.MultiplyPoint3(ray.to);
        }
    }
    if (!rays.empty())
    {
        dynamic_array<RaycastSegmentHit> hits;
        hits.resize_uninitialized(rays.size());
        const size_t h = std::min(p.raycast->BatchRaycast(rays, hits, module.collidesWith.m_Bits, p.cache != nullptr),
                                  rays.size());
        for (size_t k = 0; k < h; ++k)
        {
            const RaycastSegmentHit& hit = hits[k];
            // A hit names its ray by index, and one out of range is skipped. A ray without a hit
            // leaves its record without a plane.
            if (hit.segmentIndex < 0 || size_t(hit.segmentIndex) >= rays.size())
                continue;
            Vector3f point = hit.point, normal = hit.normal;
            if (settings.moveWithTransform)
            {
                point = state.worldToLocal.MultiplyPoint3(point);
                normal = state.worldToLocal.MultiplyVector3(normal);
            }
            ParticleCollisionPlane& record = records[size_t(rays[size_t(hit.segmentIndex)].userIndex)];
            record.normal = normal;
            record.distance = -Dot(normal, point);
            if (p.cache != nullptr)
            {
                const RaycastSegment& ray = rays[size_t(hit.segmentIndex)];
                p.cache->Insert(ray.from, ray.to - ray.from,
                                Vector4f(record.normal.x, record.normal.y, record.normal.z, record.distance),
                                p.voxelSize);
            }
        }
    }
    // Looked up after the inserts above, so particles outside the window can already use planes
    // found in this call.
    if (p.cache != nullptr)
    {
        if (start != first)
            LookupCached(p, settings, state, particles, records, first, start, dt);
        if (end != count)
            LookupCached(p, settings, state, particles, records, end, count, dt);
    }
    return counts;
}

void CollideParticle(const CollisionParameters& p, const ParticleSystemPlaybackSettings& settings,
                     ParticleSystemState& state, ParticleSystemParticles& particles, size_t i, const Vector3f& pos,
                     const Vector3f& vel, const Vector3f& hit, const Vector3f& n)
{
    const float w = p.oneMinusDampen;
    const float b = p.oneMinusBounce;
    // The way travelled past the hit point is mirrored like the velocity. Dampen shortens the
    // whole mirrored vector, bounce only its part along the normal: with n = (0, 1, 0), velocity
    // (3, -4, 0) and 0.5 for both, mirroring and damping give (1.5, 2, 0), and taking off half the
    // normal part leaves (1.5, 1, 0).
    const Vector3f r = pos - hit;
    const Vector3f rr = (r - n * (2.0f * Dot(r, n))) * w;
    particles.position[i] = hit + rr - n * (b * Dot(rr, n));
    const Vector3f v = (vel - n * (2.0f * Dot(vel, n))) * w;
    const Vector3f V = v - n * (b * Dot(v, n));
    particles.velocity[i] = V - particles.animatedVelocity[i];
    // Triggered once the bounce is stored but before the lifetime is cut, so the particle is
    // handed on with its new position and velocity.
    if (!state.subEmitters[kSubEmitterCollision].empty())
        TriggerSubEmittersOnce(settings, state, particles, kSubEmitterCollision, i);
    // The loss is a share of the start lifetime, not of what is left: 0.2 of 5 seconds takes 1
    // second per collision.
    particles.lifetime[i] -= particles.startLifetime[i] * p.energyLoss;
}
} // namespace

void CollisionModule::UpdatePlanes(const ParticleSystemPlaybackSettings& settings, ParticleSystemState& state) const
{
    Matrix4x4f m;
    m.SetIdentity();
    if (settings.moveWithTransform)
        m = state.worldToLocal;
    state.collisionPlanes.clear();
    for (int k = 0; k < kMaxPlanes; ++k)
    {
        Tavro::Transform* transform = planes[k];
        // Empty slots are passed over, so an index into collisionPlanes need not be the slot
        // number.
        if (transform == nullptr)
            continue;
        const Vector3f n = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        Vector3f nn = m.MultiplyVector3(n);
        const Vector3f pp = m.MultiplyPoint3(transform->GetPosition());
        float inv = 0.0f;
        nn = NormalizeRobust(nn, inv);
        // m may scale, so normal and offset are multiplied by the same inverse length. A
        // transformed normal (0, 2, 0) and a point at y = 3 give -6 * 0.5 = -3, which puts y = 3
        // on the plane.
        const float d = -Dot(m.MultiplyVector3(n), pp) * inv;
        state.collisionPlanes.push_back(Vector4f(nn.x, nn.y, nn.z, d));
    }
}

// In plane mode Update finds nothing to collide with after this, until UpdatePlanes runs again.
void CollisionModule::ReleasePlanes(ParticleSystemState& state)
{
    state.collisionPlanes.clear_dealloc();
}

CollisionModule::Counts CollisionModule::Update(const ParticleSystemPlaybackSettings& settings,
                                                ParticleSystemState& state, ParticleSystemParticles& particles,
                                                size_t first, float dt)
{
    Counts counts;
    size_t count = particles.GetParticleCount();
    // Leaves the raycast budget and the window position as they are.
    if (count <= first)
        return counts;
    CollisionParameters p;
    p.oneMinusBounce = 1.0f - bounce;
    p.energyLoss = energyLossOnCollision;
    p.minKillSpeedSqr = minKillSpeed * minKillSpeed;
    p.radius = particleRadius;
    p.oneMinusDampen = 1.0f - dampen;
    p.cache = quality > 0 ? &cache : nullptr;
    p.raycast = GetRaycastInterface();
    p.budget = state.raycastBudget;
    const size_t next = size_t(std::max(state.nextRaycastIndex, 0));
    // With 100 particles, first 0 and a budget of 30 per call, windows start at 0, 30, 60 and 90.
    // The last casts 10 rays and stores 120, which is past the count, so the next call starts at
    // first again.
    p.windowStart = next < count ? std::max(next, first) : first;
    p.voxelSize = voxelSize;

    dynamic_array<ParticleCollisionPlane> records;
    records.resize_uninitialized(count);
    const bool world = IsWorldCollision();
    if (!world)
    {
        for (size_t i = first; i < count; ++i)
        {
            SetNoPlane(records[i], false);
            for (const Vector4f& plane : state.collisionPlanes)
            {
                const Vector3f n(plane.x, plane.y, plane.z);
                // The first plane within the radius wins, so a particle collides with at most one
                // plane per call, and the order of the planes matters.
                if (Dot(n, particles.position[i]) + plane.w <= particleRadius)
                {
                    records[i].normal = n;
                    records[i].distance = plane.w;
                    ++counts.planes;
                    break;
                }
            }
        }
    }
    else if (p.raycast != nullptr)
    {
        counts = FindWorldCollisions(p, *this, settings, state, particles, records.data(), first, dt);
    }
    state.nextRaycastIndex = SInt32(size_t(std::max(p.budget, 0)) + p.windowStart);
    // Without a cache more rays than the budget may have been cast, hence the floor at 0.
    const int left = p.budget - int(counts.raycast);
    state.raycastBudget = left > 0 ? left : 0;
    // Also the way out in world mode when there is no raycast interface: the records are then
    // unfilled and must not be read.
    if (counts.raycast == 0 && counts.cached == 0 && counts.planes == 0)
        return counts;

    const float offset = world ? 1e-5f : particleRadius;
    for (size_t i = first; i < count;)
    {
        const ParticleCollisionPlane record = records[i];
        if (record.distance == kNoPlane)
        {
            ++i;
            continue;
        }
        const Vector3f n = record.normal;
        const Vector3f pos = particles.position[i];
        const Vector3f vel = particles.velocity[i] + particles.animatedVelocity[i];
        Vector3f hit;
        if (world)
        {
            const Vector3f delta = vel * dt;
            const float approach = Dot(n, delta);
            // An inexact plane may come from a longer ray or from the cache, so it counts only if
            // the particle moves against the normal and, tested below, crosses the plane within
            // this step.
            if (!record.exact && approach >= 0.0f)
            {
                ++i;
                continue;
            }
            const Vector3f prev = pos - delta;
            // Share of the step at which the plane is crossed: starting 1 above it and moving -4
            // along the normal gives -1 / -4 = 0.25.
            const float t = -(Dot(n, prev) + record.distance) / approach;
            if (!record.exact && (t < 0.0f || t > 1.0f))
            {
                ++i;
                continue;
            }
            // An exact hit moving along its plane has no crossing time: take the start.
            hit = prev + delta * (t == t && std::isfinite(t) ? t : 0.0f) + n * offset;
        }
        else
        {
            const float dist = Dot(n, pos) + record.distance;
            const float nv = Dot(n, vel);
            if (dist > particleRadius || nv == 0.0f)
            {
                ++i;
                continue;
            }
            // Time from now at which the centre is one radius off the plane: distance 0.2, radius
            // 0.5 and nv -3 give -0.1, so the hit lies 0.1 seconds back along the path.
            const float t = -(dist - particleRadius) / nv;
            hit = pos + vel * t;
        }
        CollideParticle(p, settings, state, particles, i, pos, vel, hit, n);
        const Vector3f total = particles.velocity[i] + particles.animatedVelocity[i];
        // A lifetime of exactly 0 is kept here, and a minKillSpeed of 0 removes nothing for its
        // speed.
        if (particles.lifetime[i] < 0.0f || SqrMagnitude(total) < p.minKillSpeedSqr)
        {
            // The last particle is expected to take the killed one's place, so its record moves
            // along, and it must do so while count still points past it. i stays put so that the
            // moved particle gets its turn.
            records[i] = records[count - 1];
            KillParticle(settings, state, particles, i, count);
            continue;
        }
        ++i;
    }
    particles.Resize(count);
    return counts;
}
