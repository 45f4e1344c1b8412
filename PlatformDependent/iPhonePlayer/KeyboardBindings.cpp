#include "PlatformDependent/iPhonePlayer/KeyboardBindings.h"

#include <deque>
#include <string>

#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"

namespace
{
// The managed constructor's arguments, field for field.
struct KeyboardConstructorArguments
{
    ScriptingStringPtr text;
    ScriptingStringPtr placeholder;
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

struct ManagedRect
{
    float x, y, width, height;
};

std::string Text(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToStdString(text) : std::string();
}

// The managed object's native pointer field, "m_KeyboardWrapper".
OnScreenKeyboardRequest** RequestField(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return nullptr;
    ScriptingFieldPtr field = GetScriptingField(GetClassOfObject(self), "m_KeyboardWrapper");
    if (field == nullptr)
        return nullptr;
    return reinterpret_cast<OnScreenKeyboardRequest**>(reinterpret_cast<char*>(self) + GetScriptingFieldOffset(field));
}

OnScreenKeyboardRequest* RequestOf(ScriptingObjectPtr self)
{
    OnScreenKeyboardRequest** field = RequestField(self);
    return field != nullptr ? *field : nullptr;
}

void Keyboard_InternalConstructorHelper(ScriptingObjectPtr self, KeyboardConstructorArguments* arguments)
{
    OnScreenKeyboardRequest** field = RequestField(self);
    if (field == nullptr || arguments == nullptr)
        return;
    FreePendingKeyboardRequests();
    DestroyOnScreenKeyboardRequest(*field);
    *field = InitOnScreenKeyboardRequest(Text(arguments->text), Text(arguments->placeholder), arguments->keyboardType,
                                         arguments->autocorrection != 0, arguments->multiline != 0,
                                         arguments->secure != 0, arguments->alert != 0);
}

// Also the finalizer's call, on the finalizer thread: the request is freed
// on the main thread.
void Keyboard_Destroy(ScriptingObjectPtr self)
{
    OnScreenKeyboardRequest** field = RequestField(self);
    if (field == nullptr)
        return;
    DestroyOnScreenKeyboardRequest(*field);
    *field = nullptr;
}

ScriptingStringPtr Keyboard_get_text(ScriptingObjectPtr self)
{
    OnScreenKeyboardRequest* request = RequestOf(self);
    KeyboardDelegate* delegate = KeyboardDelegate::GetIfCreated();
    if (request == nullptr || delegate == nullptr)
        return ScriptingStringFromStdString(std::string());
    return ScriptingStringFromStdString(delegate->GetText(*request));
}

void Keyboard_set_text(ScriptingObjectPtr self, ScriptingStringPtr text)
{
    OnScreenKeyboardRequest* request = RequestOf(self);
    KeyboardDelegate* delegate = KeyboardDelegate::GetIfCreated();
    if (request != nullptr && delegate != nullptr)
        delegate->SetText(*request, Text(text));
}

ScriptingBool Keyboard_get_active(ScriptingObjectPtr self)
{
    KeyboardDelegate* delegate = KeyboardDelegate::GetIfCreated();
    return RequestOf(self) != nullptr && delegate != nullptr && delegate->active;
}

void Keyboard_set_active(ScriptingObjectPtr self, ScriptingBool value)
{
    OnScreenKeyboardRequest* request = RequestOf(self);
    if (request == nullptr)
        return;
    FreePendingKeyboardRequests();
    if (value)
        KeyboardDelegate::Get().Show(request->keyboardType, request->autocorrection, request->multiline,
                                     request->secure, request->alert, request->placeholder);
    else
        HideKeyboard();
}

ScriptingBool Keyboard_get_done(ScriptingObjectPtr self)
{
    KeyboardDelegate* delegate = KeyboardDelegate::GetIfCreated();
    return RequestOf(self) != nullptr && delegate != nullptr && delegate->done;
}

ScriptingBool Keyboard_get_wasCanceled(ScriptingObjectPtr self)
{
    KeyboardDelegate* delegate = KeyboardDelegate::GetIfCreated();
    return RequestOf(self) != nullptr && delegate != nullptr && delegate->canceled;
}

ScriptingBool Keyboard_get_hideInput() { return GetKeyboardHideInput(); }
void Keyboard_set_hideInput(ScriptingBool value) { SetKeyboardHideInput(value); }
ScriptingBool Keyboard_get_autorotateToPortrait() { return GetKeyboardAutorotation(1); }
void Keyboard_set_autorotateToPortrait(ScriptingBool value) { SetKeyboardAutorotation(1, value); }
ScriptingBool Keyboard_get_autorotateToPortraitUpsideDown() { return GetKeyboardAutorotation(2); }
void Keyboard_set_autorotateToPortraitUpsideDown(ScriptingBool value) { SetKeyboardAutorotation(2, value); }
ScriptingBool Keyboard_get_autorotateToLandscapeLeft() { return GetKeyboardAutorotation(3); }
void Keyboard_set_autorotateToLandscapeLeft(ScriptingBool value) { SetKeyboardAutorotation(3, value); }
ScriptingBool Keyboard_get_autorotateToLandscapeRight() { return GetKeyboardAutorotation(4); }
void Keyboard_set_autorotateToLandscapeRight(ScriptingBool value) { SetKeyboardAutorotation(4, value); }
ScriptingBool Keyboard_get_visible() { return IsKeyboardVisible(); }

ManagedRect Keyboard_get_area()
{
    KeyboardArea area = GetKeyboardArea();
    return ManagedRect{area.x, area.y, area.width, area.height};
}

void RegisterFor(const std::string& managedClass)
{
    struct Call
    {
        const char* name;
        const void* function;
    };
    const Call calls[] = {
        {"_InternalConstructorHelper", (const void*)&Keyboard_InternalConstructorHelper},
        {"Destroy", (const void*)&Keyboard_Destroy},
        {"get_text", (const void*)&Keyboard_get_text},
        {"set_text", (const void*)&Keyboard_set_text},
        {"get_active", (const void*)&Keyboard_get_active},
        {"set_active", (const void*)&Keyboard_set_active},
        {"get_done", (const void*)&Keyboard_get_done},
        {"get_wasCanceled", (const void*)&Keyboard_get_wasCanceled},
        {"get_hideInput", (const void*)&Keyboard_get_hideInput},
        {"set_hideInput", (const void*)&Keyboard_set_hideInput},
        {"get_autorotateToPortrait", (const void*)&Keyboard_get_autorotateToPortrait},
        {"set_autorotateToPortrait", (const void*)&Keyboard_set_autorotateToPortrait},
        {"get_autorotateToPortraitUpsideDown", (const void*)&Keyboard_get_autorotateToPortraitUpsideDown},
        {"set_autorotateToPortraitUpsideDown", (const void*)&Keyboard_set_autorotateToPortraitUpsideDown},
        {"get_autorotateToLandscapeLeft", (const void*)&Keyboard_get_autorotateToLandscapeLeft},
        {"set_autorotateToLandscapeLeft", (const void*)&Keyboard_set_autorotateToLandscapeLeft},
        {"get_autorotateToLandscapeRight", (const void*)&Keyboard_get_autorotateToLandscapeRight},
        {"set_autorotateToLandscapeRight", (const void*)&Keyboard_set_autorotateToLandscapeRight},
        {"get_visible", (const void*)&Keyboard_get_visible},
        {"get_area", (const void*)&Keyboard_get_area},
    };
    for (const Call& call : calls)
    {
        std::string method = call.name;
        // The constructor's helper carries the class name in its own.
        if (method[0] == '_')
            method = managedClass + method;
        // The registry keeps the names it is given: these, made here, are
        // kept for the process, past the statics' destruction at exit, when
        // the runtime's binder thread may still be reading them.
        static std::deque<std::string>& names = *new std::deque<std::string>;
        names.push_back("TavroEngine." + managedClass + "::" + method);
        RegisterInternalCall(names.back().c_str(), call.function);
    }
}
} // namespace

void RegisterKeyboardBindings()
{
    CreateKeyboardDelegate();
    // The older iPhoneKeyboard is a managed front over TouchScreenKeyboard.
    RegisterFor("TouchScreenKeyboard");
}
