#pragma once

// GUI windows: the only retained objects of the immediate-mode GUI. Scripts
// declare each window every GUI pass; the list keeps one record per window
// ID, orders the windows by depth (index 0 is the front), routes input to
// the window under the mouse or to the focused one, runs every window's
// function in layout and repaint (back to front), lets a window be dragged
// and forgets windows a layout pass did not declare.
//
// The window function, skin and style are script objects: the list keeps
// them through handles of the scripting side, which installs the one
// GUIWindowScripting that makes, releases and calls them.

#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/TextUtil.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

class GUIStyle;
struct GUIContent;

typedef uintptr_t GUIScriptHandle;

struct GUIWindow
{
    GUIWindow() = default;
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;
    ~GUIWindow();

    void ReleaseScriptObjects();

    SInt32 id = 0;
    ControlIDList idList;
    Rectf rect;
    SInt32 depth = 0;
    UTF16Text title;
    UTF16Text tooltip;
    SInt32 image = 0;
    UInt8 used = 0;
    UInt8 moved = 0;
    UInt8 forceRect = 0;
    GUIScriptHandle function = 0;
    GUIScriptHandle skin = 0;
    GUIScriptHandle style = 0;
    ColorRGBAf color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    ColorRGBAf backgroundColor = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    ColorRGBAf contentColor = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    Matrix4x4f matrix;
    UInt8 enabled = 1;
};

struct GUIWindowState
{
    GUIWindowState() = default;
    GUIWindowState(const GUIWindowState&) = delete;
    GUIWindowState& operator=(const GUIWindowState&) = delete;
    ~GUIWindowState();

    GUIWindow* Find(int id) const;

    std::vector<GUIWindow*> windows;
    SInt32 focusedWindow = -1;
    UInt8 needsSort = 0;
    GUIWindow* currentWindow = nullptr;
    // Window functions may declare windows or run a nested begin or end of
    // the windows while the list is walked: walks go by window ID, and a
    // window dropped meanwhile is freed only when the outermost walk ends.
    int walkDepth = 0;
    std::vector<GUIWindow*> retired;
};

// What the window list needs of the scripting side.
class GUIWindowScripting
{
public:
    virtual ~GUIWindowScripting() = default;
    virtual void ReleaseHandle(GUIScriptHandle handle) = 0;
    // The native style behind a style handle, or null when it has none.
    virtual GUIStyle* GetStyle(GUIScriptHandle style) = 0;
    // Runs the window's function through the managed window-call entry with
    // the window's width and height.
    virtual void CallWindowFunction(const GUIWindow& window) = 0;
};
void SetGUIWindowScripting(GUIWindowScripting* scripting);

// Takes over the three handles (releasing the window's earlier ones).
Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, GUIScriptHandle function,
               const GUIContent& title, GUIScriptHandle style, GUIScriptHandle skin, bool forceRect);
void DragWindow(GUIState& state, const Rectf& dragRect);
void FocusWindow(GUIState& state, int id);
void UnfocusWindow(GUIState& state);
void BringWindowToFront(GUIState& state, int id);
void BringWindowToBack(GUIState& state, int id);
void BeginWindows(GUIState& state, bool beginClip);
void EndWindows(GUIState& state);
Rectf GetWindowRect(GUIState& state, int id);
void MoveWindow(GUIState& state, int id, const Rectf& rect);
Rectf GetWindowsBounds(GUIState& state);
GUIWindow* GetFocusedWindow(GUIState& state);
void ReleaseWindowScriptObjects(GUIWindowState& windows);
void DestroyWindowState(GUIWindowState* windows);
// The ID of the window whose function runs now, -1 outside window functions.
int GetCurrentWindowID();
