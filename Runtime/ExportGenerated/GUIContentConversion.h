#pragma once

// The native content record through which every GUI internal call receives
// a managed TavroEngine.GUIContent: its texts point into the managed
// strings, valid for that one call only. A null content reads as empty.

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Scripting/ScriptingTypes.h"

GUIContent& ConvertToTempGUIContent(ScriptingObjectPtr content);
