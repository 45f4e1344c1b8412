/*
 * Creates and destroys the records of render surfaces, attaches them to a framebuffer object and
 * tracks which target is current. A record starts without GL storage; a texture or renderbuffer is
 * given its storage in a separate step. Switching compares the request with the shared current
 * state, lets the device's callbacks bind and attach, builds mips for the colour surface being
 * left and then stores the new state. Destroying a current surface goes back through the device's
 * switch function first. The shared state has to be reset when the context is replaced.
 */
#include "Runtime/GfxDevice/opengl/RenderSurfaceGL.h"

#include <cmath>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MainFramebuffer.h"
#include "Runtime/GfxDevice/opengl/GLApi.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The current surfaces are borrowed pointers, null for the main framebuffer. DestroySurfaceGL
// therefore has to switch away before it deletes one of them.
RenderSurfaceGL* gCurrentColor = nullptr;
RenderSurfaceGL* gCurrentDepth = nullptr;
int gCurrentFace = -1;
// Learnt from GL when no shell is installed; -1 until then.
int gMainFramebuffer = -1;
} // namespace

RenderSurfaceGL* NewColorSurfaceGL(TextureName texture, int width, int height, int dimension, int format,
                                   uint32_t createFlags)
{
    if (!DeviceCaps.hasRenderToTexture || format < 0 || format >= kRTFormatCount ||
        !DeviceCaps.supportsRenderTextureFormat[format])
        return nullptr;
    // The caller owns the record until DestroySurfaceGL deletes it. Its renderbuffer stays 0 until
    // MakeRenderbufferGL fills it in.
    RenderSurfaceGL* surface = new RenderSurfaceGL();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->colorSurface = true;
    surface->format = format;
    surface->dimension = dimension;
    surface->flags = createFlags;
    return surface;
}

RenderSurfaceGL* NewDepthSurfaceGL(TextureName texture, int width, int height, int depthFormat)
{
    if (!DeviceCaps.hasRenderToTexture)
        return nullptr;
    RenderSurfaceGL* surface = new RenderSurfaceGL();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->colorSurface = false;
    surface->format = depthFormat;
    return surface;
}

bool GetColorFormatGL(int format, unsigned& glFormat, unsigned& glType)
{
    switch (format)
    {
    case kRTFormatARGB32: glFormat = GL_RGBA, glType = GL_UNSIGNED_BYTE; return true;
    case kRTFormatRGB565: glFormat = GL_RGB, glType = GL_UNSIGNED_SHORT_5_6_5; return true;
    case kRTFormatARGB4444: glFormat = GL_RGBA, glType = GL_UNSIGNED_SHORT_4_4_4_4; return true;
    case kRTFormatARGB1555: glFormat = GL_RGBA, glType = GL_UNSIGNED_SHORT_5_5_5_1; return true;
    default: return false;
    }
}

void DefineColorTexture2DGL(GLApi& gl, const RenderSurfaceGL& surface)
{
    // These values stay in force for a format without a mapping, since GetColorFormatGL then
    // leaves them untouched.
    unsigned format = GL_RGBA, type = GL_UNSIGNED_BYTE;
    GetColorFormatGL(surface.format, format, type);
    // Only level 0 is defined here, and GL's default minification filter expects mips, which would
    // leave the texture incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null data reserves storage without filling it, so the contents are undefined until
    // something is drawn or cleared.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(format), surface.width, surface.height, 0, format, type, nullptr);
}

void MakeRenderbufferGL(GLApi& gl, RenderSurfaceGL& surface, unsigned storage)
{
    // The new name overwrites the field, so the surface must not own a renderbuffer yet. The
    // renderbuffer is still bound on return.
    gl.GenRenderbuffers(1, &surface.renderbuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, surface.renderbuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, storage, surface.width, surface.height);
}

void AttachDepthSurfaceGL(GLApi& gl, const RenderSurfaceGL& depth)
{
    // Texture 0 marks a depth surface kept in a renderbuffer, which must have been made before
    // this call.
    if (depth.textureID != 0)
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, GLuint(depth.textureID), 0);
    else
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth.renderbuffer);
}

void BindOnUnit0GL(TextureName texture, int dimension)
{
    GetGfxDevice().SetTexture(kShaderFragment, 0, 0, texture, dimension, INFINITY);
}

bool SwitchRenderTargetGL(GLApi& gl, const RenderTargetBindingGL& binding, RenderSurfaceGL* color,
                          RenderSurfaceGL* depth, int face, unsigned framebuffer)
{
    if (color == gCurrentColor && depth == gCurrentDepth && face == gCurrentFace)
        return false;
    // This has to come before the bind below: without a shell the main framebuffer is learnt from
    // what is bound, and after the bind that would be the device's own framebuffer object.
    EnsureMainFramebufferKnownGL(gl);
    GetGfxDevice().GetStats().renderTargetChanges++;
    if (color == nullptr || depth == nullptr)
        binding.bindMain();
    else
    {
        // Bound first because attachments go to whichever framebuffer is bound.
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        binding.attach(*color, *depth, face);
    }
    // The mip chain of a render texture is built when rendering to it ends.
    const RenderSurfaceGL* previous = gCurrentColor;
    // Moving from cube face 0 to 1 keeps the same colour surface, so it gets here only when the
    // device sets rebuildBoundColor.
    if (previous != nullptr && (binding.rebuildBoundColor || previous != color) &&
        (previous->flags & kSurfaceCreateMipmap) && previous->textureID != 0)
    {
        BindOnUnit0GL(previous->textureID, kTexDim2D);
        gl.GenerateMipmap(GL_TEXTURE_2D);
    }
    gCurrentColor = color;
    gCurrentDepth = depth;
    gCurrentFace = face;
    return true;
}

void AttachColorSurfaceGL(GLApi& gl, const RenderSurfaceGL& color, unsigned textureTarget, bool detachWithoutOne)
{
    // The framebuffer object is shared between targets, so an earlier colour attachment stays
    // until it is replaced. Attaching texture 0, as the last branch does, removes it.
    if (color.textureID != 0 && !IsDepthRenderTextureFormat(color.format))
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textureTarget, GLuint(color.textureID), 0);
    else if (color.renderbuffer != 0)
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.renderbuffer);
    else if (detachWithoutOne)
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

void DestroySurfaceGL(GLApi& gl, RenderSurfaceHandle& handle,
                      bool (*setTarget)(RenderSurfaceGL*, RenderSurfaceGL*, int, unsigned))
{
    RenderSurfaceGL* surface = static_cast<RenderSurfaceGL*>(handle);
    if (surface == nullptr)
        return;
    if (surface == gCurrentColor || surface == gCurrentDepth)
    {
        WarningString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        // Switch before the texture goes, and without building the mip
        // chain of a surface that is going away: binding its deleted name
        // would make GL create a new, leaked texture under it.
        if (surface == gCurrentColor)
            surface->flags &= ~uint32_t(kSurfaceCreateMipmap);
        // The same values as the reset state, so the globals no longer point at the surface once
        // the device's function has switched.
        setTarget(nullptr, nullptr, -1, 0);
    }
    if (surface->textureID != 0)
        GetGfxDevice().DeleteTextureName(surface->textureID);
    // A renderbuffer of a lost context is forgotten: its number may already
    // name one of the new context.
    if (surface->renderbuffer != 0 && !GetGfxDevice().IsForgettingLostNames())
        gl.DeleteRenderbuffers(1, &surface->renderbuffer);
    delete surface;
    // Clearing the caller's handle makes a second call with it return at the null test.
    handle = nullptr;
}

RenderSurfaceGL* CurrentColorSurfaceGL()
{
    return gCurrentColor;
}

RenderSurfaceGL* CurrentDepthSurfaceGL()
{
    return gCurrentDepth;
}

int CurrentFaceGL()
{
    return gCurrentFace;
}

bool CurrentTargetHasColorGL()
{
    // No current colour surface means the main framebuffer, which counts as having colour.
    return gCurrentColor == nullptr || !IsDepthRenderTextureFormat(gCurrentColor->format);
}

int CurrentColorFormatGL(GLApi& gl)
{
    return gCurrentColor != nullptr ? gCurrentColor->format : BackBufferFormatGL(gl);
}

int BackBufferFormatGL(GLApi& gl)
{
    // The bit counts describe the framebuffer bound at the time of the call. Only exact matches
    // are recognised: 5/6/5/0 gives RGB565, while 8/8/8/0 falls through to ARGB32.
    GLint r = 0, g = 0, b = 0, a = 0;
    gl.GetIntegerv(GL_RED_BITS, &r);
    gl.GetIntegerv(GL_GREEN_BITS, &g);
    gl.GetIntegerv(GL_BLUE_BITS, &b);
    gl.GetIntegerv(GL_ALPHA_BITS, &a);
    if (r == 4 && g == 4 && b == 4 && a == 4)
        return kRTFormatARGB4444;
    if (r == 5 && g == 6 && b == 5 && a == 0)
        return kRTFormatRGB565;
    if (r == 5 && g == 5 && b == 5 && a == 1)
        return kRTFormatARGB1555;
    return kRTFormatARGB32;
}

unsigned GetBoundFramebufferGL(GLApi& gl, const unsigned* fallback)
{
    // Bounded: a lost context keeps reporting an error.
    for (int i = 0; i < 16 && gl.GetError() != GL_NO_ERROR; ++i)
    {
    }
    GLint bound = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The query failed, so its output is not used. Errors were drained beforehand so that an older
    // one is not mistaken for it.
    if (gl.GetError() != GL_NO_ERROR)
        return fallback != nullptr ? *fallback : 0;
    return unsigned(bound);
}

unsigned EnsureMainFramebufferKnownGL(GLApi& gl)
{
    // The shell rebuilds its framebuffers when the surface changes size, so
    // its answer is asked each time rather than remembered.
    if (MainFramebufferShell* shell = GetMainFramebufferShell())
        return shell->GetMainFramebuffer();
    // Asked of GL once and then remembered until ResetRenderSurfaceStateGL puts back -1.
    if (gMainFramebuffer == -1)
        gMainFramebuffer = int(GetBoundFramebufferGL(gl, nullptr));
    return unsigned(gMainFramebuffer);
}

int DefaultRenderTextureFormatGL(GLApi& gl)
{
    // While a depth-only target is bound its format is no colour format:
    // the default is then the back buffer's.
    int format = CurrentColorFormatGL(gl);
    if (IsDepthRenderTextureFormat(format))
        format = BackBufferFormatGL(gl);
    // The range test guards the array index, and a format the device cannot render to gives way to
    // ARGB32.
    return format >= 0 && format < kRTFormatCount && DeviceCaps.supportsRenderTextureFormat[format] ? format
                                                                                                    : kRTFormatARGB32;
}

void CopyIntoTextureGL(GLApi& gl, TextureName texture, int x, int y, int width, int height)
{
    // The copy goes to the corner of level 0 of the bound texture, whose storage must already be
    // defined and large enough.
    BindOnUnit0GL(texture, kTexDim2D);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

void ResetRenderSurfaceStateGL()
{
    // The surfaces themselves are not deleted here; only the pointers to them are dropped.
    gCurrentColor = nullptr;
    gCurrentDepth = nullptr;
    gCurrentFace = -1;
    gMainFramebuffer = -1;
}
