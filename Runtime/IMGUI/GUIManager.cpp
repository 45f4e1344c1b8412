/*
 * Queues input events and runs each one, and the frame's repaint, through the GUI callbacks. A
 * dispatch moves the keyboard state from the manager into the GUI state, collects the targets,
 * lays them out to learn their depths, sends the real event in depth order and then moves the
 * keyboard state back. An input event stops at the first callback that uses it, while a repaint
 * goes on through the sorted targets.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/UserAuthorizationManager.h"

namespace
{
GUIManager* gGUIManager = nullptr;
GUIBehaviourCallbacks gCallbacks = {nullptr, nullptr, nullptr};

bool IsAlive(const GUICallbackTarget& target)
{
    // The stored pointer is only compared, not followed, so the test works after the object has
    // been destroyed.
    return target.object != nullptr && LookUpObjectInIDMap(target.instanceID) == target.object;
}
} // namespace

void GUIManager::SetBehaviourCallbacks(const GUIBehaviourCallbacks& callbacks)
{
    gCallbacks = callbacks;
}

const GUIBehaviourCallbacks& GUIManager::GetBehaviourCallbacks()
{
    return gCallbacks;
}

GUIManager::GUIManager() : m_MouseUsed(0), m_LastInputTime(0.0F) {}

void InitializeGUIManager()
{
    if (gGUIManager == nullptr)
        gGUIManager = new GUIManager();
    GetGUIState();
}

void CleanupGUIManager()
{
    // The pointer getter is used because GetGUIState() would create a state just to delete it.
    delete GetGUIStatePtr();
    delete gGUIManager;
    gGUIManager = nullptr;
}

GUIManager& GetGUIManager()
{
    if (gGUIManager == nullptr)
        InitializeGUIManager();
    return *gGUIManager;
}

GUIManager* GetGUIManagerPtr()
{
    return gGUIManager;
}

void GUIManager::QueueEvent(const GUIEventRecord& event)
{
    if (event.type == kGUIIgnore)
        return;
    // A mouse move is remembered but not queued: it causes no dispatch of its own, yet the next
    // repaint carries its position and modifiers.
    if (event.type == kGUIMouseMove)
    {
        m_LastEvent = event;
        return;
    }
    if (event.type == kGUIMouseDown || event.type == kGUIMouseUp || event.type == kGUIKeyDown)
        m_LastInputTime = (float)GetTimeManager().GetRealtime();
    m_LastEvent = event;
    m_EventQueue.push_back(event);
}

void GUIManager::ProcessQueuedEvents()
{
    while (!m_EventQueue.empty())
    {
        // A copy: a callback may queue more events meanwhile.
        GUIEventRecord event = m_EventQueue.front();
        // Removed before the dispatch, so a callback that drains the queue itself does not run
        // this event twice.
        m_EventQueue.pop_front();
        DispatchEvent(event, true);
    }
}

void GUIManager::Repaint()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    // Only the type is replaced; mouse position and modifiers stay those of the last input.
    GUIEventRecord repaint = m_LastEvent;
    repaint.type = kGUIRepaint;
    DispatchEvent(repaint, false);
}

bool GUIManager::CallDoGUI(const GUICallbackTarget& target, int layoutFlag, bool& called)
{
    // Tells a skipped target from one that ran and left the event unused, since both return false.
    called = false;
    if (gCallbacks.doGUI == nullptr || !IsAlive(target))
        return false;
    called = true;
    return gCallbacks.doGUI(*target.object, layoutFlag, 0);
}

void GUIManager::DispatchEvent(const GUIEventRecord& given, bool inputPass)
{
    GUIState& state = GetGUIState();
    state.SetEvent(given);
    // A reference to the record the callbacks read, so a type written here is the type they see;
    // savedType keeps the real one across the layout pass.
    GUIEventRecord& event = state.GetCurrentEvent();
    state.TakeKeyboardState(m_KeyboardState);

    Object* modal = GetUserAuthorizationManager().GetAuthorizationDialog();
    if (m_Behaviours.empty() && modal == nullptr)
    {
        // Even with nothing to call, the keyboard state must go back, or focus and windows would
        // be missing from the manager.
        m_MouseUsed = 0;
        state.ReturnKeyboardState(m_KeyboardState);
        return;
    }
    if (ScreenManager* screen = GetScreenManagerPtr())
        if (screen->GetLockCursor())
            event.mousePosition = Vector2f(-10000.0F, -10000.0F);

    const UInt32 savedType = event.type;
    int tabDirection = 0;
    if (savedType == kGUIKeyDown && (event.keyCode == 9 || event.keyCode == 25))
        tabDirection = (event.modifiers & kGUIModifier1) != 0 ? -1 : 1;

    bool eaten = false;
    // Reentrant dispatches (a callback that dispatches) get their own arrays.
    std::vector<GUICallbackTarget> targets;
    targets.swap(m_Targets);
    targets.clear();
    // While the authorization dialog exists it is the sole target, so no behaviour receives the
    // event.
    if (modal != nullptr)
        targets.push_back(GUICallbackTarget{modal, modal->GetInstanceID()});
    else
    {
        // Behaviours may leave the list (or join it) while it is walked: each
        // element goes back to the list before its behaviour is handled.
        GUIBehaviourList pending;
        pending.append(m_Behaviours);
        while (!pending.empty())
        {
            GUIBehaviourList::Element& element = pending.front();
            m_Behaviours.push_back(element);
            Object* object = element.GetData();
            GUICallbackTarget target{object, object->GetInstanceID()};
            // Without the usesGUILayout callback every behaviour counts as using layout. One that
            // does not use it gets the event right here, in list order, with no layout pass or
            // depth sort, and once one uses the event the others of its kind are skipped.
            if (gCallbacks.usesGUILayout == nullptr || gCallbacks.usesGUILayout(*object))
                targets.push_back(target);
            else if (!eaten)
            {
                bool called;
                eaten = CallDoGUI(target, 0, called) || eaten;
            }
        }
    }

    std::vector<SortedTarget> sorted;
    sorted.swap(m_SortedTargets);
    sorted.clear();
    if (!targets.empty())
    {
        event.type = kGUILayout;
        BeginWindows(state, true);
        for (const GUICallbackTarget& target : targets)
        {
            bool called;
            CallDoGUI(target, 1, called);
            // The depth is read straight after the call because the next callback overwrites it.
            // Targets that were not called drop out of the later passes.
            if (called)
                sorted.push_back(SortedTarget{state.m_OnGUIState.depth, target});
        }
        // The windows lay themselves out.
        state.m_Clip.BeginOnGUI(event);
        EndWindows(state);
        state.m_Clip.EndOnGUI(event);
        // The sort is stable, so behaviours of equal depth keep their list order.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const SortedTarget& a, const SortedTarget& b) { return a.depth < b.depth; });
        event.type = savedType;
    }

    if (inputPass)
    {
        state.m_MouseUsed = m_MouseUsed;
        // The windows get the event after the behaviours of depth 0 or less,
        // before those of depth 1 or more.
        bool windowsDone = false;
        for (size_t i = 0; i < sorted.size() && !eaten; ++i)
        {
            // With depths 0, 0, 2 the windows bracket the third behaviour; with only 0, 0 they
            // bracket the second, as the last one. If the event is used earlier, they do not get
            // it.
            const bool windowsNow = !windowsDone && (i + 1 == sorted.size() || sorted[i].depth >= 1);
            if (windowsNow)
            {
                BeginWindows(state, true);
                windowsDone = true;
            }
            bool called;
            eaten = CallDoGUI(sorted[i].target, 1, called);
            if (windowsNow)
                EndWindows(state);
        }
        // A press that nobody used takes the keyboard focus away.
        if (savedType == kGUIMouseDown && !eaten)
            state.m_KeyboardControl = 0;
        // Once set, the flag survives later presses and releases until a repaint clears it.
        if (savedType == kGUIMouseDown || savedType == kGUIMouseUp)
            state.m_MouseUsed = (state.m_MouseUsed != 0 || eaten) ? 1 : 0;
    }
    else
    {
        state.m_MouseUsed = 0;
        m_MouseUsed = 0;
        // The windows are drawn above the behaviours of depth 1 or more and
        // below those of depth 0 or less. Their begin runs even without a
        // behaviour to paint: it keeps the list sorted.
        BeginWindows(state, true);
        bool windowsDone = false;
        for (size_t i = sorted.size(); i-- > 0;)
        {
            // Walking down depths 0, 0, 2, the behaviour of depth 2 paints first, then the
            // windows, then the two of depth 0 on top.
            const bool windowsNow = !windowsDone && (i == 0 || sorted[i - 1].depth <= 0);
            bool called;
            CallDoGUI(sorted[i].target, 1, called);
            if (windowsNow)
            {
                state.m_Clip.BeginOnGUI(event);
                EndWindows(state);
                state.m_Clip.EndOnGUI(event);
                windowsDone = true;
            }
        }
    }

    if (tabDirection != 0 && !eaten && !sorted.empty())
    {
        // The lists hold the neighbours noted while the key event ran. A focused window offers
        // only its own list, so Tab stays inside it.
        std::vector<ControlIDList*> lists;
        if (GUIWindow* focused = GetFocusedWindow(state))
            lists.push_back(&focused->idList);
        else
            for (const SortedTarget& node : sorted)
                if (gCallbacks.getIDList != nullptr && IsAlive(node.target))
                    if (ControlIDList* list = gCallbacks.getIDList(*node.target.object))
                        lists.push_back(list);
        state.m_KeyboardControl = GetNextKeyboardControl(lists, tabDirection > 0);
    }

    state.ReturnKeyboardState(m_KeyboardState);
    // Possible only after the return above, as the manager's windows pointer is null while the GUI
    // state holds them.
    if (m_KeyboardState.windows != nullptr)
        ReleaseWindowScriptObjects(*m_KeyboardState.windows);
    m_MouseUsed = state.m_MouseUsed != 0 ? 1 : 0;

    targets.clear();
    sorted.clear();
    // A nested dispatch may have left its own array in the member; the larger buffer is kept for
    // reuse.
    if (m_Targets.capacity() < targets.capacity())
        m_Targets.swap(targets);
    if (m_SortedTargets.capacity() < sorted.capacity())
        m_SortedTargets.swap(sorted);
}
