#pragma once

// The native side of the scripting API's game-object constructor and of its
// two ways of adding a component (by managed type and by name). The internal
// calls convert their arguments and call these; what they need of the
// game-object utilities and of the scripting host comes through the
// scripting host (Runtime/BaseClasses/ScriptingHost.h).

#include <string>

#include "Runtime/BaseClasses/GameObject.h"

typedef struct _MonoClass MonoClass;
struct MonoObject;

// "New Game Object" when no name is given; one component, "Transform".
Tavro::GameObject* CreateGameObjectForScript(const char* name);
MonoObject* AddComponentWithTypeForScript(Tavro::GameObject& gameObject, MonoObject* systemType, bool useScriptManager);
MonoObject* AddComponentByNameForScript(Tavro::GameObject& gameObject, const char* className);
