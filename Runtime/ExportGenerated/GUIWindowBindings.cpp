// Internal calls of the GUI windows (TavroEngine.GUI's window calls and the
// window rectangles of TavroEngine.GUILayoutUtility), and the scripting side
// of the window list: handles on the window function, skin and style, and
// the call of GUI.CallWindowDelegate.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/GUIContentConversion.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
// Turns an object reference into a number the window list can store. Null becomes 0, which Target
// turns back into null; a nonzero handle keeps the object alive until ReleaseHandle frees it.
GUIScriptHandle Retain(ScriptingObjectPtr object)
{
    return object != nullptr ? (GUIScriptHandle)ScriptingGCHandleNewPinned(object) : 0;
}

ScriptingObjectPtr Target(GUIScriptHandle handle)
{
    return handle != 0 ? ScriptingGCHandleGetTarget((ScriptingGCHandle)handle) : nullptr;
}

// The way back from the window code into scripts. It has no fields: what a call needs comes from
// the window or the handle passed in.
class ManagedWindowScripting : public GUIWindowScripting
{
public:
    // Ends what Retain began; the same number must not go to Target afterwards.
    void ReleaseHandle(GUIScriptHandle handle) override { ScriptingGCHandleFree((ScriptingGCHandle)handle); }

    GUIStyle* GetStyle(GUIScriptHandle style) override
    {
        ScriptingObjectPtr object = Target(style);
        return object != nullptr ? static_cast<GUIStyle*>(GetNativePointerField(object)) : nullptr;
    }

    void CallWindowFunction(const GUIWindow& window) override
    {
        ScriptingManager* scripting = GetScriptingManagerPtr();
        // Without a scripting manager or the managed method, the window function is skipped
        // silently.
        if (scripting == nullptr || scripting->GetCommonClasses().callWindowDelegate == nullptr)
            return;
        // Arguments go by position, so the order of the Add calls has to follow the parameter list
        // of the managed method.
        ScriptingInvocation invocation(scripting->GetCommonClasses().callWindowDelegate);
        invocation.AddObject(Target(window.function));
        invocation.AddInt(window.id);
        invocation.AddObject(Target(window.skin));
        invocation.AddInt(window.forceRect != 0 ? 1 : 0);
        // Only the size is handed over; the window's x and y stay on this side.
        invocation.AddFloat(window.rect.width);
        invocation.AddFloat(window.rect.height);
        invocation.AddObject(Target(window.style));
        invocation.Invoke();
    }
};

ManagedWindowScripting gWindowScripting;

// Function, style and skin become handles because CallWindowFunction reads them back from the
// window. The title is converted to temporary content and takes no handle.
void GUI_INTERNAL_CALL_DoWindow(int id, const Rectf* clientRect, ScriptingObjectPtr function,
                                ScriptingObjectPtr title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
                                UInt8 forceRect, Rectf* result)
{
    Rectf rect = DoWindow(GetGUIState(), id, *clientRect, Retain(function), ConvertToTempGUIContent(title),
                          Retain(style), Retain(skin), forceRect != 0);
    // The window call is made either way; a null result pointer only skips the copy.
    if (result != nullptr)
        *result = rect;
}

void GUI_INTERNAL_CALL_DragWindow(const Rectf* rect)
{
    DragWindow(GetGUIState(), *rect);
}

void GUI_BringWindowToFront(int id) { BringWindowToFront(GetGUIState(), id); }
void GUI_BringWindowToBack(int id) { BringWindowToBack(GetGUIState(), id); }
void GUI_FocusWindow(int id) { FocusWindow(GetGUIState(), id); }
void GUI_UnfocusWindow() { UnfocusWindow(GetGUIState()); }
void GUI_Internal_BeginWindows() { BeginWindows(GetGUIState(), false); }
void GUI_Internal_EndWindows() { EndWindows(GetGUIState()); }

// Returns the rectangle by value, whereas DoWindow writes through a pointer. The managed
// declaration has to agree with each form.
Rectf GUILayoutUtility_Internal_GetWindowRect(int id)
{
    return GetWindowRect(GetGUIState(), id);
}

void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int id, const Rectf* rect)
{
    MoveWindow(GetGUIState(), id, *rect);
}

Rectf GUILayoutUtility_GetWindowsBounds()
{
    return GetWindowsBounds(GetGUIState());
}
} // namespace

void RegisterGUIWindowBindings()
{
    // Installed before the calls are registered, so the hook is in place once scripts can reach
    // DoWindow. The object is a global, so its address stays valid.
    SetGUIWindowScripting(&gWindowScripting);
// Builds name and address from the same tokens: CALL(GUI, FocusWindow) gives
// "TavroEngine.GUI::FocusWindow" and &GUI_FocusWindow. Renaming a function therefore changes the
// name it is registered under.
#define CALL(klass, name) {"TavroEngine." #klass "::" #name, (const void*)&klass##_##name}
    static const InternalCallEntry kCalls[] = {
        CALL(GUI, INTERNAL_CALL_DoWindow),
        CALL(GUI, INTERNAL_CALL_DragWindow),
        CALL(GUI, BringWindowToFront),
        CALL(GUI, BringWindowToBack),
        CALL(GUI, FocusWindow),
        CALL(GUI, UnfocusWindow),
        CALL(GUI, Internal_BeginWindows),
        CALL(GUI, Internal_EndWindows),
        CALL(GUILayoutUtility, Internal_GetWindowRect),
        CALL(GUILayoutUtility, INTERNAL_CALL_Internal_MoveWindow),
        CALL(GUILayoutUtility, GetWindowsBounds),
    };
#undef CALL
    RegisterInternalCalls(kCalls);
}
