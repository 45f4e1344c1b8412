// The modules that shape particles over their lives: drawn colours and
// sizes, texture-sheet frames, rotation, velocity, force, velocity limits,
// wind, collisions with planes and through the raycast interface, the plane
// cache, sub-emitters and placement on a mesh.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <chrono>
#include <mutex>
#include <thread>

#include "Runtime/Dynamics/RaycastInterface.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Serialize/Tests/TransferRoundTrip.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Terrain/Wind/Wind.h"

using namespace Tavro;

namespace
{
// Storage of n particles at rest at the origin, half-way through a 2 s life.
ParticleSystemParticles Particles(size_t n)
{
    // The stored lifetime is the time a particle has left, so 1 s left of a 2 s life gives an age
    // of 1 s and a normalised age of 0.5. Tests that need another age overwrite lifetime,
    // startLifetime or both on the storage they get back.
    ParticleSystemParticles p;
    p.SetUsesAngularVelocity();
    p.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        p.position[i] = Vector3f(0, 0, 0);
        p.velocity[i] = Vector3f(0, 0, 0);
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.rotation[i] = 0.0f;
        p.angularVelocity[i] = 0.0f;
        p.size[i] = 1.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        // Particles of one storage get different seeds, here 1000, 8919, 16838 and so on. They are
        // the same in each run, so tests can work out the random factors derived from a seed
        // instead of only bounding them.
        p.randomSeed[i] = UInt32(1000 + 7919 * i);
        p.lifetime[i] = 1.0f;
        p.startLifetime[i] = 2.0f;
    }
    return p;
}

// Compares component by component with an absolute tolerance, so an eps of 0 asks for equal values
// and a NaN in either vector fails. A failure is reported at the line in here, not at the
// caller's.
void ExpectNear(const Vector3f& a, const Vector3f& b, float eps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The quaternion is (x, y, z, w) with the sine and cosine of 45 degrees, a quarter turn about z.
// As a local-to-world matrix it takes local +x to world +y and local +y to world -x. Read the
// other way, world +y is local +x, which is what most expectations with this matrix rest on.
Matrix4x4f RotationZ90()
{
    Matrix4x4f m;
    m.SetTranslationRotation(Vector3f(0, 0, 0), Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    return m;
}

// Turns a curve into the straight line from `from` at time 0 to `to` at time 1. The keys are one
// unit apart, so giving all four slopes the value to - from makes the cubic between them linear: 1
// to 3 has slope 2 and reads 2 at time 0.5.
void LinearCurve(MinMaxCurve& c, float from, float to)
{
    KeyframeTpl<float> keys[2] = {KeyframeTpl<float>(0.0f, from), KeyframeTpl<float>(1.0f, to)};
    keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = to - from;
    c.maxCurve.Assign(keys, keys + 2);
    c.minMaxState = kMinMaxCurve;
    c.scalar = 1.0f;
    // The compact form is built after the keys, state and scalar are in place, and its result is
    // stored with the curve. Changing the keys later without repeating this step would leave the
    // two forms out of step.
    c.compactValid = c.BuildCompactCurves();
}
} // namespace

TEST(ParticleDrawModules, ColourAndSizeChangeOnlyTheDrawnCopies)
{
    ParticleSystemParticles p = Particles(2);
    p.velocity[1] = Vector3f(20, 0, 0);
    ColorModule colour;
    colour.gradient.minMaxState = kMinMaxGradientColor;
    colour.gradient.maxColor = ColorRGBA32(255, 127, 0, 255);
    // The modules get the drawn values as an array apart from the storage. The test can therefore
    // check both sides: the array takes the new value while the particle keeps its own, which the
    // next frame starts from again.
    ColorRGBA32 drawn[2] = {p.color[0], p.color[1]};
    colour.Update(p, drawn, 0, 2);
    EXPECT_EQ(drawn[0].GetUInt32(), ColorRGBA32(255, 127, 0, 255).GetUInt32());
    EXPECT_EQ(p.color[0].GetUInt32(), 0xFFFFFFFFu);

    SizeModule size;
    // A negative curve must not give a negative drawn size: 1 times -3 is held at 0.
    size.curve.SetScalar(-3.0f);
    float sizes[2] = {1.0f, 1.0f};
    size.Update(p, sizes, 0, 2);
    EXPECT_EQ(sizes[0], 0.0f);
    EXPECT_EQ(p.size[0], 1.0f);

    // Speed 0 maps to the curve at 0, speed 20 beyond the range to its end.
    SizeBySpeedModule bySpeed;
    // The range 0 to 10 maps the speed 20 to 2, which is held at 1, so the second particle takes
    // the curve's end value 3. The size is multiplied by the curve, and with a starting size of 1
    // the result is the curve value itself.
    LinearCurve(bySpeed.curve, 1.0f, 3.0f);
    bySpeed.range = Vector2f(0.0f, 10.0f);
    float scaled[2] = {1.0f, 1.0f};
    bySpeed.Update(p, scaled, 0, 2);
    EXPECT_NEAR(scaled[0], 1.0f, 1e-5f);
    EXPECT_NEAR(scaled[1], 3.0f, 1e-5f);
}

// A range whose two ends meet has no width to map a speed onto, so CheckConsistency opens it by
// 0.001. The modules do this on opposite sides: the colour module lowers the start, 3 to 2.999,
// and the rotation module raises the end, 3 to 3.001.
TEST(ParticleDrawModules, SpeedRangesAreRepairedOnEveryTransfer)
{
    ColorBySpeedModule colour;
    colour.range = Vector2f(3, 3);
    colour.CheckConsistency();
    EXPECT_FLOAT_EQ(colour.range.x, 2.999f);
    EXPECT_FLOAT_EQ(colour.range.y, 3.0f);
    RotationBySpeedModule rotation;
    rotation.range = Vector2f(3, 3);
    rotation.CheckConsistency();
    EXPECT_FLOAT_EQ(rotation.range.x, 3.0f);
    EXPECT_FLOAT_EQ(rotation.range.y, 3.001f);
}

TEST(ParticleDrawModules, TextureSheetFramesRunThroughTheSheetOrOneRow)
{
    ParticleSystemParticles p = Particles(3);
    p.lifetime[0] = 2.0f; // t = 0
    p.lifetime[1] = 1.5f; // t = 0.25
    p.lifetime[2] = 1.0f; // t = 0.5
    // Type 0 runs through the whole sheet, type 1 through one row. The result is the fraction of
    // age times cycles, so at t = 0.5 two cycles give 1.0, which wraps to 0. For row 2 of 4 the
    // row starts at 2/4 and spans 1/4, so t = 0.25 gives 0.5 + 0.25 x 0.25 = 0.5625.
    struct Case
    {
        int type, tilesX, tilesY, row;
        float cycles;
        float expected[3];
    } cases[] = {
        {0, 4, 2, 0, 1.0f, {0.0f, 0.25f, 0.5f}},
        {0, 4, 2, 0, 2.0f, {0.0f, 0.5f, 0.0f}},
        {1, 4, 4, 2, 1.0f, {0.5f, 0.5625f, 0.625f}},
    };
    for (const Case& c : cases)
    {
        UVModule uv;
        LinearCurve(uv.frameOverTime, 0.0f, 1.0f);
        uv.animationType = c.type;
        uv.tilesX = c.tilesX;
        uv.tilesY = c.tilesY;
        uv.rowIndex = c.row;
        uv.cycles = c.cycles;
        // With a random row the third case could not name its frames in advance, so the row is
        // pinned to rowIndex.
        uv.randomRow = false;
        float frames[3];
        uv.Update(p, frames, 0, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(frames[i], c.expected[i], 1e-5f) << "type " << c.type << " particle " << i;
    }
    UVModule fresh; // constant 1: the fractional part is 0
    float frame;
    fresh.Update(p, &frame, 0, 1);
    EXPECT_EQ(frame, 0.0f);
}

// A stored sheet whose tile count does not fit an int is refused with an
// error, and the module keeps the sheet it had.
TEST(ParticleDrawModules, AStoredSheetWithTooManyTilesIsRefused)
{
    // The product of the two counts has to fit a signed 32-bit int. 46340 squared is 2147395600
    // and fits, 46341 squared is 2147488281 and does not. 65536 squared is 2^32, which wraps to 0
    // in 32 bits, so a test made on the wrapped product would let it through.
    struct Case
    {
        SInt32 tilesX, tilesY;
        bool taken;
    } cases[] = {
        {46340, 46340, true},
        {46341, 46341, false},
        {65536, 65536, false},
        {-7, 2147483647, true}, // a count below 1 counts as 1
        {2, 2147483647, false},
    };
    for (const Case& c : cases)
    {
        UVModule stored;
        stored.tilesX = c.tilesX;
        stored.tilesY = c.tilesY;
        // Writing does not refuse the sheet, so the bytes carry the counts as given and the check
        // is exercised on reading alone.
        std::vector<UInt8> bytes = WriteValue(stored);
        UVModule read;
        // The reader starts from 4 by 2, a sheet that none of the cases stores. A refused read is
        // therefore told apart from one that took the values or fell back to defaults.
        read.tilesX = 4;
        read.tilesY = 2;
        // A capture for each case keeps the error of a refused sheet from counting for the next
        // one. The last check works both ways: a refusal must report the error and an accepted
        // sheet must not.
        ConsoleCapture console;
        ReadValue(read, bytes);
        EXPECT_EQ(c.taken ? c.tilesX : 4, read.tilesX) << c.tilesX << " x " << c.tilesY;
        EXPECT_EQ(c.taken ? c.tilesY : 2, read.tilesY) << c.tilesX << " x " << c.tilesY;
        EXPECT_EQ(!c.taken, console.Contains("has more tiles than the particle system counts")) << console.Text();
    }
}

TEST(ParticleStepModules, ClampVelocityLimitsTheTotalVelocity)
{
    // Speed 10 against a limit of 5 comes down to 5 with dampen 1, and to 7.5 with dampen 0.5,
    // which removes half of the excess. In the fourth case the animated velocity (0, 10, 0) alone
    // breaks the limit. The module leaves it as it is and sets the velocity to -5, so that the two
    // add up to 5.
    struct Case
    {
        bool separate;
        Vector3f limits;
        float dampen;
        Vector3f velocity, animated, expected;
    } cases[] = {
        {false, {5, 0, 0}, 1.0f, {6, 8, 0}, {0, 0, 0}, {3, 4, 0}},
        {false, {5, 0, 0}, 0.5f, {6, 8, 0}, {0, 0, 0}, {4.5f, 6, 0}},
        {false, {5, 0, 0}, 1.0f, {1, 2, 0}, {0, 0, 0}, {1, 2, 0}},
        {false, {5, 0, 0}, 1.0f, {0, 0, 0}, {0, 10, 0}, {0, -5, 0}},
        {false, {5, 0, 0}, 1.0f, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {true, {1, 100, 100}, 1.0f, {-3, 2, 0}, {0, 0, 0}, {-1, 2, 0}},
    };
    ParticleSystemPlaybackSettings settings;
    ParticleSystemState state;
    for (const Case& c : cases)
    {
        ClampVelocityModule clamp;
        clamp.separateAxis = c.separate;
        clamp.dampen = c.dampen;
        // Both kinds of limit are filled in, and separateAxis picks which one counts: the
        // magnitude for the length of the velocity, or x, y and z for each component with its sign
        // kept, so that -3 under a limit of 1 becomes -1.
        clamp.magnitude.SetScalar(c.limits.x);
        clamp.x.SetScalar(c.limits.x);
        clamp.y.SetScalar(c.limits.y);
        clamp.z.SetScalar(c.limits.z);
        ParticleSystemParticles p = Particles(1);
        p.velocity[0] = c.velocity;
        p.animatedVelocity[0] = c.animated;
        clamp.Update(settings, state, p, 0, 1);
        ExpectNear(p.velocity[0], c.expected, 1e-5f);
    }
    // Local limits on world-space particles of a system turned 90 degrees
    // about z: the x limit bounds the world y component.
    settings.moveWithTransform = false;
    state.localToWorld = RotationZ90();
    // The state holds both matrices as plain data and does not derive one from the other, so a
    // test that sets localToWorld and needs the way back has to fill in worldToLocal itself.
    InvertAffineMatrix4x4(state.localToWorld, state.worldToLocal);
    ClampVelocityModule clamp;
    clamp.separateAxis = true;
    clamp.x.SetScalar(1.0f);
    clamp.y.SetScalar(100.0f);
    clamp.z.SetScalar(100.0f);
    ParticleSystemParticles p = Particles(1);
    // The world velocity (3, 3, 0) is (3, -3, 0) in the system's axes. The x limit makes it (1,
    // -3, 0), and turned back into the world that is (3, 1, 0). Limits applied in world axes would
    // have given (1, 3, 0).
    p.velocity[0] = Vector3f(3, 3, 0);
    clamp.Update(settings, state, p, 0, 1);
    ExpectNear(p.velocity[0], Vector3f(3, 1, 0), 1e-5f);
}

TEST(ParticleStepModules, ForceAndVelocityFollowTheirSpaces)
{
    ParticleSystemPlaybackSettings settings; // particles in local space
    ParticleSystemState state;
    state.localToWorld = RotationZ90();
    InvertAffineMatrix4x4(state.localToWorld, state.worldToLocal);

    // A constant force (0, -1, 0) for 1 s in steps of 0.02 s.
    ForceModule force;
    // The force and the particles share the local space here, so the turned matrix must have no
    // effect. If the force were turned as well, the velocity would come out along x instead of y.
    force.x.SetScalar(0.0f);
    force.y.SetScalar(-1.0f);
    force.z.SetScalar(0.0f);
    ParticleSystemParticles p = Particles(1);
    for (int k = 0; k < 50; ++k)
        force.Update(settings, state, p, 0, 1, 0.02f);
    ExpectNear(p.velocity[0], Vector3f(0, -1, 0), 1e-5f);

    // World up on particles in the local space of the turned system.
    VelocityModule velocity;
    velocity.x.SetScalar(0.0f);
    velocity.y.SetScalar(1.0f);
    velocity.z.SetScalar(0.0f);
    velocity.inWorldSpace = true;
    ParticleSystemParticles q = Particles(1);
    // The velocity module writes animatedVelocity and leaves velocity alone, so its curve sets the
    // speed of the step without accumulating. World +y is the local +x of the turned system.
    velocity.Update(settings, state, q, 0, 1);
    ExpectNear(q.animatedVelocity[0], Vector3f(1, 0, 0), 1e-5f);

    // Each particle keeps its own random factor per axis for its life.
    ForceModule random;
    for (MinMaxCurve* c : {&random.x, &random.y, &random.z})
    {
        c->minMaxState = kMinMaxTwoScalars;
        // Both keys of each fresh curve get the same value, which makes the lower curve a constant
        // -1 and the upper one a constant 1. The factor r then picks a force of -(1 - r) + r on
        // its axis, for example 0.5 for r = 0.75.
        c->minCurve.GetKey(0).value = -1.0f;
        c->minCurve.GetKey(1).value = -1.0f;
        c->maxCurve.GetKey(0).value = 1.0f;
        c->maxCurve.GetKey(1).value = 1.0f;
        c->scalar = 1.0f;
    }
    ParticleSystemParticles r = Particles(1);
    // A step of 1 s makes the velocity equal to the force. The second step has to double it, which
    // holds only if the factors come from the particle's seed and not from a generator that moves
    // on between steps.
    random.Update(settings, ParticleSystemState(), r, 0, 1, 1.0f);
    const Vector3f first = r.velocity[0];
    random.Update(settings, ParticleSystemState(), r, 0, 1, 1.0f);
    ExpectNear(r.velocity[0], first * 2.0f, 1e-5f);
    float expected[3];
    // The expected factors are rebuilt from the particle's seed with the same offset that the
    // force module adds. Changing that offset in the module changes the path of existing effects
    // and shows up here.
    RandomTripleFromSeed(r.randomSeed[0] + 0x12460F3Bu, expected);
    EXPECT_NEAR(first.x, -(1.0f - expected[0]) + expected[0], 1e-5f);
    EXPECT_NEAR(first.z, -(1.0f - expected[2]) + expected[2], 1e-5f);
    EXPECT_NE(first.x, first.y);
}

TEST(ParticleStepModules, RotationCurvesSetTheAngularVelocityOfEachStep)
{
    RotationModule rotation;
    rotation.curve.SetScalar(2.0f);
    RotationBySpeedModule bySpeed;
    bySpeed.curve.SetScalar(0.5f);
    ParticleSystemParticles p = Particles(1);
    for (int k = 0; k < 3; ++k)
    {
        // Both rotation modules add to the angular velocity, 2 + 0.5 = 2.5 in a step. Without this
        // reset the three rounds would add up to 7.5.
        p.angularVelocity[0] = 0.0f; // the initial module clears it each step
        rotation.Update(p, 0, 1);
        bySpeed.Update(p, 0, 1);
    }
    EXPECT_EQ(p.angularVelocity[0], 2.5f);
    // Procedural: a constant c turns a particle of age a by c a.
    ParticleSystemParticles q = Particles(1);
    rotation.UpdateProcedural(q);
    EXPECT_NEAR(q.rotation[0], 2.0f * 1.0f, 1e-5f);
}

TEST(ParticleStepModules, WindZonesPushAndFadeTowardsTheirRadius)
{
    ParticleSystemPlaybackSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemState state;
    // The bounds of the system are part of what the wind update works from, so the test gives the
    // state a box around the particle at the origin.
    state.minBounds = Vector3f(-1, -1, -1);
    state.maxBounds = Vector3f(1, 1, 1);
    ExternalForcesModule wind;
    wind.multiplier = 0.5f;
    // The fields are position, direction, mode, radius and strength. Mode 0 blows along its
    // direction wherever the particle is: strength 2 times multiplier 0.5 over 1 s adds 1 along x,
    // and the radius of 0 plays no part.
    WindZoneSnapshot directional = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0, 0.0f, 2.0f};
    state.windZones.push_back(directional);
    ParticleSystemParticles p = Particles(1);
    wind.Update(settings, state, p, 0, 1, 1.0f);
    ExpectNear(p.velocity[0], Vector3f(1, 0, 0), 1e-6f);

    state.windZones.clear();
    wind.multiplier = 1.0f;
    // Mode 1 acts along the line to the zone's centre, here +x, and ignores the direction. The
    // strength falls with the square of the distance: 5 away with a radius of 10 leaves 4 x (1 -
    // 25/100) = 3. The second zone is 500 away and adds nothing.
    WindZoneSnapshot sphere = {Vector3f(5, 0, 0), Vector3f(0, 0, 1), 1, 10.0f, 4.0f};
    WindZoneSnapshot farAway = {Vector3f(500, 0, 0), Vector3f(0, 0, 1), 1, 10.0f, 4.0f};
    state.windZones.push_back(sphere);
    state.windZones.push_back(farAway);
    ParticleSystemParticles q = Particles(1);
    wind.Update(settings, state, q, 0, 1, 1.0f);
    ExpectNear(q.velocity[0], Vector3f(3, 0, 0), 1e-5f);

    // The arguments are the main strength, the pulse magnitude, the pulse frequency and the time.
    // Without a magnitude the main strength comes out unchanged. With a magnitude of 1 at time 0
    // the pulse nearly doubles it.
    EXPECT_NEAR(ExternalForcesModule::WindStrength(2.0f, 0.0f, 1.0f, 3.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(ExternalForcesModule::WindStrength(1.0f, 1.0f, 1.0f, 0.0f), 1.999f, 1e-4f);
    // No active wind zone: a frame snapshots none.
    wind.PrepareFrame(state);
    EXPECT_TRUE(state.windZones.empty());
}

TEST(ParticleInitial, NewParticlesTakeTheirValuesThenTheirSeedFromTheModulesDraws)
{
    // Size and lifetime between two constants share one random value: the
    // larger particles live longer.
    InitialModule initial;
    initial.startSize.minMaxState = kMinMaxTwoScalars;
    // Each key stands for a curve of its own: passing its address and the address one past it
    // assigns a single-key curve, which is constant.
    KeyframeTpl<float> one(0.0f, 1.0f), three(0.0f, 3.0f), two(0.0f, 2.0f), six(0.0f, 6.0f);
    initial.startSize.minCurve.Assign(&one, &one + 1);
    initial.startSize.maxCurve.Assign(&three, &three + 1);
    initial.startLifetime.minMaxState = kMinMaxTwoScalars;
    initial.startLifetime.minCurve.Assign(&two, &two + 1);
    initial.startLifetime.maxCurve.Assign(&six, &six + 1);
    initial.random.SetSeed(5);
    // A second generator with the module's seed replays the module's draws. The test depends on
    // taking them in the module's order: first the shared value, then the seed, particle by
    // particle. A draw added or moved in the module shifts each later value.
    ParticleRandom expected(5);
    ParticleSystemPlaybackSettings settings;
    Matrix4x4f m;
    m.SetTranslationRotation(Vector3f(1, 2, 3), Quaternionf(std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f)));
    ParticleSystemParticles p;
    p.Resize(4);
    // Emission starts at index 1, so particle 0 is left alone and uses no draw. The first draw of
    // the replayed sequence therefore belongs to particle 1. For a draw of r = 0.25 the size is
    // 1.5 and the lifetime 3.
    initial.Start(settings, p, m, 1, 0.0f);
    for (size_t i = 1; i < 4; ++i)
    {
        const float r = RandomDrawToValue(expected.Next());
        EXPECT_FLOAT_EQ(1.0f * (1.0f - r) + 3.0f * r, p.size[i]) << i;
        EXPECT_FLOAT_EQ(2.0f * (1.0f - r) + 6.0f * r, p.lifetime[i]) << i;
        EXPECT_EQ(p.lifetime[i], p.startLifetime[i]);
        EXPECT_EQ(expected.Next(), p.randomSeed[i]) << i << ": the seed is the second draw";
        ExpectNear(p.position[i], Vector3f(1, 2, 3), 0.0f);
        // The direction goes through the matrix without its translation. Its quarter turn about x
        // sends +z to -y, so the particles leave downwards at the default speed of 1.
        ExpectNear(p.velocity[i], m.MultiplyVector3(Vector3f(0, 0, 1)), 1e-6f);
    }

    // A queued emission recreates only the particles still alive at its
    // age: the rate particles with the lowest indices live longest, burst
    // particles all start at the beginning of their step. Every particle
    // spends its value draw; only the created ones draw a seed.
    InitialModule queued;
    queued.startLifetime.SetScalar(1.0f);
    queued.random.SetSeed(9);
    ParticleSystemState state;
    const QueuedEmission record = {2.0f, 0.75f, 0.0f, 0.25f, 5, 3, 0};
    ParticleSystemParticles q;
    queued.StartQueued(settings, state, q, record);
    ASSERT_EQ(4u, q.GetParticleCount());
    // With a life of 1 s, 0.25 left means an age of 0.75, and 0 left an age of exactly 1. A
    // particle that reaches the end of its life at that moment is still created. One of the five
    // is not, which is why four are expected.
    const float remaining[4] = {0.25f, 0.0f, 0.25f, 0.25f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(remaining[i], q.lifetime[i]) << i;
        EXPECT_EQ(1.0f, q.startLifetime[i]);
    }
    ParticleRandom after(9);
    // Five value draws and four seed draws make nine. If the particle that is not created skipped
    // its value draw, or drew a seed, the two generators would disagree on the next number.
    for (int k = 0; k < 5 + 4; ++k)
        after.Next();
    EXPECT_EQ(after.Next(), queued.random.Next());
}

TEST(ParticleInitial, GravityIsCarriedIntoLocalSpaceAndZeroGravityWritesNoVelocity)
{
    InitialModule initial;
    initial.gravityModifier = 2.0f;
    ParticleSystemPlaybackSettings settings;
    ParticleSystemState state;
    state.localToWorld = RotationZ90();
    // No physics manager here: its default gravity, (0, -9.81, 0).
    settings.moveWithTransform = false;
    ExpectNear(initial.GetGravity(settings, state), Vector3f(0, -19.62f, 0), 1e-4f);
    // World down is local -x for the turned system, so the doubled gravity of 19.62 moves to the x
    // axis when the particles live in local space.
    settings.moveWithTransform = true;
    ExpectNear(initial.GetGravity(settings, state), Vector3f(-19.62f, 0, 0), 1e-4f);

    ParticleSystemParticles p = Particles(3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (size_t i = 0; i < 3; ++i)
    {
        p.velocity[i] = Vector3f(nan, 1, 2);
        p.animatedVelocity[i] = Vector3f(4, 5, 6);
        p.angularVelocity[i] = 7.0f;
    }
    initial.gravityModifier = 0.0f;
    // The range covers particles 1 and 2 only. For those the update clears the animated and the
    // angular velocity, so that the modules running later in the step can add to zero. Particle 0
    // lies outside it and keeps (4, 5, 6) and 7.
    initial.Update(settings, state, p, 1, 3, 0.1f);
    EXPECT_TRUE(std::isnan(p.velocity[1].x)) << "no gravity: the velocity is not written";
    ExpectNear(p.animatedVelocity[0], Vector3f(4, 5, 6), 0.0f);
    ExpectNear(p.animatedVelocity[2], Vector3f(0, 0, 0), 0.0f);
    EXPECT_EQ(7.0f, p.angularVelocity[0]);
    EXPECT_EQ(0.0f, p.angularVelocity[1]);
    initial.gravityModifier = 1.0f;
    p.velocity[2] = Vector3f(0, 0, 0);
    // Half a second of 9.81 adds 4.905, and along local -x, because the particles are still in the
    // local space of the turned system.
    initial.Update(settings, state, p, 2, 3, 0.5f);
    ExpectNear(p.velocity[2], Vector3f(-4.905f, 0, 0), 1e-4f);

    // The smallest step that moves: squared length 0x322BCC76, one below 1e-8.
    UInt32 bits = 0;
    // The bits are copied with memcpy, because reading a float through an integer pointer is not
    // allowed. Comparing bits pins the threshold to one exact float, which a decimal comparison
    // could blur.
    std::memcpy(&bits, &InitialModule::kMinGravityStepSqr, 4);
    EXPECT_EQ(0x322BCC76u, bits);
    EXPECT_LT(InitialModule::kMinGravityStepSqr, 1e-8f);

    // Steps of the default gravity whose squared lengths are the floats
    // 0x322BCC75 (below the threshold) and 0x322BCC76 (on it).
    settings.moveWithTransform = false;
    struct Step
    {
        float dt;
        UInt32 squaredBits;
        bool moves;
    };
    // The two steps are neighbouring floats, written in hexadecimal so that no decimal rounding
    // can merge them. The first lands just under the threshold and must not move the particle. The
    // second lands on it and must, so the comparison includes the threshold.
    const Step steps[] = {{0x1.560b08p-17f, 0x322BCC75u, false}, {0x1.560b0ap-17f, 0x322BCC76u, true}};
    for (const Step& step : steps)
    {
        const float squared = SqrMagnitude(initial.GetGravity(settings, state) * step.dt);
        std::memcpy(&bits, &squared, 4);
        // Stops the test if the platform's arithmetic does not give the squared length the case
        // was chosen for, since the outcome below would then say nothing about the threshold.
        ASSERT_EQ(step.squaredBits, bits);
        p.velocity[0] = Vector3f(0, 0, 0);
        initial.Update(settings, state, p, 0, 1, step.dt);
        EXPECT_EQ(step.moves, p.velocity[0].y != 0.0f) << std::hex << step.squaredBits;
    }
}

TEST(ParticleSubEmitters, BirthSubEmittersPlayTheirCycleAlongEachParentsLife)
{
    // A sub-emitter with a start delay of 1 and a cycle of 2 s at 10 a
    // second emits for parents aged 1 to 3 s only, counted over the step
    // from each parent's age at its start, and the fraction it still owes
    // stays with the parent particle.
    ParticleSystemPlaybackSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemState state;
    // The birth update leaves its spawns as records in state.pendingSpawns, which the test reads
    // back. The capacity of 16 gives more room than the three spawns expected here need.
    state.frameUpdate = true;
    state.pendingSpawnCapacity = 16;
    SubEmitterSnapshot snapshot;
    snapshot.emission.rate.SetScalar(10.0f);
    snapshot.startDelay = 1.0f;
    snapshot.duration = 2.0f;
    snapshot.system = nullptr;
    snapshot.maxParticles = 1000;
    state.subEmitters[kSubEmitterBirth].push_back(snapshot);

    const float dt = 0.5f;
    // A full step of 0.5 s at 10 a second gives 5. A parent aged 2.75 s has only 0.25 s until the
    // cycle ends at age 3, so 2.5 are due: 2 are spawned and 0.5 stays owed. The window start is
    // the parent's age less the delay, 2.5 - 1 = 1.5.
    struct Case
    {
        float ageAtStepStart;
        int count;      // 0: no spawn
        float window;   // its window start
        float owed;     // the parent's accumulator afterwards
    } cases[] = {
        {0.5f, 0, 0.0f, 0.0f},   // before the delay
        {1.0f, 5, 0.0f, 0.0f},   // the sub-emitter's cycle starts
        {2.5f, 5, 1.5f, 0.0f},
        {2.75f, 2, 1.75f, 0.5f}, // the window ends with the cycle: 2.5 owed
        {3.0f, 0, 0.0f, 0.0f},   // the cycle is over
    };
    const size_t n = sizeof(cases) / sizeof(cases[0]);
    ParticleSystemParticles p = Particles(n);
    // There is one accumulator for each birth sub-emitter, each with a value for every particle.
    // The single snapshot above uses emitAccumulator[0].
    p.SetAccumulatorCount(1);
    for (size_t i = 0; i < n; ++i)
    {
        p.startLifetime[i] = 10.0f;
        // The module finds the age at the start of the step by taking the step off again: 7 s left
        // of 10 is an age of 3, less 0.5 is 2.5. The values are exact in binary, so the checks
        // below can ask for equality.
        p.lifetime[i] = 10.0f - cases[i].ageAtStepStart - dt; // already aged by this step
        p.position[i] = Vector3f(float(i), 0, 0);
        p.emitAccumulator[0][i] = 0.0f;
    }
    SubModule module;
    module.UpdateBirthSubEmitters(settings, state, p, 0, n, dt);
    // Walks the spawns in step with the particles that should have one, since particles without a
    // spawn leave no record. The check after the loop catches surplus records.
    size_t spawn = 0;
    for (size_t i = 0; i < n; ++i)
    {
        EXPECT_EQ(cases[i].owed, p.emitAccumulator[0][i]) << i;
        if (cases[i].count == 0)
            continue;
        ASSERT_LT(spawn, state.pendingSpawns.size()) << i;
        const SubEmitterSpawn& s = state.pendingSpawns[spawn++];
        EXPECT_EQ(cases[i].count, s.count) << i;
        EXPECT_EQ(cases[i].window, s.windowStart) << i;
        EXPECT_EQ(dt, s.windowLength) << i;
        EXPECT_EQ(kSubEmitterBirth, s.kind);
        EXPECT_EQ(float(i), s.position.x) << i;
    }
    EXPECT_EQ(spawn, state.pendingSpawns.size());
}

TEST(ParticleStepModules, ForceAndVelocityBoundsHoldTheirDisplacements)
{
    // A constant force (0, 2, 0) over 3 s moves a particle up to 2 x 3^2 / 2
    // = 9 along y; a constant velocity (0, 2, 0) up to 6; nothing along x
    // and z. Curves in world axes are carried into the system's axes.
    ForceModule force;
    force.x.SetScalar(0.0f);
    force.y.SetScalar(2.0f);
    force.z.SetScalar(0.0f);
    VelocityModule velocity;
    velocity.x.SetScalar(0.0f);
    velocity.y.SetScalar(2.0f);
    velocity.z.SetScalar(0.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    Vector3f lo, hi;
    // The displacements start from zero at birth, so the box contains the origin even when the
    // force points one way only. That is why the lower corner is 0 and not the end point.
    force.CalculateProceduralBounds(lo, hi, identity, 3.0f);
    ExpectNear(lo, Vector3f(0, 0, 0), 1e-5f);
    ExpectNear(hi, Vector3f(0, 9, 0), 1e-5f);
    velocity.CalculateProceduralBounds(lo, hi, identity, 3.0f);
    ExpectNear(lo, Vector3f(0, 0, 0), 1e-5f);
    ExpectNear(hi, Vector3f(0, 6, 0), 1e-5f);
    // World up on a system turned a quarter about z is its +x axis.
    force.inWorldSpace = true;
    force.CalculateProceduralBounds(lo, hi, RotationZ90(), 3.0f);
    ExpectNear(lo, Vector3f(0, 0, 0), 1e-4f);
    ExpectNear(hi, Vector3f(9, 0, 0), 1e-4f);
    // A curve from -1 to 1 over the life: its integral dips to -1/4 at half
    // life and comes back to 0 at the end.
    LinearCurve(velocity.y, -1.0f, 1.0f);
    // The velocity -1 + 2u over the life fraction u integrates to u squared minus u, with its
    // lowest value -1/4 at u = 0.5. Scaled by the life of 2 s this is -0.5. The end points are
    // both 0, so looking at them alone would miss the dip.
    velocity.CalculateProceduralBounds(lo, hi, identity, 2.0f);
    EXPECT_NEAR(-0.5f, lo.y, 1e-4f);
    EXPECT_NEAR(0.0f, hi.y, 1e-4f);
}

TEST(ParticleShape, EachShapePlacesAndAimsItsParticlesWithItsDraws)
{
    // Per type: where particles start, which way they leave, and how many
    // draws each takes from the module's generator (the next particle and
    // the following emission see the rest of the sequence).
    const float kTwoPi = 6.2831855f;
    // In each pair listed here a random direction costs two draws on top of the shape's own: the
    // sphere goes from 3 to 5, the cone from 2 to 4, the cone shell from 1 to 3.
    struct Case
    {
        const char* name;
        int type;
        bool randomDirection;
        int draws;
    } cases[] = {
        {"sphere", kShapeSphere, false, 3},        {"sphere shell", kShapeSphereShell, false, 2},
        {"hemisphere", kShapeHemisphere, false, 3}, {"hemisphere shell", kShapeHemisphereShell, false, 2},
        {"cone", kShapeCone, false, 2},            {"cone, random", kShapeCone, true, 4},
        {"box", kShapeBox, false, 3},              {"cone shell", kShapeConeShell, false, 1},
        {"cone shell, random", kShapeConeShell, true, 3}, {"cone volume", kShapeConeVolume, false, 3},
        {"cone volume shell", kShapeConeVolumeShell, false, 2}, {"sphere, random", kShapeSphere, true, 5},
        {"box, random", kShapeBox, true, 5},
    };
    ParticleSystemState state;
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const Case& c : cases)
    {
        ShapeModule shape;
        shape.type = c.type;
        shape.randomDirection = c.randomDirection;
        shape.radius = 2.0f;
        shape.angle = 30.0f;
        shape.length = 3.0f;
        shape.boxX = 1.0f;
        shape.boxY = 2.0f;
        // A box without depth has to put its particles at exactly z = 0, which the box case below
        // checks with equality.
        shape.boxZ = 0.0f;
        shape.random.SetSeed(77);
        ParticleRandom expected(77);
        const size_t n = 200;
        ParticleSystemParticles p = Particles(n);
        for (size_t i = 0; i < n; ++i)
            p.velocity[i] = Vector3f(0, 0, 3); // the initial module's start, at speed 3
        shape.Start(state, p, identity, 0);
        // The second generator skips as many draws as the table says for all 200 particles. The
        // next numbers agree only if the module drew exactly that many, neither fewer nor more.
        for (size_t k = 0; k < n * size_t(c.draws); ++k)
            expected.Next();
        EXPECT_EQ(expected.Next(), shape.random.Next()) << c.name << ": draws per particle";
        const float sinA = std::sin(30.0f / 360.0f * kTwoPi), cosA = std::cos(30.0f / 360.0f * kTwoPi);
        Vector3f lo, hi;
        // The two zeros leave travel out of the box, so it holds only where particles start. It is
        // then compared with each start position in the loop.
        shape.CalculateProceduralBounds(lo, hi, Vector3f(1, 1, 1), 0.0f, 0.0f);
        for (size_t i = 0; i < n; ++i)
        {
            const Vector3f pos = p.position[i], v = p.velocity[i];
            // The distance from the z axis, around which the cone shapes are built.
            const float rho = std::sqrt(pos.x * pos.x + pos.y * pos.y);
            EXPECT_NEAR(3.0f, Magnitude(v), 1e-4f) << c.name << ": the speed stays";
            switch (c.type)
            {
            case kShapeSphere:
            case kShapeHemisphere:
                EXPECT_LE(Magnitude(pos), 2.0001f) << c.name;
                break;
            case kShapeSphereShell:
            case kShapeHemisphereShell:
                EXPECT_NEAR(2.0f, Magnitude(pos), 1e-4f) << c.name;
                break;
            case kShapeCone:
                EXPECT_EQ(0.0f, pos.z) << c.name;
                // The base of the cone is a disc of radius 2 at z = 0. For the direction, v.z / 3
                // is the cosine of the angle to the axis, so staying within 30 degrees means at
                // least 0.866.
                EXPECT_LE(rho, 2.0001f) << c.name;
                // The direction stays inside the cone, also when random.
                EXPECT_GE(v.z / 3.0f, cosA - 1e-4f) << c.name;
                break;
            case kShapeConeShell:
                EXPECT_NEAR(2.0f, rho, 1e-4f) << c.name;
                if (c.randomDirection)
                {
                    EXPECT_GE(v.z / 3.0f, cosA - 1e-4f) << c.name;
                }
                else
                {
                    EXPECT_NEAR(cosA, v.z / 3.0f, 1e-4f) << c.name << ": exactly the angle";
                }
                break;
            case kShapeBox:
                EXPECT_EQ(0.0f, pos.z) << c.name;
                EXPECT_LE(std::fabs(pos.x), 0.5f) << c.name;
                EXPECT_LE(std::fabs(pos.y), 1.0f) << c.name;
                break;
            case kShapeConeVolumeShell:
                // On the wall, up to length along it.
                EXPECT_NEAR(2.0f + pos.z / cosA * sinA, rho, 1e-4f) << c.name;
                break;
            }
            // The shape's share of the procedural bounds, without any travel,
            // holds every start position.
            const float e = 1e-4f;
            EXPECT_TRUE(pos.x >= lo.x - e && pos.y >= lo.y - e && pos.z >= lo.z - e && pos.x <= hi.x + e &&
                        pos.y <= hi.y + e && pos.z <= hi.z + e)
                << c.name << ": " << pos.x << " " << pos.y << " " << pos.z << " outside the shape's box up to "
                << hi.x << " " << hi.y << " " << hi.z;
            if (c.type == kShapeHemisphere || c.type == kShapeHemisphereShell)
            {
                EXPECT_GE(pos.z, 0.0f) << c.name;
            }
            if (c.randomDirection)
                continue;
            // The comparison relies on the sphere and hemisphere types coming first in the
            // enumeration. Points very close to the centre are left out, because dividing by their
            // tiny length would magnify rounding errors.
            if (c.type <= kShapeHemisphereShell && Magnitude(pos) > 1e-3f)
                ExpectNear(v / 3.0f, pos / Magnitude(pos), 1e-4f); // outward from the centre
            if (c.type == kShapeBox)
                ExpectNear(v, Vector3f(0, 0, 3), 0.0f);
        }
    }

    // A scale of (2, 1, 1) stretches a sphere along x and leaves the speed.
    ShapeModule sphere;
    sphere.type = kShapeSphereShell;
    sphere.radius = 1.0f;
    ParticleSystemState scaled;
    scaled.emitterScale = Vector3f(2, 1, 1);
    ParticleSystemParticles p = Particles(100);
    for (size_t i = 0; i < 100; ++i)
        p.velocity[i] = Vector3f(0, 0, 1);
    sphere.Start(scaled, p, identity, 0);
    float widest = 0.0f;
    for (size_t i = 0; i < 100; ++i)
    {
        // A unit sphere reaches no further than 1 on an axis, so a value above 1.5 among 100
        // samples shows that x was stretched. Checking y and the speed shows that the scale went
        // nowhere else.
        widest = std::max(widest, std::fabs(p.position[i].x));
        EXPECT_LE(std::fabs(p.position[i].y), 1.0001f);
        EXPECT_NEAR(1.0f, Magnitude(p.velocity[i]), 1e-5f);
    }
    EXPECT_GT(widest, 1.5f);
}

TEST(ParticleShape, TheRotationAxisComesFromTheDirectionElseThePosition)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    // The axis is +z crossed with the direction: z x x = y. When the direction is along z that
    // product vanishes and the position takes its place: z crossed with (0, 2, 0) points to -x. If
    // that vanishes too, +y is used, so the axis does not end up without a length.
    struct Case
    {
        const char* name;
        Vector3f position, direction, axis;
    } cases[] = {
        {"sideways", Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {"along +z, off the axis", Vector3f(0, 2, 0), Vector3f(0, 0, 1), Vector3f(-1, 0, 0)},
        {"along +z on the axis", Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        ParticleSystemParticles p = Particles(1);
        p.SetUsesAxisOfRotation();
        // ApplySample keeps the speed the particle already has and replaces only the direction, so
        // the velocity is set to length 1 beforehand.
        p.velocity[0] = Vector3f(0, 0, 1);
        ParticleRandom unused(1);
        ShapeModule::ApplySample(identity, Vector3f(1, 1, 1), p, 0, c.position, c.direction, unused, false);
        ExpectNear(p.axisOfRotation[0], c.axis, 1e-6f);
        ExpectNear(p.velocity[0], c.direction, 1e-6f);
    }
}

TEST(ParticleShape, FileValuesAreClampedIntoTheirRanges)
{
    ShapeModule shape;
    // Each field lies outside its range on one side. A type that is too large becomes the last
    // allowed one, a negative placement mode becomes 0, the angle stops at 90, and the radius
    // stays at 0.01 or more, so it cannot be zero.
    shape.type = 12;
    shape.placementMode = -3;
    shape.angle = 120.0f;
    shape.radius = 0.0f;
    shape.length = -1.0f;
    shape.CheckConsistency();
    EXPECT_EQ(kShapeConeVolumeShell, shape.type);
    EXPECT_EQ(0, shape.placementMode);
    EXPECT_EQ(90.0f, shape.angle);
    EXPECT_EQ(0.01f, shape.radius);
    EXPECT_EQ(0.0f, shape.length);
}

TEST(ParticleCollisionPlaneCache, CellsDirectionsHashAndGrowth)
{
    // The coordinate is the position divided by the cell size, rounded down: -0.1 / 0.5 = -0.2
    // gives -1. Cutting off the fraction would give 0 and make the cell at the origin twice as
    // wide as the others.
    EXPECT_EQ(CollisionPlaneCache::CellCoordinate(-0.1f, 0.5f), -1);
    EXPECT_EQ(CollisionPlaneCache::CellCoordinate(0.49f, 0.5f), 0);
    EXPECT_EQ(CollisionPlaneCache::CellCoordinate(1.9f, 2.0f), 0);
    EXPECT_EQ(CollisionPlaneCache::CellCoordinate(2.0f, 2.0f), 1);
    // A cell size of 0 or huge coordinates saturate instead of converting
    // an out-of-range float.
    EXPECT_EQ(CollisionPlaneCache::CellCoordinate(1.0f, 0.0f), INT32_MAX);
    EXPECT_EQ(CollisionPlaneCache::CellCoordinate(-1.0f, 0.0f), INT32_MIN);
    // Zero divided by zero is not a number and is given the lowest cell, so even this input has a
    // defined result.
    EXPECT_EQ(CollisionPlaneCache::CellCoordinate(0.0f, 0.0f), INT32_MIN);
    EXPECT_EQ(CollisionPlaneCache::CellCoordinate(1e30f, 0.5f), INT32_MAX);
    EXPECT_EQ(CollisionPlaneCache::CellCoordinate(-1e30f, 0.5f), INT32_MIN);

    // The index follows the axis with the largest component and its sign. On a tie the earlier
    // axis wins: (1, 1, 0) counts as +x and (0, -3, 3) as -y. A zero vector has no component above
    // zero and falls to the negative x side, index 1.
    EXPECT_EQ(CollisionPlaneCache::DirectionIndex(Vector3f(1, 1, 0)), 0u);
    EXPECT_EQ(CollisionPlaneCache::DirectionIndex(Vector3f(-2, 2, 0)), 1u);
    EXPECT_EQ(CollisionPlaneCache::DirectionIndex(Vector3f(0, -3, 3)), 3u);
    EXPECT_EQ(CollisionPlaneCache::DirectionIndex(Vector3f(0, 0, 0)), 1u);
    EXPECT_EQ(CollisionPlaneCache::CellHash(1, 2, 3), 0xE8B38735B0B6F9ECull);
    // The table's markers for empty and erased buckets are also the hashes of two real cells. The
    // inserts below use the cell (0, 0, 0) and have to be found all the same.
    EXPECT_EQ(CollisionPlaneCache::CellHash(INT32_MAX, INT32_MAX, INT32_MAX), CollisionPlaneCache::kEmptyKey);
    EXPECT_EQ(CollisionPlaneCache::CellHash(0, 0, 0), CollisionPlaneCache::kErasedKey);

    CollisionPlaneCache cache;
    const Vector4f a(0, 1, 0, 0), b(1, 0, 0, 2);
    cache.Insert(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(1, 0, 0), a, 0.5f);
    // Same cell and same main direction as the insert before, so it replaces plane a by plane b:
    // the lookup returns w = 2. The third insert points to -y and gets an entry of its own in the
    // same cell.
    cache.Insert(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(1, 0, 0), b, 0.5f);
    cache.Insert(Vector3f(0.2f, 0.2f, 0.2f), Vector3f(0, -1, 0), a, 0.5f);
    Vector4f found;
    ASSERT_TRUE(cache.Find(Vector3f(0.3f, 0.3f, 0.3f), Vector3f(2, 0, 0), found, 0.5f));
    EXPECT_EQ(found.w, 2.0f);
    ASSERT_TRUE(cache.Find(Vector3f(0.3f, 0.3f, 0.3f), Vector3f(0, -2, 0), found, 0.5f));
    EXPECT_EQ(found.w, 0.0f);
    EXPECT_FALSE(cache.Find(Vector3f(5, 5, 5), Vector3f(1, 0, 0), found, 0.5f));

    // Positions 1 apart with a cell size of 0.5 fall into the distinct cells 0, 2, 4 up to 32. The
    // seventeen entries push the table to 64 buckets, and looking them all up afterwards shows
    // that growing lost none.
    CollisionPlaneCache growing;
    for (int k = 0; k < 17; ++k)
        growing.Insert(Vector3f(float(k), 0, 0), Vector3f(1, 0, 0), Vector4f(0, 1, 0, float(k)), 0.5f);
    EXPECT_EQ(growing.GetBucketCount(), 64u);
    for (int k = 0; k < 17; ++k)
    {
        ASSERT_TRUE(growing.Find(Vector3f(float(k) + 0.1f, 0, 0), Vector3f(1, 0, 0), found, 0.5f));
        EXPECT_EQ(found.w, float(k));
    }
}

namespace
{
// A raycast interface that answers every segment crossing y = 0 with the
// plane y = 0, and remembers which threads called it.
class PlaneRaycast : public IRaycast
{
public:
    // The caller sizes hits beforehand: this writes by index without growing it, at most one hit
    // for each segment, and returns how many are filled.
    size_t BatchRaycast(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastSegmentHit>& hits,
                        UInt32, bool staticOnly) override
    {
        calls.fetch_add(1);
        lastStaticOnly = staticOnly;
        // A call from a job thread raises the flag, which also ends the wait of a main thread held
        // below.
        if (std::this_thread::get_id() != mainThread)
            offMainThread = true;
        else if (holdMainThreadForWorker)
        {
            // The main thread may run a group's jobs itself while it waits
            // for it; holding its job leaves the others to the workers, however
            // busy the machine (bounded, so a scheduler without workers fails
            // the test rather than hanging it).
            for (int waited = 0; waited < 5000 && !offMainThread.load(); ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        size_t n = 0;
        for (size_t j = 0; j < segments.size(); ++j)
        {
            const Vector3f a = segments[j].from, b = segments[j].to;
            // A segment with both ends on the same side is a miss, and an end exactly at 0 counts
            // as below. This also keeps the division safe from zero, since ends on different sides
            // cannot have equal heights. From 0.5 to -0.5, t is 0.5.
            if ((a.y > 0.0f) == (b.y > 0.0f))
                continue;
            const float t = a.y / (a.y - b.y);
            // Misses leave no entry, so the position in hits says nothing about the segment. The
            // index is what leads the caller back to the particle.
            hits[n].segmentIndex = SInt32(j);
            hits[n].point = a + (b - a) * t;
            hits[n].normal = Vector3f(0, 1, 0);
            ++n;
        }
        return n;
    }
    std::atomic<int> calls{0};
    std::atomic<bool> offMainThread{false};
    bool holdMainThreadForWorker = false;
    bool lastStaticOnly = false;
    // Taken when the object is constructed, so it has to be created on the main thread for the
    // comparison above to mean anything.
    std::thread::id mainThread = std::this_thread::get_id();
};
} // namespace

TEST(ParticleCollision, PlanesBounceDampenAndKill)
{
    ParticleSystemPlaybackSettings settings;
    settings.moveWithTransform = false;
    struct Case
    {
        float bounce;
        Vector3f position, velocity;
    } cases[] = {
        {1.0f, {0, 0.07f, 0}, {1, 1, 0}},
        {0.5f, {0, 0.04f, 0}, {1, 0.5f, 0}},
    };
    for (const Case& c : cases)
    {
        ParticleSystemState state;
        state.collisionPlanes.push_back(Vector4f(0, 1, 0, 0));
        CollisionModule collision;
        collision.bounce = c.bounce;
        ParticleSystemParticles p = Particles(1);
        // The particle has a radius of 0.01 and is 0.06 too deep. A bounce of 1 puts it the same
        // distance above the contact height, 0.01 + 0.06 = 0.07, and a bounce of 0.5 half of it,
        // 0.04. The velocity along the plane is kept.
        p.position[0] = Vector3f(0, -0.05f, 0);
        p.velocity[0] = Vector3f(1, -1, 0);
        CollisionModule::Counts counts = collision.Update(settings, state, p, 0, 0.02f);
        EXPECT_EQ(counts.planes, 1u);
        ExpectNear(p.position[0], c.position, 1e-5f);
        ExpectNear(p.velocity[0], c.velocity, 1e-5f);
    }
    // Exactly at the radius collides; beyond it does not; the energy loss
    // and kill speed remove particles and keep the storage compact.
    ParticleSystemState state;
    state.collisionPlanes.push_back(Vector4f(0, 1, 0, 0));
    CollisionModule collision;
    // A loss of 1 ends a particle at its first collision. Particles 0 and 2 touch the plane and
    // go, while particle 1 at 0.5 stays and moves to the front, so it is read at index 0.
    collision.energyLossOnCollision = 1.0f;
    ParticleSystemParticles p = Particles(3);
    p.position[0] = Vector3f(0, 0.01f, 0);
    p.velocity[0] = Vector3f(0, -1, 0);
    p.position[1] = Vector3f(0, 0.5f, 0);
    p.velocity[1] = Vector3f(0, -1, 0);
    p.position[2] = Vector3f(0, 0.0f, 0);
    p.velocity[2] = Vector3f(0, -1, 0);
    collision.Update(settings, state, p, 0, 0.02f);
    ASSERT_EQ(p.GetParticleCount(), 1u);
    EXPECT_EQ(p.position[0].y, 0.5f);

    collision.bounce = 3.0f;
    collision.CheckConsistency();
    EXPECT_EQ(collision.bounce, 2.0f);
}

TEST(ParticleCollision, ACollisionFiresItsSubEmittersAtTheBouncedPositionThenTheDeathOnes)
{
    ParticleSystemPlaybackSettings settings;
    settings.moveWithTransform = false;
    // Each sub-emitter bursts 10 at time 0, so a trigger asks for 10.
    SubEmitterSnapshot snapshot;
    snapshot.emission.burstCountUsed = 1;
    snapshot.emission.burstTime[0] = 0.0f;
    snapshot.emission.burstCount[0] = 10;
    snapshot.startDelay = 0.0f;
    snapshot.duration = 5.0f;
    snapshot.system = nullptr;
    snapshot.maxParticles = 1000;
    struct Case
    {
        float energyLoss;
        std::vector<SInt32> kinds, slots; // the spawns, in order
    } cases[] = {
        {0.0f, {kSubEmitterCollision, kSubEmitterCollision}, {0, 1}},
        // Killed by the collision: the collision's spawns, then the death's.
        {1.0f, {kSubEmitterCollision, kSubEmitterCollision, kSubEmitterDeath}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        ParticleSystemState state;
        state.frameUpdate = true;
        state.pendingSpawnCapacity = 16;
        state.collisionPlanes.push_back(Vector4f(0, 1, 0, 0));
        // Slots count within a kind. The two collision emitters are slots 0 and 1, and the death
        // emitter is again slot 0, as the expected lists show.
        state.subEmitters[kSubEmitterCollision].push_back(snapshot);
        state.subEmitters[kSubEmitterCollision].push_back(snapshot);
        state.subEmitters[kSubEmitterDeath].push_back(snapshot);
        CollisionModule collision;
        collision.energyLossOnCollision = c.energyLoss;
        ParticleSystemParticles p = Particles(1);
        p.position[0] = Vector3f(0, -0.05f, 0);
        p.velocity[0] = Vector3f(1, -1, 0);
        collision.Update(settings, state, p, 0, 0.02f);
        EXPECT_EQ(c.energyLoss > 0.0f ? 0u : 1u, p.GetParticleCount());
        ASSERT_EQ(c.kinds.size(), state.pendingSpawns.size()) << c.energyLoss;
        for (size_t k = 0; k < c.kinds.size(); ++k)
        {
            const SubEmitterSpawn& spawn = state.pendingSpawns[k];
            EXPECT_EQ(c.kinds[k], spawn.kind) << k;
            EXPECT_EQ(c.slots[k], spawn.slot) << k;
            EXPECT_EQ(10, spawn.count) << k;
            EXPECT_EQ(0.0f, spawn.windowStart) << k;
            // A trigger is not a stretch of time, so it asks for a very short window starting at
            // 0. That is enough to take in the burst at time 0.
            EXPECT_EQ(0.0001f, spawn.windowLength) << k;
            // Where the bounce put the particle (see the plane cases above).
            ExpectNear(spawn.position, Vector3f(0, 0.07f, 0), 1e-5f);
        }
    }
}

TEST(ParticleCollision, WorldModeCastsThroughTheRaycastInterface)
{
    PlaneRaycast raycast;
    SetRaycastInterface(&raycast);
    ParticleSystemPlaybackSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemState state;
    CollisionModule collision;
    collision.type = kParticleCollisionWorld;
    ParticleSystemParticles p = Particles(1);
    // The particle has already moved. The segment runs from where it was a step ago, -0.5 + 10 x
    // 0.1 = 0.5, to -0.5 and crosses the plane. The bounce mirrors it to 0.5, with a further
    // 0.00002 that keeps it clear of the surface.
    p.position[0] = Vector3f(0, -0.5f, 0);
    p.velocity[0] = Vector3f(0, -10, 0);
    state.raycastBudget = 1;
    CollisionModule::Counts counts = collision.Update(settings, state, p, 0, 0.1f);
    EXPECT_EQ(counts.raycast, 1u);
    EXPECT_FALSE(raycast.lastStaticOnly);
    ExpectNear(p.position[0], Vector3f(0, 0.50002f, 0), 1e-5f);
    ExpectNear(p.velocity[0], Vector3f(0, 10, 0), 1e-5f);

    // Quality 1 with no budget casts nothing and answers from the cache only.
    collision.quality = 1;
    ParticleSystemParticles q = Particles(2);
    q.position[0] = q.position[1] = Vector3f(0.1f, -0.5f, 0.1f);
    q.velocity[0] = q.velocity[1] = Vector3f(0, -10, 0);
    state.raycastBudget = 0;
    state.nextRaycastIndex = 0;
    const int before = raycast.calls.load();
    counts = collision.Update(settings, state, q, 0, 0.1f);
    EXPECT_EQ(raycast.calls.load(), before);
    // The count tells how many particles were sent to the cache, not how many found a plane there.
    // Nothing is stored yet, so both are counted and neither bounces.
    EXPECT_EQ(counts.cached, 2u);
    EXPECT_EQ(q.velocity[0].y, -10.0f);
    // A budget of one fills the cache; the other particle is answered from it.
    state.raycastBudget = 1;
    // Collision does not advance the particles, so both still share one position and direction,
    // and with them one cache cell. The plane found by the single cast answers the other particle
    // within the same update.
    counts = collision.Update(settings, state, q, 0, 0.1f);
    EXPECT_TRUE(raycast.lastStaticOnly);
    EXPECT_EQ(counts.raycast, 1u);
    EXPECT_EQ(counts.cached, 1u);
    EXPECT_GT(q.velocity[0].y, 0.0f);
    EXPECT_GT(q.velocity[1].y, 0.0f);

    // Without physics nothing collides.
    SetRaycastInterface(nullptr);
    collision.quality = 0;
    ParticleSystemParticles r = Particles(1);
    r.position[0] = Vector3f(0, -0.5f, 0);
    r.velocity[0] = Vector3f(0, -10, 0);
    collision.Update(settings, state, r, 0, 0.1f);
    EXPECT_EQ(r.velocity[0].y, -10.0f);
}

namespace
{
// The plane raycast that also keeps the segments it was given.
class RecordingRaycast : public PlaneRaycast
{
public:
    size_t BatchRaycast(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastSegmentHit>& hits,
                        UInt32 mask, bool staticOnly) override
    {
        // Keeps only the latest batch, copied before the base class answers it.
        seen.assign(segments.begin(), segments.end());
        return PlaneRaycast::BatchRaycast(segments, hits, mask, staticOnly);
    }
    std::vector<RaycastSegment> seen;
};
} // namespace

TEST(ParticleCollision, LocalParticlesCastInTheWorldAndTakeTheirHitsBackIntoTheSystem)
{
    // The system's x axis points up the world and it stands at (2, 3, 0):
    // a particle falling along local -x crosses the world's y = 0 at local x = -3.
    RecordingRaycast raycast;
    SetRaycastInterface(&raycast);
    ParticleSystemPlaybackSettings settings;
    settings.moveWithTransform = true;
    ParticleSystemState state;
    state.localToWorld.SetTranslationRotation(Vector3f(2, 3, 0),
                                              Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    InvertMatrix4x4Full(state.localToWorld, state.worldToLocal);
    CollisionModule collision;
    collision.type = kParticleCollisionWorld;
    ParticleSystemParticles p = Particles(1);
    p.position[0] = Vector3f(-3.5f, 0, 0);
    // In the world the particle is at (2, -0.5, 0) and moved down 1 unit in the step. After the
    // hit its height of 0.50002 above the plane turns into the local x of -3 + 0.50002 = -2.49998.
    p.velocity[0] = Vector3f(-10, 0, 0);
    state.raycastBudget = 1;
    CollisionModule::Counts counts = collision.Update(settings, state, p, 0, 0.1f);
    EXPECT_EQ(counts.raycast, 1u);
    ASSERT_EQ(raycast.seen.size(), 1u);
    ExpectNear(raycast.seen[0].from, Vector3f(2, 0.5f, 0), 1e-5f);
    ExpectNear(raycast.seen[0].to, Vector3f(2, -0.5f, 0), 1e-5f);
    // The world hit (2, 0, 0) with normal +y is local (-3, 0, 0) with normal +x.
    ExpectNear(p.position[0], Vector3f(-2.49998f, 0, 0), 1e-4f);
    ExpectNear(p.velocity[0], Vector3f(10, 0, 0), 1e-4f);
    SetRaycastInterface(nullptr);
}

class ParticleModuleSystemTest : public ParticleSystemFixture
{
};

TEST_F(ParticleModuleSystemTest, PlaneTransformsBecomeThePlanesOfTheSystemsSpace)
{
    // A plane at (1, 2, 0) turned a quarter about z faces -x: the plane x = 1.
    GameObject* wall = Make("wall", {}, Vector3f(1, 2, 0));
    Get<Transform>(wall)->SetRotation(Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    GameObject* floor = Make("floor", {}, Vector3f(0, -1, 0));
    CollisionModule collision;
    // Slots 1 and 4 are filled and the others left empty. The resulting list skips the gaps and
    // keeps the slot order, wall before floor.
    collision.planes[1] = PPtr<Transform>(Get<Transform>(wall));
    collision.planes[4] = PPtr<Transform>(Get<Transform>(floor));

    struct Case
    {
        const char* name;
        bool moveWithTransform;
        Vector3f systemPosition;
        float systemScale;
        // A plane (n, w) holds the points where n.p + w = 0. For the wall, -x + 1 = 0 gives x = 1.
        // In a system at x = 3 with scale 2 that is (1 - 3) / 2 = -1, so w becomes -1 while the
        // normal keeps its length of 1.
        Vector4f wall, floor;
    } cases[] = {
        {"world particles", false, Vector3f(3, 0, 0), 2.0f, Vector4f(-1, 0, 0, 1), Vector4f(0, 1, 0, 1)},
        // Local x = -1 is world x = 1; local y = -0.5 is world y = -1.
        {"local particles", true, Vector3f(3, 0, 0), 2.0f, Vector4f(-1, 0, 0, -1), Vector4f(0, 1, 0, 0.5f)},
    };
    for (const Case& c : cases)
    {
        ParticleSystemPlaybackSettings settings;
        settings.moveWithTransform = c.moveWithTransform;
        ParticleSystemState state;
        state.localToWorld.SetTranslationRotationScale(c.systemPosition, Quaternionf::identity(),
                                                       Vector3f(c.systemScale, c.systemScale, c.systemScale));
        InvertMatrix4x4Full(state.localToWorld, state.worldToLocal);
        collision.UpdatePlanes(settings, state);
        ASSERT_EQ(state.collisionPlanes.size(), 2u) << c.name;
        const Vector4f expected[2] = {c.wall, c.floor};
        for (int k = 0; k < 2; ++k)
        {
            const Vector4f& plane = state.collisionPlanes[size_t(k)];
            EXPECT_NEAR(plane.x, expected[k].x, 1e-5f) << c.name << k;
            EXPECT_NEAR(plane.y, expected[k].y, 1e-5f) << c.name << k;
            EXPECT_NEAR(plane.z, expected[k].z, 1e-5f) << c.name << k;
            EXPECT_NEAR(plane.w, expected[k].w, 1e-5f) << c.name << k;
        }
    }

    // A destroyed plane transform leaves its slot out; the list is rebuilt each time.
    DestroyObjectImmediate(floor, true);
    ParticleSystemPlaybackSettings settings;
    ParticleSystemState state;
    collision.UpdatePlanes(settings, state);
    collision.UpdatePlanes(settings, state);
    ASSERT_EQ(state.collisionPlanes.size(), 1u);
    EXPECT_NEAR(state.collisionPlanes[0].w, 1.0f, 1e-5f);

    // Planes that the update prepares bounce the system's particles.
    ParticleSystem* system = MakeSystem("fountain", 100.0f);
    system->GetSettings().moveWithTransform = false;
    // Without a shape and with no start speed the particles fall straight down from the origin, so
    // only the plane can stop them. In 1.2 s of free fall the oldest would otherwise drop about 7
    // units. The margin of 0.02 allows for the last step.
    system->GetShapeModule().enabled = false;
    system->GetInitialModule().startSpeed.SetScalar(0.0f);
    system->GetInitialModule().gravityModifier = 1.0f;
    CollisionModule& falling = system->GetCollisionModule();
    falling.enabled = true;
    GameObject* ground = Make("ground", {}, Vector3f(0, -0.5f, 0));
    falling.planes[0] = PPtr<Transform>(Get<Transform>(ground));
    system->Play();
    for (int f = 0; f < 60; ++f)
        Frame(0.02f);
    ParticleSystemParticles& p = system->GetParticlesStorage();
    ASSERT_GT(p.GetParticleCount(), 0u);
    for (size_t i = 0; i < p.GetParticleCount(); ++i)
        EXPECT_GT(p.position[i].y, -0.5f - 0.02f) << i;
}

class ParticleModuleWorkersTest : public ParticleSystemFixture
{
protected:
    int Processors() const override { return 4; }
};

TEST_F(ParticleModuleWorkersTest, WorldCollisionsCastFromTheJobThreads)
{
    PlaneRaycast raycast;
    // Without this the main thread could work through all jobs alone and the check for another
    // thread would depend on luck.
    raycast.holdMainThreadForWorker = true;
    SetRaycastInterface(&raycast);
    std::vector<ParticleSystem*> systems;
    for (int k = 0; k < 4; ++k)
    {
        // The systems start at height 1 and reach the plane after about 0.45 s, well within the
        // 1.2 s simulated. Four of them give the frame several jobs to hand out.
        ParticleSystem* s = MakeSystem("falling", 50.0f, 10 + k, Vector3f(float(k), 1.0f, 0.0f));
        s->GetSettings().moveWithTransform = false;
        s->GetShapeModule().enabled = false;
        s->GetInitialModule().startSpeed.SetScalar(0.0f);
        s->GetInitialModule().gravityModifier = 1.0f;
        CollisionModule& c = s->GetCollisionModule();
        c.enabled = true;
        c.type = kParticleCollisionWorld;
        s->Play();
        systems.push_back(s);
    }
    for (int f = 0; f < 60; ++f)
        Frame(0.02f);
    EXPECT_GT(raycast.calls.load(), 0);
    EXPECT_TRUE(raycast.offMainThread.load());
    for (ParticleSystem* s : systems)
    {
        ParticleSystemParticles& p = s->GetParticlesStorage();
        ASSERT_GT(p.GetParticleCount(), 0u);
        for (size_t i = 0; i < p.GetParticleCount(); ++i)
            EXPECT_GT(p.position[i].y, -0.05f);
    }
    SetRaycastInterface(nullptr);
}

namespace
{
// The plane raycast that notes how many segments each batch held.
class CountingRaycast : public PlaneRaycast
{
public:
    size_t BatchRaycast(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastSegmentHit>& hits,
                        UInt32 mask, bool staticOnly) override
    {
        {
            // Batches arrive from several job threads at once. The inner block releases the lock
            // before the base class runs, so that casts do not wait for each other.
            std::lock_guard<std::mutex> lock(mutex);
            sizes.push_back(segments.size());
        }
        return PlaneRaycast::BatchRaycast(segments, hits, mask, staticOnly);
    }
    // Hands over the sizes noted so far and starts afresh, so a test can call it just to discard
    // earlier batches. The order in which jobs arrive is not fixed, hence the sorting before tests
    // compare lists.
    std::vector<size_t> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<size_t> taken;
        taken.swap(sizes);
        std::sort(taken.begin(), taken.end());
        return taken;
    }
    std::mutex mutex;
    std::vector<size_t> sizes;
};

class ParticleRaycastBudgetTest : public ParticleSystemFixture
{
protected:
    void RegisterTestClasses() override
    {
        // The quality settings are produced as an engine object in SetUp, which needs the class to
        // be registered first.
        Object::RegisterClassCallbacks(QualitySettings::GetClassIDStatic(), QualitySettings::RegisterClass, nullptr,
                                       nullptr, nullptr);
    }
    void SetUp() override
    {
        ParticleSystemFixture::SetUp();
        quality = Object::Produce<QualitySettings>();
        quality->Reset();
        SetContextManager(ManagerContext::kQualitySettings, quality);
        SetRaycastInterface(&raycast);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The manager slot is cleared before the object is deleted, so
        // that nothing can reach the settings through it afterwards.
        SetRaycastInterface(nullptr);
        SetContextManager(ManagerContext::kQualitySettings, nullptr);
        DeleteObject(quality);
        ParticleSystemFixture::TearDown();
    }
    // A still system of world collisions at the quality, holding `count` particles.
    ParticleSystem* Colliding(int count, int collisionQuality)
    {
        // With a rate of 0 and a life of 100 s the particle count stays what Emit made it, so the
        // number of segments is known. At height 5 and at rest no cast finds the plane.
        ParticleSystem* s = MakeSystem("colliding", 0.0f, UInt32(count), Vector3f(0, 5, 0));
        s->GetShapeModule().enabled = false;
        s->GetInitialModule().startSpeed.SetScalar(0.0f);
        s->GetInitialModule().startLifetime.SetScalar(100.0f);
        CollisionModule& c = s->GetCollisionModule();
        c.enabled = true;
        c.type = kParticleCollisionWorld;
        c.quality = collisionQuality;
        s->Play();
        s->Emit(count);
        return s;
    }
    QualitySettings* quality = nullptr;
    CountingRaycast raycast;
};
} // namespace

TEST_F(ParticleRaycastBudgetTest, SharingSystemsSplitTheBudgetThenTheFirstTakeWhatIsLeft)
{
    struct Case
    {
        int budget;
        int collisionQuality;
        std::vector<int> counts;
        std::vector<size_t> segments; // sorted
    } cases[] = {
        // 50 each, the second needs only 10; the first then takes 30 more.
        {100, 1, {80, 10}, {10, 80}},
        // 33 each, the one left over goes to the first.
        {100, 1, {60, 60, 60}, {33, 33, 34}},
        // Less than one each: nothing is shared out, the first takes all.
        {1, 1, {5, 5}, {1}},
        // Quality 0 casts every particle, outside the budget.
        {10, 0, {30}, {30}},
    };
    for (const Case& c : cases)
    {
        // The budget belongs to a quality level, so it is set on the level in force.
        quality->GetLevels()[size_t(quality->GetCurrentIndex())].particleRaycastBudget = c.budget;
        std::vector<ParticleSystem*> systems;
        for (int count : c.counts)
            systems.push_back(Colliding(count, c.collisionQuality));
        // Drops whatever the setup may have cast, so that the sizes compared are those of one
        // frame.
        raycast.Take();
        Frame(0.02f);
        EXPECT_EQ(c.segments, raycast.Take()) << "budget " << c.budget << ", " << c.counts.size() << " systems";
        // Systems left alive would take a share of the budget in the next case and change its
        // split.
        for (ParticleSystem* s : systems)
            DestroyObjectImmediate(&s->GetGameObject(), true);
    }
}

TEST_F(ParticleRaycastBudgetTest, QualityTwoCastsOnOneFrameInFive)
{
    quality->GetLevels()[size_t(quality->GetCurrentIndex())].particleRaycastBudget = 100;
    // Twenty particles stay well below the budget of 100, so an empty frame comes from the quality
    // setting and not from a lack of casts.
    ParticleSystem* s = Colliding(20, 2);
    std::vector<int> casting;
    for (int frame = 1; frame <= 11; ++frame)
    {
        raycast.Take();
        Frame(0.02f);
        if (!raycast.Take().empty())
            casting.push_back(frame);
    }
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<int>{5, 10}), casting);
    // Back to quality 1: every frame casts again.
    s->GetCollisionModule().quality = 1;
    raycast.Take();
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_EQ((std::vector<size_t>{20, 20}), raycast.Take());
}

TEST_F(ParticleModuleSystemTest, ASystemWithEveryModuleOnRoundTripsByteExact)
{
    ParticleSystem* written = MakeSystem("All Modules", 20.0f, 77);
    // One list serves to switch the modules on and later off again, so both halves of the test
    // cover the same set.
    std::vector<ParticleSystemModule*> modules = {
        &written->GetInitialModule(), &written->GetShapeModule(), &written->GetEmissionModule(),
        &written->GetSubModule(), &written->GetCollisionModule(), &written->GetRotationModule(),
        &written->GetRotationBySpeedModule(), &written->GetColorModule(), &written->GetColorBySpeedModule(),
        &written->GetSizeModule(), &written->GetSizeBySpeedModule(), &written->GetVelocityModule(),
        &written->GetForceModule(), &written->GetClampVelocityModule(), &written->GetExternalForcesModule(),
        &written->GetUVModule()};
    for (ParticleSystemModule* module : modules)
        module->enabled = true;
    // Values off their defaults in the modules whose fields this file's tests change.
    written->GetRotationModule().curve.SetScalar(1.5f);
    LinearCurve(written->GetVelocityModule().y, 0.0f, 2.0f);
    written->GetForceModule().x.SetScalar(-3.0f);
    written->GetCollisionModule().type = kParticleCollisionWorld;
    std::vector<UInt8> bytes = WriteObjectBytes(*written);

    // The reader starts with another rate and seed, so equal bytes afterwards can only come from
    // what was read.
    ParticleSystem* read = MakeSystem("Read Back", 1.0f, 1);
    ASSERT_TRUE(ReadObjectBytes(*read, bytes));
    EXPECT_EQ(bytes, WriteObjectBytes(*read)) << "what is read writes the same bytes";
    EXPECT_TRUE(read->GetUVModule().enabled);
    EXPECT_TRUE(read->GetExternalForcesModule().enabled);
    EXPECT_EQ(kParticleCollisionWorld, read->GetCollisionModule().type);

    // Every module switched off is stored as such, and nothing else moves.
    for (ParticleSystemModule* module : modules)
        module->enabled = false;
    std::vector<UInt8> off = WriteObjectBytes(*written);
    // A module that is switched off still writes all its fields. Its settings survive, and the
    // layout does not depend on which modules are on.
    ASSERT_EQ(bytes.size(), off.size());
    ASSERT_TRUE(ReadObjectBytes(*read, off));
    EXPECT_FALSE(read->GetSizeModule().enabled);
    EXPECT_EQ(off, WriteObjectBytes(*read));
}

TEST_F(ParticleModuleSystemTest, ProceduralPlaybackAgreesWithSteppedSimulation)
{
    // Both systems get the same modules, rate and seed, so they emit the same particles and differ
    // only in how these are moved: step by step, or straight from the age by a closed form.
    auto configure = [](ParticleSystem* s) {
        s->GetInitialModule().startLifetime.SetScalar(3.0f);
        s->GetInitialModule().startSpeed.SetScalar(1.0f);
        s->GetRotationModule().enabled = true;
        s->GetRotationModule().curve.SetScalar(1.5f);
        VelocityModule& v = s->GetVelocityModule();
        v.enabled = true;
        v.x.SetScalar(0.5f);
        LinearCurve(v.y, 0.0f, 2.0f);
        v.z.SetScalar(0.0f);
        ForceModule& f = s->GetForceModule();
        f.enabled = true;
        f.x.SetScalar(0.0f);
        f.y.SetScalar(-2.0f);
        LinearCurve(f.z, 1.0f, 0.0f);
    };
    ParticleSystem* stepped = MakeSystem("stepped", 20.0f, 77);
    ParticleSystem* procedural = MakeSystem("procedural", 20.0f, 77);
    configure(stepped);
    configure(procedural);
    for (ParticleSystem* s : {stepped, procedural})
    {
        // The modules were changed directly, so the support for procedural playback is worked out
        // again here and the mark against it is cleared. Otherwise the second system could fall
        // back to stepping, and the test would compare stepping with itself.
        s->GetState().supportsProcedural = s->ComputeSupportsProcedural();
        s->GetState().invalidateProcedural = false;
    }
    ASSERT_TRUE(procedural->CanUseProceduralMode());
    stepped->Play();
    procedural->Play();
    stepped->UpdateImmediate(2.0f, true, false, 0);
    procedural->UpdateImmediate(2.0f, true, true, 0);
    ParticleSystemParticles& a = stepped->GetParticlesStorage();
    ParticleSystemParticles& b = procedural->GetParticlesStorage();
    ASSERT_GT(a.GetParticleCount(), 10u);
    ASSERT_EQ(a.GetParticleCount(), b.GetParticleCount());
    for (size_t i = 0; i < a.GetParticleCount(); ++i)
    {
        // The two ways may store particles in different orders, so they are paired by random seed.
        // Reaching the end without a match fails the check that follows.
        size_t j = 0;
        while (j < b.GetParticleCount() && b.randomSeed[j] != a.randomSeed[i])
            ++j;
        ASSERT_LT(j, b.GetParticleCount());
        // Stepping adds up small intervals while the closed form integrates exactly, so they agree
        // only within a tolerance. The velocities are compared as sums, the total that moves the
        // particle.
        ExpectNear(a.position[i], b.position[j], 0.08f);
        ExpectNear(a.velocity[i] + a.animatedVelocity[i], b.velocity[j] + b.animatedVelocity[j], 0.08f);
        EXPECT_NEAR(a.rotation[i], b.rotation[j], 0.05f);
        // The closed-form box holds every stepped particle.
        const ParticleSystemState& state = procedural->GetState();
        EXPECT_GE(a.position[i].x, state.minBounds.x);
        EXPECT_GE(a.position[i].y, state.minBounds.y);
        EXPECT_GE(a.position[i].z, state.minBounds.z);
        EXPECT_LE(a.position[i].x, state.maxBounds.x);
        EXPECT_LE(a.position[i].y, state.maxBounds.y);
        EXPECT_LE(a.position[i].z, state.maxBounds.z);
    }
}

TEST_F(ParticleModuleSystemTest, DeathSubEmittersSpawnAtTheEndOfTheUpdate)
{
    ParticleSystem* parent = MakeSystem("parent", 0.0f, 5);
    ParticleSystem* child = MakeSystem("child", 0.0f, 6);
    parent->GetInitialModule().startLifetime.SetScalar(0.1f);
    parent->GetSubModule().enabled = true;
    // The second slot is used and the first left empty, which shows that GetAllSubEmitters packs
    // what it finds to the front of its array.
    parent->GetSubModule().subEmitters[kSubEmitterDeath][1] = PPtr<ParticleSystem>(child);
    EmissionData& burst = child->GetEmissionModule().data;
    burst.burstCountUsed = 1;
    burst.burstTime[0] = 0.0f;
    burst.burstCount[0] = 10;
    Tavro::ParticleSystem* all[6];
    EXPECT_EQ(parent->GetSubModule().GetAllSubEmitters(all), 1);
    EXPECT_EQ(all[0], child);
    parent->Emit(3);
    // Eight frames of 0.02 s are 0.16 s, past the parents' life of 0.1 s. Each of the three deaths
    // triggers the burst of 10, which makes 30.
    for (int f = 0; f < 8; ++f)
        Frame(0.02f);
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    EXPECT_EQ(child->GetParticleCount(), 30u);
    EXPECT_TRUE(child->GetState().isSubEmitter);
    child->Play(); // a sub-emitter never plays by itself
    EXPECT_TRUE(child->GetState().stopEmitting);
}

TEST_F(ParticleModuleSystemTest, SubEmitterCyclesEndInImmediateUpdates)
{
    ParticleSystem* a = MakeSystem("a", 50.0f, 1);
    ParticleSystem* b = MakeSystem("b", 50.0f, 2);
    for (ParticleSystem* s : {a, b})
    {
        // With a life of 0.05 s many particles are born and die within the simulated second, so
        // both links between the systems are used over and over.
        s->GetInitialModule().startLifetime.SetScalar(0.05f);
        s->GetSubModule().enabled = true;
        EmissionData& burst = s->GetEmissionModule().data;
        burst.burstCountUsed = 1;
        burst.burstTime[0] = 0.0f;
        burst.burstCount[0] = 5;
    }
    a->GetSubModule().subEmitters[kSubEmitterDeath][0] = PPtr<ParticleSystem>(b);
    a->GetSubModule().subEmitters[kSubEmitterBirth][0] = PPtr<ParticleSystem>(b);
    b->GetSubModule().subEmitters[kSubEmitterDeath][0] = PPtr<ParticleSystem>(a);
    b->GetSubModule().subEmitters[kSubEmitterBirth][0] = PPtr<ParticleSystem>(a);
    a->Play();
    a->Simulate(1.0f, false); // returns: the chain stops at a system already on it
    // Particles handed to a system by another may still wait in its incoming storage, so both
    // places are counted.
    EXPECT_GT(b->GetParticleCount() + b->GetIncomingParticles().GetParticleCount(), 0u);
}

TEST_F(ParticleModuleSystemTest, MeshPlacementCachesTheMeshAndRebuildsAfterTheJobs)
{
    Mesh* mesh = Object::Produce<Mesh>();
    m_Made.push_back(mesh->GetInstanceID());
    const Vector3f vertices[5] = {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {10, 10, 10}, {-1, 0, 0}};
    mesh->SetVertices(vertices, 5);
    // Triangle areas 3 and 1.
    const UInt16 indices[6] = {0, 1, 2, 0, 2, 4};
    ASSERT_TRUE(mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 1));
    ParticleSystem* s = MakeSystem("mesh", 0.0f, 9);
    ShapeModule& shape = s->GetShapeModule();
    shape.type = kShapeMesh;
    shape.placementMode = 2;
    shape.m_Mesh = PPtr<Mesh>(mesh);
    shape.AwakeFromLoad(s, s->GetSettings());
    ASSERT_EQ(shape.vertexCache.size(), 5u);
    ASSERT_EQ(shape.triangleCache.size(), 2u);
    EXPECT_FLOAT_EQ(shape.triangleCache[0].area, 3.0f);
    EXPECT_FLOAT_EQ(shape.totalArea, 4.0f);
    int onLarge = 0;
    for (int k = 0; k < 4000; ++k)
    {
        ShapeMeshSample sample = shape.SampleMeshTriangle(shape.random, false);
        onLarge += sample.position.x >= 0.0f ? 1 : 0;
    }
    // Triangles are picked in proportion to their area, 3 of 4. Over 4000 samples the share strays
    // by about 0.007, so 0.04 leaves ample room.
    EXPECT_NEAR(onLarge / 4000.0, 0.75, 0.04);

    // A mesh change while the frame's jobs run: the caches are rebuilt
    // after the jobs, and the new vertices are used.
    s->GetEmissionModule().GetRate().SetScalar(1000.0f);
    s->Play();
    m_Time->NextFrame(0.02f);
    // The frame is taken apart into its two halves so that the mesh can change while jobs may be
    // reading the caches. The checks directly after SetVertices require the rebuild to be complete
    // on return, before the frame ends.
    ParticleSystem::BeginUpdateAll();
    const Vector3f moved[5] = {{0, 0, 5}, {3, 0, 5}, {0, 2, 5}, {10, 10, 10}, {-1, 0, 5}};
    mesh->SetVertices(moved, 5);
    ASSERT_EQ(shape.vertexCache.size(), 5u);
    EXPECT_EQ(shape.vertexCache[0].position.z, 5.0f);
    EXPECT_EQ(shape.triangleCache.size(), 2u);
    ParticleSystem::EndUpdateAll();

    // Destroying the mesh has to clear the pointer the shape keeps to it, or the next frame would
    // read freed memory.
    DestroyObjectImmediate(mesh, false);
    EXPECT_EQ(shape.mesh, nullptr);
    Frame(0.02f); // emission without the mesh keeps the start values
}

TEST_F(ParticleModuleSystemTest, AMeshWithoutTrianglesPlacesNoParticle)
{
    Mesh* mesh = Object::Produce<Mesh>();
    m_Made.push_back(mesh->GetInstanceID());
    // All vertices coincide, so whichever one is drawn the particle lands at x = 5. The triangle
    // made of them has no area, which vertex placement does not mind.
    const Vector3f vertices[3] = {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}};
    mesh->SetVertices(vertices, 3);
    ParticleSystem* s = MakeSystem("mesh", 0.0f, 9);
    ShapeModule& shape = s->GetShapeModule();
    shape.type = kShapeMesh;
    shape.m_Mesh = PPtr<Mesh>(mesh);
    Matrix4x4f identity;
    identity.SetIdentity();
    // Without a triangle no placement mode moves a particle, not even to a
    // vertex; once the sub-mesh holds one, vertex placement uses the mesh.
    struct Case
    {
        UInt32 indexCount;
        int placementMode;
        float wantX;
    } cases[] = {{0, 0, 0.0f}, {0, 1, 0.0f}, {0, 2, 0.0f}, {3, 0, 5.0f}};
    for (const Case& c : cases)
    {
        const UInt16 indices[3] = {0, 1, 2};
        ASSERT_TRUE(mesh->SetIndices(indices, c.indexCount, 0, kTopologyTriangles, 1));
        shape.placementMode = c.placementMode;
        // The caches are built when the shape wakes, so this is repeated after each change of the
        // indices. The vertices are cached even when there is no triangle, and the shape has to
        // hold back by itself.
        shape.AwakeFromLoad(s, s->GetSettings());
        ASSERT_EQ(shape.vertexCache.size(), 3u);
        ParticleSystemParticles p = Particles(2);
        p.velocity[0] = p.velocity[1] = Vector3f(0, 0, 1);
        shape.Start(s->GetState(), p, identity, 0);
        EXPECT_EQ(c.wantX, p.position[1].x) << c.indexCount << " indices, mode " << c.placementMode;
        if (c.wantX == 0.0f)
            ExpectNear(p.velocity[1], Vector3f(0, 0, 1), 0.0f);
    }
}

class ParticleWindTest : public ParticleSystemFixture
{
protected:
    void RegisterTestClasses() override
    {
        Object::RegisterClassCallbacks(kWindZoneClassID, WindZone::RegisterClass, nullptr, nullptr, nullptr);
    }
};

TEST_F(ParticleWindTest, AFrameSnapshotsTheActiveWindZonesInListOrder)
{
    GameObject* breeze = Make("breeze", {"WindZone"}, Vector3f(1, 2, 3));
    Transform* turned = breeze->QueryComponent<Transform>();
    // A quarter turn about y takes the forward axis +z to +x. The snapshot's direction also
    // carries the transform's scale of 2, so it is (2, 0, 0) and not a unit vector.
    turned->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f * 3.1415927f));
    turned->SetLocalScale(Vector3f(2, 2, 2));
    WindZone* a = Get<WindZone>(breeze);
    a->SetWindMain(2.0f);
    a->SetWindPulseFrequency(0.25f);
    WindZone* b = Get<WindZone>(Make("gust", {"WindZone"}, Vector3f(-4, 0, 0)));
    b->SetMode(1);
    b->SetRadius(6.0f);
    // Turbulence is set to a striking value to show that it has no part in the strength, which the
    // check below computes without it.
    b->SetWindTurbulence(9.0f);
    m_Time->NextFrame(0.5f);
    m_Time->NextFrame(0.5f);
    const float T = float(m_Time->GetTimeSinceLevelLoad());
    ASSERT_GT(T, 0.0f);

    ExternalForcesModule module;
    ParticleSystemState state;
    module.PrepareFrame(state);
    ASSERT_EQ(2u, state.windZones.size());
    const WindZoneSnapshot& first = state.windZones[0];
    ExpectNear(first.position, Vector3f(1, 2, 3), 1e-5f);
    ExpectNear(first.direction, Vector3f(2, 0, 0), 1e-5f);
    EXPECT_EQ(0, first.mode);
    EXPECT_EQ(20.0f, first.radius);
    // The same function is called with the pulse magnitude of 0.5 that a zone has by default. The
    // second zone sets neither strength nor pulse, so its expectation spells out the defaults: 1,
    // 0.5 and 0.01.
    EXPECT_NEAR(ExternalForcesModule::WindStrength(2.0f, 0.5f, 0.25f, T), first.strength, 1e-6f);
    EXPECT_NE(first.strength, 2.0f) << "the pulse moved with the time";
    const WindZoneSnapshot& second = state.windZones[1];
    ExpectNear(second.position, Vector3f(-4, 0, 0), 1e-5f);
    EXPECT_EQ(1, second.mode);
    EXPECT_EQ(6.0f, second.radius);
    EXPECT_NEAR(ExternalForcesModule::WindStrength(1.0f, 0.5f, 0.01f, T), second.strength, 1e-6f);

    a->SetEnabled(false);
    module.PrepareFrame(state);
    ASSERT_EQ(1u, state.windZones.size());
    EXPECT_EQ(1, state.windZones[0].mode);
    ExternalForcesModule::ReleaseFrame(state);
    EXPECT_TRUE(state.windZones.empty());
}

TEST_F(ParticleWindTest, AWindZoneInTheSceneBlowsASystemsParticles)
{
    WindZone* zone = Get<WindZone>(Make("breeze", {"WindZone"}));
    zone->GetGameObject().QueryComponent<Transform>()->SetRotation(
        AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f * 3.1415927f));
    // Without a pulse the wind keeps a steady strength of 2 along +x, and no particle can meet a
    // moment when it is weaker.
    zone->SetWindPulseMagnitude(0.0f);
    zone->SetWindMain(2.0f);
    ParticleSystem* s = MakeSystem("smoke", 100.0f, 5);
    s->GetSettings().moveWithTransform = false;
    s->GetShapeModule().enabled = false;
    // No start speed, no gravity and no shape leave the wind as the sole source of motion, so a
    // positive x velocity with y and z near zero must come from the zone.
    s->GetInitialModule().startSpeed.SetScalar(0.0f);
    s->GetInitialModule().gravityModifier = 0.0f;
    s->GetExternalForcesModule().enabled = true;
    s->Play();
    for (int f = 0; f < 20; ++f)
        Frame(0.02f);
    ParticleSystemParticles& p = s->GetParticlesStorage();
    ASSERT_GT(p.GetParticleCount(), 0u);
    for (size_t i = 0; i < p.GetParticleCount(); ++i)
    {
        EXPECT_GT(p.velocity[i].x, 0.0f) << i;
        EXPECT_NEAR(0.0f, p.velocity[i].y, 1e-4f) << i;
        EXPECT_NEAR(0.0f, p.velocity[i].z, 1e-4f) << i;
    }
}
