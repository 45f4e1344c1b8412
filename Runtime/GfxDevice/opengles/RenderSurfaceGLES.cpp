#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <cmath>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MainFramebuffer.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
RenderSurfaceGLES* gCurrentColor = nullptr;
RenderSurfaceGLES* gCurrentDepth = nullptr;
int gCurrentFace = -1;
int gMainFramebuffer = -1;

struct ColorFormatGL
{
    GLenum format;
    GLenum type;
};

bool GetColorFormatGL(int format, ColorFormatGL& out)
{
    switch (format)
    {
    case kRTFormatARGB32: out = {GL_RGBA, GL_UNSIGNED_BYTE}; return true;
    case kRTFormatRGB565: out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case kRTFormatARGB4444: out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}; return true;
    case kRTFormatARGB1555: out = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}; return true;
    default: return false;
    }
}

void BindOnUnit0(TextureName texture)
{
    GetGfxDevice().SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, INFINITY);
}

void DetachAndBindMain()
{
    const unsigned main = EnsureMainFramebufferKnownGLES();
    const unsigned bound = GetBoundFramebufferGLES(&main);
    if (bound != main)
    {
        GLint type = 0;
        gGLES.GetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                                    GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
        if (type == GL_RENDERBUFFER_OES)
            gGLES.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, 0);
        else
            gGLES.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
        gGLES.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
    }
    gGLES.BindFramebufferOES(GL_FRAMEBUFFER_OES, main);
}
} // namespace

RenderSurfaceGLES* CreateColorSurfaceGLES(TextureName texture, int width, int height, int dimension, int format,
                                          uint32_t createFlags)
{
    if (!DeviceCaps.hasRenderToTexture || format < 0 || format >= kRTFormatCount ||
        !DeviceCaps.supportsRenderTextureFormat[format])
        return nullptr;
    RenderSurfaceGLES* surface = new RenderSurfaceGLES();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->colorSurface = true;
    surface->format = format;
    surface->dimension = dimension;
    surface->flags = createFlags;
    if (IsDepthRenderTextureFormat(format))
        return surface;
    ColorFormatGL gl = {GL_RGBA, GL_UNSIGNED_BYTE};
    GetColorFormatGL(format, gl);
    BindOnUnit0(texture);
    gGLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGLES.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gGLES.TexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), width, height, 0, gl.format, gl.type, nullptr);
    if (createFlags & kSurfaceCreateMipmap)
        gGLES.GenerateMipmapOES(GL_TEXTURE_2D);
    return surface;
}

RenderSurfaceGLES* CreateDepthSurfaceGLES(TextureName texture, int width, int height, int depthFormat)
{
    if (!DeviceCaps.hasRenderToTexture)
        return nullptr;
    RenderSurfaceGLES* surface = new RenderSurfaceGLES();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->colorSurface = false;
    surface->format = depthFormat;
    if (texture == 0)
    {
        if (depthFormat != kDepthFormatNone)
        {
            const GLenum storage = depthFormat != kDepthFormat16 && DeviceCaps.gles.hasDepth24
                                       ? GL_DEPTH_COMPONENT24_OES
                                       : GL_DEPTH_COMPONENT16_OES;
            gGLES.GenRenderbuffersOES(1, &surface->renderbuffer);
            gGLES.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
            gGLES.RenderbufferStorageOES(GL_RENDERBUFFER_OES, storage, width, height);
        }
        return surface;
    }
    BindOnUnit0(texture);
    gGLES.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16_OES, width, height, 0, GL_DEPTH_COMPONENT16_OES,
                     GL_UNSIGNED_BYTE, nullptr);
    return surface;
}

void DestroySurfaceGLES(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(handle);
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
        SetRenderTargetGLES(nullptr, nullptr, -1, 0);
    }
    if (surface->textureID != 0)
        GetGfxDevice().DeleteTextureName(surface->textureID);
    // A renderbuffer of a lost context is forgotten: its number may already
    // name one of the new context.
    if (surface->renderbuffer != 0 && !GetGfxDevice().IsForgettingLostNames())
        gGLES.DeleteRenderbuffersOES(1, &surface->renderbuffer);
    delete surface;
    handle = nullptr;
}

bool SetRenderTargetGLES(RenderSurfaceGLES* color, RenderSurfaceGLES* depth, int face, unsigned framebuffer)
{
    if (color == gCurrentColor && depth == gCurrentDepth && face == gCurrentFace)
        return false;
    EnsureMainFramebufferKnownGLES();
    GetGfxDevice().GetStats().renderTargetChanges++;
    if (color == nullptr || depth == nullptr)
        DetachAndBindMain();
    else
    {
        gGLES.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        if (color->textureID != 0 && !IsDepthRenderTextureFormat(color->format))
            gGLES.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                                          GLuint(color->textureID), 0);
        else if (color->renderbuffer != 0)
            gGLES.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                             color->renderbuffer);
        else
            gGLES.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
        if (depth->textureID == 0)
            gGLES.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                             depth->renderbuffer);
        else
            gGLES.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_TEXTURE_2D,
                                          GLuint(depth->textureID), 0);
    }
    // The mip chain of a render texture is built when rendering to it ends.
    RenderSurfaceGLES* previous = gCurrentColor;
    if (previous != nullptr && previous != color && (previous->flags & kSurfaceCreateMipmap) &&
        previous->textureID != 0)
    {
        BindOnUnit0(previous->textureID);
        gGLES.GenerateMipmapOES(GL_TEXTURE_2D);
    }
    gCurrentColor = color;
    gCurrentDepth = depth;
    gCurrentFace = face;
    return true;
}

RenderSurfaceGLES* CurrentColorSurfaceGLES()
{
    return gCurrentColor;
}

RenderSurfaceGLES* CurrentDepthSurfaceGLES()
{
    return gCurrentDepth;
}

bool CurrentTargetHasColorGLES()
{
    return gCurrentColor == nullptr || !IsDepthRenderTextureFormat(gCurrentColor->format);
}

int CurrentColorFormatGLES()
{
    return gCurrentColor != nullptr ? gCurrentColor->format : BackBufferFormatGLES();
}

int BackBufferFormatGLES()
{
    GLint r = 0, g = 0, b = 0, a = 0;
    gGLES.GetIntegerv(GL_RED_BITS, &r);
    gGLES.GetIntegerv(GL_GREEN_BITS, &g);
    gGLES.GetIntegerv(GL_BLUE_BITS, &b);
    gGLES.GetIntegerv(GL_ALPHA_BITS, &a);
    if (r == 4 && g == 4 && b == 4 && a == 4)
        return kRTFormatARGB4444;
    if (r == 5 && g == 6 && b == 5 && a == 0)
        return kRTFormatRGB565;
    if (r == 5 && g == 5 && b == 5 && a == 1)
        return kRTFormatARGB1555;
    return kRTFormatARGB32;
}

unsigned GetBoundFramebufferGLES(const unsigned* fallback)
{
    // Bounded: a lost context keeps reporting an error.
    for (int i = 0; i < 16 && gGLES.GetError() != GL_NO_ERROR; ++i)
    {
    }
    GLint bound = 0;
    gGLES.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    if (gGLES.GetError() != GL_NO_ERROR)
        return fallback != nullptr ? *fallback : 0;
    return unsigned(bound);
}

unsigned EnsureMainFramebufferKnownGLES()
{
    // The shell rebuilds its framebuffers when the surface changes size, so
    // its answer is asked each time rather than remembered.
    if (MainFramebufferShell* shell = GetMainFramebufferShell())
        return shell->GetMainFramebuffer();
    if (gMainFramebuffer == -1)
        gMainFramebuffer = int(GetBoundFramebufferGLES(nullptr));
    return unsigned(gMainFramebuffer);
}

void CopyFramebufferToTextureGLES(RenderSurfaceGLES* color, RenderSurfaceGLES* depth, int x, int y, int width,
                                  int height, unsigned framebuffer)
{
    if (color == nullptr)
        return;
    MainFramebufferShell* shell = GetMainFramebufferShell();
    if (shell != nullptr && shell->IsMultisampleActive(framebuffer))
    {
        const unsigned colorTexture = IsDepthRenderTextureFormat(color->format) ? 0 : unsigned(color->textureID);
        if (shell->ResolveMultisampleInto(framebuffer, colorTexture, color->renderbuffer,
                                          depth != nullptr ? unsigned(depth->textureID) : 0,
                                          depth != nullptr ? depth->renderbuffer : 0))
            return;
    }
    BindOnUnit0(color->textureID);
    gGLES.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gGLES.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

void ResetRenderSurfaceStateGLES()
{
    gCurrentColor = nullptr;
    gCurrentDepth = nullptr;
    gCurrentFace = -1;
    gMainFramebuffer = -1;
}
