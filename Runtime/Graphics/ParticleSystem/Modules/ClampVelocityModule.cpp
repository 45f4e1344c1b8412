/*
 * Slows particles whose total velocity, stored plus animated, passes a limit. Update either limits
 * the length of that total or, with separateAxis, sends each component through Damped, in world or
 * local axes as inWorldSpace asks. Both paths take the animated part off again before storing,
 * because it is held apart from velocity.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ClampVelocityModule.h"

namespace
{
float Damped(float value, float limit, float dampen)
{
    const float a = std::fabs(value);
    // Written negated so that a NaN also comes back unchanged. Past the limit, -10 with limit 4
    // and dampen 0.5 gives 10 * 0.5 + 2 = 7, returned as -7.
    if (!(a > limit))
        return value;
    const float reduced = a * (1.0f - dampen) + limit * dampen;
    return value < 0.0f ? -reduced : reduced;
}
} // namespace

void ClampVelocityModule::Update(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                                 ParticleSystemParticles& particles, size_t first, size_t end) const
{
    if (!separateAxis)
    {
        for (size_t i = first; i < end; ++i)
        {
            const Vector3f A = particles.animatedVelocity[i];
            const Vector3f V = particles.velocity[i] + A;
            float r = 0.0f;
            if (magnitude.minMaxState == kMinMaxTwoCurves || magnitude.minMaxState == kMinMaxTwoScalars)
            {
                float triple[3];
                // Drawn from the particle's own seed, so its place between the two limits holds as
                // long as the seed does.
                RandomTripleFromSeed(particles.randomSeed[i] + kRandomOffset, triple);
                r = triple[0];
            }
            const float l = magnitude.Evaluate(NormalizedAge(particles.startLifetime[i], particles.lifetime[i]), r);
            float s = Magnitude(V);
            // Speeds up to 1e-5 get a zero direction, which avoids dividing by almost nothing.
            const Vector3f n = s > 1e-5f ? V / s : Vector3f(0.0f, 0.0f, 0.0f);
            if (s > l)
                s = s * (1.0f - dampen) + l * dampen;
            particles.velocity[i] = n * s - A;
        }
        return;
    }
    // Limits in other axes than the particles': carried there and back.
    Matrix4x4f there, back;
    // While this is false, there and back are not set and must not be read.
    bool convert = false;
    const bool particlesLocal = settings.moveWithTransform;
    if (particlesLocal && inWorldSpace)
    {
        there = state.localToWorld;
        back = state.worldToLocal;
        convert = true;
    }
    else if (!particlesLocal && !inWorldSpace)
    {
        there = state.worldToLocal;
        back = state.localToWorld;
        convert = true;
    }
    for (size_t i = first; i < end; ++i)
    {
        const Vector3f A = particles.animatedVelocity[i];
        const Vector3f V = particles.velocity[i] + A;
        const float t = NormalizedAge(particles.startLifetime[i], particles.lifetime[i]);
        float r[3];
        RandomTripleFromSeed(particles.randomSeed[i] + kRandomOffset, r);
        Vector3f W = convert ? there.MultiplyVector3(V) : V;
        W.x = Damped(W.x, x.Evaluate(t, r[0]), dampen);
        W.y = Damped(W.y, y.Evaluate(t, r[1]), dampen);
        W.z = Damped(W.z, z.Evaluate(t, r[2]), dampen);
        particles.velocity[i] = (convert ? back.MultiplyVector3(W) : W) - A;
    }
}
