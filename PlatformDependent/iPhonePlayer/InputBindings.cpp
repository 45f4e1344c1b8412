// Internal calls of TavroEngine.Input. They live with the platform input
// they read and are registered by the shell after the engine's own.
#include "PlatformDependent/iPhonePlayer/InputBindings.h"

#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Input/InputManager.h"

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
// Key codes outside the key table read as up.
bool ValidKey(int key)
{
    return key >= 0 && key < kKeyCodeCount;
}
bool Input_GetKeyInt(int key) { return ValidKey(key) && GetInputManager().GetKey(key); }
bool Input_GetKeyDownInt(int key) { return ValidKey(key) && GetInputManager().GetKeyDown(key); }
bool Input_GetKeyUpInt(int key) { return ValidKey(key) && GetInputManager().GetKeyUp(key); }
// An axis the input settings do not name reads as 0.
float Input_GetAxis(ScriptingStringPtr name)
{
    return name != nullptr ? GetInputManager().GetAxis(ScriptingStringToStdString(name)) : 0.0f;
}
ScriptingStringPtr Input_get_inputString()
{
    return ScriptingStringFromUTF8OrEmpty(GetInputManager().GetInputString().c_str());
}
ScriptingStringPtr Input_get_compositionString()
{
    return ScriptingStringFromUTF8OrEmpty(GetInputManager().GetCompositionString().c_str());
}
void Input_set_compositionCursorPos(const Vector2f* position)
{
    if (position != nullptr)
        GetInputManager().SetCompositionCursorPos(*position);
}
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
        {"TavroEngine.Input::GetAxis", (const void*)&Input_GetAxis},
        {"TavroEngine.Input::get_inputString", (const void*)&Input_get_inputString},
        {"TavroEngine.Input::get_compositionString", (const void*)&Input_get_compositionString},
        {"TavroEngine.Input::INTERNAL_set_compositionCursorPos", (const void*)&Input_set_compositionCursorPos},
    };
    RegisterInternalCalls(kCalls);
}
