#pragma once

// Sampling one muscle clip of a human avatar for one leaf of a layer: the
// clip's human pose with its body root relative to the clip's motion, the
// root-motion delta since the previous sample, the body root and feet at
// the previous sample, and the match target (where the root, the body or a
// goal will be at a later time of the clip, relative to the current motion).

#include "Runtime/kinetrel/animation/MuscleClipEvaluation.h"

namespace kinetrel
{
namespace animation
{

// Match targets of ClipInput::m_TargetIndex.
enum ClipTarget
{
    kTargetRoot = 0,
    kTargetBody = 1,
    kTargetLeftFoot = 2,
    kTargetRightFoot = 3,
    kTargetLeftHand = 4,
    kTargetRightHand = 5,
};

// The most whole cycles a looping clip's match target is moved on by.
const UInt32 kMaxTargetCycles = 1u << 16;

// Writes the result's output, human pose, m_X[0] (delta), m_X[1]
// (identity), m_X[4] (previous body root), m_X[5] and m_X[6] (previous left
// and right foot), m_X[7] (match target) and the normalised time; m_X[2]
// and m_X[3] are left as they are. The input's target index must be 0..5.
void EvaluateHumanClip(const ClipMuscleConstant& clip, const ClipInput& input, ClipResult& result, ClipSlot& slot);

} // namespace animation
} // namespace kinetrel
