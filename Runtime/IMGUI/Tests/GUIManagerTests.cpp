/*
 * Runs a GUIManager over fake behaviours and checks who is called, for which event and in what
 * order. The manager reaches the fakes through three callbacks that find the fake for an object in
 * gFakes; FakeDoGUI then plays one OnGUI call and logs it in gCalls. Events are queued, dispatched
 * by ProcessQueuedEvents and painted by Repaint, and a layout pass settles the depths that order
 * the calls. Window functions log into the same list, so their turn can be compared with the
 * behaviours'.
 */
#include "Runtime/IMGUI/Tests/IMGUITestFixture.h"

#include <map>
#include <sstream>

#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/Tests/FakeWindowScripting.h"

namespace
{
// A stand-in behaviour: any engine object with a list element, a depth it
// sets in layout, and what it does with events.
struct FakeBehaviour
{
    Object* object = nullptr;
    // The manager's list links this element itself, so it has to be unlinked before the fake goes
    // away.
    GUIBehaviourList::Element node;
    ControlIDList ids;
    int depth = 1;
    bool layout = true;
    // The default leaves events unused; a test sets a type to have this fake consume it.
    UInt32 uses = 1000; // event type it marks used
    int focusable = 0;  // keyboard-focusable controls it asks for
    std::vector<UInt32> seen;
    // Another fake whose object is destroyed in this one's first call that is not a layout.
    FakeBehaviour* destroys = nullptr;
    // A window it declares in layout (0 for none), under the mouse of Event.
    int window = 0;
    GUIScriptHandle windowFunction = 0;
};

// The callbacks are plain functions that receive just the object, so this map leads back to the
// fake and its settings.
std::map<Object*, FakeBehaviour*> gFakes;
// One log for behaviours and windows together, because the order between them is what the tests
// compare.
std::vector<std::pair<FakeBehaviour*, UInt32>> gCalls;

// Plays one OnGUI call: opens the clip stack and the state, logs, acts as the fake's fields say,
// then closes both in reverse order. The return value tells the manager whether the event was
// used.
bool FakeDoGUI(Object& object, int, int)
{
    FakeBehaviour* fake = gFakes[&object];
    GUIState& state = GetGUIState();
    GUIEventRecord& event = state.GetCurrentEvent();
    state.m_Clip.BeginOnGUI(event);
    state.BeginOnGUI(fake->ids);
    fake->seen.push_back(event.type);
    gCalls.push_back({fake, event.type});
    for (int i = 0; i < fake->focusable; ++i)
        state.GetControlID(1, kGUIFocusKeyboard);
    // The depth is reported during layout, so it is known by the time the input and repaint passes
    // are ordered.
    if (event.type == kGUILayout)
        state.m_OnGUIState.depth = fake->depth;
    if (fake->window != 0 && event.type == kGUILayout)
        DoWindow(state, fake->window, Rectf(0, 0, 100, 100), fake->windowFunction, GUIContent(), 0, 0, false);
    // Waiting for a call other than layout lets the victim get its layout first, so the test sees
    // it vanish between the two passes. Both pointers are cleared, so the object is destroyed
    // once.
    if (fake->destroys != nullptr && event.type != kGUILayout)
    {
        Object::DestroyAndFree(fake->destroys->object);
        fake->destroys->object = nullptr;
        fake->destroys = nullptr;
    }
    if (event.type == fake->uses)
        event.type = kGUIUsed;
    bool used = event.type == kGUIUsed;
    state.EndOnGUI();
    state.m_Clip.EndOnGUI(event);
    return used;
}

// Gives the manager the IDs that the fake's controls were handed, which the Tab test steps
// through.
ControlIDList* FakeIDList(Object& object)
{
    return &gFakes[&object]->ids;
}

bool FakeUsesLayout(Object& object)
{
    return gFakes[&object]->layout;
}

// Swaps in the fake callbacks and window scripting for one test and puts back what was there. The
// callbacks, scripting and GUIState outlive the fixture, so TearDown has to undo them all.
class GUIManagerTest : public IMGUITest
{
protected:
    void SetUp() override
    {
        IMGUITest::SetUp();
        // Saved before the next line replaces them, for TearDown to restore.
        m_Saved = GUIManager::GetBehaviourCallbacks();
        GUIManager::SetBehaviourCallbacks(GUIBehaviourCallbacks{FakeDoGUI, FakeIDList, FakeUsesLayout});
        m_Manager = new GUIManager();
        gCalls.clear();
        SetGUIWindowScripting(&m_Scripting);
        // Every window's function is logged as a call of m_Windows.
        m_WindowFunction = m_Scripting.Add(
            [this](const GUIWindow&) { gCalls.push_back({&m_Windows, GetGUIState().GetCurrentEvent().type}); });
    }
    void TearDown() override
    {
        // The elements are unlinked while the manager and the fakes still exist.
        for (FakeBehaviour& fake : m_Fakes)
            fake.node.RemoveFromList();
        gFakes.clear();
        delete m_Manager;
        SetGUIWindowScripting(nullptr);
        GUIManager::SetBehaviourCallbacks(m_Saved);
        GetGUIState().m_KeyboardControl = 0;
        IMGUITest::TearDown();
    }
    // Makes a fake with an object of its own and appends it to the manager's list. The order of
    // Add calls is therefore the list order that decides between equal depths. A font serves as
    // the object because the callbacks need no more than an address to look up.
    FakeBehaviour& Add(int depth, bool layout = true)
    {
        m_Fakes.emplace_back();
        FakeBehaviour& fake = m_Fakes.back();
        fake.object = NewFixedFont();
        fake.node.SetData(fake.object);
        fake.depth = depth;
        fake.layout = layout;
        gFakes[fake.object] = &fake;
        m_Manager->AddGUIBehaviour(fake.node);
        return fake;
    }
    static GUIEventRecord Event(UInt32 type)
    {
        GUIEventRecord event;
        event.type = type;
        // Lies inside the 100 by 100 window that FakeDoGUI declares at the origin.
        event.mousePosition = Vector2f(10, 10);
        return event;
    }
    std::vector<FakeBehaviour*> Order(UInt32 type) const
    {
        std::vector<FakeBehaviour*> order;
        for (const auto& call : gCalls)
            if (call.second == type)
                order.push_back(call.first);
        return order;
    }

    // The calls of one event type (or, with `matching` false, of every
    // other type) by the behaviours' depths, "W" for the windows' turn.
    std::string Turns(UInt32 type, bool matching = true) const
    {
        std::ostringstream out;
        for (const auto& call : gCalls)
        {
            if ((call.second == type) != matching)
                continue;
            FakeBehaviour* fake = call.first;
            // Puts a space before each entry but the first, as the stream is still empty at that
            // point.
            if (out.tellp() > 0)
                out << ' ';
            if (fake == &m_Windows)
                out << 'W';
            else
                out << fake->depth;
        }
        return out.str();
    }

    // A deque, because growing it at the end keeps references to earlier fakes valid; the tests,
    // gFakes and the linked nodes rely on those addresses.
    std::deque<FakeBehaviour> m_Fakes;
    // Never added to the manager; its address marks the windows' calls in gCalls.
    FakeBehaviour m_Windows;
    FakeWindowScripting m_Scripting;
    GUIScriptHandle m_WindowFunction = 0;
    GUIManager* m_Manager = nullptr;
    GUIBehaviourCallbacks m_Saved;
};
} // namespace

// The layout pass runs in list order. Input then goes by rising depth with ties in list order, and
// the repaint is the exact reverse, ties included, so what gets input first is painted last and
// ends up on top.
TEST_F(GUIManagerTest, LayoutThenDepthOrderAndReversedRepaint)
{
    FakeBehaviour& deep = Add(5);
    FakeBehaviour& front = Add(-1);
    FakeBehaviour& same1 = Add(2);
    FakeBehaviour& same2 = Add(2);
    m_Manager->QueueEvent(Event(kGUIMouseDown));
    m_Manager->ProcessQueuedEvents();
    EXPECT_EQ((std::vector<FakeBehaviour*>{&deep, &front, &same1, &same2}), Order(kGUILayout));
    EXPECT_EQ((std::vector<FakeBehaviour*>{&front, &same1, &same2, &deep}), Order(kGUIMouseDown));
    gCalls.clear();
    m_Manager->Repaint();
    EXPECT_EQ((std::vector<FakeBehaviour*>{&deep, &same2, &same1, &front}), Order(kGUIRepaint));
}

TEST_F(GUIManagerTest, UsedEventsStopTheInputPassAndSetMouseUsedUntilRepaint)
{
    FakeBehaviour& first = Add(0);
    FakeBehaviour& second = Add(1);
    first.uses = kGUIMouseDown;
    m_Manager->QueueEvent(Event(kGUIMouseDown));
    m_Manager->ProcessQueuedEvents();
    EXPECT_EQ((std::vector<FakeBehaviour*>{&first}), Order(kGUIMouseDown));
    EXPECT_EQ(0u, second.seen.size() - 1) << "the second saw only the layout";
    EXPECT_TRUE(m_Manager->GetMouseUsed());
    // The mouse-up is used by nobody, yet the flag set by the mouse-down stays until the repaint.
    m_Manager->QueueEvent(Event(kGUIMouseUp));
    m_Manager->ProcessQueuedEvents();
    EXPECT_TRUE(m_Manager->GetMouseUsed()) << "kept over the frame's mouse events";
    m_Manager->Repaint();
    EXPECT_FALSE(m_Manager->GetMouseUsed());
}

// The plain behaviour is added second but gets the mouse-down first, and by using it keeps it from
// the other one.
TEST_F(GUIManagerTest, NonLayoutBehavioursRunFirstAndMoveNothing)
{
    FakeBehaviour& layout = Add(0);
    FakeBehaviour& plain = Add(0, false);
    plain.uses = kGUIMouseDown;
    m_Manager->QueueEvent(Event(kGUIMouseDown));
    m_Manager->ProcessQueuedEvents();
    EXPECT_EQ((std::vector<UInt32>{kGUIMouseDown}), plain.seen);
    EXPECT_EQ((std::vector<UInt32>{kGUILayout}), layout.seen) << "layout still runs, the input does not";
}

TEST_F(GUIManagerTest, MouseMovesAreNotQueuedButReachTheRepaint)
{
    FakeBehaviour& behaviour = Add(0);
    GUIEventRecord move = Event(kGUIMouseMove);
    move.mousePosition = Vector2f(77, 88);
    m_Manager->QueueEvent(move);
    GUIEventRecord ignored = Event(kGUIIgnore);
    m_Manager->QueueEvent(ignored);
    EXPECT_EQ(0u, m_Manager->GetQueuedEventCount());
    // With nothing queued there is no dispatch, so not even a layout runs.
    m_Manager->ProcessQueuedEvents();
    EXPECT_TRUE(behaviour.seen.empty());
    EXPECT_EQ(77.0F, m_Manager->GetLastEvent().mousePosition.x);
    m_Manager->Repaint();
    EXPECT_EQ((std::vector<UInt32>{kGUILayout, kGUIRepaint}), behaviour.seen);
}

TEST_F(GUIManagerTest, BehaviourDestroyedDuringDispatchIsSkipped)
{
    FakeBehaviour& killer = Add(0);
    FakeBehaviour& victim = Add(1);
    FakeBehaviour& after = Add(2);
    killer.destroys = &victim;
    m_Manager->QueueEvent(Event(kGUIMouseDown));
    m_Manager->ProcessQueuedEvents();
    EXPECT_EQ((std::vector<UInt32>{kGUILayout}), victim.seen) << "never called once destroyed";
    EXPECT_EQ((std::vector<FakeBehaviour*>{&killer, &after}), Order(kGUIMouseDown));
    gCalls.clear();
    // Destroying the object does not unlink the node, which belongs to the fake, so the test does
    // it before the next pass.
    victim.node.RemoveFromList();
    m_Manager->Repaint();
    EXPECT_EQ((std::vector<FakeBehaviour*>{&after, &killer}), Order(kGUIRepaint));
}

// The keyboard control starts at 0 and steps through a's first, a's second and b's control. The
// event with key code 25 and the modifier steps back to a's second, and a mouse-down that nobody
// uses sets it to 0 again.
TEST_F(GUIManagerTest, TabMovesTheKeyboardControlAndUnusedClicksClearIt)
{
    FakeBehaviour& a = Add(0);
    FakeBehaviour& b = Add(1);
    a.focusable = 2;
    b.focusable = 1;
    GUIEventRecord tab = Event(kGUIKeyDown);
    tab.keyCode = 9;
    m_Manager->QueueEvent(tab);
    m_Manager->ProcessQueuedEvents();
    int firstOfA = a.ids.entries[0].id;
    EXPECT_EQ(firstOfA, m_Manager->GetKeyboardState().keyboardControl);
    m_Manager->QueueEvent(tab);
    m_Manager->ProcessQueuedEvents();
    EXPECT_EQ(a.ids.entries[1].id, m_Manager->GetKeyboardState().keyboardControl);
    m_Manager->QueueEvent(tab);
    m_Manager->ProcessQueuedEvents();
    EXPECT_EQ(b.ids.entries[0].id, m_Manager->GetKeyboardState().keyboardControl);
    tab.modifiers = kGUIModifier1;
    tab.keyCode = 25;
    m_Manager->QueueEvent(tab);
    m_Manager->ProcessQueuedEvents();
    EXPECT_EQ(a.ids.entries[1].id, m_Manager->GetKeyboardState().keyboardControl) << "backwards";
    m_Manager->QueueEvent(Event(kGUIMouseDown));
    m_Manager->ProcessQueuedEvents();
    EXPECT_EQ(0, m_Manager->GetKeyboardState().keyboardControl);
}

// With a behaviour present this unused click would clear the keyboard control, as the Tab test
// shows; with an empty list the 42 stays.
TEST_F(GUIManagerTest, NoBehavioursCallsNothingAndKeepsTheKeyboardState)
{
    m_Manager->GetKeyboardState().keyboardControl = 42;
    m_Manager->QueueEvent(Event(kGUIMouseDown));
    m_Manager->ProcessQueuedEvents();
    EXPECT_FALSE(m_Manager->GetMouseUsed());
    EXPECT_EQ(42, m_Manager->GetKeyboardState().keyboardControl);
}

// Where some depth is above 0 the windows come just before the first such behaviour: depths 3, -1,
// 2, 0 give -1 0 W 2 3. Where none is, they come just before the last behaviour, so a lone depth 0
// gives W 0. The repaint mirrors the full order, even when a used event cut the input short.
TEST_F(GUIManagerTest, WindowsTakeTheirTurnBetweenDepthZeroAndDepthOne)
{
    // Behaviours' depths (in list order), the one that uses the mouse-down
    // (-1: none) -> the input pass's and the repaint's calls.
    struct Case
    {
        std::vector<int> depths;
        // An index into depths, not a depth.
        int user;
        const char* input;
        const char* repaint;
    } cases[] = {
        {{3, -1, 2, 0}, -1, "-1 0 W 2 3", "3 2 W 0 -1"},
        {{-1, -2}, -1, "-2 W -1", "-1 W -2"},
        {{1, 2}, -1, "W 1 2", "2 1 W"},
        {{0}, -1, "W 0", "0 W"},
        {{0, 2}, 0, "0", "2 W 0"},
        {{2, 3}, 0, "W 2", "3 2 W"},
    };
    for (const Case& c : cases)
    {
        // Unlinked before the clear, since the elements live inside the fakes being destroyed.
        for (FakeBehaviour& fake : m_Fakes)
            fake.node.RemoveFromList();
        m_Fakes.clear();
        gCalls.clear();
        for (int depth : c.depths)
            Add(depth);
        // A single fake declares the window, so W appears once in a pass whatever the number of
        // behaviours.
        m_Fakes.front().window = 1;
        m_Fakes.front().windowFunction = m_WindowFunction;
        if (c.user >= 0)
            m_Fakes[size_t(c.user)].uses = kGUIMouseDown;
        std::string name = ::testing::PrintToString(c.depths);
        m_Manager->QueueEvent(Event(kGUIMouseDown));
        m_Manager->ProcessQueuedEvents();
        EXPECT_EQ(c.input, Turns(kGUILayout, false)) << name << ": a used event goes no further";
        gCalls.clear();
        m_Manager->Repaint();
        EXPECT_EQ(c.repaint, Turns(kGUIRepaint)) << name;
    }
}

TEST_F(GUIManagerTest, ARepaintWithoutLayoutBehavioursStillBeginsTheWindows)
{
    FakeBehaviour& declaring = Add(0);
    declaring.window = 1;
    declaring.windowFunction = m_WindowFunction;
    // This first repaint includes a layout pass, in which the behaviour declares window 1 and so
    // creates the list read below.
    m_Manager->Repaint();
    GUIWindowState* windows = m_Manager->GetKeyboardState().windows;
    ASSERT_NE(nullptr, windows);
    // The behaviour stops using layout: no layout pass keeps or drops the
    // window, but the repaint's begin still sorts the list.
    declaring.layout = false;
    // A depth that sorting would not leave, with the flag that asks for a sort; finding 0 in both
    // afterwards proves that the sort ran.
    windows->Find(1)->depth = -5;
    windows->needsSort = 1;
    gCalls.clear();
    m_Manager->Repaint();
    EXPECT_EQ(0, windows->Find(1)->depth);
    EXPECT_EQ(0, windows->needsSort);
    EXPECT_EQ("0", Turns(kGUIRepaint)) << "no window is painted without EndWindows";
}
