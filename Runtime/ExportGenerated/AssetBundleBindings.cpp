// Internal calls of TavroEngine.AsyncOperation, AssetBundle,
// AssetBundleRequest and AssetBundleCreateRequest, and the script runtime's
// part of background loading (thread attach, managed collection, script
// behaviours and hashes during bundle checks and the unused-asset sweep).

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/AssetBindingsSupport.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/EngineScriptingHost.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Misc/AssetLoadingHooks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The script runtime's side of the loaders.

void* CurrentDomain()
{
    // Handed out as an untyped pointer; AttachLoadingThread casts the domain it receives back to
    // the scripting type.
    return GetCurrentScriptingDomain();
}

void AttachLoadingThread(void* domain)
{
    AttachScriptingThread(static_cast<ScriptingDomainPtr>(domain));
}

void DetachLoadingThread()
{
    ReleaseScriptingThreadAttach();
}

void CollectManagedGarbage()
{
    CollectAllScriptingGarbage();
}

bool DisableBeforeUnload(Object* object)
{
    MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object);
    // An object that is not a script behaviour has nothing to disable and counts as success; for a
    // behaviour, its own answer is passed on.
    return behaviour == nullptr || behaviour->DisableBeforeUnload();
}

void RecreateScriptInstance(Object* object)
{
    // Objects of other kinds are ignored, so the loader may pass whatever it has without checking
    // the type first.
    if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object))
        behaviour->CreateScriptInstance(nullptr);
}

// Looks the script up by class, namespace and assembly together. Without a manager or a matching
// script it returns false and leaves hash as the caller set it, so hash may be read only after a
// true result.
bool FindScriptHash(const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
                    UInt32& hash)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindMonoScriptByNames(className, nameSpace, assemblyName) : nullptr;
    if (script == nullptr)
        return false;
    hash = script->GetPropertiesHash();
    return true;
}

// Filled by position: the order here has to follow the member order of AssetLoadingHooks. Two
// hooks with the same signature could be swapped without the compiler noticing.
const AssetLoadingHooks kScriptingHooks = {
    &CurrentDomain,         &AttachLoadingThread,    &DetachLoadingThread, &CollectManagedGarbage,
    &DisableBeforeUnload,   &RecreateScriptInstance, &FindScriptHash,
};

// The static_cast relies on the class ID check made by the conversion. Callers still test the
// result for null before they use the bundle.
AssetBundle* BundleOrThrow(ScriptingObjectPtr self)
{
    return static_cast<AssetBundle*>(ScriptingObjectToNativeObjectOfClassOrThrow(self, kAssetBundleClassID));
}

// TavroEngine.AsyncOperation

// The native operation of the wrapper; a wrapper without one (or none at
// all) raises the null-reference exception in the calling script.
AsyncOperation* OperationOrThrow(ScriptingObjectPtr self)
{
    AsyncOperation* operation = self != nullptr ? AsyncOperationFromScripting(self) : nullptr;
    // Control can come back here after the raise, in which case null is returned. That is why the
    // accessors below test the operation again and fall back to a neutral value such as false or
    // 0.
    if (operation == nullptr)
        RaiseNullReferenceException();
    return operation;
}

ScriptingBool AsyncOperation_get_isDone(ScriptingObjectPtr self)
{
    AsyncOperation* operation = OperationOrThrow(self);
    // A missing operation reads as not done, so a loop waiting on this value does not take it for
    // a finished one.
    return operation != nullptr && operation->IsDone();
}

float AsyncOperation_get_progress(ScriptingObjectPtr self)
{
    AsyncOperation* operation = OperationOrThrow(self);
    return operation != nullptr ? operation->GetProgress() : 0.0f;
}

int AsyncOperation_get_priority(ScriptingObjectPtr self)
{
    AsyncOperation* operation = OperationOrThrow(self);
    return operation != nullptr ? operation->GetPriority() : 0;
}

void AsyncOperation_set_priority(ScriptingObjectPtr self, int priority)
{
    // A negative priority is logged and replaced by 0, so -5 is stored as 0. This happens before
    // the receiver is looked at, so the message appears even when the wrapper then turns out to
    // hold no operation.
    if (priority < 0)
    {
        ErrorString("Priority can't be set to negative value");
        priority = 0;
    }
    if (AsyncOperation* operation = OperationOrThrow(self))
        operation->SetPriority(priority);
}

ScriptingBool AsyncOperation_get_allowSceneActivation(ScriptingObjectPtr self)
{
    AsyncOperation* operation = OperationOrThrow(self);
    return operation != nullptr && operation->GetAllowSceneActivation();
}

void AsyncOperation_set_allowSceneActivation(ScriptingObjectPtr self, ScriptingBool allow)
{
    if (AsyncOperation* operation = OperationOrThrow(self))
        operation->SetAllowSceneActivation(allow != 0);
}

// The finaliser's call: a wrapper that never held an operation has nothing
// to release, and an exception there would end the finaliser thread.
void AsyncOperation_InternalDestroy(ScriptingObjectPtr self)
{
    ReleaseAsyncOperationOfWrapper(self);
}

// TavroEngine.AssetBundle

ScriptingObjectPtr AssetBundle_CreateFromFile(ScriptingStringPtr path)
{
    if (path == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return nullptr;
    }
    return GetOrCreateScriptingObject(CreateAssetBundleFromFile(ScriptingStringToStdString(path)));
}

ScriptingObjectPtr AssetBundle_CreateFromMemory(ScriptingArrayPtr bytes)
{
    // A null array gives a null request without an exception, unlike the null path in
    // CreateFromFile.
    if (bytes == nullptr)
        return nullptr;
    int length = GetScriptingArraySize(bytes);
    // The 1 is the element size in bytes, matching the UInt8 data.
    const UInt8* data = static_cast<const UInt8*>(GetScriptingArrayStart(bytes, 1));
    // The length is held at 0 or above before it becomes a size_t, because a negative int would
    // turn into an enormous unsigned size.
    AssetBundleCreateRequest* request = StartAssetBundleCreateRequest(data, size_t(length > 0 ? length : 0));
    // The new request's reference passes to the wrapper. If wrapping fails, the request is
    // released there and the script receives null.
    return WrapAsyncOperation(GetScriptingManager().GetCommonClasses().assetBundleCreateRequest, request);
}

ScriptingObjectPtr AssetBundle_get_mainAsset(ScriptingObjectPtr self)
{
    AssetBundle* bundle = BundleOrThrow(self);
    return bundle != nullptr ? GetOrCreateScriptingObject(GetAssetBundleMainAsset(*bundle)) : nullptr;
}

ScriptingBool AssetBundle_Contains(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    AssetBundle* bundle = BundleOrThrow(self);
    if (bundle == nullptr)
        return false;
    AssetBundle::Range range = bundle->GetPathRange(ScriptingStringToStdString(name));
    // Only the presence of an entry counts, not its type. Contains can therefore be true for a
    // name while Load with an unsuitable type returns null for it.
    return range.first != range.second;
}

ScriptingObjectPtr AssetBundle_Load(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr type)
{
    AssetBundle* bundle = BundleOrThrow(self);
    if (bundle == nullptr)
        return nullptr;
    // Checked after the receiver, so a call with both missing reports the bundle first.
    if (type == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return nullptr;
    }
    std::vector<Object*> found;
    AssetBundle::Range range = bundle->GetPathRange(ScriptingStringToStdString(name));
    // Several entries may share one path. They are tried in container order and the search stops
    // at the first fit, so found holds at most one object.
    CollectBundleAssetsOfType(*bundle, range.first, range.second, type, true, found);
    return found.empty() ? nullptr : GetOrCreateScriptingObject(found[0]);
}

ScriptingObjectPtr AssetBundle_LoadAsync(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr type)
{
    AssetBundle* bundle = BundleOrThrow(self);
    if (bundle == nullptr)
        return nullptr;
    // The background load is started with the name alone. The wanted type plays no part here and
    // is only kept in the managed request further down.
    PreloadLevelOperation* operation = StartAssetBundleAssetLoad(*bundle, ScriptingStringToStdString(name));
    CommonScriptingClasses& classes = GetScriptingManager().GetCommonClasses();
    ScriptingObjectPtr request = WrapAsyncOperation(classes.assetBundleRequest, operation);
    // Without a request there is nothing to fill in, and the operation has already been released
    // by the failed wrapping. Otherwise the request keeps the bundle, the name and the type as
    // managed references.
    if (request != nullptr)
        SetAssetBundleRequestFields(request, self, name, type);
    return request;
}

ScriptingArrayPtr AssetBundle_LoadAll(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    AssetBundle* bundle = BundleOrThrow(self);
    if (bundle == nullptr)
        return nullptr;
    if (type == nullptr)
    {
        RaiseNullReferenceExceptionFormat("(null)");
        return nullptr;
    }
    std::vector<Object*> found;
    AssetBundle::Range range = bundle->GetAll();
    // Runs over the whole container with firstOnly false, so the search does not stop at a match.
    // A type that resolves to no class leaves found empty, and the script gets the array built
    // from that empty list.
    CollectBundleAssetsOfType(*bundle, range.first, range.second, type, false, found);
    return ObjectsToScriptingArray(found);
}

void AssetBundle_Unload(ScriptingObjectPtr self, ScriptingBool unloadAllLoadedObjects)
{
    // Any nonzero ScriptingBool counts as true when the flag is converted for the native call.
    if (AssetBundle* bundle = BundleOrThrow(self))
        UnloadAssetBundleFiles(*bundle, unloadAllLoadedObjects != 0);
}

// TavroEngine.AssetBundleCreateRequest

ScriptingObjectPtr AssetBundleCreateRequest_get_assetBundle(ScriptingObjectPtr self)
{
    // Goes round OperationOrThrow: a wrapper without an operation, or one holding another kind of
    // operation, makes the cast yield null, and the script reads null instead of getting an
    // exception.
    AssetBundleCreateRequest* request = dynamic_cast<AssetBundleCreateRequest*>(AsyncOperationFromScripting(self));
    // An ID of 0 means that the request has no bundle to give, so a script asking too early or
    // after a failure gets null.
    if (request == nullptr || request->GetAssetBundleInstanceID() == 0)
        return nullptr;
    return ScriptingObjectFromInstanceID(request->GetAssetBundleInstanceID());
}
} // namespace

const AssetLoadingHooks& GetScriptingAssetLoadingHooks()
{
    // The table is a constant with static lifetime, so the loaders may keep this reference for as
    // long as the program runs.
    return kScriptingHooks;
}

void RegisterAssetBundleBindings()
{
    // Pairs the managed name of each method with its native function. The cast to const void*
    // drops the signature, so the compiler cannot check a function against its managed
    // declaration; a change to parameters or return type has to be made on both sides together.
    // The table is static and so outlives this call.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.AsyncOperation::get_isDone", (const void*)&AsyncOperation_get_isDone},
        {"TavroEngine.AsyncOperation::get_progress", (const void*)&AsyncOperation_get_progress},
        {"TavroEngine.AsyncOperation::get_priority", (const void*)&AsyncOperation_get_priority},
        {"TavroEngine.AsyncOperation::set_priority", (const void*)&AsyncOperation_set_priority},
        {"TavroEngine.AsyncOperation::get_allowSceneActivation", (const void*)&AsyncOperation_get_allowSceneActivation},
        {"TavroEngine.AsyncOperation::set_allowSceneActivation", (const void*)&AsyncOperation_set_allowSceneActivation},
        {"TavroEngine.AsyncOperation::InternalDestroy", (const void*)&AsyncOperation_InternalDestroy},
        {"TavroEngine.AssetBundle::CreateFromFile", (const void*)&AssetBundle_CreateFromFile},
        {"TavroEngine.AssetBundle::CreateFromMemory", (const void*)&AssetBundle_CreateFromMemory},
        {"TavroEngine.AssetBundle::get_mainAsset", (const void*)&AssetBundle_get_mainAsset},
        {"TavroEngine.AssetBundle::Contains", (const void*)&AssetBundle_Contains},
        {"TavroEngine.AssetBundle::Load", (const void*)&AssetBundle_Load},
        {"TavroEngine.AssetBundle::LoadAsync", (const void*)&AssetBundle_LoadAsync},
        {"TavroEngine.AssetBundle::LoadAll", (const void*)&AssetBundle_LoadAll},
        {"TavroEngine.AssetBundle::Unload", (const void*)&AssetBundle_Unload},
        {"TavroEngine.AssetBundleCreateRequest::get_assetBundle",
         (const void*)&AssetBundleCreateRequest_get_assetBundle},
    };
    RegisterInternalCalls(kCalls);
}
