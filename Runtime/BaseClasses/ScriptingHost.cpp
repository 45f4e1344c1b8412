/*
 * Holds the current scripting host and gives each host method its answer for an engine without
 * scripts. gHost starts at the built-in gWithoutScripts, so callers of GetScriptingHost need no
 * null check, and SetScriptingHost switches later calls to another host. The defaults return zero,
 * null, false or empty text, or do nothing; some of those that refuse a request also supply a
 * reason.
 */
#include "Runtime/BaseClasses/ScriptingHost.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kNoHostScriptRefusal = "Can't add script behaviour because the scripting host is not running.";

ScriptingHost gWithoutScripts;
ScriptingHost* gHost = &gWithoutScripts;
} // namespace

// Only the pointer is kept: the host must outlive its use, or be replaced first, for example by
// passing null.
void SetScriptingHost(ScriptingHost* host)
{
    gHost = host != nullptr ? host : &gWithoutScripts;
}

ScriptingHost& GetScriptingHost()
{
    return *gHost;
}

// 0 stands for no handle, and GetHandleTarget below answers null whatever it is given.
UInt32 ScriptingHost::NewPinnedHandle(MonoObject*)
{
    return 0;
}

UInt32 ScriptingHost::NewWeakHandle(MonoObject*)
{
    return 0;
}

MonoObject* ScriptingHost::GetHandleTarget(UInt32)
{
    return nullptr;
}

void ScriptingHost::FreeHandle(UInt32)
{
}

void ScriptingHost::ClearNativePointer(MonoObject*)
{
}

// There is no error argument here, so the reason goes through ErrorString instead.
Tavro::GameObject* ScriptingHost::CreateGameObjectWithComponents(const char*, const char* const*)
{
    ErrorString("Game objects cannot be created before the engine has started");
    return nullptr;
}

Tavro::Component* ScriptingHost::AddComponentChecked(Tavro::GameObject&, ClassID, Object*, std::string& error)
{
    error = "Can't add component because the scripting host is not running.";
    return nullptr;
}

Tavro::Component* ScriptingHost::AddComponentCheckedByName(Tavro::GameObject&, const char*, std::string& error)
{
    error = "Can't add component because the scripting host is not running.";
    return nullptr;
}

MonoClass* ScriptingHost::GetScriptingTypeFromSystemType(MonoObject*)
{
    return nullptr;
}

bool ScriptingHost::IsEngineWrapperClass(MonoClass*)
{
    return false;
}

// Gives an empty string, not null, so the result can be compared or printed directly.
const char* ScriptingHost::GetScriptingClassName(MonoClass*)
{
    return "";
}

Object* ScriptingHost::FindMonoScriptForClass(MonoClass*)
{
    return nullptr;
}

Object* ScriptingHost::GetScriptForClass(MonoClass*)
{
    return nullptr;
}

MonoObject* ScriptingHost::GetOrCreateScriptingObject(Object*)
{
    return nullptr;
}

std::string ScriptingHost::ScriptClassName(Object&)
{
    return std::string();
}

bool ScriptingHost::IsBehaviourOfScript(Tavro::Component&, Object&)
{
    return false;
}

// Non-empty text means refusal, so without a host each script is refused, a null one included.
std::string ScriptingHost::CheckScript(Object*)
{
    return kNoHostScriptRefusal;
}

void ScriptingHost::SetScript(Tavro::Component&, Object*)
{
}

void ScriptingHost::AddRequiredComponents(Tavro::GameObject&, Object*)
{
}

Object* ScriptingHost::FindScriptByClassName(const char*)
{
    return nullptr;
}

std::string ScriptingHost::ScriptName(Tavro::Component&)
{
    return std::string();
}

// With a count of 0, a loop over the requirements never reaches RequirementSatisfiedBy.
int ScriptingHost::RequirementCount(Tavro::Component&)
{
    return 0;
}

bool ScriptingHost::RequirementSatisfiedBy(Tavro::Component&, int, Tavro::Component&)
{
    return false;
}

void ScriptingHost::BindCloneScript(Object&, Object&)
{
}
