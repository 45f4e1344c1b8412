#pragma once

// The built-in GUI skin "GameSkin/GameSkin.guiskin": a GUISkin script asset
// whose styles use the skin's images "GameSkin/*.png" and the built-in font,
// each at the local ID the built-in resource table gives, with the GUISkin
// script beside them.

#include <string>

class PersistentManager;
class SourceValue;

// "builtinSkin": {"images": file names under the sources' "GameSkin" folder,
// "fields": the GUISkin's script fields, where {"builtin": name} names one
// of those images or the built-in font}. Missing: no built-in skin. Needs
// the live script runtime (the engine's script assembly) and the built-in
// font made before it. Empty on success, else the refusal.
std::string BuildBuiltinSkin(const SourceValue& source, const std::string& sourcesFolder, bool liveScripts,
                             PersistentManager& persistent);
