#pragma once
// A desktop's physical keyboard, outside the on-screen keyboard's editor
// (which takes every key while it is open): its keys become the engine's
// key codes (Input.GetKey and the like) and what it types becomes the
// frame's typed text (Input.inputString), which is how text fields read the
// keyboard off the phone. The keys arrive in the platform's key codes (SDL's).
#include <string>

// The engine's key code of a platform key, 0 for one it has no code for.
int KeyCodeForPlatformKey(int platformKey);
// The platform key of an engine key code, 0 for none.
int PlatformKeyForKeyCode(int keyCode);

// A key went down or up (`repeat`: a held key's repeated down). Backspace
// and Return type "\b" and "\n" as well, as often as they go down or repeat.
void HardwareKeyChanged(int platformKey, bool down, bool repeat);
// Text the keyboard typed (UTF-8).
void HardwareTextTyped(const std::string& utf8);
