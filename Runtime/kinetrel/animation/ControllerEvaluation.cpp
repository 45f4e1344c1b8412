/*
 * Turns the leaf clips weighted by the state machines into one avatar pose and root-motion delta.
 * EvaluateController walks the layers in order; EvaluateLayer samples a layer's leaves into
 * consecutive blend slots, merges the slots, and the result is combined with what the lower layers
 * left. Layer 0 is the base and later layers are weighted on top. Two things carry over between
 * frames: the saved layer blend, which stands in for the current state after an interrupted
 * transition, and the feet pivot, which is read before it is overwritten. The state machine
 * outputs in the scratch must be filled beforehand.
 */
#include "Runtime/kinetrel/animation/ControllerEvaluation.h"

#include <algorithm>
#include <cmath>

#include "Runtime/kinetrel/NameID.h"
#include "Runtime/kinetrel/human/Human.h"
#include "Runtime/kinetrel/math/xformOps.h"
#include "Runtime/kinetrel/skeleton/Muscle.h"

namespace kinetrel
{
namespace animation
{
using namespace math;
using skeleton::SkeletonPose;

namespace
{
float4 Pow(const float4& a, float w)
{
    return float4(std::pow(a.x, w), std::pow(a.y, w), std::pow(a.z, w), std::pow(a.w, w));
}

float Length3(const float4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Expresses point p in the frame of F by undoing its parts in reverse: translation, then rotation
// by the conjugate, then division by the scale.
float4 Local(const xform& F, const float4& p)
{
    return Quotient(QuatRotate(QuatConj(F.q), p - F.t), F.s);
}

// Recovers an angle per axis as twice the arctangent of component over w. A quarter turn about y
// has y = w = 0.707, giving 2 * atan(1) = 1.57 radians. A half turn has w = 0, which is replaced
// by 1e-6 so the division stays finite and the result comes out near pi.
float4 Angles(const float4& r)
{
    float w = r.w == 0.0f ? 1e-6f : r.w;
    float iw = Rcp(w);
    return float4(2.0f * std::atan(r.x * iw), 2.0f * std::atan(r.y * iw), 2.0f * std::atan(r.z * iw), 0.0f);
}

// Takes the rotation that leads from one orientation to the other and divides the length of its
// angle vector by the time step, passed in as its inverse.
float RotationSpeed(const float4& from, const float4& to, float invDt)
{
    return Length3(Angles(skeleton::NormalizeQuat(QuatMul(QuatConj(from), to)))) * invDt;
}

// Override blend of x toward l by w.
void OverrideBlend(xform& x, const xform& l, float w)
{
    // q and -q are the same rotation, so l.q is negated when it lies in the opposite hemisphere;
    // without this the blend would take the long way round or nearly cancel out.
    float sign = std::signbit(Dot(x.q, l.q)) ? -1.0f : 1.0f;
    x.t = x.t + w * (l.t - x.t);
    x.q = skeleton::NormalizeQuat(x.q + w * (sign * l.q - x.q));
    // Scales blend geometrically: 1 and 4 at w = 0.5 give 1 * 2 = 2, not 2.5.
    x.s = Pow(x.s, 1.0f - w) * Pow(l.s, w);
}

// Additive blend of l onto x by w.
void AdditiveBlend(xform& x, const xform& l, float w)
{
    // Scaling the vector part alone and normalizing shrinks the rotation toward no rotation as w
    // falls to 0, while a scale raised to w tends to 1.
    xform lw(w * l.t, skeleton::NormalizeQuat(float4(w * l.q.x, w * l.q.y, w * l.q.z, l.q.w)), Pow(l.s, w));
    // The product of the scales is taken before Mul replaces x, then written back so that the
    // result's scale is this component-wise product.
    float4 s = x.s * lw.s;
    x = Mul(x, lw);
    x.s = s;
}

float* ValueWeights(ControllerScratch& scratch)
{
    // One float per controller value, kept in the scratch's word array.
    return reinterpret_cast<float*>(scratch.m_ValueWords);
}

// What sampling one leaf needs, gathered from three tables that share the same layer and leaf
// indices.
struct LeafSource
{
    const ClipMuscleConstant* clip;
    ClipResult* result;
    ClipSlot* slot;
};

// Looks a leaf up in the clip, slot and result tables. Their rows are sized by GetLayerLeafCount,
// so the single test against leafCount covers them. False means that the leaf cannot be sampled,
// and out may then be partly written.
bool LeafAt(UInt32 layer, UInt32 leaf, const LeafClipTable& clips, const LeafSlotTable& slots,
            const ControllerScratch& cx, UInt32 leafCount, LeafSource& out)
{
    if (leaf >= leafCount || layer >= clips.m_LayerCount || layer >= slots.m_LayerCount)
        return false;
    out.clip = clips.m_Layers[layer][leaf].m_Clip;
    out.slot = slots.m_Layers[layer][leaf];
    out.result = cx.m_ClipResults != nullptr ? cx.m_ClipResults[layer][leaf] : nullptr;
    return out.clip != nullptr && out.slot != nullptr && out.result != nullptr;
}
} // namespace

xform WeightedAverage(const xform* transforms, const float* weights, UInt32 count)
{
    float4 t(0, 0, 0, 0), q(0, 0, 0, 0), s(1, 1, 1, 1);
    float sum = 0.0f;
    for (UInt32 k = 0; k < count; k++)
    {
        float w = weights[k];
        const xform& x = transforms[k];
        t = t + w * x.t;
        // Each rotation is added with the sign that agrees with the running sum, so that equal
        // rotations stored with opposite signs do not cancel.
        q = Dot(q, x.q) < 0.0f ? q - w * x.q : q + w * x.q;
        s = s * Pow(x.s, w);
        sum += w;
    }
    // Missing weight counts as no rotation. One quarter turn about y at weight 0.4 sums to y =
    // 0.283, w = 0.283; adding 0.6 makes w = 0.883, a turn of about 35 degrees. With count 0 this
    // line yields the identity rotation. Weights that sum to more than 1 add nothing here.
    q.w += std::min(std::max(1.0f - sum, 0.0f), 1.0f);
    return xform(t, skeleton::NormalizeQuat(q), s);
}

// Samples the leaves of the current and next states into slots 0 to n - 1 and merges them into
// result. Layer, state machine and pose pointers are followed without a null test, so the
// controller must be valid and the records created for it. Besides result, it raises the speeds in
// the scratch and may refresh the saved blend in the layer's own state.
void EvaluateLayer(UInt32 layer, const AvatarConstant& avatar, const AvatarSettings& settings, LayerState& result,
                   AvatarState& state, AvatarScratch& scratch, const ControllerConstant& controller,
                   const LeafClipTable& clips, const LeafSlotTable& slots)
{
    bool human = IsHumanAvatar(avatar);
    bool hasRoot = human || avatar.m_RootMotionBoneIndex != -1;
    const HumanLayerConstant& H = *controller.m_HumanLayerArray[layer];
    UInt32 s = H.m_StateMachineIndex, m = H.m_StateMachineMotionSetIndex;
    ControllerState& cs = *state.m_ControllerState;
    ControllerScratch& cx = *scratch.m_ControllerScratch;
    const statemachine::StateMachineOutput& R = *cx.m_StateMachineOutputs[s];
    statemachine::StateMachineMemory& S = *cs.m_StateMachineMemory[s];
    BlendScratch& B = *cx.m_BlendScratch;
    // L persists between frames and holds the saved blend; result is the caller's record for this
    // evaluation.
    LayerState& L = cs.m_LayerStates[layer];
    UInt32 leafCount = GetLayerLeafCount(&controller, layer);
    const SkeletonPose* defaults = avatar.m_SkeletonPose.Get();
    float t = R.m_BlendFactor;
    bool additive = H.m_LayerBlendingMode == 1;
    UInt32 gravityID = GetPredefinedNameID(kGravityWeightName);
    // The next free blend slot. The lambdas below share it, so slots fill in the order of the
    // calls: current state or saved blend first, next state after.
    UInt32 n = 0;

    ClipInput input;
    // Out-of-range target indices are clamped, so -1 becomes 0 and 9 becomes 5.
    input.m_TargetIndex = std::min(std::max(settings.m_TargetIndex, 0), 5);
    input.m_TargetTime = settings.m_TargetNormalizedTime;

    auto sampleLeaf = [&](const LeafSource& leaf, const ClipInput& in, float weight) {
        const ClipMuscleConstant& K = *leaf.clip;
        ClipResult& CR = *leaf.result;
        ClipSlot& CS = *leaf.slot;
        if (human)
            EvaluateHumanClip(K, in, CR, CS);
        else
        {
            EvaluateGenericClip(K, in, CR, CS);
            EvaluateClipValues(K, in, CR, CS);
        }
        // Clears the node bits under 0x7F7 so that those left by the previous leaf do not reach
        // this one. Bit 3 and the bits above 10 are outside the mask and survive, among them
        // whatever else the flags carry there.
        for (UInt32 u = 0; u < avatar.m_Skeleton->m_Count; u++)
            scratch.m_NodeFlags[u] &= ~0x7F7u;
        ApplyGenericClip(avatar, B.m_SkeletonPoses[n], scratch.m_AvatarPose, scratch.m_NodeFlags,
                         scratch.m_AvatarPose2, scratch.m_AvatarPose3, defaults, K, CR,
                         CS.m_ClipMemory != nullptr ? CS.m_ClipMemory->m_CurveIndexPairArray : nullptr);
        B.m_Weights[n] = weight;
        const Clip* clip = K.m_Clip.Get();
        B.m_Bindings[n] = clip != nullptr ? clip->m_Binding.Get() : nullptr;
        B.m_ValueArrays[n] = CR.m_Output != nullptr ? CR.m_Output->m_Values : nullptr;
        B.m_AdditionalCurveIndices[n] = K.m_AdditionalCurveIndexArray.Get();
        B.m_AdditionalCurveCounts[n] = K.m_AdditionalCurveIndexCount;
        // On an additive layer the leaf is turned, in place, into its difference from the slot's
        // reference pose. A slot without a reference pose keeps the sampled pose.
        if (additive && CS.m_SkeletonPose != nullptr)
            skeleton::PoseDifference(B.m_SkeletonPoses[n], B.m_SkeletonPoses[n], CS.m_SkeletonPose);
        B.m_X[0][n] = CR.m_X[0];
        // The gravity weight defaults to 1 or 0 from the clip's settings, but a curve bound to the
        // predefined gravity name takes precedence if its index falls within the sampled floats.
        float g = hasRoot && K.m_LoopBlendPositionY ? 1.0f : 0.0f;
        int gi = FindValueIndex(B.m_Bindings[n], gravityID);
        if (gi >= 0 && B.m_ValueArrays[n] != nullptr)
        {
            UInt32 index = B.m_Bindings[n]->m_ValueArray[gi].m_Index;
            if (index < B.m_ValueArrays[n]->m_FloatCount)
                g = B.m_ValueArrays[n]->m_FloatValues[index];
        }
        B.m_GravityWeights[n] = g;
        if (human)
        {
            // The slot points into the leaf's ClipResult instead of copying the pose, so the
            // additive difference below, written to the same pose, is what the merge later reads.
            B.m_HumanPoses[n] = &CR.m_HumanPose;
            if (additive && CS.m_HumanPose != nullptr)
                human::HumanPoseDifference(CR.m_HumanPose, CR.m_HumanPose, *CS.m_HumanPose);
            // The clip result numbers its transforms differently. They are reordered here to match
            // LayerTransform: target, previous root, previous left foot, previous right foot.
            B.m_X[1][n] = CR.m_X[7];
            B.m_X[2][n] = CR.m_X[4];
            B.m_X[3][n] = CR.m_X[5];
            B.m_X[4][n] = CR.m_X[6];
        }
        n++;
    };
    // Appends the leaves of one state for this layer's motion set. A leaf weighs the state's share
    // times its own blend weight: 0.75 * 0.4 = 0.3. Leaves that cannot be looked up take no slot,
    // and sampling stops when the slots run out.
    auto sampleList = [&](const statemachine::StateOutput& output, float stateWeight) {
        if (output.m_BlendNodeLayer == nullptr || m >= R.m_MotionSetCount)
            return;
        const statemachine::BlendNodeLayer& list = output.m_BlendNodeLayer[m];
        input.m_Time = output.m_Time;
        input.m_PreviousTime = output.m_PreviousTime;
        for (UInt32 j = 0; j < list.m_OutputCount && n < B.m_SlotCount; j++)
        {
            LeafSource leaf;
            if (!LeafAt(layer, list.m_OutputIndexArray[j], clips, slots, cx, leafCount, leaf))
                continue;
            input.m_Reverse = list.m_ReverseArray != nullptr && list.m_ReverseArray[j];
            sampleLeaf(leaf, input, stateWeight * list.m_OutputBlendArray[j]);
        }
    };

    // After an interruption the outgoing side is no longer a single state, so the blend saved by
    // an earlier evaluation takes slot 0 with the weight 1 - t that the current state would have
    // had.
    if (S.m_InterruptedTransition)
    {
        B.m_Weights[0] = 1.0f - t;
        skeleton::CopyPose(L.m_SkeletonPose, B.m_SkeletonPoses[0]);
        // The saved values use the controller's own layout, so the controller's constant serves as
        // their binding and the saved word list names the values that had weight.
        B.m_Bindings[0] = controller.m_Values.Get();
        B.m_ValueArrays[0] = L.m_Values;
        B.m_AdditionalCurveIndices[0] = reinterpret_cast<const SInt32*>(L.m_ValueWords);
        B.m_AdditionalCurveCounts[0] = L.m_ValueCount;
        // The saved pose is held still, so it contributes no root-motion delta.
        B.m_X[0][0] = xform();
        B.m_GravityWeights[0] = L.m_GravityWeight.x;
        if (human)
        {
            B.m_HumanPoses[0] = L.m_HumanPose;
            for (int k = 1; k <= 4; k++)
                B.m_X[k][0] = L.m_X[k];
        }
        n = 1;
    }
    else
        sampleList(R.m_Current, 1.0f - t);

    // The target is taken before the next state's leaves are appended, so it comes from the
    // outgoing side alone.
    if (human && n > 0)
        result.m_X[kLayerTargetX] = n == 1 ? B.m_X[1][0] : WeightedAverage(B.m_X[1], B.m_Weights, n);

    sampleList(R.m_Next, t);

    float* valueWeights = ValueWeights(cx);
    const ValueArrayConstant* values = controller.m_Values.Get();
    result.m_GravityWeight.x = 0.0f;
    // With nothing sampled the layer shows the avatar's default pose with cleared muscles, and its
    // transforms stay as the caller constructed them.
    if (n == 0)
    {
        skeleton::CopyPose(defaults, result.m_SkeletonPose);
        if (human)
            human::HumanPoseClearMuscles(*result.m_HumanPose);
    }
    else if (n == 1)
    {
        // A lone slot is copied whole and its weight is ignored, so a single leaf at weight 0.3
        // still gives its full pose and delta.
        skeleton::CopyPose(B.m_SkeletonPoses[0], result.m_SkeletonPose);
        if (values != nullptr && B.m_Bindings[0] != nullptr && B.m_ValueArrays[0] != nullptr)
            ValueArrayCopy(B.m_Bindings[0], B.m_ValueArrays[0], B.m_AdditionalCurveIndices[0],
                           B.m_AdditionalCurveCounts[0], values, cx.m_Values, valueWeights);
        result.m_X[kLayerDeltaX] = B.m_X[0][0];
        result.m_GravityWeight.x = B.m_GravityWeights[0];
        if (human)
        {
            human::HumanPoseCopy(*result.m_HumanPose, *B.m_HumanPoses[0], false);
            for (int k = kLayerPrevRootX; k <= kLayerPrevRightFootX; k++)
                result.m_X[k] = B.m_X[k][0];
        }
    }
    else
    {
        skeleton::WeightedPoseSum(result.m_SkeletonPose, B.m_SkeletonPoses, B.m_Weights, n);
        if (values != nullptr)
            ValueArrayBlend(B.m_Bindings, B.m_ValueArrays, B.m_Weights, n, values, controller.m_DefaultValues.Get(),
                            cx.m_Values, valueWeights);
        result.m_X[kLayerDeltaX] = WeightedAverage(B.m_X[0], B.m_Weights, n);
        float g = 0.0f, sum = 0.0f;
        for (UInt32 k = 0; k < n; k++)
        {
            g += B.m_Weights[k] * B.m_GravityWeights[k];
            sum += B.m_Weights[k];
        }
        // Dividing by the total keeps skipped leaves from lowering the result: gravity weights 1
        // and 0 at weights 0.5 and 0.25 give 0.5 / 0.75 = 0.67.
        result.m_GravityWeight.x = sum > 0.0f ? g / sum : g;
        if (human)
        {
            human::HumanPoseSum(*result.m_HumanPose, B.m_HumanPoses, B.m_Weights, n);
            for (int k = kLayerPrevRootX; k <= kLayerPrevRightFootX; k++)
                result.m_X[k] = WeightedAverage(B.m_X[k], B.m_Weights, n);
        }
    }

    // Measures how fast the root and feet move between the previous and present frame of each
    // slot. A zero time step is excluded because its inverse is needed, and then the speeds stay
    // as they were.
    if (human && settings.m_DeltaTime != 0.0f && n > 0)
    {
        float invDt = 1.0f / settings.m_DeltaTime;
        for (UInt32 k = 0; k < n; k++)
        {
            const xform& X0 = B.m_X[0][k];
            const xform& X2 = B.m_X[2][k];
            const human::HumanPose& pose = *B.m_HumanPoses[k];
            xform root = Mul(X0, pose.m_RootX);
            // The scratch keeps the largest speed seen, regardless of slot weight. As the words
            // are reset once per EvaluateController call, the maximum spans the layers too.
            auto keep = [](float& word, float value) { word = std::max(word, value); };
            keep(scratch.m_RootSpeedT, Length3(Local(X2, root.t)) * invDt);
            keep(scratch.m_RootSpeedQ, RotationSpeed(X2.q, root.q, invDt));
            for (int side = 0; side < 2; side++)
            {
                xform goal = pose.m_GoalArray[side].m_X;
                goal.s = float4(1, 1, 1, 1);
                // F is the foot's previous placement and P its present one, both reached through
                // the matching root, so the distance covers root motion as well as the leg's own
                // movement.
                xform F = Mul(X2, B.m_X[3 + side][k]);
                xform P = Mul(root, goal);
                keep(side == 0 ? scratch.m_LeftFootSpeedT : scratch.m_RightFootSpeedT, Length3(Local(F, P.t)) * invDt);
                keep(side == 0 ? scratch.m_LeftFootSpeedQ : scratch.m_RightFootSpeedQ, RotationSpeed(F.q, P.q, invDt));
            }
        }
    }

    // While a transition that is not atomic runs, the merged result is saved so that an
    // interruption can continue from it.
    if (S.m_InTransition && !statemachine::IsCurrentTransitionAtomic(controller.m_StateMachineArray[s].Get(), &S))
    {
        skeleton::CopyPose(result.m_SkeletonPose, L.m_SkeletonPose);
        ValueArrayCopy(cx.m_Values, L.m_Values);
        UInt32 count = 0;
        // Packs the indices of the values that received weight: weights 0, 1 and 0.5 store the
        // words 1 and 2 with a count of 2.
        for (UInt32 i = 0; values != nullptr && i < values->m_Count; i++)
            if (valueWeights[i] > 0.0f)
                L.m_ValueWords[count++] = i;
        L.m_ValueCount = count;
        L.m_GravityWeight.x = result.m_GravityWeight.x;
        if (human)
        {
            human::HumanPoseCopy(*L.m_HumanPose, *result.m_HumanPose, false);
            // The delta is left out because a saved blend is replayed with an identity delta.
            for (int k = kLayerTargetX; k <= kLayerPrevRightFootX; k++)
                L.m_X[k] = result.m_X[k];
        }
    }
}

// Resets the outputs, then stacks the layers. Without a controller or its records it returns early
// with an identity delta and a gravity weight of 0, leaving the result's poses untouched.
void EvaluateController(const AvatarConstant& avatar, const AvatarSettings& settings, AvatarResult& result,
                        AvatarState& state, AvatarScratch& scratch, const ControllerConstant* controller,
                        const LeafClipTable* clips, const LeafSlotTable* slots)
{
    result.m_DeltaX = xform();
    result.m_TargetX = xform();
    result.m_GravityWeight = 0.0f;
    // EvaluateLayer can only raise these speeds, so they must start from 0 here.
    scratch.m_RootSpeedT = scratch.m_RootSpeedQ = 0.0f;
    scratch.m_LeftFootSpeedT = scratch.m_LeftFootSpeedQ = 0.0f;
    scratch.m_RightFootSpeedT = scratch.m_RightFootSpeedQ = 0.0f;
    UInt32 nodes = avatar.m_Skeleton.IsNull() ? 0 : avatar.m_Skeleton->m_Count;
    UInt32* flags = scratch.m_NodeFlags;
    for (UInt32 u = 0; u < nodes; u++)
        flags[u] = (flags[u] & ~skeleton::kNodeAnimatedTRSMask) | skeleton::kNodeInMask;
    if (controller == nullptr)
        return;
    ControllerState* cs = state.m_ControllerState.Get();
    ControllerScratch* cx = scratch.m_ControllerScratch;
    if (cs == nullptr || cx == nullptr)
        return;
    // Values driven by clips go back to their defaults first; otherwise the layers would blend
    // onto last frame's output and additive layers would accumulate.
    ResetDrivenValues(cs->m_Values, controller->m_Values.Get(), controller->m_DefaultValues.Get(),
                      cs->m_DrivenValues);
    if (cs->m_StateMachineMemory == nullptr)
        return;
    bool human = IsHumanAvatar(avatar);
    xform prevRoot, prevLeftFoot, prevRightFoot;
    if (controller->m_LayerCount == 0 && !human)
        return;

    human::HumanPose layerPose;
    const ValueArrayConstant* values = controller->m_Values.Get();
    float* valueWeights = ValueWeights(*cx);
    for (UInt32 i = 0; clips != nullptr && slots != nullptr && i < controller->m_LayerCount; i++)
    {
        const HumanLayerConstant& H = *controller->m_HumanLayerArray[i];
        const skeleton::SkeletonMask* mask = cs->m_LayerMasks != nullptr ? cs->m_LayerMasks[i] : nullptr;
        // No mask means that the layer reaches the whole skeleton. With a mask, an element's
        // weight acts as a switch, on above 0, and elements beyond this avatar's nodes are
        // skipped.
        if (mask == nullptr)
            for (UInt32 u = 0; u < nodes; u++)
                flags[u] |= skeleton::kNodeInMask;
        else
            for (UInt32 e = 0; e < mask->m_Count; e++)
            {
                const skeleton::SkeletonMaskElement& el = mask->m_Data[e];
                if (el.m_Index >= nodes)
                    continue;
                if (el.m_Weight > 0.0f)
                    flags[el.m_Index] |= skeleton::kNodeInMask;
                else
                    flags[el.m_Index] &= ~skeleton::kNodeInMask;
            }

        LayerState layer;
        human::HumanPoseSetDefault(layerPose);
        layer.m_HumanPose = &layerPose;
        // This buffer is also handed to ApplyGenericClip during sampling. Sharing it works because
        // EvaluateLayer writes the merged pose there after the last leaf is sampled.
        layer.m_SkeletonPose = scratch.m_AvatarPose;
        float wLayer = cs->m_LayerWeights[i];
        const statemachine::StateMachineMemory* sm = cs->m_StateMachineMemory[H.m_StateMachineIndex];
        float wSet = H.m_StateMachineMotionSetIndex < sm->m_MotionSetCount
                         ? sm->m_MotionSetAutoWeightArray[H.m_StateMachineMotionSetIndex]
                         : 0.0f;
        for (UInt32 u = 0; u < nodes; u++)
            flags[u] &= ~skeleton::kNodeTouched;

        // Runs before the weight test below, so a layer at weight 0 still refreshes its saved
        // blend and counts toward the speeds.
        EvaluateLayer(i, avatar, settings, layer, state, scratch, *controller, *clips, *slots);

        const xform& layerDelta = layer.m_X[kLayerDeltaX];
        float layerGravity = layer.m_GravityWeight.x;
        // The base layer is copied at full strength whatever its weight, limited by its masks;
        // there is nothing beneath it to blend with.
        if (i == 0)
        {
            skeleton::CopyPoseMasked(layer.m_SkeletonPose, result.m_SkeletonPose, flags);
            if (values != nullptr)
                ValueArrayLerp(values, cs->m_Values, cx->m_Values, 1.0f, valueWeights, cs->m_DrivenValues);
            result.m_DeltaX = layerDelta;
            result.m_GravityWeight = layerGravity;
            if (human)
            {
                human::HumanPoseMaskCopy(result.m_HumanPose, layerPose, H.m_BodyMask);
                human::HumanPoseMaskCopy(result.m_HumanPoseIK, layerPose, H.m_BodyMask);
                result.m_TargetX = layer.m_X[kLayerTargetX];
                if (H.m_BodyMask.Test(human::kMaskRootBit))
                    prevRoot = layer.m_X[kLayerPrevRootX];
                if (H.m_BodyMask.Test(human::kMaskFirstGoalBit))
                    prevLeftFoot = layer.m_X[kLayerPrevLeftFootX];
                if (H.m_BodyMask.Test(human::kMaskFirstGoalBit + 1))
                    prevRightFoot = layer.m_X[kLayerPrevRightFootX];
            }
            continue;
        }
        // The layer's weight is multiplied by its motion set's: 0.5 * 0.8 = 0.4. The negated test
        // below also rejects NaN.
        float w = wLayer * wSet;
        if (!(w > 0.0f))
            continue;
        if (values != nullptr)
            ValueArrayAdd(values, cs->m_Values, cx->m_Values, w, valueWeights, cs->m_DrivenValues);
        bool override = H.m_LayerBlendingMode == 0;
        if (override)
            skeleton::BlendPoseLayer(result.m_SkeletonPose, layer.m_SkeletonPose, w, flags);
        else
            skeleton::AddPoseLayer(result.m_SkeletonPose, layer.m_SkeletonPose, w, flags);
        auto blend = [&](xform& x, const xform& l) {
            if (override)
                OverrideBlend(x, l, w);
            else
                AdditiveBlend(x, l, w);
        };
        if (human)
        {
            HumanPoseMask bodyMask = H.m_BodyMask;
            const human::Human& h = *avatar.m_Human;
            // A hand the avatar lacks is taken out of a local copy of the mask. Mask bits from 32
            // up live in word1, so bit 35 would be bit 3 there.
            if (!h.m_HasLeftHand || h.m_LeftHand.IsNull())
                bodyMask.word1 &= ~(1u << (human::kMaskLeftHandBit - 32));
            if (!h.m_HasRightHand || h.m_RightHand.IsNull())
                bodyMask.word1 &= ~(1u << (human::kMaskRightHandBit - 32));
            if (override)
                human::HumanPoseBlend(result.m_HumanPoseIK, layerPose, w, bodyMask);
            else
                human::HumanPoseAdd(result.m_HumanPoseIK, layerPose, w, bodyMask);
            // The IK pose above takes whatever parts the mask names, but the main pose, delta and
            // gravity weight change just when the mask includes the root.
            if (bodyMask.Test(human::kMaskRootBit))
            {
                if (override)
                    human::HumanPoseBlend(result.m_HumanPose, layerPose, w, bodyMask);
                else
                    human::HumanPoseAdd(result.m_HumanPose, layerPose, w, bodyMask);
                blend(result.m_DeltaX, layerDelta);
                // Override moves toward the layer's weight and additive adds to it: from 0.2 with
                // a layer weight of 1 and w = 0.5, the results are 0.6 and 0.7.
                result.m_GravityWeight += override ? w * (layerGravity - result.m_GravityWeight) : w * layerGravity;
                if (human::HumanPoseMaskIncludesLegs(bodyMask))
                {
                    blend(prevRoot, layer.m_X[kLayerPrevRootX]);
                    blend(prevLeftFoot, layer.m_X[kLayerPrevLeftFootX]);
                    blend(prevRightFoot, layer.m_X[kLayerPrevRightFootX]);
                }
            }
        }
        else
        {
            blend(result.m_DeltaX, layerDelta);
            int r = avatar.m_RootMotionBoneIndex;
            // The gravity weight follows the layer when the root motion bone lies in its mask and
            // carries one of the bits cleared before each leaf.
            if (r != -1 && (UInt32)r < nodes && (flags[r] & skeleton::kNodeInMask) && (flags[r] & 0x7F7u))
                result.m_GravityWeight += override ? w * (layerGravity - result.m_GravityWeight) : w * layerGravity;
        }
    }
    if (!human)
        return;

    const human::Human& h = *avatar.m_Human;
    // Compares the pivot stored last frame with where the clips' previous frame puts it and shifts
    // the delta by the gap, which keeps the planted foot from sliding. The first evaluation has no
    // stored pivot to compare with. Height is dropped, so the correction is horizontal, and
    // m_FeetPivotActive scales it: a gap of 0.1 at 0.5 moves 0.05 before the delta's scale and
    // rotation.
    if (!state.m_FirstEvaluation)
    {
        float4 L = Mul(prevRoot, prevLeftFoot).t;
        float4 Rf = Mul(prevRoot, prevRightFoot).t;
        float p = state.m_PivotWeight;
        float4 P = L + p * (Rf - L);
        float4 d = state.m_PivotPosition - P;
        d.y = 0.0f;
        result.m_DeltaX.t = result.m_DeltaX.t +
                            QuatRotate(result.m_DeltaX.q, result.m_DeltaX.s * (settings.m_FeetPivotActive * d));
    }
    float a = scratch.m_LeftFootSpeedT, b = scratch.m_RightFootSpeedT;
    // Moves the pivot toward the slower foot, 0 being left and 1 right. Left speed 1 and right
    // speed 0 give 1.25 / 1.5 = 0.83. Equal speeds give 0.5, and the added constants keep the
    // division defined when both are 0.
    float p = std::min(std::max((a + 0.25f) / (a + b + 0.5f), 0.0f), 1.0f);
    state.m_PivotWeight = p;
    const xform& K = result.m_HumanPoseIK.m_RootX;
    float4 G0 = Mul(K, result.m_HumanPoseIK.m_GoalArray[0].m_X).t;
    float4 G1 = Mul(K, result.m_HumanPoseIK.m_GoalArray[1].m_X).t;
    state.m_PivotPosition = G0 + p * (G1 - G0);
    // The human scale is applied to a copy, so result.m_DeltaX keeps its unscaled translation
    // while the scratch receives the new root.
    xform D = result.m_DeltaX;
    D.t = D.t * h.m_Scale;
    scratch.m_X = Mul(state.m_RootX, D);
}

} // namespace animation
} // namespace kinetrel
