#pragma once

// Render surfaces on OpenGL ES 2.0 (the surfaces themselves and their
// binding state: RenderSurfaceGL.h). A colour surface is a GL texture (2D or
// cube) or, for a depth-only render texture, an RGBA4 renderbuffer
// placeholder; a depth surface is a depth texture or a depth renderbuffer.
// Bound surfaces are attached to the device's auxiliary framebuffer.

#include "Runtime/GfxDevice/opengl/RenderSurfaceGL.h"

RenderSurfaceGL* CreateColorSurfaceGLES20(TextureName texture, int width, int height, int dimension, int format,
                                          uint32_t createFlags);
RenderSurfaceGL* CreateDepthSurfaceGLES20(TextureName texture, int width, int height, int depthFormat);
void DestroySurfaceGLES20(RenderSurfaceHandle& surface);

// Binds the surfaces (null colour or depth: the main framebuffer) and
// answers whether the target changed.
bool SetRenderTargetGLES20(RenderSurfaceGL* color, RenderSurfaceGL* depth, int face, unsigned framebuffer);
void DiscardAttachments(bool colorDiscard, bool depthDiscard, const RenderSurfaceGL* depth);
bool IsMultisampleActive(unsigned framebuffer);
void CopyFramebufferToTextureGLES20(RenderSurfaceGL* color, RenderSurfaceGL* depth, int x, int y, int width,
                                    int height, unsigned framebuffer);
