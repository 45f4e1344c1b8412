#pragma once

// All input state between the platform layer and the scripts: the configured
// virtual axes, key state bit sets indexed by key code (0 to 569), the mouse
// position and delta, joystick values, the GUI's text-field flags and the
// scripts' request to quit. Slot 1 of the manager context.

#include <bitset>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

enum
{
    kKeyCodeCount = 570,
    kMouseButtonKeyCode = 323,
    kJoystickCount = 12,
    kJoystickAxisCount = 20,
};

// A key's name ("space", "mouse 0", "joystick 2 button 5"), or "" for a code
// without one.
std::string KeyToString(int key);
// The code of a name, or 0 for an unknown one; names are lower case and
// compared exactly.
int StringToKey(const std::string& name);

class InputManager;

class InputAxis
{
public:
    enum Type
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis() = default;
    explicit InputAxis(const std::string& name) : m_Name(name) {}
    virtual ~InputAxis() {}

    void MakeKeyAxis(int positive, int negative, int altPositive, int altNegative);
    void MakeButton(int positive, int altPositive);
    void MakeMouseAxis(int axis);
    void MakeJoystickAxis(int axis);

    virtual void Update(InputManager& input, float dt);
    void ApplyGravity(float dt);
    float GetValue() const { return m_Value; }
    float GetValueRaw() const { return m_Type == kKeyOrButton ? m_RawValue : m_Value; }
    void ResetValue() { m_Value = m_RawValue = 0.0f; }

    static const char* GetTypeString() { return "InputAxis"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::string m_Name;
    std::string m_DescriptiveName;
    std::string m_DescriptiveNegativeName;
    int m_PositiveButton = 0;
    int m_NegativeButton = 0;
    int m_AltPositiveButton = 0;
    int m_AltNegativeButton = 0;
    int m_JoyNum = 0;
    int m_Type = kKeyOrButton;
    float m_Value = 0.0f;
    float m_RawValue = 0.0f;
    int m_Axis = 0;
    float m_Gravity = 0.0f;
    float m_Dead = 0.001f;
    float m_Sensitivity = 0.1f;
    bool m_Snap = false;
    bool m_Invert = false;
};

class InputManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(InputManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(InputManager)
public:
    InputManager(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override { ResetInputAxes(); }

    // Once per frame, before the fixed-step loop: joystick row 0 and axes.
    void ProcessInput();
    // After rendering: clears the per-frame key edges, typed text and delta.
    void EndFrame();
    void ResetInputAxes();
    void MakeDefaultAxes();

    // Written by the platform layer before the frame. Codes outside 0..569
    // are ignored.
    void SetKeyState(int key, bool down);
    // Held means held or went down since the last frame end.
    bool GetKey(int key) const;
    bool GetKeyDown(int key) const;
    bool GetKeyUp(int key) const;
    bool GetMouseButton(int button) const { return GetKey(kMouseButtonKeyCode + button); }
    bool AnyKey() const { return m_CurrentKeyState.any() || m_ThisFrameKeyDown.any(); }
    bool AnyKeyDown() const { return m_ThisFrameKeyDown.any(); }

    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    float GetJoystickAxis(int joystick, int axis) const;
    void SetJoystickAxis(int joystick, int axis, float value);
    std::vector<InputAxis>& GetAxes() { return m_Axes; }

    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }
    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }

    void AddInputString(const std::string& text) { m_InputString += text; }
    const std::string& GetInputString() const { return m_InputString; }
    std::string& GetCompositionString() { return m_CompositionString; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }

    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool input) { m_TextFieldInput = input; }
    bool GetEatKeyPressOnTextFieldFocus() const { return m_EatKeyPressOnTextFieldFocus; }
    void SetEatKeyPressOnTextFieldFocus(bool eat) { m_EatKeyPressOnTextFieldFocus = eat; }
    // The scripts' composition mode, kept as given (no input method here
    // reads it); the selected flag stays false without one.
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetIMEIsSelected() const { return m_IMESelected; }

    bool ShouldQuit() const { return m_ShouldQuit; }
    void QuitApplication() { m_ShouldQuit = true; }
    void CancelQuitApplication() { m_ShouldQuit = false; }

private:
    std::vector<InputAxis> m_Axes;
    std::bitset<kKeyCodeCount> m_CurrentKeyState;
    std::bitset<kKeyCodeCount> m_ThisFrameKeyDown;
    std::bitset<kKeyCodeCount> m_ThisFrameKeyUp;
    Vector3f m_MouseDelta;
    Vector2f m_MousePosition;
    float m_Joysticks[kJoystickCount][kJoystickAxisCount];
    std::string m_InputString;
    std::string m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput;
    bool m_EatKeyPressOnTextFieldFocus;
    int m_IMECompositionMode;
    bool m_IMESelected;
    bool m_ShouldQuit;
};

InputManager& GetInputManager();
InputManager* GetInputManagerPtr();
