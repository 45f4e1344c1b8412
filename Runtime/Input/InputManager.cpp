#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(InputManager, kInputManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(InputManager)

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_MousePosition(0, 0, 0), m_MouseDelta(0, 0, 0), m_TextFieldInput(false),
      m_EatKeyPressOnTextFieldFocus(false), m_ShouldQuit(false)
{
}

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void InputManager::ProcessInput()
{
}

void InputManager::EndFrame()
{
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    m_InputString.clear();
    m_MouseDelta = Vector3f(0, 0, 0);
}

void InputManager::ResetInputAxes()
{
    m_CurrentKeyState.reset();
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
}

void InputManager::SetKeyState(int key, bool down)
{
    if (key < 0 || key >= kKeyCodeCount)
        return;
    if (down && !m_CurrentKeyState[key])
        m_ThisFrameKeyDown[key] = true;
    if (!down && m_CurrentKeyState[key])
        m_ThisFrameKeyUp[key] = true;
    m_CurrentKeyState[key] = down;
}

bool InputManager::GetKey(int key) const
{
    return key >= 0 && key < kKeyCodeCount && m_CurrentKeyState[key];
}

bool InputManager::GetKeyDown(int key) const
{
    return key >= 0 && key < kKeyCodeCount && m_ThisFrameKeyDown[key];
}

bool InputManager::GetKeyUp(int key) const
{
    return key >= 0 && key < kKeyCodeCount && m_ThisFrameKeyUp[key];
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetContextManager(ManagerContext::kInputManager));
}

InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}
