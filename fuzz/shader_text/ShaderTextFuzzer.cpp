// libFuzzer target: any bytes as shader text. The scanner alone and the
// parser run over the text; a tree that comes back is walked to its leaves.
// Nothing may crash, hang, exit, read outside the text, leak, or return a
// tree after a syntax error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "External/lumerka/Library/ShaderParser.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace Lumerka;

namespace
{
size_t Walk(const ParserShader& shader)
{
    size_t count = shader.properties.size() + shader.dependencies.size();
    for (const std::unique_ptr<ParserSubShader>& subShader : shader.subShaders)
        for (const std::unique_ptr<ParserBasePass>& pass : subShader->passes)
        {
            ++count;
            if (pass->GetKind() != kParserPassNormal)
                continue;
            const ParserPass& normal = static_cast<const ParserPass&>(*pass);
            count += normal.stages.size();
            for (int kind = 1; kind <= kParserProgramSlotCount; ++kind)
                for (const std::unique_ptr<ParserSubProgram>& program : normal.Program(kind))
                    count += program->programText.size() + program->textureParams.size();
        }
    return count;
}

bool HasSyntaxError(const ShaderErrors& errors)
{
    for (const ShaderErrors::Entry& entry : errors.GetEntries())
        if (entry.message == "Parse error: syntax error" || entry.message == "Parse error: memory exhausted")
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SetConsoleStream(fopen("/dev/null", "w")), true);
    (void)quiet;
    const char* text = reinterpret_cast<const char*>(data);
    // The first byte picks the graphics API, so every label rule is reached.
    const int api = size > 0 ? data[0] % 12 : 8;

    ShaderErrors scanErrors;
    CountShaderTokens(text, size, scanErrors);

    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader = ParseShaderText(text, size, api, errors);
    if (shader != nullptr)
    {
        if (HasSyntaxError(errors))
            abort(); // a tree after a syntax error
        Walk(*shader);
    }
    else if (!HasSyntaxError(errors))
        abort(); // no tree and no reason given
    return 0;
}
