// Internal calls of TavroEngine.TerrainRenderer: a managed object that owns
// one native terrain renderer through its "nativeRenderer" field until
// Dispose. Calls after Dispose, and a null camera, raise a
// NullReferenceException instead of reaching freed or missing objects.

#include "Runtime/Camera/Camera.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/ExportGenerated/Terrains/TerrainsBindingsAreas.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"

namespace
{
// Name of the managed field that holds the renderer's address. The constructor call fills it,
// Dispose clears it and Native reads it, so it has to match the field declared in the managed
// class.
const char* const kNativeField = "nativeRenderer";

// Reads the stored pointer without raising. SetNeighbors uses it directly for arguments that may
// be absent, while receivers go through NativeOrThrow. The cast is unchecked: it holds because the
// constructor call below stores a TerrainRenderer under the same field name.
TerrainRenderer* Native(ScriptingObjectPtr self)
{
    return static_cast<TerrainRenderer*>(GetNativePointerField(self, kNativeField));
}

// The renderer, or null after raising for a null or disposed one.
TerrainRenderer* NativeOrThrow(ScriptingObjectPtr self)
{
    TerrainRenderer* renderer = Native(self);
    // Null is still returned after raising, so a caller that uses the renderer has to test the
    // result first.
    if (renderer == nullptr)
        RaiseNullReferenceException();
    return renderer;
}

void TerrainRenderer_INTERNAL_CALL_TerrainRenderer(ScriptingObjectPtr self, int instanceID,
                                                   ScriptingObjectPtr terrainData, const Vector3f* position,
                                                   int lightmapIndex)
{
    // Tested before anything is allocated, because a renderer made for a null object would have no
    // field to own it.
    if (self == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    // Terrain data is optional here. This conversion is not the raising variant used for cameras,
    // so a null result simply goes into the PPtr.
    TerrainData* data = ScriptingObjectToObject<TerrainData>(terrainData);
    TerrainRenderer* renderer = new TerrainRenderer(instanceID, PPtr<TerrainData>(data), *position, lightmapIndex);
    // Ownership passes to the managed object only when the store succeeds. After a failed store
    // nothing else holds the pointer, so it is deleted here.
    if (!SetNativePointerField(self, renderer, kNativeField))
        delete renderer;
}

// Ends the ownership begun by the constructor call. A second Dispose finds the field empty and
// raises like the other calls.
void TerrainRenderer_Dispose(ScriptingObjectPtr self)
{
    TerrainRenderer* renderer = NativeOrThrow(self);
    if (renderer == nullptr)
        return;
    // The field is cleared before the renderer is torn down, so a call that reads it from here on
    // finds null and not a pointer to a dying object.
    SetNativePointerField(self, nullptr, kNativeField);
    renderer->Cleanup();
    delete renderer;
}

void TerrainRenderer_ReloadPrecomputedError(ScriptingObjectPtr self)
{
    if (TerrainRenderer* renderer = NativeOrThrow(self))
        renderer->ReloadPrecomputedError();
}

void TerrainRenderer_ReloadBounds(ScriptingObjectPtr self)
{
    if (TerrainRenderer* renderer = NativeOrThrow(self))
        renderer->ReloadBounds();
}

void TerrainRenderer_ReloadAll(ScriptingObjectPtr self)
{
    if (TerrainRenderer* renderer = NativeOrThrow(self))
        renderer->ReloadAll();
}

void TerrainRenderer_Internal_RenderStep1(ScriptingObjectPtr self, ScriptingObjectPtr camera, int maxLodLevel,
                                          float pixelError, float basemapDistance)
{
    // The receiver is resolved before the camera, so when both are missing only the receiver's
    // exception is raised.
    TerrainRenderer* renderer = NativeOrThrow(self);
    if (renderer == nullptr)
        return;
    Tavro::Camera* native = ScriptingObjectToObjectOrThrow<Tavro::Camera>(camera);
    // RenderStep1 takes the camera by reference, so a null must be stopped here; the lookup has
    // already raised for it.
    if (native != nullptr)
        renderer->RenderStep1(*native, maxLodLevel, pixelError, basemapDistance);
}

void TerrainRenderer_RenderStep2(ScriptingObjectPtr self)
{
    if (TerrainRenderer* renderer = NativeOrThrow(self))
        renderer->RenderStep2();
}

void TerrainRenderer_RenderStep3(ScriptingObjectPtr self, ScriptingObjectPtr camera, int layer,
                                 ScriptingBool castShadows, ScriptingObjectPtr templateMaterial)
{
    TerrainRenderer* renderer = NativeOrThrow(self);
    if (renderer == nullptr)
        return;
    Tavro::Camera* native = ScriptingObjectToObjectOrThrow<Tavro::Camera>(camera);
    // The camera is required but the template material is not: it uses the conversion that does
    // not raise, and a null material is passed on to RenderStep3.
    if (native != nullptr)
        renderer->RenderStep3(native, layer, castShadows != 0, ScriptingObjectToObject<Material>(templateMaterial));
}

void TerrainRenderer_SetNeighbors(ScriptingObjectPtr self, ScriptingObjectPtr left, ScriptingObjectPtr top,
                                  ScriptingObjectPtr right, ScriptingObjectPtr bottom)
{
    // Only the receiver is required. A neighbour whose pointer reads as null is handed on as null,
    // without an exception, so a terrain at the edge of a grid can leave sides empty.
    if (TerrainRenderer* renderer = NativeOrThrow(self))
        renderer->SetNeighbors(Native(left), Native(top), Native(right), Native(bottom));
}

ScriptingObjectPtr TerrainRenderer_get_terrainData(ScriptingObjectPtr self)
{
    TerrainRenderer* renderer = NativeOrThrow(self);
    // Two cases end in null: a missing renderer, for which an exception has been raised, and a
    // renderer without terrain data, which is a normal answer and raises nothing.
    TerrainData* data = renderer != nullptr ? renderer->GetTerrainData() : nullptr;
    return data != nullptr ? GetOrCreateScriptingObject(data) : nullptr;
}

void TerrainRenderer_set_terrainData(ScriptingObjectPtr self, ScriptingObjectPtr terrainData)
{
    if (TerrainRenderer* renderer = NativeOrThrow(self))
        renderer->SetTerrainData(PPtr<TerrainData>(ScriptingObjectToObject<TerrainData>(terrainData)));
}

int TerrainRenderer_get_lightmapIndex(ScriptingObjectPtr self)
{
    TerrainRenderer* renderer = NativeOrThrow(self);
    // The 0 only fills the return value after the exception has been raised; it does not report a
    // lightmap index.
    return renderer != nullptr ? renderer->GetLightmapIndex() : 0;
}

void TerrainRenderer_set_lightmapIndex(ScriptingObjectPtr self, int index)
{
    if (TerrainRenderer* renderer = NativeOrThrow(self))
        renderer->SetLightmapIndex(index);
}

void TerrainRenderer_SetLightmapSize(ScriptingObjectPtr self, int)
{
    NativeOrThrow(self);
}
} // namespace

void RegisterTerrainRendererBindings()
{
    // Casting to const void* drops the signatures, so the compiler cannot compare them with the
    // managed declarations. Changing a parameter or return type above means changing the managed
    // declaration with it, and the name strings must keep matching the managed class and method.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.TerrainRenderer::INTERNAL_CALL_TerrainRenderer",
         (const void*)&TerrainRenderer_INTERNAL_CALL_TerrainRenderer},
        {"TavroEngine.TerrainRenderer::Dispose", (const void*)&TerrainRenderer_Dispose},
        {"TavroEngine.TerrainRenderer::ReloadPrecomputedError", (const void*)&TerrainRenderer_ReloadPrecomputedError},
        {"TavroEngine.TerrainRenderer::ReloadBounds", (const void*)&TerrainRenderer_ReloadBounds},
        {"TavroEngine.TerrainRenderer::ReloadAll", (const void*)&TerrainRenderer_ReloadAll},
        {"TavroEngine.TerrainRenderer::Internal_RenderStep1", (const void*)&TerrainRenderer_Internal_RenderStep1},
        {"TavroEngine.TerrainRenderer::RenderStep2", (const void*)&TerrainRenderer_RenderStep2},
        {"TavroEngine.TerrainRenderer::RenderStep3", (const void*)&TerrainRenderer_RenderStep3},
        {"TavroEngine.TerrainRenderer::SetNeighbors", (const void*)&TerrainRenderer_SetNeighbors},
        {"TavroEngine.TerrainRenderer::get_terrainData", (const void*)&TerrainRenderer_get_terrainData},
        {"TavroEngine.TerrainRenderer::set_terrainData", (const void*)&TerrainRenderer_set_terrainData},
        {"TavroEngine.TerrainRenderer::get_lightmapIndex", (const void*)&TerrainRenderer_get_lightmapIndex},
        {"TavroEngine.TerrainRenderer::set_lightmapIndex", (const void*)&TerrainRenderer_set_lightmapIndex},
        {"TavroEngine.TerrainRenderer::SetLightmapSize", (const void*)&TerrainRenderer_SetLightmapSize},
    };
    RegisterInternalCalls(entries);
}
