// TavroEngine.ParticleSystemRenderer: the render mode, stretching, the size
// limit and the mesh. These touch no particles and do not wait for jobs.

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/ParticleSystem/ParticleSystemBindingsAreas.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

using Tavro::ParticleSystemRenderer;

namespace
{
// Resolves the script wrapper to its native renderer. When there is none it raises the null
// reference exception and still returns null, so callers must test the result before using it.
ParticleSystemRenderer* Self(ScriptingObjectPtr self)
{
    ParticleSystemRenderer* renderer = ScriptingObjectToObject<ParticleSystemRenderer>(self);
    if (renderer == nullptr)
        RaiseNullReferenceException();
    return renderer;
}

// Generates one getter and setter pair. The cast to TYPE gives the getter's result and the zero
// fallback the type of the signature. The setter hands the value on as it came, with no range
// check at this level.
#define PLAIN_PROPERTY(TYPE, NAME, GETTER, SETTER)                                  \
    TYPE ParticleSystemRenderer_get_##NAME(ScriptingObjectPtr self)                \
    {                                                                               \
        ParticleSystemRenderer* renderer = Self(self);                              \
        return renderer != nullptr ? TYPE(renderer->GETTER()) : TYPE(0);            \
    }                                                                               \
    void ParticleSystemRenderer_set_##NAME(ScriptingObjectPtr self, TYPE value)    \
    {                                                                               \
        if (ParticleSystemRenderer* renderer = Self(self))                          \
            renderer->SETTER(value);                                                \
    }

PLAIN_PROPERTY(int, renderMode, GetRenderMode, SetRenderMode)
PLAIN_PROPERTY(float, lengthScale, GetLengthScale, SetLengthScale)
PLAIN_PROPERTY(float, velocityScale, GetVelocityScale, SetVelocityScale)
PLAIN_PROPERTY(float, cameraVelocityScale, GetCameraVelocityScale, SetCameraVelocityScale)
PLAIN_PROPERTY(float, maxParticleSize, GetMaxParticleSize, SetMaxParticleSize)

ScriptingObjectPtr ParticleSystemRenderer_get_mesh(ScriptingObjectPtr self)
{
    ParticleSystemRenderer* renderer = Self(self);
    if (renderer == nullptr)
        return nullptr;
    // Slot 0 is the one that scripts see. Only its instance ID is read here, and an ID of 0 means
    // no mesh is assigned, which the script gets as null.
    const InstanceID id = renderer->GetMesh(0).GetInstanceID();
    return id != 0 ? ScriptingObjectFromInstanceID(id) : nullptr;
}

void ParticleSystemRenderer_set_mesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    ParticleSystemRenderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    // A null mesh is stored as ID 0, which clears the slot.
    renderer->SetMesh(0, PPtr<Mesh>(mesh != nullptr ? GetInstanceIDFromScriptingObject(mesh) : 0));
    // Must follow SetMesh, so that the cache is built from the mesh just assigned.
    renderer->CacheMeshes();
}
} // namespace

// Builds the script-side name and the function address from one token: mesh gives
// "TavroEngine.ParticleSystemRenderer::get_mesh" and ParticleSystemRenderer_get_mesh. A renamed
// function therefore also changes the name that scripts must declare.
#define PROPERTY_ENTRIES(NAME)                                                                              \
    {"TavroEngine.ParticleSystemRenderer::get_" #NAME, (const void*)&ParticleSystemRenderer_get_##NAME},   \
    {"TavroEngine.ParticleSystemRenderer::set_" #NAME, (const void*)&ParticleSystemRenderer_set_##NAME}

void RegisterParticleSystemRendererBindings()
{
    // Static storage keeps the table valid after this function returns.
    static const InternalCallEntry entries[] = {
        PROPERTY_ENTRIES(renderMode),
        PROPERTY_ENTRIES(lengthScale),
        PROPERTY_ENTRIES(velocityScale),
        PROPERTY_ENTRIES(cameraVelocityScale),
        PROPERTY_ENTRIES(maxParticleSize),
        PROPERTY_ENTRIES(mesh),
    };
    RegisterInternalCalls(entries);
}
