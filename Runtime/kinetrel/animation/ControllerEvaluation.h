#pragma once

// The controller evaluation of one animator's frame: every layer samples
// the clips its state machine weights (a muscle clip per leaf for a human
// avatar, a generic clip otherwise), blends them into the layer's result,
// and the layers are combined by weight, overriding or adding, into the
// avatar result. For human avatars the root-motion delta is then corrected
// by the movement of the feet pivot and the new root goes to the scratch.

#include "Runtime/kinetrel/animation/AvatarEvaluation.h"
#include "Runtime/kinetrel/animation/HumanClipEvaluation.h"

namespace kinetrel
{
namespace animation
{

// The layer result's transforms.
enum LayerTransform
{
    kLayerDeltaX = 0,
    kLayerTargetX = 1,
    kLayerPrevRootX = 2,
    kLayerPrevLeftFootX = 3,
    kLayerPrevRightFootX = 4,
};

void EvaluateLayer(UInt32 layer, const AvatarConstant& avatar, const AvatarSettings& settings, LayerState& result,
                   AvatarState& state, AvatarScratch& scratch, const ControllerConstant& controller,
                   const LeafClipTable& clips, const LeafSlotTable& slots);

void EvaluateController(const AvatarConstant& avatar, const AvatarSettings& settings, AvatarResult& result,
                        AvatarState& state, AvatarScratch& scratch, const ControllerConstant* controller,
                        const LeafClipTable* clips, const LeafSlotTable* slots);

// The weighted average of count transforms: translations summed, rotations
// summed sign-aligned with the weights' remainder to 1 on w, scales
// multiplied as powers.
xform WeightedAverage(const xform* transforms, const float* weights, UInt32 count);

} // namespace animation
} // namespace kinetrel
