#pragma once

// Binding one leaf clip of a controller layer to an animator's records: its
// clip result and clip slot, the (node, channel) pairs of its generic
// curves on the avatar skeleton, the controller parameters its curves
// drive, and for additive layers the reference pose the layer's clips are
// measured against.

#include "Runtime/kinetrel/animation/AvatarRecords.h"
#include "Runtime/kinetrel/animation/ControllerRecords.h"

namespace kinetrel
{
namespace animation
{

// The transform channel (0-2 t, 4-7 q, 8-10 s) of a curve attribute ID, or
// -1 for an attribute that is not a transform channel.
int GenericChannelOfAttribute(UInt32 attributeID);

// Fills the clip memory's pair table: curve k (streamed, then dense) binds
// to (node, channel) when its attribute is a transform channel and its path
// is 0 (node 0) or a node of the skeleton. Returns whether any bound node
// is one of the nodes given (the avatar's human nodes), count may be 0.
bool BindClipChannels(const Clip* clip, const skeleton::Skeleton* skeleton, ClipMemory* memory,
                      const SInt32* humanNodes, UInt32 humanNodeCount);

struct LeafBinding
{
    const AvatarConstant* avatar = nullptr;
    const ControllerConstant* controller = nullptr;
    ControllerState* state = nullptr;
    AvatarScratch* scratch = nullptr;
    LeafClipTable* clips = nullptr;
    LeafSlotTable* slots = nullptr;
    memory::Allocator* allocator = nullptr;
};

// Binds slot (layer, leaf) to the clip; null clip leaves it empty. Returns
// whether the clip's generic curves animate nodes of the human skeleton.
bool BindLeafClip(const LeafBinding& binding, UInt32 layer, UInt32 leaf, const ClipMuscleConstant* clip,
                  UInt32 clipSize, bool additive);
// Frees the slot's clip result and clip slot.
void ReleaseLeafClip(const LeafBinding& binding, UInt32 layer, UInt32 leaf);

} // namespace animation
} // namespace kinetrel
