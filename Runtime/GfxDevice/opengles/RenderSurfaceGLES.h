#pragma once

// Render surfaces on OpenGL ES 1.1 (the surfaces themselves and their
// binding state: RenderSurfaceGL.h). A colour surface is a GL texture, a
// depth surface a texture or a 16/24-bit renderbuffer; the framebuffer
// objects are the OES extension's.

#include "Runtime/GfxDevice/opengl/RenderSurfaceGL.h"

RenderSurfaceGL* CreateColorSurfaceGLES(TextureName texture, int width, int height, int dimension, int format,
                                        uint32_t createFlags);
RenderSurfaceGL* CreateDepthSurfaceGLES(TextureName texture, int width, int height, int depthFormat);
void DestroySurfaceGLES(RenderSurfaceHandle& surface);

// Binds the surfaces (a null colour or depth: the main framebuffer) and
// answers whether the target changed.
bool SetRenderTargetGLES(RenderSurfaceGL* color, RenderSurfaceGL* depth, int face, unsigned framebuffer);
void CopyFramebufferToTextureGLES(RenderSurfaceGL* color, RenderSurfaceGL* depth, int x, int y, int width,
                                  int height, unsigned framebuffer);
