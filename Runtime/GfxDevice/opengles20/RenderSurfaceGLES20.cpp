#include "Runtime/GfxDevice/opengles20/RenderSurfaceGLES20.h"

#include <cmath>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MainFramebuffer.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
RenderSurfaceGLES20* gCurrentColor = nullptr;
RenderSurfaceGLES20* gCurrentDepth = nullptr;
int gCurrentFace = -1;
// Learnt from GL when no shell is installed; -1 until then.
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

struct DepthFormatGL
{
    GLenum renderbuffer;
    GLenum format;
    GLenum type;
};

DepthFormatGL GetDepthFormatGL(int depthFormat)
{
    if (depthFormat == kDepthFormat24 && DeviceCaps.hasPackedDepthStencil)
        return {GL_DEPTH24_STENCIL8_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES};
    if (depthFormat == kDepthFormat24 && DeviceCaps.gles20.hasDepth24)
        return {GL_DEPTH_COMPONENT24_OES, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
}

const float kNoBias = INFINITY;

void BindOnUnit0(TextureName texture, int dimension)
{
    GetGfxDevice().SetTexture(kShaderFragment, 0, 0, texture, dimension, kNoBias);
}

void DetachAndBindMain()
{
    GLint bound = 0;
    gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const unsigned main = EnsureMainFramebufferKnownGLES20();
    if (unsigned(bound) != main)
    {
        gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    gGL.BindFramebuffer(GL_FRAMEBUFFER, main);
}
} // namespace

RenderSurfaceGLES20* CreateColorSurfaceGLES20(TextureName texture, int width, int height, int dimension, int format,
                                              uint32_t createFlags)
{
    if (!DeviceCaps.hasRenderToTexture || format < 0 || format >= kRTFormatCount ||
        !DeviceCaps.supportsRenderTextureFormat[format])
        return nullptr;
    RenderSurfaceGLES20* surface = new RenderSurfaceGLES20();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->colorSurface = true;
    surface->format = format;
    surface->dimension = dimension;
    surface->flags = createFlags;

    if (IsDepthRenderTextureFormat(format))
    {
        // A depth-only render texture still needs a colour attachment for
        // the framebuffer to be complete.
        gGL.GenRenderbuffers(1, &surface->renderbuffer);
        gGL.BindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        gGL.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, width, height);
        return surface;
    }

    ColorFormatGL gl = {GL_RGBA, GL_UNSIGNED_BYTE};
    GetColorFormatGL(format, gl);
    BindOnUnit0(texture, dimension);
    if (dimension == kTexDimCUBE)
    {
        for (int face = 0; face < 6; ++face)
            gGL.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0, GLint(gl.format), width, height, 0,
                           gl.format, gl.type, nullptr);
        return surface;
    }
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), width, height, 0, gl.format, gl.type, nullptr);
    if (createFlags & kSurfaceCreateMipmap)
    {
        ConsolePrintf("WARNING: Render target created with mip-map chain - potential performance penalty!\n");
        gGL.GenerateMipmap(GL_TEXTURE_2D);
    }
    return surface;
}

RenderSurfaceGLES20* CreateDepthSurfaceGLES20(TextureName texture, int width, int height, int depthFormat)
{
    if (!DeviceCaps.hasRenderToTexture)
        return nullptr;
    RenderSurfaceGLES20* surface = new RenderSurfaceGLES20();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->colorSurface = false;
    surface->format = depthFormat;
    const DepthFormatGL gl = GetDepthFormatGL(depthFormat);
    if (texture == 0)
    {
        if (depthFormat != kDepthFormatNone)
        {
            gGL.GenRenderbuffers(1, &surface->renderbuffer);
            gGL.BindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
            gGL.RenderbufferStorage(GL_RENDERBUFFER, gl.renderbuffer, width, height);
        }
        return surface;
    }
    BindOnUnit0(texture, kTexDim2D);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), width, height, 0, gl.format, gl.type, nullptr);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return surface;
}

void DestroySurfaceGLES20(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES20* surface = static_cast<RenderSurfaceGLES20*>(handle);
    if (surface == nullptr)
        return;
    if (surface == gCurrentColor || surface == gCurrentDepth)
    {
        WarningString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        // Switch before the texture is deleted, and without rebuilding the
        // mip chain of a surface that is going away: binding its deleted
        // name would make GL create a new, leaked texture under it.
        if (surface == gCurrentColor)
            surface->flags &= ~uint32_t(kSurfaceCreateMipmap);
        SetRenderTargetGLES20(nullptr, nullptr, -1, 0);
    }
    if (surface->textureID != 0)
        GetGfxDevice().DeleteTextureName(surface->textureID);
    // A renderbuffer of a lost context is forgotten: its number may already
    // name one of the new context.
    if (surface->renderbuffer != 0 && !GetGfxDevice().IsForgettingLostNames())
        gGL.DeleteRenderbuffers(1, &surface->renderbuffer);
    delete surface;
    handle = nullptr;
}

bool SetRenderTargetGLES20(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth, int face, unsigned framebuffer)
{
    if (color == gCurrentColor && depth == gCurrentDepth && face == gCurrentFace)
        return false;
    EnsureMainFramebufferKnownGLES20();
    GetGfxDevice().GetStats().renderTargetChanges++;
    if (color == nullptr || depth == nullptr)
        DetachAndBindMain();
    else
    {
        gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (!IsDepthRenderTextureFormat(color->format) && color->textureID != 0)
        {
            const GLenum target = color->dimension == kTexDimCUBE
                                      ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face < 0 ? 0 : face)
                                      : GL_TEXTURE_2D;
            gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, GLuint(color->textureID), 0);
        }
        else if (color->renderbuffer != 0)
            gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color->renderbuffer);
        if (depth->textureID != 0)
            gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, GLuint(depth->textureID), 0);
        else
            gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
        DiscardAttachments(color->discardRequested, depth->discardRequested, depth);
        color->discardRequested = false;
        depth->discardRequested = false;
        gGL.CheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    RenderSurfaceGLES20* previous = gCurrentColor;
    if (previous != nullptr && (previous->flags & kSurfaceCreateMipmap) && previous->textureID != 0)
    {
        BindOnUnit0(previous->textureID, kTexDim2D);
        gGL.GenerateMipmap(GL_TEXTURE_2D);
    }
    gCurrentFace = face;
    gCurrentDepth = depth;
    gCurrentColor = color;
    return true;
}

RenderSurfaceGLES20* CurrentColorSurfaceGLES20()
{
    return gCurrentColor;
}

RenderSurfaceGLES20* CurrentDepthSurfaceGLES20()
{
    return gCurrentDepth;
}

bool CurrentTargetHasColorGLES20()
{
    return gCurrentColor == nullptr || !IsDepthRenderTextureFormat(gCurrentColor->format);
}

int CurrentColorFormatGLES20()
{
    return gCurrentColor != nullptr ? gCurrentColor->format : BackBufferFormatGLES20();
}

int BackBufferFormatGLES20()
{
    GLint r = 0, g = 0, b = 0, a = 0;
    gGL.GetIntegerv(GL_RED_BITS, &r);
    gGL.GetIntegerv(GL_GREEN_BITS, &g);
    gGL.GetIntegerv(GL_BLUE_BITS, &b);
    gGL.GetIntegerv(GL_ALPHA_BITS, &a);
    if (r == 4 && g == 4 && b == 4 && a == 4)
        return kRTFormatARGB4444;
    if (r == 5 && g == 6 && b == 5 && a == 0)
        return kRTFormatRGB565;
    if (r == 5 && g == 5 && b == 5 && a == 1)
        return kRTFormatARGB1555;
    return kRTFormatARGB32;
}

unsigned EnsureMainFramebufferKnownGLES20()
{
    // The shell rebuilds its framebuffers when the surface changes size, so
    // its answer is asked each time rather than remembered.
    if (MainFramebufferShell* shell = GetMainFramebufferShell())
        return shell->GetMainFramebuffer();
    if (gMainFramebuffer == -1)
    {
        GLint bound = 0;
        gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        gMainFramebuffer = bound;
    }
    return unsigned(gMainFramebuffer);
}

void DiscardAttachments(bool colorDiscard, bool depthDiscard, const RenderSurfaceGLES20* depth)
{
    if (DeviceCaps.gles20.hasDiscardFramebuffer && gGL.DiscardFramebufferEXT != nullptr)
    {
        static const GLenum kAttachments[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (colorDiscard && depthDiscard)
            gGL.DiscardFramebufferEXT(GL_FRAMEBUFFER, 3, kAttachments);
        else if (colorDiscard)
            gGL.DiscardFramebufferEXT(GL_FRAMEBUFFER, 1, kAttachments);
        else if (depthDiscard)
            gGL.DiscardFramebufferEXT(GL_FRAMEBUFFER, 2, kAttachments + 1);
    }
    if (DeviceCaps.gles20.isPowerVRAdrenoOrMali)
    {
        uint32_t flags = 0;
        if (colorDiscard)
            flags |= kGfxClearColor;
        if (depthDiscard && (depth == nullptr || depth->textureID != 0 || depth->renderbuffer != 0))
            flags |= kGfxClearDepth | kGfxClearStencil;
        if (flags != 0)
        {
            const float black[4] = {0.0F, 0.0F, 0.0F, 0.0F};
            GetGfxDevice().Clear(flags, black, 0.0F, 0);
        }
    }
}

bool IsMultisampleActive(unsigned framebuffer)
{
    MainFramebufferShell* shell = GetMainFramebufferShell();
    return shell != nullptr && shell->IsMultisampleActive(framebuffer);
}

namespace
{
void CopyIntoBoundTexture(TextureName texture, int x, int y, int width, int height)
{
    BindOnUnit0(texture, kTexDim2D);
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gGL.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

unsigned TextureOf(const RenderSurfaceGLES20* surface)
{
    if (surface == nullptr || (surface->colorSurface && IsDepthRenderTextureFormat(surface->format)))
        return 0;
    return unsigned(surface->textureID);
}
} // namespace

void CopyFramebufferToTextureGLES20(RenderSurfaceGLES20* color, RenderSurfaceGLES20* depth, int x, int y,
                                    int width, int height, unsigned framebuffer)
{
    if (color == nullptr)
        return;
    if (!IsMultisampleActive(framebuffer))
    {
        CopyIntoBoundTexture(color->textureID, x, y, width, height);
        return;
    }
    MainFramebufferShell* shell = GetMainFramebufferShell();
    ScreenResolution screen = {width, height, 0};
    if (ScreenManager* manager = GetScreenManagerPtr())
        screen = manager->GetCurrentResolution();
    if (x == 0 && y == 0 && width == screen.width && height == screen.height)
    {
        shell->ResolveMultisampleInto(framebuffer, TextureOf(color), color->renderbuffer, TextureOf(depth),
                                      depth != nullptr ? depth->renderbuffer : 0);
        return;
    }
    // A part of a multisampled screen: resolve all of it into temporaries,
    // then copy the rectangle from them. The temporaries take engine texture
    // names, which GL uses as they are, so they cannot collide with textures
    // the engine names itself.
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle tempColor =
        CreateColorSurfaceGLES20(device.AllocTextureName(), screen.width, screen.height, kTexDim2D, color->format, 0);
    RenderSurfaceHandle tempDepth = CreateDepthSurfaceGLES20(
        device.AllocTextureName(), screen.width, screen.height, depth != nullptr ? depth->format : kDepthFormatNone);
    RenderSurfaceGLES20* tc = static_cast<RenderSurfaceGLES20*>(tempColor);
    RenderSurfaceGLES20* td = static_cast<RenderSurfaceGLES20*>(tempDepth);
    if (tc != nullptr && td != nullptr)
    {
        shell->ResolveMultisampleInto(framebuffer, TextureOf(tc), tc->renderbuffer, TextureOf(td), td->renderbuffer);
        GLint previousFramebuffer = 0;
        gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
        RenderSurfaceGLES20* previousColor = gCurrentColor;
        RenderSurfaceGLES20* previousDepth = gCurrentDepth;
        const int previousFace = gCurrentFace;
        gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        SetRenderTargetGLES20(tc, td, -1, framebuffer);
        CopyIntoBoundTexture(color->textureID, x, y, width, height);
        gGL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
        SetRenderTargetGLES20(previousColor, previousDepth, previousFace, framebuffer);
    }
    DestroySurfaceGLES20(tempColor);
    DestroySurfaceGLES20(tempDepth);
}

void ResetRenderSurfaceStateGLES20()
{
    gCurrentColor = nullptr;
    gCurrentDepth = nullptr;
    gCurrentFace = -1;
    gMainFramebuffer = -1;
}
