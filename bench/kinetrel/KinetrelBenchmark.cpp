// WeightedPoseSum of 4 poses and BlendPoseLayer on a 100-node pose, each
// beside a plain reference of the same formulas written with std::sqrt and
// division, and a memcpy of the pose's bytes for scale; then 1,000
// evaluations of two state machines (one per layer) whose states play 1-D
// blend trees.
//   kinetrel_bench --benchmark_filter=Pose
//   kinetrel_bench --benchmark_filter=StateMachine

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/kinetrel/Tests/ConstantBuilder.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/memory/ChainedAllocator.h"
#include "Runtime/kinetrel/skeleton/Skeleton.h"

using namespace kinetrel;
using namespace kinetrel::skeleton;
using kinetrel::test::Builder;

namespace
{
// Inputs are built once per benchmark, ahead of its timed loop, so the loops measure the calls and
// not the set-up. Each pose benchmark makes its own Poses, whose destination starts as a copy of
// the last source. The reference sum resets its destination on entry, while the reference layer
// blend works in place and so continues from its previous result. The state machine benchmark
// likewise carries its memories from one iteration to the next.
const UInt32 kNodes = 100;
const UInt32 kLayerFlags = kNodeInMask | kNodeTouched;

// The allocator holds all five poses, so the raw pointers are valid only until the destructor
// releases it.
struct Poses
{
    memory::ChainedAllocator allocator{1 << 16};
    SkeletonPose* destination;
    SkeletonPose* sources[4];
    // Parentheses matter here: braces would make a vector of two elements. With both flags set on
    // all nodes, the blend skips none.
    std::vector<UInt32> flags = std::vector<UInt32>(kNodes, kLayerFlags);
    float weights[4] = {0.1f, 0.2f, 0.3f, 0.4f};

    Poses()
    {
        destination = CreateSkeletonPose(kNodes, allocator);
        for (int k = 0; k < 4; k++)
        {
            sources[k] = CreateSkeletonPose(kNodes, allocator);
            for (UInt32 i = 0; i < kNodes; i++)
            {
                // Pose k is pose 0 shifted by 13 nodes, so a runs from 0 to 0.01 * (99 + 39) =
                // 1.38. Scales stay positive, as std::pow needs with fractional exponents, and two
                // such rotations have a positive dot product (2ab + 1.25 before normalizing), so
                // no sign flips occur between sources.
                float a = 0.01f * (float)(i + 13 * k);
                sources[k]->m_X[i] = xform(float4(a, 2 * a, -a, 0), math::Normalize(float4(a, 0.5f, -a, 1.0f)),
                                           float4(1.0f + a, 1.0f, 1.0f + 0.5f * a, 1.0f));
            }
        }
        CopyPose(sources[3], destination);
    }
    ~Poses() { allocator.Release(); }
};

// The same formulas with exact arithmetic.
inline float4 ExactNormalize(const float4& v)
{
    // The length must not be zero, or the divisions give NaN.
    float length = std::sqrt(math::Dot(v, v));
    return float4(v.x / length, v.y / length, v.z / length, v.w / length);
}

// Accumulates pose by pose into d, which must not be one of the poses because it is reset first.
// Weights are not rescaled: a single pose at 0.25 gives a quarter of its translation.
void ReferenceWeightedPoseSum(xform* d, const SkeletonPose* const* poses, const float* weights, UInt32 count)
{
    using namespace math;
    // Scale starts at one because it is built up as a product.
    for (UInt32 i = 0; i < kNodes; i++)
        d[i] = xform(float4(), float4(), float4(1, 1, 1, 1));
    float total = 0.0f;
    for (UInt32 k = 0; k < count; k++)
    {
        float w = weights[k];
        const xform* p = poses[k]->m_X.Get();
        for (UInt32 i = 0; i < kNodes; i++)
        {
            d[i].t = d[i].t + w * p[i].t;
            // q and -q are the same rotation, so a pose on the opposite side is subtracted to keep
            // the two from cancelling.
            d[i].q = Dot(d[i].q, p[i].q) < 0.0f ? d[i].q - w * p[i].q : d[i].q + w * p[i].q;
            // A weighted geometric mean: scales 4 and 1 at 0.5 each give 2 * 1 = 2, not 2.5.
            d[i].s = d[i].s * float4(std::pow(p[i].s.x, w), std::pow(p[i].s.y, w), std::pow(p[i].s.z, w),
                                     std::pow(p[i].s.w, w));
        }
        total += w;
    }
    // Weight left over goes to the identity rotation: a total of 0.6 leaves 0.4, and a total of
    // 1.3 is clamped to 0.
    float rest = std::min(1.0f, std::max(0.0f, 1.0f - total));
    for (UInt32 i = 0; i < kNodes; i++)
        d[i].q = ExactNormalize(d[i].q + float4(0, 0, 0, rest));
}

// Blends r into d in place. Weight 0 keeps d's translation and scale, weight 1 takes r's.
void ReferenceBlendPoseLayer(xform* d, const xform* r, float weight, const UInt32* flags)
{
    using namespace math;
    float rest = 1.0f - weight;
    for (UInt32 i = 0; i < kNodes; i++)
    {
        // Both bits are required; a node with just one of them keeps its old value.
        if ((flags[i] & kLayerFlags) != kLayerFlags)
            continue;
        d[i].t = d[i].t + weight * (r[i].t - d[i].t);
        // Unlike a test for less than zero, signbit also flips r when the dot product is negative
        // zero.
        float4 q = std::signbit(Dot(d[i].q, r[i].q)) ? -r[i].q : r[i].q;
        d[i].q = ExactNormalize(d[i].q + weight * (q - d[i].q));
        // The exponents add up to 1, so equal scales on both sides stay as they are.
        d[i].s = float4(std::pow(d[i].s.x, rest) * std::pow(r[i].s.x, weight),
                        std::pow(d[i].s.y, rest) * std::pow(r[i].s.y, weight),
                        std::pow(d[i].s.z, rest) * std::pow(r[i].s.z, weight),
                        std::pow(d[i].s.w, rest) * std::pow(r[i].s.w, weight));
    }
}

void PoseWeightedSum(benchmark::State& state)
{
    Poses p;
    for (auto _ : state)
    {
        WeightedPoseSum(p.destination, p.sources, p.weights, 4);
        benchmark::DoNotOptimize(p.destination->m_X[kNodes - 1]);
    }
}

void PoseWeightedSumReference(benchmark::State& state)
{
    Poses p;
    for (auto _ : state)
    {
        ReferenceWeightedPoseSum(p.destination->m_X.Get(), p.sources, p.weights, 4);
        benchmark::DoNotOptimize(p.destination->m_X[kNodes - 1]);
    }
}

// The destination is not reset between iterations. By the reference formula each one closes 30% of
// the remaining translation gap, so about 3% is left after ten.
void PoseBlendLayer(benchmark::State& state)
{
    Poses p;
    for (auto _ : state)
    {
        BlendPoseLayer(p.destination, p.sources[0], 0.3f, p.flags.data());
        benchmark::DoNotOptimize(p.destination->m_X[kNodes - 1]);
    }
}

void PoseBlendLayerReference(benchmark::State& state)
{
    Poses p;
    for (auto _ : state)
    {
        ReferenceBlendPoseLayer(p.destination->m_X.Get(), p.sources[0]->m_X.Get(), 0.3f, p.flags.data());
        benchmark::DoNotOptimize(p.destination->m_X[kNodes - 1]);
    }
}

void PoseMemcpy(benchmark::State& state)
{
    Poses p;
    for (auto _ : state)
    {
        std::memcpy(p.destination->m_X.Get(), p.sources[1]->m_X.Get(), kNodes * sizeof(xform));
        benchmark::DoNotOptimize(p.destination->m_X[kNodes - 1]);
    }
}

// One iteration makes 2,000 EvaluateStateMachine calls, 1,000 steps for each of two machines, so
// the reported time covers them all.
void StateMachineEvaluations(benchmark::State& state)
{
    using namespace statemachine;
    using test::Condition;
    Builder b;
    memory::ChainedAllocator records{1 << 16};
    const UInt32 speed = 1, go = 2;
    ValueArrayConstant* parameters = b.Values({{speed, kFloatType}, {go, kBoolType}});
    StateMachineConstant* machines[2];
    StateMachineMemory* memories[2];
    StateMachineWorkspace* workspaces[2];
    StateMachineOutput* outputs[2];
    for (int layer = 0; layer < 2; layer++)
    {
        // The blend is node 0 and names its children by their positions in this list, 1 to 3.
        auto tree = [&](UInt32 first) {
            return b.Tree({b.Blend(speed, {1, 2, 3}, {0.0f, 0.5f, 1.0f}), b.Leaf(first, 1.0f),
                           b.Leaf(first + 1, 0.8f), b.Leaf(first + 2, 0.6f)},
                          b.Values({{speed, kFloatType}}));
        };
        StateConstant* walk = b.State(tree(10), {10, 11, 12}, 0);
        StateConstant* run = b.State(tree(20), {20, 21, 22}, 3);
        // Targets are positions in the state list linked below: walk is 0 and run is 1. The two
        // exit-time transitions point at each other, so the machine can keep changing state
        // without a parameter being set.
        b.Links({b.Transition(1, 0.25f, 0.0f, {Condition(kConditionModeExitTime, 0, 0, 0.8f)}, false)},
                walk->m_TransitionCount, walk->m_TransitionConstantArray);
        b.Links({b.Transition(0, 0.25f, 0.0f, {Condition(kConditionModeExitTime, 0, 0, 0.8f)}, false)},
                run->m_TransitionCount, run->m_TransitionConstantArray);
        StateMachineConstant* machine = b.New<StateMachineConstant>();
        b.Links({walk, run}, machine->m_StateCount, machine->m_StateConstantArray);
        // Nothing in the loop writes go, so this condition reads whatever CreateValueArray left
        // there.
        b.Links({b.Transition(0, 0.1f, 0.0f, {Condition(kConditionModeIf, go, 0)})}, machine->m_AnyStateTransitionCount,
                machine->m_AnyStateTransitionConstantArray);
        machine->m_MotionSetCount = 1;
        machines[layer] = machine;
        // Memory, workspace and output are separate for each layer, so one machine's progress
        // cannot disturb the other's.
        memories[layer] = CreateStateMachineMemory(machine, records);
        memories[layer]->m_Values = parameters;
        workspaces[layer] = CreateStateMachineWorkspace(machine, 4, records);
        outputs[layer] = CreateStateMachineOutput(machine, 4, records);
    }
    ValueArray* values = CreateValueArray(parameters, records);
    StateMachineInput input;
    // At this step 1,000 evaluations span about 16.7 seconds of animation.
    input.m_DeltaTime = 1.0f / 60.0f;
    input.m_Values = values;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; i++)
        {
            // Sweeps speed over 0 to 1, the full span of the blend thresholds: 0.5 at i = 0, about
            // 1 at i = 157 and about 0 at i = 471.
            values->m_FloatValues[0] = 0.5f + 0.5f * std::sin(0.01f * (float)i);
            for (int layer = 0; layer < 2; layer++)
                EvaluateStateMachine(machines[layer], input, *outputs[layer], *memories[layer], *workspaces[layer]);
        }
        benchmark::DoNotOptimize(outputs[1]->m_BlendFactor);
    }
    // Frees the values and both layers' records together, so it must follow their last use.
    records.Release();
}
} // namespace

BENCHMARK(PoseWeightedSum);
BENCHMARK(PoseWeightedSumReference);
BENCHMARK(PoseBlendLayer);
BENCHMARK(PoseBlendLayerReference);
BENCHMARK(PoseMemcpy);
BENCHMARK(StateMachineEvaluations);

BENCHMARK_MAIN();
