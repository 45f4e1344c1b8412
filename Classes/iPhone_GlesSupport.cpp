#include "Classes/iPhone_GlesSupport.h"

#include <GLES2/gl2.h>

#include "Classes/AppController.h"
#include "Platform/GL/GLContext.h"
#include "Runtime/Utilities/LogAssert.h"

void CheckGLError(const char* file, int line)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        ConsolePrintf("OpenGLES error 0x%04X in %s:%i\n", (unsigned)error, file, line);
}

bool CreateSurface(bool headless, int width, int height)
{
    ShellState& state = GetShellState();
    if (state.context != nullptr)
        DestroySurface();
    state.context = headless ? GLContext::CreateHeadless(width, height)
                             : GLContext::CreateDefault("Tavro", width, height);
    state.surfaceCreated = state.context != nullptr;
    if (!state.surfaceCreated)
        return false;
    state.context->MakeCurrent();
    state.context->BindMainFramebuffer();
    glViewport(0, 0, width, height);
    CheckGLError(__FILE__, __LINE__);
    return true;
}

void DestroySurface()
{
    ShellState& state = GetShellState();
    delete state.context;
    state.context = nullptr;
    state.surfaceCreated = false;
}

bool RecreateSurface(int width, int height)
{
    ShellState& state = GetShellState();
    bool windowed = SurfaceIsWindowed();
    state.inSurfaceResize = true;
    bool ok = true;
    if (state.context != nullptr && windowed)
    {
        // The window's default framebuffer follows the window; only the
        // viewport changes.
        glViewport(0, 0, width, height);
        CheckGLError(__FILE__, __LINE__);
    }
    else
        ok = CreateSurface(true, width, height);
    state.inSurfaceResize = false;
    return ok;
}

void PresentSurface()
{
    ShellState& state = GetShellState();
    if (state.context == nullptr || state.paused || state.inSurfaceResize)
        return;
    state.context->Present();
}

bool SurfaceIsWindowed()
{
    GLContext* context = GetShellState().context;
    return context != nullptr && context->GetKind() == GLContext::kWindowed;
}

int GetSurfaceWidth()
{
    GLContext* context = GetShellState().context;
    return context != nullptr ? context->GetWidth() : 0;
}

int GetSurfaceHeight()
{
    GLContext* context = GetShellState().context;
    return context != nullptr ? context->GetHeight() : 0;
}

bool WriteSurfacePNG(const std::string& path)
{
    GLContext* context = GetShellState().context;
    return context != nullptr && context->WritePNG(path);
}

void ClearSurface(float r, float g, float b)
{
    GLContext* context = GetShellState().context;
    if (context == nullptr)
        return;
    context->BindMainFramebuffer();
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    CheckGLError(__FILE__, __LINE__);
}
