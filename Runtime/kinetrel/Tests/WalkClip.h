/*
 * Builds a small human clip in memory whose curves, start poses and delta pose agree with each
 * other, and evaluates it for a test. The constructor lays out the samples and their binding,
 * derives the start and delta values from the same numbers, and then creates the result and the
 * slot from the finished clip. Evaluate fills that one result again on each call. Whoever changes
 * a curve has to change the matching start and delta values with it.
 */
#pragma once

// A walking muscle clip for the tests of the human evaluations.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/kinetrel/Tests/KinetrelTestSupport.h"
#include "Runtime/kinetrel/animation/HumanClipEvaluation.h"
#include "Runtime/kinetrel/math/xformOps.h"

namespace kinetrel
{
namespace test
{
using namespace kinetrel::animation;
using namespace kinetrel::math;

inline xform WalkAt(float x, float y, float z)
{
    return xform(float4(x, y, z, 0), float4(0, 0, 0, 1), float4(1, 1, 1, 1));
}

// A walk over one second of clip time: the body root goes from (0, 1, 0) to
// (0.2, 1, 1) keeping a fixed rotation, the feet slide along with it
// beside it on the ground, the right hand is held at (0.5, 1.5, z) and
// muscle 3 goes from 0 to 0.5. Two dense frames, at 0 and 1.
struct WalkClip
{
    Builder b;
    CountingAllocator allocator;
    ClipMuscleConstant* clip = nullptr;
    ClipResult* result = nullptr;
    ClipSlot* slot = nullptr;

    // The root rotation and the left foot's height are the same in both frames, and they go into
    // the start poses as well as the curves. The goal channels come in groups of seven per limb:
    // the left foot starts at +0, the right foot at +7 and the right hand at +21.
    explicit WalkClip(const float4& rootQ = float4(0, 0, 0, 1), float leftFootY = 0.0f)
    {
        // (channel, value at 0, value at 1)
        std::vector<std::pair<int, std::pair<float, float>>> curves = {
            {kChannelRootT, {0, 0.2f}},       {kChannelRootT + 1, {1, 1}},
            {kChannelRootT + 2, {0, 1}},      {kChannelRootQ, {rootQ.x, rootQ.x}},
            {kChannelRootQ + 1, {rootQ.y, rootQ.y}}, {kChannelRootQ + 2, {rootQ.z, rootQ.z}},
            {kChannelRootQ + 3, {rootQ.w, rootQ.w}}, {kChannelGoal, {-0.1f, 0.1f}},
            {kChannelGoal + 1, {leftFootY, leftFootY}}, {kChannelGoal + 2, {0, 1}},
            {kChannelGoal + 7, {0.1f, 0.3f}},  {kChannelGoal + 9, {0, 1}},
            {kChannelGoal + 21, {0.5f, 0.5f}}, {kChannelGoal + 22, {1.5f, 1.5f}},
            {kChannelGoal + 23, {0, 1}},       {kChannelBodyDoF + 3, {0, 0.5f}},
        };
        clip = b.New<ClipMuscleConstant>();
        // Channels that are not in the list above keep -1 and point at no curve.
        for (SInt32& e : clip->m_IndexArray)
            e = -1;
        Clip* c = b.New<Clip>();
        UInt32 n = (UInt32)curves.size();
        float* samples = memory::AllocateArray<float>(b.blob, n * 2, 4);
        std::vector<std::pair<UInt32, UInt32>> binding;
        for (UInt32 k = 0; k < n; k++)
        {
            clip->m_IndexArray[curves[k].first] = (SInt32)k;
            // Samples are stored frame by frame, all curves of frame 0 and then all of frame 1.
            // Muscle 3 is curve 15 of 16, so its values 0 and 0.5 lie at samples[15] and
            // samples[31].
            samples[k] = curves[k].second.first;
            samples[n + k] = curves[k].second.second;
            binding.push_back({100 + k, kFloatType});
        }
        c->m_DenseClip.m_FrameCount = 2;
        c->m_DenseClip.m_CurveCount = n;
        // One frame per second puts the two frames at 0 s and 1 s.
        c->m_DenseClip.m_SampleRate = 1.0f;
        c->m_DenseClip.m_SampleArraySize = n * 2;
        c->m_DenseClip.m_SampleArray = samples;
        ValueArrayConstant* values = b.New<ValueArrayConstant>();
        ValueConstant* entries = memory::ConstructArray<ValueConstant>(b.blob, n);
        for (UInt32 k = 0; k < n; k++)
        {
            entries[k].m_ID = binding[k].first;
            entries[k].m_Type = kFloatType;
            // All entries are floats, so the position within the kind equals the entry number.
            entries[k].m_Index = k;
        }
        values->m_Count = n;
        values->m_ValueArray = entries;
        c->m_Binding = values;
        clip->m_Clip = c;

        clip->m_StartX = xform(float4(0, 1, 0, 0), rootQ, float4(1, 1, 1, 1));
        clip->m_LeftFootStartX = WalkAt(-0.1f, leftFootY, 0);
        clip->m_RightFootStartX = WalkAt(0.1f, 0, 0);
        // The start relative to the end: E = start · inverse(delta root).
        clip->m_DeltaPose.m_RootX = InvMul(xform(float4(0.2f, 1, 1, 0), rootQ, float4(1, 1, 1, 1)), clip->m_StartX);
        // Start minus end, as for the root: the left foot goes from (-0.1, y, 0) to (0.1, y, 1),
        // which gives (-0.2, 0, -1). Muscle 3 likewise gives 0 - 0.5 = -0.5.
        clip->m_DeltaPose.m_GoalArray[0].m_X = WalkAt(-0.2f, 0, -1);
        clip->m_DeltaPose.m_DoFArray[3] = -0.5f;
        result = CreateClipResult(clip, allocator);
        slot = CreateClipSlot(clip, true, nullptr, allocator);
    }
    ~WalkClip()
    {
        DestroyClipSlot(slot, allocator);
        DestroyClipResult(result, allocator);
    }
    // The returned reference is to the shared result, so the next call overwrites it: copy what
    // has to be compared across two evaluations.
    const ClipResult& Evaluate(float previous, float time, int target = 0, float targetTime = 1.0f)
    {
        ClipInput input;
        input.m_PreviousTime = previous;
        input.m_Time = time;
        input.m_TargetIndex = target;
        input.m_TargetTime = targetTime;
        int before = allocator.allocations;
        EvaluateHumanClip(*clip, input, *result, *slot);
        EXPECT_EQ(before, allocator.allocations) << "an evaluation allocates nothing";
        return *result;
    }
};

} // namespace test
} // namespace kinetrel
