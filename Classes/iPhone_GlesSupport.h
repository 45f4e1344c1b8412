#pragma once
// The OpenGL ES surface of the shell on our GL context layer: an SDL2
// window when a display exists (or headless on request), otherwise an EGL
// surfaceless context whose main framebuffer is an FBO. The system
// framebuffer is the context's own at the window's size; when the engine
// renders at another size (a script's Screen.SetResolution, an orientation
// the window does not have yet) it renders into a scaling framebuffer at
// the target size that the present step draws over the system one.

// With a sample count above 1 and a context that can resolve (ES 3.0's
// multisampled renderbuffers and blit, or an Apple/ANGLE extension), the
// engine renders into a multisampled framebuffer at the target size that
// the present step resolves into the scaling or system one.
class ScreenshotTileTargets;

struct GLESSurface
{
    unsigned systemFramebuffer;  // the context's main framebuffer
    unsigned scaleFramebuffer;
    unsigned scaleTexture;
    unsigned depthRenderbuffer;  // of the scaling or multisampled framebuffer
    int systemWidth, systemHeight;
    int targetWidth, targetHeight;
    unsigned colorFormat;  // of the multisampled colour buffer: 0x8058 or 0x8D62
    unsigned depthFormat;  // 0 or 0x81A5
    unsigned msaaSamples;  // 0 when multisampling is unsupported
    unsigned msaaFramebuffer;
    unsigned msaaRenderbuffer;
    bool use32BitColor;
    bool discardSupported;
    bool msaaSupported;
};

const GLESSurface& GetGLESSurface();

// The main screen's scale (pixels per point): the "--screen-scale" option,
// 1 when none was given. The launch image, the indicator and the ad banners
// lay out by it.
float GetScreenScale();

// Creates the context (headless or windowed) and the surface: colour depth
// from "use32BitDisplayBuffer", 16-bit depth, the target size from
// "targetResolution" and the anti-aliasing samples of the quality level.
bool InitGLES(bool headless, int width, int height);
// InitGLES, then the screen manager's native size, the render window
// rectangle and the graphics device for the context.
bool CreateGLESGfxDevice(bool headless, int width, int height);
void DestroySurfaceWithContext();
// Rebuilds the surface for a new system size; the target size becomes the
// screen manager's. Presents are dropped meanwhile.
bool RecreateSurface(int systemWidth, int systemHeight);
// The context was lost (GLContext::IsLost): the surface goes with it, the
// graphics device stays, and the lost-surface function hears of it first.
// False when there was nothing to drop.
bool DropLostSurface();
// What the layers above the surface (the overlays) do when their GPU objects
// went with a lost context; the shell's wiring installs it once.
typedef void SurfaceLostFunction();
void SetSurfaceLostFunction(SurfaceLostFunction* forgetGpuObjects);
// Makes the surface lost before in a new context of the same settings and
// size, and has the device make every GPU object again in it. False (after
// an engine error) when no context can be made; the next frame tries again.
bool RemakeLostSurface(bool headless);
// Asks the system surface for a new size (the window, or the headless FBO).
bool ResizeSystemSurface(int width, int height);
// Resolves screenshots, draws the scaling framebuffer over the system one,
// presents, and rebuilds the render targets when the screen manager's size
// changed. Dropped while paused or inside a surface rebuild.
void PresentSurface();
// Where the tiles of a super-size screenshot are drawn and read: the
// shell's wiring installs it.
ScreenshotTileTargets& GetSurfaceScreenshotTileTargets();

// The framebuffer the engine renders into: the scaling one when it exists.
unsigned GetDefaultFramebuffer();
void BindDefaultFramebuffer();
bool SurfaceIsWindowed();
// The system surface's size now (the surface record keeps the size it was
// built for until the next rebuild).
int GetSurfaceWidth();
int GetSurfaceHeight();
// Sets the formats and the sample count (0 without multisample support)
// and rebuilds the render targets; what start-up and a settings change do.
void InitGLESSurface(unsigned colorFormat, unsigned depthFormat, int samples);
// Reads the current context's discard and multisample extensions into the
// surface's two flags. The run loop's preparation does it once the first
// level is in: until then both are off, and the first surface is built
// without samples (the quality level's count is not asked before the first
// level either). The next present rebuilds with the level's samples. A
// context made once the run loop runs (after a loss) has them read before
// its surface is built, which then has the level's samples at once.
void QueryRenderingExtensions();
// Whether a framebuffer of the device's render targets needs a resolve
// from the multisampled one, and that resolve.
bool IsMultisampleResolveNeeded(unsigned framebuffer);
bool ResolveMultisampleInto(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer,
                            unsigned depthTexture, unsigned depthRenderbuffer);
// Every GL call of the shell is checked; errors print and the frame goes on.
void CheckGLESError(const char* file, int line);
void ClearSurface(float r, float g, float b);
