#include "Runtime/Mono/TestHost/CoreApiHostProbes.h"

#include <cstdio>
#include <string>

#include <SDL.h>

#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefsBindings.h"
#include "PlatformDependent/iPhonePlayer/ProtectedStoreBindings.h"
#include "PlatformDependent/iPhonePlayer/DeviceBindings.h"
#include "PlatformDependent/iPhonePlayer/MovieBindings.h"
#include "PlatformDependent/iPhonePlayer/MoviePlayer.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/KeyboardBindings.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/Player/ApplicationPlayerBindings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

namespace
{
// Points the saved settings at a file and loads what it holds, as the
// player does at start: a second call with the same path is a restart.
void SetPlayerPrefsPath(MonoString* path)
{
    PlayerPrefs::SetStoragePath(path != nullptr ? ScriptingStringToStdString(path) : std::string());
}

// Any engine object serves as a cursor image here: the records keep only
// its instance ID and hot spot.
void SetNativeCursors(MonoObject* defaultImage, MonoObject* currentImage)
{
    SetDefaultCursor(ScriptingObjectToNativeObject(defaultImage), 1.0f, 2.0f);
    SetCursor(ScriptingObjectToNativeObject(currentImage), 5.0f, 6.0f);
}

// The shell's own answers, "|"-separated: system, processor, processor
// count, memory.
MonoString* ShellSystemFacts()
{
    return ScriptingStringFromStdString(GetOperatingSystemName() + "|" + GetProcessorTypeName() + "|" +
                                        std::to_string(GetProcessorCount()) + "|" +
                                        std::to_string(GetSystemMemoryMB()));
}

// Adds an object of the script's as a resource under the path. The host has
// no data folder, so the resource manager the player loads with its global
// managers is made here on first use, in its slot.
void AddResource(MonoString* path, MonoObject* asset)
{
    Object* native = ScriptingObjectToNativeObject(asset);
    if (native == nullptr)
        return;
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
    {
        manager = Object::Produce<ResourceManager>();
        SetContextManager(ManagerContext::kResourceManager, manager);
    }
    manager->AddResource(ScriptingStringToStdString(path), native);
}

// A bundle whose container holds each object under its path, as a bundle
// file's index object does once read.
MonoObject* MakeAssetBundle(MonoArray* paths, MonoArray* assets)
{
    if (paths == nullptr || assets == nullptr || GetScriptingArraySize(paths) != GetScriptingArraySize(assets))
        return nullptr;
    AssetBundle* bundle = Object::Produce<AssetBundle>();
    for (int i = 0; i < GetScriptingArraySize(paths); ++i)
    {
        AssetInfo info;
        info.asset = PPtr<Object>(ScriptingObjectToNativeObject(mono_array_get(assets, MonoObject*, i)));
        bundle->m_Container.insert(
            std::make_pair(ToLowerAssetPath(ScriptingStringToStdString(mono_array_get(paths, MonoString*, i))), info));
    }
    return GetOrCreateScriptingObject(bundle);
}

int CurrentCursorImage() { return GetCurrentCursor().texture; }
float CurrentCursorHotSpotX() { return GetCurrentCursor().hotSpotX; }
float CurrentCursorHotSpotY() { return GetCurrentCursor().hotSpotY; }
// The keyboard as the user drives it: SDL's text, composition and key
// events handed to the first responder as the run loop's pump does.
void TypeText(MonoString* text)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    snprintf(event.text.text, sizeof(event.text.text), "%s", ScriptingStringToStdString(text).c_str());
    UIKeyboardHandleEvent(event);
}

void ComposeText(MonoString* text)
{
    SDL_Event event = {};
    event.type = SDL_TEXTEDITING;
    snprintf(event.edit.text, sizeof(event.edit.text), "%s", ScriptingStringToStdString(text).c_str());
    UIKeyboardHandleEvent(event);
}

enum { kProbeKeyReturn = 0, kProbeKeyEscape, kProbeKeyBackspace, kProbeKeyLeft, kProbeKeyDelete };

void PressKey(int key)
{
    static const SDL_Keycode kKeys[] = {SDLK_RETURN, SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_LEFT, SDLK_DELETE};
    if (key < 0 || key >= (int)(sizeof(kKeys) / sizeof(kKeys[0])))
        return;
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = kKeys[key];
    UIKeyboardHandleEvent(event);
}

void SetKeyboardViewSize(float width, float height) { UIKeyboardSetViewSize(width, height); }

// The editing bar: 0 not in the view, 1 hidden, 2 shown.
int KeyboardBarState()
{
    KeyboardDelegate* delegate = KeyboardDelegate::GetIfCreated();
    if (delegate == nullptr || delegate->toolbar == nullptr || !delegate->toolbar->inView)
        return 0;
    return delegate->toolbar->hidden ? 1 : 2;
}

int KeyboardReturnKeyType()
{
    KeyboardDelegate* delegate = KeyboardDelegate::GetIfCreated();
    return delegate != nullptr ? delegate->textField.returnKeyType : -1;
}

MonoString* KeyboardDisplayText()
{
    UITextEditor* editor = UIKeyboardFirstResponder();
    return ScriptingStringFromStdString(editor != nullptr ? editor->DisplayText() : std::string());
}

MonoString* KeyboardComposition()
{
    UITextEditor* editor = UIKeyboardFirstResponder();
    return ScriptingStringFromStdString(editor != nullptr ? editor->GetComposition() : std::string());
}

// The input method's composition as the text drawing reads it; the device
// player never composes in the engine's own fields, so only tests set it.
void SetCompositionString(MonoString* text)
{
    GetInputManager().GetCompositionString() = text != nullptr ? ScriptingStringToStdString(text) : std::string();
}

// A key of the input manager's table held or let go before the next frame,
// as the platform layer writes them.
void SetInputKey(int key, ScriptingBool down) { GetInputManager().SetKeyState(key, down != 0); }

// The player loop's input steps around a frame: the axes follow the keys
// before it, the frame's key edges end after it.
void InputFrame(ScriptingBool begin)
{
    if (begin)
        GetInputManager().ProcessInput();
    else
        GetInputManager().EndFrame();
}

// An accelerometer sample as the shell hands it over.
void AddAcceleration(float x, float y, float z, double timestamp) { AddAccelerationSample(x, y, z, timestamp); }

float CompositionCursorX() { return GetInputManager().GetCompositionCursorPos().x; }
float CompositionCursorY() { return GetInputManager().GetCompositionCursorPos().y; }

int KeyboardEditorKeyboardType()
{
    UITextEditor* editor = UIKeyboardFirstResponder();
    return editor != nullptr ? editor->keyboardType : -1;
}

int PendingKeyboardRequests() { return (int)PendingKeyboardRequestCount(); }
void FreeKeyboardRequests() { FreePendingKeyboardRequests(); }
int VibrationCount() { return GetVibrationCount(); }
int RequestedOrientation() { return GetScreenManager().GetRequestedOrientation(); }

// "url|control style|scaling mode|cancel|r,g,b bytes" of the movie started, or null.
MonoString* PlayingMovie()
{
    MovieStartInfo info;
    if (!GetPlayingMovieInfo(info))
        return nullptr;
    ColorRGBA32 color(info.background);
    std::string text = info.url + "|" + std::to_string(info.controlStyle) + "|" + std::to_string(info.scalingMode) +
                       "|" + (info.cancelOnTouch ? "1" : "0") + "|" + std::to_string(color.r) + "," +
                       std::to_string(color.g) + "," + std::to_string(color.b);
    return ScriptingStringFromStdString(text);
}

void StopPlayingMovie() { StopMovie(); }
ScriptingBool HasBackupExclusion(MonoString* path) { return HasNoBackupFlag(ScriptingStringToStdString(path)); }

void RotateKeyboard(ScriptingBool before)
{
    if (before)
        BeforeKeyboardRotation();
    else
        AfterKeyboardRotation();
}

// The touches as the host's input layer answers them: the platform input's,
// or, while a test asks for it, a count of touches that the layer then
// cannot hand out (-1: the platform input's own).
int gUnansweredTouches = -1;

int HostInput_get_touchCount()
{
    return gUnansweredTouches >= 0 ? gUnansweredTouches : GetTouchCount();
}

ScriptingBool HostInput_GetTouch(int index, Touch* out)
{
    Touch touch = {};
    const bool answered = gUnansweredTouches < 0 && GetTouch(index, touch);
    if (out != nullptr)
        *out = touch;
    return answered;
}

void CountUnansweredTouches(int count) { gUnansweredTouches = count < 0 ? -1 : count; }
} // namespace

void RegisterCoreApiInputLayer()
{
    static const InternalCallEntry kLayer[] = {
        {"TavroEngine.Input::get_touchCount", (const void*)&HostInput_get_touchCount},
        {"TavroEngine.Input::INTERNAL_CALL_GetTouch", (const void*)&HostInput_GetTouch},
        {"TavroEngine.iPhoneInput::get_touchCount", (const void*)&HostInput_get_touchCount},
        {"TavroEngine.iPhoneInput::INTERNAL_CALL_GetTouch", (const void*)&HostInput_GetTouch},
        {"TavroTest.CoreApiHost::CountUnansweredTouches", (const void*)&CountUnansweredTouches},
    };
    RegisterInternalCalls(kLayer);
}

void RegisterCoreApiHostProbes()
{
    RegisterPlayerPrefsBindings();
    RegisterProtectedStoreBindings();
    RegisterKeyboardBindings();
    RegisterDeviceBindings();
    RegisterMovieBindings();
    RegisterApplicationPlayerBindings();
    RegisterApplicationShellBindings();
    static const InternalCallEntry kProbes[] = {
        {"TavroTest.CoreApiHost::SetPlayerPrefsPath", (const void*)&SetPlayerPrefsPath},
        {"TavroTest.CoreApiHost::SetNativeCursors", (const void*)&SetNativeCursors},
        {"TavroTest.CoreApiHost::CurrentCursorImage", (const void*)&CurrentCursorImage},
        {"TavroTest.CoreApiHost::CurrentCursorHotSpotX", (const void*)&CurrentCursorHotSpotX},
        {"TavroTest.CoreApiHost::CurrentCursorHotSpotY", (const void*)&CurrentCursorHotSpotY},
        {"TavroTest.CoreApiHost::ShellSystemFacts", (const void*)&ShellSystemFacts},
        {"TavroTest.CoreApiHost::AddResource", (const void*)&AddResource},
        {"TavroTest.CoreApiHost::MakeAssetBundle", (const void*)&MakeAssetBundle},
        {"TavroTest.CoreApiHost::TypeText", (const void*)&TypeText},
        {"TavroTest.CoreApiHost::ComposeText", (const void*)&ComposeText},
        {"TavroTest.CoreApiHost::PressKey", (const void*)&PressKey},
        {"TavroTest.CoreApiHost::SetKeyboardViewSize", (const void*)&SetKeyboardViewSize},
        {"TavroTest.CoreApiHost::KeyboardBarState", (const void*)&KeyboardBarState},
        {"TavroTest.CoreApiHost::KeyboardReturnKeyType", (const void*)&KeyboardReturnKeyType},
        {"TavroTest.CoreApiHost::KeyboardDisplayText", (const void*)&KeyboardDisplayText},
        {"TavroTest.CoreApiHost::KeyboardComposition", (const void*)&KeyboardComposition},
        {"TavroTest.CoreApiHost::SetCompositionString", (const void*)&SetCompositionString},
        {"TavroTest.CoreApiHost::SetInputKey", (const void*)&SetInputKey},
        {"TavroTest.CoreApiHost::InputFrame", (const void*)&InputFrame},
        {"TavroTest.CoreApiHost::AddAcceleration", (const void*)&AddAcceleration},
        {"TavroTest.CoreApiHost::CompositionCursorX", (const void*)&CompositionCursorX},
        {"TavroTest.CoreApiHost::CompositionCursorY", (const void*)&CompositionCursorY},
        {"TavroTest.CoreApiHost::KeyboardEditorKeyboardType", (const void*)&KeyboardEditorKeyboardType},
        {"TavroTest.CoreApiHost::PendingKeyboardRequests", (const void*)&PendingKeyboardRequests},
        {"TavroTest.CoreApiHost::FreeKeyboardRequests", (const void*)&FreeKeyboardRequests},
        {"TavroTest.CoreApiHost::RotateKeyboard", (const void*)&RotateKeyboard},
        {"TavroTest.CoreApiHost::VibrationCount", (const void*)&VibrationCount},
        {"TavroTest.CoreApiHost::RequestedOrientation", (const void*)&RequestedOrientation},
        {"TavroTest.CoreApiHost::PlayingMovie", (const void*)&PlayingMovie},
        {"TavroTest.CoreApiHost::StopPlayingMovie", (const void*)&StopPlayingMovie},
        {"TavroTest.CoreApiHost::HasBackupExclusion", (const void*)&HasBackupExclusion},
    };
    RegisterInternalCalls(kProbes);
}
