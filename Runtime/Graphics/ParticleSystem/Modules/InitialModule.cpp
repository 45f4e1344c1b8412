/*
 * Gives new particles their start values and applies gravity at each step. Start fills slots that
 * already exist, while StartQueued replays a recorded emission and appends just the particles that
 * are still alive; both go through WriteParticle. Update adds gravity and then clears the per-step
 * velocities, so it has to run before the modules that add to them. The draws come from one
 * generator, so a changed number or order of draws alters the particles that follow.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/InitialModule.h"

#include "Runtime/Dynamics/PhysicsManager.h"

namespace
{
// The physics manager's own default, for players whose data has none.
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
} // namespace

// 0x322BCC76.
const float InitialModule::kMinGravityStepSqr = 0x1.5798ecp-27f;

InitialModule::InitialModule()
    : ParticleSystemModule(true), gravityModifier(0.0f), inheritVelocity(0.0f), maxNumParticles(1000), random(0)
{
}

void InitialModule::CheckConsistency()
{
    // The lower bound keeps a constant lifetime above zero, and a NaN also becomes 0.05.
    startLifetime.scalar = ClampFloat(startLifetime.scalar, 0.05f, 100000000.0f);
    startLifetime.BuildCompactCurves();
    startSize.scalar = AtLeast(startSize.scalar, 0.0f);
    startSize.BuildCompactCurves();
    // A negative cap becomes zero, which leaves no negative count for later code.
    if (maxNumParticles < 1)
        maxNumParticles = 0;
}

void InitialModule::ResetSeed(const ParticleSystemPlaybackSettings& settings)
{
    // A seed of zero stands for "pick a new one"; another value makes the sequence repeatable.
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextRandomSeed());
}

void InitialModule::WriteParticle(ParticleSystemParticles& particles, size_t i, const Matrix4x4f& matrix,
                                  float lifetime, float startLifetimeValue, float size, float angle,
                                  ColorRGBA32 color)
{
    particles.position[i] = matrix.GetPosition();
    // The velocity starts as the matrix's z axis. ShapeModule later keeps its length as the speed
    // and replaces its direction.
    particles.velocity[i] = matrix.GetAxisZ();
    particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    particles.lifetime[i] = lifetime;
    particles.startLifetime[i] = startLifetimeValue;
    particles.size[i] = std::max(size, 0.0f);
    particles.rotation[i] = angle;
    if (particles.usesAngularVelocity)
        particles.angularVelocity[i] = 0.0f;
    particles.color[i] = color;
    // This seed is what the other modules add their offsets to, so it must stay fixed for the
    // particle's life.
    particles.randomSeed[i] = random.Next();
    if (particles.usesAxisOfRotation)
        particles.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
    for (int a = 0; a < particles.numEmitAccumulators; ++a)
        particles.emitAccumulator[a][i] = 0.0f;
}

void InitialModule::Start(const ParticleSystemPlaybackSettings& settings, ParticleSystemParticles& particles,
                          const Matrix4x4f& matrix, size_t from, float time)
{
    const float t = time / settings.lengthInSec;
    const size_t count = particles.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        // One draw serves the colour, size, lifetime and rotation, so these vary together: a
        // particle high in its size range is also high in its lifetime range.
        UInt32 draw = random.Next();
        float r = RandomDrawToValue(draw);
        ColorRGBA32 color = startColor.Evaluate(t, RandomDrawToByte(draw));
        float size = startSize.Evaluate(t, r);
        float life = std::max(startLifetime.Evaluate(t, r), 0.0f);
        float angle = startRotation.Evaluate(t, r);
        WriteParticle(particles, i, matrix, life, life, size, angle, color);
    }
}

void InitialModule::StartQueued(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                                ParticleSystemParticles& particles, const QueuedEmission& record)
{
    const float t = record.endTime / settings.lengthInSec;
    Matrix4x4f matrix;
    if (settings.moveWithTransform)
        matrix.SetIdentity();
    else
        matrix = state.localToWorld;
    for (int i = 0; i < record.count; ++i)
    {
        UInt32 draw = random.Next();
        float r = RandomDrawToValue(draw);
        ColorRGBA32 color = startColor.Evaluate(t, RandomDrawToByte(draw));
        float size = startSize.Evaluate(t, r);
        float life = std::max(startLifetime.Evaluate(t, r), 0.0f);
        float angle = startRotation.Evaluate(t, r);
        // Ages the particle to the end of the queued step. With life 5, age 1, i = 2, phase 0.5
        // and stepTimesInterval 0.1, a rate particle has 5 - 1 - 2.5 * 0.1 = 3.75 left, and a
        // burst particle has 4.
        float remaining = life - record.age;
        // Burst particles are born at the start of their step.
        if (i < record.rateCount)
            remaining -= (float(i) + record.phase) * record.stepTimesInterval;
        // A particle that died before now is never stored, but its draw is already spent, so the
        // result still depends on it.
        if (remaining < 0.0f)
            continue;
        // Skipped particles leave no gaps, so the slot comes from the present count and not from
        // i.
        size_t index = particles.GetParticleCount();
        particles.Resize(index + 1);
        WriteParticle(particles, index, matrix, remaining, life, size, angle, color);
    }
}

Vector3f InitialModule::GetGravity(const ParticleSystemPlaybackSettings& settings,
                                   const ParticleSystemState& state) const
{
    const PhysicsManager* physics = GetPhysicsManagerPtr();
    Vector3f g = (physics != nullptr ? physics->GetGravity() : kDefaultGravity) * gravityModifier;
    // Particles that move with the transform are stored in its local space, so world gravity is
    // turned into that space. If the matrix cannot be inverted, the vector is used unconverted.
    if (settings.moveWithTransform)
    {
        Matrix4x4f inverse;
        if (InvertAffineMatrix4x4(state.localToWorld, inverse))
            g = inverse.MultiplyVector3(g);
    }
    return g;
}

void InitialModule::Update(const ParticleSystemPlaybackSettings& settings, const ParticleSystemState& state,
                           ParticleSystemParticles& particles, size_t first, size_t end, float dt) const
{
    Vector3f d = GetGravity(settings, state) * dt;
    // The test is on the step and not on the gravity, so it depends on dt: 9.81 over 0.02 s gives
    // about 0.0385 and passes, while a zero modifier skips the loop.
    if (SqrMagnitude(d) >= kMinGravityStepSqr)
    {
        for (size_t i = first; i < end; ++i)
            particles.velocity[i] = particles.velocity[i] + d;
    }
    // Cleared even when gravity is skipped, as this holds the contribution of one step and would
    // otherwise pile up.
    for (size_t i = first; i < end; ++i)
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    if (particles.usesAngularVelocity)
    {
        for (size_t i = first; i < end; ++i)
            particles.angularVelocity[i] = 0.0f;
    }
}
