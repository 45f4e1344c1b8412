#pragma once

// The GL ES context the graphics device draws into. Headless, it is an EGL
// context on Mesa's surfaceless platform and the main framebuffer is an FBO
// (RGBA8 colour + 24-bit depth renderbuffers), as on the device. With a
// display, it is an SDL2 window whose default framebuffer is the main one.

#include <cstdint>
#include <string>
#include <vector>

// What the surface asks of its colour, depth and multisample buffers.
// Headless, colour and depth choose the main framebuffer's renderbuffer
// formats (multisampling is the surface's own framebuffer then); windowed,
// all three go to the window's config.
struct GLSurfaceFormat
{
    bool use32BitColor = true;  // RGBA8, else RGB565
    int depthBits = 24;         // 0 (none), 16 or 24
    int samples = 0;            // window config only
    int clientVersion = 2;      // 1: OpenGL ES 1.1 (fixed function), 2: ES 2.0
};

class GLContext
{
public:
    enum Kind
    {
        kHeadless = 0,
        kWindowed = 1,
    };

    ~GLContext();

    // Returns null (after an engine error) when no context can be made.
    static GLContext* CreateHeadless(int width, int height, const GLSurfaceFormat& format = GLSurfaceFormat());
    static GLContext* CreateWindowed(const char* title, int width, int height,
                                     const GLSurfaceFormat& format = GLSurfaceFormat());
    // Windowed when a display is there, otherwise headless.
    static GLContext* CreateDefault(const char* title, int width, int height,
                                    const GLSurfaceFormat& format = GLSurfaceFormat());
    const GLSurfaceFormat& GetFormat() const { return m_Format; }

    Kind GetKind() const { return m_Kind; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Name of the main framebuffer (the FBO headless, 0 windowed).
    unsigned GetMainFramebuffer() const { return m_Framebuffer; }

    // Headless, the main framebuffer is reallocated at the new size (its
    // contents are lost); windowed, the window is asked for the size and the
    // size read back is the drawable's. False for a refused size.
    bool Resize(int width, int height);
    // Headless, the main colour buffer is reallocated with the new depth
    // (its contents are lost); a window keeps the config it was made with,
    // so false there.
    bool SetColorDepth(bool use32BitColor);
    // Windowed only: the drawable size after the window changed by itself.
    void RefreshSize();

    bool MakeCurrent();
    void BindMainFramebuffer();
    void Present();
    // True once the context was lost (the driver reset it, or the shell
    // dropped it as a reset would): every GL object made in it is gone and
    // the context is only good for deleting. A window's context asks the
    // driver after every present, where the driver grants reset
    // notification; the headless one learns it when made current.
    bool IsLost() const { return m_Lost; }
    void MarkLost() { m_Lost = true; }

    // Reads the main framebuffer, rows bottom first, 4 bytes RGBA per pixel.
    bool ReadPixels(std::vector<uint8_t>& outRGBA);
    bool WritePNG(const std::string& path);

private:
    GLContext() = default;
    bool CreateMainFramebuffer();
    void ResolveFramebufferCalls();
    void ResolveResetStatusQuery();
    // Marks the context lost when the driver reports a reset.
    void CheckForReset();

    Kind m_Kind = kHeadless;
    GLSurfaceFormat m_Format;
    int m_Width = 0;
    int m_Height = 0;
    void* m_Display = nullptr;  // EGLDisplay
    void* m_EGLContext = nullptr;
    void* m_Window = nullptr;    // SDL_Window
    void* m_SDLContext = nullptr;
    unsigned m_Framebuffer = 0;
    unsigned m_ColorBuffer = 0;
    unsigned m_DepthBuffer = 0;
    bool m_Lost = false;
    // The robustness extensions' reset status query, null without them.
    unsigned (*m_GetResetStatus)() = nullptr;
    // Framebuffer entry points of the context's API: the core ones on
    // ES 2.0, the OES ones on ES 1.1 (where the core names do not exist).
    struct FramebufferCalls
    {
        void (*genFramebuffers)(int, unsigned*) = nullptr;
        void (*deleteFramebuffers)(int, const unsigned*) = nullptr;
        void (*bindFramebuffer)(unsigned, unsigned) = nullptr;
        void (*genRenderbuffers)(int, unsigned*) = nullptr;
        void (*deleteRenderbuffers)(int, const unsigned*) = nullptr;
        void (*bindRenderbuffer)(unsigned, unsigned) = nullptr;
        void (*renderbufferStorage)(unsigned, unsigned, int, int) = nullptr;
        void (*framebufferRenderbuffer)(unsigned, unsigned, unsigned, unsigned) = nullptr;
        unsigned (*checkFramebufferStatus)(unsigned) = nullptr;
    } m_FB;
};

// Resolves GL entry points through eglGetProcAddress (libglvnd exports none
// of the OES/EXT ones); null for unknown names.
void* GetEGLProcAddress(const char* name);
// Whether the current context's extension string names the extension
// exactly (not as the prefix of a longer name); read now, uncached, so it
// works before any graphics device exists.
bool ContextHasGLExtension(const char* name);
// The current context's API version, e.g. 1.1, 2.0 or 3.2.
void GetGLVersion(int& major, int& minor);
