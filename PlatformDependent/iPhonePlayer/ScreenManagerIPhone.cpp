#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
ScreenRect gWindowRect = {0, 0, 0, 0};
RenderWindowRectCallback gWindowRectCallback = nullptr;
DrawingSurfaceRebuildCallback gSurfaceRebuildCallback = nullptr;
bool gRebuildWithNextResolution = false;
bool gScreenCanDarken = true;
ScreenCanDarkenCallback gCanDarkenCallback = nullptr;
// The density of the device's first screens; the shell replaces it with the
// display's own when it knows one.
float gScreenDPI = 160.0f;

ScreenManager* MakeScreenManagerIPhone()
{
    return new ScreenManagerIPhone();
}
} // namespace

ScreenManagerIPhone::ScreenManagerIPhone() : m_NativeWidth(0), m_NativeHeight(0)
{
}

void ScreenManagerIPhone::SetNativeSize(int width, int height)
{
    m_NativeWidth = width;
    m_NativeHeight = height;
    m_Width = width;
    m_Height = height;
}

bool ScreenManagerIPhone::SetResolutionImmediate(int width, int height, bool fullscreen, int)
{
    bool native = width == m_NativeWidth && height == m_NativeHeight;
    if (!native && DeviceCaps.npotSupport == 0)
    {
        ConsolePrintf("NPOT RTs are not supported: ignoring SetResolution\n");
        return false;
    }
    // A request that could never make a surface is refused the same way, so
    // a script's negative or zero size cannot reach the surface rebuild.
    if (width <= 0 || height <= 0)
    {
        ErrorString(FormatToString("Screen.SetResolution: invalid size %dx%d ignored", width, height));
        return false;
    }
    int big = width > height ? width : height;
    int small = width > height ? height : width;
    if (m_ScreenOrientation == 3 || m_ScreenOrientation == 4)
    {
        m_Width = big;
        m_Height = small;
    }
    else if (m_ScreenOrientation == 1 || m_ScreenOrientation == 2)
    {
        m_Width = small;
        m_Height = big;
    }
    SetRenderWindowRect(ScreenRect{0, 0, m_Width, m_Height});
    if (fullscreen != m_IsFullscreen)
    {
        m_IsFullscreen = fullscreen;
        LogString(FormatToString("Screen: %s at %dx%d", m_IsFullscreen ? "full screen" : "windowed", m_Width, m_Height));
    }
    if (gRebuildWithNextResolution)
    {
        gRebuildWithNextResolution = false;
        if (gSurfaceRebuildCallback != nullptr)
            gSurfaceRebuildCallback();
    }
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return ScreenResolution{m_Width, m_Height, 60};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    return GetScreenCanDarken() ? 15 : -1;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    SetScreenCanDarken(timeout != -1);
}

float ScreenManagerIPhone::GetDPI() const
{
    return GetScreenDPI();
}

void ScreenManagerIPhone::SetScreenOrientation(int orientation)
{
    if (orientation == m_ScreenOrientation || orientation > 5)
        return;
    m_ScreenOrientation = orientation;
    int width = m_RequestedWidth != -1 ? m_RequestedWidth : m_Width;
    int height = m_RequestedHeight != -1 ? m_RequestedHeight : m_Height;
    SetResolutionImmediate(width, height, m_IsFullscreen, 60);
}

void SetDrawingSurfaceRebuildCallback(DrawingSurfaceRebuildCallback callback)
{
    gSurfaceRebuildCallback = callback;
}

void RebuildDrawingSurfaceWithNextResolution()
{
    gRebuildWithNextResolution = true;
}

void InstallScreenManagerIPhone()
{
    SetScreenManagerFactory(&MakeScreenManagerIPhone);
}

const ScreenRect& GetRenderWindowRect()
{
    return gWindowRect;
}

void SetRenderWindowRect(const ScreenRect& rect)
{
    gWindowRect = rect;
    if (gWindowRectCallback != nullptr)
        gWindowRectCallback(rect);
}

void SetRenderWindowRectCallback(RenderWindowRectCallback callback)
{
    gWindowRectCallback = callback;
}

bool GetScreenCanDarken()
{
    return gScreenCanDarken;
}

void SetScreenCanDarken(bool canDarken)
{
    gScreenCanDarken = canDarken;
    if (gCanDarkenCallback != nullptr)
        gCanDarkenCallback(canDarken);
}

void SetScreenCanDarkenCallback(ScreenCanDarkenCallback callback)
{
    gCanDarkenCallback = callback;
}

float GetScreenDPI()
{
    return gScreenDPI;
}

void SetScreenDPI(float dpi)
{
    if (dpi > 0.0f)
        gScreenDPI = dpi;
}
