/*
 * Builds and presents the framebuffers that an engine frame passes through on OpenGL ES. A frame
 * is drawn into the multisampled, the scaling or the system framebuffer; PresentSurface resolves
 * it, stretches it to the system size, shows it and then picks up changed settings. The functions
 * share one surface record and one default framebuffer name, and CreateRenderTargets builds from
 * the sizes, formats and sample count in that record, so callers write those first. InitGLES has
 * to make a context current and look up the entry points before the framebuffer calls can be used.
 * After a context loss, DropLostSurface tears down and RemakeLostSurface builds again at the
 * remembered size.
 */
#include "Classes/iPhone_GlesSupport.h"

#include "Classes/ShellOptions.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <string>
#include <type_traits>

#include "Classes/ShellState.h"
#include "Classes/SurfaceSettings.h"
#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Platform/UIKit/UIApplication.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/LowerResBlitTexture.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The framebuffer that engine drawing is bound to: the multisampled one if it exists, else the
// scaling one, else the system one. PreparePresent points it at the system one for the length of
// the upscale.
GLuint gDefaultFramebuffer = 0;
// A framebuffer, texture or renderbuffer name of 0 means that the object was not made; the
// teardown and the present path both test for that. The system framebuffer is the exception, as 0
// is a valid name for a window's own.
GLESSurface gSurface = {};

typedef void (*RenderbufferStorageMultisampleFn)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
typedef void (*BlitFramebufferFn)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
typedef void (*ResolveMultisampleAppleFn)();
typedef void (*DiscardFramebufferFn)(GLenum, GLsizei, const GLenum*);

// These belong to the current context and stay null until QueryRenderingExtensions finds them.
// While msaaSupported is true, the storage call and at least one of the two resolve calls are set.
RenderbufferStorageMultisampleFn gStorageMultisample = nullptr;
BlitFramebufferFn gBlitFramebuffer = nullptr;
ResolveMultisampleAppleFn gResolveApple = nullptr;
DiscardFramebufferFn gDiscardFramebuffer = nullptr;

// The separate read and draw bindings. Binding GL_FRAMEBUFFER sets both together, which is how the
// code below ends a stretch where the two differ.
const GLenum kReadFramebuffer = 0x8CA8;  // GL_READ_FRAMEBUFFER(_APPLE/_ANGLE)
const GLenum kDrawFramebuffer = 0x8CA9;
const GLenum kColorRGBA8 = 0x8058;
const GLenum kColorRGB565 = 0x8D62;
const GLenum kDepth16 = 0x81A5;

// A non-null address does not prove that the context supports the function, so callers test the
// extension string or the GL version first.
template <typename Fn> Fn Resolve(const char* name)
{
    return reinterpret_cast<Fn>(GetEGLProcAddress(name));
}

// Framebuffer objects of the context's API: core on ES 2.0, the OES
// extension's entry points on ES 1.1 (which has no core ones).
struct FramebufferCalls
{
    void (*GenFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*DeleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*BindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*GenRenderbuffers)(GLsizei, GLuint*) = nullptr;
    void (*DeleteRenderbuffers)(GLsizei, const GLuint*) = nullptr;
    void (*BindRenderbuffer)(GLenum, GLuint) = nullptr;
    void (*RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = nullptr;
    void (*FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    void (*FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
    GLenum (*CheckFramebufferStatus)(GLenum) = nullptr;
};
FramebufferCalls gFB;

// True on an ES 1.1 context. QueryRenderingExtensions then stops early and leaves the multisample
// and discard calls null.
bool gFixedFunction = false;

// Fills the table for the API version of the context. It runs after the context is made current
// and before any call through gFB, whose pointers are null until then.
void ResolveSurfaceCalls(bool fixedFunction)
{
    gFixedFunction = fixedFunction;
    // With the suffix, "glGenFramebuffers" is looked up as "glGenFramebuffersOES"; on ES 2.0 the
    // name is used unchanged.
    const std::string suffix = fixedFunction ? "OES" : "";
    // The pointer comes in by reference so that its own type supplies the cast, and an entry needs
    // no typedef of its own.
    auto resolve = [&suffix](auto& function, const char* name) {
        function = reinterpret_cast<typename std::remove_reference<decltype(function)>::type>(
            GetEGLProcAddress((std::string(name) + suffix).c_str()));
    };
    resolve(gFB.GenFramebuffers, "glGenFramebuffers");
    resolve(gFB.DeleteFramebuffers, "glDeleteFramebuffers");
    resolve(gFB.BindFramebuffer, "glBindFramebuffer");
    resolve(gFB.GenRenderbuffers, "glGenRenderbuffers");
    resolve(gFB.DeleteRenderbuffers, "glDeleteRenderbuffers");
    resolve(gFB.BindRenderbuffer, "glBindRenderbuffer");
    resolve(gFB.RenderbufferStorage, "glRenderbufferStorage");
    resolve(gFB.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    resolve(gFB.FramebufferTexture2D, "glFramebufferTexture2D");
    resolve(gFB.CheckFramebufferStatus, "glCheckFramebufferStatus");
}

// Counts of 0 and 1 both mean plain rendering. The flag is tested too, since gStorageMultisample
// may be null without it.
bool MultisampleActive()
{
    return gSurface.msaaSamples > 1 && gSurface.msaaSupported;
}

// The resolve from the bound read framebuffer into the bound draw one, both
// at the target size.
void ResolveBoundFramebuffers(GLbitfield mask)
{
    // The Apple call takes no rectangle or mask and works on the bound pair. The blit gets the
    // same rectangle twice, because a multisampled source cannot be scaled while it is resolved;
    // stretching is left to the present step.
    if (gResolveApple != nullptr)
        gResolveApple();
    else if (gBlitFramebuffer != nullptr)
        gBlitFramebuffer(0, 0, gSurface.targetWidth, gSurface.targetHeight, 0, 0, gSurface.targetWidth,
                         gSurface.targetHeight, mask, GL_NEAREST);
}

void SetDefaultFramebuffer(GLuint framebuffer)
{
    gDefaultFramebuffer = framebuffer;
}

// Deletes the objects this code made and leaves the system framebuffer, which belongs to the
// context. The owning context must be current, or the names would be deleted in another one.
void DestroyRenderTargets()
{
    if (gSurface.depthRenderbuffer != 0)
        gFB.DeleteRenderbuffers(1, &gSurface.depthRenderbuffer);
    if (gSurface.scaleFramebuffer != 0)
        gFB.DeleteFramebuffers(1, &gSurface.scaleFramebuffer);
    if (gSurface.scaleTexture != 0)
        glDeleteTextures(1, &gSurface.scaleTexture);
    if (gSurface.msaaRenderbuffer != 0)
        gFB.DeleteRenderbuffers(1, &gSurface.msaaRenderbuffer);
    if (gSurface.msaaFramebuffer != 0)
        gFB.DeleteFramebuffers(1, &gSurface.msaaFramebuffer);
    // With the names at 0 a second call deletes nothing, so CreateRenderTargets can start with a
    // teardown every time.
    gSurface.scaleFramebuffer = gSurface.scaleTexture = gSurface.depthRenderbuffer = 0;
    gSurface.msaaRenderbuffer = gSurface.msaaFramebuffer = 0;
    // The default may have named a framebuffer deleted just above, so it falls back to the one
    // that still exists.
    SetDefaultFramebuffer(gSurface.systemFramebuffer);
    CheckGLESError(__FILE__, __LINE__);
}

// Checks whatever is bound to GL_FRAMEBUFFER, so the caller binds and attaches first. The argument
// is used for the message alone.
bool FramebufferComplete(const char* what)
{
    GLenum status = gFB.CheckFramebufferStatus(GL_FRAMEBUFFER);
    CheckGLESError(__FILE__, __LINE__);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    ConsolePrintf("FAILED allocating the %dx%d %s framebuffer (0x%x)\n", gSurface.targetWidth, gSurface.targetHeight,
                  what, (unsigned)status);
    return false;
}

// Replaces the render targets with ones that fit the record. For a 640x960 system, a 320x480
// target and 4 samples it makes a 320x480 scaling texture and a 320x480 multisampled buffer, and
// the latter becomes the default. With equal sizes and no samples it makes nothing and drawing
// goes straight to the system framebuffer.
void CreateRenderTargets()
{
    DestroyRenderTargets();
    bool scaled = gSurface.targetWidth != gSurface.systemWidth || gSurface.targetHeight != gSurface.systemHeight;
    if (scaled)
    {
        // An engine texture name, so the device's own textures never reuse it.
        gSurface.scaleTexture = (GLuint)AllocGlobalTextureName();
        glBindTexture(GL_TEXTURE_2D, gSurface.scaleTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The texture follows the same colour setting as the multisampled buffer, since a resolve
        // needs matching formats on both sides.
        if (gSurface.use32BitColor)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, gSurface.targetWidth, gSurface.targetHeight, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, gSurface.targetWidth, gSurface.targetHeight, 0, GL_RGB,
                         GL_UNSIGNED_SHORT_5_6_5, nullptr);
        gFB.GenFramebuffers(1, &gSurface.scaleFramebuffer);
        gFB.BindFramebuffer(GL_FRAMEBUFFER, gSurface.scaleFramebuffer);
        gFB.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gSurface.scaleTexture, 0);
        if (!FramebufferComplete("scaling"))
        {
            // Without a scaling framebuffer the frame is drawn at the system size. The target size
            // has to change here, before the multisampled and depth buffers below are sized from
            // it.
            DestroyRenderTargets();
            gSurface.targetWidth = gSurface.systemWidth;
            gSurface.targetHeight = gSurface.systemHeight;
            scaled = false;
        }
        else
            SetDefaultFramebuffer(gSurface.scaleFramebuffer);
    }
    // This comes after the scaling step so that the multisampled framebuffer takes over as the
    // default, while the scaling one stays as the place it is resolved into.
    if (MultisampleActive())
    {
        gFB.GenRenderbuffers(1, &gSurface.msaaRenderbuffer);
        gFB.BindRenderbuffer(GL_RENDERBUFFER, gSurface.msaaRenderbuffer);
        gStorageMultisample(GL_RENDERBUFFER, GLsizei(gSurface.msaaSamples), gSurface.colorFormat,
                            gSurface.targetWidth, gSurface.targetHeight);
        gFB.GenFramebuffers(1, &gSurface.msaaFramebuffer);
        gFB.BindFramebuffer(GL_FRAMEBUFFER, gSurface.msaaFramebuffer);
        gFB.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gSurface.msaaRenderbuffer);
        if (FramebufferComplete("multisampled"))
            SetDefaultFramebuffer(gSurface.msaaFramebuffer);
        else
        {
            // Falls back to plain rendering: the default is still the scaling or system
            // framebuffer chosen above, and a sample count of 0 turns MultisampleActive off for
            // the resolve code.
            gFB.DeleteRenderbuffers(1, &gSurface.msaaRenderbuffer);
            gFB.DeleteFramebuffers(1, &gSurface.msaaFramebuffer);
            gSurface.msaaRenderbuffer = gSurface.msaaFramebuffer = 0;
            gSurface.msaaSamples = 0;
        }
    }
    // The depth attachment below goes to whichever framebuffer is bound, so the final default must
    // be bound first.
    BindDefaultFramebuffer();
    // The system framebuffer has the context's own depth buffer; the others
    // get one at the target size, multisampled with the colour.
    if (gSurface.depthFormat != 0 && gDefaultFramebuffer != gSurface.systemFramebuffer)
    {
        gFB.GenRenderbuffers(1, &gSurface.depthRenderbuffer);
        gFB.BindRenderbuffer(GL_RENDERBUFFER, gSurface.depthRenderbuffer);
        // Colour and depth must have the same number of samples, or the framebuffer is incomplete.
        if (gSurface.msaaFramebuffer != 0)
            gStorageMultisample(GL_RENDERBUFFER, GLsizei(gSurface.msaaSamples), gSurface.depthFormat,
                                gSurface.targetWidth, gSurface.targetHeight);
        else
            gFB.RenderbufferStorage(GL_RENDERBUFFER, gSurface.depthFormat, gSurface.targetWidth, gSurface.targetHeight);
        gFB.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gSurface.depthRenderbuffer);
    }
    CheckGLESError(__FILE__, __LINE__);
}

// Tells the driver that the contents need not be kept, which spares tile-based GPUs from writing
// them to memory. It leaves the given framebuffer bound, so the caller binds the default again,
// and it needs gDiscardFramebuffer to be set.
void DiscardAttachments(GLuint framebuffer, bool color)
{
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    // A window's own framebuffer (0) names its buffers GL_COLOR_EXT,
    // GL_DEPTH_EXT and GL_STENCIL_EXT; attachment names there are an error.
    const GLenum windowBuffers[] = {0x1800, 0x1801, 0x1802};
    const GLenum* all = framebuffer == 0 ? windowBuffers : attachments;
    gFB.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Colour stands first in both arrays, so starting one entry later with a count of 2 passes
    // depth and stencil and keeps the colour.
    gDiscardFramebuffer(GL_FRAMEBUFFER, color ? 3 : 2, color ? all : all + 1);
}

// The framebuffer that holds the single-sampled frame: the destination of the resolve and the
// source for screenshots.
GLuint ResolvedFramebuffer()
{
    return gSurface.scaleFramebuffer != 0 ? gSurface.scaleFramebuffer : gSurface.systemFramebuffer;
}

// The multisampled frame into the buffer that is read and presented.
void ResolveFrame()
{
    // Without a multisampled framebuffer the frame is already where it is read from, and the
    // bindings stay untouched. Otherwise read and draw are left on two different framebuffers,
    // which AfterTile and PresentSurface undo by binding GL_FRAMEBUFFER later.
    if (MultisampleActive() && gSurface.msaaFramebuffer != 0)
    {
        gFB.BindFramebuffer(kReadFramebuffer, gSurface.msaaFramebuffer);
        gFB.BindFramebuffer(kDrawFramebuffer, ResolvedFramebuffer());
        // Colour is enough, as the depth of a finished frame is neither shown nor captured.
        ResolveBoundFramebuffers(GL_COLOR_BUFFER_BIT);
        CheckGLESError(__FILE__, __LINE__);
    }
}

// The order matters: the resolve fills the image that the screenshot and the upscale read, and the
// discards come last because they give up the contents those steps used.
void PreparePresent()
{
    const GLuint resolved = ResolvedFramebuffer();
    ResolveFrame();
    if (IsScreenshotRequested())
    {
        // Pixels cannot be read from a multisampled framebuffer, so the capture binds the resolved
        // one and then restores the earlier binding. It runs before the upscale and so sees the
        // frame at the target size.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        gFB.BindFramebuffer(GL_FRAMEBUFFER, resolved);
        UpdateCaptureScreenshot();
        gFB.BindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    }
    if (gSurface.scaleFramebuffer != 0)
    {
        // Code that asks for the default framebuffer during the upscale must get the system one,
        // or the scaling texture could be drawn into itself.
        SetDefaultFramebuffer(gSurface.systemFramebuffer);
        gFB.BindFramebuffer(GL_FRAMEBUFFER, gSurface.systemFramebuffer);
        BlitLowerResTexture(gSurface.scaleTexture, gSurface.targetWidth, gSurface.targetHeight, gSurface.systemWidth,
                            gSurface.systemHeight);
        // The same preference as in CreateRenderTargets, multisampled before scaling, so that the
        // next frame is drawn where this one was.
        SetDefaultFramebuffer(gSurface.msaaFramebuffer != 0 ? gSurface.msaaFramebuffer : gSurface.scaleFramebuffer);
        BindDefaultFramebuffer();
    }
    if (gSurface.discardSupported)
    {
        if (gSurface.msaaFramebuffer != 0)
            DiscardAttachments(gSurface.msaaFramebuffer, true);
        if (gSurface.scaleFramebuffer != 0)
            DiscardAttachments(gSurface.scaleFramebuffer, true);
        // The system colour is what Present is about to show, so depth and stencil alone are
        // dropped here.
        DiscardAttachments(gSurface.systemFramebuffer, false);
        BindDefaultFramebuffer();
        CheckGLESError(__FILE__, __LINE__);
    }
}

// Compares the settings with the record and rebuilds on a difference. It runs after the present,
// when the finished frame no longer needs the old targets.
void AfterPresent()
{
    ShellState& state = GetShellState();
    bool use32 = SettingsUse32BitColor();
    if (use32 != gSurface.use32BitColor && state.context != nullptr)
    {
        gSurface.use32BitColor = use32;
        gSurface.colorFormat = use32 ? kColorRGBA8 : kColorRGB565;
        // The message names the depth the window still has, which is the opposite of the one
        // requested: a switch to 32-bit colour that fails prints 16.
        if (!state.context->SetColorDepth(use32))
            ConsolePrintf("The window keeps its %d-bit colour until it is made again\n", use32 ? 16 : 32);
        CreateRenderTargets();
    }
    ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen manager the size is compared with itself, so a change of sample count is
    // all that can cause a rebuild below.
    int width = screen != nullptr ? screen->GetWidth() : gSurface.targetWidth;
    int height = screen != nullptr ? screen->GetHeight() : gSurface.targetHeight;
    // One unusable dimension discards both, so a new width is never paired with an old height.
    if (width <= 0 || height <= 0)
    {
        width = gSurface.targetWidth;
        height = gSurface.targetHeight;
    }
    // Without support the count is held at 0, so a level asking for 4 samples causes no rebuild.
    // Once QueryRenderingExtensions turns support on, 4 differs from the recorded 0 and the
    // targets are made again.
    unsigned samples = gSurface.msaaSupported ? unsigned(GetAntiAliasingSamples(0)) : 0u;
    if (width == gSurface.targetWidth && height == gSurface.targetHeight && samples == gSurface.msaaSamples)
        return;
    gSurface.targetWidth = width;
    gSurface.targetHeight = height;
    gSurface.msaaSamples = samples;
    CreateRenderTargets();
}
} // namespace

// glGetError hands back one recorded error at a time, so the loop empties them all. An error may
// stem from any GL call since the previous check; the printed line is that of the check.
void CheckGLESError(const char* file, int line)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        ConsolePrintf("OpenGLES error 0x%04X in %s:%i\n", (unsigned)error, file, line);
}

// A scale of zero or below counts as not given, so callers can divide by the result.
float GetScreenScale()
{
    const float scale = GetShellOptions().screenScale;
    return scale > 0.0f ? scale : 1.0f;
}

// The context to be asked must be current. This changes flags and pointers without rebuilding
// anything; a surface that already exists gets its samples at a later present.
void QueryRenderingExtensions()
{
    // Everything is cleared first, because what an earlier context offered must not carry over to
    // this one.
    gSurface.discardSupported = false;
    gSurface.msaaSupported = false;
    gStorageMultisample = nullptr;
    gBlitFramebuffer = nullptr;
    gResolveApple = nullptr;
    gDiscardFramebuffer = nullptr;
    // ES 1.1 renders without multisampling (and its resolve): the surface is
    // the main framebuffer or the scaling one.
    if (gFixedFunction)
        return;
    if (ContextHasGLExtension("GL_EXT_discard_framebuffer"))
        gDiscardFramebuffer = Resolve<DiscardFramebufferFn>("glDiscardFramebufferEXT");
    gSurface.discardSupported = gDiscardFramebuffer != nullptr;

    int major = 0, minor = 0;
    GetGLVersion(major, minor);
    // One source supplies both halves, storage and resolve, so the two calls come from the same
    // API. The Apple extension is preferred, then the ES 3 core, then the ANGLE pair, which needs
    // both of its extensions.
    if (ContextHasGLExtension("GL_APPLE_framebuffer_multisample"))
    {
        gStorageMultisample = Resolve<RenderbufferStorageMultisampleFn>("glRenderbufferStorageMultisampleAPPLE");
        gResolveApple = Resolve<ResolveMultisampleAppleFn>("glResolveMultisampleFramebufferAPPLE");
    }
    else if (major >= 3)
    {
        // Mesa hands out an ES 3 context for an ES 2.0 request; its core
        // multisampled renderbuffers and blit do the Apple extension's work.
        gStorageMultisample = Resolve<RenderbufferStorageMultisampleFn>("glRenderbufferStorageMultisample");
        gBlitFramebuffer = Resolve<BlitFramebufferFn>("glBlitFramebuffer");
    }
    else if (ContextHasGLExtension("GL_ANGLE_framebuffer_multisample") && ContextHasGLExtension("GL_ANGLE_framebuffer_blit"))
    {
        gStorageMultisample = Resolve<RenderbufferStorageMultisampleFn>("glRenderbufferStorageMultisampleANGLE");
        gBlitFramebuffer = Resolve<BlitFramebufferFn>("glBlitFramebufferANGLE");
    }
    // Multisampled storage is useless without a way to resolve it, so the flag asks for both.
    gSurface.msaaSupported = gStorageMultisample != nullptr && (gBlitFramebuffer != nullptr || gResolveApple != nullptr);
}

// A view of the live record, not a snapshot: its names and sizes change whenever the targets are
// rebuilt.
const GLESSurface& GetGLESSurface()
{
    return gSurface;
}

// Reuses a context that the shell state already holds and otherwise makes one. On failure the
// context is deleted and the pointer cleared, so a later call starts from the beginning.
bool InitGLES(bool headless, int width, int height)
{
    ShellState& state = GetShellState();
    int samples = GetAntiAliasingSamples(0);
    if (state.context == nullptr)
    {
        GLSurfaceFormat format = SurfaceFormatForSettings(samples);
        state.context = headless ? GLContext::CreateHeadless(width, height, format)
                                 : GLContext::CreateDefault("Tavro", width, height, format);
        if (state.context == nullptr)
            return false;
    }
    if (!state.context->MakeCurrent())
    {
        delete state.context;
        state.context = nullptr;
        return false;
    }
    // The choice of core or OES names depends on the version of the context that was just made
    // current.
    ResolveSurfaceCalls(state.context->GetFormat().clientVersion == 1);
    if (gFB.GenFramebuffers == nullptr || gFB.CheckFramebufferStatus == nullptr)
    {
        ErrorString("The GL context has no framebuffer objects");
        delete state.context;
        state.context = nullptr;
        return false;
    }
    // Forgets the names and flags of any earlier surface. With support back at false,
    // InitGLESSurface stores 0 samples unless the query below turns it on.
    gSurface = GLESSurface();
    // Mended: a context made again after a loss (the run loop already runs)
    // was built with the level's samples before its extensions were read,
    // so it reported no multisampling and went without until the next
    // present. At start-up the run loop's preparation reads them, after the
    // first level; the surface is built without samples until then.
    if (state.runLoopPrepared)
        QueryRenderingExtensions();
    gSurface.systemFramebuffer = state.context->GetMainFramebuffer();
    gSurface.systemWidth = state.context->GetWidth();
    gSurface.systemHeight = state.context->GetHeight();
    // The target size has to be known before InitGLESSurface, which compares it with the system
    // size to decide whether a scaling framebuffer is needed.
    ChooseTargetResolution(SettingsTargetResolution(), GetSurfaceDeviceGeneration(), gSurface.systemWidth,
                           gSurface.systemHeight, gSurface.targetWidth, gSurface.targetHeight);
    InitGLESSurface(SettingsUse32BitColor() ? kColorRGBA8 : kColorRGB565, kDepth16, samples);
    glViewport(0, 0, gSurface.targetWidth, gSurface.targetHeight);
    CheckGLESError(__FILE__, __LINE__);
    state.surfaceCreated = true;
    return true;
}

// Stores the formats and count, then rebuilds. The system and target sizes must already be in the
// record and the context must be current.
void InitGLESSurface(unsigned colorFormat, unsigned depthFormat, int samples)
{
    gSurface.colorFormat = colorFormat;
    gSurface.depthFormat = depthFormat;
    gSurface.use32BitColor = colorFormat != kColorRGB565;
    if (samples > 1 && !gSurface.msaaSupported)
        ConsolePrintf("Multisampling is unavailable on this GL context; rendering without anti-aliasing\n");
    // Without support, or for a negative count, 0 is stored. A count of 1 is kept as it is, but
    // MultisampleActive treats it as off.
    gSurface.msaaSamples = gSurface.msaaSupported && samples > 0 ? unsigned(samples) : 0u;
    CreateRenderTargets();
}

// The multisampled framebuffer is the source of the resolve, and the system one receives its image
// in the present step, so neither counts as a destination here.
bool IsMultisampleResolveNeeded(unsigned framebuffer)
{
    return MultisampleActive() && framebuffer != gSurface.msaaFramebuffer && framebuffer != gSurface.systemFramebuffer;
}

// Attaches the given objects to the framebuffer and resolves the multisampled frame into it. A
// name of 0 means none, a texture wins over a renderbuffer, and with neither the existing
// attachment stays. False means that nothing was touched; true means that the resolve was issued,
// as GL errors are just printed.
bool ResolveMultisampleInto(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer,
                            unsigned depthTexture, unsigned depthRenderbuffer)
{
    if (!IsMultisampleResolveNeeded(framebuffer) || gSurface.msaaFramebuffer == 0)
        return false;
    GLint bound = 0;
    // The draw and read bindings are both changed below, so the caller's framebuffer is noted here
    // and bound again at the end.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gFB.BindFramebuffer(kDrawFramebuffer, framebuffer);
    if (colorTexture != 0)
        gFB.FramebufferTexture2D(kDrawFramebuffer, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    else if (colorRenderbuffer != 0)
        gFB.FramebufferRenderbuffer(kDrawFramebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRenderbuffer);
    if (depthTexture != 0)
        gFB.FramebufferTexture2D(kDrawFramebuffer, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    else if (depthRenderbuffer != 0)
        gFB.FramebufferRenderbuffer(kDrawFramebuffer, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    gFB.BindFramebuffer(kReadFramebuffer, gSurface.msaaFramebuffer);
    ResolveBoundFramebuffers(GL_COLOR_BUFFER_BIT);
    gFB.BindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    CheckGLESError(__FILE__, __LINE__);
    return true;
}

bool CreateGLESGfxDevice(bool headless, int width, int height)
{
    if (!InitGLES(headless, width, height))
        return false;
    // A window's GL view takes the touches (and the multi-touch setting).
    if (!headless)
    {
        UIApplicationSetGLViewInWindow(true);
        SetInputWindow(GetShellState().context);
    }
    // The engine is told the target size rather than the system size, since that is the area it
    // renders into. InitGLES may have settled on a different target than first chosen, so the
    // record is read after it.
    ScreenManager& screen = GetScreenManager();
    if (ScreenManagerIPhone* device = dynamic_cast<ScreenManagerIPhone*>(&screen))
        device->SetNativeSize(gSurface.targetWidth, gSurface.targetHeight);
    else
        screen.SetWindowSize(gSurface.targetWidth, gSurface.targetHeight);
    SetRenderWindowRect(ScreenRect{0, 0, gSurface.targetWidth, gSurface.targetHeight});
    // After a context loss the device still exists and is kept; RemakeLostSurface then has it
    // rebuild its objects.
    if (IsGfxDevice())
        return true;
    // The capability detection reads which handheld this is.
    SetDeviceFactReaders(&GetDeviceGeneration, &IsSystemVersionInRange);
    // The factory must be in place before InitializeGfxDevice runs, as that is the step that makes
    // the device.
    SetGfxDeviceFactory(&CreatePlatformGfxDevice);
    return InitializeGfxDevice();
}

void DestroySurfaceWithContext()
{
    ShellState& state = GetShellState();
    if (state.context == nullptr)
        return;
    // The deletions below act on the current context, so this one is made current while it still
    // exists.
    state.context->MakeCurrent();
    if (IsGfxDevice())
        GetGfxDevice().GLFinish();
    // The input code was handed the context pointer, so it has to let go before the context is
    // deleted.
    SetInputWindow(nullptr);
    UIApplicationSetGLViewInWindow(false);
    DestroyRenderTargets();
    delete state.context;
    state.context = nullptr;
    state.surfaceCreated = false;
    // Clears the system framebuffer and sizes as well, so nothing refers to the deleted context.
    gSurface = GLESSurface();
    gDefaultFramebuffer = 0;
}

namespace
{
// The system size of the surface that was lost, for the one made again.
int gLostSurfaceWidth = 0, gLostSurfaceHeight = 0;
// Null until a function is installed, in which case a loss is handled without the callback.
SurfaceLostFunction* gSurfaceLost = nullptr;
} // namespace

// Holds a single function: a second call replaces the first, and null removes it.
void SetSurfaceLostFunction(SurfaceLostFunction* forgetGpuObjects)
{
    gSurfaceLost = forgetGpuObjects;
}

bool DropLostSurface()
{
    ShellState& state = GetShellState();
    if (state.context == nullptr || !state.context->IsLost())
        return false;
    ConsolePrintf("The GL context was lost; the surface is made again\n");
    // The size has to be read now, because the teardown below deletes the context that knows it.
    gLostSurfaceWidth = state.context->GetWidth();
    gLostSurfaceHeight = state.context->GetHeight();
    // What the layers above drew with went with the context.
    if (gSurfaceLost != nullptr)
        gSurfaceLost();
    // Runs after the callback, so the layers above drop their objects while the surface record and
    // context pointer are still there.
    DestroySurfaceWithContext();
    return true;
}

bool RemakeLostSurface(bool headless)
{
    // With a surface in place there is nothing to do, so this can be called every frame.
    if (GetShellState().surfaceCreated)
        return true;
    // A width of 0 means that no surface was ever lost. The remembered size is kept after a
    // failure, so the next try uses the same numbers.
    if (gLostSurfaceWidth <= 0 || !CreateGLESGfxDevice(headless, gLostSurfaceWidth, gLostSurfaceHeight))
    {
        ErrorString("The GL surface could not be made again after the context was lost");
        return false;
    }
    // The device outlived the old context, so the GPU objects it still names must be made again in
    // the new one.
    if (IsGfxDevice())
        GetGfxDevice().RebuildGpuObjects();
    return true;
}

// Changes the context's surface alone; the record and the render targets follow in
// RecreateSurface. Without a context it returns false.
bool ResizeSystemSurface(int width, int height)
{
    GLContext* context = GetShellState().context;
    return context != nullptr && context->Resize(width, height);
}

// Finishes pending drawing, takes over the new system size and rebuilds the targets. False means
// that there was no surface or that the headless resize failed; in the second case the targets are
// still rebuilt.
bool RecreateSurface(int systemWidth, int systemHeight)
{
    ShellState& state = GetShellState();
    if (!state.surfaceCreated || state.context == nullptr)
        return false;
    state.context->MakeCurrent();
    if (IsGfxDevice())
        GetGfxDevice().GLFinish();
    bool ok = true;
    // A window already has its size, so that is read again and the arguments are ignored. A
    // headless surface takes its size from them.
    if (state.context->GetKind() == GLContext::kWindowed)
        state.context->RefreshSize();
    else
        ok = state.context->Resize(systemWidth, systemHeight);
    // Read back from the context instead of the arguments, so the record holds the size the
    // surface really has.
    gSurface.systemWidth = state.context->GetWidth();
    gSurface.systemHeight = state.context->GetHeight();
    ScreenManager* screen = GetScreenManagerPtr();
    // Each dimension falls back to the system size by itself when the screen manager is absent or
    // reports nothing above 0.
    gSurface.targetWidth = screen != nullptr && screen->GetWidth() > 0 ? screen->GetWidth() : gSurface.systemWidth;
    gSurface.targetHeight = screen != nullptr && screen->GetHeight() > 0 ? screen->GetHeight() : gSurface.systemHeight;
    CreateRenderTargets();
    return ok;
}

unsigned GetDefaultFramebuffer()
{
    return gDefaultFramebuffer;
}

// Binds the read and draw targets together, which also ends the split that a resolve leaves
// behind.
void BindDefaultFramebuffer()
{
    gFB.BindFramebuffer(GL_FRAMEBUFFER, GetDefaultFramebuffer());
}

namespace
{
// A super-size screenshot's tiles are drawn where the engine draws a frame
// and resolved like one before each is read.
class SurfaceScreenshotTiles : public ScreenshotTileTargets
{
public:
    void BeforeTile() override { BindDefaultFramebuffer(); }
    // Leaves the single-sampled framebuffer bound, as the tile's pixels are read from it; the next
    // BeforeTile goes back to the drawing one.
    void AfterTile() override
    {
        ResolveFrame();
        gFB.BindFramebuffer(GL_FRAMEBUFFER, ResolvedFramebuffer());
    }
};
} // namespace

ScreenshotTileTargets& GetSurfaceScreenshotTileTargets()
{
    // Made on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static SurfaceScreenshotTiles targets;
    return targets;
}

void PresentSurface()
{
    ShellState& state = GetShellState();
    // A present during a surface resize would use targets that are being replaced, so the frame is
    // dropped.
    if (state.context == nullptr || state.paused || state.inSurfaceResize)
        return;
    state.context->MakeCurrent();
    PreparePresent();
    state.context->Present();
    CheckGLESError(__FILE__, __LINE__);
    // May replace the render targets, so the default framebuffer is bound after it; the next frame
    // then starts on the new one.
    AfterPresent();
    BindDefaultFramebuffer();
}

bool SurfaceIsWindowed()
{
    GLContext* context = GetShellState().context;
    return context != nullptr && context->GetKind() == GLContext::kWindowed;
}

// Asks the context first, since the window may have changed size since the last rebuild. Without a
// context the recorded size is returned.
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
        // A scissor left on by a frame would limit the clear to its rectangle; the viewport does
        // not limit a clear and is set for the drawing that follows.
        device.DisableScissor();
        device.Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
    }
    else
    {
        // Before the device exists there is no state cache to keep in step, so GL is called
        // directly.
        glViewport(0, 0, gSurface.targetWidth, gSurface.targetHeight);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    CheckGLESError(__FILE__, __LINE__);
}
