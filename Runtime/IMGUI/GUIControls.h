#pragma once

// The three controls drawn natively: the label, the push button and the
// toggle. Each works on the GUI state's current event; the button and the
// toggle take the hot control on a press inside and report a click only
// when the release is inside too.

#include "Runtime/IMGUI/GUIStyle.h"

void DoLabel(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoButton(const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoToggle(const Rectf& rect, int controlID, bool value, const GUIContent& content, const GUIStyle& style);

// The control-ID hint of push buttons.
enum { kGUIButtonHint = 2001146706 };
