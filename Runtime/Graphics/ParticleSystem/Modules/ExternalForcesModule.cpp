/*
 * Turns the active wind zones into velocity changes. PrepareFrame copies each zone into the
 * state's snapshots, Update reads only those copies, and ReleaseFrame frees them. Update therefore
 * has to run between the two; with no snapshots it returns at once.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ExternalForcesModule.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Terrain/Wind/Wind.h"

// Averages three cosines of different rates so the pulse varies from beat to beat. At T = 0 all
// are 1, so a windMain of 2 with a pulseMagnitude of 0.5 gives about 3.
float ExternalForcesModule::WindStrength(float windMain, float pulseMagnitude, float pulseFrequency, float T)
{
    const float a = T * 3.1415927f * pulseFrequency;
    return windMain * (pulseMagnitude * ((std::cos(a) + std::cos(0.05f * a) + std::cos(0.375f * a)) * 0.333f) + 1.0f);
}

void ExternalForcesModule::PrepareFrame(ParticleSystemState& state) const
{
    const float T = GetWindTime();
    WindZoneList& zones = GetActiveWindZones();
    state.windZones.resize_uninitialized(0);
    state.windZones.reserve(zones.size());
    for (WindZoneList::iterator i = zones.begin(); i != zones.end(); ++i)
    {
        const WindZone& zone = **i;
        WindZoneSnapshot snapshot;
        // Stand for a zone that has no game object or transform: the world origin, blowing along
        // +z.
        snapshot.position = Vector3f(0.0f, 0.0f, 0.0f);
        snapshot.direction = Vector3f(0.0f, 0.0f, 1.0f);
        Tavro::GameObject* go = (*i)->GetGameObjectPtr();
        if (Tavro::Transform* transform = go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr)
        {
            snapshot.position = transform->GetPosition();
            snapshot.direction = transform->GetLocalToWorldMatrix().GetAxisZ();
        }
        snapshot.mode = zone.GetMode();
        snapshot.radius = zone.GetRadius();
        snapshot.strength = WindStrength(zone.GetWindMain(), zone.GetWindPulseMagnitude(),
                                         zone.GetWindPulseFrequency(), T);
        state.windZones.push_back(snapshot);
    }
}

void ExternalForcesModule::ReleaseFrame(ParticleSystemState& state)
{
    state.windZones.clear_dealloc();
}

void ExternalForcesModule::Update(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                                  ParticleSystemParticles& particles, size_t first, size_t end, float dt) const
{
    if (state.windZones.empty())
        return;
    Matrix4x4f m;
    m.SetIdentity();
    // Zones are in world space; when particles move with the transform, the wind must be brought
    // into their local space.
    if (settings.moveWithTransform)
        m = state.worldToLocal;
    const AABB box((state.minBounds + state.maxBounds) * 0.5f, (state.maxBounds - state.minBounds) * 0.5f);
    for (const WindZoneSnapshot& zone : state.windZones)
    {
        const float k = zone.strength * multiplier;
        // Directional wind gives every particle the same push, whatever its position or the zone's
        // radius. Modes other than 0 and 1 add nothing.
        if (zone.mode == 0)
        {
            const Vector3f d = m.MultiplyVector3(zone.direction) * (k * dt);
            for (size_t i = first; i < end; ++i)
                particles.velocity[i] += d;
        }
        else if (zone.mode == 1)
        {
            const Vector3f c = m.MultiplyPoint3(zone.position);
            // Skips the particle loop when the sphere misses the system's bounds.
            if (!SphereIntersectsAABB(box, Sphere(c, zone.radius)))
                continue;
            for (size_t i = first; i < end; ++i)
            {
                // Points from the particle to the centre, so a positive k pulls inward.
                const Vector3f e = c - particles.position[i];
                const float L = Magnitude(e);
                // Avoids dividing by a near-zero length; a particle at the centre gets no push.
                const Vector3f n = L > 1e-5f ? e / L : Vector3f(0.0f, 0.0f, 0.0f);
                // Falloff is quadratic: at distance 2 in a radius of 4, f is 0.5 and 0.75 of the
                // force remains; from the radius outward it is zero.
                const float f = ClampFloat(L / zone.radius, 0.0f, 1.0f);
                particles.velocity[i] += n * (k * (1.0f - f * f) * dt);
            }
        }
    }
}
