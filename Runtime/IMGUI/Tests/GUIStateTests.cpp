/*
 * Checks the per-control side of GUIState: handing out control IDs, moving and naming the keyboard
 * control, and filtering event types. A ControlIDList carries IDs from one event to the next, and
 * GetControlID works on the list that BeginOnGUI made current until EndOnGUI closes it. All tests
 * share the one global state, so the fixture resets it before each test and closes what is still
 * open after it.
 */
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIState.h"

namespace
{
class GUIStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_State = &GetGUIState();
        m_State->m_KeyboardControl = 0;
        m_State->m_Shared->hotControl = 0;
        m_State->GetCurrentEvent().Init();
    }
    void TearDown() override
    {
        // An OnGUI left open would still be current when the next test begins its own.
        while (m_State->m_OnGUIDepth > 0)
            m_State->EndOnGUI();
    }
    // Starts one event over the list; passing the same list again is what lets its controls find
    // their earlier IDs.
    void Begin(ControlIDList& list, UInt32 type)
    {
        m_State->GetCurrentEvent().type = type;
        m_State->BeginOnGUI(list);
    }

    GUIState* m_State = nullptr;
};
} // namespace

TEST_F(GUIStateTest, ControlsKeepTheirIDsAcrossEventsByHint)
{
    ControlIDList list;
    Begin(list, kGUILayout);
    // Two controls share hint 5, so the order of the requests tells them apart.
    int a = m_State->GetControlID(5, kGUIFocusPassive);
    int b = m_State->GetControlID(5, kGUIFocusPassive);
    int c = m_State->GetControlID(7, kGUIFocusPassive);
    m_State->EndOnGUI();
    EXPECT_NE(a, b);

    Begin(list, kGUIRepaint);
    EXPECT_EQ(a, m_State->GetControlID(5, kGUIFocusPassive));
    EXPECT_EQ(b, m_State->GetControlID(5, kGUIFocusPassive));
    EXPECT_EQ(c, m_State->GetControlID(7, kGUIFocusPassive));
    m_State->EndOnGUI();

    // The first button gone: the second takes the first one's ID.
    Begin(list, kGUIRepaint);
    EXPECT_EQ(a, m_State->GetControlID(5, kGUIFocusPassive));
    // Hint 7 still finds its own ID although one of the entries with hint 5 before it was not
    // asked for.
    EXPECT_EQ(c, m_State->GetControlID(7, kGUIFocusPassive));
    m_State->EndOnGUI();

    Begin(list, kGUIUsed);
    // A used event hands out no ID at all, not even one the list already holds.
    EXPECT_EQ(-1, m_State->GetControlID(5, kGUIFocusPassive));
    m_State->EndOnGUI();

    // Outside every callback: fresh IDs, never handed out again.
    int outside = m_State->GetControlID(5, kGUIFocusPassive);
    EXPECT_GT(outside, c);
    EXPECT_EQ(outside + 1, m_State->GetControlID(5, kGUIFocusPassive));
}

// Each list has a passive control between two keyboard ones, which Tab has to step over. The lists
// are walked a second time after the keyboard control is set, so they have seen an event with it
// in place before its neighbours are asked for.
TEST_F(GUIStateTest, TabCyclesForwardAndBackwardAcrossLists)
{
    ControlIDList first, second;
    int ids[2][2];
    for (int pass = 0; pass < 2; ++pass)
    {
        ControlIDList* lists[] = {&first, &second};
        for (int l = 0; l < 2; ++l)
        {
            Begin(*lists[l], kGUIKeyDown);
            ids[l][0] = m_State->GetControlID(1, kGUIFocusKeyboard);
            m_State->GetControlID(2, kGUIFocusPassive);
            ids[l][1] = m_State->GetControlID(3, kGUIFocusKeyboard);
            m_State->EndOnGUI();
        }
        if (pass == 0)
        {
            // No keyboard control: forward gives the first list's first control.
            EXPECT_EQ(ids[0][0], GetNextKeyboardControl({&first, &second}, true));
            m_State->m_KeyboardControl = ids[1][0];
        }
    }
    // From the second list's first control, forward passes over the control with hint 2 and lands
    // on the one with hint 3.
    EXPECT_EQ(ids[1][1], GetNextKeyboardControl({&first, &second}, true));
    // Backward from the first control of the second list: the last of the first.
    EXPECT_EQ(ids[0][1], GetNextKeyboardControl({&first, &second}, false));
    // Alone, backward wraps around within the same list.
    EXPECT_EQ(ids[1][1], GetNextKeyboardControl({&second}, false));
    // No lists means no control to move to, which is reported as 0.
    EXPECT_EQ(0, GetNextKeyboardControl({}, true));
}

TEST_F(GUIStateTest, NamedControlsAreRecordedByTheNextNonPassiveControl)
{
    ControlIDList list;
    Begin(list, kGUIRepaint);
    m_State->SetNameOfNextControl("field");
    // The passive control does not take the pending name; it waits for the keyboard control that
    // follows.
    m_State->GetControlID(1, kGUIFocusPassive);
    int named = m_State->GetControlID(2, kGUIFocusKeyboard);
    m_State->FocusControl("field");
    EXPECT_EQ(named, m_State->m_KeyboardControl);
    EXPECT_EQ("field", m_State->GetNameOfFocusedControl());
    // Focusing an unknown name does not keep the old focus but clears it.
    m_State->FocusControl("never recorded");
    EXPECT_EQ(0, m_State->m_KeyboardControl);
    EXPECT_EQ("", m_State->GetNameOfFocusedControl());
    m_State->EndOnGUI();
}

// Each case gives the type for the GUI as a whole and for one control. Disabled, key-down is
// ignored while repaint, layout and used pass. Outside the clip a mouse-down is ignored but a drag
// is not, and the hot control still gets its mouse-down. A key-down reaches just the control that
// holds the keyboard.
TEST_F(GUIStateTest, FilteredTypesFollowEnabledClipAndHotControl)
{
    ControlIDList list;
    GUIEventRecord& event = m_State->GetCurrentEvent();
    event.mousePosition = Vector2f(5, 5);
    Begin(list, kGUIRepaint);
    m_State->m_Clip.BeginOnGUI(event);
    GUIClipState& clip = m_State->m_Clip;

    struct Case
    {
        bool enabled;
        bool inside;
        int hot;
        int control;
        UInt32 type;
        int filtered;
        int forControl;
    };
    const Case cases[] = {
        {false, true, 0, 1, kGUIRepaint, kGUIRepaint, kGUIRepaint},
        {false, true, 0, 1, kGUILayout, kGUILayout, kGUILayout},
        {false, true, 0, 1, kGUIKeyDown, kGUIIgnore, kGUIIgnore},
        {false, true, 0, 1, kGUIUsed, kGUIUsed, kGUIUsed},
        {true, false, 0, 1, kGUIMouseDown, kGUIIgnore, kGUIIgnore},
        {true, false, 0, 1, kGUIMouseDrag, kGUIMouseDrag, kGUIMouseDrag},
        {true, false, 9, 9, kGUIMouseDown, kGUIIgnore, kGUIMouseDown},
        {true, false, 9, 1, kGUIMouseDown, kGUIIgnore, kGUIIgnore},
        {true, true, 9, 1, kGUIMouseDown, kGUIMouseDown, kGUIMouseDown},
        {true, false, 9, 4, kGUIKeyDown, kGUIKeyDown, kGUIKeyDown}, // 4 holds the keyboard
        {true, false, 9, 1, kGUIKeyDown, kGUIKeyDown, kGUIIgnore},
    };
    m_State->m_KeyboardControl = 4;
    for (const Case& c : cases)
    {
        m_State->m_OnGUIState.enabled = c.enabled ? 1 : 0;
        m_State->m_Shared->hotControl = c.hot;
        // Push and Pop both run with a mouse-move, and the case's own type is set between them, so
        // the clip work is the same whichever type is tested.
        event.type = kGUIMouseMove;
        // The root covers everything; a push far away leaves the mouse outside.
        if (!c.inside)
            clip.Push(event, Rectf(1000, 1000, 10, 10), Vector2f(), Vector2f(), false);
        event.type = c.type;
        EXPECT_EQ(c.filtered, m_State->GetFilteredEventType(event)) << c.type;
        EXPECT_EQ(c.forControl, m_State->GetTypeForControl(event, c.control)) << c.type << " " << c.control;
        if (!c.inside)
        {
            event.type = kGUIMouseMove;
            clip.Pop(event);
        }
    }
    // The hot control and the enabled flag are put back before closing, as the cases leave them
    // changed.
    m_State->m_Shared->hotControl = 0;
    m_State->m_OnGUIState.enabled = 1;
    clip.EndOnGUI(event);
    m_State->EndOnGUI();
}
