#pragma once

// Script messages by method name and component queries over the transform
// hierarchy: to a game object and each of its ancestors, or to a game object
// and all of its descendants. Receivers run script code that may change the
// hierarchy, so every step reads the next game object afresh.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

bool SendScriptMessageUpwardsThroughHierarchy(Tavro::GameObject& gameObject, const char* name, ScriptingObjectPtr value);
bool BroadcastScriptMessageThroughHierarchy(Tavro::GameObject& gameObject, const char* name, ScriptingObjectPtr value);

// The components of the type on the game object and, depth first with
// parents before children, on every descendant; game objects inactive in the
// hierarchy contribute nothing unless includeInactive, their children are
// still visited.
ScriptingArrayPtr ScriptingGetComponentsInHierarchy(Tavro::GameObject& gameObject, ScriptingObjectPtr systemType,
                                                    bool useTypeAsArrayType, bool includeInactive);
