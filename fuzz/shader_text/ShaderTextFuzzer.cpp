// libFuzzer target: any bytes as shader text. The scanner alone and the
// parser run over the text; a tree that comes back is walked to its leaves,
// then the whole runtime build runs on the recording device: passes, GPU
// program variants, validation, sub-shader choice, and every pass applied.
// Nothing may crash, hang, exit, read outside the text, leak, or return a
// tree after a syntax error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "External/lumerka/Library/IntShader.h"
#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/ShaderParser.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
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

// Lookups of fallbacks, dependencies and use-passes find one shader built
// from the previous input, so shared passes are exercised too.
class OneShader : public ShaderDependencyResolver
{
public:
    void ClearDependencies() override {}
    IntShader* FindDependencyShader(const std::string&) override { return shader; }
    IntShader* shader = nullptr;
};

GfxDeviceRecording* StartDevice()
{
    GfxDeviceRecording* device = new GfxDeviceRecording();
    device->recording = false;
    device->SetRenderer(kGfxRendererOpenGLES20);
    DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = DeviceCaps.maxProgramTextureUnits = 8;
    DeviceCaps.hasSeparateAlphaBlend = DeviceCaps.hasBlendSrcColorFactors = true;
    SetGfxDevice(device);
    InitShaderLibrary();
    return device;
}

void BuildAndApply(const char* text, size_t size, int api, OneShader& previous)
{
    ShaderErrors errors;
    std::unique_ptr<ParserShader> tree;
    IntShader* shader = BuildShaderFromText(text, size, &previous, false, tree, errors, api);
    if (shader == nullptr)
        return;
    shader->SelectSubShader();
    PropertySheet* sheet = shader->CopyDefaultProperties();
    for (int s = 0; s < shader->GetSubShaderCount(); ++s)
    {
        SubShader& sub = shader->GetSubShader(s);
        for (int p = 0; p < sub.GetTotalPassCount(); ++p)
            sub.GetPass(p)->ApplyPass(sheet);
    }
    sheet->Release();
    delete previous.shader;
    previous.shader = shader;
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
    static GfxDeviceRecording* device = StartDevice();
    (void)device;
    static OneShader previous;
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
        BuildAndApply(text, size, api, previous);
    }
    else if (!HasSyntaxError(errors))
        abort(); // no tree and no reason given
    return 0;
}
