/*
 * Creates ES 1.1 colour and depth surfaces, switches render targets and copies the framebuffer
 * into textures. Most GL work goes through shared helpers that take the gGLES function table,
 * while this code supplies the ES 1.1 choices such as depth formats and 2D-only attachments.
 * Target switches go through SwitchRenderTargetGL, which receives the detach and attach functions
 * in kBinding. The table at the end hands the operations to outside callers.
 */
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MainFramebuffer.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Empties the bound framebuffer before leaving it, so it keeps no reference to surfaces that may
// be deleted later. If the main framebuffer is already bound, its attachments are left untouched.
void DetachAndBindMain()
{
    const unsigned main = EnsureMainFramebufferKnownGL(gGLES);
    const unsigned bound = GetBoundFramebufferGL(gGLES, &main);
    if (bound != main)
    {
        // The attachment's kind selects the matching detach call. With nothing attached the type
        // is not a renderbuffer, and the texture branch runs.
        GLint type = 0;
        gGLES.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
        if (type == GL_RENDERBUFFER_OES)
            gGLES.FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, 0);
        else
            gGLES.FramebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
        gGLES.FramebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
    }
    gGLES.BindFramebuffer(GL_FRAMEBUFFER_OES, main);
}


RenderSurfaceGL* CreateColorSurfaceGLES(TextureName texture, int width, int height, int dimension, int format,
                                        uint32_t createFlags)
{
    RenderSurfaceGL* surface = NewColorSurfaceGL(texture, width, height, dimension, format, createFlags);
    // For a depth format no colour storage is defined, and the surface is returned as created.
    if (surface == nullptr || IsDepthRenderTextureFormat(format))
        return surface;
    BindOnUnit0GL(texture, kTexDim2D);
    DefineColorTexture2DGL(gGLES, *surface);
    // Mipmaps are generated from level 0 of the bound texture, so this has to follow its
    // definition.
    if (createFlags & kSurfaceCreateMipmap)
        gGLES.GenerateMipmap(GL_TEXTURE_2D);
    return surface;
}

RenderSurfaceGL* CreateDepthSurfaceGLES(TextureName texture, int width, int height, int depthFormat)
{
    RenderSurfaceGL* surface = NewDepthSurfaceGL(texture, width, height, depthFormat);
    if (surface == nullptr)
        return nullptr;
    // Without a texture the depth lives in a renderbuffer. A request for more than 16 bits gets 24
    // only if hasDepth24 is set, else 16; kDepthFormatNone gets no storage at all.
    if (texture == 0)
    {
        if (depthFormat != kDepthFormatNone)
            MakeRenderbufferGL(gGLES, *surface,
                               depthFormat != kDepthFormat16 && DeviceCaps.gles.hasDepth24 ? GL_DEPTH_COMPONENT24_OES
                                                                                           : GL_DEPTH_COMPONENT16_OES);
        return surface;
    }
    BindOnUnit0GL(texture, kTexDim2D);
    gGLES.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16_OES, width, height, 0, GL_DEPTH_COMPONENT16_OES,
                     GL_UNSIGNED_BYTE, nullptr);
    return surface;
}

// The face is ignored because the colour is attached as a plain 2D texture.
void AttachSurfaces(RenderSurfaceGL& color, RenderSurfaceGL& depth, int)
{
    AttachColorSurfaceGL(gGLES, color, GL_TEXTURE_2D, true);
    AttachDepthSurfaceGL(gGLES, depth);
}

const RenderTargetBindingGL kBinding = {&DetachAndBindMain, &AttachSurfaces, false};

bool SetRenderTargetGLES(RenderSurfaceGL* color, RenderSurfaceGL* depth, int face, unsigned framebuffer)
{
    return SwitchRenderTargetGL(gGLES, kBinding, color, depth, face, framebuffer);
}

void CopyFramebufferToTextureGLES(RenderSurfaceGL* color, RenderSurfaceGL* depth, int x, int y, int width,
                                  int height, unsigned framebuffer)
{
    if (color == nullptr)
        return;
    MainFramebufferShell* shell = GetMainFramebufferShell();
    if (shell != nullptr && shell->IsMultisampleActive(framebuffer))
    {
        // A colour surface in a depth format passes 0 as its colour texture, so the resolve has no
        // colour texture to write.
        const unsigned colorTexture = IsDepthRenderTextureFormat(color->format) ? 0 : unsigned(color->textureID);
        if (shell->ResolveMultisampleInto(framebuffer, colorTexture, color->renderbuffer,
                                          depth != nullptr ? unsigned(depth->textureID) : 0,
                                          depth != nullptr ? depth->renderbuffer : 0))
            return;
    }
    // Reached when multisampling is not active or the resolve returned false: the rectangle is
    // then copied from the framebuffer directly.
    CopyIntoTextureGL(gGLES, color->textureID, x, y, width, height);
}
} // namespace

const RenderSurfaceFunctionsGL kRenderSurfacesGLES = {&CreateColorSurfaceGLES, &CreateDepthSurfaceGLES,
                                                      &SetRenderTargetGLES, &CopyFramebufferToTextureGLES};
