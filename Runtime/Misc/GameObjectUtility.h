#pragma once

// Creating game objects and destroying objects with the refusal rules that
// keep a destruction from running twice or inside an activation pass.

#include "Runtime/BaseClasses/GameObject.h"

// A new, active game object with a runtime instance ID and a component of
// each named class that is registered (the list ends with null).
Tavro::GameObject* CreateGameObjectWithComponents(const char* name, const char* const* componentClassNames);

// Nothing for null. Components run their will-destroy step and leave their
// game object; game objects take their components with them.
void DestroyObjectImmediate(Object* object, bool skipDependencyCheck);
void DestroyGameObjectHierarchy(Tavro::GameObject& gameObject);
