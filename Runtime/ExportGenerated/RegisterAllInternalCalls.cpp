#include "Runtime/ExportGenerated/RegisterAllInternalCalls.h"

#include "Runtime/ExportGenerated/BindingsAreas.h"

void RegisterAllInternalCalls()
{
    // The bindings areas in subsystem order, one line each; the player and
    // the shell append theirs (RegisterPlayerInternalCalls,
    // RegisterShellInternalCalls).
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
    RegisterResourcesBindings();
    RegisterAssetBundleBindings();
    RegisterAnimationBindings();
    RegisterPhysicsBindings();
    RegisterAudioBindings();
    RegisterAudioEffectsBindings();
}
