/*
 * Creates and owns an OpenGL ES context, either in an SDL window or headless through EGL without
 * any surface. A headless context draws into a framebuffer object of its own, made with entry
 * points looked up by name, and its size and color format can change later by giving the same
 * renderbuffers new storage. GL calls act on whichever context is current, so this one must be
 * current before its size, pixels or bindings are touched. A loss seen while making it current or
 * presenting is kept in m_Lost, which no method defined here clears.
 */
#include "Platform/GL/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "Platform/GL/FramebufferImage.h"
#include "Platform/SDL/SDLLibrary.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// SDL's table for a windowed context: one exists only once SDL has opened.
const SDLApi& WindowSDL()
{
    // LoadSDL can return null, and CreateWindowed checks for that before any windowed context
    // exists; a headless path must not come through here.
    return *LoadSDL();
}
} // namespace

void* GetEGLProcAddress(const char* name)
{
    // EGL may return a non-null address even for a function the driver lacks, so test for the
    // extension before calling the result.
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool ContextHasGLExtension(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Without a current context the string is null and the answer is false. An empty name is
    // refused because strstr would match it at the same place forever.
    if (extensions == nullptr || name == nullptr || name[0] == 0)
        return false;
    size_t length = strlen(name);
    // A match counts only as a whole word. Looking for GL_EXT_texture in "GL_EXT_texture_rg" hits
    // the first 14 characters, but an underscore follows, so the search goes on behind it.
    for (const char* at = strstr(extensions, name); at != nullptr; at = strstr(at + length, name))
    {
        bool startsWord = at == extensions || at[-1] == ' ';
        bool endsWord = at[length] == 0 || at[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

void GetGLVersion(int& major, int& minor)
{
    // Both stay 0 when no context is current or the text holds no number.
    major = minor = 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr)
        return;
    // "OpenGL ES 3.2 Mesa ..." (ES 1.1 adds "-CM" before the number).
    const char* digits = version;
    // "OpenGL ES-CM 1.1" is skipped up to "1.1", which gives 1 and 1.
    while (*digits != 0 && (*digits < '0' || *digits > '9'))
        ++digits;
    sscanf(digits, "%d.%d", &major, &minor);
}

GLContext::~GLContext()
{
    if (m_Kind == kHeadless && m_Display != nullptr)
    {
        EGLDisplay display = static_cast<EGLDisplay>(m_Display);
        if (m_EGLContext != nullptr)
        {
            // GL objects can be deleted only while their context is current.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(m_EGLContext));
            // The destructor also clears up after a creation that stopped halfway, so objects and
            // entry points may be missing.
            if (m_Framebuffer != 0 && m_FB.deleteFramebuffers != nullptr)
                m_FB.deleteFramebuffers(1, &m_Framebuffer);
            GLuint buffers[2] = {m_ColorBuffer, m_DepthBuffer};
            // The depth buffer is made after the color buffer, so the count alone decides whether
            // the second name is included.
            if (m_ColorBuffer != 0 && m_FB.deleteRenderbuffers != nullptr)
                m_FB.deleteRenderbuffers(m_DepthBuffer != 0 ? 2 : 1, buffers);
            // EGL puts off destroying a context that is still current, so it is released first.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, static_cast<EGLContext>(m_EGLContext));
        }
        // The display is shared by every context of the process; Mesa keeps
        // it reference-counted, so it is left initialised.
    }
    if (m_Kind == kWindowed)
    {
        // The context goes before the window it was created for, and the video subsystem after
        // both.
        if (m_SDLContext != nullptr)
            WindowSDL().SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_SDLContext));
        if (m_Window != nullptr)
            WindowSDL().SDL_DestroyWindow(static_cast<SDL_Window*>(m_Window));
        std::lock_guard<std::mutex> lock(SDLSubSystemLock());
        // Balances the SDL_InitSubSystem call in CreateWindowed; SDL counts these calls, so other
        // windows keep video running.
        WindowSDL().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Needs no display server. On success the context is current on the calling thread and belongs to
// the caller; on failure an error is logged and null returned.
GLContext* GLContext::CreateHeadless(int width, int height, const GLSurfaceFormat& format)
{
    if (width <= 0 || height <= 0)
    {
        ErrorString(FormatToString("Invalid main framebuffer size %dx%d", width, height));
        return nullptr;
    }
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        ErrorString("EGL: eglGetPlatformDisplayEXT is not available");
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        ErrorString("EGL: cannot initialise the surfaceless display");
        return nullptr;
    }
    // Chooses which API eglCreateContext makes a context for; the setting belongs to the calling
    // thread.
    eglBindAPI(EGL_OPENGL_ES_API);
    // Version 1 asks for ES 1.1; any other value is treated as ES 2.0.
    const bool fixedFunction = format.clientVersion == 1;
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, fixedFunction ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &configCount);
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, fixedFunction ? 1 : 2, EGL_NONE};
    // If no config matched, the context is asked for without one. That suffices because drawing
    // goes to renderbuffers whose formats are chosen separately.
    EGLContext context = eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                          contextAttribs);
    if (context == EGL_NO_CONTEXT)
    {
        ErrorString(FormatToString("EGL: cannot create an OpenGL ES %s context (0x%x)", fixedFunction ? "1.1" : "2.0",
                                   eglGetError()));
        return nullptr;
    }
    GLContext* result = new GLContext();
    result->m_Kind = kHeadless;
    result->m_Format = format;
    // The main framebuffer uses single-sample storage, so the recorded format says so whatever was
    // requested.
    result->m_Format.samples = 0;
    result->m_Width = width;
    result->m_Height = height;
    result->m_Display = display;
    result->m_EGLContext = context;
    // The order matters: the lookup reads m_Format, and the framebuffer can be made only once the
    // context is current.
    result->ResolveFramebufferCalls();
    if (!result->MakeCurrent() || !result->CreateMainFramebuffer())
    {
        // The object owns the EGL context by now, so deleting it frees that and any buffers
        // already made.
        delete result;
        return nullptr;
    }
    return result;
}

GLContext* GLContext::CreateWindowed(const char* title, int width, int height, const GLSurfaceFormat& format)
{
    // The library's own failure is logged where it is opened.
    const SDLApi* sdl = LoadSDL();
    if (sdl == nullptr)
        return nullptr;
    // Held until this function returns. The destructor of a windowed context takes
    // SDLSubSystemLock as well, so the failure paths here have to undo their steps with direct SDL
    // calls instead of deleting a GLContext.
    std::lock_guard<std::mutex> subSystems(SDLSubSystemLock());
    if (sdl->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        ErrorString(FormatToString("SDL: cannot initialise video: %s", sdl->SDL_GetError()));
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, format.clientVersion == 1 ? 1 : 2);
    sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, format.clientVersion == 1 ? 1 : 0);
    // Asks for 8 bits in each of four channels, or 5-6-5 without alpha. These are requests, and
    // the driver may give more.
    sdl->SDL_GL_SetAttribute(SDL_GL_RED_SIZE, format.use32BitColor ? 8 : 5);
    sdl->SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.use32BitColor ? 8 : 6);
    sdl->SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, format.use32BitColor ? 8 : 5);
    sdl->SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.use32BitColor ? 8 : 0);
    sdl->SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    // Stencil is tied to depth: any depth request also asks for 8 stencil bits.
    sdl->SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.depthBits > 0 ? 8 : 0);
    sdl->SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, format.samples > 1 ? 1 : 0);
    sdl->SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, format.samples > 1 ? format.samples : 0);
    sdl->SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = sdl->SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                               height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window == nullptr)
    {
        ErrorString(FormatToString("SDL: cannot create the window: %s", sdl->SDL_GetError()));
        sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A context that reports a driver reset as lost, so the shell can make
    // the surface and the GPU objects again; a driver that cannot make one
    // gives a plain context (whose resets then go unseen, as before).
    sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
    SDL_GLContext context = sdl->SDL_GL_CreateContext(window);
    if (context == nullptr)
    {
        sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
        context = sdl->SDL_GL_CreateContext(window);
    }
    // SDL keeps attributes for later contexts, so the reset setting is put back whichever attempt
    // succeeded.
    sdl->SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
    if (context == nullptr)
    {
        ErrorString(FormatToString("SDL: cannot create an OpenGL ES %s context: %s",
                                   format.clientVersion == 1 ? "1.1" : "2.0", sdl->SDL_GetError()));
        sdl->SDL_DestroyWindow(window);
        sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    GLContext* result = new GLContext();
    result->m_Kind = kWindowed;
    result->m_Format = format;
    result->m_Window = window;
    result->m_SDLContext = context;
    result->ResolveFramebufferCalls();
    // Stores the drawable's size in pixels, the unit glViewport and glReadPixels use, which may
    // differ from the window size requested.
    sdl->SDL_GL_GetDrawableSize(window, &result->m_Width, &result->m_Height);
    result->MakeCurrent();
    // Has to follow MakeCurrent, since it reads the extension list of the current context.
    result->ResolveResetStatusQuery();
    return result;
}

// Tries a window first and falls back to headless, so a caller cannot assume which kind it gets.
GLContext* GLContext::CreateDefault(const char* title, int width, int height, const GLSurfaceFormat& format)
{
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display server.
    if ((display != nullptr && display[0] != 0) || (wayland != nullptr && wayland[0] != 0))
    {
        GLContext* windowed = CreateWindowed(title, width, height, format);
        if (windowed != nullptr)
            return windowed;
    }
    return CreateHeadless(width, height, format);
}

bool GLContext::MakeCurrent()
{
    if (m_Kind == kWindowed)
    {
        // SDL returns 0 for success, while eglMakeCurrent below returns true.
        if (WindowSDL().SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_Window),
                                           static_cast<SDL_GLContext>(m_SDLContext)) == 0)
            return true;
        ErrorString(FormatToString("SDL: cannot make the context current: %s", WindowSDL().SDL_GetError()));
        CheckForReset();
        return false;
    }
    if (!eglMakeCurrent(static_cast<EGLDisplay>(m_Display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(m_EGLContext)))
    {
        // eglGetError clears the error as it returns it, so it is read once and kept for both the
        // test and the message.
        const EGLint error = eglGetError();
        if (error == EGL_CONTEXT_LOST)
            m_Lost = true;
        ErrorString(FormatToString("EGL: cannot make the context current (0x%x)", error));
        return false;
    }
    return true;
}

namespace
{
GLenum ColorStorage(const GLSurfaceFormat& format)
{
    return format.use32BitColor ? GL_RGBA8_OES : GL_RGB565;
}

GLenum DepthStorage(const GLSurfaceFormat& format)
{
    // A request of 24 bits or more gets 24-bit depth, and a smaller one 16.
    return format.depthBits >= 24 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16;
}
} // namespace

void GLContext::ResolveFramebufferCalls()
{
    // libglvnd exports no OES entry points, and ES 1.1 has no core
    // framebuffer objects: both kinds come from EGL by name.
    const char* suffix = m_Format.clientVersion == 1 ? "OES" : "";
    // Each pointer is cast to its own declared type. For ES 1.1, "glGenFramebuffers" is looked up
    // as "glGenFramebuffersOES", otherwise under its plain name; a name EGL does not know leaves a
    // null pointer.
    auto resolve = [suffix](auto& function, const char* name) {
        std::string full = std::string(name) + suffix;
        function = reinterpret_cast<typename std::remove_reference<decltype(function)>::type>(
            eglGetProcAddress(full.c_str()));
    };
    resolve(m_FB.genFramebuffers, "glGenFramebuffers");
    resolve(m_FB.deleteFramebuffers, "glDeleteFramebuffers");
    resolve(m_FB.bindFramebuffer, "glBindFramebuffer");
    resolve(m_FB.genRenderbuffers, "glGenRenderbuffers");
    resolve(m_FB.deleteRenderbuffers, "glDeleteRenderbuffers");
    resolve(m_FB.bindRenderbuffer, "glBindRenderbuffer");
    resolve(m_FB.renderbufferStorage, "glRenderbufferStorage");
    resolve(m_FB.framebufferRenderbuffer, "glFramebufferRenderbuffer");
    resolve(m_FB.checkFramebufferStatus, "glCheckFramebufferStatus");
}

// Leaves the new framebuffer bound with a viewport covering it, so drawing can start at once.
bool GLContext::CreateMainFramebuffer()
{
    if (m_FB.genFramebuffers == nullptr || m_FB.checkFramebufferStatus == nullptr)
    {
        ErrorString("GL: the context has no framebuffer objects");
        return false;
    }
    m_FB.genFramebuffers(1, &m_Framebuffer);
    m_FB.bindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    m_FB.genRenderbuffers(1, &m_ColorBuffer);
    m_FB.bindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
    m_FB.renderbufferStorage(GL_RENDERBUFFER, ColorStorage(m_Format), m_Width, m_Height);
    m_FB.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorBuffer);
    // Without depth bits m_DepthBuffer is left alone, and a zero there later tells Resize and the
    // destructor that there is nothing to handle.
    if (m_Format.depthBits > 0)
    {
        m_FB.genRenderbuffers(1, &m_DepthBuffer);
        m_FB.bindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
        m_FB.renderbufferStorage(GL_RENDERBUFFER, DepthStorage(m_Format), m_Width, m_Height);
        m_FB.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);
    }
    // The driver may refuse a combination of formats, which shows only in this status. The objects
    // made so far are left for the destructor.
    GLenum status = m_FB.checkFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        ErrorString(FormatToString("GL: main framebuffer is incomplete (0x%x)", status));
        return false;
    }
    glViewport(0, 0, m_Width, m_Height);
    return true;
}

// A headless context gives its existing renderbuffers new storage, so they stay attached, but the
// old picture is lost. The viewport is not changed here.
bool GLContext::Resize(int width, int height)
{
    // 16384 itself is still accepted on either side.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    {
        ErrorString(FormatToString("Invalid main framebuffer size %dx%d", width, height));
        return false;
    }
    if (m_Kind == kWindowed)
    {
        WindowSDL().SDL_SetWindowSize(static_cast<SDL_Window*>(m_Window), width, height);
        // The window system may settle on another size than requested, so the real one is read
        // back.
        RefreshSize();
        return true;
    }
    // Returning early also keeps the picture, which new storage would discard.
    if (width == m_Width && height == m_Height)
        return true;
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    m_FB.bindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
    m_FB.renderbufferStorage(GL_RENDERBUFFER, ColorStorage(m_Format), width, height);
    if (m_DepthBuffer != 0)
    {
        m_FB.bindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
        m_FB.renderbufferStorage(GL_RENDERBUFFER, DepthStorage(m_Format), width, height);
    }
    // Puts back the caller's renderbuffer binding before any result is returned.
    m_FB.bindRenderbuffer(GL_RENDERBUFFER, GLuint(previous));
    if (glGetError() != GL_NO_ERROR)
    {
        ErrorString(FormatToString("GL: cannot resize the main framebuffer to %dx%d", width, height));
        return false;
    }
    // Recorded only after success, so a failed call leaves the old numbers in place.
    m_Width = width;
    m_Height = height;
    return true;
}

bool GLContext::SetColorDepth(bool use32BitColor)
{
    // A window's color format is fixed at creation, so this can only say whether it already
    // matches.
    if (m_Kind == kWindowed)
        return m_Format.use32BitColor == use32BitColor;
    if (m_Format.use32BitColor == use32BitColor)
        return true;
    // Has to change before ColorStorage reads it below. The new storage then starts with undefined
    // contents.
    m_Format.use32BitColor = use32BitColor;
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    m_FB.bindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
    m_FB.renderbufferStorage(GL_RENDERBUFFER, ColorStorage(m_Format), m_Width, m_Height);
    m_FB.bindRenderbuffer(GL_RENDERBUFFER, GLuint(previous));
    return glGetError() == GL_NO_ERROR;
}

void GLContext::RefreshSize()
{
    if (m_Kind == kWindowed)
        WindowSDL().SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_Window), &m_Width, &m_Height);
}

// Use this to return to the main target instead of binding 0: a headless context has no surface
// behind framebuffer 0.
void GLContext::BindMainFramebuffer()
{
    m_FB.bindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

void GLContext::Present()
{
    // With no window there is nothing to swap; the flush hands the commands to the driver without
    // waiting, and the picture stays in the framebuffer for ReadPixels.
    if (m_Kind == kWindowed)
    {
        WindowSDL().SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_Window));
        // A window's swap reports nothing: the driver's reset shows only in
        // the context's reset status (the headless context's loss shows as
        // EGL_CONTEXT_LOST when it is made current).
        CheckForReset();
    }
    else
        glFlush();
}

// Looks for the KHR form of the query first, then the EXT one. If neither is offered the pointer
// stays null and CheckForReset does nothing.
void GLContext::ResolveResetStatusQuery()
{
    m_GetResetStatus = nullptr;
    const char* names[][2] = {{"GL_KHR_robustness", "glGetGraphicsResetStatusKHR"},
                              {"GL_EXT_robustness", "glGetGraphicsResetStatusEXT"}};
    for (const auto& entry : names)
    {
        if (!ContextHasGLExtension(entry[0]))
            continue;
        void* function = m_Kind == kWindowed ? WindowSDL().SDL_GL_GetProcAddress(entry[1]) : GetEGLProcAddress(entry[1]);
        if (function != nullptr)
        {
            m_GetResetStatus = reinterpret_cast<unsigned (*)()>(function);
            return;
        }
    }
}

void GLContext::CheckForReset()
{
    // Once lost, the driver is not asked again, so a reset is logged a single time.
    if (m_Lost || m_GetResetStatus == nullptr)
        return;
    const unsigned status = m_GetResetStatus();
    if (status != GL_NO_ERROR)
    {
        ErrorString(FormatToString("GL: the driver reset the context (0x%x)", status));
        m_Lost = true;
    }
}

// Fills the vector with tightly packed RGBA bytes, bottom row first, and puts the caller's
// framebuffer binding back afterwards. A 2x3 target gives 2 * 3 * 4 = 24 bytes.
bool GLContext::ReadPixels(std::vector<uint8_t>& outRGBA)
{
    outRGBA.assign(size_t(m_Width) * size_t(m_Height) * 4, 0);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    m_FB.bindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    // Rows are packed without padding; the setting remains in the context after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, outRGBA.data());
    m_FB.bindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // glGetError also returns an error left over from earlier calls, so true means that none was
    // pending either.
    return glGetError() == GL_NO_ERROR;
}

bool GLContext::WritePNG(const std::string& path)
{
    std::vector<uint8_t> pixels;
    if (!ReadPixels(pixels))
        return false;
    // ReadPixels delivers the bottom-first rows this writer expects, so no flip is needed in
    // between.
    return WriteRGBAImageToPNG(path, m_Width, m_Height, pixels.data());
}
