#pragma once

// Render surfaces on OpenGL ES 1.1. A colour surface is a GL texture (or a
// renderbuffer), a depth surface a texture or a 16/24-bit renderbuffer;
// both are attached to the device's one framebuffer object when bound and
// detached again when rendering returns to the shell's main framebuffer
// (MainFramebuffer.h). The binding state is process-wide, as there is one
// GL context.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct RenderSurfaceGLES : RenderSurfaceBase
{
    unsigned renderbuffer = 0;
    int format = 0;    // RenderTextureFormat of a colour surface; depth format of a depth surface
    int dimension = 0; // colour surfaces only
};

RenderSurfaceGLES* CreateColorSurfaceGLES(TextureName texture, int width, int height, int dimension, int format,
                                          uint32_t createFlags);
RenderSurfaceGLES* CreateDepthSurfaceGLES(TextureName texture, int width, int height, int depthFormat);
void DestroySurfaceGLES(RenderSurfaceHandle& surface);

// Binds the surfaces (a null colour or depth: the main framebuffer) and
// answers whether the target changed.
bool SetRenderTargetGLES(RenderSurfaceGLES* color, RenderSurfaceGLES* depth, int face, unsigned framebuffer);
RenderSurfaceGLES* CurrentColorSurfaceGLES();
RenderSurfaceGLES* CurrentDepthSurfaceGLES();
// False while a depth-format colour surface is bound: nothing writes colour.
bool CurrentTargetHasColorGLES();
int CurrentColorFormatGLES();
int BackBufferFormatGLES();
// The bound framebuffer; on a GL error of the query, the fallback's value
// (0 without one).
unsigned GetBoundFramebufferGLES(const unsigned* fallback);
// The shell's framebuffer when it has installed itself, else the one bound
// at the first switch or clear.
unsigned EnsureMainFramebufferKnownGLES();
void CopyFramebufferToTextureGLES(RenderSurfaceGLES* color, RenderSurfaceGLES* depth, int x, int y, int width,
                                  int height, unsigned framebuffer);
// Forgets the binding state (a new context).
void ResetRenderSurfaceStateGLES();
