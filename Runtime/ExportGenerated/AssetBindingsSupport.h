#pragma once

// Helpers shared by the Resources and AssetBundle internal calls: managed
// wrappers of background operations, and the type rule by which a path's
// entries give an asset or a game object's component.

#include <vector>

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class AsyncOperation;
class Object;

// A new managed operation of the class with the native operation's address
// in its m_Ptr; the wrapper owns the caller's reference.
ScriptingObjectPtr WrapAsyncOperation(ScriptingClassPtr klass, AsyncOperation* operation);
AsyncOperation* AsyncOperationFromScripting(ScriptingObjectPtr wrapper);
// From the wrapper's finalizer: the reference is dropped on the main thread.
void ReleaseAsyncOperationOfWrapper(ScriptingObjectPtr wrapper);
void SetAssetBundleRequestFields(ScriptingObjectPtr request, ScriptingObjectPtr bundle, ScriptingStringPtr name,
                                 ScriptingObjectPtr type);

// True when the object's wrapper is of the type's class or a subclass.
bool ObjectFitsSystemType(Object& object, ScriptingClassPtr klass);
// The asset itself when it fits, else a game object's first component of
// the type; null when neither.
Object* FittingObjectOrComponent(Object& asset, ScriptingClassPtr klass, ScriptingObjectPtr systemType,
                                 bool& isComponent);
ScriptingClassPtr ClassOfSystemTypeForAssets(ScriptingObjectPtr systemType);

void CollectBundleAssetsOfType(AssetBundle& bundle, AssetBundle::Container::const_iterator begin,
                               AssetBundle::Container::const_iterator end, ScriptingObjectPtr systemType,
                               bool firstOnly, std::vector<Object*>& out);
ScriptingArrayPtr ObjectsToScriptingArray(const std::vector<Object*>& objects);
