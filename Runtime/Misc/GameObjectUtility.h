#pragma once

// Creating game objects and destroying objects with the refusal rules that
// keep a destruction from running twice or inside an activation pass.

#include "Runtime/BaseClasses/GameObject.h"

#include <string>

// The checked operations below write their refusal into `error` when one is
// given and return null or false; they never throw.

// Adds a component of the class with all rules: it must be a component, may
// be limited to one per game object, its required components come first,
// a script behaviour needs a usable script, an abstract class is refused.
Tavro::Component* AddComponentChecked(Tavro::GameObject& gameObject, ClassID classID, Object* script,
                                      std::string* error);
// Creates, resets, attaches and wakes the component without the rules;
// null when the class cannot be produced or script code destroyed it.
Tavro::Component* AddComponentUnchecked(Tavro::GameObject& gameObject, ClassID classID, Object* script,
                                        std::string* error);
// By engine class name (with or without "TavroEngine.") or script class name.
Tavro::Component* AddComponentByName(Tavro::GameObject& gameObject, const char* name, std::string* error);
// Each name of the null-terminated list; a failure is reported and the
// later names are still added.
void AddComponentsByName(Tavro::GameObject& gameObject, const char* const* names);
// True for a concrete class; for an abstract one the error lists the
// concrete classes derived from it.
bool CheckRequiredComponentIsConcrete(Tavro::GameObject& gameObject, ClassID classID, std::string* error);

void SetupNewObject(Object& object, const char* name);
void SetupNewGameObject(Tavro::GameObject& gameObject, const char* name);
// Reset, fit to the game object, wake with mode 0.
void ResetAndFitObject(Object& object);
// A new game object with a runtime instance ID, activated when asked, with
// a component of each named class (the list ends with null).
Tavro::GameObject* CreateGameObject(const char* name, bool activate, int hideFlags,
                                    const char* const* componentClassNames);
// The same, active, without hide flags.
Tavro::GameObject* CreateGameObjectWithComponents(const char* name, const char* const* componentClassNames);
// Frees the game object and its loaded components without messages, under
// the instance-ID map lock (for the unused-asset sweep).
void FreeGameObjectAndLoadedComponents(Tavro::GameObject& gameObject);
// The object when its class derives from MonoBehaviour, else null.
Object* CastToMonoBehaviour(Object* object);

// Nothing for null. Components run their will-destroy step and leave their
// game object; game objects take their components with them.
void DestroyObjectImmediate(Object* object, bool skipDependencyCheck);
void DestroyGameObjectHierarchy(Tavro::GameObject& gameObject);
