#pragma once
// The device's screen manager: the native size of the rendering surface,
// resolution requests turned into a portrait or landscape size for the
// current orientation, a fixed refresh rate of 60, the sleep timeout on the
// idle timer and the screen density.

#include "Runtime/Graphics/ScreenManager.h"

struct ScreenRect
{
    int x, y, width, height;
};

class ScreenManagerIPhone : public ScreenManager
{
public:
    ScreenManagerIPhone();

    // The size is the rendering surface's; the full-screen flag is the state
    // reported afterwards (the shell's window keeps its size).
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    ScreenResolution GetCurrentResolution() const override;
    int GetSleepTimeout() const override;
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    float GetDPI() const override;
    void SetScreenOrientation(int orientation) override;

    // The surface's target size at creation; also the current size.
    void SetNativeSize(int width, int height);
    int GetNativeWidth() const { return m_NativeWidth; }
    int GetNativeHeight() const { return m_NativeHeight; }

private:
    int m_NativeWidth;
    int m_NativeHeight;
};

// Installs the device's screen manager as the one InitScreenManager makes.
void InstallScreenManagerIPhone();

// The render manager's window rectangle: the screen manager sets it when a
// resolution is taken. Until the render loop owns it, it lives here; the
// callback (when set) hears every change.
const ScreenRect& GetRenderWindowRect();
void SetRenderWindowRect(const ScreenRect& rect);
typedef void (*RenderWindowRectCallback)(const ScreenRect& rect);
void SetRenderWindowRectCallback(RenderWindowRectCallback callback);

// A new quality level's anti-aliasing or sync count asks for the resolution
// in use again and marks that the next resolution taken rebuilds the drawing
// surface, which then takes them; the shell hears it through the callback
// and rebuilds (a change of size rebuilds the surface on its own).
typedef void (*DrawingSurfaceRebuildCallback)();
void SetDrawingSurfaceRebuildCallback(DrawingSurfaceRebuildCallback callback);
void RebuildDrawingSurfaceWithNextResolution();

// Device settings the screen manager reads: whether the system may dim the
// screen when idle (the idle timer), and the screen density.
bool GetScreenCanDarken();
void SetScreenCanDarken(bool canDarken);
typedef void (*ScreenCanDarkenCallback)(bool canDarken);
void SetScreenCanDarkenCallback(ScreenCanDarkenCallback callback);
float GetScreenDPI();
void SetScreenDPI(float dpi);
