#include "Classes/iPhone_GlesSupport.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "Classes/AppController.h"
#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
GLESSurface gSurface = {};
GLuint gBlitProgram = 0;
GLint gBlitTextureUniform = -1;

void DestroyRenderTargets()
{
    if (gSurface.scaleFramebuffer != 0)
        glDeleteFramebuffers(1, &gSurface.scaleFramebuffer);
    if (gSurface.scaleTexture != 0)
        glDeleteTextures(1, &gSurface.scaleTexture);
    if (gSurface.scaleDepthRenderbuffer != 0)
        glDeleteRenderbuffers(1, &gSurface.scaleDepthRenderbuffer);
    gSurface.scaleFramebuffer = gSurface.scaleTexture = gSurface.scaleDepthRenderbuffer = 0;
    CheckGLESError(__FILE__, __LINE__);
}

void CreateRenderTargets()
{
    DestroyRenderTargets();
    if (gSurface.targetWidth == gSurface.systemWidth && gSurface.targetHeight == gSurface.systemHeight)
    {
        BindDefaultFramebuffer();
        return;
    }
    // An engine texture name, so the device's own textures never reuse it.
    gSurface.scaleTexture = (GLuint)AllocGlobalTextureName();
    glBindTexture(GL_TEXTURE_2D, gSurface.scaleTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, gSurface.targetWidth, gSurface.targetHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &gSurface.scaleFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gSurface.scaleFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gSurface.scaleTexture, 0);
    glGenRenderbuffers(1, &gSurface.scaleDepthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, gSurface.scaleDepthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, gSurface.targetWidth, gSurface.targetHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gSurface.scaleDepthRenderbuffer);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    CheckGLESError(__FILE__, __LINE__);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        ConsolePrintf("FAILED allocating the %dx%d scaling framebuffer (0x%x)\n", gSurface.targetWidth,
                      gSurface.targetHeight, (unsigned)status);
        DestroyRenderTargets();
        gSurface.targetWidth = gSurface.systemWidth;
        gSurface.targetHeight = gSurface.systemHeight;
    }
    BindDefaultFramebuffer();
}

GLuint CompileShader(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        ErrorString("The surface's scaling shader does not compile");
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool EnsureBlitProgram()
{
    if (gBlitProgram != 0)
        return true;
    static const char* kVertex =
        "attribute vec2 a_position;\n"
        "varying vec2 v_uv;\n"
        "void main() { v_uv = a_position * 0.5 + 0.5; gl_Position = vec4(a_position, 0.0, 1.0); }\n";
    static const char* kFragment =
        "precision mediump float;\n"
        "varying vec2 v_uv;\n"
        "uniform sampler2D u_texture;\n"
        "void main() { gl_FragColor = texture2D(u_texture, v_uv); }\n";
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertex);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragment);
    if (vertex == 0 || fragment == 0)
        return false;
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        ErrorString("The surface's scaling shader does not link");
        glDeleteProgram(program);
        return false;
    }
    gBlitProgram = program;
    gBlitTextureUniform = glGetUniformLocation(program, "u_texture");
    return true;
}

void AfterPresent()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    int width = screen->GetWidth(), height = screen->GetHeight();
    if (width <= 0 || height <= 0 || (width == gSurface.targetWidth && height == gSurface.targetHeight))
        return;
    gSurface.targetWidth = width;
    gSurface.targetHeight = height;
    CreateRenderTargets();
}
} // namespace

void CheckGLESError(const char* file, int line)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        ConsolePrintf("OpenGLES error 0x%04X in %s:%i\n", (unsigned)error, file, line);
}

const GLESSurface& GetGLESSurface()
{
    return gSurface;
}

bool InitGLES(bool headless, int width, int height)
{
    ShellState& state = GetShellState();
    if (state.context == nullptr)
    {
        state.context = headless ? GLContext::CreateHeadless(width, height)
                                 : GLContext::CreateDefault("Tavro", width, height);
        if (state.context == nullptr)
            return false;
    }
    if (!state.context->MakeCurrent())
    {
        delete state.context;
        state.context = nullptr;
        return false;
    }
    gSurface = GLESSurface();
    gSurface.systemFramebuffer = state.context->GetMainFramebuffer();
    gSurface.systemWidth = gSurface.targetWidth = state.context->GetWidth();
    gSurface.systemHeight = gSurface.targetHeight = state.context->GetHeight();
    CreateRenderTargets();
    glViewport(0, 0, gSurface.targetWidth, gSurface.targetHeight);
    CheckGLESError(__FILE__, __LINE__);
    state.surfaceCreated = true;
    return true;
}

bool CreateGLESGfxDevice(bool headless, int width, int height)
{
    if (!InitGLES(headless, width, height))
        return false;
    ScreenManager& screen = GetScreenManager();
    if (ScreenManagerIPhone* device = dynamic_cast<ScreenManagerIPhone*>(&screen))
        device->SetNativeSize(gSurface.targetWidth, gSurface.targetHeight);
    else
        screen.SetWindowSize(gSurface.targetWidth, gSurface.targetHeight);
    SetRenderWindowRect(ScreenRect{0, 0, gSurface.targetWidth, gSurface.targetHeight});
    if (IsGfxDevice())
        return true;
    SetGfxDeviceFactory(&CreatePlatformGfxDevice);
    return InitializeGfxDevice();
}

void DestroySurfaceWithContext()
{
    ShellState& state = GetShellState();
    if (state.context == nullptr)
        return;
    state.context->MakeCurrent();
    if (IsGfxDevice())
        GetGfxDevice().GLFinish();
    DestroyRenderTargets();
    if (gBlitProgram != 0)
        glDeleteProgram(gBlitProgram);
    gBlitProgram = 0;
    delete state.context;
    state.context = nullptr;
    state.surfaceCreated = false;
    gSurface = GLESSurface();
}

bool ResizeSystemSurface(int width, int height)
{
    GLContext* context = GetShellState().context;
    return context != nullptr && context->Resize(width, height);
}

bool RecreateSurface(int systemWidth, int systemHeight)
{
    ShellState& state = GetShellState();
    if (!state.surfaceCreated || state.context == nullptr)
        return false;
    state.context->MakeCurrent();
    if (IsGfxDevice())
        GetGfxDevice().GLFinish();
    bool ok = true;
    if (state.context->GetKind() == GLContext::kWindowed)
        state.context->RefreshSize();
    else
        ok = state.context->Resize(systemWidth, systemHeight);
    gSurface.systemWidth = state.context->GetWidth();
    gSurface.systemHeight = state.context->GetHeight();
    ScreenManager* screen = GetScreenManagerPtr();
    gSurface.targetWidth = screen != nullptr && screen->GetWidth() > 0 ? screen->GetWidth() : gSurface.systemWidth;
    gSurface.targetHeight = screen != nullptr && screen->GetHeight() > 0 ? screen->GetHeight() : gSurface.systemHeight;
    CreateRenderTargets();
    return ok;
}

unsigned GetDefaultFramebuffer()
{
    return gSurface.scaleFramebuffer != 0 ? gSurface.scaleFramebuffer : gSurface.systemFramebuffer;
}

void BindDefaultFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, GetDefaultFramebuffer());
}

void BlitLowerResTexture(unsigned texture, int textureWidth, int textureHeight, int systemWidth, int systemHeight)
{
    if (!EnsureBlitProgram() || textureWidth <= 0 || textureHeight <= 0)
        return;
    static const GLfloat kQuad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glViewport(0, 0, systemWidth, systemHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(gBlitProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(gBlitTextureUniform, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    CheckGLESError(__FILE__, __LINE__);
    // The device caches the state this changed behind its back.
    if (IsGfxDevice())
        GetGfxDevice().InvalidateState();
}

void PresentSurface()
{
    ShellState& state = GetShellState();
    if (state.context == nullptr || state.paused || state.inSurfaceResize)
        return;
    state.context->MakeCurrent();
    if (IsScreenshotRequested())
    {
        BindDefaultFramebuffer();
        UpdateCaptureScreenshot();
    }
    if (gSurface.scaleFramebuffer != 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, gSurface.systemFramebuffer);
        BlitLowerResTexture(gSurface.scaleTexture, gSurface.targetWidth, gSurface.targetHeight, gSurface.systemWidth,
                            gSurface.systemHeight);
    }
    state.context->Present();
    CheckGLESError(__FILE__, __LINE__);
    AfterPresent();
    BindDefaultFramebuffer();
}

bool SurfaceIsWindowed()
{
    GLContext* context = GetShellState().context;
    return context != nullptr && context->GetKind() == GLContext::kWindowed;
}

int GetSurfaceWidth()
{
    GLContext* context = GetShellState().context;
    return context != nullptr ? context->GetWidth() : gSurface.systemWidth;
}

int GetSurfaceHeight()
{
    GLContext* context = GetShellState().context;
    return context != nullptr ? context->GetHeight() : gSurface.systemHeight;
}

void ClearSurface(float r, float g, float b)
{
    if (GetShellState().context == nullptr)
        return;
    BindDefaultFramebuffer();
    if (IsGfxDevice())
    {
        // Through the device, so write masks a frame left off are turned on
        // and its state cache stays true to GL.
        GfxDevice& device = GetGfxDevice();
        const float color[4] = {r, g, b, 1.0f};
        device.SetViewport(0, 0, gSurface.targetWidth, gSurface.targetHeight);
        device.DisableScissor();
        device.Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
    }
    else
    {
        glViewport(0, 0, gSurface.targetWidth, gSurface.targetHeight);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    CheckGLESError(__FILE__, __LINE__);
}
