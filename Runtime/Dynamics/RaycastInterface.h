#pragma once

// Batched segment tests for engine code outside physics (particle
// collision): one call carries every segment of an update. The physics
// manager installs the one implementation while the physics kit exists;
// without physics there is none and callers collide with nothing.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

struct RaycastSegment
{
    SInt32 userIndex; // the caller's own index (a particle), not read here
    Vector3f from;
    Vector3f to;
};

struct RaycastSegmentHit
{
    SInt32 segmentIndex; // position of the segment in the batch
    Vector3f point;
    Vector3f normal;
};

class IRaycast
{
public:
    virtual ~IRaycast() {}
    // At most one hit per segment, the nearest to its start, in segment
    // order; hits must have room for one record per segment. staticOnly
    // leaves out colliders that move. Returns the records written.
    // Safe to call from several threads at once.
    virtual size_t BatchRaycast(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastSegmentHit>& hits,
                                UInt32 layerMask, bool staticOnly) = 0;
};

IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* raycast);
