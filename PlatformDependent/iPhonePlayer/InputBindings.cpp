// Internal calls of TavroEngine.Input and of the older iPhoneInput. They
// live with the platform input they read and are registered by the shell
// after the engine's own.
#include "PlatformDependent/iPhonePlayer/InputBindings.h"

#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Input/InputManager.h"

#include <string>
#include <vector>

namespace
{
// Button numbers outside the three mouse buttons the emulation drives read
// as up instead of reaching other keys' bits.
bool ValidButton(int button)
{
    return button >= 0 && button < 7;
}

int Input_get_touchCount() { return GetTouchCount(); }
bool Input_GetTouch(int index, Touch* out)
{
    Touch touch = {};
    bool ok = GetTouch(index, touch);
    if (out != nullptr)
        *out = touch;
    return ok;
}
void Input_get_acceleration(float* out)
{
    if (out != nullptr)
        GetAcceleration(out);
}
int Input_get_accelerationEventCount() { return GetAccelerationEventCount(); }
bool Input_GetAccelerationEvent(int index, AccelerationEvent* out)
{
    AccelerationEvent event = {};
    bool ok = GetAccelerationEvent(index, event);
    if (out != nullptr)
        *out = event;
    return ok;
}
bool Input_get_multiTouchEnabled() { return IsMultiTouchEnabled(); }
void Input_set_multiTouchEnabled(bool enabled) { SetMultiTouchEnabled(enabled); }
int Input_get_deviceOrientation() { return GetDeviceOrientation(); }
bool Input_GetMouseButton(int button) { return ValidButton(button) && GetInputManager().GetKey(kMouseButtonKeyCode + button); }
bool Input_GetMouseButtonDown(int button)
{
    return ValidButton(button) && GetInputManager().GetKeyDown(kMouseButtonKeyCode + button);
}
bool Input_GetMouseButtonUp(int button) { return ValidButton(button) && GetInputManager().GetKeyUp(kMouseButtonKeyCode + button); }
void Input_get_mousePosition(float* out)
{
    if (out == nullptr)
        return;
    const Vector2f& position = GetInputManager().GetMousePosition();
    out[0] = position.x;
    out[1] = position.y;
    out[2] = 0.0f;
}
// Code 0 (no key) reads as up; a code outside the key table is a script's
// mistake.
bool CheckedKey(int key)
{
    if (key == 0)
        return false;
    if (key < 0 || key >= kKeyCodeCount)
    {
        RaiseTavroExceptionFormat("Invalid KeyCode enum.");
        return false;
    }
    return true;
}
bool Input_GetKeyInt(int key) { return CheckedKey(key) && GetInputManager().GetKey(key); }
bool Input_GetKeyDownInt(int key) { return CheckedKey(key) && GetInputManager().GetKeyDown(key); }
bool Input_GetKeyUpInt(int key) { return CheckedKey(key) && GetInputManager().GetKeyUp(key); }

// The code of a key name from the input settings' table; 0 after raising for
// a name the table does not have.
int NamedKey(ScriptingStringPtr name)
{
    std::string text = name != nullptr ? ScriptingStringToStdString(name) : std::string();
    int key = StringToKey(text);
    if (key == 0)
        RaiseTavroExceptionFormat("Input Key named: %s is unknown", text.c_str());
    return key;
}
bool Input_GetKeyString(ScriptingStringPtr name)
{
    int key = NamedKey(name);
    return key != 0 && GetInputManager().GetKey(key);
}
bool Input_GetKeyDownString(ScriptingStringPtr name)
{
    int key = NamedKey(name);
    return key != 0 && GetInputManager().GetKeyDown(key);
}
bool Input_GetKeyUpString(ScriptingStringPtr name)
{
    int key = NamedKey(name);
    return key != 0 && GetInputManager().GetKeyUp(key);
}
bool Input_get_anyKey() { return GetInputManager().AnyKey(); }
bool Input_get_anyKeyDown() { return GetInputManager().AnyKeyDown(); }

// An axis the input settings do not name reads as 0 and its buttons as up.
std::string AxisName(ScriptingStringPtr name)
{
    return name != nullptr ? ScriptingStringToStdString(name) : std::string();
}
float Input_GetAxis(ScriptingStringPtr name) { return GetInputManager().GetAxis(AxisName(name)); }
float Input_GetAxisRaw(ScriptingStringPtr name) { return GetInputManager().GetAxisRaw(AxisName(name)); }
bool Input_GetButton(ScriptingStringPtr name) { return GetInputManager().GetButton(AxisName(name)); }
bool Input_GetButtonDown(ScriptingStringPtr name) { return GetInputManager().GetButtonDown(AxisName(name)); }
bool Input_GetButtonUp(ScriptingStringPtr name) { return GetInputManager().GetButtonUp(AxisName(name)); }
void Input_ResetInputAxes() { ResetPlatformInput(); }
// The device has no joysticks: a new empty array each time.
ScriptingArrayPtr Input_GetJoystickNames() { return StringVectorToScriptingArray(std::vector<std::string>()); }
ScriptingStringPtr Input_get_inputString()
{
    return ScriptingStringFromUTF8OrEmpty(GetInputManager().GetInputString().c_str());
}
ScriptingStringPtr Input_get_compositionString()
{
    return ScriptingStringFromUTF8OrEmpty(GetInputManager().GetCompositionString().c_str());
}
void Input_get_compositionCursorPos(Vector2f* out)
{
    if (out != nullptr)
        *out = GetInputManager().GetCompositionCursorPos();
}
void Input_set_compositionCursorPos(const Vector2f* position)
{
    if (position != nullptr)
        GetInputManager().SetCompositionCursorPos(*position);
}
int Input_get_imeCompositionMode() { return GetInputManager().GetIMECompositionMode(); }
void Input_set_imeCompositionMode(int mode) { GetInputManager().SetIMECompositionMode(mode); }
bool Input_get_imeIsSelected() { return GetInputManager().GetIMEIsSelected(); }
bool Input_get_eatKeyPressOnTextFieldFocus() { return GetInputManager().GetEatKeyPressOnTextFieldFocus(); }
void Input_set_eatKeyPressOnTextFieldFocus(bool eat) { GetInputManager().SetEatKeyPressOnTextFieldFocus(eat); }
} // namespace

void RegisterInputBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Input::get_touchCount", (const void*)&Input_get_touchCount},
        {"TavroEngine.Input::INTERNAL_CALL_GetTouch", (const void*)&Input_GetTouch},
        {"TavroEngine.Input::INTERNAL_get_acceleration", (const void*)&Input_get_acceleration},
        {"TavroEngine.Input::get_accelerationEventCount", (const void*)&Input_get_accelerationEventCount},
        {"TavroEngine.Input::INTERNAL_CALL_GetAccelerationEvent", (const void*)&Input_GetAccelerationEvent},
        {"TavroEngine.Input::get_multiTouchEnabled", (const void*)&Input_get_multiTouchEnabled},
        {"TavroEngine.Input::set_multiTouchEnabled", (const void*)&Input_set_multiTouchEnabled},
        {"TavroEngine.Input::get_deviceOrientation", (const void*)&Input_get_deviceOrientation},
        {"TavroEngine.Input::GetMouseButton", (const void*)&Input_GetMouseButton},
        {"TavroEngine.Input::GetMouseButtonDown", (const void*)&Input_GetMouseButtonDown},
        {"TavroEngine.Input::GetMouseButtonUp", (const void*)&Input_GetMouseButtonUp},
        {"TavroEngine.Input::INTERNAL_get_mousePosition", (const void*)&Input_get_mousePosition},
        {"TavroEngine.Input::GetKeyInt", (const void*)&Input_GetKeyInt},
        {"TavroEngine.Input::GetKeyDownInt", (const void*)&Input_GetKeyDownInt},
        {"TavroEngine.Input::GetKeyUpInt", (const void*)&Input_GetKeyUpInt},
        {"TavroEngine.Input::GetKeyString", (const void*)&Input_GetKeyString},
        {"TavroEngine.Input::GetKeyDownString", (const void*)&Input_GetKeyDownString},
        {"TavroEngine.Input::GetKeyUpString", (const void*)&Input_GetKeyUpString},
        {"TavroEngine.Input::get_anyKey", (const void*)&Input_get_anyKey},
        {"TavroEngine.Input::get_anyKeyDown", (const void*)&Input_get_anyKeyDown},
        {"TavroEngine.Input::GetAxis", (const void*)&Input_GetAxis},
        {"TavroEngine.Input::GetAxisRaw", (const void*)&Input_GetAxisRaw},
        {"TavroEngine.Input::GetButton", (const void*)&Input_GetButton},
        {"TavroEngine.Input::GetButtonDown", (const void*)&Input_GetButtonDown},
        {"TavroEngine.Input::GetButtonUp", (const void*)&Input_GetButtonUp},
        {"TavroEngine.Input::ResetInputAxes", (const void*)&Input_ResetInputAxes},
        {"TavroEngine.Input::GetJoystickNames", (const void*)&Input_GetJoystickNames},
        {"TavroEngine.Input::get_inputString", (const void*)&Input_get_inputString},
        {"TavroEngine.Input::get_compositionString", (const void*)&Input_get_compositionString},
        {"TavroEngine.Input::INTERNAL_get_compositionCursorPos", (const void*)&Input_get_compositionCursorPos},
        {"TavroEngine.Input::INTERNAL_set_compositionCursorPos", (const void*)&Input_set_compositionCursorPos},
        {"TavroEngine.Input::get_imeCompositionMode", (const void*)&Input_get_imeCompositionMode},
        {"TavroEngine.Input::set_imeCompositionMode", (const void*)&Input_set_imeCompositionMode},
        {"TavroEngine.Input::get_imeIsSelected", (const void*)&Input_get_imeIsSelected},
        {"TavroEngine.Input::get_eatKeyPressOnTextFieldFocus", (const void*)&Input_get_eatKeyPressOnTextFieldFocus},
        {"TavroEngine.Input::set_eatKeyPressOnTextFieldFocus", (const void*)&Input_set_eatKeyPressOnTextFieldFocus},
        // The older iPhoneInput reads the same platform input.
        {"TavroEngine.iPhoneInput::get_touchCount", (const void*)&Input_get_touchCount},
        {"TavroEngine.iPhoneInput::INTERNAL_CALL_GetTouch", (const void*)&Input_GetTouch},
        {"TavroEngine.iPhoneInput::get_multiTouchEnabled", (const void*)&Input_get_multiTouchEnabled},
        {"TavroEngine.iPhoneInput::set_multiTouchEnabled", (const void*)&Input_set_multiTouchEnabled},
        {"TavroEngine.iPhoneInput::get_accelerationEventCount", (const void*)&Input_get_accelerationEventCount},
        {"TavroEngine.iPhoneInput::INTERNAL_CALL_GetAccelerationEvent", (const void*)&Input_GetAccelerationEvent},
        {"TavroEngine.iPhoneInput::INTERNAL_get_acceleration", (const void*)&Input_get_acceleration},
        {"TavroEngine.iPhoneInput::get_orientation", (const void*)&Input_get_deviceOrientation},
    };
    RegisterInternalCalls(kCalls);
}
