#include "Runtime/IMGUI/Tests/IMGUITestFixture.h"

#include <map>

#include "Runtime/IMGUI/GUIManager.h"

namespace
{
// A stand-in behaviour: any engine object with a list element, a depth it
// sets in layout, and what it does with events.
struct FakeBehaviour
{
    Object* object = nullptr;
    GUIBehaviourList::Element node;
    ControlIDList ids;
    int depth = 1;
    bool layout = true;
    UInt32 uses = 1000; // event type it marks used
    int focusable = 0;  // keyboard-focusable controls it asks for
    std::vector<UInt32> seen;
    FakeBehaviour* destroys = nullptr;
};

std::map<Object*, FakeBehaviour*> gFakes;
std::vector<std::pair<FakeBehaviour*, UInt32>> gCalls;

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
    if (event.type == kGUILayout)
        state.m_OnGUIState.depth = fake->depth;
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

ControlIDList* FakeIDList(Object& object)
{
    return &gFakes[&object]->ids;
}

bool FakeUsesLayout(Object& object)
{
    return gFakes[&object]->layout;
}

class GUIManagerTest : public IMGUITest
{
protected:
    void SetUp() override
    {
        IMGUITest::SetUp();
        m_Saved = GUIManager::GetBehaviourCallbacks();
        GUIManager::SetBehaviourCallbacks(GUIBehaviourCallbacks{FakeDoGUI, FakeIDList, FakeUsesLayout});
        m_Manager = new GUIManager();
        gCalls.clear();
    }
    void TearDown() override
    {
        for (FakeBehaviour& fake : m_Fakes)
            fake.node.RemoveFromList();
        gFakes.clear();
        delete m_Manager;
        GUIManager::SetBehaviourCallbacks(m_Saved);
        GetGUIState().m_KeyboardControl = 0;
        IMGUITest::TearDown();
    }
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

    std::deque<FakeBehaviour> m_Fakes;
    GUIManager* m_Manager = nullptr;
    GUIBehaviourCallbacks m_Saved;
};
} // namespace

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
    m_Manager->QueueEvent(Event(kGUIMouseUp));
    m_Manager->ProcessQueuedEvents();
    EXPECT_TRUE(m_Manager->GetMouseUsed()) << "kept over the frame's mouse events";
    m_Manager->Repaint();
    EXPECT_FALSE(m_Manager->GetMouseUsed());
}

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
    victim.node.RemoveFromList();
    m_Manager->Repaint();
    EXPECT_EQ((std::vector<FakeBehaviour*>{&after, &killer}), Order(kGUIRepaint));
}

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

TEST_F(GUIManagerTest, NoBehavioursCallsNothingAndKeepsTheKeyboardState)
{
    m_Manager->GetKeyboardState().keyboardControl = 42;
    m_Manager->QueueEvent(Event(kGUIMouseDown));
    m_Manager->ProcessQueuedEvents();
    EXPECT_FALSE(m_Manager->GetMouseUsed());
    EXPECT_EQ(42, m_Manager->GetKeyboardState().keyboardControl);
}
