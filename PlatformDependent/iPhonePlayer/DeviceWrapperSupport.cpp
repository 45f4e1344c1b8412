#include "PlatformDependent/iPhonePlayer/DeviceWrapperSupport.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
MonoClassField* HandleField(MonoObject* wrapper)
{
    return wrapper != nullptr ? mono_class_get_field_from_name(mono_object_get_class(wrapper), "nativeHandle")
                              : nullptr;
}
} // namespace

void* GetWrapperHandle(ScriptingObjectPtr wrapper)
{
    MonoClassField* field = HandleField(wrapper);
    void* handle = nullptr;
    if (field != nullptr)
        mono_field_get_value(wrapper, field, &handle);
    return handle;
}

void SetWrapperHandle(ScriptingObjectPtr wrapper, void* handle)
{
    if (MonoClassField* field = HandleField(wrapper))
        mono_field_set_value(wrapper, field, &handle);
}

ScriptingClassPtr GetEngineClass(const char* className)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoImage* image = manager != nullptr ? (MonoImage*)manager->GetEngineImage() : nullptr;
    return image != nullptr ? mono_class_from_name(image, "TavroEngine", className) : nullptr;
}

ScriptingObjectPtr NewWrapperObject(const char* className, void* handle)
{
    MonoClass* klass = GetEngineClass(className);
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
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
