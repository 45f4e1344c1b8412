/*
 * Advances an emitter's particles by one frame and decides when their game object is due for
 * destruction. Update is called after emission with the emitter's own array and frame record: it
 * reads the emission state, coordinate space and limits from that record and writes back the box
 * and the largest size. Changes over time are multiplied by the frame's delta time or raised to
 * it. Of the component's members, Update changes only the autodestruct state.
 */
#include "Runtime/Filters/Particles/ParticleAnimator.h"

#include <cmath>

#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace Tavro
{

IMPLEMENT_CLASS(ParticleAnimator, kParticleAnimatorClassID)
IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

namespace
{
// A + floor((B - A) w / 256) per channel.
ColorRGBA32 Lerp32(ColorRGBA32 a, ColorRGBA32 b, int w)
{
    // With w at most 255 a rising channel stops just short of b: 10 to 180 at 255 gives 10 + 169 =
    // 179. Rounding down lets a falling one arrive: 180 to 10 at 255 gives 180 - 170 = 10.
    auto channel = [w](int x, int y) {
        const int delta = (y - x) * w;
        // Floor division by 256, also for negative deltas.
        return UInt8(x + (delta >= 0 ? delta / 256 : -((-delta + 255) / 256)));
    };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}
} // namespace

ParticleAnimator::ParticleAnimator(MemLabelId label, ObjectCreationMode mode) : Component(label, mode)
{
    m_ColorAnimation[0] = ColorRGBA32(255, 255, 255, 10);
    m_ColorAnimation[1] = ColorRGBA32(255, 255, 255, 180);
    m_ColorAnimation[2] = ColorRGBA32(255, 255, 255, 255);
    m_ColorAnimation[3] = ColorRGBA32(255, 255, 255, 180);
    m_ColorAnimation[4] = ColorRGBA32(255, 255, 255, 10);
}

void ParticleAnimator::GetColorAnimation(ColorRGBAf out[kColorKeys]) const
{
    for (int i = 0; i < kColorKeys; i++)
    {
        const ColorRGBA32& c = m_ColorAnimation[i];
        out[i] = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf colors[kColorKeys])
{
    for (int i = 0; i < kColorKeys; i++)
        m_ColorAnimation[i] = ColorRGBA32(colors[i]);
}

// State 2 is due at once. State 1 waits until emission has been on and is off again, so an emitter
// that has not started yet is not destroyed for being empty. The callers check for themselves that
// no particles are left.
bool ParticleAnimator::ShouldAutodestruct(const EmitterFrameInfo& info) const
{
    // Play mode is always on in the player.
    return m_Autodestruct != 0 && (m_Autodestruct == 2 || (info.emitWasOn && !info.emitOn));
}

void ParticleAnimator::Update(ParticleArray& particles, EmitterFrameInfo& info, float d)
{
    if (particles.empty())
    {
        if (ShouldAutodestruct(info))
            if (GameObject* go = GetGameObjectPtr())
                DestroyObjectDelayed(go, -100.0f);
        return;
    }
    // Noted before the stop check, so that particles count as seen even while the simulation is
    // stopped.
    if (m_Autodestruct == 1)
        m_Autodestruct = 2;
    if (m_StopSimulation)
        return;
    // The box is rebuilt from the survivors alone; what emission added to it this frame is covered
    // again below.
    info.aabb.Init();

    const Vector3f force = m_Force * d;
    const Vector3f extents = m_RndForce * d;
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    // Both axes must be in the space the particles live in: the local one is turned into the world
    // for world-space particles, the world one into the emitter's space otherwise.
    Vector3f axis;
    if (info.useWorldSpace)
        axis = m_WorldRotationAxis + (transform != nullptr ? transform->TransformDirection(m_LocalRotationAxis)
                                                           : m_LocalRotationAxis);
    else
        axis = m_LocalRotationAxis + (transform != nullptr ? transform->InverseTransformDirection(m_WorldRotationAxis)
                                                           : m_WorldRotationAxis);
    const Vector3f turn = axis * d;
    // Damping is the share of velocity kept per second, so the power makes it independent of the
    // frame rate: 0.25 over half a second keeps 0.5. Growth works alike: a m_SizeGrow of 1 doubles
    // the size each second.
    const float damping = std::pow(m_Damping, d);
    const float growth = std::pow(m_SizeGrow + 1.0f, d);
    ParticleRandom& random = GetAnimatorRandom();

    size_t i = 0;
    while (i < particles.size())
    {
        Particle& p = particles[i];
        p.energy -= d;
        if (p.energy <= 0.0f)
        {
            // The index stays put, because after the removal this slot holds a particle not yet
            // stepped or lies past the end.
            KillParticle(particles, i);
            continue;
        }
        if (m_DoesAnimateColor)
        {
            // Energy runs down, so the keys are walked backwards: a fresh particle has t just
            // under 4 and sits at key 0, half its life gives t = 2 and key 2, and near death it
            // approaches key 4. Staying below 4 keeps j at 3 or less, hence 3 - j a valid index.
            const float t = std::min(4.0f * p.energy / p.startEnergy, 4.0f - 0.00001f);
            // t can be negative or NaN only for a start energy of 0 or less,
            // which no emitter gives; such particles take the last key.
            const int j = t > 0.0f ? int(t) : 0;
            const int w = t > 0.0f ? int((t - float(j)) * 255.0f + 0.5f) : 0;
            p.color = Lerp32(m_ColorAnimation[4 - j], m_ColorAnimation[3 - j], w);
        }
        p.velocity = p.velocity * damping + force;
        // Three statements fix the order of the draws, which the evaluation order of constructor
        // arguments would not.
        const float rx = random.Range(-extents.x, extents.x);
        const float ry = random.Range(-extents.y, extents.y);
        const float rz = random.Range(-extents.z, extents.z);
        p.velocity += Vector3f(rx, ry, rz);
        // The turn acts on the velocity that already has damping and forces in it, and the
        // position then moves by the result.
        p.velocity += Cross(turn, p.velocity);
        p.position += p.velocity * d;
        p.size *= growth;
        info.aabb.Encapsulate(p.position);
        p.rotation += p.angularVelocity * d;
        i++;
    }
    // A bound on the size at the end of the longest life: 0.1 with m_SizeGrow 1 and energy 3 gives
    // 0.1 * 8 = 0.8. Shrinking particles are largest when emitted.
    info.maxParticleSize = m_SizeGrow >= 0.0f ? info.maxEmitSize * std::pow(m_SizeGrow + 1.0f, info.maxEnergy)
                                              : info.maxEmitSize;
}

template<class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static const char* const kKeyNames[kColorKeys] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                                      "colorAnimation[3]", "colorAnimation[4]"};
    for (int i = 0; i < kColorKeys; i++)
        transfer.Transfer(m_ColorAnimation[i], kKeyNames[i], 0x800);
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis", 0x200000);
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis", 0x200000);
    transfer.Transfer(m_SizeGrow, "sizeGrow", 0x800);
    transfer.Transfer(m_RndForce, "rndForce", 0x800 | 0x200000);
    transfer.Transfer(m_Force, "force", 0x800 | 0x200000);
    transfer.Transfer(m_Damping, "damping", 0x800);
    // Kept in [0, 1] under every visitor; a NaN from a damaged file gives 0.
    m_Damping = m_Damping > 0.0f ? std::min(m_Damping, 1.0f) : 0.0f;
    transfer.Transfer(m_StopSimulation, "stopSimulation", kHideInEditorMask);
    // The three states are stored as a bool, so 1 and 2 are both written as true.
    bool autodestruct = m_Autodestruct != 0;
    transfer.Transfer(autodestruct, "autodestruct");
    if constexpr (TransferFunction::IsReading())
    {
        // A state of 2 (particles have existed) survives a re-read.
        if (!autodestruct)
            m_Autodestruct = 0;
        else if (m_Autodestruct == 0)
            m_Autodestruct = 1;
    }
}

} // namespace Tavro
