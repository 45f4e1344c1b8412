/*
 * Pairs three class IDs with the static RegisterClass function of their type through
 * Object::RegisterClassCallbacks, leaving the other three callback slots of each null.
 */
#include "Runtime/Scripting/ScriptingClassRegistration.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/TextAsset.h"

void RegisterScriptingClasses()
{
    Object::RegisterClassCallbacks(kTextAssetClassID, TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kMonoScriptClassID, MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kMonoManagerClassID, MonoManager::RegisterClass, nullptr, nullptr, nullptr);
}
