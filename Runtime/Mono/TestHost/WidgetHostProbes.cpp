#include "Runtime/Mono/TestHost/WidgetHostProbes.h"

#include <cstdint>

#include "PlatformDependent/iPhonePlayer/HardwareKeyboard.h"
#include "PlatformDependent/iPhonePlayer/InputBindings.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
ScriptMapper* gMadeMapper = nullptr;
InputManager* gMadeInput = nullptr;

// Registers the shader under its own name in the shader registry, making the
// registry when the host has none (the player's comes from its data).
void WidgetHost_RegisterShader(ScriptingObjectPtr shaderObject)
{
    Object* native = ScriptingObjectToNativeObjectOfClass(shaderObject, kShaderClassID);
    Shader* shader = native != nullptr ? static_cast<Shader*>(native) : nullptr;
    if (shader == nullptr)
        return;
    ScriptMapper* mapper = GetScriptMapperPtr();
    if (mapper == nullptr)
    {
        gMadeMapper = Object::Produce<ScriptMapper>();
        gMadeMapper->Reset();
        SetContextManager(ManagerContext::kScriptMapper, gMadeMapper);
        mapper = gMadeMapper;
    }
    mapper->AddShader(shader, shader->GetName());
}
// One platform touch event for the finger the test numbers: its identity is
// the number, its phase and screen position as given.
void WidgetHost_Touch(int finger, int phase, float x, float y)
{
    static float last[kMaxTouchSlots][2] = {};
    int slot = finger & (kMaxTouchSlots - 1);
    PlatformTouchEvent event = {};
    event.identity = reinterpret_cast<const void*>(intptr_t(finger + 1));
    event.phase = phase;
    event.position[0] = x;
    event.position[1] = y;
    event.previousPosition[0] = phase == kTouchBegan ? x : last[slot][0];
    event.previousPosition[1] = phase == kTouchBegan ? y : last[slot][1];
    event.tapCount = 1;
    last[slot][0] = x;
    last[slot][1] = y;
    const void* all[1] = {event.identity};
    bool ended = phase == kTouchEnded || phase == kTouchCanceled;
    ProcessTouchEvents(&event, 1, all, ended ? 0 : 1);
}

void WidgetHost_SetMouse(float x, float y)
{
    GetInputManager().SetMousePosition(Vector2f(x, y));
}

// The scroll wheel's turn in the coming frame; the frame's end clears it.
void WidgetHost_Wheel(float amount)
{
    GetInputManager().SetMouseDelta(Vector3f(0, 0, amount));
}

void WidgetHost_SetKey(int key, ScriptingBool down)
{
    GetInputManager().SetKeyState(key, down != 0);
}

// Text a desktop's physical keyboard types while no on-screen keyboard is
// open, as the shell hands it on: the coming frame's typed text
// (Input.inputString, Return as "\n"), which the frame's end clears.
void WidgetHost_TypeOnKeyboard(ScriptingStringPtr text)
{
    HardwareTextTyped(ScriptingStringToStdString(text));
}

// What the shell and the player loop do around a frame: the touches of the
// new frame are settled and the axes follow the keys; after it, the frame's
// key and text state ends.
void WidgetHost_BeginInputFrame()
{
    UpdateTouchesForNewFrame();
    GetInputManager().ProcessInput();
}

void WidgetHost_EndInputFrame()
{
    GetInputManager().EndFrame();
}

void WidgetHost_ClearDrawStats()
{
    GetGfxDevice().ClearStats();
}

int WidgetHost_DrawCalls()
{
    return GetGfxDevice().GetStats().drawCalls;
}

int WidgetHost_DrawnTriangles()
{
    return GetGfxDevice().GetStats().triangles;
}
// An object of a file of the built data folder (the folder holding
// "Managed"), loaded the player's way by its local ID; null when the file
// or the object is not there.
// The built data folder: the scripting data folder without its "Managed".
std::string BuiltDataFolder()
{
    std::string folder = GetScriptingDataFolder();
    const std::string managed = "/Managed";
    if (folder.size() >= managed.size() && folder.compare(folder.size() - managed.size(), managed.size(), managed) == 0)
        folder.resize(folder.size() - managed.size());
    return folder;
}

// A scene file of the data folder that no build settings list, offered as a
// streamed level of that name (as a downloaded level is), so that
// Application.LoadLevel by that name loads it. False when the file is not
// there or is no serialized file.
ScriptingBool WidgetHost_OfferScene(ScriptingStringPtr file, ScriptingStringPtr name)
{
    const std::string folder = BuiltDataFolder();
    PersistentManager& persistent = GetPersistentManager();
    // The scene's references to the shared files name them as the player does.
    persistent.SetPathRemap("sharedassets0.assets", folder + "/sharedassets0.assets");
    persistent.SetPathRemap("widgets.assets", folder + "/widgets.assets");
    const std::string level = "BuildPlayer-" + ScriptingStringToStdString(name);
    if (persistent.IsStreamLoadedExplicitly(level))
        return true;
    return persistent.LoadExternalStream(level, folder + "/" + ScriptingStringToStdString(file), 0, 0);
}

ScriptingObjectPtr WidgetHost_LoadDataAsset(ScriptingStringPtr file, int localID)
{
    const std::string folder = BuiltDataFolder();
    const std::string path = folder + "/" + ScriptingStringToStdString(file);
    PersistentManager& persistent = GetPersistentManager();
    // The files' references to each other name them as the player does.
    persistent.SetPathRemap("sharedassets0.assets", folder + "/sharedassets0.assets");
    if (persistent.GetClassIDInFile(path, localID) == -1)
        return nullptr;
    Object* object = persistent.LoadObject(persistent.PathAndLocalIDToInstanceID(path, localID));
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}
} // namespace

void RegisterWidgetHostProbes()
{
    // Scripts read the input as on the device: the shell's bindings over the
    // platform input and an input manager (the player's comes from its data).
    RegisterInputBindings();
    static const InternalCallEntry entries[] = {
        {"WidgetTests.WidgetHost::RegisterShader", (const void*)&WidgetHost_RegisterShader},
        {"WidgetTests.WidgetHost::Touch", (const void*)&WidgetHost_Touch},
        {"WidgetTests.WidgetHost::SetMouse", (const void*)&WidgetHost_SetMouse},
        {"WidgetTests.WidgetHost::SetKey", (const void*)&WidgetHost_SetKey},
        {"WidgetTests.WidgetHost::TypeOnKeyboard", (const void*)&WidgetHost_TypeOnKeyboard},
        {"WidgetTests.WidgetHost::Wheel", (const void*)&WidgetHost_Wheel},
        {"WidgetTests.WidgetHost::BeginInputFrame", (const void*)&WidgetHost_BeginInputFrame},
        {"WidgetTests.WidgetHost::EndInputFrame", (const void*)&WidgetHost_EndInputFrame},
        {"WidgetTests.WidgetHost::ClearDrawStats", (const void*)&WidgetHost_ClearDrawStats},
        {"WidgetTests.WidgetHost::DrawCalls", (const void*)&WidgetHost_DrawCalls},
        {"WidgetTests.WidgetHost::DrawnTriangles", (const void*)&WidgetHost_DrawnTriangles},
        {"WidgetTests.WidgetHost::LoadDataAsset", (const void*)&WidgetHost_LoadDataAsset},
        {"WidgetTests.WidgetHost::OfferScene", (const void*)&WidgetHost_OfferScene},
    };
    RegisterInternalCalls(entries);
}

void PrepareWidgetHost()
{
    if (GetInputManagerPtr() != nullptr)
        return;
    gMadeInput = Object::Produce<InputManager>();
    gMadeInput->Reset();
    SetContextManager(ManagerContext::kInputManager, gMadeInput);
}

void CleanupWidgetHostProbes()
{
    if (gMadeInput != nullptr)
    {
        SetContextManager(ManagerContext::kInputManager, nullptr);
        DeleteObject(gMadeInput);
        gMadeInput = nullptr;
    }
    if (gMadeMapper == nullptr)
        return;
    SetContextManager(ManagerContext::kScriptMapper, nullptr);
    DeleteObject(gMadeMapper);
    gMadeMapper = nullptr;
}
