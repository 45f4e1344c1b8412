/*
 * Turns emission rates into whole particles and drives the frame of each listed emitter.
 * UpdateAllParticleEmitters calls Update, which refreshes the frame record, lets TimedEmit work
 * out a count and then runs the other components on the same array. Timed and scripted emission
 * meet in Emit, which grows the array, prepares the shared velocity and rotation, and leaves the
 * new tail to the concrete kind's InitParticles. The current and previous emitter positions carry
 * the emitter's motion between frames; making them equal suppresses it.
 */
#include "Runtime/Filters/Particles/ParticleEmitter.h"

#include <cmath>
#include <vector>

#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Each user of random numbers has a generator of its own, so that draws by one do not shift the
// sequence of another. They are built on the first call.
ParticleRandom& GetEmitterRandom()
{
    static ParticleRandom random(5);
    return random;
}
ParticleRandom& GetEllipsoidRandom()
{
    static ParticleRandom random(3);
    return random;
}
ParticleRandom& GetMeshEmitterRandom()
{
    static ParticleRandom random(4);
    return random;
}
ParticleRandom& GetAnimatorRandom()
{
    static ParticleRandom random(2);
    return random;
}

void ReseedParticleRandomGenerators()
{
    // Apart from the emitter's 5, these values differ from the ones the generators are constructed
    // with, so reseeding does not bring back the start-up sequences.
    GetEllipsoidRandom().SetSeed(2);
    GetMeshEmitterRandom().SetSeed(3);
    GetAnimatorRandom().SetSeed(4);
    GetEmitterRandom().SetSeed(5);
}

namespace Tavro
{

IMPLEMENT_ABSTRACT_CLASS(ParticleEmitter, kParticleEmitterClassID)
IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

namespace
{
const int kSimpleEditorFlag = 0x800;
const int kVectorFlags = 0x800 | 0x200000;
const int kPlainVectorFlags = 0x200000;

float SafeInverse(float d)
{
    // The fallback of 1 avoids dividing by a vanishing time step.
    return d > 0.00001f ? 1.0f / d : 1.0f;
}

// A float count truncated to unsigned; negative and NaN give 0.
unsigned TruncateToCount(float value)
{
    // Written as a negated comparison so that NaN, which fails every ordered comparison, ends up
    // here too.
    if (!(value >= 1.0f))
        return 0;
    // This is the largest float below 2^32; converting anything bigger to a 32-bit unsigned would
    // be undefined.
    if (value >= 4294967040.0f)
        return 4294967040u;
    return unsigned(value);
}

void GrowBox(EmitterFrameInfo& info, const Vector3f& position)
{
    info.aabb.Encapsulate(position);
}
} // namespace

LinkedList<ParticleEmitter>& GetLegacyEmitterList()
{
    static LinkedList<ParticleEmitter> list;
    return list;
}

ParticleEmitter::ParticleEmitter(MemLabelId label, ObjectCreationMode mode) : Component(label, mode), m_ListNode(this)
{
}

// The node lives inside the emitter, so it must leave the list before the memory goes.
ParticleEmitter::~ParticleEmitter()
{
    m_ListNode.RemoveFromList();
}

bool ParticleEmitter::IsActiveInScene()
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

void ParticleEmitter::OnAwake(int mode)
{
    Component::OnAwake(mode);
    if (IsActiveInScene())
        ResetEmitterPosition();
    // TimedEmit fires a burst only into an empty array, so clearing here lets a one-shot emitter
    // fire again each time it awakes.
    if (m_OneShot)
        ClearParticles();
    UpdateListMembership(IsActiveInScene());
}

void ParticleEmitter::Deactivate(DeactivateOperation operation)
{
    Component::Deactivate(operation);
    // Otherwise an emitter that comes back with emission off would look as if it had just
    // finished, and the animator could destroy its game object.
    m_FrameInfo.emitWasOn = false;
    m_ListNode.RemoveFromList();
}

// May be called at any time: an emitter already in the wanted state is left alone and keeps its
// place in the order. Whether it emits plays no part, since existing particles must still be
// stepped after emission stops.
void ParticleEmitter::UpdateListMembership(bool listed)
{
    if (listed && !m_ListNode.IsInList())
        GetLegacyEmitterList().push_back(m_ListNode);
    else if (!listed && m_ListNode.IsInList())
        m_ListNode.RemoveFromList();
}

void ParticleEmitter::SetEmit(bool emit)
{
    // Returning early also keeps a repeated SetEmit(true) from resetting the position, which would
    // drop the motion since the last frame.
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    UpdateListMembership(IsActiveInScene());
    // The emitter's motion before this moment must not reach the first
    // new particles.
    if (emit)
        ResetEmitterPosition();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateListMembership(IsActiveInScene());
}

Vector3f ParticleEmitter::CurrentEmitterPosition()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

void ParticleEmitter::ResetEmitterPosition()
{
    // Equal positions mean no motion, so the next particles get neither a share of the emitter's
    // speed nor a spread along its path. In local space both stay at the origin.
    m_EmitterPosition = m_UseWorldSpace ? CurrentEmitterPosition() : Vector3f(0, 0, 0);
    m_PreviousEmitterPosition = m_EmitterPosition;
}

// Replaces all particles with the given records. Too many are cut to the cap after an error; a
// negative count or null records leave the emitter empty.
void ParticleEmitter::SetParticles(const ScriptParticle* records, int count)
{
    if (count > kMaxLegacyParticles)
    {
        ReportMessageString(FormatToString("You are assigning more than %d particles", kMaxLegacyParticles), 0,
                            __FILE__, 391, kError, 0);
        count = kMaxLegacyParticles;
    }
    if (count < 0 || records == nullptr)
        count = 0;
    m_FrameInfo.aabb.Init();
    m_Particles.resize(size_t(count));
    size_t kept = 0;
    for (int i = 0; i < count; i++)
    {
        const ScriptParticle& record = records[i];
        // The slot advances only past records with energy left, so a dead one is overwritten by
        // the next: energies 2, 0, 1 end as two particles, 2 and 1.
        Particle& p = m_Particles[kept];
        p.position = record.position;
        p.velocity = record.velocity;
        p.size = record.size;
        p.rotation = ParticleDegreesToRadians(record.rotation);
        p.angularVelocity = ParticleDegreesToRadians(record.angularVelocity);
        p.energy = record.energy;
        // Start energy is raised to at least the energy, so that the remaining share of life,
        // which the animator's colours depend on, does not exceed 1.
        p.startEnergy = record.startEnergy < record.energy ? record.energy : record.startEnergy;
        p.color = ColorRGBA32(record.color);
        // The box also takes in the positions of records that are then dropped.
        GrowBox(m_FrameInfo, record.position);
        if (record.energy > 0.0f)
            kept++;
    }
    m_Particles.resize(kept);
}

bool ParticleEmitter::GetParticles(ScriptParticle* records, int first, int count) const
{
    // The sum is formed in size_t, so two large ints do not overflow. An empty range right at the
    // end is allowed.
    if (first < 0 || count < 0 || size_t(first) + size_t(count) > m_Particles.size())
    {
        ReportMessageString("Reading out of bounds particles", 0, __FILE__, 364, kError, 0);
        return false;
    }
    for (int i = 0; i < count; i++)
    {
        const Particle& p = m_Particles[size_t(first + i)];
        ScriptParticle& record = records[i];
        record.position = p.position;
        record.velocity = p.velocity;
        record.size = p.size;
        record.rotation = ParticleRadiansToDegrees(p.rotation);
        record.angularVelocity = ParticleRadiansToDegrees(p.angularVelocity);
        record.energy = p.energy;
        record.startEnergy = p.startEnergy;
        record.color = ColorRGBAf(p.color.r / 255.0f, p.color.g / 255.0f, p.color.b / 255.0f, p.color.a / 255.0f);
    }
    return true;
}

void ParticleEmitter::EmitOne(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                              ColorRGBA32 color, float rotationDegrees, float angularVelocityDegrees)
{
    // At the cap the particle is dropped silently, unlike in SetParticles.
    if (m_Particles.size() >= size_t(kMaxLegacyParticles))
        return;
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.size = size;
    p.rotation = ParticleDegreesToRadians(rotationDegrees);
    p.angularVelocity = ParticleDegreesToRadians(angularVelocityDegrees);
    p.energy = energy;
    p.startEnergy = energy;
    p.color = color;
    m_Particles.push_back(p);
    GrowBox(m_FrameInfo, position);
    UpdateListMembership(IsActiveInScene());
}

void ParticleEmitter::UpdateAllParticleEmitters()
{
    const float d = GetTimeManager().GetDeltaTime();
    if (d < 0.0001f)
        return;
    // The walk goes over a copy of the list: an emitter's step may take
    // itself or others off it (deactivation from a collision message, say)
    // or destroy their game objects through delayed calls. An emitter that
    // left the list before its turn is skipped.
    LinkedList<ParticleEmitter>& list = GetLegacyEmitterList();
    // Ids instead of pointers, because an emitter destroyed during the walk would leave a dangling
    // pointer, while its id can be looked up again. Emitters listed during the walk wait for the
    // next frame.
    std::vector<InstanceID> listed;
    for (LinkedList<ParticleEmitter>::iterator i = list.begin(); i != list.end(); ++i)
        listed.push_back((*i)->GetInstanceID());
    for (InstanceID id : listed)
    {
        ParticleEmitter* emitter = dynamic_cast<ParticleEmitter*>(LookUpObjectInIDMap(id));
        if (emitter != nullptr && emitter->IsListed())
            emitter->Update(d);
    }
}

void ParticleEmitter::Update(float d)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || !m_Enabled)
        return;
    EmitterFrameInfo& info = m_FrameInfo;
    // Set before the other components run, because the animator derives its largest particle size
    // from these limits.
    info.maxEmitSize = info.maxParticleSize = m_MaxSize;
    info.maxEnergy = m_MaxEnergy > 0.0f ? std::min(m_MaxEnergy, 1e20f) : 0.0f; // NaN gives 0
    info.useWorldSpace = m_UseWorldSpace;
    // Stays true until Deactivate, so that emitWasOn together with a false emitOn means that
    // emission has ended.
    if (m_Emit)
        info.emitWasOn = true;
    info.emitOn = m_Emit;

    ParticleAnimator* animator = go->QueryComponent<ParticleAnimator>();
    if (m_Emit)
    {
        // A one-shot emitter whose burst has died out must not fire again when autodestruct is
        // due: the array stays empty, and the animator's update just below then destroys the game
        // object. Without this test TimedEmit would see an empty array and start a new burst.
        if (animator == nullptr || !m_OneShot || !m_Particles.empty() || !animator->ShouldAutodestruct(info))
            TimedEmit(d);
        if (animator != nullptr)
            animator->Update(m_Particles, info, d);
    }
    else if (animator != nullptr)
        animator->Update(m_Particles, info, d);

    if (WorldParticleCollider* collider = go->QueryComponent<WorldParticleCollider>())
        collider->Update(m_Particles, info, d);
    if (ParticleRenderer* renderer = go->QueryComponent<ParticleRenderer>())
        renderer->SetPendingUpdate(true);
}

// Emits what is due for this step. Capacity is the most particles expected alive at once: the
// whole burst for a one-shot, rate times lifetime for a stream, such as 50 per second for 3
// seconds, about 150.
void ParticleEmitter::TimedEmit(float d)
{
    unsigned capacity;
    if (m_OneShot)
        capacity = TruncateToCount(std::min(float(kMaxLegacyParticles), m_MaxEmission) + 0.5f);
    else
    {
        // Rounded in single precision first: an integral product p gives p + 1.
        // A NaN product (a damaged file's energy) reserves nothing, as 0 does.
        const float steady = m_MaxEmission * m_MaxEnergy;
        // Volatile forces the sum into a float: 150 + 0.99999994 rounds to 151 there, whereas
        // wider precision would keep 150.99999994 and truncate to 150. A product of 0 stays below
        // 1 and gives 0.
        const volatile float sum =
            std::min(float(kMaxLegacyParticles), steady >= 0.0f ? steady : 0.0f) + 0.99999994f;
        capacity = TruncateToCount(sum);
    }
    if (m_Particles.capacity() < capacity)
        m_Particles.reserve(capacity);

    // For a stream this is particles per second, for a one-shot the size of the burst.
    float rate = GetEmitterRandom().Range(m_MinEmission, m_MaxEmission);
    if (rate > float(capacity))
        rate = float(capacity);

    unsigned count;
    if (!m_OneShot)
    {
        // The fraction is carried over so that low rates still emit: 50 per second over 0.03 s
        // gives 1.5, so one particle now and 0.5 kept, then 2.0 and two particles in the next such
        // step.
        const float total = rate * d + m_EmissionRemainder;
        count = TruncateToCount(total);
        m_EmissionRemainder = total - float(count);
    }
    else
        count = m_Particles.empty() ? TruncateToCount(rate + 0.5f) : 0;
    // Timed emission stays within the reserved storage. The remainder is already settled, so
    // particles cut off here are not made up for later.
    const size_t room = m_Particles.capacity() - m_Particles.size();
    if (count > room)
        count = unsigned(room);

    // Done even when nothing is emitted; otherwise the next emission would take several frames of
    // motion for one.
    if (m_UseWorldSpace)
    {
        m_PreviousEmitterPosition = m_EmitterPosition;
        m_EmitterPosition = CurrentEmitterPosition();
    }
    else
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f(0, 0, 0);

    if (count >= 1)
        Emit(count, SafeInverse(d));
}

void ParticleEmitter::EmitFromScript(int count)
{
    ResetEmitterPosition();
    // A negative count emits nothing; the cap holds in Emit.
    if (count > 0)
        Emit(unsigned(count), 0.0f);
}

// Timed and scripted emission both end here. Particles beyond the cap are dropped without a
// message.
void ParticleEmitter::Emit(unsigned count, float invDeltaTime)
{
    if (count == 0)
        return;
    // The very first emission has no earlier position to measure from, so the distance from the
    // initial position must not be taken for motion.
    if (m_PositionResetPending)
    {
        ResetEmitterPosition();
        m_PositionResetPending = false;
    }
    const size_t old = m_Particles.size();
    const size_t grown = std::min<size_t>(old + count, size_t(kMaxLegacyParticles));
    if (grown <= old)
        return;
    m_Particles.resize(grown, Particle());
    Vector3f velocity;
    Matrix3x3f rotation;
    // Must come before InitParticles, since it also updates the emitter position that
    // SpreadAlongFrame reads.
    PrepareEmitFrame(velocity, rotation, invDeltaTime);
    InitParticles(m_Particles, velocity, rotation, old);
}

// Gives the velocity shared by all particles of this emission and the rotation for their random
// part, both in the space the particles live in.
void ParticleEmitter::PrepareEmitFrame(Vector3f& velocity, Matrix3x3f& rotation, float invDeltaTime)
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (m_UseWorldSpace)
    {
        m_EmitterPosition = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
        if (transform != nullptr)
            QuaternionToMatrix3x3(transform->GetRotation(), rotation);
        else
            rotation.SetIdentity();
        // The last term is the emitter's own speed, scaled: 0.1 units moved in 0.02 s is 5 per
        // second, and a scale of 0.05 passes on 0.25. An inverse of 0, as scripted emission gives,
        // removes it.
        velocity = rotation.MultiplyVector3(m_LocalVelocity) + m_WorldVelocity +
                   (m_EmitterPosition - m_PreviousEmitterPosition) * invDeltaTime * m_EmitterVelocityScale;
    }
    else
    {
        // Local particles already use the emitter's axes, so only the world velocity needs
        // turning.
        rotation.SetIdentity();
        velocity = m_LocalVelocity +
                   (transform != nullptr ? transform->InverseTransformDirection(m_WorldVelocity) : m_WorldVelocity);
    }
}

void ParticleEmitter::InitParticleEnergy(ParticleRandom& random, Particle& p, float d) const
{
    float e = random.Range(m_MinEnergy, m_MaxEnergy);
    // A NaN energy from a damaged file counts as 0: it would never run out.
    e = e > 0.0f ? std::min(e, 1e20f) : 0.0f;
    // New particles are aged in the frame that emits them. Adding that step back, plus a little,
    // keeps even an energy of 0 alive through it: 3 with a step of 0.02 starts at 3.021 and stands
    // at 3.001 afterwards.
    p.energy = e + d + 0.001f;
    p.startEnergy = e;
}

void ParticleEmitter::SpreadAlongFrame(ParticleRandom& random, Particle& p, const Vector3f& velocity, float d) const
{
    // Spreads particles as if born at random moments of the frame, so that they do not appear in
    // clumps. This assigns the position, so any offset for the emitter's shape has to be added
    // afterwards.
    p.position = m_PreviousEmitterPosition + velocity * random.Range(0.0f, d);
    p.position += (m_EmitterPosition - m_PreviousEmitterPosition) * random.Value01();
}

// A uniform random point in the unit ball, stretched by m_RndVelocity per axis and then rotated.
// Uniform height and angle cover the sphere's surface evenly.
Vector3f ParticleEmitter::RandomBallVelocity(ParticleRandom& random, const Matrix3x3f& rotation) const
{
    const float z = random.Range(-1.0f, 1.0f);
    const float a = random.Range(0.0f, 6.2831855f);
    // Volume grows with the cube of the radius, so the cube root keeps points from crowding the
    // centre: a draw of 0.125 gives radius 0.5.
    const float k = std::pow(random.Value01(), 1.0f / 3.0f);
    const float s = std::sqrt(1.0f - z * z);
    const Vector3f r(s * std::cos(a) * k, s * std::sin(a) * k, z * k);
    return rotation.MultiplyVector3(Vector3f(r.x * m_RndVelocity.x, r.y * m_RndVelocity.y, r.z * m_RndVelocity.z));
}

void ParticleEmitter::InitSpinColorAndSize(ParticleRandom& random, Particle& p) const
{
    // With random rotation off no number is drawn, so the switch shifts the later draws from this
    // generator. The angular velocity takes its draw even when its range is 0.
    p.rotation = m_RndRotation ? random.Range(0.0f, 6.2831855f) : 0.0f;
    p.angularVelocity =
        ParticleDegreesToRadians(m_AngularVelocity + random.Range(-m_RndAngularVelocity, m_RndAngularVelocity));
    p.color = ColorRGBA32(255, 255, 255, 255);
    p.size = random.Range(m_MinSize, m_MaxSize);
}

// Only settings are transferred; particles, positions and the emission remainder are not. Values
// are read without the setters' clamping, which is why Update, TimedEmit and InitParticleEnergy
// handle negative and NaN values themselves.
template<class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    transfer.Transfer(m_Emit, "m_Emit", kSimpleEditorFlag);
    transfer.Align();
    transfer.Transfer(m_MinSize, "minSize", kSimpleEditorFlag);
    transfer.Transfer(m_MaxSize, "maxSize", kSimpleEditorFlag);
    transfer.Transfer(m_MinEnergy, "minEnergy", kSimpleEditorFlag);
    transfer.Transfer(m_MaxEnergy, "maxEnergy", kSimpleEditorFlag);
    transfer.Transfer(m_MinEmission, "minEmission", kSimpleEditorFlag);
    transfer.Transfer(m_MaxEmission, "maxEmission", kSimpleEditorFlag);
    transfer.Transfer(m_WorldVelocity, "worldVelocity", kVectorFlags);
    transfer.Transfer(m_LocalVelocity, "localVelocity", kVectorFlags);
    transfer.Transfer(m_RndVelocity, "rndVelocity", kVectorFlags);
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(m_TangentVelocity, "tangentVelocity", kPlainVectorFlags);
    transfer.Transfer(m_AngularVelocity, "angularVelocity", kSimpleEditorFlag);
    transfer.Transfer(m_RndAngularVelocity, "rndAngularVelocity", kSimpleEditorFlag);
    transfer.Transfer(m_RndRotation, "rndRotation", kSimpleEditorFlag);
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}

} // namespace Tavro
