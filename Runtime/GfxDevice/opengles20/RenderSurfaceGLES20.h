#pragma once

// Render surfaces on OpenGL ES 2.0 (the surfaces, their binding state and
// the device operations: RenderSurfaceGL.h, GfxDeviceGL). A colour surface
// is a GL texture (2D or cube) or, for a depth-only render texture, an RGBA4
// renderbuffer placeholder; a depth surface is a depth texture or a depth
// renderbuffer. Binding discards what was asked to be discarded.

#include "Runtime/GfxDevice/opengl/RenderSurfaceGL.h"

extern const RenderSurfaceFunctionsGL kRenderSurfacesGLES20;
