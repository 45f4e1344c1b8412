/*
 * Keeps a record of each GUI window between events and decides which window functions run for an
 * event. BeginWindows sends an input event to one target window, relying on the script handles the
 * preceding layout left in place. Declarations then refresh the records, and EndWindows runs the
 * functions for layout and repaint, drops undeclared windows in layout and releases the handles
 * after other events. CallWindowFunction sets up colours, clip and control IDs around a call.
 * Walks of the list are counted in walkDepth, so a dropped window stays allocated until the
 * outermost walk ends.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include <algorithm>
#include <cfloat>

#include "Runtime/IMGUI/GUIEvent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Null while no scripting side is installed, so each use here checks it first.
GUIWindowScripting* gScripting = nullptr;

// The mouse's offset from the dragged window's corner (screen space) and
// the window's size when the drag began. Only one control is hot at a time.
struct WindowDragState
{
    float offsetX = 0.0F;
    float offsetY = 0.0F;
    float width = 0.0F;
    float height = 0.0F;
} gDrag;

// The left and top edges are inside, the right and bottom ones are not: x = 10 with width 20
// covers 10 up to, but not including, 30. A point on the edge between two adjoining windows thus
// belongs to just one.
bool Contains(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

bool SameRect(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The handle is zeroed even when no scripting is installed, and zero is skipped, so releasing the
// same field twice does nothing the second time.
void Release(GUIScriptHandle& handle)
{
    if (handle != 0 && gScripting != nullptr)
        gScripting->ReleaseHandle(handle);
    handle = 0;
}

// Renumbering after the sort leaves the depths at 0, 1, 2 and so on, which keeps -1 free as a
// value in front of them all: -1, 0, 1 becomes 0, 1, 2. The sort is stable, so windows of equal
// depth, such as several new ones at -1, keep their list order.
void SortWindows(GUIWindowState& list)
{
    std::stable_sort(list.windows.begin(), list.windows.end(),
                     [](const GUIWindow* a, const GUIWindow* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < list.windows.size(); ++i)
        list.windows[i]->depth = (SInt32)i;
    list.needsSort = 0;
}

// A snapshot for walks that run script code: a window function can add, drop or reorder windows,
// which would invalidate iterators into the list. Windows declared during the walk are not in the
// copy and so are not called by it.
std::vector<SInt32> WindowIDs(const GUIWindowState& list)
{
    std::vector<SInt32> ids;
    ids.reserve(list.windows.size());
    for (const GUIWindow* window : list.windows)
        ids.push_back(window->id);
    return ids;
}

// Balances one walkDepth++. When a nested walk ends, the count goes from 2 to 1 and nothing is
// freed, since the outer walk may still be inside a retired window's function.
void EndWalk(GUIWindowState& list)
{
    if (--list.walkDepth > 0)
        return;
    for (GUIWindow* window : list.retired)
        delete window;
    list.retired.clear();
}

// Expects a sorted list, as the first hit is taken for the frontmost window. Each window is tested
// under its own matrix, and the last matrix tested stays set, so the caller has to restore the
// earlier one.
GUIWindow* FindWindowUnderMouse(GUIState& state, GUIWindowState& list)
{
    GUIEventRecord& event = state.GetCurrentEvent();
    for (GUIWindow* window : list.windows)
    {
        state.m_Clip.SetMatrix(event, window->matrix);
        if (Contains(window->rect, event.mousePosition))
            return window;
    }
    return nullptr;
}

// Runs one window with the GUI values DoWindow recorded for it. The colours, enabled flag and
// matrix stay changed on return; BeginWindows and EndWindows put them back through SavedGUIValues.
// Call it only with a walk open, because a nested layout inside the function may drop this very
// window.
void CallWindowFunction(GUIState& state, GUIWindowState& list, GUIWindow& window)
{
    GUIEventRecord& event = state.GetCurrentEvent();
    GUIOnGUIState& onGUI = state.m_OnGUIState;
    onGUI.color = window.color;
    onGUI.backgroundColor = window.backgroundColor;
    onGUI.contentColor = window.contentColor;
    onGUI.enabled = window.enabled;
    state.m_Clip.SetMatrix(event, window.matrix);

    // Remembered so that a window function run from inside another one hands currentWindow back to
    // the outer window.
    GUIWindow* outerWindow = list.currentWindow;
    list.currentWindow = &window;
    const bool focused = list.focusedWindow == window.id;
    if (event.type == kGUIRepaint && Contains(window.rect, event.mousePosition))
        state.m_MouseUsed = 1;
    // The background shows keyboard focus only if it was already being shown and this window is
    // focused; inside the function the flag follows the window's focus alone.
    const SInt32 savedShowKeyboard = onGUI.showKeyboardControl;
    onGUI.showKeyboardControl = (savedShowKeyboard != 0 && focused) ? 1 : 0;

    if (event.type == kGUIRepaint && gScripting != nullptr && window.style != 0)
        if (GUIStyle* style = gScripting->GetStyle(window.style))
        {
            GUIContent title;
            title.m_Text.Borrow(window.title.text, window.title.length);
            title.m_Tooltip.Borrow(window.tooltip.text, window.tooltip.length);
            title.m_Image = window.image;
            style->Draw(window.rect, title, Contains(window.rect, event.mousePosition), false, focused, false);
        }

    // Pushed after the background is drawn, so the clip applies to the function's content and not
    // to the window's own style.
    state.m_Clip.Push(event, window.rect, Vector2f(0, 0), Vector2f(0, 0), false);
    ControlIDList* savedList = state.m_CurrentIDList;
    state.BeginOnGUI(window.idList);
    onGUI.showKeyboardControl = focused ? 1 : 0;
    if (gScripting != nullptr)
        gScripting->CallWindowFunction(window);
    state.EndOnGUI();
    state.m_CurrentIDList = savedList;
    state.m_Clip.Pop(event);
    list.currentWindow = outerWindow;
    onGUI.showKeyboardControl = savedShowKeyboard;
}

// Calls the window functions of the IDs in order, skipping windows that a
// function dropped meanwhile.
void CallWindowFunctions(GUIState& state, GUIWindowState& list, const std::vector<SInt32>& ids)
{
    for (SInt32 id : ids)
        if (GUIWindow* window = list.Find(id))
            CallWindowFunction(state, list, *window);
}

// A copy of the values that window calls overwrite. Restoring is an explicit step, not a
// destructor's, because BeginWindows leaves a repaint without it.
struct SavedGUIValues
{
    explicit SavedGUIValues(GUIState& state)
        : matrix(state.m_Clip.GetMatrix()), color(state.m_OnGUIState.color),
          backgroundColor(state.m_OnGUIState.backgroundColor), contentColor(state.m_OnGUIState.contentColor),
          enabled(state.m_OnGUIState.enabled)
    {
    }
    void Restore(GUIState& state) const
    {
        state.m_Clip.SetMatrix(state.GetCurrentEvent(), matrix);
        state.m_OnGUIState.color = color;
        state.m_OnGUIState.backgroundColor = backgroundColor;
        state.m_OnGUIState.contentColor = contentColor;
        state.m_OnGUIState.enabled = enabled;
    }

    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    SInt32 enabled;
};

int CurrentWindowID()
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr || state->m_Windows == nullptr || state->m_Windows->currentWindow == nullptr)
        return -1;
    return state->m_Windows->currentWindow->id;
}

void FocusWindowOfControl(int id)
{
    if (GUIState* state = GetGUIStatePtr())
    {
        if (id == -1)
            UnfocusWindow(*state);
        else
            FocusWindow(*state, id);
    }
}
} // namespace

GUIWindow::~GUIWindow()
{
    ReleaseScriptObjects();
}

void GUIWindow::ReleaseScriptObjects()
{
    Release(function);
    Release(skin);
    Release(style);
}

// A dropped window moves from one list to the other, so no window is deleted twice.
GUIWindowState::~GUIWindowState()
{
    for (GUIWindow* window : windows)
        delete window;
    for (GUIWindow* window : retired)
        delete window;
}

GUIWindow* GUIWindowState::Find(int id) const
{
    for (GUIWindow* window : windows)
        if (window->id == id)
            return window;
    return nullptr;
}

// Passing null also removes the two hooks. Handles still held by windows after that are zeroed
// without being released, so windows should be destroyed before the scripting side goes.
void SetGUIWindowScripting(GUIWindowScripting* scripting)
{
    gScripting = scripting;
    SetGUICurrentWindowFunction(scripting != nullptr ? &CurrentWindowID : nullptr);
    SetGUIFocusWindowFunction(scripting != nullptr ? &FocusWindowOfControl : nullptr);
}

int GetCurrentWindowID()
{
    return CurrentWindowID();
}

// Creates or refreshes the record only; the function runs later, from BeginWindows or EndWindows.
// Returns the rectangle in force, which differs from clientRect after a move.
Rectf DoWindow(GUIState& state, int id, const Rectf& clientRect, GUIScriptHandle function,
               const GUIContent& title, GUIScriptHandle style, GUIScriptHandle skin, bool forceRect)
{
    if (state.m_Windows == nullptr)
        state.m_Windows = new GUIWindowState();
    GUIWindowState& list = *state.m_Windows;
    GUIWindow* window = list.Find(id);
    if (window == nullptr)
    {
        window = new GUIWindow();
        window->id = id;
        // In front of the sorted windows, whose depths start at 0; the next sort turns it into a
        // regular index.
        window->depth = -1;
        list.windows.push_back(window);
        list.needsSort = 1;
    }
    // After DragWindow or MoveWindow the stored rectangle wins for one declaration, and the script
    // learns of it through the return value. The next declaration uses clientRect again, so a
    // script that ignores the result sees its window jump back.
    if (window->moved)
        window->moved = 0;
    else
        window->rect = clientRect;
    window->title.CopyFrom(title.m_Text);
    window->tooltip.CopyFrom(title.m_Tooltip);
    window->image = title.m_Image;
    window->ReleaseScriptObjects();
    window->style = style;
    window->function = function;
    window->skin = skin;
    window->used = 1;
    // The GUI values are recorded at declaration because they may have changed by the time the
    // function runs.
    window->enabled = state.m_OnGUIState.enabled != 0 ? 1 : 0;
    window->color = state.m_OnGUIState.color;
    window->backgroundColor = state.m_OnGUIState.backgroundColor;
    window->contentColor = state.m_OnGUIState.contentColor;
    window->matrix = state.m_Clip.GetMatrix();
    window->forceRect = forceRect ? 1 : 0;
    return window->rect;
}

void DragWindow(GUIState& state, const Rectf& dragRect)
{
    GUIWindowState* list = state.m_Windows;
    GUIWindow* window = list != nullptr ? list->currentWindow : nullptr;
    if (window == nullptr)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    GUIEventRecord& event = state.GetCurrentEvent();
    // Requested for every event type, before the switch, so that the control keeps the same ID
    // from mouse down to mouse up.
    const int id = state.GetControlID(0, kGUIFocusPassive);
    switch (state.GetTypeForControl(event, id))
    {
    case kGUIMouseDown:
        if (Contains(dragRect, event.mousePosition))
        {
            state.m_Shared->hotControl = id;
            event.type = kGUIUsed;
            // The corner is taken to screen space, where the mouse is measured, since the window
            // itself moves during the drag. With an identity matrix, a window at (100, 50) and the
            // mouse at (130, 60) give the offset (30, 10).
            const Vector3f corner = window->matrix.MultiplyPoint3(Vector3f(window->rect.x, window->rect.y, 0));
            const Vector2f& mouse = state.m_Clip.GetAbsoluteMousePosition();
            gDrag.offsetX = mouse.x - corner.x;
            gDrag.offsetY = mouse.y - corner.y;
            gDrag.width = window->rect.width;
            gDrag.height = window->rect.height;
        }
        break;
    case kGUIMouseDrag:
        if (state.m_Shared->hotControl == id)
        {
            Matrix4x4f inverse;
            InvertMatrix4x4Full(window->matrix, inverse);
            const Vector2f& mouse = state.m_Clip.GetAbsoluteMousePosition();
            // The reverse of the mouse-down step: with offset (30, 10), a mouse at (200, 90) puts
            // the corner at (170, 80). The inverse matrix brings that back into the window's
            // space, and the size stays as it was when the drag began.
            const Vector3f p = inverse.MultiplyPoint3(Vector3f(mouse.x - gDrag.offsetX, mouse.y - gDrag.offsetY, 0));
            window->rect = Rectf(p.x, p.y, gDrag.width, gDrag.height);
            window->moved = 1;
            event.type = kGUIUsed;
        }
        break;
    case kGUIMouseUp:
        if (state.m_Shared->hotControl == id)
        {
            state.m_Shared->hotControl = 0;
            event.type = kGUIUsed;
        }
        break;
    default:
        break;
    }
}

// The ID is not checked against the list; if no such window is declared, the next layout resets
// the focus to -1.
void FocusWindow(GUIState& state, int id)
{
    if (state.m_Windows != nullptr)
        state.m_Windows->focusedWindow = id;
}

void UnfocusWindow(GUIState& state)
{
    if (state.m_Windows != nullptr)
        state.m_Windows->focusedWindow = -1;
}

// Takes effect at the next sort. With depths 0, 1, 2 the window gets -1; a second call before the
// sort gives its window -2, so the latest call wins.
void BringWindowToFront(GUIState& state, int id)
{
    GUIWindowState* list = state.m_Windows;
    GUIWindow* window = list != nullptr ? list->Find(id) : nullptr;
    if (window == nullptr)
        return;
    int smallest = 0;
    for (const GUIWindow* other : list->windows)
        smallest = std::min(smallest, (int)other->depth);
    window->depth = smallest - 1;
    list->needsSort = 1;
}

// The mirror of BringWindowToFront: with depths 0, 1, 2 the window gets 3 and sorts last.
void BringWindowToBack(GUIState& state, int id)
{
    GUIWindowState* list = state.m_Windows;
    GUIWindow* window = list != nullptr ? list->Find(id) : nullptr;
    if (window == nullptr)
        return;
    int largest = 0;
    for (const GUIWindow* other : list->windows)
        largest = std::max(largest, (int)other->depth);
    window->depth = largest + 1;
    list->needsSort = 1;
}

void BeginWindows(GUIState& state, bool beginClip)
{
    GUIWindowState* list = state.m_Windows;
    if (list == nullptr)
        return;
    GUIEventRecord& event = state.GetCurrentEvent();
    SavedGUIValues saved(state);
    if (beginClip)
        state.m_Clip.BeginOnGUI(event);
    if (list->needsSort)
        SortWindows(*list);

    // Must be matched by EndWalk on both ways out, or retired windows would never be freed.
    list->walkDepth++;
    SInt32 targetID = 0;
    bool hasTarget = false;
    switch (event.type)
    {
    case kGUIMouseDown:
    case kGUIScrollWheel:
    {
        list->focusedWindow = -1;
        if (GUIWindow* window = FindWindowUnderMouse(state, *list))
        {
            // The list was sorted above, so -1 is lower than all other depths, and sorting at once
            // brings the clicked window to the front before its function runs.
            window->depth = -1;
            list->focusedWindow = window->id;
            SortWindows(*list);
            targetID = window->id;
            hasTarget = true;
        }
        break;
    }
    case kGUIMouseUp:
    case kGUIMouseMove:
    case kGUIMouseDrag:
        // While a control is hot, events go to the focused window even if the mouse has left it,
        // so a fast drag does not lose its window.
        if (state.m_Shared->hotControl != 0)
        {
            targetID = list->focusedWindow;
            hasTarget = true;
        }
        else if (GUIWindow* window = FindWindowUnderMouse(state, *list))
        {
            targetID = window->id;
            hasTarget = true;
        }
        break;
    case 9:
    case 10:
    case 15:
        if (GUIWindow* window = FindWindowUnderMouse(state, *list))
        {
            targetID = window->id;
            hasTarget = true;
        }
        break;
    case kGUIRepaint:
        // Nothing is restored here: the repaint's clip stays open for the
        // behaviours and the windows' own end.
        EndWalk(*list);
        return;
    case kGUILayout:
        // DoWindow sets the mark again; EndWindows drops the windows still unmarked.
        for (GUIWindow* window : list->windows)
            window->used = 0;
        break;
    // Event types not listed above go to the focused window, wherever the mouse is.
    default:
        targetID = list->focusedWindow;
        hasTarget = true;
        break;
    }
    if (hasTarget)
        if (GUIWindow* window = list->Find(targetID))
            if (window->function != 0)
                CallWindowFunction(state, *list, *window);
    EndWalk(*list);
    saved.Restore(state);
    if (beginClip)
        state.m_Clip.EndOnGUI(event);
}

// Input events have had their window call in BeginWindows, so for them only the handles are
// released here.
void EndWindows(GUIState& state)
{
    GUIWindowState* list = state.m_Windows;
    if (list == nullptr)
        return;
    GUIEventRecord& event = state.GetCurrentEvent();
    SavedGUIValues saved(state);
    list->walkDepth++;
    if (event.type == kGUIRepaint)
    {
        std::vector<SInt32> ids = WindowIDs(*list);
        // Index 0 is the front, so the reversed order paints the front window last, over the
        // others.
        std::reverse(ids.begin(), ids.end());
        CallWindowFunctions(state, *list, ids);
    }
    else if (event.type == kGUILayout)
    {
        bool focusKept = false;
        // Counts down so that an erase shifts only entries already visited; an empty list skips
        // the loop.
        for (size_t i = list->windows.size(); i-- > 0;)
        {
            GUIWindow* window = list->windows[i];
            if (!window->used)
            {
                list->windows.erase(list->windows.begin() + i);
                if (list->currentWindow == window)
                    list->currentWindow = nullptr;
                window->ReleaseScriptObjects();
                // Not deleted here: this layout may be nested in the function of the window being
                // dropped.
                list->retired.push_back(window);
                list->needsSort = 1;
            }
            else if (window->id == list->focusedWindow)
            {
                focusKept = true;
            }
        }
        if (!focusKept)
            list->focusedWindow = -1;
        if (list->needsSort)
            SortWindows(*list);
        CallWindowFunctions(state, *list, WindowIDs(*list));
    }
    EndWalk(*list);
    saved.Restore(state);
    // A layout keeps its handles because the next event's BeginWindows calls the functions before
    // the scripts declare their windows again.
    if (event.type != kGUILayout)
        ReleaseWindowScriptObjects(*list);
}

Rectf GetWindowRect(GUIState& state, int id)
{
    GUIWindow* window = state.m_Windows != nullptr ? state.m_Windows->Find(id) : nullptr;
    return window != nullptr ? window->rect : Rectf(0, 0, 0, 0);
}

// An unchanged rectangle does not set the flag, so the next declaration still follows the script's
// clientRect.
void MoveWindow(GUIState& state, int id, const Rectf& rect)
{
    GUIWindow* window = state.m_Windows != nullptr ? state.m_Windows->Find(id) : nullptr;
    if (window != nullptr && !SameRect(window->rect, rect))
    {
        window->rect = rect;
        window->moved = 1;
    }
}

Rectf GetWindowsBounds(GUIState& state)
{
    if (state.m_Windows == nullptr)
        return Rectf(0, 0, 0, 0);
    float left = FLT_MAX, top = FLT_MAX;
    float right = 0.0F, bottom = 0.0F; // the starting rectangle's right and bottom edges
    // Windows (10, 10, 100, 50) and (50, 30, 100, 100) reach right to 150 and down to 130, which
    // gives (10, 10, 140, 120).
    for (const GUIWindow* window : state.m_Windows->windows)
    {
        const Rectf& r = window->rect;
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    // An existing but empty list yields an inverted rectangle, unlike the zero one returned when
    // there is no list.
    if (state.m_Windows->windows.empty())
        return Rectf(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    return Rectf(left, top, right - left, bottom - top);
}

GUIWindow* GetFocusedWindow(GUIState& state)
{
    GUIWindowState* list = state.m_Windows;
    return list != nullptr ? list->Find(list->focusedWindow) : nullptr;
}

void ReleaseWindowScriptObjects(GUIWindowState& windows)
{
    for (GUIWindow* window : windows.windows)
        window->ReleaseScriptObjects();
}

// Null is accepted. The pointer is passed by value, so its holder has to clear its own copy.
void DestroyWindowState(GUIWindowState* windows)
{
    delete windows;
}
