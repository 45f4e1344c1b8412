#include "Runtime/ExportGenerated/RegisterAllInternalCalls.h"

#include "Runtime/ExportGenerated/BindingsAreas.h"

void RegisterAllInternalCalls()
{
    // The bindings areas in subsystem order, one line each: a later area may
    // replace a call of an earlier one under the same name.
    RegisterMathBindings();
    RegisterObjectBindings();
    RegisterGameObjectBindings();
    RegisterTransformBindings();
    RegisterTimeBindings();
    RegisterRandomBindings();
    RegisterApplicationBindings();
    RegisterSystemInfoBindings();
    RegisterCachingBindings();
    RegisterDebugBindings();
    RegisterCursorBindings();
    RegisterGUIStyleBindings();
    RegisterResourcesBindings();
    RegisterAssetBundleBindings();
    RegisterAnimationBindings();
}
