/*
 * Keeps the window's size, focus and orientation state, and holds resolution and fullscreen
 * requests until ApplyRequests carries them out. Both kinds of request end in
 * SetResolutionImmediate, which does nothing in this base. One global instance, made by the
 * factory if one is set, serves all callers.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
ScreenManager* gScreenManager = nullptr;
ScreenManagerFactory gFactory = nullptr;
OrientationMaskChangedCallback gMaskChanged = nullptr;
} // namespace

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1), m_RequestedHeight(-1), m_RequestedFullscreenChange(-1), m_RequestedRefreshRate(-1),
      m_Unused0(0), m_RequestedFullscreen(false), m_Unused1(true), m_HasFocus(true), m_CursorFlag(false),
      m_IsFullscreen(false), m_Width(0), m_Height(0), m_AllowedAutorotateMask(0), m_ScreenOrientation(1),
      m_RequestedOrientation(0), m_MouseInsideWindow(false)
{
}

// Resolution goes first, so a fullscreen request made alongside it starts from the size then in
// force.
void ScreenManager::ApplyRequests()
{
    // A request with only one side set waits for the other.
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        int width = m_RequestedWidth, height = m_RequestedHeight;
        // Pending values are reset to -1, meaning no request, before the call, so a new request
        // made during it is not wiped out.
        m_RequestedWidth = -1;
        m_RequestedHeight = -1;
        SetResolutionImmediate(width, height, m_RequestedFullscreen, m_RequestedRefreshRate);
    }
    if (m_RequestedFullscreenChange != -1)
    {
        bool fullscreen = m_RequestedFullscreenChange != 0;
        m_RequestedFullscreenChange = -1;
        SetIsFullscreenImmediate(fullscreen);
    }
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    return ScreenResolution{GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetCursorFlag(bool flag)
{
    m_CursorFlag = flag;
    // Passing the current value back makes SetShowCursor run again now that the flag has changed.
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetWindowSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
}

// Replaces any resolution request still waiting; only the last one before ApplyRequests counts.
void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::RequestFullscreen(bool fullscreen)
{
    m_RequestedFullscreenChange = fullscreen ? 1 : 0;
}

void ScreenManager::SetIsFullscreenImmediate(bool fullscreen)
{
    // Where fullscreen is disallowed a request for it counts as windowed, so a windowed screen
    // returns just below.
    bool effective = fullscreen && !DeviceCaps.disallowFullscreen;
    if (effective == IsFullScreen())
        return;
    SetResolutionImmediate(GetWidth(), GetHeight(), effective, 0);
}

void ScreenManager::SetAutorotateBit(int orientationBit, bool allowed)
{
    if (gMaskChanged != nullptr)
        gMaskChanged();
    // Only the given bits change: clearing 4 in a mask of 5 leaves 1.
    if (allowed)
        m_AllowedAutorotateMask |= orientationBit;
    else
        m_AllowedAutorotateMask &= ~orientationBit;
}

bool ScreenManager::SetRequestedOrientation(int orientation)
{
    // A value outside 0 to 5 leaves the earlier request in place.
    if (orientation < 0 || orientation > 5)
    {
        ErrorString(FormatToString("Screen.orientation: unknown orientation %d ignored", orientation));
        return false;
    }
    m_RequestedOrientation = orientation;
    return true;
}

void ScreenManager::SetHasFocus(bool focus)
{
    m_HasFocus = focus;
    // Losing focus unlocks the cursor; regaining it does not lock it again.
    if (!focus)
        SetLockCursor(false);
}

void SetScreenManagerFactory(ScreenManagerFactory factory)
{
    gFactory = factory;
}

void InitScreenManager()
{
    if (gScreenManager != nullptr)
        return;
    // The factory is consulted only here, so it must be set before the first call to this or to
    // GetScreenManager.
    gScreenManager = gFactory != nullptr ? gFactory() : new ScreenManager();
}

void ReleaseScreenManager()
{
    delete gScreenManager;
    // Clearing the pointer lets a later InitScreenManager build a new instance.
    gScreenManager = nullptr;
}

ScreenManager& GetScreenManager()
{
    // Callers that run before start-up (tools, tests) get the base rather
    // than a null reference.
    if (gScreenManager == nullptr)
        InitScreenManager();
    return *gScreenManager;
}

// Unlike GetScreenManager this never creates one, so callers must handle null.
ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}

void SetOrientationMaskChangedCallback(OrientationMaskChangedCallback callback)
{
    gMaskChanged = callback;
}
