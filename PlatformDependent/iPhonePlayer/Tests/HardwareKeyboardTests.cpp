#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "PlatformDependent/iPhonePlayer/HardwareKeyboard.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Input/InputManager.h"

TEST(HardwareKeyboard, PlatformKeysAreTheEnginesKeyCodes)
{
    const struct
    {
        int platformKey;
        const char* name;
    } cases[] = {
        {SDLK_BACKSPACE, "backspace"}, {SDLK_TAB, "tab"},         {SDLK_RETURN, "return"},
        {SDLK_ESCAPE, "escape"},       {SDLK_SPACE, "space"},     {SDLK_a, "a"},
        {SDLK_z, "z"},                 {SDLK_0, "0"},             {SDLK_DELETE, "delete"},
        {SDLK_KP_0, "[0]"},            {SDLK_KP_ENTER, "enter"},  {SDLK_UP, "up"},
        {SDLK_LEFT, "left"},           {SDLK_PAGEDOWN, "page down"}, {SDLK_F1, "f1"},
        {SDLK_F15, "f15"},             {SDLK_LSHIFT, "left shift"}, {SDLK_RCTRL, "right ctrl"},
        {SDLK_LALT, "left alt"},       {SDLK_CAPSLOCK, "caps lock"}, {SDLK_PAUSE, "pause"},
    };
    for (const auto& c : cases)
    {
        const int code = StringToKey(c.name);
        ASSERT_NE(0, code) << c.name;
        EXPECT_EQ(code, KeyCodeForPlatformKey(c.platformKey)) << c.name;
        EXPECT_EQ(c.platformKey, PlatformKeyForKeyCode(code)) << c.name;
    }
    // Keys the engine has no code for, and codes no key has.
    EXPECT_EQ(0, KeyCodeForPlatformKey(SDLK_F24));
    EXPECT_EQ(0, KeyCodeForPlatformKey(SDLK_AUDIOPLAY));
    EXPECT_EQ(0, PlatformKeyForKeyCode(StringToKey("mouse 0")));
    EXPECT_EQ(0, PlatformKeyForKeyCode('A'));
}

// Off the phone a text field reads the keyboard from the frame's typed text:
// characters as typed, Backspace as "\b" and Return as "\n", once for each
// time they go down or repeat; the keys themselves go down and up once.
TEST(HardwareKeyboard, KeysAndTextReachTheScriptsInput)
{
    InitializeClassRegistryForTests([] { InputManager::RegisterClass(); });
    InputManager* input = Object::Produce<InputManager>();
    SetContextManager(ManagerContext::kInputManager, input);

    HardwareTextTyped("ab");
    HardwareKeyChanged(SDLK_BACKSPACE, true, false);
    HardwareKeyChanged(SDLK_BACKSPACE, true, true);
    HardwareTextTyped("\xE7\x89\x8C");
    HardwareKeyChanged(SDLK_KP_ENTER, true, false);
    HardwareKeyChanged(SDLK_LSHIFT, true, false);
    EXPECT_EQ("ab\b\b\xE7\x89\x8C\n", input->GetInputString());
    EXPECT_TRUE(input->GetKeyDown(StringToKey("backspace")));
    EXPECT_TRUE(input->GetKey(StringToKey("left shift")));
    EXPECT_TRUE(input->GetKeyDown(StringToKey("enter")));

    input->EndFrame();
    HardwareKeyChanged(SDLK_BACKSPACE, false, false);
    HardwareKeyChanged(SDLK_KP_ENTER, false, false);
    HardwareKeyChanged(SDLK_LSHIFT, false, false);
    EXPECT_EQ("", input->GetInputString());
    EXPECT_TRUE(input->GetKeyUp(StringToKey("backspace")));
    EXPECT_FALSE(input->GetKey(StringToKey("left shift")));
    // A key with no engine code changes nothing.
    input->EndFrame();
    HardwareKeyChanged(SDLK_F24, true, false);
    EXPECT_FALSE(input->AnyKey());
    EXPECT_EQ("", input->GetInputString());

    SetContextManager(ManagerContext::kInputManager, nullptr);
    DeleteObject(input);
}
