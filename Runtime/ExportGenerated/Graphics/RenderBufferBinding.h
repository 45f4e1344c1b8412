#pragma once

// The managed TavroEngine.RenderBuffer: the render texture (null for the
// screen) and the surface handle of one of its buffers, as scripts get them
// from RenderTexture and Graphics and hand them back to SetRenderTarget.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class RenderTexture;

struct ScriptingRenderBuffer
{
    ScriptingObjectPtr texture;
    RenderSurfaceHandle handle;
};

// A script may keep a buffer after its texture released or recreated its
// surfaces, or make one up: only a screen buffer (no texture, no handle) or
// the texture's current colour (or depth) surface passes. The texture of a
// render-texture buffer goes to owner, also when the handle is stale.
bool IsCurrentRenderBuffer(const ScriptingRenderBuffer& buffer, bool color, RenderTexture** owner);
