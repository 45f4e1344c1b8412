// The animator's ageing, colour keys, forces and autodestruct, and the world
// collider's bounces and collision messages.

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Filters/Particles/Tests/ParticleTestSupport.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"

using namespace Tavro;

namespace ParticleCollisionTest
{
// Records every "OnParticleCollision" and runs the test's reaction.
std::vector<std::string> gJournal;
// May be empty, in which case a message is only recorded.
std::function<void(GameObject&)> gReaction;

// Sits on both the particles' object and the wall, so one journal shows who was told and in what
// order.
class CollisionJournal : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(CollisionJournal, Component)
public:
    CollisionJournal(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    // The message carries the other object as a pointer stored in its data field. An entry reads
    // "receiver<other", so "wall<particles" means the wall was told about the particles.
    static void Note(void* receiver, int, MessageData& data)
    {
        CollisionJournal* self = static_cast<CollisionJournal*>(receiver);
        Object* other = reinterpret_cast<Object*>(data.data);
        // The names are recorded before the reaction runs, because the reaction may try to destroy
        // the receiver.
        gJournal.push_back(std::string(self->GetGameObject().GetName()) + "<" + other->GetName());
        if (gReaction)
            gReaction(self->GetGameObject());
    }
};
IMPLEMENT_CLASS(CollisionJournal, 221)
} // namespace ParticleCollisionTest

using ParticleCollisionTest::CollisionJournal;
using ParticleCollisionTest::gJournal;
using ParticleCollisionTest::gReaction;

namespace
{
class AnimatorTest : public ParticleFixture
{
protected:
    void RegisterTestClasses() override
    {
        // The same 221 has to appear here, in IMPLEMENT_CLASS and in the message registration,
        // since it ties the three together.
        Object::RegisterClassCallbacks(221, CollisionJournal::RegisterClass, nullptr, nullptr, nullptr);
    }
    void SetUp() override
    {
        ParticleFixture::SetUp();
        // Comes before BuildMessageHandler, so that the tables built there know the journal's
        // callback.
        RegisterMessageCallback(221, kParticleCollisionEvent, CollisionJournal::Note, kGameObjectClassID);
        BuildMessageHandler();
        // The journal and the reaction are globals and would otherwise carry over from the test
        // before.
        gJournal.clear();
        gReaction = nullptr;
    }
    void TearDown() override
    {
        // Dropped before the objects go, so no test's reaction can run during teardown.
        gReaction = nullptr;
        ParticleFixture::TearDown();
    }

    // An emitter that does not emit by itself, with an animator.
    GameObject* MakeAnimated(std::vector<const char*> extra = {})
    {
        std::vector<const char*> components = {"EllipsoidParticleEmitter", "ParticleAnimator"};
        components.insert(components.end(), extra.begin(), extra.end());
        GameObject* go = Make("particles", components);
        // Leaves the particle counts entirely to what a test adds, until it switches emission on
        // itself.
        Get<ParticleEmitter>(go)->SetEmit(false);
        return go;
    }
    // Adds a particle that may already be part way through its life. EmitOne sets the start energy
    // equal to the energy, so it is overwritten afterwards on the last element, where EmitOne
    // appends.
    static void Add(ParticleEmitter& emitter, const Vector3f& position, const Vector3f& velocity, float energy,
                    float startEnergy, float size = 1.0f)
    {
        emitter.EmitOne(position, velocity, size, energy, ColorRGBA32(0, 0, 0, 0), 0, 0);
        emitter.GetParticles().back().startEnergy = startEnergy;
    }
};
} // namespace

TEST_F(AnimatorTest, ColoursBlendBetweenTheKeysByRemainingLife)
{
    ParticleAnimator animator(kMemBaseObject, kCreateOnMainThread);
    // Key 0 is the colour at birth and key 4 the one at death, as t falls from 4 to 0 over the
    // life.
    const ColorRGBAf keys[5] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    animator.SetColorAnimation(keys);
    struct Case
    {
        float energyAfter, startEnergy;
        ColorRGBA32 expected;
    };
    // t = 4 e / s: 2 is key 2 exactly; 3.6 moves 153/256 from key 1 to
    // key 0; a newborn one 255/256 from key 1 to key 0.
    const Case cases[] = {{2.0f, 4.0f, ColorRGBA32(0, 0, 255, 255)},
                          {0.9f, 1.0f, ColorRGBA32(152, 102, 0, 255)},
                          {1.0f, 1.0f, ColorRGBA32(254, 0, 0, 255)}};
    for (const Case& c : cases)
    {
        ParticleArray particles(1);
        // Update takes the step off the energy before it picks the colour, so the step of 0.5 is
        // added here to arrive at energyAfter.
        particles[0].energy = c.energyAfter + 0.5f;
        particles[0].startEnergy = c.startEnergy;
        EmitterFrameInfo info;
        animator.Update(particles, info, 0.5f);
        ASSERT_EQ(1u, particles.size());
        // The expected channels are truncated. With energy 0.9 of 1, t is 3.6 and the fraction 0.6
        // * 256 = 153.6 becomes 153. Red is then 255 * 153 / 256 = 152.4, so 152, and green 255 *
        // 103 / 256 = 102.6, so 102.
        EXPECT_EQ(c.expected.GetUInt32(), particles[0].color.GetUInt32())
            << int(particles[0].color.r) << " " << int(particles[0].color.g) << " " << int(particles[0].color.b);
    }
}

TEST_F(AnimatorTest, DampingForcesAndGrowthActPerSecond)
{
    ParticleAnimator animator(kMemBaseObject, kCreateOnMainThread);
    animator.SetDamping(0.5f);
    animator.SetSizeGrow(1.0f);
    ParticleArray particles(1);
    // An energy of 10 outlasts the second simulated below, so the particle is still there to be
    // read.
    particles[0].energy = 10;
    particles[0].startEnergy = 10;
    particles[0].velocity = Vector3f(8, 0, 0);
    particles[0].size = 1;
    particles[0].angularVelocity = 2;
    EmitterFrameInfo info;
    // The largest size is worked out from these two: 1 * (1 + 1)^3 = 8, the size a particle
    // reaches if it grows for the longest life.
    info.maxEmitSize = 1;
    info.maxEnergy = 3;
    // A copy of the shared generator, taken before the updates, so the number of draws can be
    // replayed on it.
    ParticleRandom before = GetAnimatorRandom();
    // Ten steps of 0.1 make one second, which shows that the rates do not depend on the frame
    // length: 8 * 0.5 = 4 for the speed and 1 * 2 = 2 for the size.
    for (int i = 0; i < 10; i++)
        animator.Update(particles, info, 0.1f);
    EXPECT_NEAR(4.0f, particles[0].velocity.x, 1e-4f) << "damping 0.5 halves the speed in a second";
    EXPECT_NEAR(2.0f, particles[0].size, 1e-4f);
    EXPECT_NEAR(2.0f, particles[0].rotation, 1e-5f);
    EXPECT_NEAR(8.0f, info.maxParticleSize, 1e-4f) << "max size times 2 to the max energy";
    // A zero random force still draws three numbers per particle and frame.
    for (int i = 0; i < 30; i++)
        before.Next();
    EXPECT_EQ(before.Next(), GetAnimatorRandom().Next());

    animator.SetSizeGrow(-0.5f);
    animator.Update(particles, info, 0.1f);
    // A shrinking particle is largest at birth, so the bound stays at the emitted size and no
    // growth factor applies.
    EXPECT_EQ(1.0f, info.maxParticleSize);
}

TEST_F(AnimatorTest, DeadParticlesAreReplacedByTheLastInTheSamePass)
{
    GameObject* go = MakeAnimated();
    ParticleEmitter* emitter = Get<ParticleEmitter>(go);
    // Its energy of 0.05 is less than the step of 0.1, so this one dies in the update.
    Add(*emitter, Vector3f(1, 0, 0), Vector3f(), 0.05f, 1);
    Add(*emitter, Vector3f(2, 0, 0), Vector3f(), 5, 5);
    Add(*emitter, Vector3f(3, 0, 0), Vector3f(1, 0, 0), 5, 5);
    emitter->Update(0.1f);
    ASSERT_EQ(2, emitter->GetParticleCount());
    EXPECT_NEAR(3.1f, emitter->GetParticles()[0].position.x, 1e-6f) << "the third moved into slot 0 and was processed";
    // Aged once, 5 - 0.1, so the moved particle was neither skipped nor processed twice.
    EXPECT_EQ(4.9f, emitter->GetParticles()[0].energy);
    // The second particle keeps its slot, but the order of the array is not kept: the third now
    // stands before it.
    EXPECT_EQ(2.0f, emitter->GetParticles()[1].position.x);
}

TEST_F(AnimatorTest, AutodestructDestroysTheGameObjectThroughTheDelayedCalls)
{
    // A one-shot emitter: destroyed in the update after its last particle died.
    GameObject* burst = MakeAnimated();
    ParticleEmitter* emitter = Get<ParticleEmitter>(burst);
    emitter->SetOneShot(true);
    // The burst of three outlives the first update of 0.05 and runs out in the second one of 0.1.
    emitter->SetMinEmission(3);
    emitter->SetMaxEmission(3);
    emitter->SetMinEnergy(0.1f);
    emitter->SetMaxEnergy(0.1f);
    emitter->SetEmit(true);
    Get<ParticleAnimator>(burst)->SetAutodestruct(true);
    // The pointer cannot be used to check for destruction, so the object is looked up by its ID.
    const InstanceID burstID = burst->GetInstanceID();
    emitter->Update(0.05f);
    EXPECT_EQ(3, emitter->GetParticleCount());
    // SetAutodestruct leaves the state at 1, and an update that sees particles moves it to 2.
    // Without that step a new object would be destroyed before it ever emitted.
    EXPECT_EQ(2, Get<ParticleAnimator>(burst)->GetAutodestructState());
    emitter->Update(0.1f);
    EXPECT_EQ(0, emitter->GetParticleCount());
    // Destruction is queued as a delayed call, so the queue has to run after each emitter update
    // before the lookup says anything.
    GetDelayedCallManager().Update(kDelayedCallRunAtNextPass);
    ASSERT_NE(nullptr, LookUpObjectInIDMap(burstID)) << "nothing is destroyed while particles died this update";
    emitter->Update(0.1f);
    // A one-shot emitter normally bursts again once it is empty, which would keep the object alive
    // for good.
    EXPECT_EQ(0, emitter->GetParticleCount()) << "no new burst";
    GetDelayedCallManager().Update(kDelayedCallRunAtNextPass);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(burstID));

    // A stream switched off after emitting, with no particle ever.
    GameObject* stream = MakeAnimated();
    ParticleEmitter* quiet = Get<ParticleEmitter>(stream);
    // With a rate of 0 no particle can arm the autodestruct, so here the emitter being switched on
    // has to do it.
    quiet->SetMinEmission(0);
    quiet->SetMaxEmission(0);
    quiet->SetEmit(true);
    Get<ParticleAnimator>(stream)->SetAutodestruct(true);
    const InstanceID streamID = stream->GetInstanceID();
    quiet->Update(0.1f);
    GetDelayedCallManager().Update(kDelayedCallRunAtNextPass);
    ASSERT_NE(nullptr, LookUpObjectInIDMap(streamID));
    // While emission is on, an empty emitter is just waiting. Only switching it off makes the
    // object finished.
    quiet->SetEmit(false);
    quiet->Update(0.1f);
    GetDelayedCallManager().Update(kDelayedCallRunAtNextPass);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(streamID));
}

TEST_F(AnimatorTest, ReadingClampsDampingAndKeepsTheAutodestructState)
{
    ParticleAnimator animator(kMemBaseObject, kCreateOnMainThread);
    // 1.7 lies above the allowed range and has to come back from the read as 1.
    animator.SetDamping(1.7f);
    animator.SetAutodestruct(true);
    const std::vector<UInt8> bytes = WriteObjectBytes(animator);
    ParticleAnimator read(kMemBaseObject, kCreateOnMainThread);
    ASSERT_TRUE(ReadObjectBytes(read, bytes));
    EXPECT_EQ(1.0f, read.GetDamping());
    // The file holds only a bool, so a fresh animator reads true as state 1, asked for but not yet
    // armed.
    EXPECT_EQ(1, read.GetAutodestructState());
    // The layout: bool, padding, five colours, two vectors, a float, two
    // vectors, a float and two bools.
    EXPECT_EQ(bytes.size(), WriteObjectBytes(read).size());
    // 82 bytes in all, counted from the end of the data so that the size of what the base class
    // writes first does not matter.
    const size_t tail = 4 + 20 + 24 + 4 + 24 + 4 + 2;
    ASSERT_GE(bytes.size(), tail);
    EXPECT_EQ(1, bytes[bytes.size() - 1]) << "autodestruct";
    // Skips the bool with its padding, then the red, green and blue bytes. No colour was set, so
    // 10 is the default alpha.
    EXPECT_EQ(10, bytes[bytes.size() - tail + 4 + 3]) << "key 0's alpha";

    // One living particle is enough for the update to arm the state.
    ParticleArray particles(1);
    particles[0].energy = particles[0].startEnergy = 5;
    EmitterFrameInfo info;
    read.Update(particles, info, 0.1f);
    EXPECT_EQ(2, read.GetAutodestructState());
    // The bytes say just true. Taking that as 1 would disarm an animator that has already seen
    // particles.
    ASSERT_TRUE(ReadObjectBytes(read, bytes));
    EXPECT_EQ(2, read.GetAutodestructState()) << "a state of 2 survives a re-read";

    // A NaN damping from a damaged file would turn every velocity into NaN.
    std::vector<UInt8> damaged = bytes;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Damping is the last float, directly before the two closing bools.
    memcpy(&damaged[damaged.size() - 2 - 4], &nan, 4);
    ASSERT_TRUE(ReadObjectBytes(read, damaged));
    // NaN compares false with both limits, so an ordinary range check alone would let it through.
    EXPECT_EQ(0.0f, read.GetDamping());
}

namespace
{
// Builds on the animator's fixture for its particles and for the journal's registration.
class ColliderTest : public AnimatorTest
{
protected:
    // A wall whose face looks down -x at x = 5.
    BoxCollider* MakeWall(int layer = 0)
    {
        // The box is centred at 5.5 and reaches 0.5 to each side, which puts the face at 5.
        GameObject* wall = Make("wall", {"CollisionJournal"}, Vector3f(5.5f, 0, 0));
        wall->SetLayer(layer);
        return static_cast<BoxCollider*>(AddComponentChecked(*wall, kBoxColliderClassID, nullptr, nullptr));
    }
    // Particles that have just moved into the wall.
    GameObject* MakeCollider(float size = 0.2f)
    {
        GameObject* go = MakeAnimated({"WorldParticleCollider", "CollisionJournal"});
        go->SetName("particles");
        ParticleEmitter* emitter = Get<ParticleEmitter>(go);
        // At speed 10 and a step of 0.01 the particle came from 5.05 - 0.1 = 4.95, so its path
        // crosses the face at 5.
        Add(*emitter, Vector3f(5.05f, 0, 0), Vector3f(10, 0, 0), 5, 5, size);
        return go;
    }
    // Runs the collider alone, without ageing or moving the particles first, so the results come
    // from the collision only.
    void Collide(GameObject* go, float d = 0.01f)
    {
        ParticleEmitter* emitter = Get<ParticleEmitter>(go);
        Get<WorldParticleCollider>(go)->Update(emitter->GetParticles(), emitter->GetFrameInfo(), d);
    }
};
} // namespace

TEST_F(ColliderTest, AHitBouncesAndPlacesTheParticleOffTheSurface)
{
    BoxCollider* wall = MakeWall();
    ASSERT_NE(nullptr, wall);
    RaycastHit probe;
    // Proves that the wall can be hit by a ray before the particle test relies on it.
    ASSERT_TRUE(m_Physics->Raycast(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 100.0f, probe, -1));
    GameObject* go = MakeCollider(2.0f);
    Collide(go);
    const Particle& p = Get<ParticleEmitter>(go)->GetParticles()[0];
    // Half the size of 2 keeps the particle 1 away from the face, with a further 0.02 between
    // them, so it ends at 3.98.
    EXPECT_NEAR(5.0f - 1.02f, p.position.x, 1e-4f);
    // No bounce factor is set, so the default applies and the speed of 10 comes back as 5.
    EXPECT_NEAR(-5.0f, p.velocity.x, 1e-4f);
    EXPECT_TRUE(gJournal.empty()) << "no messages unless asked";
}

TEST_F(ColliderTest, BouncesKillSlowAndSpentParticlesAndMasksFilter)
{
    struct Case
    {
        float bounce, minKill, energyLoss;
        UInt32 mask;
        int survivors;
    };
    // In turn: a bounce of 0 leaves speed 0, below the limit of 0.1; a loss of 5 uses up the
    // energy of 5; a loss of 1 leaves 4, so the particle lives; an empty mask hits nothing, so the
    // settings of the first case do no harm.
    const Case cases[] = {{0.0f, 0.1f, 0.0f, 0xFFFFFFFF, 0},
                          {0.5f, 0.0f, 5.0f, 0xFFFFFFFF, 0},
                          {0.5f, 0.0f, 1.0f, 0xFFFFFFFF, 1},
                          {0.0f, 0.1f, 0.0f, 0u, 1}};
    MakeWall();
    for (const Case& c : cases)
    {
        GameObject* go = MakeCollider();
        WorldParticleCollider* collider = Get<WorldParticleCollider>(go);
        collider->SetBounceFactor(c.bounce);
        collider->SetMinKillVelocity(c.minKill);
        collider->SetCollisionEnergyLoss(c.energyLoss);
        collider->SetCollidesWith(c.mask);
        // A resting particle never collides.
        Add(*Get<ParticleEmitter>(go), Vector3f(5.2f, 0, 0), Vector3f(0, 0, 0), 5, 5);
        Collide(go);
        // The resting particle is always the extra one in the count.
        EXPECT_EQ(c.survivors + 1, Get<ParticleEmitter>(go)->GetParticleCount())
            << c.bounce << " " << c.minKill << " " << c.energyLoss << " " << c.mask;
        DestroyObjectImmediate(go, true);
    }
}

TEST_F(ColliderTest, AHitTellsTheParticlesObjectFirstThenTheHitObject)
{
    MakeWall();
    GameObject* go = MakeCollider();
    Get<WorldParticleCollider>(go)->SetSendCollisionMessage(true);
    Collide(go);
    // One hit gives exactly two messages, and vector equality checks their order as well.
    EXPECT_EQ((std::vector<std::string>{"particles<wall", "wall<particles"}), gJournal);
}

TEST_F(ColliderTest, HandlersThatChangeTheParticlesOrDestroyObjectsAreSafe)
{
    MakeWall();
    struct Case
    {
        const char* what;
        std::function<void(GameObject&)> reaction;
    };
    const Case cases[] = {
        {"clear", [](GameObject& go) {
             // The reaction also runs for the wall, which has no emitter, so the query may return
             // null.
             if (ParticleEmitter* e = go.QueryComponent<ParticleEmitter>())
                 e->ClearParticles();
         }},
        {"emit", [](GameObject& go) {
             // Makes the particle array grow in the middle of the collision, when its storage may
             // move and old references to particles end.
             if (ParticleEmitter* e = go.QueryComponent<ParticleEmitter>())
                 e->EmitFromScript(2000);
         }},
        {"destroy", [](GameObject& go) { DestroyObjectImmediate(&go, false); }},
    };
    for (const Case& c : cases)
    {
        GameObject* go = MakeCollider();
        const InstanceID id = go->GetInstanceID();
        ParticleEmitter* emitter = Get<ParticleEmitter>(go);
        // With the one from MakeCollider there are 21 particles, all heading into the wall, so
        // hits remain after the first reaction.
        for (int i = 0; i < 20; i++)
            Add(*emitter, Vector3f(5.05f, float(i) * 0.01f, 0), Vector3f(10, 0, 0), 5, 5);
        Get<WorldParticleCollider>(go)->SetSendCollisionMessage(true);
        gReaction = c.reaction;
        {
            // Keeps what the reactions print, such as a refused destruction, inside this block.
            ConsoleCapture capture;
            Collide(go);
        }
        // Reset before the object is really destroyed below.
        gReaction = nullptr;
        EXPECT_NE(nullptr, LookUpObjectInIDMap(id)) << c.what << ": immediate destruction is refused";
        // The emitter pointer is still usable here only because its object survived the reaction.
        EXPECT_LE(emitter->GetParticleCount(), kMaxLegacyParticles) << c.what;
        DestroyObjectImmediate(go, true);
    }
}
