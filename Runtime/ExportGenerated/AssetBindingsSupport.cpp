#include "Runtime/ExportGenerated/AssetBindingsSupport.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"

namespace
{
MonoClassField* FindField(MonoClass* klass, const char* name)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
            return field;
    }
    return nullptr;
}

Object* Resolve(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    return object != nullptr ? object : LoadPersistentObject(id);
}
} // namespace

MonoObject* WrapAsyncOperation(ScriptingClassPtr klass, AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    MonoObject* wrapper = klass != nullptr ? ScriptingInstantiateObject(klass) : nullptr;
    MonoClassField* field = wrapper != nullptr ? FindField(klass, "m_Ptr") : nullptr;
    if (field == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    void* address = operation;
    mono_field_set_value(wrapper, field, &address);
    return wrapper;
}

AsyncOperation* AsyncOperationFromScripting(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    MonoClassField* field = FindField(mono_object_get_class(wrapper), "m_Ptr");
    if (field == nullptr)
        return nullptr;
    void* address = nullptr;
    mono_field_get_value(wrapper, field, &address);
    return static_cast<AsyncOperation*>(address);
}

void ReleaseAsyncOperationOfWrapper(MonoObject* wrapper)
{
    AsyncOperation* operation = AsyncOperationFromScripting(wrapper);
    if (operation == nullptr)
        return;
    MonoClassField* field = FindField(mono_object_get_class(wrapper), "m_Ptr");
    void* none = nullptr;
    mono_field_set_value(wrapper, field, &none);
    ReleaseAsyncOperationOnMainThread(operation);
}

void SetAssetBundleRequestFields(MonoObject* request, MonoObject* bundle, MonoString* name, MonoObject* type)
{
    MonoClass* klass = mono_object_get_class(request);
    if (MonoClassField* field = FindField(klass, "m_AssetBundle"))
        mono_field_set_value(request, field, bundle);
    if (MonoClassField* field = FindField(klass, "m_Path"))
        mono_field_set_value(request, field, name);
    if (MonoClassField* field = FindField(klass, "m_Type"))
        mono_field_set_value(request, field, type);
}

ScriptingClassPtr ClassOfSystemTypeForAssets(MonoObject* systemType)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || systemType == nullptr)
        return nullptr;
    return GetScriptingTypeFromSystemType(manager->GetTypeRegistry(), systemType);
}

bool ObjectFitsSystemType(Object& object, ScriptingClassPtr klass)
{
    MonoObject* wrapper = GetOrCreateScriptingObject(&object);
    if (wrapper == nullptr || klass == nullptr)
        return false;
    MonoClass* own = mono_object_get_class(wrapper);
    return own == klass || ScriptingClassIsSubclassOf(own, klass);
}

Object* FittingObjectOrComponent(Object& asset, ScriptingClassPtr klass, MonoObject* systemType, bool& isComponent)
{
    isComponent = false;
    if (ObjectFitsSystemType(asset, klass))
        return &asset;
    Tavro::GameObject* gameObject = dynamic_cast<Tavro::GameObject*>(&asset);
    if (gameObject == nullptr)
        return nullptr;
    Object* component = ScriptingObjectToNativeObject(ScriptingGetComponentOfType(*gameObject, systemType));
    isComponent = component != nullptr;
    return component;
}

void CollectBundleAssetsOfType(AssetBundle& bundle, AssetBundle::Container::const_iterator begin,
                               AssetBundle::Container::const_iterator end, MonoObject* systemType, bool firstOnly,
                               std::vector<Object*>& out)
{
    ScriptingClassPtr klass = ClassOfSystemTypeForAssets(systemType);
    if (klass == nullptr)
        return;
    for (auto it = begin; it != end; ++it)
    {
        Object* asset = Resolve(it->second.asset.GetInstanceID());
        if (asset == nullptr)
            continue;
        const AssetInfo info = it->second;
        if (ObjectFitsSystemType(*asset, klass))
        {
            LoadAssetBundlePreloadRange(bundle, info);
            out.push_back(asset);
            if (firstOnly)
                return;
        }
        if (Tavro::GameObject* gameObject = dynamic_cast<Tavro::GameObject*>(asset))
        {
            Object* component = ScriptingObjectToNativeObject(ScriptingGetComponentOfType(*gameObject, systemType));
            if (component != nullptr)
            {
                LoadAssetBundlePreloadRange(bundle, info);
                out.push_back(component);
                if (firstOnly)
                    return;
            }
        }
    }
}

MonoArray* ObjectsToScriptingArray(const std::vector<Object*>& objects)
{
    std::vector<MonoObject*> wrappers;
    for (Object* object : objects)
    {
        if (MonoObject* wrapper = GetOrCreateScriptingObject(object))
            wrappers.push_back(wrapper);
    }
    MonoClass* elementClass = GetScriptingManager().GetCommonClasses().engineObject;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, wrappers.size());
    for (size_t i = 0; i < wrappers.size(); i++)
        mono_array_setref(array, i, wrappers[i]);
    return array;
}
