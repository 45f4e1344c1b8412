#pragma once

// The one native record that immediate-mode GUI code reads and writes during
// a GUI callback: the current event, keyboard focus, colours, flags, depth,
// tooltips, the clip stack and the source of control IDs. Control IDs let a
// control be recognised from one event to the next: an owner's
// ControlIDList hands the same ID again as long as the controls before it
// ask with the same hints.

#include <map>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIEvent.h"
#include "Runtime/IMGUI/TextUtil.h"
#include "Runtime/Math/Color.h"

struct GUIWindowState;

enum GUIFocusType
{
    kGUIFocusNative = 0,
    kGUIFocusKeyboard = 1,
    kGUIFocusPassive = 2,
};

struct GUISharedState
{
    SInt32 nextControlID = 1;
    SInt32 hotControl = 0;
};
GUISharedState& GetGUISharedState();

struct NamedControl
{
    SInt32 controlID;
    SInt32 windowID;
};
typedef std::map<std::string, NamedControl> NamedControls;

struct ControlIDEntry
{
    SInt32 hint;
    SInt32 id;
    UInt8 focusable;
};

class ControlIDList
{
public:
    void BeginOnGUI();
    SInt32 GetControlID(int hint, int focusType);
    SInt32 GetControlIDWithRect(int hint, int focusType, const Rectf&) { return GetControlID(hint, focusType); }
    SInt32 GetNext(int hint, bool focusable);

    SInt32 tabState = 1;
    SInt32 firstKeyboardControl = -1;
    SInt32 lastKeyboardControl = -1;
    SInt32 previousKeyboardControl = -1;
    SInt32 nextKeyboardControl = -1;
    UInt8 hasKeyboardControl = 0;
    std::vector<ControlIDEntry> entries;
    UInt32 cursor = 0;
};

// The control after (forward) or before the keyboard control across the
// lists, in dispatch order; 0 when no list has a focusable control.
SInt32 GetNextKeyboardControl(const std::vector<ControlIDList*>& lists, bool forward);

// The keyboard state the GUI manager keeps between dispatches.
struct GUIKeyboardState
{
    GUIKeyboardState() = default;
    GUIKeyboardState(const GUIKeyboardState&) = delete;
    GUIKeyboardState& operator=(const GUIKeyboardState&) = delete;
    ~GUIKeyboardState();

    SInt32 keyboardControl = 0;
    SInt32 showKeyboardControl = 1;
    GUIWindowState* windows = nullptr;
    NamedControls* namedControls = nullptr;
};

// What scripts set through TavroEngine.GUI during one callback.
struct GUIOnGUIState
{
    GUIOnGUIState();
    GUIOnGUIState(const GUIOnGUIState&) = delete;
    GUIOnGUIState& operator=(const GUIOnGUIState&) = delete;
    ~GUIOnGUIState() { EndOnGUI(); }

    void SetMouseTooltip(const UTF16Text& text);
    void SetTooltip(const UTF16Text& text);
    void EndOnGUI();

    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    SInt32 enabled;
    SInt32 changed;
    SInt32 depth;
    SInt32 showKeyboardControl;
    std::string* nextControlName;
    UTF16Text* mouseTooltip;
    UTF16Text* tooltip;
    // The tooltip of the control holding the keyboard focus.
    UTF16Text* keyboardTooltip;
};

class GUIState
{
public:
    GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;
    ~GUIState();

    // Makes the managed master event current, then copies the record into it.
    void SetEvent(const GUIEventRecord& event);
    void SetCurrentEvent(GUIEventRecord* event) { m_CurrentEvent = event != nullptr ? event : &m_OwnEvent; }
    GUIEventRecord& GetCurrentEvent() { return *m_CurrentEvent; }

    void BeginOnGUI(ControlIDList& list);
    void EndOnGUI();

    SInt32 GetControlID(int hint, int focusType, const Rectf& rect = Rectf(), bool hasRect = false);
    void SetNameOfNextControl(const std::string& name);
    void FocusControl(const std::string& name);
    std::string GetNameOfFocusedControl() const;

    int GetFilteredEventType(const GUIEventRecord& event) const;
    int GetTypeForControl(const GUIEventRecord& event, int controlID) const;

    // Moves the keyboard state in for one dispatch and back out after it.
    void TakeKeyboardState(GUIKeyboardState& state);
    void ReturnKeyboardState(GUIKeyboardState& state);

    SInt32 m_KeyboardControl;
    NamedControls* m_NamedControls;
    GUIWindowState* m_Windows;
    GUIOnGUIState m_OnGUIState;
    ControlIDList* m_CurrentIDList;
    GUIClipState m_Clip;
    SInt32 m_MouseUsed;
    GUISharedState* m_Shared;
    SInt32 m_OnGUIDepth;

private:
    GUIEventRecord m_OwnEvent;
    GUIEventRecord* m_CurrentEvent;
};

GUIState& GetGUIState();
GUIState* GetGUIStatePtr();

// The ID of the window whose function is running, -1 for none; windows
// install it when they land, until then every name belongs to no window.
typedef int GUICurrentWindowFunction();
void SetGUICurrentWindowFunction(GUICurrentWindowFunction* function);
// Focuses a window by ID (-1 unfocuses them all).
typedef void GUIFocusWindowFunction(int windowID);
void SetGUIFocusWindowFunction(GUIFocusWindowFunction* function);
// How the managed master event is made current (the scripting side installs it).
typedef void GUIMakeMasterEventCurrentFunction();
void SetGUIMakeMasterEventCurrentFunction(GUIMakeMasterEventCurrentFunction* function);
