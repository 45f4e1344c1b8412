#pragma once
// The engine's view of the screen: its size in pixels, full screen, the
// orientation and the orientations automatic rotation may choose, the cursor
// state, and resolution changes requested by scripts, applied once per frame
// by ApplyRequests. The base has default bodies; the shell derives its own
// screen manager and installs a factory for it.

#include <vector>

struct ScreenResolution
{
    int width;
    int height;
    int refreshRate;
};

class ScreenManager
{
public:
    ScreenManager();
    virtual ~ScreenManager() {}

    // Virtual operations, in the order the shell overrides them.
    virtual void ApplyRequests();
    // The frame's screen step: applies what was requested since the last.
    void Update() { ApplyRequests(); }
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    virtual std::vector<ScreenResolution> GetResolutions() const { return std::vector<ScreenResolution>(); }
    virtual ScreenResolution GetCurrentResolution() const;
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    virtual bool GetReservedA() const { return true; }
    virtual void SetReservedA(bool) {}
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual bool GetReservedB() const { return true; }
    virtual void SetReservedB(bool) {}
    virtual bool GetCursorFlag() const { return m_CursorFlag; }
    virtual void SetCursorFlag(bool flag);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual int GetRequestedWidth() const { return m_RequestedWidth; }
    virtual int GetRequestedHeight() const { return m_RequestedHeight; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_IsFullscreen; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    virtual void SetWindowSize(int width, int height);

    // Nothing changes until the next ApplyRequests.
    void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    void RequestFullscreen(bool fullscreen);
    void SetIsFullscreenImmediate(bool fullscreen);
    void SetAutorotateBit(int orientationBit, bool allowed);
    bool IsOrientationAllowed(int orientationBit) const { return (m_AllowedAutorotateMask & orientationBit) != 0; }
    int GetAllowedAutorotateMask() const { return m_AllowedAutorotateMask; }
    void SetHasFocus(bool focus);
    bool GetHasFocus() const { return m_HasFocus; }
    // Whether the pointer lies over the window; the player loop sets it at
    // the start of each frame it renders itself.
    void SetMouseInsideWindow(bool inside) { m_MouseInsideWindow = inside; }
    bool GetMouseInsideWindow() const { return m_MouseInsideWindow; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    // The scripting API writes the requested orientation directly. Values
    // outside 0..5 are refused with an error: the shell indexes its
    // orientation tables with it.
    bool SetRequestedOrientation(int orientation);

protected:
    int m_RequestedWidth;
    int m_RequestedHeight;
    int m_RequestedFullscreenChange;
    int m_RequestedRefreshRate;
    int m_Unused0;
    bool m_RequestedFullscreen;
    bool m_Unused1;
    bool m_HasFocus;
    bool m_CursorFlag;
    bool m_IsFullscreen;
    int m_Width;
    int m_Height;
    int m_AllowedAutorotateMask;
    int m_ScreenOrientation;
    int m_RequestedOrientation;
    bool m_MouseInsideWindow;
};

// Orientation bits of the allowed-rotation mask.
enum
{
    kAutorotateToPortrait = 1,
    kAutorotateToPortraitUpsideDown = 2,
    kAutorotateToLandscapeLeft = 4,
    kAutorotateToLandscapeRight = 8,
};

// The one instance; InitScreenManager makes it with the installed factory
// (the shell's) or, without one, the base.
typedef ScreenManager* (*ScreenManagerFactory)();
void SetScreenManagerFactory(ScreenManagerFactory factory);
void InitScreenManager();
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();

// Called by SetAutorotateBit before the mask changes; the shell marks its
// orientation settings as changed here.
typedef void (*OrientationMaskChangedCallback)();
void SetOrientationMaskChangedCallback(OrientationMaskChangedCallback callback);
