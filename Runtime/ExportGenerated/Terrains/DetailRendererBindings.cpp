// Internal calls of TavroEngine.DetailRenderer: a managed object that owns
// one native detail renderer through its "nativeRenderer" field until
// Dispose. Calls after Dispose, and a null camera, raise a
// NullReferenceException instead of reaching freed or missing objects.

#include "Runtime/Camera/Camera.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/ExportGenerated/Terrains/TerrainsBindingsAreas.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
const char* const kPointerField = "nativeRenderer";

// The renderer, or null after raising for a null or disposed one.
DetailRenderer* NativeOrThrow(ScriptingObjectPtr self)
{
    DetailRenderer* renderer = static_cast<DetailRenderer*>(GetNativePointerField(self, kPointerField));
    if (renderer == nullptr)
        RaiseNullReferenceException();
    return renderer;
}

void DetailRenderer_INTERNAL_CALL_DetailRenderer(ScriptingObjectPtr self, ScriptingObjectPtr terrainData,
                                                 const Vector3f* position, int lightmapIndex)
{
    if (self == nullptr || position == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    TerrainData* data = ScriptingObjectToObject<TerrainData>(terrainData);
    DetailRenderer* renderer = new DetailRenderer(PPtr<TerrainData>(data), *position, lightmapIndex);
    if (!SetNativePointerField(self, renderer, kPointerField))
        delete renderer;
}

void DetailRenderer_Dispose(ScriptingObjectPtr self)
{
    DetailRenderer* renderer = NativeOrThrow(self);
    if (renderer == nullptr)
        return;
    SetNativePointerField(self, nullptr, kPointerField);
    renderer->Dispose();
    delete renderer;
}

void DetailRenderer_Render(ScriptingObjectPtr self, ScriptingObjectPtr camera, float viewDistance, int layer,
                           float density)
{
    DetailRenderer* renderer = NativeOrThrow(self);
    if (renderer == nullptr)
        return;
    if (Tavro::Camera* native = ScriptingObjectToObjectOrThrow<Tavro::Camera>(camera))
        renderer->Render(*native, viewDistance, layer, density);
}

void DetailRenderer_ReloadAllDetails(ScriptingObjectPtr self)
{
    if (DetailRenderer* renderer = NativeOrThrow(self))
        renderer->ReloadAllDetails();
}

void DetailRenderer_ReloadDirtyDetails(ScriptingObjectPtr self)
{
    if (DetailRenderer* renderer = NativeOrThrow(self))
        renderer->ReloadDirtyDetails();
}

int DetailRenderer_get_lightmapIndex(ScriptingObjectPtr self)
{
    DetailRenderer* renderer = NativeOrThrow(self);
    return renderer != nullptr ? renderer->GetLightmapIndex() : 0;
}

void DetailRenderer_set_lightmapIndex(ScriptingObjectPtr self, int index)
{
    if (DetailRenderer* renderer = NativeOrThrow(self))
        renderer->SetLightmapIndex(index);
}
} // namespace

void RegisterDetailRendererBindings()
{
    static const InternalCallEntry entries[] = {
        {"TavroEngine.DetailRenderer::INTERNAL_CALL_DetailRenderer",
         (const void*)&DetailRenderer_INTERNAL_CALL_DetailRenderer},
        {"TavroEngine.DetailRenderer::Dispose", (const void*)&DetailRenderer_Dispose},
        {"TavroEngine.DetailRenderer::Render", (const void*)&DetailRenderer_Render},
        {"TavroEngine.DetailRenderer::ReloadAllDetails", (const void*)&DetailRenderer_ReloadAllDetails},
        {"TavroEngine.DetailRenderer::ReloadDirtyDetails", (const void*)&DetailRenderer_ReloadDirtyDetails},
        {"TavroEngine.DetailRenderer::get_lightmapIndex", (const void*)&DetailRenderer_get_lightmapIndex},
        {"TavroEngine.DetailRenderer::set_lightmapIndex", (const void*)&DetailRenderer_set_lightmapIndex},
    };
    RegisterInternalCalls(entries);
}
