#pragma once

// The main framebuffer belongs to the application shell: it may be a
// scaling or a multisampled framebuffer that the shell rebuilds when the
// surface changes size. Devices ask the shell through this contract for the
// framebuffer to render into, for resolves of a multisampled one and, at
// the end of a frame, to present it; the shell installs its implementation
// once, at start-up.

class MainFramebufferShell
{
public:
    virtual ~MainFramebufferShell() {}
    // The GL name of the framebuffer the engine renders into.
    virtual unsigned GetMainFramebuffer() = 0;
    // Whether rendering is multisampled and `framebuffer` is not one of the
    // shell's own (so its contents need a resolve).
    virtual bool IsMultisampleActive(unsigned framebuffer) = 0;
    // Resolves the multisampled framebuffer through `framebuffer` into the
    // given targets; false (nothing done) when no resolve is needed.
    virtual bool ResolveMultisampleInto(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer,
                                        unsigned depthTexture, unsigned depthRenderbuffer) = 0;
    // The device's present of a finished frame: the shell shows the main
    // framebuffer (a shell may drop it, while paused for one). By default
    // nothing is shown beyond what the device has flushed.
    virtual void PresentFrame() {}
};

// Null uninstalls: the devices then take the framebuffer bound when they
// first switch targets as the main one, and nothing is multisampled.
void SetMainFramebufferShell(MainFramebufferShell* shell);
MainFramebufferShell* GetMainFramebufferShell();
