// The GUI's text layout cache and event dispatch.
//
// - a cache hit against a fresh layout of a 2,000-character text;
// - a fresh layout per character against FreeType itself rendering the same
//   glyphs into an atlas (a face opened anew for each run);
// - one mouse-down dispatched to 50 GUI behaviours (layout pass, depth sort,
//   input pass) against 50 plain calls of the same callback.

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/FontClassRegistration.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/TextMeshGenerator2.h"

namespace
{
// An absolute path: where the file is absent, the benchmarks that read it skip with an error
// instead of running.
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Google Benchmark may enter a benchmark function several times while it settles on an iteration
// count, and the benchmarks share one process, so the flag keeps class registration and device
// creation to a single run.
void SetUpEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterMaximumClassID(kLargestEditorClassID);
    RegisterGraphicsClasses();
    RegisterMeshClasses();
    RegisterFontClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClassCallbacks();
    DeviceCaps = GfxDeviceCaps();
    DeviceCaps.maxTextureSize = 4096;
    SetGfxDevice(new GfxDeviceRecording());
}

// Builds the font on the first call and hands out the same pointer afterwards, so calls inside a
// timed loop cost only the null test and repeated layouts see one and the same font.
Font* FixedFont()
{
    static Font* font = nullptr;
    if (font != nullptr)
        return font;
    font = Object::Produce<Font>();
    font->Reset();
    font->SetLineSpacing(16.0F);
    // Covers codes 32 to 127. The tab in LongText is code 9 and gets no entry here.
    for (int c = 32; c < 128; ++c)
    {
        CharacterInfo info;
        info.index = c;
        // Widths vary from 7 to 11 so that advances are not uniform: 'a' is 97, 97 % 5 is 2, and
        // its width is 9.
        info.width = 7.0F + c % 5;
        info.vert = Rectf(0.0F, 0.0F, info.width, -12.0F);
        info.uv = Rectf(0.01F * (c - 32), 0.0F, 0.01F, 0.1F);
        font->GetCharacterRects().push_back(info);
    }
    // The entries were pushed straight into the font's list, so the lookup is rebuilt once all are
    // in and before any layout uses the font.
    font->RebuildLookup();
    return font;
}

// Repeats the 61 characters of kWords until exactly length units are filled, cutting the last pass
// short. For 2,000 that is 32 whole passes (1,952) plus 48 characters, which end just before
// "<b>", so the tags stay balanced; another length may cut inside a tag.
UTF16Text LongText(int length)
{
    static const char kWords[] = "the quick brown fox jumps over the lazy dog\tand <b>rests</b> ";
    std::vector<UInt16> units;
    while ((int)units.size() < length)
        for (const char* c = kWords; *c != 0 && (int)units.size() < length; ++c)
            units.push_back((UInt16)*c);
    return UTF16Text(units.data(), length);
}

// Every layout benchmark goes through these fixed arguments, so only the text and the font differ
// between calls. No caller keeps the reference past the next FlushAll.
TextMeshGenerator2& Layout(const UTF16Text& text, Font* font)
{
    return TextMeshGenerator2::Get(text, font, 0, 0, 400.0F, 16.0F, 1.0F, true, true, 0, 0);
}

void BM_TextLayoutCacheHit(benchmark::State& state)
{
    SetUpEngine();
    TextMeshGenerator2::FlushAll();
    UTF16Text text = LongText(2000);
    // One untimed layout fills the emptied cache, so the timed calls with the same text and font
    // find it there.
    Layout(text, FixedFont());
    for (auto _ : state)
        benchmark::DoNotOptimize(&Layout(text, FixedFont()));
}
BENCHMARK(BM_TextLayoutCacheHit);

void BM_TextLayoutFresh(benchmark::State& state)
{
    SetUpEngine();
    UTF16Text text = LongText(2000);
    for (auto _ : state)
    {
        // Without the flush, every iteration after the first would be a cache hit. Its own cost is
        // part of the measured time.
        TextMeshGenerator2::FlushAll();
        benchmark::DoNotOptimize(&Layout(text, FixedFont()));
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_TextLayoutFresh);

// A file that cannot be opened yields an empty vector, not an error, so callers test for empty
// before using the bytes.
std::vector<char> DejaVuBytes()
{
    std::ifstream in(kDejaVu, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Font* NewDynamicFont(const std::vector<char>& bytes)
{
    Font* font = Object::Produce<Font>();
    font->Reset();
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(16);
    font->GetFontData() = bytes;
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    font->SetTexture(texture);
    // OnAwake comes last so that it finds the size, the font bytes and the texture already in
    // place.
    font->OnAwake(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return font;
}

// The glyphs of the text's distinct characters rendered by FreeType itself
// at the same size, on a face opened anew from the same font bytes for each
// run, each bitmap copied into a 512 x 512 alpha atlas row by row (the work a
// dynamic font's request is made of, without the engine's font).
void BM_FreeTypeGlyphs(benchmark::State& state)
{
    std::vector<char> bytes = DejaVuBytes();
    if (bytes.empty())
    {
        state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is not installed");
        return;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        state.SkipWithError("FreeType did not start");
        return;
    }
    UTF16Text text = LongText(2000);
    // Collected before the timing, so each character is rendered once per run. The 2,000
    // characters hold 31 distinct ones: 26 letters, space, tab, '<', '>' and '/'.
    std::vector<UInt16> distinct;
    for (int i = 0; i < text.length; i++)
        if (std::find(distinct.begin(), distinct.end(), text.text[i]) == distinct.end())
            distinct.push_back(text.text[i]);
    std::vector<unsigned char> atlas(512 * 512);
    for (auto _ : state)
    {
        FT_Face face = nullptr;
        // FreeType does not copy the memory it is given, so bytes must stay alive and unchanged
        // until FT_Done_Face.
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0,
                               &face) != 0)
        {
            state.SkipWithError("FreeType cannot open the font");
            break;
        }
        // A width of 0 means the same as the height, so this asks for 16 by 16 pixels.
        FT_Set_Pixel_Sizes(face, 0, 16);
        int penX = 0, penY = 0, rowHeight = 0;
        for (UInt16 c : distinct)
        {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                continue;
            // The bitmap belongs to the face's glyph slot and is overwritten by the next
            // FT_Load_Char, so it is copied out within this pass.
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int w = int(bitmap.width), h = int(bitmap.rows);
            // Glyphs are packed in rows with a one-pixel gap. At penX 505 a glyph 10 wide would
            // end at 515, so it moves to column 0 of a new row; if the tallest glyph of the first
            // row was 12 high, that row starts at 13.
            if (penX + w > 512)
            {
                penX = 0;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            // Rows below the atlas's 512 are dropped instead of written past its end. Source rows
            // are pitch bytes apart, which need not equal the width, and a blank glyph with no
            // rows copies nothing.
            for (int y = 0; y < h && penY + y < 512; y++)
                memcpy(&atlas[size_t(penY + y) * 512 + size_t(penX)], bitmap.buffer + y * bitmap.pitch, size_t(w));
            penX += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
        FT_Done_Face(face);
        benchmark::DoNotOptimize(atlas.data());
    }
    FT_Done_FreeType(library);
    // Counts the text's characters, not the glyphs rendered, so the rate compares with the layout
    // benchmarks.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FreeTypeGlyphs);

// The same characters laid out afresh with glyphs already in the font.
void BM_TextLayoutFreshDynamic(benchmark::State& state)
{
    SetUpEngine();
    std::vector<char> bytes = DejaVuBytes();
    if (bytes.empty())
    {
        state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is not installed");
        return;
    }
    Font* font = NewDynamicFont(bytes);
    UTF16Text text = LongText(2000);
    // The glyphs are requested before the timing starts, so that rendering them is not counted as
    // layout.
    font->RequestCharactersInTexture(text.text, text.length, 0, 0);
    for (auto _ : state)
    {
        TextMeshGenerator2::FlushAll();
        benchmark::DoNotOptimize(&Layout(text, font));
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_TextLayoutFreshDynamic);

// Dispatch to behaviours whose callback takes a control ID and returns.
struct BenchBehaviour
{
    Object* object;
    // The list node is embedded in the behaviour, so it has to leave the manager's list before the
    // behaviour is deleted.
    GUIBehaviourList::Element node;
    ControlIDList ids;
};
// Global because BenchIDList receives only an Object and has no other way to reach a behaviour.
std::vector<BenchBehaviour*> gBehaviours;

// The dispatch and the plain-call benchmarks both run this body, so the difference between them is
// the cost of dispatching. Reading the event type through DoNotOptimize keeps the body from being
// optimised away.
bool BenchDoGUI(Object&, int, int)
{
    GUIState& state = GetGUIState();
    benchmark::DoNotOptimize(state.GetCurrentEvent().type);
    return false;
}

// All behaviours share the first one's list, whatever object is passed. The vector must not be
// empty when this is called, since front() on an empty vector is undefined.
ControlIDList* BenchIDList(Object&)
{
    return &gBehaviours.front()->ids;
}

bool BenchUsesLayout(Object&)
{
    return true;
}

void BM_DispatchMouseDownTo50(benchmark::State& state)
{
    SetUpEngine();
    // The callbacks are set through the class, not on one manager, and this benchmark leaves them
    // set when it ends.
    GUIManager::SetBehaviourCallbacks(GUIBehaviourCallbacks{BenchDoGUI, BenchIDList, BenchUsesLayout});
    GUIManager manager;
    for (int i = 0; i < 50; ++i)
    {
        BenchBehaviour* behaviour = new BenchBehaviour();
        behaviour->object = Object::Produce<Texture2D>();
        behaviour->node.SetData(behaviour->object);
        manager.AddGUIBehaviour(behaviour->node);
        gBehaviours.push_back(behaviour);
    }
    GUIEventRecord down;
    down.type = kGUIMouseDown;
    for (auto _ : state)
        manager.DispatchEvent(down, true);
    // The manager is still alive here, so each node is unlinked before the memory holding it is
    // freed.
    for (BenchBehaviour* behaviour : gBehaviours)
    {
        behaviour->node.RemoveFromList();
        Object::DestroyAndFree(behaviour->object);
        delete behaviour;
    }
    // The function may be entered again; without the clear, front() would then return a deleted
    // behaviour.
    gBehaviours.clear();
}
BENCHMARK(BM_DispatchMouseDownTo50);

void BM_Plain50Callbacks(benchmark::State& state)
{
    SetUpEngine();
    // One object serves all 50 calls, since the callback ignores its arguments.
    Object* object = Object::Produce<Texture2D>();
    for (auto _ : state)
        for (int i = 0; i < 50; ++i)
            benchmark::DoNotOptimize(BenchDoGUI(*object, 1, 0));
    Object::DestroyAndFree(object);
}
BENCHMARK(BM_Plain50Callbacks);
} // namespace

BENCHMARK_MAIN();
