// TavroEngine.ProceduralMaterial: no procedural generator runs in this
// player, so materials are never rebuilt and the class is unsupported.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Shaders/ProceduralMaterial.h"

namespace
{
// The call acts on the whole runtime and not on one material. self is only checked, so a missing
// object skips the call, and a valid one is not passed on.
void ProceduralMaterial_StopRebuilds(ScriptingObjectPtr self)
{
    if (ScriptingObjectToObjectOrThrow<ProceduralMaterial>(self) != nullptr)
        ProceduralMaterialStopRebuilds();
}

// Static, so scripts can ask without having a material. The answer comes from the runtime
// function, not from a constant here.
ScriptingBool ProceduralMaterial_get_isSupported()
{
    return BoolToScriptingBool(ProceduralMaterialIsSupported());
}
} // namespace

void RegisterProceduralMaterialBindings()
{
    // Only these two methods of the class are registered in this area.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.ProceduralMaterial::StopRebuilds", (const void*)&ProceduralMaterial_StopRebuilds},
        {"TavroEngine.ProceduralMaterial::get_isSupported", (const void*)&ProceduralMaterial_get_isSupported},
    };
    RegisterInternalCalls(entries);
}
