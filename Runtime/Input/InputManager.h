#pragma once

// All input state between the platform layer and the scripts: key state bit
// sets indexed by key code, the mouse position and delta, the GUI's
// text-field flags and the scripts' request to quit. Slot 1 of the manager
// context.

#include <bitset>
#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"

enum
{
    kKeyCodeCount = 570,
    kMouseButtonKeyCode = 323,
};

class InputManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(InputManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(InputManager)
public:
    InputManager(MemLabelId label, ObjectCreationMode mode);

    // Once per frame, before the fixed-step loop.
    void ProcessInput();
    // After rendering: clears the per-frame key edges, typed text and delta.
    void EndFrame();
    void ResetInputAxes();

    // Written by the platform layer before the frame. Codes outside 0..569
    // are ignored.
    void SetKeyState(int key, bool down);
    bool GetKey(int key) const;
    bool GetKeyDown(int key) const;
    bool GetKeyUp(int key) const;
    bool GetMouseButton(int button) const { return GetKey(kMouseButtonKeyCode + button); }

    void SetMousePosition(const Vector3f& position) { m_MousePosition = position; }
    const Vector3f& GetMousePosition() const { return m_MousePosition; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }
    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }

    void AddInputString(const std::string& text) { m_InputString += text; }
    const std::string& GetInputString() const { return m_InputString; }

    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool input) { m_TextFieldInput = input; }
    bool GetEatKeyPressOnTextFieldFocus() const { return m_EatKeyPressOnTextFieldFocus; }
    void SetEatKeyPressOnTextFieldFocus(bool eat) { m_EatKeyPressOnTextFieldFocus = eat; }

    bool ShouldQuit() const { return m_ShouldQuit; }
    void QuitApplication() { m_ShouldQuit = true; }
    void CancelQuitApplication() { m_ShouldQuit = false; }

private:
    std::bitset<kKeyCodeCount> m_CurrentKeyState;
    std::bitset<kKeyCodeCount> m_ThisFrameKeyDown;
    std::bitset<kKeyCodeCount> m_ThisFrameKeyUp;
    Vector3f m_MousePosition;
    Vector3f m_MouseDelta;
    std::string m_InputString;
    bool m_TextFieldInput;
    bool m_EatKeyPressOnTextFieldFocus;
    bool m_ShouldQuit;
};

InputManager& GetInputManager();
InputManager* GetInputManagerPtr();
