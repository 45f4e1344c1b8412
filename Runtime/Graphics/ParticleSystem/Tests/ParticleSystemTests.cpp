// The particle system component: its frame jobs (the same result with and
// without workers, destruction while they run), emission clamps, bounded
// simulation of huge spans, sub-emitter cycles and culling.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using namespace Tavro;

namespace
{
struct Snapshot
{
    std::vector<Vector3f> positions;
    std::vector<float> lifetimes;
};

Snapshot Take(ParticleSystem& system)
{
    Snapshot s;
    ParticleSystemParticles& p = system.GetParticlesStorage();
    for (size_t i = 0; i < p.GetParticleCount(); ++i)
    {
        s.positions.push_back(p.position[i]);
        s.lifetimes.push_back(p.lifetime[i]);
    }
    return s;
}
} // namespace

class ParticleSystemTest : public ParticleSystemFixture
{
protected:
    // Several systems with shapes and gravity, run for a number of frames.
    std::vector<Snapshot> RunFrames()
    {
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < 6; ++i)
        {
            ParticleSystem* system = MakeSystem("system", 200.0f + 50.0f * float(i), UInt32(100 + i),
                                                Vector3f(float(i), 0, 0));
            system->GetInitialModule().gravityModifier = 0.5f;
            system->GetShapeModule().enabled = true;
            systems.push_back(system);
        }
        for (int frame = 0; frame < 40; ++frame)
            Frame(frame % 3 == 0 ? 0.05f : 0.016f);
        std::vector<Snapshot> result;
        for (ParticleSystem* system : systems)
            result.push_back(Take(*system));
        for (ParticleSystem* system : systems)
            DestroyObjectImmediate(system->GetGameObjectPtr(), true);
        return result;
    }
};

TEST_F(ParticleSystemTest, WorkersGiveTheSameParticlesAsTheMainThreadAlone)
{
    ASSERT_EQ(0, GetJobScheduler().GetWorkerCount());
    const std::vector<Snapshot> alone = RunFrames();
    DestroyJobScheduler();
    CreateJobScheduler(5);
    ASSERT_EQ(4, GetJobScheduler().GetWorkerCount());
    m_Time->Reset();
    const std::vector<Snapshot> workers = RunFrames();
    ASSERT_EQ(alone.size(), workers.size());
    for (size_t s = 0; s < alone.size(); ++s)
    {
        ASSERT_GT(alone[s].positions.size(), 0u);
        ASSERT_EQ(alone[s].positions.size(), workers[s].positions.size()) << "system " << s;
        for (size_t i = 0; i < alone[s].positions.size(); ++i)
        {
            ASSERT_EQ(alone[s].positions[i], workers[s].positions[i]) << "system " << s << " particle " << i;
            ASSERT_EQ(alone[s].lifetimes[i], workers[s].lifetimes[i]) << "system " << s << " particle " << i;
        }
    }
}

// A camera rendered by a script's late update flushes the renderers while
// the frame's jobs are in flight: the flush ends them first, so the
// renderer already holds the bounds of this frame's particles.
TEST_F(ParticleSystemTest, TheRendererFlushEndsTheFramesJobsFirst)
{
    ParticleSystem* system = MakeSystem("late", 100.0f);
    ParticleSystemRenderer* renderer = Get<ParticleSystemRenderer>(system->GetGameObjectPtr());
    // Stretched particles keep no procedural bounds: the box follows them.
    renderer->SetRenderMode(kParticleSystemStretched);
    Frame(0.1f);
    FlushPendingRendererUpdates();
    const size_t before = system->GetParticleCount();
    ASSERT_GT(before, 0u);
    const AABB previous = renderer->GetParticleLocalBounds();
    m_Time->NextFrame(0.1f);
    ParticleSystem::BeginUpdateAll();
    FlushPendingRendererUpdates();
    // Read before anything touches the system (which would end the jobs).
    const bool pending = renderer->IsPendingUpdate();
    const AABB flushed = renderer->GetParticleLocalBounds();
    ParticleSystem::EndUpdateAll();
    EXPECT_FALSE(pending);
    EXPECT_GT(system->GetParticleCount(), before);
    AABB bounds;
    renderer->CalculateHierarchyBounds(*system, bounds);
    EXPECT_FALSE(bounds.GetExtent() == previous.GetExtent()) << "the frame moved the particles";
    EXPECT_EQ(bounds.GetCenter(), flushed.GetCenter());
    EXPECT_EQ(bounds.GetExtent(), flushed.GetExtent());
}

class ParticleSystemWorkersTest : public ParticleSystemFixture
{
protected:
    int Processors() const override { return 5; }
};

TEST_F(ParticleSystemWorkersTest, DestroyingASystemWhileItsJobRunsWaitsForTheJobs)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 8; ++i)
    {
        ParticleSystem* system = MakeSystem("busy", 20000.0f, UInt32(7 + i));
        system->GetInitialModule().maxNumParticles = 20000;
        systems.push_back(system);
    }
    Frame(0.1f);
    // As a late update would: the jobs of the next frame are in flight.
    m_Time->NextFrame(0.1f);
    ParticleSystem::BeginUpdateAll();
    const size_t listed = ParticleSystem::GetLiveSystems().size();
    DestroyObjectImmediate(systems[0]->GetGameObjectPtr(), true);
    DestroyObjectImmediate(systems[5], true);
    EXPECT_EQ(listed - 2, ParticleSystem::GetLiveSystems().size());
    ParticleSystem::EndUpdateAll();
    for (ParticleSystem* live : ParticleSystem::GetLiveSystems())
        EXPECT_GT(live->GetParticleCount(), 0u);
    Frame(0.1f);
}

// With every job group of the scheduler taken (by other passes' jobs in
// flight), the frame still moves every system: the ones without a group
// are updated on the calling thread.
TEST_F(ParticleSystemWorkersTest, SystemsAreUpdatedWhenTheSchedulerHasNoGroupLeft)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 3; ++i)
        systems.push_back(MakeSystem("starved", 500.0f, UInt32(40 + i)));
    JobScheduler& scheduler = GetJobScheduler();
    std::vector<int> taken;
    for (int i = 0; i < scheduler.GetGroupCount(); ++i)
        taken.push_back(scheduler.BeginGroup(0));
    {
        ConsoleCapture capture;
        Frame(0.1f);
        EXPECT_GT(capture.Count("JobScheduler: too many job groups"), 0u);
    }
    for (ParticleSystem* system : systems)
        EXPECT_GT(system->GetParticleCount(), 0u);
    for (int group : taken)
        scheduler.WaitForGroup(group);
}

TEST_F(ParticleSystemTest, HugeOrNaNSpansRunAtMostTheStepsOfTheSimulationWindow)
{
    ParticleSystem* system = MakeSystem("system", 10.0f);
    const float h = m_Time->GetFixedDeltaTime();
    const float lifetime = system->GetInitialModule().startLifetime.GetValueRange().highest;
    const int window = int(std::ceil(lifetime / h)) + 2;
    system->Simulate(1e9f, false);
    EXPECT_GT(system->GetLastUpdateStepCount(), 0);
    EXPECT_LE(system->GetLastUpdateStepCount(), window);
    EXPECT_GT(system->GetParticleCount(), 0u);
    EXPECT_LE(system->GetState().t, system->GetSettings().lengthInSec);

    system->Simulate(std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_EQ(0, system->GetLastUpdateStepCount());

    // A restart pre-rolls the emission phase over the skipped span: bounded,
    // where a walk of 1e9 s in fixed steps would never end.
    system->Simulate(1e9f, true);
    EXPECT_GT(system->GetLastUpdateStepCount(), 0);
    EXPECT_LE(system->GetLastUpdateStepCount(), window);
    EXPECT_GT(system->GetParticleCount(), 0u);

    // A script's playback speed of 1e9 or NaN in the frame update.
    system->Play();
    system->GetSettings().speed = 1e9f;
    Frame(0.02f);
    EXPECT_LE(system->GetLastUpdateStepCount(), int(std::ceil(lifetime / 0.03f)) + 2);
    system->GetSettings().speed = std::numeric_limits<float>::quiet_NaN();
    const float t = system->GetState().t;
    Frame(0.02f);
    EXPECT_EQ(0, system->GetLastUpdateStepCount());
    EXPECT_EQ(t, system->GetState().t);
}

TEST_F(ParticleSystemTest, SubEmitterCyclesEndTheChainLength)
{
    ParticleSystem* a = MakeSystem("a", 10.0f, 1);
    ParticleSystem* b = MakeSystem("b", 10.0f, 2);
    a->GetInitialModule().startLifetime.SetScalar(2.0f);
    b->GetInitialModule().startLifetime.SetScalar(3.0f);
    a->GetSubModule().enabled = true;
    b->GetSubModule().enabled = true;
    a->GetSubModule().subEmitters[kSubEmitterDeath][0] = PPtr<ParticleSystem>(b);
    b->GetSubModule().subEmitters[kSubEmitterBirth][0] = PPtr<ParticleSystem>(a);
    b->GetSubModule().subEmitters[kSubEmitterBirth][1] = PPtr<ParticleSystem>(b);
    // a (2) then b (3); b leads back to a, which is on the chain already.
    EXPECT_FLOAT_EQ(5.0f, a->GetSubEmitterChainLength());
    EXPECT_FLOAT_EQ(5.0f, b->GetSubEmitterChainLength());
    a->Simulate(1.0f, true);
    EXPECT_TRUE(a->IsPaused());
}

TEST_F(ParticleSystemTest, EmissionFixUpsClampBurstsAndUnknownTypes)
{
    EmissionModule module;
    module.data.burstCountUsed = 200;
    module.data.type = 7;
    module.CheckConsistency();
    EXPECT_EQ(4, module.data.burstCountUsed);
    EXPECT_EQ(kEmissionRateOverTime, module.data.type);
    module.data.type = kEmissionRateOverDistance;
    module.CheckConsistency();
    EXPECT_EQ(kEmissionRateOverDistance, module.data.type);

    // An amount too large for an integer is limited before conversion.
    module.data.type = kEmissionRateOverTime;
    module.data.burstCountUsed = 0;
    module.data.rate.SetScalar(1e30f);
    EmissionState state;
    const EmissionCount count = module.ComputeCount(state, Vector3f(0, 0, 0), 0.0f, 0.5f, 0.5f, 5.0f, 1000);
    EXPECT_EQ(1000, count.total);
    EXPECT_EQ(1000, count.rateCount);
}

TEST(ParticleEmission, RatesCarryTheirFractionsAndBurstsFireInTheirWindow)
{
    // A rate of 2.5 per window emits 2, 3, 2, 3: the remainder is carried.
    EmissionModule module;
    module.data.rate.SetScalar(2.5f);
    EmissionState state;
    const int expected[4] = {2, 3, 2, 3};
    for (int k = 0; k < 4; ++k)
    {
        const EmissionCount count =
            module.ComputeCount(state, Vector3f(0, 0, 0), float(k), float(k + 1), 1.0f, 10.0f, 1000);
        EXPECT_EQ(expected[k], count.total) << k;
        EXPECT_EQ(expected[k], count.rateCount) << k;
        EXPECT_EQ(k % 2 == 0 ? 0.5f : 0.0f, state.phase) << k;
        EXPECT_EQ(0.4f, state.interval) << k;
    }
    // One per second in 0.25 s steps: one particle every fourth step, at an
    // interval of four steps (values a float holds exactly).
    module.data.rate.SetScalar(1.0f);
    state = EmissionState();
    for (int k = 0; k < 8; ++k)
    {
        const EmissionCount count =
            module.ComputeCount(state, Vector3f(0, 0, 0), 0.25f * float(k), 0.25f * float(k + 1), 0.25f, 5.0f, 1000);
        EXPECT_EQ(k % 4 == 3 ? 1 : 0, count.rateCount) << k;
        EXPECT_EQ(4.0f, state.interval) << k;
    }

    // Windows of a 5 s cycle with a rate of 4 and bursts of 1 at 0, 2 at
    // 0.05, 4 at 4.95 and 8 at 5: bursts count in [from, to), and the
    // wrapping window takes the rate of both parts and reaches up to the
    // cycle's end.
    module.data.rate.SetScalar(4.0f);
    module.data.burstCountUsed = 4;
    const float times[4] = {0.0f, 0.05f, 4.95f, 5.0f};
    const UInt16 counts[4] = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i)
    {
        module.data.burstTime[i] = times[i];
        module.data.burstCount[i] = counts[i];
    }
    struct Case
    {
        const char* name;
        float t0, t1;
        int rate, total;
    } cases[] = {
        {"the cycle's start", 0.0f, 0.03125f, 0, 1},
        {"after the start", 0.03125f, 0.0625f, 0, 2},
        {"the cycle wraps", 4.75f, 0.25f, 2, 2 + 1 + 2 + 4 + 8},
        {"before the end", 4.0f, 4.5f, 2, 2},
    };
    for (const Case& c : cases)
    {
        EmissionState fresh;
        const EmissionCount count = module.ComputeCount(fresh, Vector3f(0, 0, 0), c.t0, c.t1, 0.02f, 5.0f, 1000);
        EXPECT_EQ(c.rate, count.rateCount) << c.name;
        EXPECT_EQ(c.total, count.total) << c.name;
    }
    // No bursts in use: none fire.
    module.data.burstCountUsed = 0;
    EmissionState fresh;
    EXPECT_EQ(0, module.ComputeCount(fresh, Vector3f(0, 0, 0), 0.0f, 0.02f, 0.02f, 5.0f, 1000).total);

    // Over distance: the emitter's speed drives the rate; bursts play no part.
    module.data.type = kEmissionRateOverDistance;
    module.data.burstCountUsed = 4;
    fresh = EmissionState();
    EXPECT_EQ(0, module.ComputeCount(fresh, Vector3f(0, 0, 0), 0.0f, 0.5f, 0.5f, 5.0f, 1000).total);
    fresh = EmissionState();
    EXPECT_EQ(4 * 5 / 2, module.ComputeCount(fresh, Vector3f(0, 5, 0), 0.0f, 0.5f, 0.5f, 5.0f, 1000).total)
        << "4 per unit, 5 units a second, half a second";

    // Between two curves the rate is always the upper one's.
    module.data.type = kEmissionRateOverTime;
    module.data.burstCountUsed = 0;
    module.data.rate.minMaxState = kMinMaxTwoCurves;
    module.data.rate.SetScalar(3.0f);
    fresh = EmissionState();
    EXPECT_EQ(3, module.ComputeCount(fresh, Vector3f(0, 0, 0), 1.0f, 2.0f, 1.0f, 5.0f, 1000).total);
}

TEST_F(ParticleSystemTest, NewbornsAgeByTheirPlaceInTheStepWhenOthersDieAtBirth)
{
    // Lifetimes between a tenth of a step and a whole step: some newborns of
    // the first step die at birth and the last ones move into their slots.
    ParticleSystem* system = MakeSystem("system", 800.0f);
    const float h = m_Time->GetFixedDeltaTime();
    MinMaxCurve& life = system->GetInitialModule().startLifetime;
    Keyframe shortest(0.0f, 0.1f), longest(0.0f, 1.0f);
    life.minCurve.Assign(&shortest, &shortest + 1);
    life.maxCurve.Assign(&longest, &longest + 1);
    life.minMaxState = kMinMaxTwoScalars;
    life.SetScalar(h);
    life.compactValid = life.BuildCompactCurves();
    system->Simulate(h, false);
    ASSERT_EQ(1, system->GetLastUpdateStepCount());

    const EmissionState& emission = system->GetState().emissionState;
    const int emitted = int(std::round(800.0f * h));
    const ParticleSystemParticles& p = system->GetParticlesStorage();
    const size_t alive = p.GetParticleCount();
    ASSERT_GT(alive, 0u);
    ASSERT_LT(alive, size_t(emitted)) << "no newborn died at birth";
    for (size_t j = 0; j < alive; ++j)
    {
        const float place = std::min(std::max((float(j) + emission.phase) * emission.interval, 0.0f), 1.0f);
        EXPECT_NEAR(place * h, p.startLifetime[j] - p.lifetime[j], 1e-6f) << j;
    }
}

TEST_F(ParticleSystemTest, FrameStepsSplitLongFramesAndStopAtTheEndOfACycle)
{
    ParticleSystem* system = MakeSystem("system", 10.0f);
    system->GetSettings().looping = false;
    system->GetSettings().lengthInSec = 0.2f;
    system->Play();
    Frame(0.1f);
    EXPECT_EQ(4, system->GetLastUpdateStepCount()); // steps of 0.025 s
    Frame(0.02f);
    EXPECT_EQ(1, system->GetLastUpdateStepCount());
    Frame(0.1f);
    EXPECT_TRUE(system->GetState().stopEmitting);
    EXPECT_TRUE(system->IsPlaying()); // its particles play out
}

TEST_F(ParticleSystemTest, APrewarmedLoopingSystemPlaysFromItsSpreadParticles)
{
    ParticleSystem* system = MakeSystem("system", 10.0f);
    system->GetSettings().prewarm = true;
    system->GetSettings().looping = true;
    system->Play();
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_FALSE(system->IsPaused());
    EXPECT_TRUE(system->IsListed());
    // Spread over the largest start lifetime: old particles already there.
    const ParticleSystemParticles& p = system->GetParticlesStorage();
    ASSERT_GT(p.GetParticleCount(), 1u);
    const float lifetime = system->GetInitialModule().startLifetime.GetValueRange().highest;
    float oldest = lifetime;
    for (size_t i = 0; i < p.GetParticleCount(); ++i)
        oldest = std::min(oldest, p.lifetime[i]);
    EXPECT_LT(oldest, 0.5f * lifetime);
    Frame(0.1f);
    EXPECT_GT(system->GetLastUpdateStepCount(), 0);
    EXPECT_GT(system->GetState().t, 0.0f);
    EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ParticleSystemTest, AnInvisibleProceduralSystemIsCulledAndCatchesUpWhenSeen)
{
    ParticleSystem* system = MakeSystem("system", 20.0f);
    system->Play();
    for (int i = 0; i < 10; ++i)
        Frame(0.05f);
    ASSERT_TRUE(system->CanUseProceduralMode());
    // The renderer hands its notices to the system and keeps no visible
    // flag of its own.
    ParticleSystemRenderer* renderer = Get<ParticleSystemRenderer>(system->GetGameObjectPtr());
    renderer->RendererBecameVisible();
    EXPECT_FALSE(renderer->IsVisibleInScene());
    renderer->RendererBecameInvisible();
    EXPECT_TRUE(system->GetState().culled);
    EXPECT_FALSE(system->IsListed());
    EXPECT_EQ(0u, system->GetParticleCount());
    for (int i = 0; i < 20; ++i)
        Frame(0.05f);
    system->OnBecameVisible();
    EXPECT_FALSE(system->GetState().culled);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_TRUE(system->IsListed());
    EXPECT_GT(system->GetParticleCount(), 0u);

    // A stretched renderer needs velocities: never culled.
    Get<ParticleSystemRenderer>(system->GetGameObjectPtr())->SetRenderMode(kParticleSystemStretched);
    system->OnBecameInvisible();
    EXPECT_FALSE(system->GetState().culled);
}

TEST_F(ParticleSystemTest, TheRendererTakesTheBoundsOfItsHierarchy)
{
    ParticleSystem* root = MakeSystem("root", 0.0f);
    ParticleSystemParticleRecord record = {};
    record.position = Vector3f(0, 0, 0);
    record.size = 2.0f;
    record.lifetime = record.startLifetime = 5.0f;
    root->GetInitialModule().startSize.SetScalar(2.0f);
    root->SetParticles(&record, 1);
    root->GetState().sizeMargin = 0.0f;
    root->GetState().invalidateProcedural = true;
    root->UpdateBounds();
    // 0.71 x start size 2 on every side.
    EXPECT_NEAR(-1.42f, root->GetState().minBounds.x, 1e-5f);
    EXPECT_NEAR(1.42f, root->GetState().maxBounds.z, 1e-5f);
    root->EndUpdate();
    const AABB& bounds = Get<ParticleSystemRenderer>(root->GetGameObjectPtr())->GetParticleLocalBounds();
    EXPECT_NEAR(1.42f, bounds.GetExtent().y, 1e-5f);
}

// Particles set on a system that does not play reach its renderer's bounds
// at once.
TEST_F(ParticleSystemTest, SetParticlesOnAStoppedSystemMovesTheRenderersBounds)
{
    ParticleSystem* root = MakeSystem("root", 0.0f);
    root->Pause();
    ASSERT_FALSE(root->GetState().playing);
    ParticleSystemParticleRecord record = {};
    record.position = Vector3f(0, 30, 0);
    record.size = 1.0f;
    record.lifetime = record.startLifetime = 5.0f;
    root->SetParticles(&record, 1);
    const AABB& bounds = Get<ParticleSystemRenderer>(root->GetGameObjectPtr())->GetParticleLocalBounds();
    EXPECT_GT(bounds.GetCenter().y + bounds.GetExtent().y, 30.0f);
}

TEST(ParticleSystemSettings, LoadedSettingsAreClampedAndNaNTakesTheBound)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float length, delay, speed;
        float wantLength, wantDelay, wantSpeed;
    } cases[] = {
        {0.0f, -1.0f, -2.0f, 0.1f, 0.0f, 0.0f},
        {3.0f, 0.5f, 2.0f, 3.0f, 0.5f, 2.0f},
        {nan, nan, nan, 0.1f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystemPlaybackSettings s;
        s.lengthInSec = c.length;
        s.startDelay = c.delay;
        s.speed = c.speed;
        s.Clamp();
        EXPECT_EQ(c.wantLength, s.lengthInSec) << c.length;
        EXPECT_EQ(c.wantDelay, s.startDelay) << c.delay;
        EXPECT_EQ(c.wantSpeed, s.speed) << c.speed;
    }
}

TEST(ParticleSystemSettings, ModuleFixUpsGiveANaNTheLowBound)
{
    // A damaged file's NaN would otherwise stay: a lifetime that never runs
    // out, or a size, radius or limit that turns every position into NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    InitialModule initial;
    initial.startLifetime.scalar = initial.startSize.scalar = nan;
    initial.CheckConsistency();
    EXPECT_EQ(0.05f, initial.startLifetime.scalar);
    EXPECT_EQ(0.0f, initial.startSize.scalar);

    EmissionModule emission;
    emission.data.burstCountUsed = 1;
    emission.data.rate.scalar = emission.data.burstTime[0] = nan;
    emission.CheckConsistency();
    EXPECT_EQ(0.0f, emission.data.rate.scalar);
    EXPECT_EQ(0.0f, emission.data.burstTime[0]);

    ShapeModule shape;
    shape.angle = shape.radius = shape.length = shape.boxX = shape.boxY = shape.boxZ = nan;
    shape.CheckConsistency();
    EXPECT_EQ(0.0f, shape.angle);
    EXPECT_EQ(0.01f, shape.radius);
    EXPECT_EQ(0.0f, shape.length);
    EXPECT_EQ(0.0f, shape.boxX + shape.boxY + shape.boxZ);

    ClampVelocityModule clamp;
    clamp.dampen = clamp.magnitude.scalar = clamp.y.scalar = nan;
    clamp.CheckConsistency();
    EXPECT_EQ(0.0f, clamp.dampen);
    EXPECT_EQ(0.0f, clamp.magnitude.scalar);
    EXPECT_EQ(0.0f, clamp.y.scalar);

    CollisionModule collision;
    collision.dampen = collision.bounce = collision.energyLossOnCollision = collision.particleRadius = nan;
    collision.CheckConsistency();
    EXPECT_EQ(0.0f, collision.dampen + collision.bounce + collision.energyLossOnCollision);
    EXPECT_EQ(0.01f, collision.particleRadius);

    UVModule sheet;
    sheet.frameOverTime.scalar = nan;
    sheet.CheckConsistency();
    EXPECT_EQ(0.0f, sheet.frameOverTime.scalar);

    // Ordinary values keep their fix-ups.
    initial.startLifetime.scalar = 1e9f;
    shape.angle = 120.0f;
    shape.radius = 1.5f;
    collision.bounce = 3.0f;
    initial.CheckConsistency();
    shape.CheckConsistency();
    collision.CheckConsistency();
    EXPECT_EQ(1e8f, initial.startLifetime.scalar);
    EXPECT_EQ(90.0f, shape.angle);
    EXPECT_EQ(1.5f, shape.radius);
    EXPECT_EQ(2.0f, collision.bounce);
}
