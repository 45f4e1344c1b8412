// What a shader text costs to parse into its tree compared with the scanner
// alone on the same bytes (the grammar's and the tree's share), and what a
// property-sheet look-up by property-name number costs compared with a
// std::map<std::string, float> of the same names.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderParser.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"

using namespace Lumerka;

namespace
{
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
            ShaderErrors errors;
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
        ids.push_back(FastPropertyName(names[i].c_str()).index);
        sheet.SetFloat(ids.back(), float(i));
    }
    for (auto _ : state)
        for (int id : ids)
            benchmark::DoNotOptimize(sheet.FindFloat(id));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(ids.size()));
}
BENCHMARK(BM_SheetLookupByPropertyName)->Arg(8)->Arg(32);

void BM_SheetLookupByString(benchmark::State& state)
{
    std::vector<std::string> names = PropertyNames(int(state.range(0)));
    std::map<std::string, float> sheet;
    for (size_t i = 0; i < names.size(); ++i)
        sheet[names[i]] = float(i);
    for (auto _ : state)
        for (const std::string& name : names)
            benchmark::DoNotOptimize(sheet.find(name));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}
BENCHMARK(BM_SheetLookupByString)->Arg(8)->Arg(32);
} // namespace

BENCHMARK_MAIN();
