/*
 * Gives new particles a random place in an ellipsoid or its outer shell, plus a velocity made of
 * the emitter's motion, a random part and tangent terms. InitParticles handles a batch from a
 * given index on and grows the frame's bounding box by each position. The draws come from one
 * shared generator, so their order decides the outcome.
 */
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"

#include <cmath>

#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(EllipsoidParticleEmitter, kEllipsoidParticleEmitterClassID)
IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

namespace
{
// A unit vector along v, or zero when v is shorter than 0.00001.
Vector3f NormalizedOrZero(const Vector3f& v, float length)
{
    // The caller passes the length of v itself; the limit avoids dividing by almost nothing at the
    // centre or on an axis.
    return length > 0.00001f ? v / length : Vector3f(0, 0, 0);
}
} // namespace

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : ParticleEmitter(label, mode)
{
}

void EllipsoidParticleEmitter::InitParticles(ParticleArray& particles, const Vector3f& velocity,
                                             const Matrix3x3f& rotation, size_t first)
{
    const float d = GetTimeManager().GetDeltaTime();
    // Particles before first already live and are left untouched.
    for (size_t i = first; i < particles.size(); i++)
    {
        InitParticle(particles[i], velocity, rotation, d);
        GetFrameInfo().aabb.Encapsulate(particles[i].position);
    }
}

void EllipsoidParticleEmitter::InitParticle(Particle& p, const Vector3f& v, const Matrix3x3f& R, float d)
{
    ParticleRandom& G = GetEllipsoidRandom();
    InitParticleEnergy(G, p, d);
    SpreadAlongFrame(G, p, v, d);

    // A uniform height and a uniform angle spread points evenly over a sphere. The cube root below
    // does the same for depth, since volume grows with the cube of the radius: a draw of 0.125
    // gives k = 0.5. The minimum range is thus a share of the volume, and 1 leaves just the
    // surface.
    const float z = G.Range(-1.0f, 1.0f);
    const float a = G.Range(0.0f, 6.2831855f);
    // A negative inner range would take the cube root of a negative number
    // (NaN positions): it counts as 0, the whole ellipsoid.
    const float k = std::pow(std::max(G.Range(m_MinEmitterRange, 1.0f), 0.0f), 1.0f / 3.0f);
    // Radius of the circle at height z: 0.6 gives 0.8.
    const float s = std::sqrt(1.0f - z * z);
    const Vector3f q(s * std::cos(a) * m_Ellipsoid.x * k, s * std::sin(a) * m_Ellipsoid.y * k, z * m_Ellipsoid.z * k);
    p.position += R.MultiplyVector3(q);

    // Assigned, not added, so any earlier velocity of the particle is dropped.
    p.velocity = v;
    p.velocity += RandomBallVelocity(G, R);
    InitSpinColorAndSize(G, p);

    // Tangent terms from the point before the emitter's rotation. The second
    // one keeps its historical components (x, 0, -y).
    const Vector3f& tangent = GetTangentVelocity();
    // The first direction is horizontal and at right angles to q, so it circles the y axis; the
    // third points straight out from the centre, which makes tangent.z an outward speed.
    const Vector3f t1 = NormalizedOrZero(Vector3f(q.z, 0, -q.x), std::sqrt(q.x * q.x + q.z * q.z));
    const Vector3f t2 = NormalizedOrZero(Vector3f(q.x, 0, -q.y), std::sqrt(q.x * q.x + q.y * q.y));
    const Vector3f t3 = NormalizedOrZero(q, Magnitude(q));
    p.velocity += R.MultiplyVector3(t1 * tangent.x) + R.MultiplyVector3(t2 * tangent.y) +
                  R.MultiplyVector3(t3 * tangent.z);
}

template<class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    ParticleEmitter::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", 0x800 | 0x200000);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

} // namespace Tavro
