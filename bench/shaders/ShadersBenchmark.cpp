// What a shader text costs to parse into its tree compared with the scanner
// alone on the same bytes (the grammar's and the tree's share), and what a
// property-sheet look-up by property-name number costs compared with a
// std::map<std::string, float> of the same names.
//
// The runtime: parse and build of our shader texts (passes, programs,
// validation) against the parse alone; applying an unchanged pass on the
// recording device against an empty virtual call on it (the floor of any
// device work); the cached variant choice against scoring every variant.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "External/lumerka/Library/IntShader.h"
#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "External/lumerka/Library/ShaderParser.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace Lumerka;

namespace
{
// The text benchmarks share the five files that ShaderTexts reads once and keeps in a fixed order;
// a file that cannot be opened leaves an empty text in its place, so the positions of the others
// hold. Those that build shaders, apply a pass or choose variants first call BenchDevice, which
// installs the recording device and initialises the shader library for the whole process. Each
// costly operation is paired with a cheaper one on the same input, so the difference shows what
// the extra step costs. Files, names, sheets and programs are prepared before the timed loops.
const std::vector<std::string>& ShaderTexts()
{
    static std::vector<std::string> texts;
    if (texts.empty())
    {
        const char* const files[] = {"Default", "VertexLitDiffuse", "UnlitTransparent", "GlesProgram",
                                     "GrabAndUsePass"};
        for (const char* file : files)
        {
            std::string path =
                std::string(TAVRO_SOURCE_DIR) + "/External/lumerka/Library/Tests/Shaders/" + file + ".shader";
            std::string text;
            if (FILE* f = fopen(path.c_str(), "rb"))
            {
                char buffer[4096];
                size_t n;
                while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
                    text.append(buffer, n);
                fclose(f);
            }
            texts.push_back(text);
        }
    }
    return texts;
}

// The bytes one iteration covers when it goes through all texts, used by both the parse and the
// scan so that their rates have the same base.
size_t TotalBytes()
{
    size_t bytes = 0;
    for (const std::string& text : ShaderTexts())
        bytes += text.size();
    return bytes;
}

void BM_ParseShaderTexts(benchmark::State& state)
{
    const std::vector<std::string>& texts = ShaderTexts();
    for (auto _ : state)
        for (const std::string& text : texts)
        {
            // A new error list per text, so messages from one text do not pile up into the next.
            ShaderErrors errors;
            // The tree is freed at the end of each pass, so its destruction is part of the parse
            // time.
            std::unique_ptr<ParserShader> shader = ParseShaderText(text.data(), text.size(), 8, errors);
            benchmark::DoNotOptimize(shader.get());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalBytes()));
}
BENCHMARK(BM_ParseShaderTexts);

void BM_ScanShaderTexts(benchmark::State& state)
{
    const std::vector<std::string>& texts = ShaderTexts();
    for (auto _ : state)
        for (const std::string& text : texts)
        {
            // Built here too, as in the parse benchmark, so this cost cancels out when the two are
            // compared.
            ShaderErrors errors;
            benchmark::DoNotOptimize(CountShaderTokens(text.data(), text.size(), errors));
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(TotalBytes()));
}
BENCHMARK(BM_ScanShaderTexts);

// Property names as a material's sheet holds them.
std::vector<std::string> PropertyNames(int count)
{
    static const char* const kCommon[] = {"_Color", "_MainTex_ST", "_Shininess", "_Cutoff", "_SpecColor",
                                          "_Emission", "_BumpMap_ST", "_Parallax", "_TintColor", "_InvFade"};
    std::vector<std::string> names;
    // The first ten names come from the table and the rest are numbered: a count of 8 uses only
    // common names, 32 adds _BenchProperty10 to _BenchProperty31. The limit of 10 must match the
    // table's length.
    for (int i = 0; i < count; ++i)
        names.push_back(i < 10 ? kCommon[i] : "_BenchProperty" + std::to_string(i));
    return names;
}

void BM_SheetLookupByPropertyName(benchmark::State& state)
{
    std::vector<std::string> names = PropertyNames(int(state.range(0)));
    PropertySheet sheet;
    std::vector<int> ids;
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Names are turned into numbers before the loop, so only the look-up by number is timed.
        // Each number also gets a value, so every look-up asks for a property that was set.
        ids.push_back(FastPropertyName(names[i].c_str()).index);
        sheet.SetFloat(ids.back(), float(i));
    }
    for (auto _ : state)
        for (int id : ids)
            benchmark::DoNotOptimize(sheet.FindFloat(id));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ids.size()));
}
// Two sizes show how the cost grows with the number of properties; the string version uses the
// same two.
BENCHMARK(BM_SheetLookupByPropertyName)->Arg(8)->Arg(32);

void BM_SheetLookupByString(benchmark::State& state)
{
    std::vector<std::string> names = PropertyNames(int(state.range(0)));
    std::map<std::string, float> sheet;
    for (size_t i = 0; i < names.size(); ++i)
        sheet[names[i]] = float(i);
    // Every name is present. A std::map is a balanced tree, so each find compares the string with
    // several keys on its way down.
    for (auto _ : state)
        for (const std::string& name : names)
            benchmark::DoNotOptimize(sheet.find(name));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}
BENCHMARK(BM_SheetLookupByString)->Arg(8)->Arg(32);

// The recording device, quiet, standing in for the ES 2.0 device.
GfxDeviceRecording& BenchDevice()
{
    // Created on the first call and kept for the rest of the process, because it is installed as
    // the global device.
    static GfxDeviceRecording* device = []() {
        // The fallback the widgets' text names is not there to be found.
        SetConsoleStream(fopen("/dev/null", "w"));
        GfxDeviceRecording* d = new GfxDeviceRecording();
        // Switched off before the device is installed and not switched on again here, so the timed
        // calls run without recording.
        d->recording = false;
        d->SetRenderer(kGfxRendererOpenGLES20);
        // The capabilities are filled in by hand, as no GL context is created here to supply them.
        // Both they and the device are in place before InitShaderLibrary runs.
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = DeviceCaps.maxProgramTextureUnits = 8;
        DeviceCaps.hasSeparateAlphaBlend = DeviceCaps.hasBlendSrcColorFactors = DeviceCaps.hasBlendSubtract = true;
        SetGfxDevice(d);
        InitShaderLibrary();
        return d;
    }();
    return *device;
}

// Our texts that build alone (no lookups): the use-pass shader needs others.
std::vector<std::string> BuildableTexts()
{
    std::vector<std::string> texts;
    // A plain search of the text, so a shader that only mentions the word in a comment would be
    // left out as well.
    for (const std::string& text : ShaderTexts())
        if (text.find("UsePass") == std::string::npos)
            texts.push_back(text);
    return texts;
}

void BM_ParseAndBuildShaderTexts(benchmark::State& state)
{
    // Called only for its set-up; it also keeps that cost out of the loop.
    BenchDevice();
    const std::vector<std::string> texts = BuildableTexts();
    // Counts only the texts that are really built. TotalBytes would include the one left out and
    // overstate the rate.
    size_t bytes = 0;
    for (const std::string& text : texts)
        bytes += text.size();
    for (auto _ : state)
        for (const std::string& text : texts)
        {
            ShaderErrors errors;
            std::unique_ptr<ParserShader> tree;
            IntShader* shader = BuildShaderFromText(text.data(), text.size(), nullptr, false, tree, errors,
                                                    kGfxRendererOpenGLES20);
            // A text that does not build gives null; the selection is then skipped, and the delete
            // below does nothing.
            if (shader != nullptr)
                shader->SelectSubShader();
            benchmark::DoNotOptimize(shader);
            // Deleted within the loop, so tearing the shader down is timed too. The tree is still
            // alive at this point and goes at the end of the scope.
            delete shader;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_ParseAndBuildShaderTexts);

void BM_ParseBuildableShaderTexts(benchmark::State& state)
{
    // The same selection as the build benchmark, so the gap between the two is the cost of
    // building alone. Parsing needs no device, so none is set up.
    const std::vector<std::string> texts = BuildableTexts();
    size_t bytes = 0;
    for (const std::string& text : texts)
        bytes += text.size();
    for (auto _ : state)
        for (const std::string& text : texts)
        {
            ShaderErrors errors;
            std::unique_ptr<ParserShader> tree = ParseShaderText(text.data(), text.size(), 8, errors);
            benchmark::DoNotOptimize(tree.get());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_ParseBuildableShaderTexts);

// The widgets' lit, textured pass, applied again and again with one sheet.
void BM_ApplyUnchangedPass(benchmark::State& state)
{
    BenchDevice();
    // Position 1 is VertexLitDiffuse; a file added ahead of it in ShaderTexts would silently
    // change what is measured.
    const std::string& text = ShaderTexts()[1];
    ShaderErrors errors;
    std::unique_ptr<ParserShader> tree;
    IntShader* shader =
        BuildShaderFromText(text.data(), text.size(), nullptr, false, tree, errors, kGfxRendererOpenGLES20);
    if (shader == nullptr)
    {
        state.SkipWithError("the vertex-lit text does not build");
        return;
    }
    // The choice has to be made before GetActiveSubShader is asked for the pass below.
    shader->SelectSubShader();
    PropertySheet* sheet = shader->CopyDefaultProperties();
    Pass* pass = shader->GetActiveSubShader().GetPass(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(pass->ApplyPass(sheet));
    // The sheet is a copy with its own reference, so it is released here. The pass was only
    // borrowed from the shader and must not be used after the delete.
    sheet->Release();
    delete shader;
}
BENCHMARK(BM_ApplyUnchangedPass);

void BM_EmptyDeviceCall(benchmark::State& state)
{
    // Held as the base class, so the call goes through the GfxDevice interface as engine code
    // would make it.
    GfxDevice& device = BenchDevice();
    for (auto _ : state)
    {
        device.SetWireframe(false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EmptyDeviceCall);

// Eight variants with two keywords each out of sixteen.
Program* MakeVariantProgram()
{
    BenchDevice();
    const int count = 8;
    Program* program = new Program(count);
    for (int i = 0; i < count; ++i)
    {
        ShaderErrors errors;
        // Variant i gets the neighbouring bits 2i and 2i + 1: variant 0 has bits 0 and 1, variant
        // 5 has bits 10 and 11 (mask 3072), variant 7 has bits 14 and 15. No two variants share a
        // keyword.
        const uint64_t mask = (uint64_t(1) << (i * 2)) | (uint64_t(1) << (i * 2 + 1));
        // The mask is handed over as its low and high 32-bit halves; the high half is 0 here
        // because the highest bit used is 15.
        program->AddSubProgram(new SubProgram("!!GLES\n#ifdef VERTEX\nvoid main(){}\n#endif\n", errors),
                               uint32_t(mask), uint32_t(mask >> 32));
    }
    // Enables exactly the two keywords of variant 5. This set is global and stays in force after
    // the return, and both variant benchmarks rely on it.
    GetEnabledShaderKeywords().SetMask((uint64_t(1) << 10) | (uint64_t(1) << 11));
    return program;
}

void BM_VariantChoiceCached(benchmark::State& state)
{
    Program* program = MakeVariantProgram();
    // The keywords do not change during the loop, so a choice made by the first call still holds
    // for all later ones.
    for (auto _ : state)
        benchmark::DoNotOptimize(program->GetMatchingSubProgram());
    program->Release();
}
BENCHMARK(BM_VariantChoiceCached);

void BM_VariantChoiceRescored(benchmark::State& state)
{
    Program* program = MakeVariantProgram();
    const uint64_t keywords = GetEnabledShaderKeywords().GetMask();
    // Calls the scoring directly with the mask read above, so every iteration does the full work
    // over the eight variants.
    for (auto _ : state)
        benchmark::DoNotOptimize(program->ScoreSubPrograms(keywords));
    program->Release();
}
BENCHMARK(BM_VariantChoiceRescored);
} // namespace

BENCHMARK_MAIN();
