#pragma once

// Render surfaces on OpenGL ES 2.0. A colour surface is a GL texture (2D or
// cube) or, for a depth-only render texture, an RGBA4 renderbuffer
// placeholder; a depth surface is a depth texture or a depth renderbuffer.
// Bound surfaces are attached to the device's auxiliary framebuffer; the
// main framebuffer is the application shell's (MainFramebuffer.h).
//
// The binding state (current colour and depth surface, cube face) is
// process-wide, as there is one GL context.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct RenderSurfaceGLES20 : RenderSurfaceBase
{
    unsigned renderbuffer = 0;
    int format = 0;    // RenderTextureFormat of a colour surface; depth format of a depth surface
    int dimension = 0; // colour surfaces only
};

RenderSurfaceGLES20* CreateColorSurfaceGLES20(TextureName texture, int width, int height, int dimension, int format,
                                              uint32_t createFlags);
RenderSurfaceGLES20* CreateDepthSurfaceGLES20(TextureName texture, int width, int height, int depthFormat);
void DestroySurfaceGLES20(RenderSurfaceHandle& surface);

// Binds the surfaces (null colour or depth: the main framebuffer) and
// answers whether the target changed.
bool SetRenderTargetGLES20(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth, int face, unsigned framebuffer);
RenderSurfaceGLES20* CurrentColorSurfaceGLES20();
RenderSurfaceGLES20* CurrentDepthSurfaceGLES20();
// False while a depth-format colour surface is bound: nothing writes colour.
bool CurrentTargetHasColorGLES20();
int CurrentColorFormatGLES20();
int BackBufferFormatGLES20();
// The shell's framebuffer when it has installed itself, else the one bound
// at the first switch or clear.
unsigned EnsureMainFramebufferKnownGLES20();
void DiscardAttachments(bool colorDiscard, bool depthDiscard, const RenderSurfaceGLES20* depth);
bool IsMultisampleActive(unsigned framebuffer);
void CopyFramebufferToTextureGLES20(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth, int x, int y,
                                    int width, int height, unsigned framebuffer);
// Forgets the binding state (a new context).
void ResetRenderSurfaceStateGLES20();
