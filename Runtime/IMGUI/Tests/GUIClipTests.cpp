/*
 * Checks the clip stack by pushing and popping rectangles around one mouse event and reading back
 * both the stack and the event. BeginOnGUI puts a root entry on the stack, Push and Pop rewrite
 * the event's pointer into and out of local coordinates, and EndOnGUI takes the root off again.
 * Misuse is checked through the captured console text, since the calls report errors there and
 * carry on. The last test needs no stack and checks the matrix computed for a rectangle.
 */
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIEvent.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// The delta is a fixed, non-zero (1, 2), so a test can tell whether it was kept, restored or
// scaled.
GUIEventRecord MouseEvent(float x, float y, UInt32 type = kGUIMouseDown)
{
    GUIEventRecord event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    event.delta = Vector2f(1, 2);
    return event;
}
} // namespace

TEST(GUIClip, PushMovesTheOriginAndPopRestoresIt)
{
    GUIClipState clip;
    GUIEventRecord event = MouseEvent(15, 25);
    clip.BeginOnGUI(event);
    // The pointer becomes local to the pushed rectangle: 15 - 10 = 5 and 25 - 20 = 5.
    clip.Push(event, Rectf(10, 20, 100, 50), Vector2f(), Vector2f(), false);
    Rectf top = clip.GetTopmostRect();
    EXPECT_EQ(10, top.x);
    EXPECT_EQ(20, top.y);
    EXPECT_EQ(100, top.width);
    EXPECT_EQ(50, top.height);
    EXPECT_EQ(5, event.mousePosition.x);
    EXPECT_EQ(5, event.mousePosition.y);
    EXPECT_TRUE(clip.GetEnabled());
    EXPECT_EQ(15, clip.Unclip(Vector2f(5, 5)).x);
    clip.Pop(event);
    EXPECT_EQ(15, event.mousePosition.x);
    EXPECT_EQ(25, event.mousePosition.y);
    clip.EndOnGUI(event);
    // The root entry from BeginOnGUI counts too, so zero is reached after EndOnGUI, not after the
    // last Pop.
    EXPECT_EQ(0u, clip.GetCount());
    EXPECT_EQ(1, event.delta.x);
    EXPECT_EQ(2, event.delta.y);
}

TEST(GUIClip, ChildrenAreCutToTheirParent)
{
    GUIClipState clip;
    GUIEventRecord event = MouseEvent(0, 0);
    clip.BeginOnGUI(event);
    clip.Push(event, Rectf(100, 100, 200, 100), Vector2f(), Vector2f(), false);
    // In root coordinates the child spans 70 to 120; the parent starts at 100, which leaves 20 of
    // its 50 units.
    clip.Push(event, Rectf(-30, 0, 50, 10), Vector2f(), Vector2f(), false);
    EXPECT_EQ(100, clip.GetTopmostRect().x);
    EXPECT_EQ(20, clip.GetTopmostRect().width);
    clip.Pop(event);
    // The child spans 250 to 350 and the parent ends at 300, so 50 units remain.
    clip.Push(event, Rectf(150, 0, 100, 10), Vector2f(), Vector2f(), false);
    EXPECT_EQ(50, clip.GetTopmostRect().width) << "cut at the parent's right edge";
    clip.Pop(event);
    clip.Push(event, Rectf(500, 0, 100, 10), Vector2f(), Vector2f(), false);
    EXPECT_EQ(0, clip.GetTopmostRect().width) << "entirely outside";
    // Its contents still start 30 units left of the visible edge.
    clip.Pop(event);
    clip.Push(event, Rectf(-30, 0, 50, 10), Vector2f(), Vector2f(), false);
    EXPECT_EQ(30, clip.GetVisibleRect().x);
    // The child's origin is at 100 - 30 = 70 although it is cut at 100, so root x 100 is local x
    // 30.
    EXPECT_EQ(30, clip.Clip(Vector2f(100, 0)).x);
}

TEST(GUIClip, ErrorsLeaveTheStackAsItWas)
{
    GUIClipState clip;
    GUIEventRecord event = MouseEvent(0, 0);
    {
        ConsoleCapture capture;
        // No BeginOnGUI has run yet, so there is no root entry to push onto.
        clip.Push(event, Rectf(0, 0, 1, 1), Vector2f(), Vector2f(), false);
        EXPECT_NE(std::string::npos, capture.Text().find("GUIClip pushing empty stack not allowed."));
    }
    clip.BeginOnGUI(event);
    {
        ConsoleCapture capture;
        clip.Pop(event);
        EXPECT_NE(std::string::npos, capture.Text().find("Invalid GUIClip stack popping"));
        // The refused Pop leaves the root entry in place.
        EXPECT_EQ(1u, clip.GetCount());
    }
    {
        ConsoleCapture capture;
        Matrix4x4f flat;
        // A zero z scale makes the matrix singular, so it has no inverse to take the pointer
        // through.
        flat.SetScale(Vector3f(1, 1, 0));
        clip.SetMatrix(event, flat);
        EXPECT_NE(std::string::npos, capture.Text().find("Ignoring invalid matrix assinged to GUI.matrix"));
        EXPECT_TRUE(clip.GetMatrix().IsIdentity());
    }
    {
        ConsoleCapture capture;
        clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(), Vector2f(), false);
        clip.EndOnGUI(event);
        EXPECT_NE(std::string::npos, capture.Text().find("You are pushing more GUIClips than you are popping"));
    }
    {
        // A used event may leave entries behind: no error.
        ConsoleCapture capture;
        clip.BeginOnGUI(event);
        clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(), Vector2f(), false);
        event.type = kGUIUsed;
        clip.EndOnGUI(event);
        EXPECT_EQ("", capture.Text());
    }
}

TEST(GUIClip, ScrollWheelKeepsItsDelta)
{
    GUIClipState clip;
    GUIEventRecord wheel = MouseEvent(50, 50, kGUIScrollWheel);
    wheel.delta = Vector2f(0, 3);
    clip.BeginOnGUI(wheel);
    clip.Push(wheel, Rectf(10, 10, 100, 100), Vector2f(0, -20), Vector2f(), false);
    EXPECT_EQ(3, wheel.delta.y);
    GUIEventRecord drag = MouseEvent(50, 50, kGUIMouseDrag);
    clip.BeginOnGUI(drag);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 1));
    clip.SetMatrix(drag, scale);
    // The drag's delta x of 1 is halved by the scale of 2, as is the pointer's 50.
    EXPECT_FLOAT_EQ(0.5F, drag.delta.x) << "the delta is re-expressed through the matrix";
    EXPECT_FLOAT_EQ(25.0F, drag.mousePosition.x);
}

TEST(GUIClip, ClipMatrixPutsTheRectangleEdgesOnTheTextureBorder)
{
    // Along x the scale is 0.875 / 100 = 0.00875 and the offset 0.0625 - 10 * 0.00875 = -0.025, so
    // 10 maps to 0.0625 and 110 to 0.9375.
    Matrix4x4f m = CalculateGUIClipMatrix(Rectf(10, 20, 100, 50));
    Vector3f lowCorner = m.MultiplyPoint3(Vector3f(10, 20, 0));
    Vector3f highCorner = m.MultiplyPoint3(Vector3f(110, 70, 0));
    EXPECT_FLOAT_EQ(0.0625F, lowCorner.x);
    EXPECT_FLOAT_EQ(0.0625F, lowCorner.y);
    EXPECT_FLOAT_EQ(0.9375F, highCorner.x);
    EXPECT_FLOAT_EQ(0.9375F, highCorner.y);
    EXPECT_FLOAT_EQ(1.0F, lowCorner.z);
}
