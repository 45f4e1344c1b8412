#pragma once

// The built-in shaders: shader assets made from our own texts in
// Sources/Shaders, each at the local ID the built-in resource table gives
// its file name, and the shader name registry's entries for them.

#include <string>
#include <vector>

class PersistentManager;
class Shader;
class SourceValue;

// The built-in resources file as the engine names it.
extern const char* const kBuiltinResourcesPathName;
// Where the data build writes it, in the data folder.
extern const char* const kBuiltinResourcesFileName;

// "builtinShaders": a list of file names. Every text must build on a device
// of the player's kind; empty on success, else the refusal.
std::string BuildBuiltinShaders(const SourceValue& list, const std::string& sourcesFolder,
                                PersistentManager& persistent, std::vector<Shader*>& out);

// Installs a recording device of the player's kind for the checks, once.
void InstallShaderCheckDevice();
