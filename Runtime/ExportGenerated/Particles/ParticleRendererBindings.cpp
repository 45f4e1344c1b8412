// TavroEngine.ParticleRenderer: the render mode, stretching, the size limit
// and the texture tiles animated over the particles' life.

#include <cstring>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Particles/ParticleBindingsAreas.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Scripting/ScriptingManager.h"

using Tavro::ParticleRenderer;

namespace
{
// Raises the script exception when no native renderer stands behind the wrapper; the null it then
// returns must be tested by the caller.
ParticleRenderer* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<ParticleRenderer>(self);
}

// Generates an int or float property. The explicit TYPE conversion covers a native getter whose
// own type differs, and TYPE(0) is returned when the renderer is missing. Setters forward the
// value without limiting it.
#define PLAIN_PROPERTY(TYPE, NAME, GETTER, SETTER)                              \
    TYPE ParticleRenderer_get_##NAME(ScriptingObjectPtr self)                  \
    {                                                                           \
        ParticleRenderer* renderer = Self(self);                                \
        return renderer != nullptr ? TYPE(renderer->GETTER()) : TYPE(0);        \
    }                                                                           \
    void ParticleRenderer_set_##NAME(ScriptingObjectPtr self, TYPE value)      \
    {                                                                           \
        if (ParticleRenderer* renderer = Self(self))                            \
            renderer->SETTER(value);                                            \
    }

// The render mode crosses as a plain int, under a script-side name that differs from the native
// GetRenderMode.
PLAIN_PROPERTY(int, particleRenderMode, GetRenderMode, SetRenderMode)
PLAIN_PROPERTY(float, lengthScale, GetLengthScale, SetLengthScale)
PLAIN_PROPERTY(float, velocityScale, GetVelocityScale, SetVelocityScale)
PLAIN_PROPERTY(float, cameraVelocityScale, GetCameraVelocityScale, SetCameraVelocityScale)
PLAIN_PROPERTY(float, maxParticleSize, GetMaxParticleSize, SetMaxParticleSize)
PLAIN_PROPERTY(int, uvAnimationXTile, GetUVAnimationXTile, SetUVAnimationXTile)
PLAIN_PROPERTY(int, uvAnimationYTile, GetUVAnimationYTile, SetUVAnimationYTile)
PLAIN_PROPERTY(float, uvAnimationCycles, GetUVAnimationCycles, SetUVAnimationCycles)

ScriptingArrayPtr ParticleRenderer_get_uvTiles(ScriptingObjectPtr self)
{
    ParticleRenderer* renderer = Self(self);
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (renderer == nullptr || manager == nullptr)
        return nullptr;
    // A reference to the renderer's own list, not a copy; the script gets its copy through the
    // memcpy below, so editing the returned array has no effect until it is assigned back.
    const std::vector<Rectf>& tiles = renderer->GetUVTiles();
    ScriptingArrayPtr array = NewScriptingArray(manager->GetCommonClasses().rect, tiles.size());
    // Copies whole Rectf records, which requires the managed rectangle to have the same layout. An
    // empty list skips the copy and returns an array of length 0.
    if (array != nullptr && !tiles.empty())
        memcpy(GetScriptingArrayStart(array, int(sizeof(Rectf))), tiles.data(), tiles.size() * sizeof(Rectf));
    return array;
}

void ParticleRenderer_set_uvTiles(ScriptingObjectPtr self, ScriptingArrayPtr tiles)
{
    ParticleRenderer* renderer = Self(self);
    if (renderer == nullptr)
        return;
    // Null raises an exception and keeps the present tiles, whereas an empty array is accepted and
    // sets an empty list.
    if (tiles == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return;
    }
    const int count = GetScriptingArraySize(tiles);
    // The pointer and the count are chosen by the same test, so they always agree: three tiles
    // pass the array start and 3, none pass null and 0. The test also keeps a negative count from
    // turning into a huge size_t.
    renderer->SetUVTiles(count > 0 ? static_cast<const Rectf*>(GetScriptingArrayStart(tiles, int(sizeof(Rectf))))
                                   : nullptr,
                         size_t(count > 0 ? count : 0));
}
} // namespace

// Pairs both accessors of a property with their script-side names; uvTiles fits too, as its
// functions follow the same naming.
#define PROPERTY_ENTRIES(NAME)                                                                  \
    {"TavroEngine.ParticleRenderer::get_" #NAME, (const void*)&ParticleRenderer_get_##NAME},   \
    {"TavroEngine.ParticleRenderer::set_" #NAME, (const void*)&ParticleRenderer_set_##NAME}

void RegisterParticleRendererBindings()
{
    // Kept in static storage, so the rows outlive the call that registers them.
    static const InternalCallEntry entries[] = {
        PROPERTY_ENTRIES(particleRenderMode),
        PROPERTY_ENTRIES(lengthScale),
        PROPERTY_ENTRIES(velocityScale),
        PROPERTY_ENTRIES(cameraVelocityScale),
        PROPERTY_ENTRIES(maxParticleSize),
        PROPERTY_ENTRIES(uvAnimationXTile),
        PROPERTY_ENTRIES(uvAnimationYTile),
        PROPERTY_ENTRIES(uvAnimationCycles),
        PROPERTY_ENTRIES(uvTiles),
    };
    RegisterInternalCalls(entries);
}
