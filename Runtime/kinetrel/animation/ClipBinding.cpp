/*
 * Prepares one leaf of a controller layer for evaluation. BindLeafClip creates the leaf's result
 * and slot, has BindClipChannels map curves to skeleton nodes, flags the controller values that
 * curves drive and, for an additive layer, evaluates the clip once to store its reference pose. It
 * overwrites the leaf's pointers without freeing what they held, so a bound leaf must go through
 * ReleaseLeafClip before it is bound again.
 */
#include "Runtime/kinetrel/animation/ClipBinding.h"

#include "Runtime/kinetrel/NameID.h"
#include "Runtime/kinetrel/animation/AvatarEvaluation.h"
#include "Runtime/kinetrel/animation/HumanClipEvaluation.h"

namespace kinetrel
{
namespace animation
{

// Relies on the ten predefined names being consecutive from kPositionXName. Channel 3 is skipped,
// so the fourth name (k = 3) maps to channel 4 and the eighth to channel 8.
int GenericChannelOfAttribute(UInt32 attributeID)
{
    // PositionX..Z, QuaternionX..W, ScaleX..Z in the predefined names.
    static const int kChannels[10] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
    for (int k = 0; k < 10; k++)
        if (GetPredefinedNameID(kPositionXName + k) == attributeID)
            return kChannels[k];
    return -1;
}

bool BindClipChannels(const Clip* clip, const skeleton::Skeleton* skeleton, ClipMemory* memory,
                      const SInt32* humanNodes, UInt32 humanNodeCount)
{
    if (clip == nullptr || memory == nullptr || memory->m_CurveIndexPairArray == nullptr)
        return false;
    const ValueArrayConstant* binding = clip->m_Binding.Get();
    // Binding value k describes curve k, streamed curves first: with 3 streamed and 2 dense
    // curves, k = 3 is the first dense one. The count is then cut to what both the pair table and
    // the binding hold.
    UInt32 curves = clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount;
    if (curves > memory->m_CurveIndexPairCount)
        curves = memory->m_CurveIndexPairCount;
    if (binding != nullptr && curves > binding->m_Count)
        curves = binding->m_Count;
    bool human = false;
    for (UInt32 k = 0; binding != nullptr && k < curves; k++)
    {
        const ValueConstant& value = binding->m_ValueArray[k];
        int channel = GenericChannelOfAttribute(value.m_TypeID);
        // A curve skipped here or below keeps the (-1, -1) pair that CreateClipMemory wrote, which
        // marks it as unbound.
        if (channel < 0)
            continue;
        int node = value.m_ID == 0 ? 0 : skeleton::FindNodeIndex(skeleton, value.m_ID);
        if (node < 0)
            continue;
        memory->m_CurveIndexPairArray[2 * k] = node;
        memory->m_CurveIndexPairArray[2 * k + 1] = channel;
        for (UInt32 h = 0; h < humanNodeCount; h++)
            human = human || humanNodes[h] == node;
    }
    return human;
}

bool BindLeafClip(const LeafBinding& b, UInt32 layer, UInt32 leaf, const ClipMuscleConstant* clip, UInt32 clipSize,
                  bool additive)
{
    ControllerScratch* cx = b.scratch->m_ControllerScratch;
    LeafClipRef& ref = b.clips->m_Layers[layer][leaf];
    // Emptying a leaf only clears its pointers; the result and slot must have been released
    // already.
    if (clip == nullptr)
    {
        ref = LeafClipRef();
        b.slots->m_Layers[layer][leaf] = nullptr;
        cx->m_ClipResults[layer][leaf] = nullptr;
        return false;
    }
    const AvatarConstant& avatar = *b.avatar;
    bool human = IsHumanAvatar(avatar);
    const skeleton::Skeleton* skeleton = avatar.m_Skeleton.Get();
    ref.m_Clip = clip;
    ref.m_ClipSize = clipSize;
    ClipResult* result = CreateClipResult(clip, *b.allocator);
    // The skeleton is passed only for an additive layer, and the human flag is set only when the
    // avatar is human as well.
    ClipSlot* slot = CreateClipSlot(clip, additive && human, additive ? skeleton : nullptr, *b.allocator);
    cx->m_ClipResults[layer][leaf] = result;
    b.slots->m_Layers[layer][leaf] = slot;

    const Clip* c = clip->m_Clip.Get();
    bool animatesHuman = BindClipChannels(c, skeleton, slot->m_ClipMemory,
                                          human ? avatar.m_HumanSkeletonIndexArray.Get() : nullptr,
                                          human ? avatar.m_HumanSkeletonIndexCount : 0);

    const ValueArrayConstant* binding = c != nullptr ? c->m_Binding.Get() : nullptr;
    const SInt32* extra = clip->m_AdditionalCurveIndexArray.Get();
    // Each extra index picks a binding value, whose ID is looked up among the controller's values;
    // a match sets the flag at that same position. Indices outside the binding are skipped.
    for (UInt32 j = 0; binding != nullptr && j < clip->m_AdditionalCurveIndexCount; j++)
    {
        SInt32 index = extra[j];
        if (index < 0 || (UInt32)index >= binding->m_Count)
            continue;
        int found = FindValueIndex(b.controller->m_Values.Get(), binding->m_ValueArray[index].m_ID);
        if (found >= 0 && b.state->m_DrivenValues != nullptr)
            b.state->m_DrivenValues[found] = true;
    }

    // The clip is evaluated at the default input first, because the later steps take its result.
    // The scratch poses serve as work space, so their contents should not be relied on across a
    // bind.
    if (additive && slot->m_SkeletonPose != nullptr)
    {
        ClipInput input;
        EvaluateHumanClip(*clip, input, *result, *slot);
        AvatarScratch& scratch = *b.scratch;
        ApplyGenericClip(avatar, slot->m_SkeletonPose, scratch.m_AvatarPose, scratch.m_NodeFlags,
                         scratch.m_AvatarPose2, scratch.m_AvatarPose3, avatar.m_SkeletonPose.Get(), *clip, *result,
                         slot->m_ClipMemory->m_CurveIndexPairArray);
        if (human && slot->m_HumanPose != nullptr)
            human::HumanPoseCopy(*slot->m_HumanPose, result->m_HumanPose, false);
    }
    return animatesHuman;
}

// Clears both pointers so that nothing keeps pointing at freed records. The clip reference and the
// driven flags stay as they were.
void ReleaseLeafClip(const LeafBinding& b, UInt32 layer, UInt32 leaf)
{
    ControllerScratch* cx = b.scratch->m_ControllerScratch;
    DestroyClipResult(cx->m_ClipResults[layer][leaf], *b.allocator);
    cx->m_ClipResults[layer][leaf] = nullptr;
    DestroyClipSlot(b.slots->m_Layers[layer][leaf], *b.allocator);
    b.slots->m_Layers[layer][leaf] = nullptr;
}

} // namespace animation
} // namespace kinetrel
