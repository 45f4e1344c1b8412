// Render surfaces of the ES 1.1 device: the device operations over the
// surface module (RenderSurfaceGLES.h), all attached to the device's one
// framebuffer object.

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

// Creates the framebuffer object on first use and returns the same name afterwards. The result is
// 0 when the device cannot render into textures.
unsigned GfxDeviceGLES::EnsureFramebuffer()
{
    if (m_Framebuffer == 0 && DeviceCaps.hasRenderToTexture && gGLES.GenFramebuffers != nullptr)
        gGLES.GenFramebuffers(1, &m_Framebuffer);
    return m_Framebuffer;
}

// The unnamed integer parameter and the flags of the depth variant below are ignored by this
// device.
RenderSurfaceHandle GfxDeviceGLES::CreateColorSurface(TextureName texture, int width, int height, int, int dimension,
                                                      int format, uint32_t createFlags)
{
    EnsureFramebuffer();
    return CreateColorSurfaceGLES(texture, width, height, dimension, format, createFlags);
}

RenderSurfaceHandle GfxDeviceGLES::CreateDepthSurface(TextureName texture, int width, int height, int depthFormat,
                                                      uint32_t)
{
    EnsureFramebuffer();
    return CreateDepthSurfaceGLES(texture, width, height, depthFormat);
}

void GfxDeviceGLES::DestroySurface(RenderSurfaceHandle& surface)
{
    // A null handle returns early, so the cached state is kept when there was nothing to destroy.
    if (surface == nullptr)
        return;
    EnsureFramebuffer();
    DestroySurfaceGLES(surface);
    // Destroying a surface can remove GL objects the device still has recorded as bound, so the
    // records are dropped afterwards.
    InvalidateState();
}

// Only the first colour surface is used. A count of 0 or a null array gives a null colour, which
// is passed on as such.
void GfxDeviceGLES::BindRenderTarget(int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                     int face, uint32_t)
{
    const unsigned framebuffer = EnsureFramebuffer();
    RenderSurfaceGL* color =
        colorCount > 0 && colors != nullptr ? static_cast<RenderSurfaceGL*>(colors[0]) : nullptr;
    // The blend cache is cleared only when the switch returns true; otherwise the recorded blend
    // state stays valid for the next draw.
    if (SetRenderTargetGLES(color, static_cast<RenderSurfaceGL*>(depth), face, framebuffer))
    {
        // The colour write mask depends on the target (none on a depth-only
        // one): the next blend state goes through again.
        m_BoundBlend = nullptr;
    }
}

// Passes the device's framebuffer name along, which the surface module needs to ask whether
// multisampling is active on it.
void GfxDeviceGLES::CopyFramebufferToTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                             int width, int height)
{
    const unsigned framebuffer = EnsureFramebuffer();
    CopyFramebufferToTextureGLES(static_cast<RenderSurfaceGL*>(color), static_cast<RenderSurfaceGL*>(depth), x, y,
                                 width, height, framebuffer);
}
