#pragma once
// Internal calls of TavroEngine.TouchScreenKeyboard and its older twin
// TavroEngine.iPhoneKeyboard over the keyboard delegate.
void RegisterKeyboardBindings();
