// The window rectangles' internal calls as the script runtime binds them:
// registered under the managed methods' own names and returning the
// rectangle by value.

#include <gtest/gtest.h>

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/Tests/RegisteredCall.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"

namespace
{
TEST(GUIWindowBindings, WindowRectanglesComeBackByValue)
{
    RegisterGUIWindowBindings();
    auto windowRect = Registered<Rectf (*)(int)>("TavroEngine.GUILayoutUtility::Internal_GetWindowRect");
    auto bounds = Registered<Rectf (*)()>("TavroEngine.GUILayoutUtility::GetWindowsBounds");
    ASSERT_NE(nullptr, windowRect);
    ASSERT_NE(nullptr, bounds);
    GUIState& state = GetGUIState();
    DoWindow(state, 4, Rectf(10, 20, 30, 40), 0, GUIContent(), 0, 0, false);
    DoWindow(state, 5, Rectf(-5, 30, 10, 10), 0, GUIContent(), 0, 0, false);
    EXPECT_EQ(Rectf(10, 20, 30, 40), windowRect(4));
    EXPECT_EQ(Rectf(0, 0, 0, 0), windowRect(6)) << "no such window";
    EXPECT_EQ(Rectf(-5, 20, 45, 40), bounds());
    DestroyWindowState(state.m_Windows);
    state.m_Windows = nullptr;
}
} // namespace
