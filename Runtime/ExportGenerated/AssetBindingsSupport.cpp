/*
 * Joins managed asset and operation objects to their native counterparts. A native operation's
 * address is stored in its wrapper when it is wrapped, read back by later calls and cleared when
 * the wrapper lets it go. Bundle searches walk a range of container entries, resolve each entry's
 * instance ID to an object and match it by the class of its managed wrapper, trying a component
 * when the asset is a game object. The native objects found can then be turned into a managed
 * array.
 */
#include "Runtime/ExportGenerated/AssetBindingsSupport.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingTypeRegistry.h"

namespace
{
// Climbs from the class through its parents, so a field declared in a base class is found too; the
// declaration nearest to the starting class wins.
ScriptingFieldPtr FindField(ScriptingClassPtr klass, const char* name)
{
    for (; klass != nullptr; klass = GetParentClass(klass))
    {
        if (ScriptingFieldPtr field = GetScriptingField(klass, name))
            return field;
    }
    return nullptr;
}

Object* Resolve(InstanceID id)
{
    if (id == 0)
        return nullptr;
    // An object already in memory is used as it is; only an ID that the map does not know goes to
    // the persistent loader.
    Object* object = LookUpObjectInIDMap(id);
    return object != nullptr ? object : LoadPersistentObject(id);
}
} // namespace

ScriptingObjectPtr WrapAsyncOperation(ScriptingClassPtr klass, AsyncOperation* operation)
{
    if (operation == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = klass != nullptr ? ScriptingInstantiateObject(klass) : nullptr;
    // When no wrapper can hold the operation, the reference handed in is dropped here. A caller
    // that gets null back must therefore not touch the operation again.
    if (!SetNativePointerField(wrapper, operation))
    {
        operation->Release();
        return nullptr;
    }
    return wrapper;
}

AsyncOperation* AsyncOperationFromScripting(ScriptingObjectPtr wrapper)
{
    return static_cast<AsyncOperation*>(GetNativePointerField(wrapper));
}

void ReleaseAsyncOperationOfWrapper(ScriptingObjectPtr wrapper)
{
    AsyncOperation* operation = AsyncOperationFromScripting(wrapper);
    if (operation == nullptr)
        return;
    // Cleared before the release, so a second call on the same wrapper finds no operation and
    // cannot drop the reference twice.
    SetNativePointerField(wrapper, nullptr);
    ReleaseAsyncOperationOnMainThread(operation);
}

void SetAssetBundleRequestFields(ScriptingObjectPtr request, ScriptingObjectPtr bundle, ScriptingStringPtr name,
                                 ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = GetClassOfObject(request);
    // Each field is looked up by name and skipped without a message when the class has none.
    if (ScriptingFieldPtr field = FindField(klass, "m_AssetBundle"))
        SetScriptingFieldObject(request, field, bundle);
    if (ScriptingFieldPtr field = FindField(klass, "m_Path"))
        SetScriptingFieldObject(request, field, (ScriptingObjectPtr)name);
    if (ScriptingFieldPtr field = FindField(klass, "m_Type"))
        SetScriptingFieldObject(request, field, type);
}

ScriptingClassPtr ClassOfSystemTypeForAssets(ScriptingObjectPtr systemType)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || systemType == nullptr)
        return nullptr;
    return GetScriptingTypeFromSystemType(manager->GetTypeRegistry(), systemType);
}

bool ObjectFitsSystemType(Object& object, ScriptingClassPtr klass)
{
    // The test works on the managed side, so asking about an object may create its wrapper.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(&object);
    if (wrapper == nullptr || klass == nullptr)
        return false;
    ScriptingClassPtr own = GetClassOfObject(wrapper);
    return own == klass || ScriptingClassIsSubclassOf(own, klass);
}

Object* FittingObjectOrComponent(Object& asset, ScriptingClassPtr klass, ScriptingObjectPtr systemType,
                                 bool& isComponent)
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
                               AssetBundle::Container::const_iterator end, ScriptingObjectPtr systemType,
                               bool firstOnly, std::vector<Object*>& out)
{
    ScriptingClassPtr klass = ClassOfSystemTypeForAssets(systemType);
    if (klass == nullptr)
        return;
    for (auto it = begin; it != end; ++it)
    {
        Object* asset = Resolve(it->second.asset.GetInstanceID());
        if (asset == nullptr)
            continue;
        // A copy of the entry, so the info given to the preload calls does not refer into the
        // container.
        const AssetInfo info = it->second;
        if (ObjectFitsSystemType(*asset, klass))
        {
            LoadAssetBundlePreloadRange(bundle, info);
            out.push_back(asset);
            if (firstOnly)
                return;
        }
        // With firstOnly false, a game object that fitted above comes here as well, so one entry
        // can add both itself and a component.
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

ScriptingArrayPtr ObjectsToScriptingArray(const std::vector<Object*>& objects)
{
    std::vector<ScriptingObjectPtr> wrappers;
    for (Object* object : objects)
    {
        // Objects without a wrapper are left out, so the array can be shorter than the input.
        if (ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(object))
            wrappers.push_back(wrapper);
    }
    ScriptingClassPtr elementClass = GetScriptingManager().GetCommonClasses().engineObject;
    return NewScriptingObjectArray(elementClass, wrappers);
}
