#pragma once

// The parser of the shader description language: shader text to a parse
// tree, with the problems of the text in an error list.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "External/lumerka/Library/ParserShader.h"
#include "Runtime/Graphics/ShaderErrors.h"

namespace Lumerka
{
// The parse tree, owned by the caller, or null after a syntax error or a
// text nested too deeply ("Parse error: syntax error" / "Parse error: memory
// exhausted" in the list). Problems the parse went past (channel bindings,
// program labels, "#error") are in the list too: the caller decides.
std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int apiType, ShaderErrors& errors);

// The shader name of the last parse on this thread, kept for the messages of
// the runtime build that follows it.
const std::string& GetLastParsedShaderName();
// Puts back a name saved around a nested parse.
void SetLastParsedShaderName(const std::string& name);

// Whether a sub-program labelled for another graphics API is skipped.
bool SubProgramApiMismatch(int apiType, const char* label);

// One token of the scanner, for tests and measurements: its kind's name
// ("ZWRITE", "ID", "'{'") and the value it carries, as text.
struct ScannedToken
{
    std::string kind;
    std::string value;
};
// Scans the text alone (no parse) until the end or a scanner error;
// directives and comments report into errors as in a parse.
std::vector<ScannedToken> ScanShaderText(const char* text, size_t length, ShaderErrors& errors);
// The number of tokens, without building their texts.
int CountShaderTokens(const char* text, size_t length, ShaderErrors& errors);
} // namespace Lumerka
