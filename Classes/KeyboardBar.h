#pragma once
// The keyboard's editing bar over the game: the shell draws it after the
// frame (and the activity indicator) and before presenting, and offers it
// the touches first, as the bar's views lie over the GL view.

// Draws the bar of the keyboard in use, when one is shown and its input is
// not hidden.
void DrawKeyboardBarOverFrame();
// A touch (by its identity) at view coordinates (window pixels, origin
// top-left) in the given phase (0 began ... 3 ended, 4 cancelled). True when
// the bar took it, so the game does not see it: every touch that began on
// the bar, to its end. One that began and ends on Done or Cancel presses it.
bool KeyboardBarTouch(const void* identity, int phase, float x, float y);
// Forgets the touches on the bar (the shell ends).
void ReleaseKeyboardBar();
