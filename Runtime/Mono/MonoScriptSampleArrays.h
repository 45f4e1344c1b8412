#pragma once

// The scripting runtime's side of the audio manager's sample arrays: pinned
// managed float arrays, one per requested length (Runtime/Audio/
// ScriptSampleArrays.h). The engine's wiring installs the factory.

class ScriptSampleArrays;
ScriptSampleArrays* CreateMonoScriptSampleArrays(int clipCapacity, int filterCapacity);
