#pragma once

// Tag names and values of shader text ("Queue" = "Transparent") as integers.
// A text and every other case of it get one ID, handed out in registration
// order from 0; an ID stays valid until the shader library shuts down.

#include <map>

namespace Lumerka
{
// Tag name ID -> tag value ID.
typedef std::map<int, int> ShaderTagMap;

int RegisterTag(const char* text);
// The text as first registered, or "<unknown tag>".
const char* TagName(int id);
// Empties the registry; IDs restart at 0.
void ClearTagRegistry();
} // namespace Lumerka
