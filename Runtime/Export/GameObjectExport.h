#pragma once

// The native side of the scripting API's game-object constructor and of its
// two ways of adding a component (by managed type and by name). The internal
// calls convert their arguments and call these.

#include <string>

#include "Runtime/BaseClasses/GameObject.h"

typedef struct _MonoClass MonoClass;
struct MonoObject;

// What these operations need of the game-object utilities and of the
// scripting host; installed by those areas at start-up.
struct GameObjectExportServices
{
    // A game object with the name and the components named (null-terminated
    // list), with a runtime instance ID.
    Tavro::GameObject* (*createGameObjectWithComponents)(const char* name, const char* const* componentClassNames);
    // Adds a component of the class (with the script for class 114); null
    // with the reason in `error`.
    Tavro::Component* (*addComponentChecked)(Tavro::GameObject& gameObject, ClassID classID, Object* script,
                                             std::string& error);
    Tavro::Component* (*addComponentCheckedByName)(Tavro::GameObject& gameObject, const char* className,
                                                   std::string& error);
    // The scripting class of a managed System.Type, or null.
    MonoClass* (*getScriptingTypeFromSystemType)(MonoObject* systemType);
    // An engine wrapper class: in the engine's scripting API image and not
    // derived from the script behaviour class.
    bool (*isEngineWrapperClass)(MonoClass* klass);
    const char* (*getClassName)(MonoClass* klass);
    // The loaded script asset of the class, or null.
    Object* (*findMonoScriptForClass)(MonoClass* klass);
    // The script manager's script asset for the class, or null.
    Object* (*getScriptForClass)(MonoClass* klass);
    MonoObject* (*getOrCreateScriptingObject)(Object* object);
};
void SetGameObjectExportServices(const GameObjectExportServices* services);

// "New Game Object" when no name is given; one component, "Transform".
Tavro::GameObject* CreateGameObjectForScript(const char* name);
MonoObject* AddComponentWithTypeForScript(Tavro::GameObject& gameObject, MonoObject* systemType, bool useScriptManager);
MonoObject* AddComponentByNameForScript(Tavro::GameObject& gameObject, const char* className);
