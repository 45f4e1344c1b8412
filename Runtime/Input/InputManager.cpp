/*
 * Turns raw key, mouse and joystick state into named axis and button values, and maps key codes to
 * names and back. Callers write raw state through the setters; ProcessInput then merges the
 * joysticks and updates the axes with the frame's delta time, and queries read the results.
 * EndFrame drops the key edges, typed text and mouse delta, so it must come after the frame's last
 * query. Several axes may share a name. Axes are stored with key names instead of codes, which
 * makes the name tables part of the stored format.
 */
#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(InputManager, kInputManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(InputManager)

namespace
{
const int kSerializedMetaFlag = 2048;

// Codes run from 0 to the last joystick button: a name per code (empty for
// none), and the names sorted for the look-up the other way.
struct KeyNameTables
{
    std::vector<std::string> codeToName;
    std::vector<std::pair<std::string, int>> nameToCode;
};

// The first call builds the tables and later calls return the same ones. They are never freed, so
// the reference stays valid.
const KeyNameTables& BuildKeyNameTables()
{
    static KeyNameTables* tables = nullptr;
    if (tables != nullptr)
        return *tables;
    tables = new KeyNameTables();
    std::vector<std::string>& names = tables->codeToName;
    names.resize(330 + 20 * kJoystickCount);
    const std::pair<int, const char*> fixed[] = {
        {8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"}, {32, "space"},
        {127, "delete"}, {266, "[.]"}, {267, "[/]"}, {268, "[*]"}, {269, "[-]"}, {270, "[+]"}, {271, "enter"},
        {272, "equals"}, {273, "up"}, {274, "down"}, {275, "right"}, {276, "left"}, {277, "insert"}, {278, "home"},
        {279, "end"}, {280, "page up"}, {281, "page down"}, {300, "numlock"}, {301, "caps lock"},
        {302, "scroll lock"}, {303, "right shift"}, {304, "left shift"}, {305, "right ctrl"}, {306, "left ctrl"},
        {307, "right alt"}, {308, "left alt"}, {309, "right cmd"}, {310, "left cmd"}, {311, "left super"},
        {312, "right super"}, {313, "alt gr"}, {314, "compose"}, {315, "help"}, {316, "print screen"},
        {317, "sys req"}, {318, "break"}, {319, "menu"}, {320, "power"}, {321, "euro"}, {322, "undo"},
    };
    for (const auto& entry : fixed)
        names[entry.first] = entry.second;
    // These codes are ASCII characters and are named by the character itself. 37, the percent
    // sign, is left out and so has no name.
    for (int code = 33; code <= 64; code++)
    {
        if (code != 37)
            names[code] = std::string(1, char(code));
    }
    for (int code = 91; code <= 122; code++)
        names[code] = std::string(1, char(code));
    char buffer[64];
    for (int i = 0; i <= 95; i++)
    {
        snprintf(buffer, sizeof(buffer), "world %d", i);
        names[160 + i] = buffer;
    }
    for (int i = 0; i <= 9; i++)
    {
        snprintf(buffer, sizeof(buffer), "[%d]", i);
        names[256 + i] = buffer;
    }
    for (int i = 1; i <= 15; i++)
    {
        snprintf(buffer, sizeof(buffer), "f%d", i);
        names[281 + i] = buffer;
    }
    for (int i = 0; i <= 6; i++)
    {
        snprintf(buffer, sizeof(buffer), "mouse %d", i);
        names[323 + i] = buffer;
    }
    for (int joystick = 0; joystick < kJoystickCount; joystick++)
    {
        for (int button = 0; button < 20; button++)
        {
            // Joystick 0's names carry no number: 335 is "joystick button 5", while 330 + 20 * 2 +
            // 5 = 375 is "joystick 2 button 5".
            if (joystick == 0)
                snprintf(buffer, sizeof(buffer), "joystick button %d", button);
            else
                snprintf(buffer, sizeof(buffer), "joystick %d button %d", joystick, button);
            names[330 + 20 * joystick + button] = buffer;
        }
    }
    for (int code = 0; code < (int)names.size(); code++)
    {
        // Unnamed codes are left out so that looking up an empty name finds no entry and gives 0.
        if (!names[code].empty())
            tables->nameToCode.emplace_back(names[code], code);
    }
    // Of two codes of one name, the later answers, as it always has.
    std::vector<std::pair<std::string, int>>& byName = tables->nameToCode;
    std::sort(byName.begin(), byName.end(), [](const std::pair<std::string, int>& a, const std::pair<std::string, int>& b) {
        // Equal names put the higher code first, because unique below keeps the first entry of
        // each run.
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    byName.erase(std::unique(byName.begin(), byName.end(),
                             [](const std::pair<std::string, int>& a, const std::pair<std::string, int>& b) {
                                 return a.first == b.first;
                             }),
                 byName.end());
    return *tables;
}

// Stores a key as its name and turns the name back into a code on reading. Code 37, having no
// name, is written as an empty string and comes back as 0.
template<class TransferFunction>
void TransferKey(TransferFunction& transfer, int& key, const char* name, int metaFlags)
{
    std::string text;
    if (!transfer.IsReading())
        text = KeyToString(key);
    transfer.Transfer(text, name, metaFlags);
    transfer.Align();
    if (transfer.IsReading())
        key = StringToKey(text);
}
} // namespace

std::string KeyToString(int key)
{
    const KeyNameTables& tables = BuildKeyNameTables();
    return key >= 0 && key < (int)tables.codeToName.size() ? tables.codeToName[key] : std::string();
}

int StringToKey(const std::string& name)
{
    const KeyNameTables& tables = BuildKeyNameTables();
    auto found = std::lower_bound(tables.nameToCode.begin(), tables.nameToCode.end(), name,
                                  [](const std::pair<std::string, int>& entry, const std::string& key) {
                                      return entry.first < key;
                                  });
    // lower_bound gives the first name not below the one asked for, which may be another: "Space"
    // lands on "[", so the names are compared before the code is used.
    return found != tables.nameToCode.end() && found->first == name ? found->second : 0;
}

void InputAxis::MakeKeyAxis(int positive, int negative, int altPositive, int altNegative)
{
    m_PositiveButton = positive;
    m_NegativeButton = negative;
    m_AltPositiveButton = altPositive;
    m_AltNegativeButton = altNegative;
    m_Type = kKeyOrButton;
    m_Gravity = 3.0f;
    m_Sensitivity = 3.0f;
    m_Snap = true;
}

// At 1000 per second a press reaches the limit of 1 within a frame: 0.016 s gives 16, cut to 1.
// The negative codes of 0 never count as held.
void InputAxis::MakeButton(int positive, int altPositive)
{
    m_PositiveButton = positive;
    m_AltPositiveButton = altPositive;
    m_NegativeButton = 0;
    m_AltNegativeButton = 0;
    m_Type = kKeyOrButton;
    m_Gravity = 1000.0f;
    m_Sensitivity = 1000.0f;
    m_Snap = false;
}

void InputAxis::MakeMouseAxis(int axis)
{
    m_Axis = axis;
    m_Type = kMouseMovement;
    m_Dead = 0.0f;
    m_Sensitivity = 0.1f;
}

// Clears m_Invert, so a caller that wants inversion sets it afterwards. m_JoyNum is left alone;
// its default 0 reads the merged row.
void InputAxis::MakeJoystickAxis(int axis)
{
    m_Axis = axis;
    m_Type = kJoystickAxis;
    m_Gravity = 0.0f;
    m_Dead = 0.19f;
    m_Sensitivity = 1.0f;
    m_Snap = false;
    m_Invert = false;
}

// The order of these calls is the stored layout. The value and raw value are not stored, as Update
// computes them.
template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Align();
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    transfer.Align();
    TransferKey(transfer, m_NegativeButton, "negativeButton", kSerializedMetaFlag);
    TransferKey(transfer, m_PositiveButton, "positiveButton", kSerializedMetaFlag);
    TransferKey(transfer, m_AltNegativeButton, "altNegativeButton", 0);
    TransferKey(transfer, m_AltPositiveButton, "altPositiveButton", 0);
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_Dead, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity", kSerializedMetaFlag);
    transfer.Transfer(m_Snap, "snap");
    transfer.Transfer(m_Invert, "invert");
    transfer.Align();
    transfer.TransferWithTypeString(m_Type, "type", "int", kSerializedMetaFlag);
    transfer.TransferWithTypeString(m_Axis, "axis", "int");
    transfer.TransferWithTypeString(m_JoyNum, "joyNum", "int");
}

// Moves the value towards 0 and stops there: at -0.05 with gravity 3 and dt 0.1 the sum 0.25 is
// cut to 0. Gravity 0 keeps the value as it is.
void InputAxis::ApplyGravity(float dt)
{
    if (m_Gravity == 0.0f)
        return;
    if (m_Value > 0.0f)
        m_Value = std::max(0.0f, m_Value - m_Gravity * dt);
    else if (m_Value < 0.0f)
        m_Value = std::min(0.0f, m_Value + m_Gravity * dt);
}

void InputAxis::Update(InputManager& input, float dt)
{
    // The value is kept inverted between frames. It is turned back here so that the key branch
    // continues from its own sign: with sensitivity 3, dt 0.1 and the positive key held, a kept
    // -0.3 becomes 0.3, rises to 0.6 and is kept as -0.6.
    if (m_Invert)
        m_Value = -m_Value;
    if (m_Type == kJoystickAxis)
    {
        m_RawValue = input.GetJoystickAxis(m_JoyNum, m_Axis);
        float v = m_RawValue * m_Sensitivity;
        // Clamps before the dead zone, then stretches what lies outside the zone so the output
        // starts at 0 rather than jumping. With a dead zone of 0.19, 0.5 gives 0.31 / 0.81, about
        // 0.38.
        if (v > 1.0f)
            m_Value = 1.0f;
        else if (v < -1.0f)
            m_Value = -1.0f;
        else if (-m_Dead < v && v < m_Dead)
            m_Value = 0.0f;
        else if (v > 0.0f)
            m_Value = (v - m_Dead) / (1.0f - m_Dead);
        else
            m_Value = -((-v - m_Dead) / (1.0f - m_Dead));
    }
    else if (m_Type == kMouseMovement)
    {
        const Vector3f& delta = input.GetMouseDelta();
        float d = m_Axis == 0 ? delta.x : (m_Axis == 1 ? delta.y : delta.z);
        m_RawValue = d;
        // The delta is already an amount per frame, so dt plays no part, and the result is not
        // clamped.
        m_Value = d * m_Sensitivity;
    }
    else if (m_Type == kKeyOrButton)
    {
        bool positive = input.GetKey(m_PositiveButton) || input.GetKey(m_AltPositiveButton);
        bool negative = input.GetKey(m_NegativeButton) || input.GetKey(m_AltNegativeButton);
        m_RawValue = 0.0f;
        // Opposite keys freeze the value where it is, while the raw value reads 0.
        if (positive && negative)
        {
        }
        else if (positive)
        {
            // Snapping spends this update at 0 and starts climbing on the next. Without it,
            // gravity helps while the value is still negative: from -0.5, with sensitivity and
            // gravity 3 and dt 0.1, it goes to -0.2 and then 0.1.
            if (m_Snap && m_Value < 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value += dt * m_Sensitivity;
                if (m_Value < 0.0f)
                    m_Value += dt * m_Gravity;
            }
            m_Value = std::min(m_Value, 1.0f);
            m_RawValue = 1.0f;
        }
        else if (negative)
        {
            if (m_Snap && m_Value > 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value -= dt * m_Sensitivity;
                if (m_Value > 0.0f)
                    m_Value -= dt * m_Gravity;
            }
            m_Value = std::max(m_Value, -1.0f);
            m_RawValue = -1.0f;
        }
        else
            ApplyGravity(dt);
    }
    if (m_Invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_MouseDelta(0, 0, 0), m_MousePosition(0, 0), m_CompositionCursorPos(0, 0),
      m_TextFieldInput(false), m_EatKeyPressOnTextFieldFocus(true), m_IMECompositionMode(0), m_IMESelected(false),
      m_ShouldQuit(false)
{
    BuildKeyNameTables();
    memset(m_Joysticks, 0, sizeof(m_Joysticks));
    MakeDefaultAxes();
}

// Only the axes are added to the base class's data; key, mouse and joystick state is not stored.
template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Axes, "m_Axes", kSerializedMetaFlag);
}

void InputManager::Reset()
{
    Super::Reset();
    // MakeDefaultAxes appends, so old axes must go first or they would stay beside the defaults.
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

void InputManager::MakeDefaultAxes()
{
    auto keyAxis = [this](const char* name, const char* positive, const char* negative, const char* altPositive,
                          const char* altNegative) {
        InputAxis axis(name);
        axis.MakeKeyAxis(StringToKey(positive), StringToKey(negative), StringToKey(altPositive),
                         StringToKey(altNegative));
        m_Axes.push_back(axis);
    };
    auto button = [this](const char* name, const char* positive, const char* altPositive) {
        InputAxis axis(name);
        axis.MakeButton(StringToKey(positive), StringToKey(altPositive));
        m_Axes.push_back(axis);
    };
    auto mouse = [this](const char* name, int index) {
        InputAxis axis(name);
        axis.MakeMouseAxis(index);
        m_Axes.push_back(axis);
    };
    auto joystick = [this](const char* name, int index, bool invert) {
        InputAxis axis(name);
        axis.MakeJoystickAxis(index);
        // Must follow MakeJoystickAxis, which clears the flag.
        axis.m_Invert = invert;
        m_Axes.push_back(axis);
    };
    keyAxis("Horizontal", "right", "left", "d", "a");
    keyAxis("Vertical", "up", "down", "w", "s");
    button("Fire1", "left ctrl", "mouse 0");
    button("Fire2", "left alt", "mouse 1");
    button("Fire3", "left cmd", "mouse 2");
    // An empty name gives code 0, which GetKey never reports as held.
    button("Jump", "space", "");
    mouse("Mouse X", 0);
    mouse("Mouse Y", 1);
    mouse("Mouse ScrollWheel", 2);
    joystick("Horizontal", 0, false);
    joystick("Vertical", 1, true);
    button("Fire1", "joystick button 0", "");
    button("Fire2", "joystick button 1", "");
    button("Fire3", "joystick button 2", "");
    button("Jump", "joystick button 3", "");
}

void InputManager::ProcessInput()
{
    for (int axis = 0; axis < kJoystickAxisCount; axis++)
    {
        m_Joysticks[0][axis] = 0.0f;
        for (int joystick = 1; joystick < kJoystickCount; joystick++)
        {
            // Row 0 takes the value of greatest magnitude with its sign: 0.3 and -0.7 give -0.7.
            // It must be ready before the axes update, since they read it when m_JoyNum is 0.
            if (std::fabs(m_Joysticks[joystick][axis]) > std::fabs(m_Joysticks[0][axis]))
                m_Joysticks[0][axis] = m_Joysticks[joystick][axis];
        }
    }
    float dt = GetTimeManager().GetDeltaTime();
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

void InputManager::EndFrame()
{
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    m_InputString.clear();
    m_MouseDelta = Vector3f(0, 0, 0);
}

// Held keys are forgotten too, so a key still down reads as up until SetKeyState reports it down
// again, which then counts as a new press.
void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    m_CurrentKeyState.reset();
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    memset(m_Joysticks, 0, sizeof(m_Joysticks));
    m_MouseDelta = Vector3f(0, 0, 0);
}

void InputManager::SetKeyState(int key, bool down)
{
    if (key < 0 || key >= kKeyCodeCount)
        return;
    // Edges are set only on a change, so a repeated down while held adds none. A press and release
    // in one frame leave both edges set.
    if (down && !m_CurrentKeyState[key])
        m_ThisFrameKeyDown[key] = true;
    if (!down && m_CurrentKeyState[key])
        m_ThisFrameKeyUp[key] = true;
    m_CurrentKeyState[key] = down;
}

bool InputManager::GetKey(int key) const
{
    // The down edge keeps a key tapped between two frames visible for one frame. Code 0 means no
    // key and is refused.
    return key > 0 && key < kKeyCodeCount && (m_CurrentKeyState[key] || m_ThisFrameKeyDown[key]);
}

bool InputManager::GetKeyDown(int key) const
{
    return key > 0 && key < kKeyCodeCount && m_ThisFrameKeyDown[key];
}

bool InputManager::GetKeyUp(int key) const
{
    return key > 0 && key < kKeyCodeCount && m_ThisFrameKeyUp[key];
}

float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        // The strongest value wins: 0.3 from keys and -0.8 from a joystick give -0.8. An unknown
        // name gives 0.
        if (axis.m_Name == name && std::fabs(axis.GetValue()) > std::fabs(result))
            result = axis.GetValue();
    }
    return result;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && std::fabs(axis.GetValueRaw()) > std::fabs(result))
            result = axis.GetValueRaw();
    }
    return result;
}

// Looks at the keys whatever the axis type is, while GetButtonDown and GetButtonUp pass over axes
// that are not key axes.
bool InputManager::GetButton(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && (GetKey(axis.m_PositiveButton) || GetKey(axis.m_NegativeButton) ||
                                    GetKey(axis.m_AltPositiveButton) || GetKey(axis.m_AltNegativeButton)))
            return true;
    }
    return false;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && axis.m_Type == InputAxis::kKeyOrButton &&
            (GetKeyDown(axis.m_PositiveButton) || GetKeyDown(axis.m_NegativeButton) ||
             GetKeyDown(axis.m_AltPositiveButton) || GetKeyDown(axis.m_AltNegativeButton)))
            return true;
    }
    return false;
}

// Releasing one key is enough even while another of the axis is held, so GetButtonUp and GetButton
// can both be true.
bool InputManager::GetButtonUp(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && axis.m_Type == InputAxis::kKeyOrButton &&
            (GetKeyUp(axis.m_PositiveButton) || GetKeyUp(axis.m_NegativeButton) ||
             GetKeyUp(axis.m_AltPositiveButton) || GetKeyUp(axis.m_AltNegativeButton)))
            return true;
    }
    return false;
}

float InputManager::GetJoystickAxis(int joystick, int axis) const
{
    // An axis passes in m_JoyNum and m_Axis, which are read from stored data and can hold any
    // number, hence the bounds check.
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_Joysticks[joystick][axis];
}

void InputManager::SetJoystickAxis(int joystick, int axis, float value)
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_Joysticks[joystick][axis] = value;
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetContextManager(ManagerContext::kInputManager));
}

InputManager& GetInputManager()
{
    // Dereferences without a check, so the manager must already be in the context.
    return *GetInputManagerPtr();
}
