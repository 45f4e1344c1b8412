// Render surfaces of the ES 2.0 device beyond GfxDeviceGL's operations over
// the surface module (RenderSurfaceGLES20.h): a surface's contents are
// discarded when it is next bound.

#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle surface)
{
    EnsureFramebuffer();
    if (surface != nullptr)
        surface->discardRequested = true;
}
