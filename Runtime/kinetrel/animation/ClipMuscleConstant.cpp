/*
 * Constructs the clip records inside the caller's allocator; a new muscle record starts with its
 * index table filled with -1 rather than 0.
 */
#include "Runtime/kinetrel/animation/ClipMuscleConstant.h"

namespace kinetrel
{
namespace animation
{

ClipMuscleConstant::ClipMuscleConstant()
{
    for (SInt32& index : m_IndexArray)
        index = -1;
}

ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator)
{
    // The record holds float4 and xform members, so it is placed on a 16-byte boundary.
    return memory::Construct<ClipMuscleConstant>(allocator, 16);
}

Clip* CreateClip(memory::Allocator& allocator)
{
    return memory::Construct<Clip>(allocator);
}

ValueArrayConstant* CreateValueArrayConstant(memory::Allocator& allocator)
{
    return memory::Construct<ValueArrayConstant>(allocator);
}

} // namespace animation
} // namespace kinetrel
