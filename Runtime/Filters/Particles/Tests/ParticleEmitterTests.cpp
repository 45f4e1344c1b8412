// The legacy emitter: its generators, the particle record as scripts write
// and read it, the serialized layout, and the frame's timed emission.

#include <cmath>
#include <limits>

#include "Runtime/Filters/Particles/Tests/ParticleTestSupport.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"

using namespace Tavro;

namespace
{
class EmitterTest : public ParticleFixture
{
protected:
    // A new emitter has emission on by default, so it streams in every Frame unless a test turns
    // it off.
    EllipsoidParticleEmitter* MakeEmitter(const Vector3f& position = Vector3f(0, 0, 0))
    {
        return Get<EllipsoidParticleEmitter>(Make("emitter", {"EllipsoidParticleEmitter"}, position));
    }

    // A start energy of 0 is allowed, since assigning the records raises it to the energy.
    // Position, velocity and rotation start at zero.
    static ScriptParticle Record(float energy, float startEnergy = 0.0f)
    {
        ScriptParticle r = {};
        r.energy = energy;
        r.startEnergy = startEnergy;
        r.size = 1.0f;
        r.color = ColorRGBAf(1, 1, 1, 1);
        return r;
    }
};
} // namespace

TEST(ParticleRandom, SeedsGiveTheXorshiftSequence)
{
    struct Case
    {
        uint32_t seed;
        uint32_t first[3];
    };
    // Fixed outputs pin the sequence itself, so a change to the seeding or to the shifts shows up
    // at once.
    const Case cases[] = {{5, {2262068647u, 3082244601u, 2404208486u}},
                          {3, {2976518176u, 1097723169u, 2956625211u}},
                          {4, {471800340u, 1567401615u, 2027683624u}},
                          {2, {1186273981u, 3867984362u, 3765237486u}}};
    for (const Case& c : cases)
    {
        ParticleRandom random(c.seed);
        for (uint32_t expected : c.first)
            EXPECT_EQ(expected, random.Next()) << "seed " << c.seed;
    }
    ParticleRandom random(5);
    // 23 low bits of the first output (5533095) times 1/8388607.
    EXPECT_EQ(5533095.0f * 1.1920930376163597e-07f, random.Value01());
    // Both generators start from seed 5, so u is the very number that Range draws.
    ParticleRandom ends(5);
    const float u = ParticleRandom(5).Value01();
    // The draw weights the lower bound: u is about 0.66, which gives 0.66 * 2 + 0.34 * 10, about
    // 4.72. A draw of 1 therefore gives the minimum, and swapping the weights would change every
    // emitted value.
    EXPECT_EQ(u * 2.0f + (1.0f - u) * 10.0f, ends.Range(2.0f, 10.0f));
}

TEST_F(EmitterTest, AssignedParticlesDropTheDeadRaiseStartEnergyAndConvertColours)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    // Energies 1, 0, 2 and -1: the second and fourth are dead and dropped, and the third has more
    // energy than its start energy of 1.
    ScriptParticle records[4] = {Record(1), Record(0), Record(2, 1), Record(-1)};
    records[0].rotation = 90.0f;
    // Outside the range the channels clamp to 255 and 0, and 0.5 * 255 = 127.5 rounds up to 128.
    records[0].color = ColorRGBAf(1.5f, -0.2f, 0.5f, 1.0f);
    records[2].color = ColorRGBAf(std::numeric_limits<float>::quiet_NaN(), 1, 1, 1);
    records[3].position = Vector3f(100, 0, 0);
    emitter->SetParticles(records, 4);
    ASSERT_EQ(2, emitter->GetParticleCount());
    const Particle& first = emitter->GetParticles()[0];
    EXPECT_EQ(1.0f, first.energy);
    // Scripts give degrees while the particle stores radians, so 90 becomes half of pi.
    EXPECT_NEAR(kParticlePi / 2, first.rotation, 1e-6f);
    EXPECT_EQ(255, first.color.r);
    EXPECT_EQ(0, first.color.g);
    EXPECT_EQ(128, first.color.b);
    EXPECT_EQ(255, first.color.a);
    const Particle& second = emitter->GetParticles()[1];
    EXPECT_EQ(2.0f, second.energy);
    EXPECT_EQ(2.0f, second.startEnergy) << "start energy is raised to the energy";
    EXPECT_EQ(0, second.color.r) << "a NaN channel converts to 0";
    // Every record grows the box, also the dropped ones.
    EXPECT_EQ(100.0f, emitter->GetFrameInfo().aabb.m_Max.x);

    // Reading converts back to degrees, but the colour has been through 8 bits and returns as 128
    // / 255 rather than 0.5.
    ScriptParticle back[2];
    ASSERT_TRUE(emitter->GetParticles(back, 0, 2));
    EXPECT_NEAR(90.0f, back[0].rotation, 1e-4f);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, back[0].color.b);
}

TEST_F(EmitterTest, TooManyParticlesAreCutAndReadsOutOfRangeCopyNothing)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    std::vector<ScriptParticle> records(20000, Record(1));
    {
        ConsoleCapture capture;
        emitter->SetParticles(records.data(), int(records.size()));
        // One message for the whole assignment, not one for each particle that was cut.
        EXPECT_EQ(1, int(capture.Count("You are assigning more than 16250 particles")));
    }
    EXPECT_EQ(16250, emitter->GetParticleCount());

    emitter->SetParticles(records.data(), 12);
    ScriptParticle out[10] = {};
    // A marker, which shows that a refused read leaves the caller's buffer alone.
    out[0].size = 7;
    ConsoleCapture capture;
    // Particles 5 to 14 are asked for but only 12 exist. The read is refused as a whole, although
    // the first seven could have been copied.
    EXPECT_FALSE(emitter->GetParticles(out, 5, 10));
    EXPECT_EQ(1, int(capture.Count("Reading out of bounds particles")));
    EXPECT_EQ(7.0f, out[0].size);
}

TEST_F(EmitterTest, EmitOneAppendsButListsOnlyOnAnActiveObject)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    // An inactive object has to leave the emitter list, while its particles can still be added to
    // and read.
    emitter->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(emitter->IsListed());
    emitter->EmitOne(Vector3f(1, 2, 3), Vector3f(0, 1, 0), 0.5f, 2.0f, ColorRGBA32(1, 2, 3, 4), 180.0f, 360.0f);
    ASSERT_EQ(1, emitter->GetParticleCount());
    const Particle& p = emitter->GetParticles()[0];
    EXPECT_EQ(2.0f, p.startEnergy);
    // Both angles arrive in degrees: 180 becomes pi, and 360 per second becomes 2 pi.
    EXPECT_NEAR(kParticlePi, p.rotation, 1e-6f);
    EXPECT_NEAR(2 * kParticlePi, p.angularVelocity, 1e-6f);
    EXPECT_FALSE(emitter->IsListed());
    // Activation lists the emitter with the particle it gained while inactive.
    emitter->GetGameObject().Activate();
    EXPECT_TRUE(emitter->IsListed());
    emitter->EmitOne(Vector3f(), Vector3f(), 1, 1, ColorRGBA32(), 0, 0);
    EXPECT_EQ(2, emitter->GetParticleCount());
}

TEST_F(EmitterTest, TheEllipsoidEmitterWritesItsLayoutAndReadsItBack)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    // The values differ from each other and from the defaults, so two swapped fields or a skipped
    // one would show.
    emitter->SetMinSize(0.25f);
    emitter->SetWorldVelocity(Vector3f(1, 2, 3));
    emitter->SetTangentVelocity(Vector3f(4, 5, 6));
    emitter->SetOneShot(true);
    emitter->SetEllipsoid(Vector3f(7, 8, 9));
    emitter->SetMinEmitterRange(0.5f);
    const std::vector<UInt8> bytes = WriteObjectBytes(*emitter);
    // After the component: two bools and padding, six floats, three
    // vectors, a float, a vector, two floats, three bools, padding, then
    // the ellipsoid's vector and float.
    ASSERT_GE(bytes.size(), 108u);
    // The sizes add up to 4 + 24 + 36 + 4 + 12 + 8 + 4 + 12 + 4 = 108. Counting from the end
    // leaves out whatever the component writes before.
    const size_t base = bytes.size() - 108;
    auto floatAt = [&bytes, base](size_t offset) {
        float value;
        // Copied rather than cast, as bytes in a vector are not floats to the language.
        memcpy(&value, &bytes[base + offset], 4);
        return value;
    };
    EXPECT_EQ(1, bytes[base]);       // m_Enabled
    EXPECT_EQ(1, bytes[base + 1]);   // m_Emit
    EXPECT_EQ(0.25f, floatAt(4));    // minSize
    EXPECT_EQ(50.0f, floatAt(20));   // minEmission
    EXPECT_EQ(1.0f, floatAt(28));    // worldVelocity.x
    EXPECT_EQ(0.05f, floatAt(64));   // emitterVelocityScale
    EXPECT_EQ(4.0f, floatAt(68));    // tangentVelocity.x
    EXPECT_EQ(0, bytes[base + 88]);  // rndRotation
    EXPECT_EQ(1, bytes[base + 89]);  // Simulate in Worldspace?
    EXPECT_EQ(1, bytes[base + 90]);  // m_OneShot
    EXPECT_EQ(7.0f, floatAt(92));    // m_Ellipsoid.x
    EXPECT_EQ(0.5f, floatAt(104));   // m_MinEmitterRange

    // This copy is not attached to a game object, so the test has to delete it itself.
    EllipsoidParticleEmitter* copy = Object::Produce<EllipsoidParticleEmitter>();
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    // Writing the copy again has to give the same bytes, which covers the fields that are not
    // checked one by one.
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));
    EXPECT_EQ(Vector3f(4, 5, 6), copy->GetTangentVelocity());
    DeleteObject(copy);
}

TEST_F(EmitterTest, AStreamCarriesFractionsAndReservesTheSteadyPopulation)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    const float d = 1.0f / 60.0f;
    Frame(d);
    EXPECT_EQ(0, emitter->GetParticleCount());
    // 50 per second over 1/60 s is 0.8333, too little for a particle. The next frame brings it to
    // 1.667, which emits one and carries 0.667.
    EXPECT_NEAR(0.8333f, emitter->GetEmissionRemainder(), 1e-3f);
    // Room for a steady population of 150 and one more, reserved before the first particle exists.
    EXPECT_EQ(151u, emitter->GetParticles().capacity());
    Frame(d);
    EXPECT_EQ(1, emitter->GetParticleCount());
    for (int i = 0; i < 58; i++)
        Frame(d);
    // No animator: nothing dies, and one second gives 50.
    EXPECT_EQ(50, emitter->GetParticleCount());

    // A product of 100000 reserves 16251 and never holds more than the cap.
    emitter->SetMaxEmission(100000);
    emitter->SetMinEmission(100000);
    // Each frame asks for 10000 particles, so the second one already meets the cap and the others
    // have to add nothing.
    for (int i = 0; i < 12; i++)
        Frame(0.1f);
    EXPECT_EQ(16251u, emitter->GetParticles().capacity());
    EXPECT_EQ(16250, emitter->GetParticleCount());
}

TEST_F(EmitterTest, FramesShorterThanATenthOfAMillisecondUpdateNothing)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    // At this rate even 0.00005 s would give 5 particles, so a count of 0 means that the frame was
    // skipped.
    emitter->SetMinEmission(100000);
    emitter->SetMaxEmission(100000);
    Frame(0.00005f);
    EXPECT_EQ(0, emitter->GetParticleCount());
    // The skipped time is not saved up in the remainder either.
    EXPECT_EQ(0.0f, emitter->GetEmissionRemainder());
}

TEST_F(EmitterTest, AOneShotBurstWaitsUntilEveryParticleDied)
{
    GameObject* go = Make("burst", {"EllipsoidParticleEmitter", "ParticleAnimator"});
    EllipsoidParticleEmitter* emitter = Get<EllipsoidParticleEmitter>(go);
    emitter->SetOneShot(true);
    // The fraction of 10.4 is dropped in a burst, which gives 10 each time and never an eleventh.
    emitter->SetMinEmission(10.4f);
    emitter->SetMaxEmission(10.4f);
    emitter->SetMinEnergy(0.5f);
    emitter->SetMaxEnergy(0.5f);
    Frame(0.1f);
    EXPECT_EQ(10, emitter->GetParticleCount());
    // The ten are still alive, so no second burst may start.
    Frame(0.1f);
    EXPECT_EQ(10, emitter->GetParticleCount());
    // 0.6 + 0.001 s of life: alive after six frames, gone in the seventh.
    for (int i = 0; i < 4; i++)
        Frame(0.1f);
    EXPECT_EQ(10, emitter->GetParticleCount());
    Frame(0.1f);
    EXPECT_EQ(0, emitter->GetParticleCount());
    // The frame in which the last particle dies does not emit. The burst comes one frame later,
    // which gives an autodestruct the chance to act first.
    Frame(0.1f);
    EXPECT_EQ(10, emitter->GetParticleCount()) << "the next burst";
}

TEST_F(EmitterTest, NegativeEnergiesAndRatesAreClampedWhereTheyAreUsed)
{
    // The file's values, which the scripts' setters would clamp; a NaN from
    // a damaged file counts as 0 too (such particles would never run out).
    for (const float energy : {-1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        EllipsoidParticleEmitter* emitter = MakeEmitter();
        // The values are patched into the written bytes, at the offsets of the layout test above,
        // because the setters would not let them pass.
        std::vector<UInt8> bytes = WriteObjectBytes(*emitter);
        const size_t base = bytes.size() - 108;
        memcpy(&bytes[base + 12], &energy, 4); // minEnergy
        memcpy(&bytes[base + 16], &energy, 4); // maxEnergy
        ASSERT_TRUE(ReadObjectBytes(*emitter, bytes));
        Frame(0.5f);
        EXPECT_EQ(0.0f, emitter->GetFrameInfo().maxEnergy) << energy;
        // The stream reserves no room for a steady population of 0 particles.
        EXPECT_EQ(0, emitter->GetParticleCount()) << energy;
        // An emit from a script does not depend on the room reserved for the stream, so it still
        // yields particles to look at.
        emitter->EmitFromScript(3);
        ASSERT_GT(emitter->GetParticleCount(), 0) << energy;
        const Particle& p = emitter->GetParticles()[0];
        EXPECT_EQ(0.0f, p.startEnergy) << energy;
        // A new particle gets the frame's time and 0.001 s on top of its start energy, so even one
        // with no life of its own has a positive energy when it is added.
        EXPECT_FLOAT_EQ(m_Time->GetDeltaTime() + 0.001f, p.energy) << energy;
    }

    // A negative rate emits nothing but is carried in the remainder.
    EllipsoidParticleEmitter* negative = MakeEmitter();
    std::vector<UInt8> rates = WriteObjectBytes(*negative);
    const float minusTen = -10.0f;
    // Offsets 20 and 24 hold the smallest and the largest emission. Both are set, so any random
    // pick between them is -10.
    memcpy(&rates[rates.size() - 108 + 20], &minusTen, 4);
    memcpy(&rates[rates.size() - 108 + 24], &minusTen, 4);
    ASSERT_TRUE(ReadObjectBytes(*negative, rates));
    Frame(0.5f);
    EXPECT_EQ(0, negative->GetParticleCount());
    // Uses the time manager's own delta, the one the emitter was given, rather than the 0.5 passed
    // to Frame.
    EXPECT_FLOAT_EQ(-10.0f * m_Time->GetDeltaTime(), negative->GetEmissionRemainder());
}

TEST_F(EmitterTest, AMovingWorldSpaceEmitterGivesItsMotionShareToNewParticles)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    // With an ellipsoid of size 0 the particles start at the emitter's centre, so their spread can
    // come only from its path.
    emitter->SetEllipsoid(Vector3f(0, 0, 0));
    emitter->SetMinEmission(1000);
    emitter->SetMaxEmission(1000);
    // The first frame settles the old position at the origin. Its particles are cleared, as they
    // have no motion to inherit.
    Frame(0.02f);
    emitter->ClearParticles();
    emitter->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(1, 0, 0));
    Frame(0.02f);
    ASSERT_GT(emitter->GetParticleCount(), 0);
    const float d = m_Time->GetDeltaTime();
    for (const Particle& p : emitter->GetParticles())
    {
        // The emitter moved 1 unit in d seconds and hands on the default share of 0.05: for d =
        // 0.02 that is 50 * 0.05 = 2.5.
        EXPECT_NEAR(0.05f / d, p.velocity.x, 1e-3f);
        // Spread over the path of the frame: between the two positions.
        EXPECT_GE(p.position.x, 0.0f);
        // The slack of 2.5 * d is 0.05 for a frame of 0.02 s, what a particle travels in one frame
        // at the inherited speed.
        EXPECT_LE(p.position.x, 1.0f + 2.5f * d);
    }

    // A local-space emitter adds nothing of its motion.
    EllipsoidParticleEmitter* local = MakeEmitter();
    // These particles are stored relative to the emitter and already follow it, so adding its
    // velocity would count the motion twice.
    local->SetUseWorldSpace(false);
    local->SetEllipsoid(Vector3f(0, 0, 0));
    local->SetMinEmission(1000);
    local->SetMaxEmission(1000);
    Frame(0.02f);
    local->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
    Frame(0.02f);
    for (const Particle& p : local->GetParticles())
        EXPECT_EQ(Vector3f(0, 0, 0), p.velocity);
}

TEST_F(EmitterTest, ScriptEmitsResetThePositionAndNeverPassTheCap)
{
    EllipsoidParticleEmitter* emitter = MakeEmitter();
    emitter->SetEmit(false);
    // Moved before the emit, so an old position left at the origin would show up as added
    // velocity.
    emitter->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(3, 0, 0));
    emitter->EmitFromScript(5);
    emitter->EmitFromScript(5);
    ASSERT_EQ(10, emitter->GetParticleCount());
    for (const Particle& p : emitter->GetParticles())
        EXPECT_EQ(Vector3f(0, 0, 0), p.velocity - emitter->GetRndVelocity());
    // The emit itself takes over the new position, with no frame in between.
    EXPECT_EQ(Vector3f(3, 0, 0), emitter->GetEmitterPosition());
    emitter->EmitFromScript(-4);
    EXPECT_EQ(10, emitter->GetParticleCount()) << "a negative count emits nothing";
    // Of the 10 asked for next, only 5 fit: 16245 + 5 = 16250.
    std::vector<ScriptParticle> records(16245, Record(1));
    emitter->SetParticles(records.data(), int(records.size()));
    emitter->EmitFromScript(10);
    EXPECT_EQ(16250, emitter->GetParticleCount());
    // A huge count on a full emitter is cut to the room left, which is none.
    emitter->EmitFromScript(2000000000);
    EXPECT_EQ(16250, emitter->GetParticleCount());
}

TEST_F(EmitterTest, ADisabledEmitterFreezesAndSimulateRunsOneStep)
{
    GameObject* go = Make("frozen", {"EllipsoidParticleEmitter", "ParticleAnimator"});
    EllipsoidParticleEmitter* emitter = Get<EllipsoidParticleEmitter>(go);
    emitter->SetEmit(false);
    emitter->EmitOne(Vector3f(), Vector3f(1, 0, 0), 1, 5, ColorRGBA32(), 0, 0);
    // Being disabled has to stop both ways in: the frame's update and a direct call to Update.
    emitter->SetEnabled(false);
    Frame(0.1f);
    emitter->Update(0.5f);
    EXPECT_EQ(Vector3f(0, 0, 0), emitter->GetParticles()[0].position);
    emitter->SetEnabled(true);
    // The time spent disabled is not made up for. One step of 0.5 moves the particle 1 * 0.5 and
    // ages it from 5 to 4.5, values a float holds exactly.
    emitter->Update(0.5f);
    EXPECT_EQ(Vector3f(0.5f, 0, 0), emitter->GetParticles()[0].position);
    EXPECT_EQ(4.5f, emitter->GetParticles()[0].energy);
}
