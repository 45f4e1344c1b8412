#include "Runtime/Misc/Player/EngineWiring.h"

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh/TextMesh.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/IMGUI/Rendering/GUIRendering.h"
#include "Runtime/Audio/ScriptSampleArrays.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Effects/Flare.h"
#include "Runtime/Camera/Effects/LightEffects.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Shadows/Shadows.h"
#include "Runtime/Dynamics/DeformableMesh.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/ExportGenerated/EngineScriptingHost.h"
#include "Runtime/ExportGenerated/Effects/EffectsBindingsAreas.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsPassState.h"
#include "Runtime/ExportGenerated/Particles/ParticleBindingsAreas.h"
#include "Runtime/ExportGenerated/ParticleSystem/ParticleSystemBindingsAreas.h"
#include "Runtime/ExportGenerated/Terrains/TerrainsBindingsAreas.h"
#include "Runtime/ExportGenerated/Network/NetworkBindingsAreas.h"
#include "Runtime/ExportGenerated/RenderLayers/RenderLayersBindingsAreas.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/PrimitiveSetUp.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Misc/AssetLoadingHooks.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/LoadedSceneCheck.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/ScreenshotTiles.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoAnimationServices.h"
#include "Runtime/Mono/MonoAudioClipReader.h"
#include "Runtime/Mono/MonoAudioFilter.h"
#include "Runtime/Mono/MonoScriptSampleArrays.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/MaterialAnimationWriter.h"
#include "Runtime/Camera/RenderLoops/CameraFrameGrabs.h"

namespace
{
// Game objects find their place in the hierarchy through their transforms,
// and a destroyed component is announced by the notification manager.
const GameObjectServices& HierarchyServices()
{
    static GameObjectServices services = [] {
        GameObjectServices filled = {};
        filled.getParent = GetTransformParentGameObject;
        filled.getChildren = GetTransformChildGameObjects;
        filled.postComponentDestroyed = PostComponentDestroyedNotification;
        return filled;
    }();
    return services;
}

// Script behaviours awake, when activated or cloned together, in their
// scripts' execution order.
int ScriptExecutionOrder(Object& object)
{
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(&object);
    MonoScript* script = behaviour != nullptr ? behaviour->GetScript() : nullptr;
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

// Linear rendering needs a device that reads and writes sRGB.
bool DeviceRendersLinear()
{
    return IsGfxDevice() && DeviceCaps.hasSRGBReadWrite;
}

// A cursor names an object a script gave; only a texture has a key and a
// size (anything else answers 0).
Texture* AsTexture(Object& object)
{
    return object.IsDerivedFrom<Texture>() ? static_cast<Texture*>(&object) : nullptr;
}

UInt32 CursorTextureKey(Object& texture)
{
    Texture* t = AsTexture(texture);
    return t != nullptr ? UInt32(t->GetTextureID()) : 0;
}

int CursorTextureWidth(Object& texture)
{
    Texture* t = AsTexture(texture);
    return t != nullptr ? t->GetDataWidth() : 0;
}

int CursorTextureHeight(Object& texture)
{
    Texture* t = AsTexture(texture);
    return t != nullptr ? t->GetDataHeight() : 0;
}

bool IsCursorShown()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen == nullptr || screen->GetShowCursor();
}

void CursorPointerPosition(float& x, float& y)
{
    InputManager* input = GetInputManagerPtr();
    Vector2f position = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
    x = position.x;
    y = position.y;
}

// The cursor's image is a GUI texture quad over the whole window; its
// negative height turns the y-down quad upright in y-up window pixels.
void DrawCursorQuad(Object& texture, float left, float top, float width, float height, const float color[4])
{
    Texture* image = AsTexture(texture);
    if (image == nullptr || !IsGfxDevice())
        return;
    ScopedDeviceMatrices saved;
    LoadFullWindowPixelMatrix();
    Tavro::DrawGUITextureFullRect(Rectf(left, top, width, height), image,
                                  ColorRGBA32(ColorRGBAf(color[0], color[1], color[2], color[3])), nullptr);
}

const SoftwareCursorServices& CursorServices()
{
    static const SoftwareCursorServices services = {CursorTextureKey,   CursorTextureWidth,    CursorTextureHeight,
                                                    IsCursorShown,      CursorPointerPosition, DrawCursorQuad};
    return services;
}
// A new primitive gets its built-in mesh and material first, then its
// collider sized.
void SetUpPrimitive(Tavro::GameObject& primitive, int type, const char* meshName)
{
    SetUpPrimitiveFromBuiltinResources(primitive, type, meshName);
    SetUpPrimitiveColliders(primitive, type, meshName);
}
// Terrains add their renderers to each camera's cull through the managed
// Terrain.CullAllTerrains, and their trees to a light's shadow casters through
// Terrain.CullAllTerrainsShadowCaster, when the scripts have that class.
class ScriptTerrainCulling : public CameraScriptingHooks, public ShadowScriptingHooks
{
public:
    void CullAllTerrains(UInt32 cullingMask) override
    {
        ScriptingManager* scripting = GetScriptingManagerPtr();
        ScriptingMethodPtr method = scripting != nullptr ? scripting->GetCommonClasses().cullAllTerrains : nullptr;
        if (method == nullptr)
            return;
        ScriptingInvocation invocation(method);
        invocation.AddInt(int(cullingMask));
        invocation.Invoke();
    }

    void CullAllTerrainsShadowCaster(Tavro::Light& light) override
    {
        ScriptingManager* scripting = GetScriptingManagerPtr();
        ScriptingMethodPtr method =
            scripting != nullptr ? scripting->GetCommonClasses().cullAllTerrainsShadowCaster : nullptr;
        if (method == nullptr)
            return;
        ScriptingInvocation invocation(method);
        invocation.AddObject(GetOrCreateScriptingObject(&light));
        invocation.Invoke();
    }
};
ScriptTerrainCulling gTerrainCulling;

// Lens flares fade out behind colliders; without a physics manager nothing
// blocks them.
bool PhysicsFlareRaycast(const Vector3f& origin, const Vector3f& direction, float length, UInt32 layerMask)
{
    // The ray query hook of the physics manager in its context slot.
    GameManager* physics = dynamic_cast<GameManager*>(GetContextManager(ManagerContext::kPhysicsManager));
    return physics != nullptr && physics->Raycast(origin, direction, length, int(layerMask));
}

void FlushTextLayouts()
{
    TextMeshGenerator2::FlushAll();
}
void RebuildTextMeshes()
{
    // Text meshes copied their layouts: they lay their text out again.
    Tavro::TextMesh::ApplyToAllTextMeshes();
}
void FontTextureRebuilt(Font& font)
{
    // Scripts that cached glyph rectangles refresh them.
    InvokeManagedFontTextureRebuildCallback(font);
}
// After the GL context was lost the device asks for every resource the
// engine keeps on the GPU: textures upload again, shaders rebuild their
// programs, render textures make their surfaces again when next used.
void ReloadEngineGpuResources(int flags)
{
    if (flags & kGpuReloadTextures)
        Texture::ReloadAllTextures();
    if (flags & kGpuReloadShaders)
        Shader::ReloadAllShaders();
    if (flags & kGpuReloadRenderTextures)
        RenderTexture::ReleaseAll();
}
} // namespace

void InstallEngineServices()
{
    SetGpuResourceReloader(ReloadEngineGpuResources);
    SetPersistentObjectCallbacks(&GetPersistentManagerObjectCallbacks());
    SetGameObjectServices(&HierarchyServices());
    SetLevelLoadFinisher(FinishPreloadedLevel);
    // Textures the loading thread prepared reach the device in the loading
    // steps too, not only at the next frame.
    SetPendingTextureUpload(Texture2D::UploadPendingTextures);
    SetPrimitiveSetUpFunction(SetUpPrimitive);
    Tavro::MeshParticleEmitter::ListenToMeshFilters();
    // Scene hierarchies read from files are checked before anything awakes.
    AwakeQueue::SetLoadedObjectsCheck(CheckLoadedScene);
    // So is an object read alone, a reference followed to it.
    PersistentManager::SetObjectReadAloneCheck(CheckObjectReadAlone);
    // Cameras draw through the forward and vertex-lit loops, and serve grab
    // passes from the render-texture pool.
    InstallCameraFrameGrabs();
    SetCameraRenderLoops(&GetRenderLoops());
    SetFlareRaycast(PhysicsFlareRaycast);
    // Cloth renderers draw the cloth component of their game object.
    Tavro::SetClothRenderSourceLookup(Tavro::ClothRenderSourceOf);
    // Lights show their halos and flares through the camera effects.
    SetLightEffectSources(&GetLightEffectSources());
    InstallGUIRendering();
    // Material curves of keyframe animation write through renderer instances.
    SetAnimationMaterialWriter(&GetMaterialAnimationWriter());
    AwakeQueue::SetExecutionOrderFunction(ScriptExecutionOrder);
    PlayerSettings::SetLinearRenderingQuery(DeviceRendersLinear);
    SetSoftwareCursorServices(&CursorServices());
    // Cached text layouts and the text meshes made from them hold texture
    // coordinates into font textures.
    Font::SetTextLayoutHooks(FlushTextLayouts, RebuildTextMeshes);
    Font::SetTextureRebuiltCallback(FontTextureRebuilt);
    // The data tool starts the engine without the script runtime, which it
    // starts later for a dump only; it calls this again then.
    if (IsScriptRuntimeRunning())
    {
        SetScriptingHost(&GetEngineScriptingHost());
        SetAssetLoadingHooks(&GetScriptingAssetLoadingHooks());
        SetScriptSampleArraysFactory(CreateMonoScriptSampleArrays);
        SetCameraScriptingHooks(&gTerrainCulling);
        SetShadowScriptingHooks(&gTerrainCulling);
        // The rendering API's areas above the script host.
        RegisterGraphicsInternalCalls();
        RegisterGUIRenderingInternalCalls();
        RegisterParticlesInternalCalls();
        RegisterParticleSystemInternalCalls();
        RegisterRenderLayersInternalCalls();
        RegisterEffectsInternalCalls();
        RegisterTerrainsInternalCalls();
        // Network views and remote calls into scripts.
        RegisterNetworkInternalCalls();
        InstallNetworkScripts();
        SetScriptFilterGetter(GetMonoBehaviourAudioFilter);
        AudioClip::SetScriptClipReader(ReadMonoScriptClip);
        AudioClip::SetScriptClipPositionSetter(SetMonoScriptClipPosition);
        // Clip events call script functions; clips animate script fields;
        // states hand their managed wrappers back.
        SetAnimationEventReceiver(&GetMonoAnimationEventReceiver());
        SetAnimationScriptFields(&GetMonoAnimationScriptFields());
        AnimationState::SetWrapperRelease(ReleaseAnimationStateWrapper);
    }
    // A super-size screenshot draws the scene again for each of its tiles.
    SetScreenshotTileRenderer(&GetSceneScreenshotTiles());
}

void UninstallEngineServices()
{
    SetGpuResourceReloader(nullptr);
    SetScreenshotTileRenderer(nullptr);
    // The recorded pass goes before the shaders do.
    ClearGraphicsPassState();
    UninstallGUIRendering();
    UninstallCameraFrameGrabs();
    SetCameraScriptingHooks(nullptr);
    SetShadowScriptingHooks(nullptr);
    UninstallNetworkScripts();
    SetCameraRenderLoops(nullptr);
    SetFlareRaycast(nullptr);
    Tavro::SetClothRenderSourceLookup(nullptr);
    SetLightEffectSources(nullptr);
    SetPrimitiveSetUpFunction(nullptr);
    Tavro::SetMeshFilterMeshListener(nullptr);
    SetScriptSampleArraysFactory(nullptr);
    SetScriptFilterGetter(nullptr);
    AudioClip::SetScriptClipReader(nullptr);
    AudioClip::SetScriptClipPositionSetter(nullptr);
    SetAnimationEventReceiver(nullptr);
    SetAnimationScriptFields(nullptr);
    AnimationState::SetWrapperRelease(nullptr);
    SetAnimationMaterialWriter(nullptr);
    SetAssetLoadingHooks(nullptr);
    SetScriptingHost(nullptr);
    SetSoftwareCursorServices(nullptr);
    PlayerSettings::SetLinearRenderingQuery(nullptr);
    AwakeQueue::SetExecutionOrderFunction(nullptr);
    AwakeQueue::SetLoadedObjectsCheck(nullptr);
    PersistentManager::SetObjectReadAloneCheck(nullptr);
    SetLevelLoadFinisher(nullptr);
    SetPendingTextureUpload(nullptr);
    SetGameObjectServices(nullptr);
    SetPersistentObjectCallbacks(nullptr);
}
