/*
 * Applies three velocity curves to particles in two ways. Update adds the curves' current value to
 * the animated velocity for a stepped simulation, while UpdateProcedural also adds the whole
 * displacement since birth, from the curves' integrals. The bounds functions give a box for such
 * displacements. Values given in world axes are turned into the particles' space where the two
 * differ.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/VelocityModule.h"

#include "Runtime/Geometry/AABB.h"

namespace
{
// The range takes in 0 because a particle of age 0 has not moved yet: constants 2 and 4 give 0 to
// 4, and -3 and 1 give -3 to 1.
CurveRange ConstantIntegralRange(float a, float b)
{
    return CurveRange(std::min(0.0f, std::min(a, b)), std::max(0.0f, std::max(a, b)));
}
} // namespace

void IntegralBoundsOfCurves(const MinMaxCurve* curves[3], bool doubleIntegral, bool inWorldSpace,
                            const Matrix4x4f& matrix, float scale, Vector3f& boundsMin, Vector3f& boundsMax)
{
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a)
    {
        const MinMaxCurve& c = *curves[a];
        CurveRange range;
        // Constants integrate exactly, whatever keys a file left in their curves.
        if (c.minMaxState == kMinMaxScalar)
            range = ConstantIntegralRange(c.scalar, c.scalar);
        else if (c.minMaxState == kMinMaxTwoScalars)
            range = ConstantIntegralRange(c.scalar * c.FirstKeyMin(), c.scalar * c.FirstKeyMax());
        else
            range = doubleIntegral ? c.GetDoubleIntegralRange() : c.GetIntegralRange();
        // A constant c integrated twice over [0, 1] gives c / 2, so 4 contributes 2.
        if (doubleIntegral && (c.minMaxState == kMinMaxScalar || c.minMaxState == kMinMaxTwoScalars))
            range = CurveRange(range.lowest * 0.5f, range.highest * 0.5f);
        // A negative scale would swap the low and high ends, so callers must pass 0 or more.
        lo[a] = range.lowest * scale;
        hi[a] = range.highest * scale;
    }
    boundsMin = Vector3f(lo[0], lo[1], lo[2]);
    boundsMax = Vector3f(hi[0], hi[1], hi[2]);
    if (!inWorldSpace)
        return;
    Matrix4x4f inverse;
    InvertAffineMatrix4x4(matrix, inverse);
    // Displacements have a direction and length but no place, so the inverse must only turn them;
    // its translation would shift the box.
    inverse.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    AABB box((boundsMin + boundsMax) * 0.5f, (boundsMax - boundsMin) * 0.5f), out;
    TransformAABBCorners(box, inverse, out);
    boundsMin = out.GetCenter() - out.GetExtent();
    boundsMax = out.GetCenter() + out.GetExtent();
}

void VelocityModule::Update(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, size_t first, size_t end) const
{
    Matrix4x4f m;
    const bool convert = GetValuesToParticleSpace(settings, state, inWorldSpace, m);
    // With three constants the velocity is the same for each particle, so it is converted once and
    // needs neither age nor random numbers.
    const bool constant = x.minMaxState == kMinMaxScalar && y.minMaxState == kMinMaxScalar &&
                          z.minMaxState == kMinMaxScalar;
    if (constant)
    {
        Vector3f v(x.scalar, y.scalar, z.scalar);
        if (convert)
            v = m.MultiplyVector3(v);
        for (size_t i = first; i < end; ++i)
            particles.animatedVelocity[i] += v;
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        const float t = NormalizedAge(particles.startLifetime[i], particles.lifetime[i]);
        float r[3];
        RandomTripleFromSeed(particles.randomSeed[i] + kRandomOffset, r);
        Vector3f v(x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]));
        particles.animatedVelocity[i] += convert ? m.MultiplyVector3(v) : v;
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemPlaybackSettings& settings,
                                      const ParticleSystemState& state, ParticleSystemParticles& particles) const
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
        // The integral runs over normalized age, so the lifetime turns it into a distance: a
        // constant 2 at half of a 4 second life gives 1 * 4 = 4 units. Position is added to, so it
        // must hold the start position on entry.
        Vector3f d = Vector3f(ix.Integral(t, r[0]), iy.Integral(t, r[1]), iz.Integral(t, r[2])) * L;
        // The same random triple serves the integral and the value, so the velocity matches the
        // path the particle has followed.
        Vector3f v(x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]));
        if (convert)
        {
            d = m.MultiplyVector3(d);
            v = m.MultiplyVector3(v);
        }
        particles.position[i] += d;
        particles.animatedVelocity[i] += v;
    }
}

void VelocityModule::CalculateProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix,
                                               float time) const
{
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    IntegralBoundsOfCurves(curves, false, inWorldSpace, matrix, time, boundsMin, boundsMax);
}
