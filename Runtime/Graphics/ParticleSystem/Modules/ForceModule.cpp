/*
 * Turns three force curves into motion by two routes. Update adds acceleration times dt to the
 * stored velocity at each step, while UpdateProcedural integrates the curves and adds the whole
 * velocity change and displacement at the particle's present age. Both convert their vectors when
 * GetValuesToParticleSpace asks for it, and both can take a random triple from the particle's
 * seed, which repeats for the same particle.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ForceModule.h"

void ForceModule::Update(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                         ParticleSystemParticles& particles, size_t first, size_t end, float dt)
{
    Matrix4x4f m;
    const bool convert = GetValuesToParticleSpace(settings, state, inWorldSpace, m);
    // Three scalars give one acceleration for the whole range, so it is converted once and the
    // random generator is not advanced.
    if (x.minMaxState == kMinMaxScalar && y.minMaxState == kMinMaxScalar && z.minMaxState == kMinMaxScalar)
    {
        Vector3f a(x.scalar, y.scalar, z.scalar);
        if (convert)
            a = m.MultiplyVector3(a);
        const Vector3f d = a * dt;
        for (size_t i = first; i < end; ++i)
            particles.velocity[i] += d;
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        const float t = NormalizedAge(particles.startLifetime[i], particles.lifetime[i]);
        float r[3];
        if (randomizePerFrame)
        {
            r[0] = random.Value01();
            r[1] = random.Value01();
            r[2] = random.Value01();
        }
        else
        {
            RandomTripleFromSeed(particles.randomSeed[i] + kRandomOffset, r);
        }
        Vector3f a(x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]));
        if (convert)
            a = m.MultiplyVector3(a);
        particles.velocity[i] += a * dt;
    }
}

void ForceModule::UpdateProcedural(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles) const
{
    Matrix4x4f m;
    const bool convert = GetValuesToParticleSpace(settings, state, inWorldSpace, m);
    const MinMaxCurveIntegrator ix(x), iy(y), iz(z);
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float L = particles.startLifetime[i];
        const float t = NormalizedAge(L, particles.lifetime[i]);
        float r[3];
        RandomTripleFromSeed(particles.randomSeed[i] + kRandomOffset, r);
        Vector3f s(ix.Integral(t, r[0]), iy.Integral(t, r[1]), iz.Integral(t, r[2]));
        Vector3f d(ix.DoubleIntegral(t, r[0]), iy.DoubleIntegral(t, r[1]), iz.DoubleIntegral(t, r[2]));
        // The curves run over normalized age, so one integration needs a factor L and two need L
        // squared. A constant 2 with L = 4 at t = 0.5 gives s = 1 * 4 = 4 and d = 0.25 * 16 = 4.
        d = d * (L * L);
        s = s * L;
        if (convert)
        {
            d = m.MultiplyVector3(d);
            s = m.MultiplyVector3(s);
        }
        particles.position[i] += d;
        particles.velocity[i] += s;
    }
}

void ForceModule::CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix,
                                            float time) const
{
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    // Displacement under acceleration grows with the square of time, as with L * L in
    // UpdateProcedural.
    IntegralBoundsOfCurves(curves, true, inWorldSpace, matrix, time * time, boundsMin, boundsMax);
}
