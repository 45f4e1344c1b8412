// Dynamic font glyph cost: 2,000 distinct CJK characters requested into a
// fresh dynamic font over WenQuanYi Micro Hei ("BM_DynamicFontCJKGlyphs":
// FreeType rendering, packing and the texture uploads) beside a bare
// FreeType loop loading and rendering the same glyphs
// ("BM_FreeTypeCJKGlyphs"); the ratio is the packing and upload cost.
// "BM_TextMeshRebuild" lays a new 40-character line into a text mesh each
// time; items_per_second counts rebuilds.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/FontClassRegistration.h"
#include "Runtime/Filters/Misc/TextMesh/TextMesh.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
const char kCJKFont[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const int kGlyphs = 2000;
const int kPixelSize = 16;

std::vector<char> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Engine
{
    std::vector<char> fontBytes;
    Engine()
    {
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterGraphicsClasses();
        RegisterMeshClasses();
        RegisterFontClasses();
        RegisterTextMeshClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClassCallbacks();
        DeviceCaps = GfxDeviceCaps();
        DeviceCaps.maxTextureSize = 4096;
        GfxDeviceRecording* device = new GfxDeviceRecording();
        device->recording = false;
        SetGfxDevice(device);
        fontBytes = ReadFile(kCJKFont);
    }
};

Engine& GetEngine()
{
    static Engine engine;
    return engine;
}

std::vector<UInt16> CJKText()
{
    std::vector<UInt16> text;
    for (int i = 0; i < kGlyphs; ++i)
        text.push_back(UInt16(0x4E00 + i));
    return text;
}

Font* NewDynamicFont(const std::vector<char>& bytes)
{
    Font* font = Object::Produce<Font>();
    font->Reset();
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(kPixelSize);
    font->SetFontNames({"WenQuanYi Micro Hei"});
    font->GetFontData() = bytes;
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    font->SetTexture(PPtr<Texture>(texture));
    font->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return font;
}

void BM_DynamicFontCJKGlyphs(benchmark::State& state)
{
    Engine& engine = GetEngine();
    if (engine.fontBytes.empty())
    {
        state.SkipWithError("the CJK font is not installed");
        return;
    }
    const std::vector<UInt16> text = CJKText();
    for (auto _ : state)
    {
        state.PauseTiming();
        Font* font = NewDynamicFont(engine.fontBytes);
        Texture* texture = font->GetTexture();
        state.ResumeTiming();
        bool fitted = font->RequestCharactersInTexture(text.data(), int(text.size()), kPixelSize, 0, {});
        benchmark::DoNotOptimize(fitted);
        state.PauseTiming();
        DestroyObjectImmediate(font, false);
        if (texture != nullptr)
            DestroyObjectImmediate(texture, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}

void BM_FreeTypeCJKGlyphs(benchmark::State& state)
{
    Engine& engine = GetEngine();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (engine.fontBytes.empty() || FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(engine.fontBytes.data()),
                           FT_Long(engine.fontBytes.size()), 0, &face) != 0)
    {
        state.SkipWithError("the CJK font cannot be opened");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    const std::vector<UInt16> text = CJKText();
    for (auto _ : state)
    {
        long ink = 0;
        for (UInt16 c : text)
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) == 0)
                ink += face->glyph->bitmap.width;
        benchmark::DoNotOptimize(ink);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}

void BM_TextMeshRebuild(benchmark::State& state)
{
    Engine& engine = GetEngine();
    if (engine.fontBytes.empty())
    {
        state.SkipWithError("the CJK font is not installed");
        return;
    }
    Font* font = NewDynamicFont(engine.fontBytes);
    Tavro::TextMesh* text = Object::Produce<Tavro::TextMesh>();
    text->Reset();
    text->SetFont(PPtr<Font>(font));
    long n = 0;
    for (auto _ : state)
    {
        text->SetText("Score " + std::to_string(n++) + ": the east wind takes the fourth tile");
        if (n % 1000 == 0)
        {
            state.PauseTiming();
            TextMeshGenerator2::FlushAll();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    TextMeshGenerator2::FlushAll();
    DestroyObjectImmediate(text, false);
}
} // namespace

BENCHMARK(BM_DynamicFontCJKGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeCJKGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextMeshRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
