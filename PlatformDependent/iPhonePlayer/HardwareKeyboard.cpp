/*
 * Translates SDL key codes to the engine's codes and back, and feeds hardware key events to the
 * input manager. A key event can have two effects: it changes the key's held state, and for a few
 * editing keys it also adds a character to the typed text. Ordinary text comes separately through
 * HardwareTextTyped.
 */
#include "PlatformDependent/iPhonePlayer/HardwareKeyboard.h"

#include <SDL_keycode.h>

#include "Runtime/Input/InputManager.h"

namespace
{
// The engine's key codes follow the older keyboard numbering: the printable
// keys and the few control keys below 128 keep their characters' codes, the
// others are numbered from 256 on.
const struct
{
    // No value occurs twice in either column, so a search from one side is undone by a search from
    // the other: SDLK_UP gives 273, and 273 gives SDLK_UP.
    int platformKey;
    int keyCode;
} kKeys[] = {
    {SDLK_KP_0, 256},         {SDLK_KP_1, 257},        {SDLK_KP_2, 258},        {SDLK_KP_3, 259},
    {SDLK_KP_4, 260},         {SDLK_KP_5, 261},        {SDLK_KP_6, 262},        {SDLK_KP_7, 263},
    {SDLK_KP_8, 264},         {SDLK_KP_9, 265},        {SDLK_KP_PERIOD, 266},   {SDLK_KP_DIVIDE, 267},
    {SDLK_KP_MULTIPLY, 268},  {SDLK_KP_MINUS, 269},    {SDLK_KP_PLUS, 270},     {SDLK_KP_ENTER, 271},
    {SDLK_KP_EQUALS, 272},    {SDLK_UP, 273},          {SDLK_DOWN, 274},        {SDLK_RIGHT, 275},
    {SDLK_LEFT, 276},         {SDLK_INSERT, 277},      {SDLK_HOME, 278},        {SDLK_END, 279},
    {SDLK_PAGEUP, 280},       {SDLK_PAGEDOWN, 281},    {SDLK_F1, 282},          {SDLK_F2, 283},
    {SDLK_F3, 284},           {SDLK_F4, 285},          {SDLK_F5, 286},          {SDLK_F6, 287},
    {SDLK_F7, 288},           {SDLK_F8, 289},          {SDLK_F9, 290},          {SDLK_F10, 291},
    {SDLK_F11, 292},          {SDLK_F12, 293},         {SDLK_F13, 294},         {SDLK_F14, 295},
    {SDLK_F15, 296},          {SDLK_NUMLOCKCLEAR, 300}, {SDLK_CAPSLOCK, 301},   {SDLK_SCROLLLOCK, 302},
    {SDLK_RSHIFT, 303},       {SDLK_LSHIFT, 304},      {SDLK_RCTRL, 305},       {SDLK_LCTRL, 306},
    {SDLK_RALT, 307},         {SDLK_LALT, 308},        {SDLK_RGUI, 309},        {SDLK_LGUI, 310},
    {SDLK_MODE, 313},         {SDLK_HELP, 315},        {SDLK_PRINTSCREEN, 316}, {SDLK_SYSREQ, 317},
    {SDLK_PAUSE, 19},         {SDLK_CLEAR, 12},        {SDLK_MENU, 319},        {SDLK_POWER, 320},
    {SDLK_UNDO, 322},
};

// True for codes that are equal in both numberings. Capitals are left out because SDL names letter
// keys by their lowercase character: 'a' (97) passes unchanged, 'A' (65) does not and ends as 0.
bool IsSharedCode(int code)
{
    return code == SDLK_BACKSPACE || code == SDLK_TAB || code == SDLK_RETURN || code == SDLK_ESCAPE ||
           (code >= SDLK_SPACE && code <= SDLK_DELETE && (code < 'A' || code > 'Z'));
}
} // namespace

int KeyCodeForPlatformKey(int platformKey)
{
    if (IsSharedCode(platformKey))
        return platformKey;
    for (const auto& key : kKeys)
        if (key.platformKey == platformKey)
            return key.keyCode;
    // Zero stands for no matching key; HardwareKeyChanged relies on it to skip the state change.
    return 0;
}

int PlatformKeyForKeyCode(int keyCode)
{
    if (IsSharedCode(keyCode))
        return keyCode;
    for (const auto& key : kKeys)
        if (key.keyCode == keyCode)
            return key.platformKey;
    return 0;
}

void HardwareKeyChanged(int platformKey, bool down, bool repeat)
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const int code = KeyCodeForPlatformKey(platformKey);
    // Repeats leave the held state alone, since the key is already down. They still go on to the
    // text below, so holding backspace keeps adding "\b".
    if (code != 0 && !repeat)
        input->SetKeyState(code, down);
    // Releases add no text; otherwise each stroke would count twice.
    if (!down)
        return;
    // The editing keys that type no text of their own: a text field reads
    // them from the typed text.
    if (platformKey == SDLK_BACKSPACE)
        input->AddInputString("\b");
    else if (platformKey == SDLK_RETURN || platformKey == SDLK_KP_ENTER)
        input->AddInputString("\n");
}

void HardwareTextTyped(const std::string& utf8)
{
    // Without an input manager the text is dropped, not kept for later.
    if (InputManager* input = GetInputManagerPtr())
        input->AddInputString(utf8);
}
