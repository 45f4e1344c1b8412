/*
 * Draws labels, buttons and toggles on repaint and turns mouse events into clicks for the latter
 * two. A click spans several events, and the shared hot control remembers between them which
 * control was pressed, so a control needs the same id throughout. No toggle value is stored here:
 * the caller passes it in and keeps the one returned.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIState.h"

namespace
{
bool Contains(const Rectf& r, const Vector2f& p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

// A press inside takes the hot control, a release gives it back: true for a
// release inside after a press inside. Drags of the hot control are used.
bool PressAndRelease(GUIState& gui, const Rectf& rect, int id)
{
    GUIEventRecord& event = gui.GetCurrentEvent();
    SInt32& hot = gui.m_Shared->hotControl;
    switch (gui.GetTypeForControl(event, id))
    {
    case kGUIMouseDown:
        if (Contains(rect, event.mousePosition))
        {
            hot = id;
            event.type = kGUIUsed;
        }
        break;
    case kGUIMouseUp:
        // A release that belongs to another control's press is left unused.
        if (hot != id)
            break;
        // Given up before the position is tested, so a release outside cancels the click without
        // leaving the control hot.
        hot = 0;
        event.type = kGUIUsed;
        if (Contains(rect, event.mousePosition))
        {
            gui.m_OnGUIState.changed = 1;
            return true;
        }
        break;
    case kGUIMouseDrag:
        if (hot == id)
            event.type = kGUIUsed;
        break;
    default:
        break;
    }
    return false;
}
} // namespace

void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState& gui = GetGUIState();
    const GUIEventRecord& event = gui.GetCurrentEvent();
    if (event.type != kGUIRepaint)
        return;
    style.Draw(rect, content, false, false, false, false);
    // The mouse must also be inside the visible part of the clip area, so the scrolled-away part
    // of a label shows no tooltip.
    if (!content.m_Tooltip.IsEmpty() && Contains(rect, event.mousePosition) &&
        Contains(gui.m_Clip.GetVisibleRect(), event.mousePosition))
        GUIStyle::SetMouseTooltip(content.m_Tooltip);
}

bool DoButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    GUIState& gui = GetGUIState();
    // The id is requested before the event type is looked at, so repaint and mouse events ask for
    // it at the same point.
    const int id = gui.GetControlID(kGUIButtonHint, kGUIFocusNative, rect, true);
    if (gui.GetTypeForControl(gui.GetCurrentEvent(), id) == kGUIRepaint)
    {
        style.DrawForControlID(rect, content, id, false);
        return false;
    }
    return PressAndRelease(gui, rect, id);
}

bool DoToggle(const Rectf& rect, int id, bool value, const GUIContent& content, const GUIStyle& style)
{
    GUIState& gui = GetGUIState();
    if (gui.GetTypeForControl(gui.GetCurrentEvent(), id) == kGUIRepaint)
    {
        style.DrawForControlID(rect, content, id, value);
        return value;
    }
    // The value flips on a completed click alone; a press, a drag or a release outside returns it
    // unchanged.
    return PressAndRelease(gui, rect, id) ? !value : value;
}
