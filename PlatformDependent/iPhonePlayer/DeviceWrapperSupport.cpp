#include "PlatformDependent/iPhonePlayer/DeviceWrapperSupport.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"

namespace
{
ScriptingFieldPtr HandleField(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? GetScriptingField(GetClassOfObject(wrapper), "nativeHandle") : nullptr;
}
} // namespace

void* GetWrapperHandle(ScriptingObjectPtr wrapper)
{
    ScriptingFieldPtr field = HandleField(wrapper);
    void* handle = nullptr;
    if (field != nullptr)
        GetScriptingFieldValue(wrapper, field, &handle);
    return handle;
}

void SetWrapperHandle(ScriptingObjectPtr wrapper, void* handle)
{
    if (ScriptingFieldPtr field = HandleField(wrapper))
        SetScriptingFieldValue(wrapper, field, &handle);
}

ScriptingClassPtr GetEngineClass(const char* className)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingImagePtr image = manager != nullptr ? manager->GetEngineImage() : nullptr;
    return image != nullptr ? FindClassInImage(image, "TavroEngine", className) : nullptr;
}

ScriptingObjectPtr NewWrapperObject(const char* className, void* handle)
{
    ScriptingObjectPtr object = NewScriptingObject(GetEngineClass(className), false);
    if (object != nullptr)
        SetWrapperHandle(object, handle);
    return object;
}

bool ScriptingStringToOptional(ScriptingStringPtr text, std::string& out)
{
    if (text == nullptr)
        return false;
    out = ScriptingStringToStdString(text);
    return true;
}
