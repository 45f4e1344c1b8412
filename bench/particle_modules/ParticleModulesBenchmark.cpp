// The cost of the particle modules: 4,000 particles through one simulation
// step's module updates and integration and one draw-value pass, with the
// colour, size, velocity and force modules on, beside the same step with
// every module off; and world collision at quality 0 (a ray per particle
// per step) beside quality 2 (a budget of 256 rays and the plane cache), on
// the same falling particles, the rays cast into a physics kit scene (a
// ground slab and 100 boxes).

#include <benchmark/benchmark.h>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/RaycastInterface.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"

using Tavro::ParticleDrawValues;

namespace
{
// Shared by both halves of the benchmark: it sizes the draw arrays, scales the items-per-second
// figure and sets the 2,000-particle mark at which the collision run starts over.
const size_t kParticles = 4000;

// Builds the same particles on each call, so the runs compared start from equal data. They stand
// 64 to a row: particle 130 gets x = 0.2 (130 % 64 = 2), y = 1.0 and z = 0.2 (130 / 64 = 2).
ParticleSystemParticles MakeParticles()
{
    ParticleSystemParticles p;
    p.Resize(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        p.position[i] = Vector3f(float(i % 64) * 0.1f, 1.0f + float(i % 13) * 0.1f, float(i / 64) * 0.1f);
        p.velocity[i] = Vector3f(0.1f, -2.0f, 0.3f);
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.rotation[i] = 0.0f;
        p.size[i] = 0.5f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        // The product is cut to its low 32 bits. The multiplier is odd, so no two of the 4,000
        // indices end with the same seed.
        p.randomSeed[i] = UInt32(i * 2654435761u);
        p.startLifetime[i] = 5.0f;
        // Remaining lifetimes run from 5.0 down to 0.01 in steps of 0.01, so the particles sit at
        // 500 different ages and the curves are read along their length, not at one point.
        p.lifetime[i] = 5.0f - float(i % 500) * 0.01f;
    }
    return p;
}

// Gives the curve a lower and an upper bound that both change over time: the lower goes from lo to
// half of it, the upper from hi to twice it. For 0.5 and 1.5 the bounds are 0.5 to 1.5 at the
// start and 0.25 to 3.0 at the end.
void RandomBetweenCurves(MinMaxCurve& c, float lo, float hi)
{
    Keyframe a[2] = {Keyframe(0.0f, lo), Keyframe(1.0f, lo * 0.5f)};
    Keyframe b[2] = {Keyframe(0.0f, hi), Keyframe(1.0f, hi * 2.0f)};
    c.minCurve.Assign(a, a + 2);
    c.maxCurve.Assign(b, b + 2);
    c.minMaxState = kMinMaxTwoCurves;
    c.scalar = 1.0f;
    // Has to follow the two Assign calls, since the compact form is built from the keys they set;
    // the result tells whether that form may be used.
    c.compactValid = c.BuildCompactCurves();
}

// One simulation step's modules with the settings and state they share. The modules are set up the
// same way whether or not they are enabled; the flag is read only in Step, so the two runs differ
// in the updates and not in the data.
struct Modules
{
    ParticleSystemPlaybackSettings settings;
    ParticleSystemState state;
    InitialModule initial;
    ColorModule colour;
    SizeModule size;
    VelocityModule velocity;
    ForceModule force;
    bool enabled;

    explicit Modules(bool on) : enabled(on)
    {
        colour.gradient.minMaxState = kMinMaxGradientTwoColors;
        colour.gradient.minColor = ColorRGBA32(255, 0, 0, 255);
        colour.gradient.maxColor = ColorRGBA32(0, 0, 255, 128);
        RandomBetweenCurves(size.curve, 0.5f, 1.5f);
        RandomBetweenCurves(velocity.x, -1.0f, 1.0f);
        RandomBetweenCurves(velocity.y, 0.0f, 2.0f);
        velocity.z.SetScalar(0.0f);
        force.x.SetScalar(0.0f);
        RandomBetweenCurves(force.y, -3.0f, -1.0f);
        force.z.SetScalar(0.5f);
    }

    // Runs in two halves: first the velocities are updated and integrated into the positions, then
    // the draw values are made from the particles. The draw arrays must already hold at least as
    // many entries as there are particles, as nothing here resizes them.
    void Step(ParticleSystemParticles& p, ParticleDrawValues& draw, float dt)
    {
        const size_t n = p.GetParticleCount();
        initial.Update(settings, state, p, 0, n, dt);
        if (enabled)
        {
            // Both updates come before the integration loop, which reads velocity and
            // animatedVelocity; run later, their effect would reach the positions one step late.
            velocity.Update(settings, state, p, 0, n);
            force.Update(settings, state, p, 0, n, dt);
        }
        for (size_t i = 0; i < n; ++i)
            p.position[i] += (p.velocity[i] + p.animatedVelocity[i]) * dt;
        // The particles' own colour and size are copied afresh each step, and the modules below
        // then work on the copy. Without this reset the size and colour factors would pile up from
        // step to step.
        for (size_t i = 0; i < n; ++i)
        {
            draw.color[i] = p.color[i];
            draw.size[i] = p.size[i];
        }
        if (enabled)
        {
            colour.Update(p, draw.color.data(), 0, n);
            size.Update(p, draw.size.data(), 0, n);
        }
    }
};

// The particles are carried from one iteration to the next and not reset, so the timed loop holds
// nothing but the step itself.
void RunStep(benchmark::State& run, bool on)
{
    Modules modules(on);
    const ParticleSystemParticles start = MakeParticles();
    ParticleSystemParticles p = start;
    ParticleDrawValues draw;
    draw.Resize(kParticles, false);
    for (auto _ : run)
    {
        modules.Step(p, draw, 0.02f);
        // Handing out the pointer and then clobbering memory makes the compiler treat the arrays
        // as read, so the writes of the draw pass can't be dropped.
        benchmark::DoNotOptimize(draw.color.data());
        benchmark::ClobberMemory();
    }
    run.SetItemsProcessed(int64_t(run.iterations()) * int64_t(kParticles));
}

void BM_StepAndDrawValuesWithModules(benchmark::State& run)
{
    RunStep(run, true);
}
BENCHMARK(BM_StepAndDrawValuesWithModules)->Unit(benchmark::kMicrosecond);

void BM_StepAndDrawValuesModulesOff(benchmark::State& run)
{
    RunStep(run, false);
}
BENCHMARK(BM_StepAndDrawValuesModulesOff)->Unit(benchmark::kMicrosecond);

// A physics kit scene for the particles to fall into: a ground slab at
// y = 0 and a grid of 100 boxes standing on it, the rays answered by closest-
// shape raycasts into it, as the physics manager's raycast interface does.
class SceneRaycast : public IRaycast
{
public:
    // The slab's centre lies half a unit down and its half height is 0.5, which puts its top at y
    // = 0. The boxes are 0.3 wide, 0.7 apart and reach from 0 to 6.6 with their outer faces, under
    // the whole field of particles.
    SceneRaycast()
    {
        sdk = PhysicsKit::SDK::Create();
        scene = sdk->CreateScene();
        PhysicsKit::ActorDesc floor;
        floor.globalPose.position = Vector3f(3.2f, -0.5f, 3.2f);
        PhysicsKit::ShapeDesc slab(PhysicsKit::kBoxShape);
        slab.dimensions = Vector3f(20, 0.5f, 20);
        floor.shapes.push_back(slab);
        scene->CreateActor(floor);
        for (int i = 0; i < 100; i++)
        {
            PhysicsKit::ActorDesc desc;
            desc.globalPose.position = Vector3f(float(i % 10) * 0.7f, 0.15f, float(i / 10) * 0.7f);
            PhysicsKit::ShapeDesc box(PhysicsKit::kBoxShape);
            box.dimensions = Vector3f(0.15f, 0.15f, 0.15f);
            desc.shapes.push_back(box);
            scene->CreateActor(desc);
        }
        // The scene is stepped once here and not again, so each frame's rays meet the same boxes.
        scene->Simulate(0.02f);
        scene->FetchResults();
    }
    ~SceneRaycast() override { sdk->Release(); }

    // Packs the hits at the front of the array and returns their number; segmentIndex leads back
    // to the segment. With three segments of which the second misses, hits[0] names segment 0,
    // hits[1] names segment 2 and the result is 2. The caller must have sized hits for one entry
    // per segment.
    size_t BatchRaycast(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastSegmentHit>& hits,
                        UInt32 layerMask, bool) override
    {
        size_t n = 0;
        for (size_t j = 0; j < segments.size(); ++j)
        {
            const Vector3f delta = segments[j].to - segments[j].from;
            const float length = Magnitude(delta);
            // Keeps the division below away from a zero length; written as a negated comparison,
            // it also turns away a NaN length.
            if (!(length > 1e-6f))
                continue;
            PhysicsKit::RaycastHit hit;
            if (!scene->RaycastClosestShape(segments[j].from, delta / length, length, layerMask, hit))
                continue;
            hits[n].segmentIndex = SInt32(j);
            hits[n].point = hit.point;
            hits[n].normal = hit.normal;
            ++n;
        }
        // Counts the segments asked for, including misses and those too short to cast.
        rays += segments.size();
        return n;
    }
    size_t rays = 0;

private:
    PhysicsKit::SDK* sdk;
    PhysicsKit::Scene* scene;
};

// Moves the particles by their velocity alone and lets the collision module answer with rays into
// the scene. The raycast interface is global, so it is set for the length of this run.
void RunCollision(benchmark::State& run, int quality)
{
    SceneRaycast ground;
    SetRaycastInterface(&ground);
    ParticleSystemPlaybackSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemState state;
    CollisionModule collision;
    collision.enabled = true;
    collision.type = kParticleCollisionWorld;
    collision.quality = quality;
    const ParticleSystemParticles start = MakeParticles();
    ParticleSystemParticles p = start;
    int frame = 0;
    for (auto _ : run)
    {
        // The frame update's budget: every particle at quality 0; a shared
        // 256 one frame in five at quality 2.
        state.raycastBudget = quality == 0 ? int(kParticles) : (frame % 5 == 0 ? 256 : 0);
        // Counts frames for the budget pattern, 256, 0, 0, 0, 0 and again, and for the rays per
        // frame below.
        ++frame;
        for (size_t i = 0; i < p.GetParticleCount(); ++i)
            p.position[i] += p.velocity[i] * 0.02f;
        collision.Update(settings, state, p, 0, 0.02f);
        // Once fewer than 2,000 particles are left the full set is put back, so the later frames
        // still have work to time.
        if (p.GetParticleCount() < kParticles / 2)
            p = start;
    }
    run.counters["rays/frame"] = double(ground.rays) / double(std::max(frame, 1));
    // The interface points at a local object, so it has to be cleared before that object goes out
    // of scope.
    SetRaycastInterface(nullptr);
}

void BM_WorldCollisionQuality0(benchmark::State& run)
{
    RunCollision(run, 0);
}
BENCHMARK(BM_WorldCollisionQuality0)->Unit(benchmark::kMicrosecond);

void BM_WorldCollisionQuality2(benchmark::State& run)
{
    RunCollision(run, 2);
}
BENCHMARK(BM_WorldCollisionQuality2)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
