#pragma once

// Render surfaces on OpenGL ES 1.1 (the surfaces, their binding state and
// the device operations: RenderSurfaceGL.h, GfxDeviceGL). A colour surface
// is a GL texture, a depth surface a texture or a 16/24-bit renderbuffer;
// the framebuffer objects are the OES extension's.

#include "Runtime/GfxDevice/opengl/RenderSurfaceGL.h"

extern const RenderSurfaceFunctionsGL kRenderSurfacesGLES;
