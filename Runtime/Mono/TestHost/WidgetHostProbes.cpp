#include "Runtime/Mono/TestHost/WidgetHostProbes.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
ScriptMapper* gMadeMapper = nullptr;

// Registers the shader under its own name in the shader registry, making the
// registry when the host has none (the player's comes from its data).
void WidgetHost_RegisterShader(ScriptingObjectPtr shaderObject)
{
    Object* native = ScriptingObjectToNativeObjectOfClass(shaderObject, kShaderClassID);
    Shader* shader = native != nullptr ? static_cast<Shader*>(native) : nullptr;
    if (shader == nullptr)
        return;
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr)
    {
        gMadeMapper = Object::Produce<ScriptMapper>();
        gMadeMapper->Reset();
        SetContextManager(ManagerContext::kScriptMapper, gMadeMapper);
        mapper = gMadeMapper;
    }
    mapper->AddShader(shader, shader->GetName());
}
} // namespace

void RegisterWidgetHostProbes()
{
    static const InternalCallEntry entries[] = {
        {"WidgetTests.WidgetHost::RegisterShader", (const void*)&WidgetHost_RegisterShader},
    };
    RegisterInternalCalls(entries);
}

void CleanupWidgetHostProbes()
{
    if (gMadeMapper == nullptr)
        return;
    SetContextManager(ManagerContext::kScriptMapper, nullptr);
    DeleteObject(gMadeMapper);
    gMadeMapper = nullptr;
}
