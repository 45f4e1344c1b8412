#pragma once

// The permanent memory labels, in label-number order. A label's temporary
// twin is the same name with "Temp" appended, numbered 78 higher.
#define TAVRO_MEMORY_LABELS(X)                                                                                   \
    X(Default) X(Permanent) X(NewDelete) X(MallocFree) X(PVS) X(DynamicGeometry) X(VertexData)                   \
    X(ImmediateGeometry) X(Geometry) X(BatchedGeometry) X(Particles) X(Texture) X(TextureCache) X(Animation)       \
    X(Audio) X(AudioData) X(AudioProcessing) X(Font) X(Physics) X(Serialization) X(IO) X(IO2) X(ThreadStack)       \
    X(TextAsset) X(GarbageCollector) X(GLib) X(GLibImage) X(Mono) X(MonoCode) X(BaseObject) X(Resource)            \
    X(Renderer) X(Transform) X(File) X(TempOverflow) X(Network) X(WebCam) X(Profiler) X(MemoryProfiler)            \
    X(MemoryProfilerString) X(Skinning) X(Terrain) X(Shadow) X(STL) X(DynamicArray) X(UTF16String) X(Utility)      \
    X(PoolAlloc) X(Navigation) X(AssetServerCache) X(TypeTree) X(ScriptManager) X(Substance) X(EditorGui)          \
    X(EditorUtility) X(VersionControl) X(UndoBuffer) X(AssetDatabase) X(PreviewImage) X(FBXImporter)               \
    X(WiiDefault1) X(WiiDefault2) X(WiiRVLAux1) X(WiiRVLAux2) X(WiiRenderTexture) X(WiiStrapReminder) X(WiiHBM)    \
    X(WiiMovie) X(WiiInput) X(WiiNand) X(WiiVI) X(WiiSkinning) X(WiiPThreads) X(PS3VideoMemory)                    \
    X(PS3RingBuffers) X(PS3RSXBuffers) X(PS3DelayedRelease)

// A memory label: what an allocation is for. 0 to 76 permanent, 77 the
// separator, 78 to 154 the temporary twins, 155 and above custom labels.
typedef int MemLabelId;

enum MemLabelNumber
{
#define TAVRO_PERMANENT_LABEL(name) kMem##name,
    TAVRO_MEMORY_LABELS(TAVRO_PERMANENT_LABEL)
#undef TAVRO_PERMANENT_LABEL
    kMemLabelSeperator, // 77
#define TAVRO_TEMP_LABEL(name) kMem##name##Temp,
    TAVRO_MEMORY_LABELS(TAVRO_TEMP_LABEL)
#undef TAVRO_TEMP_LABEL
    kMemLabelCount, // 155: the first custom label

    kMemFirstTempLabel = kMemDefaultTemp,
    kMemPermanentLabelCount = kMemLabelSeperator,
    // The label of short-lived allocations freed on the allocating thread.
    kMemTempAlloc = kMemDefaultTemp,
};

static_assert(kMemLabelSeperator == 77, "label table layout");
static_assert(kMemLabelCount == 155, "label table layout");

inline bool IsTempLabel(MemLabelId label)
{
    return label >= kMemLabelSeperator && label < kMemLabelCount;
}

// The name used in reports: the table name for 0 to 154, "Custom" above.
const char* GetMemLabelName(MemLabelId label);
