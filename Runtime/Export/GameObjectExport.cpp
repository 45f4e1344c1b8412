#include "Runtime/Export/GameObjectExport.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
GameObjectExportServices gServices = {};
} // namespace

void SetGameObjectExportServices(const GameObjectExportServices* services)
{
    gServices = services ? *services : GameObjectExportServices();
}

Tavro::GameObject* CreateGameObjectForScript(const char* name)
{
    if (gServices.createGameObjectWithComponents == nullptr)
    {
        ErrorString("Game objects cannot be created before the engine has started");
        return nullptr;
    }
    static const char* const components[] = {"Transform", nullptr};
    return gServices.createGameObjectWithComponents(name ? name : "New Game Object", components);
}

MonoObject* AddComponentWithTypeForScript(Tavro::GameObject& gameObject, MonoObject* systemType, bool useScriptManager)
{
    if (gServices.getScriptingTypeFromSystemType == nullptr || gServices.addComponentChecked == nullptr)
        return nullptr;
    MonoClass* klass = gServices.getScriptingTypeFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;

    ClassID classID = -1;
    Object* script = nullptr;
    if (gServices.isEngineWrapperClass && gServices.isEngineWrapperClass(klass))
    {
        const char* className = gServices.getClassName ? gServices.getClassName(klass) : nullptr;
        classID = Object::ClassNameToClassID(className);
    }
    else
    {
        if (!useScriptManager && gServices.findMonoScriptForClass)
            script = gServices.findMonoScriptForClass(klass);
        if (script == nullptr && gServices.getScriptForClass)
            script = gServices.getScriptForClass(klass);
        if (script == nullptr)
            return nullptr;
        classID = kMonoBehaviourClassID;
    }

    std::string error;
    Tavro::Component* component = gServices.addComponentChecked(gameObject, classID, script, error);
    if (component == nullptr)
    {
        TAVRO_REPORT(error, kLog, gameObject.GetInstanceID());
        return nullptr;
    }
    return gServices.getOrCreateScriptingObject ? gServices.getOrCreateScriptingObject(component) : nullptr;
}

MonoObject* AddComponentByNameForScript(Tavro::GameObject& gameObject, const char* className)
{
    if (gServices.addComponentCheckedByName == nullptr)
        return nullptr;
    std::string error;
    Tavro::Component* component = gServices.addComponentCheckedByName(gameObject, className ? className : "", error);
    if (component == nullptr)
    {
        TAVRO_REPORT(error, kLog, gameObject.GetInstanceID());
        return nullptr;
    }
    return gServices.getOrCreateScriptingObject ? gServices.getOrCreateScriptingObject(component) : nullptr;
}
