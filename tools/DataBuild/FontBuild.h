#pragma once

// The built-in font "Arial.ttf": a dynamic font over a free face the
// sources name (DejaVu Sans on Debian), its glyph texture and its material
// on "Font.shader", each at the local ID the built-in resource table gives.

#include <string>
#include <vector>

class PersistentManager;
class Shader;
class SourceValue;

// "builtinFont": {"file": path of the font file, "size": pixels,
// "names": fallback face names}. Missing: no built-in font. Empty on
// success, else the refusal.
std::string BuildBuiltinFont(const SourceValue& source, const std::vector<Shader*>& shaders,
                             PersistentManager& persistent);
