// Dynamic font glyph cost: 2,000 distinct CJK characters requested into a
// fresh dynamic font over WenQuanYi Micro Hei ("BM_DynamicFontCJKGlyphs":
// FreeType rendering, packing and the texture uploads) beside a bare
// FreeType loop loading and rendering the same glyphs
// ("BM_FreeTypeCJKGlyphs"); the ratio is the packing and upload cost.
// "BM_TextMeshRebuild" lays a new 40-character line into a text mesh each
// time; items_per_second counts rebuilds.
// "BM_GUITextFrame" is one GUI layer pass over 200 GUI texts on the
// recording device (registry, sort by depth, layout lookups, matrices and
// passes); "BM_GUITextQuadsDirect" draws the same laid-out quads straight
// to the device with one pass each; items_per_second counts texts.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraClassRegistration.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderServices.h"
#include "Runtime/Shaders/ShadersClassRegistration.h"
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
// Times glyph rendering, text mesh rebuilding and GUI text drawing on a graphics device that needs
// no GPU. GetEngine sets up the engine once for the process and keeps the font file's bytes; each
// benchmark begins there, directly or through GUITextScene, and skips itself if the file could not
// be read. NewDynamicFont turns the bytes into a font with an empty texture. Laid-out text is kept
// by TextMeshGenerator2 between uses, so the benchmarks flush it where old layouts would pile up
// or outlive their font.
const char kCJKFont[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const int kGlyphs = 2000;
const int kPixelSize = 16;

std::vector<char> ReadFile(const char* path)
{
    // A missing file gives an empty vector and no error; callers take that as the font not being
    // installed.
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RegisterBehaviourClass()
{
    Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass,
                                   Tavro::Behaviour::InitializeClass, nullptr, nullptr);
}

// The global state the benchmarks need, brought up in a strict order: registration areas, classes,
// message identifiers, class callbacks, then the device and the managers. Objects can be produced
// only after the class steps.
struct Engine
{
    std::vector<char> fontBytes;
    Engine()
    {
        // The areas the player registers for fonts, text meshes and the GUI layer.
        AddClassRegistrationArea(RegisterGraphicsClasses);
        AddClassRegistrationArea(RegisterMeshClasses);
        AddClassRegistrationArea(RegisterCameraClasses);
        AddClassRegistrationArea(RegisterFontClasses);
        AddClassRegistrationArea(RegisterTextMeshClasses);
        AddClassRegistrationArea(RegisterShadersClasses);
        AddClassRegistrationArea(RegisterTransformClass);
        AddClassRegistrationArea(RegisterBehaviourClass);
        AddClassRegistrationArea(RegisterGUILayerClasses);
        // Runs the areas added above, so a new area has to be added before this line.
        RegisterAllClasses();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        InitializeManagerContextClassIDs();
        TagManager::RegisterDefaultTagsAndLayers();
        Object::CallInitializeClassCallbacks();
        BuildMessageHandler();
        // Static because SetGameObjectServices is given its address, which has to stay valid after
        // the constructor returns.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        DeviceCaps = GfxDeviceCaps();
        // No driver reports limits here, so the size is set by hand. 2,000 glyphs of 16 x 16
        // pixels cover about 512,000 pixels, far below 4096 x 4096.
        DeviceCaps.maxTextureSize = 4096;
        GfxDeviceRecording* device = new GfxDeviceRecording();
        // Turned off so that the device does not gather a record of calls that grows with the
        // iterations.
        device->recording = false;
        SetGfxDevice(device);
        fontBytes = ReadFile(kCJKFont);
        Lumerka::InitShaderLibrary();
        RenderManager* manager = Object::Produce<RenderManager>();
        SetContextManager(ManagerContext::kRenderManager, manager);
        manager->SetWindowRect(Rectf(0, 0, 1024, 768));
    }
};

Engine& GetEngine()
{
    // The first caller pays for the setup, before its timed loop starts.
    static Engine engine;
    return engine;
}

// Gives 2,000 consecutive code units from U+4E00, the start of the CJK Unified Ideographs block,
// to U+55CF. None repeats, so each one asks for a new glyph, and each fits one UTF-16 unit.
std::vector<UInt16> CJKText()
{
    std::vector<UInt16> text;
    for (int i = 0; i < kGlyphs; ++i)
        text.push_back(UInt16(0x4E00 + i));
    return text;
}

// Makes a font that has no glyphs yet. Size, names, font bytes and texture are set before OnAwake,
// so that it wakes with its data complete. The texture is an object of its own, which is why
// BM_DynamicFontCJKGlyphs destroys it separately.
Font* NewDynamicFont(const std::vector<char>& bytes)
{
    Font* font = Object::Produce<Font>();
    font->Reset();
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(kPixelSize);
    font->SetFontNames({"WenQuanYi Micro Hei"});
    // Assigned from a const reference, so the engine's bytes stay whole for the next font.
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
        // A new font for each iteration: one that had already served this text would hold the
        // glyphs and leave nothing to render. Making and destroying it stays outside the timing.
        Font* font = NewDynamicFont(engine.fontBytes);
        // Fetched while the font is alive, because it is needed after the font has been destroyed.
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
    // The tests run left to right, so FreeType is not started without font bytes.
    // FT_New_Memory_Face does not copy the buffer; the bytes must outlive the face, and the static
    // engine sees to that. Index 0 picks the first face in the collection.
    if (engine.fontBytes.empty() || FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(engine.fontBytes.data()),
                           FT_Long(engine.fontBytes.size()), 0, &face) != 0)
    {
        state.SkipWithError("the CJK font cannot be opened");
        return;
    }
    // A width of 0 means the same as the height, so the glyphs are 16 x 16 pixels as in the
    // dynamic font.
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    const std::vector<UInt16> text = CJKText();
    for (auto _ : state)
    {
        // The summed widths just give the loop a result to use; glyphs that fail to load are left
        // out.
        long ink = 0;
        for (UInt16 c : text)
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) == 0)
                ink += face->glyph->bitmap.width;
        benchmark::DoNotOptimize(ink);
    }
    // The face belongs to the library, so it is released first.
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
        // The running number makes each line new, so a layout kept from an earlier iteration
        // cannot be reused.
        text->SetText("Score " + std::to_string(n++) + ": the east wind takes the fourth tile");
        // Each new line leaves another layout behind. Flushing when n reaches 1000, 2000 and so on
        // bounds their number, with the clock stopped so that the cleanup is not counted as
        // rebuilding.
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
// The font's own text shader.
const char kTextShader[] = R"(Shader "Bench/Text" {
Properties { _MainTex ("Font Texture", 2D) = "white" {} _Color ("Text Color", Color) = (1,1,1,1) }
SubShader { Lighting Off Cull Off ZWrite Off Fog { Mode Off } Blend SrcAlpha OneMinusSrcAlpha
  BindChannels { Bind "vertex", vertex Bind "color", color Bind "TexCoord", texcoord }
  Pass { SetTexture [_MainTex] { constantColor [_Color] Combine constant * primary, texture alpha * constant } } }
Fallback Off })";
const int kGUITexts = 200;

// A camera object with a GUI layer and 200 text objects sharing one font and one material. Without
// the font file the constructor returns early and the pointers stay null, so users test layer and
// material before drawing.
struct GUITextScene
{
    Font* font = nullptr;
    Material* material = nullptr;
    Tavro::GUILayer* layer = nullptr;
    std::vector<Tavro::GUIText*> texts;
    std::vector<Tavro::GameObject*> objects;

    GUITextScene()
    {
        Engine& engine = GetEngine();
        if (engine.fontBytes.empty())
            return;
        font = NewDynamicFont(engine.fontBytes);
        material = Material::CreateFromShaderText(kTextShader, 0);
        // The component name lists end with a null pointer, which marks their length.
        const char* const eye[] = {"Transform", "Camera", "GUILayer", nullptr};
        objects.push_back(CreateGameObjectWithComponents("eye", eye));
        layer = objects.back()->QueryComponent<Tavro::GUILayer>();
        const char* const label[] = {"Transform", "GUIText", nullptr};
        for (int i = 0; i < kGUITexts; ++i)
        {
            Tavro::GameObject* go = CreateGameObjectWithComponents("label", label);
            objects.push_back(go);
            // Ten texts to a row, 0.1 apart in x, and twenty rows 0.05 apart in y. The depth (i *
            // 37) % 11 jumps about, 0, 4, 8, 1 for the first four, so the layer's depth sort gets
            // unsorted input.
            go->QueryComponent<Tavro::Transform>()->SetLocalPosition(
                Vector3f(float(i % 10) * 0.1f, float(i / 10) * 0.05f, float((i * 37) % 11)));
            Tavro::GUIText* text = go->QueryComponent<Tavro::GUIText>();
            text->SetFont(PPtr<Font>(font));
            text->SetMaterial(PPtr<Material>(material));
            // The seat number makes the strings differ, so each text needs a layout of its own.
            text->SetText("Seat " + std::to_string(i) + ": 25,000");
            texts.push_back(text);
        }
    }
    ~GUITextScene()
    {
        // Layouts go first, then the objects, and last the material and font that both were using.
        // The null checks cover a constructor that returned early.
        TextMeshGenerator2::FlushAll();
        for (Tavro::GameObject* go : objects)
            DestroyObjectImmediate(go, false);
        if (material != nullptr)
            DestroyObjectImmediate(material, false);
        if (font != nullptr)
            DestroyObjectImmediate(font, false);
    }
};

// The scene is built before the loop, so an iteration is just the layer's pass over the 200 texts.
void BM_GUITextFrame(benchmark::State& state)
{
    GUITextScene scene;
    if (scene.layer == nullptr || scene.material == nullptr)
    {
        state.SkipWithError("the font or the GUI layer is missing");
        return;
    }
    for (auto _ : state)
        scene.layer->RenderGUILayer();
    state.SetItemsProcessed(state.iterations() * kGUITexts);
}

// The lower bound for BM_GUITextFrame: layouts and matrices are prepared up front, leaving a
// matrix load, a material pass and a draw for each text in the loop.
void BM_GUITextQuadsDirect(benchmark::State& state)
{
    GUITextScene scene;
    if (scene.layer == nullptr || scene.material == nullptr)
    {
        state.SkipWithError("the font or the GUI layer is missing");
        return;
    }
    // The layouts and placements the layer would use, made once.
    std::vector<Mesh*> meshes;
    std::vector<Matrix4x4f> views;
    for (Tavro::GUIText* text : scene.texts)
    {
        TextMeshGenerator2& generator =
            TextMeshGenerator2::Get(UTF16Text(text->GetText().c_str()), scene.font, 0, 0, 0.0f, 4.0f, 1.0f, true,
                                    true, 0, 0);
        // The raw mesh pointers stay good through the loop because nothing flushes the generators
        // until the scene is destroyed.
        meshes.push_back(generator.GetMesh());
        Matrix4x4f view;
        // Position times 100 gives each text its own matrix: text 1, at (0.1, 0, 4), moves to (10,
        // 0, 400).
        view.SetTranslate(text->GetGameObject().QueryComponent<Tavro::Transform>()->GetPosition() * 100.0f);
        views.push_back(view);
    }
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
        for (size_t i = 0; i < meshes.size(); ++i)
        {
            device.LoadViewMatrix(views[i]);
            // The pass is set again for each quad although the material is the same. A pass that
            // yields no channels, or a text without a mesh, draws nothing.
            if (const ChannelBinding* channels = scene.material->SetPass(0))
                if (meshes[i] != nullptr)
                    DrawMeshSubmesh(*channels, *meshes[i], 0);
        }
    state.SetItemsProcessed(state.iterations() * kGUITexts);
}
} // namespace

BENCHMARK(BM_GUITextFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUITextQuadsDirect)->Unit(benchmark::kMicrosecond);
// An iteration here covers 2,000 glyphs, hence milliseconds; the text benchmarks report
// microseconds.
BENCHMARK(BM_DynamicFontCJKGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeCJKGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextMeshRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
