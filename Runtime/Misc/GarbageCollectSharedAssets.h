#pragma once

// Frees every loaded object that nothing alive refers to: a mark-and-sweep
// over the loaded objects. Roots are scene game objects, asset bundles,
// objects that must not be unloaded (hide flag 4) and the managers; the
// references of each reached object are followed through its remap
// transfer; the managed collector decides about objects that only managed
// wrappers keep. Main thread only.

#include <vector>

class Object;

void GarbageCollectSharedAssets(bool keepObjectsWithReferencedWrapper);

// Marks of one run, in the temporary flag bits of every object.
enum GarbageCollectorMarks
{
    kGCMarked = 0x1,
    kGCTraced = 0x2,
    kGCWrapperCollected = 0x4,
};

class GarbageCollectorTracer;
void GarbageCollectorTrace(std::vector<Object*>& roots, bool gameObjectRule, GarbageCollectorTracer* tracer);
