/*
 * Runs the window functions on a GUIState of its own, with a fake in place of the script side. A
 * pass sets the layout event, begins the windows, declares them by id and ends them; windows left
 * out of the pass are dropped at its end. The tests then read depths, rectangles and focus back
 * from the state, which carries them from one pass to the next.
 */
#include "Runtime/IMGUI/Tests/IMGUITestFixture.h"

#include <algorithm>
#include <cfloat>
#include <map>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/Tests/FakeWindowScripting.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
class GUIWindowsTest : public IMGUITest
{
protected:
    void SetUp() override
    {
        IMGUITest::SetUp();
        // Points to a member of the fixture, so TearDown clears it again. The state is deleted
        // before that, and both come ahead of the base class, which destroys the engine objects.
        SetGUIWindowScripting(&m_Scripting);
        m_State = new GUIState();
    }
    void TearDown() override
    {
        delete m_State;
        SetGUIWindowScripting(nullptr);
        IMGUITest::TearDown();
    }

    // Edits the state's current event in place; fields other than type and position keep what an
    // earlier call left.
    GUIEventRecord& Event(UInt32 type, float x = 0, float y = 0)
    {
        GUIEventRecord& event = m_State->GetCurrentEvent();
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        return event;
    }

    void Declare(int id, const Rectf& rect, GUIScriptHandle function = 0)
    {
        GUIContent title;
        DoWindow(*m_State, id, rect, function, title, 0, 0, false);
    }

    // One layout pass that declares the given windows.
    void LayoutPass(const std::vector<std::pair<int, Rectf>>& windows)
    {
        Event(kGUILayout);
        BeginWindows(*m_State, true);
        // Asks count first, so an id without a function passes 0 and adds no entry to the map.
        for (const auto& w : windows)
            Declare(w.first, w.second, m_Functions.count(w.first) ? m_Functions[w.first] : 0);
        // As the GUI manager does: the windows lay themselves out in a clip space.
        GUIEventRecord& event = m_State->GetCurrentEvent();
        m_State->m_Clip.BeginOnGUI(event);
        EndWindows(*m_State);
        m_State->m_Clip.EndOnGUI(event);
    }

    FakeWindowScripting m_Scripting;
    GUIState* m_State = nullptr;
    // Filled before a pass, since the handle is read when the window is declared.
    std::map<int, GUIScriptHandle> m_Functions;
};

TEST_F(GUIWindowsTest, BoundsEncloseEveryWindowFromTheLargestFloat)
{
    EXPECT_EQ(Rectf(0, 0, 0, 0), GetWindowsBounds(*m_State)) << "no window list";
    // The expected numbers follow from minima that start at FLT_MAX and maxima that start at 0. A
    // window from -50 to -30 therefore gives 0 - (-50) = 50, not 20, and an empty list gives 0 -
    // FLT_MAX. In the last case x runs from 5 to 40 and y from 20 to 150.
    struct Case
    {
        std::vector<Rectf> windows;
        Rectf bounds;
    } cases[] = {
        {{}, Rectf(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX)},
        {{Rectf(-50, -50, 20, 20)}, Rectf(-50, -50, 50, 50)},
        {{Rectf(10, 20, 30, 40), Rectf(5, 50, 10, 100)}, Rectf(5, 20, 35, 130)},
    };
    for (const Case& c : cases)
    {
        // A new list per case, or windows of the previous case could widen the bounds.
        delete m_State->m_Windows;
        m_State->m_Windows = new GUIWindowState();
        int id = 1;
        for (const Rectf& r : c.windows)
            Declare(id++, r);
        EXPECT_EQ(c.bounds, GetWindowsBounds(*m_State)) << c.windows.size() << " windows";
    }
}

TEST_F(GUIWindowsTest, MovingAndOrderingFollowTheDepths)
{
    LayoutPass({{1, Rectf(0, 0, 10, 10)}, {2, Rectf(0, 0, 10, 10)}, {3, Rectf(0, 0, 10, 10)}});
    GUIWindowState& list = *m_State->m_Windows;
    ASSERT_EQ(3u, list.windows.size());
    BringWindowToFront(*m_State, 3);
    EXPECT_EQ(-1, list.Find(3)->depth) << "min(0, smallest) - 1";
    BringWindowToBack(*m_State, 1);
    EXPECT_EQ(2, list.Find(1)->depth) << "max(0, largest) + 1";
    BringWindowToFront(*m_State, 99);
    Event(kGUIKeyDown);
    // Smaller depths come first: window 3 has -1 and window 1 has 2, with window 2 between them.
    // The request for the unknown id 99 has added nothing.
    BeginWindows(*m_State, false);
    EXPECT_EQ((std::vector<int>{3, 2, 1}),
              (std::vector<int>{list.windows[0]->id, list.windows[1]->id, list.windows[2]->id}));

    MoveWindow(*m_State, 2, Rectf(0, 0, 10, 10));
    EXPECT_FALSE(list.Find(2)->moved) << "an equal rectangle changes nothing";
    MoveWindow(*m_State, 2, Rectf(5, 0, 10, 10));
    EXPECT_TRUE(list.Find(2)->moved);
    EXPECT_EQ(Rectf(5, 0, 10, 10), GetWindowRect(*m_State, 2));
    EXPECT_EQ(Rectf(0, 0, 0, 0), GetWindowRect(*m_State, 7));
    // This declaration uses the pending move up, so the caller's own rectangle counts again from
    // the next one on.
    Declare(2, Rectf(0, 0, 10, 10));
    EXPECT_EQ(Rectf(5, 0, 10, 10), GetWindowRect(*m_State, 2)) << "the moved rectangle wins once";
    Declare(2, Rectf(0, 0, 10, 10));
    EXPECT_EQ(Rectf(0, 0, 10, 10), GetWindowRect(*m_State, 2));
}

TEST_F(GUIWindowsTest, AnUndeclaredFocusedWindowIsDroppedAndUnfocused)
{
    LayoutPass({{1, Rectf(0, 0, 10, 10)}, {2, Rectf(20, 0, 10, 10)}});
    // Focus must not pass to window 1 when window 2 disappears; -1 stands for no focus.
    FocusWindow(*m_State, 2);
    LayoutPass({{1, Rectf(0, 0, 10, 10)}});
    EXPECT_EQ(nullptr, m_State->m_Windows->Find(2));
    EXPECT_EQ(-1, m_State->m_Windows->focusedWindow);
    EXPECT_EQ(nullptr, GetFocusedWindow(*m_State));
}

TEST_F(GUIWindowsTest, WindowFunctionsMayDeclareAndDropWindowsWhileTheListIsWalked)
{
    // Window 1's function declares three more windows and runs a nested
    // layout end that drops window 2, all during the outer walk.
    int nested = 0;
    m_Functions[1] = m_Scripting.Add([&](const GUIWindow&) {
        // The nested EndWindows can call this function again for window 1; without the guard that
        // would recurse without end.
        if (nested++ > 0)
            return;
        for (int id = 10; id < 13; ++id)
            Declare(id, Rectf(0, 0, 1, 1));
        // Marks all but window 2 as used, so the nested end drops that one alone while the outer
        // walk has yet to reach it.
        for (GUIWindow* w : m_State->m_Windows->windows)
            w->used = w->id != 2;
        EndWindows(*m_State);
    });
    // Does nothing, but gives window 2 a function whose call would be recorded.
    m_Functions[2] = m_Scripting.Add([](const GUIWindow&) {});
    LayoutPass({{1, Rectf(0, 0, 10, 10)}, {2, Rectf(0, 0, 10, 10)}});
    EXPECT_EQ(nullptr, m_State->m_Windows->Find(2));
    EXPECT_NE(nullptr, m_State->m_Windows->Find(12));
    EXPECT_TRUE(m_State->m_Windows->retired.empty()) << "dropped windows are freed once the walk ends";
    EXPECT_EQ(std::count(m_Scripting.calls.begin(), m_Scripting.calls.end(), 2), 0)
        << "the dropped window's function is not called by the outer walk";
}

TEST_F(GUIWindowsTest, DraggingOutsideAWindowFunctionIsReported)
{
    Event(kGUIMouseDown);
    LayoutPass({});
    // Starts after the pass, so the captured text comes from the drag alone.
    ConsoleCapture capture;
    DragWindow(*m_State, Rectf(0, 0, 10, 10));
    EXPECT_NE(std::string::npos, capture.Text().find("Dragwindow can only be called within a window callback"));
}
} // namespace
