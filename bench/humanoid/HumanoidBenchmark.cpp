// RetargetHumanPose + HumanDistributeTwist + HumanApplyIK (four goals with
// position and rotation weights, look-at with body, head and clamp weights)
// on the test avatar, 1,000 calls per iteration, against 1,000 copies of
// that avatar's skeleton pose bytes; the ratio of the two shows a
// regression whatever the machine.
//   humanoid_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "Runtime/kinetrel/Tests/HumanBuilder.h"
#include "Runtime/kinetrel/human/HumanIK.h"
#include "Runtime/kinetrel/human/HumanRetarget.h"
#include "Runtime/kinetrel/memory/ChainedAllocator.h"

using namespace kinetrel;
using namespace kinetrel::human;
using namespace kinetrel::skeleton;

namespace
{
// Both benchmarks run this many calls per iteration and report them as items, so their times can
// be divided directly to get the ratio.
const int kCalls = 1000;

// The three skeleton poses are allocated from the one allocator and are released together by the
// destructor, so none is freed singly or outlives the Avatar.
struct Avatar
{
    test::HumanBuilder h;
    memory::ChainedAllocator allocator{1 << 16};
    SkeletonPose* L;
    SkeletonPose* G;
    SkeletonPose* W;
    HumanPose pose;
    HumanPose work;

    Avatar()
    {
        L = CreateSkeletonPose(h.Skeleton(), allocator);
        G = CreateSkeletonPose(h.Skeleton(), allocator);
        W = CreateSkeletonPose(h.Skeleton(), allocator);
        // A sine of the index gives varied but repeatable inputs between -0.2 and 0.2: index 0
        // gives 0, index 1 about 0.168.
        for (int k = 0; k < kBodyDoFCount; k++)
            pose.m_DoFArray[k] = 0.2f * std::sin((float)k);
        const float4 goals[4] = {float4(-0.12f, 0.15f, 0.1f, 0), float4(0.12f, 0.12f, -0.1f, 0),
                                 float4(-0.6f, 1.2f, 0.3f, 0), float4(0.6f, 1.3f, 0.2f, 0)};
        for (int i = 0; i < 4; i++)
        {
            pose.m_GoalArray[i].m_X.t = goals[i];
            // A unit quaternion from the sine and cosine of 22.5 degrees, which is a turn of 45
            // degrees about y.
            pose.m_GoalArray[i].m_X.q = float4(0.0f, 0.3826834f, 0.0f, 0.9238795f);
            pose.m_GoalArray[i].m_WeightT = 1.0f;
            pose.m_GoalArray[i].m_WeightR = 0.8f;
        }
        pose.m_LookAtPosition = float4(1.0f, 1.6f, 2.0f, 0.0f);
        pose.m_LookAtWeight = float4(0.5f, 0.6f, 1.0f, 1.0f);
    }
    ~Avatar() { allocator.Release(); }
};

void BM_HumanRetargetAndIK(benchmark::State& state)
{
    Avatar a;
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; i++)
        {
            RetargetHumanPose(*a.h.human, a.pose, nullptr, xform(), a.work, a.L, a.G);
            HumanDistributeTwist(*a.h.human, a.L, a.W);
            // The twist step is handed a.L but not a.G, so the global pose is computed again from
            // a.L before HumanApplyIK takes both.
            LocalToGlobalPose(a.h.Skeleton(), a.L, a.G);
            HumanApplyIK(*a.h.human, a.work, a.L, a.G, a.W);
        }
        benchmark::DoNotOptimize(a.L->m_X[3].q.x);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_HumanRetargetAndIK)->Unit(benchmark::kMicrosecond);

void BM_HumanPoseMemcpy(benchmark::State& state)
{
    Avatar a;
    // Both poses were created from the same skeleton, so the size taken from one fits the other.
    size_t bytes = a.L->m_Count * sizeof(xform);
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; i++)
        {
            std::memcpy(a.L->m_X.Get(), a.G->m_X.Get(), bytes);
            // The clobber sits inside the inner loop because the copies are identical: without it
            // the compiler could merge the 1,000 into one.
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(a.L->m_X[3].q.x);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_HumanPoseMemcpy)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
