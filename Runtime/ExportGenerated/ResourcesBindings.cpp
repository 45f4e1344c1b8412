// Internal calls of TavroEngine.Resources over the resource manager, the
// built-in resources and the unused-asset collection.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>
#include <vector>

#include "Runtime/ExportGenerated/AssetBindingsSupport.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
Object* Resolve(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = LookUpObjectInIDMap(id);
    return object != nullptr ? object : LoadPersistentObject(id);
}

// The object an entry gives for the type, with its dependencies loaded.
Object* LoadEntry(ResourceManager& manager, const PPtr<Object>& reference, ScriptingClassPtr klass,
                  ScriptingObjectPtr type)
{
    Object* asset = Resolve(reference.GetInstanceID());
    if (asset == nullptr)
        return nullptr;
    bool isComponent = false;
    Object* found = FittingObjectOrComponent(*asset, klass, type, isComponent);
    if (found != nullptr)
        manager.PreloadDependencies(asset->GetInstanceID());
    return found;
}

ScriptingObjectPtr Resources_Load(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    if (type == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return nullptr;
    }
    ResourceManager* manager = GetResourceManagerPtr();
    ScriptingClassPtr klass = ClassOfSystemTypeForAssets(type);
    if (manager == nullptr || klass == nullptr)
        return nullptr;
    ResourceManager::Range range = manager->GetPathRange(ScriptingStringToStdString(path));
    for (auto it = range.first; it != range.second; ++it)
    {
        if (Object* found = LoadEntry(*manager, it->second, klass, type))
            return GetOrCreateScriptingObject(found);
    }
    return nullptr;
}

ScriptingArrayPtr Resources_LoadAll(ScriptingStringPtr path, ScriptingObjectPtr type)
{
    if (type == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return nullptr;
    }
    std::vector<Object*> found;
    ResourceManager* manager = GetResourceManagerPtr();
    ScriptingClassPtr klass = ClassOfSystemTypeForAssets(type);
    if (manager != nullptr && klass != nullptr)
    {
        std::string folder = ToLowerAssetPath(ScriptingStringToStdString(path));
        ResourceManager::Range all = manager->GetAll();
        for (auto it = all.first; it != all.second; ++it)
        {
            if (!ResourcePathIsInFolder(it->first, folder))
                continue;
            if (Object* object = LoadEntry(*manager, it->second, klass, type))
                found.push_back(object);
        }
    }
    return ObjectsToScriptingArray(found);
}

ScriptingObjectPtr Resources_LoadAssetAtPath(ScriptingStringPtr, ScriptingObjectPtr)
{
    return nullptr;
}

ScriptingObjectPtr Resources_GetBuiltinResource(ScriptingObjectPtr type, ScriptingStringPtr path)
{
    if (type == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return nullptr;
    }
    std::string name = ScriptingStringToStdString(path);
    if (name.empty())
    {
        RaiseArgumentExceptionFormat("Invalid path");
        return nullptr;
    }
    ScriptingClassPtr klass = ClassOfSystemTypeForAssets(type);
    int classID = klass != nullptr ? GetEngineClassIDOfScriptingClass(klass) : -1;
    if (classID == -1)
        return nullptr;
    Object* resource = GetBuiltinResourceManager().GetResource(classID, name);
    if (resource == nullptr || !ObjectFitsSystemType(*resource, klass))
        return nullptr;
    return GetOrCreateScriptingObject(resource);
}

ScriptingObjectPtr Resources_UnloadUnusedAssets()
{
    return WrapAsyncOperation(GetScriptingManager().GetCommonClasses().asyncOperation, StartUnloadUnusedAssets());
}
} // namespace

void RegisterResourcesBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Resources::Load", (const void*)&Resources_Load},
        {"TavroEngine.Resources::LoadAll", (const void*)&Resources_LoadAll},
        {"TavroEngine.Resources::LoadAssetAtPath", (const void*)&Resources_LoadAssetAtPath},
        {"TavroEngine.Resources::GetBuiltinResource", (const void*)&Resources_GetBuiltinResource},
        {"TavroEngine.Resources::UnloadUnusedAssets", (const void*)&Resources_UnloadUnusedAssets},
    };
    RegisterInternalCalls(kCalls);
}
