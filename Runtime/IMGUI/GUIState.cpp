/*
 * Holds the state behind a GUI callback and hands out control IDs. BeginOnGUI resets the
 * per-callback values and rewinds the owner's ID list, controls then ask for IDs in call order,
 * and EndOnGUI frees the callback's strings and detaches the list. During a key press the list
 * also notes the controls around the focused one, which GetNextKeyboardControl later uses to move
 * the focus. Keyboard focus, control names and windows belong to the state only between
 * TakeKeyboardState and ReturnKeyboardState.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/GUIWindows.h"

namespace
{
GUIState* gGUIState = nullptr;
GUICurrentWindowFunction* gCurrentWindow = nullptr;
GUIFocusWindowFunction* gFocusWindow = nullptr;
GUIMakeMasterEventCurrentFunction* gMakeMasterEventCurrent = nullptr;
} // namespace

GUISharedState& GetGUISharedState()
{
    // Lives for the process: IDs handed out are never handed out again.
    static GUISharedState* shared = new GUISharedState();
    return *shared;
}

void SetGUICurrentWindowFunction(GUICurrentWindowFunction* function)
{
    gCurrentWindow = function;
}

void SetGUIFocusWindowFunction(GUIFocusWindowFunction* function)
{
    gFocusWindow = function;
}

void SetGUIMakeMasterEventCurrentFunction(GUIMakeMasterEventCurrentFunction* function)
{
    gMakeMasterEventCurrent = function;
}

// ControlIDList

void ControlIDList::BeginOnGUI()
{
    // The entries stay and only the cursor rewinds, which is how the same controls get the same
    // IDs again. A tabState of 1 means the focused control has not been met, 2 that it was the
    // latest focusable one, 3 that its successor is known; -1 stands for no control.
    tabState = 1;
    firstKeyboardControl = lastKeyboardControl = previousKeyboardControl = nextKeyboardControl = -1;
    hasKeyboardControl = 0;
    cursor = 0;
}

SInt32 ControlIDList::GetNext(int hint, bool focusable)
{
    // The search only goes forward. With hints 5, 7, 8 stored, asking for 5 and then 8 skips 7 and
    // still finds the old ID of 8.
    for (size_t k = cursor; k < entries.size(); ++k)
    {
        if (entries[k].hint == hint)
        {
            cursor = (UInt32)k + 1;
            return entries[k].id;
        }
    }
    GUISharedState& shared = GetGUISharedState();
    SInt32 id = shared.nextControlID++;
    // A new entry goes to the end and the cursor moves past it, so later requests in the same pass
    // get new IDs too, even for hints stored earlier.
    entries.push_back(ControlIDEntry{hint, id, (UInt8)(focusable ? 1 : 0)});
    cursor = (UInt32)entries.size();
    return id;
}

SInt32 ControlIDList::GetControlID(int hint, int focusType)
{
    bool focusable = focusType != kGUIFocusNative && focusType != kGUIFocusPassive;
    GUIState& state = GetGUIState();
    const GUIEventRecord& event = state.GetCurrentEvent();
    // A used event yields -1 and leaves the cursor where it is.
    if (event.type == kGUIUsed)
        return -1;
    SInt32 id = GetNext(hint, focusable);
    if (event.type == kGUIKeyDown && state.m_OnGUIState.enabled == 1 && focusable)
    {
        // With focusable IDs 4, 5, 6 and the focus on 5, first and previous become 4, next and
        // last become 6. If the focus is not in this list, previous ends as the last ID, but
        // hasKeyboardControl stays 0.
        if (tabState == 1)
        {
            if (firstKeyboardControl == -1)
                firstKeyboardControl = id;
            if (id == state.m_KeyboardControl)
            {
                tabState = 2;
                hasKeyboardControl = 1;
            }
            else
                previousKeyboardControl = id;
        }
        else if (tabState == 2)
        {
            nextKeyboardControl = id;
            tabState = 3;
        }
        lastKeyboardControl = id;
    }
    return id;
}

SInt32 GetNextKeyboardControl(const std::vector<ControlIDList*>& lists, bool forward)
{
    const int n = (int)lists.size();
    if (n == 0)
        return 0;
    int current = -1;
    for (int i = 0; i < n; ++i)
        if (lists[i]->hasKeyboardControl)
        {
            current = i;
            break;
        }
    if (forward)
    {
        if (current >= 0 && lists[current]->nextKeyboardControl != -1)
            return lists[current]->nextKeyboardControl;
        // No successor in the focused list, so the search starts at the following list and wraps
        // round, reaching the focused list itself last.
        int start = current >= 0 ? current + 1 : 0;
        for (int k = 0; k < n; ++k)
        {
            const ControlIDList* list = lists[(start + k) % n];
            if (list->firstKeyboardControl != -1)
                return list->firstKeyboardControl;
        }
        return 0;
    }
    if (current >= 0 && lists[current]->previousKeyboardControl != -1)
        return lists[current]->previousKeyboardControl;
    // Adding n keeps the index from going negative: with three lists and the focus in list 0,
    // start is 2 and the order is 2, 1, 0.
    int start = current >= 0 ? current - 1 + n : n - 1;
    for (int k = 0; k < n; ++k)
    {
        const ControlIDList* list = lists[(start - k + n) % n];
        if (list->lastKeyboardControl != -1)
            return list->lastKeyboardControl;
    }
    return 0;
}

// Keyboard and callback state

GUIKeyboardState::~GUIKeyboardState()
{
    // Frees what is held between dispatches; during one, both pointers are null because the GUI
    // state owns the objects.
    delete namedControls;
    DestroyWindowState(windows);
    windows = nullptr;
}

GUIOnGUIState::GUIOnGUIState()
    : color(1.0F, 1.0F, 1.0F, 1.0F), backgroundColor(1.0F, 1.0F, 1.0F, 1.0F), contentColor(1.0F, 1.0F, 1.0F, 1.0F),
      enabled(1), changed(0), depth(0), showKeyboardControl(1), nextControlName(nullptr), mouseTooltip(nullptr),
      tooltip(nullptr), keyboardTooltip(nullptr)
{
}

void GUIOnGUIState::SetMouseTooltip(const UTF16Text& text)
{
    delete mouseTooltip;
    mouseTooltip = new UTF16Text(text);
}

void GUIOnGUIState::SetTooltip(const UTF16Text& text)
{
    delete tooltip;
    tooltip = new UTF16Text(text);
}

void GUIOnGUIState::EndOnGUI()
{
    // Also run by the destructor, so the pointers must be nulled after the deletes or a second run
    // would free them again.
    delete nextControlName;
    delete mouseTooltip;
    delete tooltip;
    delete keyboardTooltip;
    nextControlName = nullptr;
    mouseTooltip = tooltip = keyboardTooltip = nullptr;
}

// GUIState

GUIState::GUIState()
    : m_KeyboardControl(0), m_NamedControls(nullptr), m_Windows(nullptr), m_CurrentIDList(nullptr), m_MouseUsed(0),
      m_Shared(&GetGUISharedState()), m_OnGUIDepth(0), m_CurrentEvent(&m_OwnEvent)
{
    // The newest state becomes the global one, and the destructor clears the global only if it
    // still points to the object being destroyed.
    gGUIState = this;
}

GUIState::~GUIState()
{
    delete m_NamedControls;
    DestroyWindowState(m_Windows);
    if (gGUIState == this)
        gGUIState = nullptr;
}

GUIState& GetGUIState()
{
    if (gGUIState == nullptr)
        gGUIState = new GUIState();
    return *gGUIState;
}

GUIState* GetGUIStatePtr()
{
    return gGUIState;
}

void GUIState::SetEvent(const GUIEventRecord& event)
{
    // The hook runs first so that the copy lands in the record it has made current.
    if (gMakeMasterEventCurrent != nullptr)
        gMakeMasterEventCurrent();
    *m_CurrentEvent = event;
}

void GUIState::BeginOnGUI(ControlIDList& list)
{
    // The list is borrowed, not owned, and must outlive the callback.
    m_CurrentIDList = &list;
    m_OnGUIState.color = m_OnGUIState.backgroundColor = m_OnGUIState.contentColor = ColorRGBAf(1, 1, 1, 1);
    m_OnGUIState.enabled = 1;
    m_OnGUIState.changed = 0;
    // The depth a behaviour is sorted by, unless its callback sets another.
    m_OnGUIState.depth = 1;
    list.BeginOnGUI();
    m_OnGUIDepth++;
}

void GUIState::EndOnGUI()
{
    m_OnGUIState.EndOnGUI();
    m_CurrentIDList = nullptr;
    m_OnGUIDepth--;
}

SInt32 GUIState::GetControlID(int hint, int focusType, const Rectf& rect, bool hasRect)
{
    // Outside a callback there is no list to remember the control, so each call gives a fresh ID
    // and a pending name stays pending.
    if (m_CurrentIDList == nullptr)
        return m_Shared->nextControlID++;
    SInt32 id = hasRect ? m_CurrentIDList->GetControlIDWithRect(hint, focusType, rect)
                        : m_CurrentIDList->GetControlID(hint, focusType);
    // A passive control does not consume the pending name, which waits for the next control that
    // is not passive.
    if (focusType != kGUIFocusPassive && m_OnGUIState.nextControlName != nullptr)
    {
        if (m_NamedControls == nullptr)
            m_NamedControls = new NamedControls();
        int window = gCurrentWindow != nullptr ? gCurrentWindow() : -1;
        (*m_NamedControls)[*m_OnGUIState.nextControlName] = NamedControl{id, window};
        delete m_OnGUIState.nextControlName;
        m_OnGUIState.nextControlName = nullptr;
    }
    return id;
}

void GUIState::SetNameOfNextControl(const std::string& name)
{
    delete m_OnGUIState.nextControlName;
    m_OnGUIState.nextControlName = new std::string(name);
}

void GUIState::FocusControl(const std::string& name)
{
    int window = -1;
    NamedControls::const_iterator found;
    if (m_NamedControls != nullptr && (found = m_NamedControls->find(name)) != m_NamedControls->end())
    {
        m_KeyboardControl = found->second.controlID;
        window = found->second.windowID;
    }
    else
        m_KeyboardControl = 0;
    // An unknown name clears the keyboard focus and passes -1, which unfocuses the windows; so
    // does a named control that belongs to no window.
    if (gFocusWindow != nullptr)
        gFocusWindow(window);
}

std::string GUIState::GetNameOfFocusedControl() const
{
    if (m_NamedControls == nullptr)
        return std::string();
    // The map is walked in name order, so if several names share the focused ID the first in that
    // order is returned.
    for (const NamedControls::value_type& named : *m_NamedControls)
        if (named.second.controlID == m_KeyboardControl)
            return named.first;
    return std::string();
}

int GUIState::GetFilteredEventType(const GUIEventRecord& event) const
{
    UInt32 t = event.type;
    // A disabled GUI still lays out and paints, but input reaches its controls as ignore.
    if (m_OnGUIState.enabled == 0)
        return (t == kGUIRepaint || t == kGUILayout || t == kGUIUsed) ? (int)t : kGUIIgnore;
    if (m_Clip.GetEnabled())
        return (int)t;
    // Where the clip is not enabled, presses, releases and drag-and-drop are hidden, while moves,
    // drags, keys and scrolling still pass.
    if (t == kGUIMouseDown || t == kGUIMouseUp || t == kGUIDragUpdated || t == kGUIDragPerform)
        return kGUIIgnore;
    return (int)t;
}

int GUIState::GetTypeForControl(const GUIEventRecord& event, int controlID) const
{
    // With no hot control the plain filter decides. Otherwise the hot control keeps receiving
    // mouse events even where the clip is not enabled, so a drag that leaves its area can still be
    // finished.
    const SInt32 hot = m_Shared->hotControl;
    if (hot == 0)
        return GetFilteredEventType(event);
    UInt32 t = event.type;
    bool disabled = m_OnGUIState.enabled == 0;
    if (t == kGUIKeyDown || t == kGUIKeyUp || t == kGUIScrollWheel)
    {
        if (disabled)
            return kGUIIgnore;
        return (m_Clip.GetEnabled() || controlID == hot || controlID == m_KeyboardControl) ? (int)t : kGUIIgnore;
    }
    // Covers the types 0 to 3: press, release, move and drag.
    if (t <= kGUIMouseDrag)
    {
        if (disabled)
            return kGUIIgnore;
        return (m_Clip.GetEnabled() || controlID == hot) ? (int)t : kGUIIgnore;
    }
    return (int)t;
}

void GUIState::TakeKeyboardState(GUIKeyboardState& state)
{
    // The names and windows change owner rather than being copied; nulling the source pointers
    // keeps them from being deleted twice.
    m_KeyboardControl = state.keyboardControl;
    delete m_NamedControls;
    m_NamedControls = state.namedControls;
    state.namedControls = nullptr;
    m_Windows = state.windows;
    state.windows = nullptr;
    m_OnGUIState.showKeyboardControl = state.showKeyboardControl;
}

void GUIState::ReturnKeyboardState(GUIKeyboardState& state)
{
    state.keyboardControl = m_KeyboardControl;
    // Names already held by the target are freed before the current ones replace them.
    delete state.namedControls;
    state.namedControls = m_NamedControls;
    m_NamedControls = nullptr;
    state.windows = m_Windows;
    m_Windows = nullptr;
    state.showKeyboardControl = m_OnGUIState.showKeyboardControl;
}
