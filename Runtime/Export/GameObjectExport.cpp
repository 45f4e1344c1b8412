#include "Runtime/Export/GameObjectExport.h"

#include "Runtime/BaseClasses/ScriptingHost.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The refusals name the places the engine's logs have always named for them.
const char* const kGameObjectExportFile = "Runtime/Export/GameObjectExport";
enum
{
    kAddByNameFailedLine = 38,
    kAddByTypeFailedLine = 79
};

void ReportAddComponentFailure(const std::string& error, Tavro::GameObject& gameObject, int line)
{
    ReportMessageString(error, 0, kGameObjectExportFile, line, kLog, gameObject.GetInstanceID());
}
} // namespace

Tavro::GameObject* CreateGameObjectForScript(const char* name)
{
    static const char* const components[] = {"Transform", nullptr};
    return GetScriptingHost().CreateGameObjectWithComponents(name ? name : "New Game Object", components);
}

MonoObject* AddComponentWithTypeForScript(Tavro::GameObject& gameObject, MonoObject* systemType, bool useScriptManager)
{
    ScriptingHost& host = GetScriptingHost();
    MonoClass* klass = host.GetScriptingTypeFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;

    ClassID classID = -1;
    Object* script = nullptr;
    if (host.IsEngineWrapperClass(klass))
    {
        classID = Object::ClassNameToClassID(host.GetScriptingClassName(klass));
    }
    else
    {
        if (!useScriptManager)
            script = host.FindMonoScriptForClass(klass);
        if (script == nullptr)
            script = host.GetScriptForClass(klass);
        if (script == nullptr)
            return nullptr;
        classID = kMonoBehaviourClassID;
    }

    std::string error;
    Tavro::Component* component = host.AddComponentChecked(gameObject, classID, script, error);
    if (component == nullptr)
    {
        ReportAddComponentFailure(error, gameObject, kAddByTypeFailedLine);
        return nullptr;
    }
    return host.GetOrCreateScriptingObject(component);
}

MonoObject* AddComponentByNameForScript(Tavro::GameObject& gameObject, const char* className)
{
    ScriptingHost& host = GetScriptingHost();
    std::string error;
    Tavro::Component* component = host.AddComponentCheckedByName(gameObject, className ? className : "", error);
    if (component == nullptr)
    {
        ReportAddComponentFailure(error, gameObject, kAddByNameFailedLine);
        return nullptr;
    }
    return host.GetOrCreateScriptingObject(component);
}
