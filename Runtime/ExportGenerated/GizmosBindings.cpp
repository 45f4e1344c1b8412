// Internal calls of TavroEngine.Gizmos: the player draws no gizmos, so every
// call is inert; the colour reads white and the matrix identity.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

namespace
{
void Gizmos_Inert() {}

void Gizmos_INTERNAL_get_color(float* out)
{
    if (out != nullptr)
        out[0] = out[1] = out[2] = out[3] = 1.0F;
}

void Gizmos_INTERNAL_get_matrix(float* out)
{
    if (out == nullptr)
        return;
    for (int i = 0; i < 16; ++i)
        out[i] = (i % 5 == 0) ? 1.0F : 0.0F;
}
} // namespace

void RegisterGizmosBindings()
{
    // The inert calls ignore their arguments; one function serves them all.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Gizmos::INTERNAL_CALL_DrawLine", (const void*)&Gizmos_Inert},
        {"TavroEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", (const void*)&Gizmos_Inert},
        {"TavroEngine.Gizmos::INTERNAL_CALL_DrawSphere", (const void*)&Gizmos_Inert},
        {"TavroEngine.Gizmos::INTERNAL_CALL_DrawWireCube", (const void*)&Gizmos_Inert},
        {"TavroEngine.Gizmos::INTERNAL_CALL_DrawCube", (const void*)&Gizmos_Inert},
        {"TavroEngine.Gizmos::INTERNAL_CALL_DrawIcon", (const void*)&Gizmos_Inert},
        {"TavroEngine.Gizmos::INTERNAL_CALL_DrawGUITexture", (const void*)&Gizmos_Inert},
        {"TavroEngine.Gizmos::INTERNAL_CALL_DrawFrustum", (const void*)&Gizmos_Inert},
        {"TavroEngine.Gizmos::INTERNAL_set_color", (const void*)&Gizmos_Inert},
        {"TavroEngine.Gizmos::INTERNAL_set_matrix", (const void*)&Gizmos_Inert},
        {"TavroEngine.Gizmos::INTERNAL_get_color", (const void*)&Gizmos_INTERNAL_get_color},
        {"TavroEngine.Gizmos::INTERNAL_get_matrix", (const void*)&Gizmos_INTERNAL_get_matrix},
    };
    RegisterInternalCalls(kCalls);
}
