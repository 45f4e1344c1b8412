/*
 * Creates colour and depth surfaces for ES 2.0, attaches them to the bound framebuffer, and copies
 * or resolves framebuffer contents into textures. The function table at the end is the way in; a
 * target change goes through SwitchRenderTargetGL, which is handed DetachAndBindMain and
 * AttachSurfaces as its device-specific steps. A discard request waits as a flag in the surface
 * until the next attach carries it out. The copy from a multisampled framebuffer reuses the
 * creation and binding functions on temporary surfaces, so it has to save and restore the current
 * target. The work goes through the shared gGL table and depends on DeviceCaps.
 */
#include "Runtime/GfxDevice/opengles20/RenderSurfaceGLES20.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MainFramebuffer.h"
#include "Runtime/GfxDevice/opengles20/GLES20Api.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Holds two descriptions of one depth format: the sized format for renderbuffer storage, and the
// format and type pair for defining a texture.
struct DepthFormatGL
{
    GLenum renderbuffer;
    GLenum format;
    GLenum type;
};

// The order of the tests matters: packed depth-stencil wins over plain 24-bit depth, because it
// also supplies the stencil bits. kDepthFormatNone falls through to the last line too, so the
// renderbuffer path tests for it before using the result.
DepthFormatGL GetDepthFormatGL(int depthFormat)
{
    if (depthFormat == kDepthFormat24 && DeviceCaps.hasPackedDepthStencil)
        return {GL_DEPTH24_STENCIL8_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES};
    if (depthFormat == kDepthFormat24 && DeviceCaps.gles20.hasDepth24)
        return {GL_DEPTH_COMPONENT24_OES, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    // A 16-bit depth texture is defined with unsigned shorts: with unsigned
    // ints the driver may store 32 bits (Mesa does), twice the memory the
    // render texture accounts for, and every clear and depth test of the
    // target walks the doubled buffer. A 24-bit request without 24-bit
    // renderbuffers keeps unsigned ints, which give it at least its bits.
    if (depthFormat == kDepthFormat16)
        return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
}

// Attachments belong to the framebuffer that is bound, so they are removed before the switch;
// after it the calls would hit the main framebuffer instead. When main is already bound its own
// attachments are left alone.
void DetachAndBindMain()
{
    GLint bound = 0;
    gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const unsigned main = EnsureMainFramebufferKnownGL(gGL);
    if (unsigned(bound) != main)
    {
        gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    gGL.BindFramebuffer(GL_FRAMEBUFFER, main);
}

void DiscardAttachments(bool colorDiscard, bool depthDiscard, const RenderSurfaceGL* depth);

// Returns null when no surface could be made. Otherwise the storage is one of three kinds: a
// renderbuffer placeholder for depth formats, six cube faces, or a 2D texture. The null pixel
// pointer reserves memory without defining its contents.
RenderSurfaceGL* CreateColorSurfaceGLES20(TextureName texture, int width, int height, int dimension, int format,
                                          uint32_t createFlags)
{
    RenderSurfaceGL* surface = NewColorSurfaceGL(texture, width, height, dimension, format, createFlags);
    if (surface == nullptr)
        return nullptr;
    if (IsDepthRenderTextureFormat(format))
    {
        // A depth-only render texture still needs a colour attachment for
        // the framebuffer to be complete.
        MakeRenderbufferGL(gGL, *surface, GL_RGBA4);
        return surface;
    }

    BindOnUnit0GL(texture, dimension);
    if (dimension == kTexDimCUBE)
    {
        unsigned glFormat = GL_RGBA, glType = GL_UNSIGNED_BYTE;
        GetColorFormatGL(format, glFormat, glType);
        // A cube texture is complete only when all six faces have the same size and format. The
        // face enums are consecutive, so adding 0 to 5 to the positive X face reaches each of
        // them.
        for (int face = 0; face < 6; ++face)
            gGL.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), 0, GLint(glFormat), width, height, 0,
                           glFormat, glType, nullptr);
        return surface;
    }
    DefineColorTexture2DGL(gGL, *surface);
    // The chain is built from level 0, so this has to follow the definition of the texture. Cube
    // surfaces have returned by now and the flag has no effect on them here.
    if (createFlags & kSurfaceCreateMipmap)
    {
        ConsolePrintf("WARNING: Render target created with mip-map chain - potential performance penalty!\n");
        gGL.GenerateMipmap(GL_TEXTURE_2D);
    }
    return surface;
}

// Texture name 0 asks for a renderbuffer. With kDepthFormatNone as well, the surface is returned
// with no storage made for it here, so callers still have a depth surface to pass along.
RenderSurfaceGL* CreateDepthSurfaceGLES20(TextureName texture, int width, int height, int depthFormat)
{
    RenderSurfaceGL* surface = NewDepthSurfaceGL(texture, width, height, depthFormat);
    if (surface == nullptr)
        return nullptr;
    const DepthFormatGL gl = GetDepthFormatGL(depthFormat);
    if (texture == 0)
    {
        if (depthFormat != kDepthFormatNone)
            MakeRenderbufferGL(gGL, *surface, gl.renderbuffer);
        return surface;
    }
    BindOnUnit0GL(texture, kTexDim2D);
    // ES 2.0 wants the internal format to equal the pixel format, so gl.format is passed twice and
    // the precision is expressed by the type.
    gGL.TexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), width, height, 0, gl.format, gl.type, nullptr);
    // The default minifying filter reads mip levels, which this texture lacks, and would leave it
    // incomplete. Clamping is likewise what core ES 2.0 requires for sizes that are not powers of
    // two.
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return surface;
}

// A negative face means none was chosen and selects face 0 of a cube; face 3, for example, gives
// the positive X enum plus 3, which is negative Y.
void AttachSurfaces(RenderSurfaceGL& color, RenderSurfaceGL& depth, int face)
{
    AttachColorSurfaceGL(gGL, color,
                         color.dimension == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face < 0 ? 0 : face)
                                                        : GL_TEXTURE_2D,
                         false);
    AttachDepthSurfaceGL(gGL, depth);
    // The discard acts on whatever is attached, so it follows both attach calls. Clearing the
    // flags afterwards makes each request count once; otherwise a later attach would throw away
    // freshly drawn contents.
    DiscardAttachments(color.discardRequested, depth.discardRequested, &depth);
    color.discardRequested = false;
    depth.discardRequested = false;
    gGL.CheckFramebufferStatus(GL_FRAMEBUFFER);
}

const RenderTargetBindingGL kBinding = {&DetachAndBindMain, &AttachSurfaces, true};

bool SetRenderTargetGLES20(RenderSurfaceGL* color, RenderSurfaceGL* depth, int face, unsigned framebuffer)
{
    return SwitchRenderTargetGL(gGL, kBinding, color, depth, face, framebuffer);
}

// Gives up contents in two independent ways: through the discard extension where it exists, and
// through a clear on the GPU families named by the caps.
void DiscardAttachments(bool colorDiscard, bool depthDiscard, const RenderSurfaceGL* depth)
{
    if (DeviceCaps.gles20.hasDiscardFramebuffer && gGL.DiscardFramebufferEXT != nullptr)
    {
        // The order lets each case be one contiguous run: all three entries, the first alone for
        // colour, or the last two for depth and stencil.
        static const GLenum kAttachments[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (colorDiscard && depthDiscard)
            gGL.DiscardFramebufferEXT(GL_FRAMEBUFFER, 3, kAttachments);
        else if (colorDiscard)
            gGL.DiscardFramebufferEXT(GL_FRAMEBUFFER, 1, kAttachments);
        else if (depthDiscard)
            gGL.DiscardFramebufferEXT(GL_FRAMEBUFFER, 2, kAttachments + 1);
    }
    // These GPUs render in tiles, and a clear at the start spares them loading the old contents
    // into tile memory. The clear values carry no meaning, since the contents were already given
    // up.
    if (DeviceCaps.gles20.isPowerVRAdrenoOrMali)
    {
        uint32_t flags = 0;
        if (colorDiscard)
            flags |= kGfxClearColor;
        // A depth surface with neither texture nor renderbuffer has nothing to clear. A null
        // pointer is treated as having depth.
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

// The colour surface of a depth render texture is backed by a renderbuffer, so it reports no
// texture and callers pass the renderbuffer beside it.
unsigned TextureOf(const RenderSurfaceGL* surface)
{
    if (surface == nullptr || (surface->colorSurface && IsDepthRenderTextureFormat(surface->format)))
        return 0;
    return unsigned(surface->textureID);
}

// Without multisampling the rectangle is copied directly. With it, the samples must be resolved
// first: straight into the destination for the whole screen, or by way of temporaries for a part
// of it.
void CopyFramebufferToTextureGLES20(RenderSurfaceGL* color, RenderSurfaceGL* depth, int x, int y,
                                    int width, int height, unsigned framebuffer)
{
    if (color == nullptr)
        return;
    if (!IsMultisampleActive(framebuffer))
    {
        CopyIntoTextureGL(gGL, color->textureID, x, y, width, height);
        return;
    }
    // IsMultisampleActive returned true, which it does only when a shell exists, so the pointer is
    // not null here.
    MainFramebufferShell* shell = GetMainFramebufferShell();
    // Without a screen manager the requested size stands in for the screen size, so a copy from
    // the origin takes the full-screen route.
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
    RenderSurfaceGL* tc = static_cast<RenderSurfaceGL*>(tempColor);
    RenderSurfaceGL* td = static_cast<RenderSurfaceGL*>(tempDepth);
    // If either temporary could not be made, the destination keeps its contents, and both handles
    // still go through the destroy calls below.
    if (tc != nullptr && td != nullptr)
    {
        shell->ResolveMultisampleInto(framebuffer, TextureOf(tc), tc->renderbuffer, TextureOf(td), td->renderbuffer);
        GLint previousFramebuffer = 0;
        gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
        // Both the GL binding and the recorded surfaces and face are saved, because
        // SetRenderTargetGLES20 below changes the current target.
        RenderSurfaceGL* previousColor = CurrentColorSurfaceGL();
        RenderSurfaceGL* previousDepth = CurrentDepthSurfaceGL();
        const int previousFace = CurrentFaceGL();
        gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        SetRenderTargetGLES20(tc, td, -1, framebuffer);
        // The temporaries have the size of the screen, so x and y address the same pixels as in
        // the multisampled framebuffer.
        CopyIntoTextureGL(gGL, color->textureID, x, y, width, height);
        gGL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
        SetRenderTargetGLES20(previousColor, previousDepth, previousFace, framebuffer);
    }
    // Destroyed only after the previous target is back, so that neither temporary is still the
    // current surface.
    DestroySurfaceGL(gGL, tempColor, &SetRenderTargetGLES20);
    DestroySurfaceGL(gGL, tempDepth, &SetRenderTargetGLES20);
}
} // namespace

const RenderSurfaceFunctionsGL kRenderSurfacesGLES20 = {&CreateColorSurfaceGLES20, &CreateDepthSurfaceGLES20,
                                                        &SetRenderTargetGLES20, &CopyFramebufferToTextureGLES20};
