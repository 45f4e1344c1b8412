// Internal calls of TavroEngine.TreeRenderer: a managed object that owns one
// native tree renderer through its "nativeRenderer" field until Cleanup.
// Calls after Cleanup raise a NullReferenceException instead of reaching a
// freed renderer; so do a missing terrain data, camera or light.

#include <algorithm>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/ExportGenerated/Terrains/TerrainsBindingsAreas.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
// Field of the managed object that stores the renderer's address: written by the constructor call,
// emptied by Cleanup and read by NativeOrThrow for the other calls.
const char* const kPointerField = "nativeRenderer";
// Scripts pass the lights of the terrain's layer; the renderer takes this many.
const int kMaxLights = 16;

// The renderer, or null after raising for a null or cleaned-up one.
TreeRenderer* NativeOrThrow(ScriptingObjectPtr self)
{
    // The cast is unchecked and relies on the constructor call below being the place that stores a
    // TreeRenderer in this field.
    TreeRenderer* renderer = static_cast<TreeRenderer*>(GetNativePointerField(self, kPointerField));
    if (renderer == nullptr)
        RaiseNullReferenceException();
    return renderer;
}

void TreeRenderer_INTERNAL_CALL_TreeRenderer(ScriptingObjectPtr self, ScriptingObjectPtr terrainData,
                                             const Vector3f* position, int lightmapIndex)
{
    // Both are tested before any allocation: self has to receive the pointer, and position is
    // dereferenced when the renderer is built.
    if (self == nullptr || position == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    // Terrain data is mandatory here, unlike for the terrain renderer, because its tree database
    // is fetched through this pointer on the way into the constructor.
    TerrainData* data = ScriptingObjectToObjectOrThrow<TerrainData>(terrainData);
    if (data == nullptr)
        return;
    TreeRenderer* renderer = new TreeRenderer(data->GetTreeDatabase(), *position, lightmapIndex);
    // If the pointer cannot be stored, no managed object owns the renderer and Cleanup could never
    // find it, so it is freed at once.
    if (!SetNativePointerField(self, renderer, kPointerField))
        delete renderer;
}

void TreeRenderer_Cleanup(ScriptingObjectPtr self)
{
    TreeRenderer* renderer = NativeOrThrow(self);
    if (renderer == nullptr)
        return;
    // Emptied before the delete, so the field does not hold a dangling address. A repeated Cleanup
    // then raises instead of freeing twice.
    SetNativePointerField(self, nullptr, kPointerField);
    delete renderer;
}

// Checks run in the order renderer, camera, arguments, and the first one missing raises and ends
// the call. The light array is the one optional input.
void TreeRenderer_Render(ScriptingObjectPtr self, ScriptingObjectPtr camera, ScriptingArrayPtr lights,
                         const TreeRenderArguments* arguments)
{
    TreeRenderer* renderer = NativeOrThrow(self);
    if (renderer == nullptr)
        return;
    Tavro::Camera* native = ScriptingObjectToObjectOrThrow<Tavro::Camera>(camera);
    if (native == nullptr)
        return;
    if (arguments == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    std::vector<Tavro::Light*> list;
    // A null array counts as no lights, and a longer one is cut to its first kMaxLights entries:
    // 20 lights give a count of 16, 3 lights give 3.
    const int count = lights != nullptr ? std::min(GetScriptingArraySize(lights), kMaxLights) : 0;
    // Entries are not filtered, so the list keeps the array's order and position i in one is
    // position i in the other. The conversion does not raise for an entry without a native light.
    for (int i = 0; i < count; i++)
        list.push_back(ScriptingObjectToObject<Tavro::Light>(GetScriptingArrayObject(lights, size_t(i))));
    renderer->Render(*native, list, *arguments);
}

void TreeRenderer_RenderShadowCasters(ScriptingObjectPtr self, ScriptingObjectPtr light, ScriptingObjectPtr camera,
                                      float shadowDistance, int maxCasters, int layer)
{
    TreeRenderer* renderer = NativeOrThrow(self);
    if (renderer == nullptr)
        return;
    // Light and camera are both passed on by reference, so each is resolved and tested first. With
    // both missing, only the light's exception is raised, since the call returns before looking at
    // the camera.
    Tavro::Light* nativeLight = ScriptingObjectToObjectOrThrow<Tavro::Light>(light);
    if (nativeLight == nullptr)
        return;
    Tavro::Camera* nativeCamera = ScriptingObjectToObjectOrThrow<Tavro::Camera>(camera);
    if (nativeCamera == nullptr)
        return;
    renderer->RenderShadowCasters(*nativeLight, *nativeCamera, shadowDistance, maxCasters, layer);
}

void TreeRenderer_ReloadTrees(ScriptingObjectPtr self)
{
    if (TreeRenderer* renderer = NativeOrThrow(self))
        renderer->ReloadTrees();
}

void TreeRenderer_InjectTree(ScriptingObjectPtr self, const TreeInstance* tree)
{
    TreeRenderer* renderer = NativeOrThrow(self);
    if (renderer == nullptr)
        return;
    // The tree arrives as a pointer but InjectTree takes the value behind it, so null has to be
    // refused before the dereference.
    if (tree == nullptr)
    {
        RaiseNullReferenceException();
        return;
    }
    renderer->InjectTree(*tree);
}

void TreeRenderer_INTERNAL_CALL_RemoveTrees(ScriptingObjectPtr self, const Vector3f*, float, int)
{
    if (TreeRenderer* renderer = NativeOrThrow(self))
        renderer->RemoveTrees();
}

void TreeRenderer_InvalidateImposters(ScriptingObjectPtr self)
{
    if (TreeRenderer* renderer = NativeOrThrow(self))
        renderer->InvalidateImposters();
}

int TreeRenderer_get_lightmapIndex(ScriptingObjectPtr self)
{
    TreeRenderer* renderer = NativeOrThrow(self);
    // The 0 merely fills the return value once the exception has been raised.
    return renderer != nullptr ? renderer->GetLightmapIndex() : 0;
}

void TreeRenderer_set_lightmapIndex(ScriptingObjectPtr self, int index)
{
    if (TreeRenderer* renderer = NativeOrThrow(self))
        renderer->SetLightmapIndex(index);
}
} // namespace

void RegisterTreeRendererBindings()
{
    // Signatures are lost in the casts to const void*, so a changed parameter list above still
    // compiles. Keep each function in step with its managed declaration, including struct
    // arguments such as TreeRenderArguments and TreeInstance, which arrive as pointers.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.TreeRenderer::INTERNAL_CALL_TreeRenderer", (const void*)&TreeRenderer_INTERNAL_CALL_TreeRenderer},
        {"TavroEngine.TreeRenderer::Cleanup", (const void*)&TreeRenderer_Cleanup},
        {"TavroEngine.TreeRenderer::Render", (const void*)&TreeRenderer_Render},
        {"TavroEngine.TreeRenderer::RenderShadowCasters", (const void*)&TreeRenderer_RenderShadowCasters},
        {"TavroEngine.TreeRenderer::ReloadTrees", (const void*)&TreeRenderer_ReloadTrees},
        {"TavroEngine.TreeRenderer::InjectTree", (const void*)&TreeRenderer_InjectTree},
        {"TavroEngine.TreeRenderer::INTERNAL_CALL_RemoveTrees", (const void*)&TreeRenderer_INTERNAL_CALL_RemoveTrees},
        {"TavroEngine.TreeRenderer::InvalidateImposters", (const void*)&TreeRenderer_InvalidateImposters},
        {"TavroEngine.TreeRenderer::get_lightmapIndex", (const void*)&TreeRenderer_get_lightmapIndex},
        {"TavroEngine.TreeRenderer::set_lightmapIndex", (const void*)&TreeRenderer_set_lightmapIndex},
    };
    RegisterInternalCalls(entries);
}
