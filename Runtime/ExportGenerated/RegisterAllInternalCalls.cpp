/*
 * Runs the registration functions of the bindings areas one after another. Each is called without
 * arguments and hands nothing back, so control simply runs down the list and no failure is checked
 * here. RegisterRandomBindings shows the pattern: it passes a static table of managed names and
 * native function pointers to RegisterInternalCalls. A new area listed here needs its own register
 * function, declared in a header this file includes.
 */
#include "Runtime/ExportGenerated/RegisterAllInternalCalls.h"

#include "Runtime/ExportGenerated/BindingsAreas.h"

void RegisterAllInternalCalls()
{
    // The bindings areas in subsystem order, one line each; the areas above
    // the shaders (Graphics/GraphicsBindingsAreas.h), the player and the
    // shell append theirs (RegisterGraphicsInternalCalls,
    // RegisterPlayerInternalCalls, RegisterShellInternalCalls).
    RegisterMathBindings();
    RegisterObjectBindings();
    RegisterGameObjectBindings();
    RegisterTransformBindings();
    RegisterTimeBindings();
    RegisterRandomBindings();
    RegisterApplicationBindings();
    RegisterSystemInfoBindings();
    RegisterCachingBindings();
    RegisterWWWBindings();
    RegisterDebugBindings();
    RegisterCursorBindings();
    RegisterGUIStyleBindings();
    RegisterIMGUIBindings();
    RegisterGUIWindowBindings();
    RegisterGizmosBindings();
    RegisterResourcesBindings();
    RegisterAssetBundleBindings();
    RegisterAnimationBindings();
    RegisterAnimationComponentBindings();
    RegisterAnimatorBindings();
    RegisterPhysicsBindings();
    RegisterCharacterControllerBindings();
    RegisterClothBindings();
    RegisterDynamicsBindings();
    RegisterAudioBindings();
    RegisterMeshBindings();
    RegisterCameraBindings();
    RegisterAudioEffectsBindings();
    RegisterLODBindings();
    RegisterGradientBindings();
    RegisterNavMeshBindings();
}
