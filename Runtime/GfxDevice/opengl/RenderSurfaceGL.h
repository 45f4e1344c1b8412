#pragma once

// Render surfaces as both OpenGL ES devices keep them. A colour surface is a
// GL texture (or a renderbuffer), a depth surface a depth texture or a depth
// renderbuffer; bound surfaces are attached to the device's one
// framebuffer object and detached again when rendering returns to the
// shell's main framebuffer (MainFramebuffer.h). The binding state (current
// colour and depth surface, cube face) is process-wide, as there is one GL
// context. Each device keeps only how it binds and resolves them.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GLApi;

struct RenderSurfaceGL : RenderSurfaceBase
{
    unsigned renderbuffer = 0;
    int format = 0;    // RenderTextureFormat of a colour surface; depth format of a depth surface
    int dimension = 0; // colour surfaces only
};

// A new surface record of the request (nothing made in GL yet); null when
// the device cannot render into textures, or not in the colour format.
RenderSurfaceGL* NewColorSurfaceGL(TextureName texture, int width, int height, int dimension, int format,
                                   uint32_t createFlags);
RenderSurfaceGL* NewDepthSurfaceGL(TextureName texture, int width, int height, int depthFormat);

// The GL pixel format and type of a colour render-texture format (false,
// and the output untouched, for one without).
bool GetColorFormatGL(int format, unsigned& glFormat, unsigned& glType);
// Defines the colour surface's 2D texture (bound on unit 0) without
// filtering or wrapping, as render textures are sampled.
void DefineColorTexture2DGL(GLApi& gl, const RenderSurfaceGL& surface);
// Makes the surface's renderbuffer with the storage format.
void MakeRenderbufferGL(GLApi& gl, RenderSurfaceGL& surface, unsigned storage);
// How a device binds a render target.
struct RenderTargetBindingGL
{
    // Detaches the surfaces and binds the main framebuffer.
    void (*bindMain)();
    // Attaches the surfaces to the device's framebuffer, bound.
    void (*attach)(RenderSurfaceGL& color, RenderSurfaceGL& depth, int face);
    // Whether the mip chain of a colour surface that stays bound (the depth
    // or face changed) is rebuilt too.
    bool rebuildBoundColor;
};
// Binds the surfaces (a null colour or depth: the main framebuffer) and
// answers whether the target changed; the mip chain of the colour surface
// rendering has left is built when it asked for one.
bool SwitchRenderTargetGL(GLApi& gl, const RenderTargetBindingGL& binding, RenderSurfaceGL* color,
                          RenderSurfaceGL* depth, int face, unsigned framebuffer);
// Attaches the colour surface to the bound framebuffer: its texture (at the
// texture target) unless it is a depth-format placeholder, else its
// renderbuffer, else (detachWithoutOne) no texture.
void AttachColorSurfaceGL(GLApi& gl, const RenderSurfaceGL& color, unsigned textureTarget, bool detachWithoutOne);
// Attaches the depth surface (texture or renderbuffer) to the bound framebuffer.
void AttachDepthSurfaceGL(GLApi& gl, const RenderSurfaceGL& depth);
// Binds the texture on unit 0 through the current device.
void BindOnUnit0GL(TextureName texture, int dimension);

// How a device makes, binds and copies its surfaces.
struct RenderSurfaceFunctionsGL
{
    RenderSurfaceGL* (*createColor)(TextureName texture, int width, int height, int dimension, int format,
                                    uint32_t createFlags);
    RenderSurfaceGL* (*createDepth)(TextureName texture, int width, int height, int depthFormat);
    // Binds the surfaces (a null colour or depth: the main framebuffer) to
    // the device's framebuffer and answers whether the target changed.
    bool (*setTarget)(RenderSurfaceGL* color, RenderSurfaceGL* depth, int face, unsigned framebuffer);
    void (*copyToTexture)(RenderSurfaceGL* color, RenderSurfaceGL* depth, int x, int y, int width, int height,
                          unsigned framebuffer);
};

// Deletes the surface (its texture through the device, its renderbuffer
// unless the names of a lost context are being forgotten); a bound one is
// first switched away from to the main framebuffer through setTarget.
void DestroySurfaceGL(GLApi& gl, RenderSurfaceHandle& surface,
                      bool (*setTarget)(RenderSurfaceGL*, RenderSurfaceGL*, int, unsigned));

RenderSurfaceGL* CurrentColorSurfaceGL();
RenderSurfaceGL* CurrentDepthSurfaceGL();
int CurrentFaceGL();
// Whether the request differs from what is bound.
// False while a depth-format colour surface is bound: nothing writes colour.
bool CurrentTargetHasColorGL();
int CurrentColorFormatGL(GLApi& gl);
int BackBufferFormatGL(GLApi& gl);
// The bound framebuffer; on a GL error of the query, the fallback's value
// (0 without one).
unsigned GetBoundFramebufferGL(GLApi& gl, const unsigned* fallback);
// The shell's framebuffer when it has installed itself, else the one bound
// at the first switch or clear.
unsigned EnsureMainFramebufferKnownGL(GLApi& gl);
// The render-texture format a new render texture takes by default.
int DefaultRenderTextureFormatGL(GLApi& gl);
// Copies the rectangle of the bound framebuffer into the texture (bound on unit 0).
void CopyIntoTextureGL(GLApi& gl, TextureName texture, int x, int y, int width, int height);
// Forgets the binding state (a new context).
void ResetRenderSurfaceStateGL();
