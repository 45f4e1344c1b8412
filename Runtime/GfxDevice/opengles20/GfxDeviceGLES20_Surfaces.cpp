// Render surfaces of the ES 2.0 device: the device operations over the
// surface module (RenderSurfaceGLES20.h), all attached to the device's
// auxiliary framebuffer.

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfaceGLES20.h"

unsigned GfxDeviceGLES20::EnsureAuxFramebuffer()
{
    if (m_AuxFramebuffer == 0 && DeviceCaps.hasRenderToTexture)
        gGL.GenFramebuffers(1, &m_AuxFramebuffer);
    return m_AuxFramebuffer;
}

RenderSurfaceHandle GfxDeviceGLES20::CreateColorSurface(TextureName texture, int width, int height, int,
                                                        int dimension, int format, uint32_t createFlags)
{
    EnsureAuxFramebuffer();
    return CreateColorSurfaceGLES20(texture, width, height, dimension, format, createFlags);
}

RenderSurfaceHandle GfxDeviceGLES20::CreateDepthSurface(TextureName texture, int width, int height, int depthFormat,
                                                        uint32_t)
{
    EnsureAuxFramebuffer();
    return CreateDepthSurfaceGLES20(texture, width, height, depthFormat);
}

void GfxDeviceGLES20::DestroySurface(RenderSurfaceHandle& surface)
{
    EnsureAuxFramebuffer();
    DestroySurfaceGLES20(surface);
}

void GfxDeviceGLES20::BindRenderTarget(int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int face, uint32_t)
{
    const unsigned framebuffer = EnsureAuxFramebuffer();
    RenderSurfaceGL* color =
        colorCount > 0 && colors != nullptr ? static_cast<RenderSurfaceGL*>(colors[0]) : nullptr;
    if (SetRenderTargetGLES20(color, static_cast<RenderSurfaceGL*>(depth), face, framebuffer))
    {
        // The colour write mask depends on the target (none on a depth-only
        // one): the next blend state goes through again.
        m_BoundBlend = nullptr;
    }
}

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle surface)
{
    EnsureAuxFramebuffer();
    if (surface != nullptr)
        surface->discardRequested = true;
}

void GfxDeviceGLES20::CopyFramebufferToTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                               int width, int height)
{
    const unsigned framebuffer = EnsureAuxFramebuffer();
    CopyFramebufferToTextureGLES20(static_cast<RenderSurfaceGL*>(color), static_cast<RenderSurfaceGL*>(depth),
                                   x, y, width, height, framebuffer);
}
