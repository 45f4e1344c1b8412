// Internal calls of TavroEngine.StaticBatchingUtility: the managed batcher
// picks and orders the objects; these two calls build each combined mesh.
// The records arrive as arrays of managed structs holding object
// references, so their fields are read at the offsets the runtime gave them
// rather than through a mirrored native struct.

#include "Runtime/ExportGenerated/Effects/EffectsBindingsAreas.h"

#include <cstring>
#include <string>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Where each field of one managed record lies, counted from the element's
// first byte; stride is the element size. Offsets of -1 mean the record type
// was not found, and the call then combines nothing.
struct RecordLayout
{
    int stride = 0;
    int mesh = -1;
    int transform = -1;
    int lightmapTilingOffset = -1;
    int vertexOffset = -1;
    int subMeshIndex = -1;

    bool Valid(bool subMesh) const
    {
        if (stride <= 0 || mesh < 0 || transform < 0)
            return false;
        return subMesh ? vertexOffset >= 0 && subMeshIndex >= 0 : lightmapTilingOffset >= 0;
    }
};

int FieldOffset(ScriptingClassPtr klass, const char* name)
{
    // Field offsets of a value type count from the start of its boxed form.
    ScriptingFieldPtr field = GetScriptingField(klass, name);
    return field != nullptr ? GetScriptingFieldOffset(field) - int(2 * sizeof(void*)) : -1;
}

RecordLayout ReadLayout(const char* className, bool subMesh)
{
    RecordLayout layout;
    ScriptingClassPtr klass = FindEngineClass(className, true);
    if (klass == nullptr)
        return layout;
    layout.stride = GetScriptingValueClassSize(klass);
    layout.mesh = FieldOffset(klass, "mesh");
    layout.transform = FieldOffset(klass, "transform");
    if (subMesh)
    {
        layout.vertexOffset = FieldOffset(klass, "vertexOffset");
        layout.subMeshIndex = FieldOffset(klass, "subMeshIndex");
    }
    else
        layout.lightmapTilingOffset = FieldOffset(klass, "lightmapTilingOffset");
    return layout;
}

const RecordLayout& MeshInstanceLayout()
{
    static const RecordLayout layout = ReadLayout("MeshSubsetCombineUtility/MeshInstance", false);
    return layout;
}

const RecordLayout& SubMeshInstanceLayout()
{
    static const RecordLayout layout = ReadLayout("MeshSubsetCombineUtility/SubMeshInstance", true);
    return layout;
}

template<class T>
T ReadField(const unsigned char* element, int offset)
{
    T value;
    std::memcpy(&value, element + offset, sizeof(T));
    return value;
}

// One combine record per array element. A missing or destroyed mesh gives a
// null mesh, which the combiner skips with its warning.
bool ReadRecords(ScriptingArrayPtr array, bool subMesh, CombineInstances& out)
{
    const RecordLayout& layout = subMesh ? SubMeshInstanceLayout() : MeshInstanceLayout();
    if (!layout.Valid(subMesh))
    {
        ErrorString("Static batching: the managed combine records were not found");
        return false;
    }
    const int count = array != nullptr ? GetScriptingArraySize(array) : 0;
    out.resize(size_t(count > 0 ? count : 0));
    if (count <= 0)
        return true;
    const unsigned char* start = static_cast<const unsigned char*>(GetScriptingArrayStart(array, layout.stride));
    for (int i = 0; i < count; ++i)
    {
        const unsigned char* element = start + size_t(i) * size_t(layout.stride);
        CombineInstance& record = out[size_t(i)];
        record.mesh = ScriptingObjectToObject<Mesh>(ReadField<ScriptingObjectPtr>(element, layout.mesh));
        record.transform = ReadField<Matrix4x4f>(element, layout.transform);
        if (subMesh)
        {
            record.subMeshIndex = ReadField<int>(element, layout.subMeshIndex);
            record.vertexOffset = ReadField<int>(element, layout.vertexOffset);
        }
        else
            record.lightmapTilingOffset = ReadField<Vector4f>(element, layout.lightmapTilingOffset);
    }
    return true;
}

ScriptingObjectPtr StaticBatchingUtility_InternalCombineVertices(ScriptingArrayPtr meshes, ScriptingStringPtr name)
{
    CombineInstances records;
    if (!ReadRecords(meshes, false, records))
        return nullptr;
    Mesh* combined = Object::Produce<Mesh>();
    combined->Reset();
    combined->OnAwake(0);
    const std::string meshName = name != nullptr ? ScriptingStringToStdString(name) : std::string();
    CombineMeshVertices(records, meshName.c_str(), *combined, true);
    return GetOrCreateScriptingObject(combined);
}

// A null or destroyed combined mesh raises the null-reference exception
// before anything is read or written.
void StaticBatchingUtility_InternalCombineIndices(ScriptingArrayPtr submeshes, ScriptingBool generateStrips,
                                                  ScriptingObjectPtr* combinedMesh)
{
    Mesh* combined = ScriptingObjectToObjectOrThrow<Mesh>(combinedMesh != nullptr ? *combinedMesh : nullptr);
    if (combined == nullptr)
        return;
    CombineInstances records;
    if (!ReadRecords(submeshes, true, records))
        return;
    CombineMeshIndices(records, ScriptingBoolToBool(generateStrips), *combined, false, true);
    // Batched geometry stays on the device only; the index lists are kept so
    // that each renderer can draw its own part.
    combined->SetIsReadable(false);
    combined->SetKeepIndices(true);
    combined->OnAwake(0);
}
} // namespace

void RegisterStaticBatchingBindings()
{
    static const InternalCallEntry entries[] = {
        {"TavroEngine.StaticBatchingUtility::InternalCombineVertices",
         (const void*)&StaticBatchingUtility_InternalCombineVertices},
        {"TavroEngine.StaticBatchingUtility::InternalCombineIndices",
         (const void*)&StaticBatchingUtility_InternalCombineIndices},
    };
    RegisterInternalCalls(entries);
}
