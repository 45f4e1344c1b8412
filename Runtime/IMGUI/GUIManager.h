#pragma once

// The engine side of the immediate-mode GUI loop: the queue of input events,
// and the dispatch of each event (and of the frame's repaint) through the GUI
// callbacks of every behaviour that has one. Per event: a layout pass over
// the behaviours that use automatic layout, then the event in GUI depth order
// (the repaint in reverse), the windows' slot between depth 0 and depth 1,
// the mouse-used flag for the scene's mouse messages and Tab cycling of the
// keyboard focus.
//
// Behaviours take part through a list element of their own and the three
// callbacks their scripting side installs; a behaviour is called only while
// its instance ID still names it, so one destroyed during the dispatch is
// skipped.

#include <deque>
#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/IMGUI/GUIEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Utilities/LinkedList.h"

class Object;

typedef LinkedList<Object> GUIBehaviourList;

struct GUIBehaviourCallbacks
{
    // Runs the behaviour's GUI callback for the GUI state's current event;
    // true when the event was used.
    bool (*doGUI)(Object& behaviour, int layoutFlag, int skin);
    // The behaviour's own control ID list, made on first use.
    ControlIDList* (*getIDList)(Object& behaviour);
    bool (*usesGUILayout)(Object& behaviour);
};

struct GUICallbackTarget
{
    Object* object;
    InstanceID instanceID;
};

class GUIManager
{
public:
    GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    void QueueEvent(const GUIEventRecord& event);
    void ProcessQueuedEvents();
    void Repaint();
    void DispatchEvent(const GUIEventRecord& event, bool inputPass);

    void AddGUIBehaviour(GUIBehaviourList::Element& element) { m_Behaviours.push_back(element); }
    float GetLastInputTime() const { return m_LastInputTime; }
    void SetDidWindowsEatLastEvent(bool) {}
    bool GetMouseUsed() const { return m_MouseUsed != 0; }
    const GUIEventRecord& GetLastEvent() const { return m_LastEvent; }
    size_t GetQueuedEventCount() const { return m_EventQueue.size(); }
    GUIKeyboardState& GetKeyboardState() { return m_KeyboardState; }

    static void SetBehaviourCallbacks(const GUIBehaviourCallbacks& callbacks);
    static const GUIBehaviourCallbacks& GetBehaviourCallbacks();

private:
    struct SortedTarget
    {
        SInt32 depth;
        GUICallbackTarget target;
    };
    bool CallDoGUI(const GUICallbackTarget& target, int layoutFlag, bool& called);

    GUIBehaviourList m_Behaviours;
    std::deque<GUIEventRecord> m_EventQueue;
    UInt8 m_MouseUsed;
    std::vector<SortedTarget> m_SortedTargets;
    std::vector<GUICallbackTarget> m_Targets;
    float m_LastInputTime;
    GUIEventRecord m_LastEvent;
    GUIKeyboardState m_KeyboardState;
};

void InitializeGUIManager();
void CleanupGUIManager();
GUIManager& GetGUIManager();
GUIManager* GetGUIManagerPtr();
