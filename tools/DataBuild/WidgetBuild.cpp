/*
 * Builds shaders, sprite atlases and bitmap fonts from JSON asset descriptions. Atlases and fonts
 * share one path: their images are gathered in memory, Pack finds a place for each, MakeTexture
 * copies them into one texture, and MakePrefab adds a material and a game object whose script
 * behaviour receives the sprite or glyph data. The lists of images, placements and records run in
 * parallel, so an index must mean the same item from gathering to the end. The atlas and font
 * builders answer an error text, while the shader builder answers a pointer, or null with the
 * reason in `error`.
 */
#include "tools/DataBuild/WidgetBuild.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <iconv.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <nlohmann/json.hpp>

#include "External/lumerka/Library/ShaderParser.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ShaderErrors.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DataBuild/Painter.h"
#include "tools/DataBuild/SourceReader.h"

using nlohmann::json;

namespace
{
// Larger images or atlases than this are no interface texture.
const int kMaxImageSide = 4096;
// Kerning pairs are looked up among the characters below this code: the
// pairs of thousands of ideographs would be millions, and they have none.
const int kKerningBelow = 0x3000;

// RGBA pixels, top row first.
struct Image
{
    // `rgba` holds width * height * 4 bytes. A glyph without ink may have a size of 0 and no
    // bytes; packing such an image still gives it a position.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Where a packed image lands in the atlas (pixels, y down).
struct Placement
{
    int x = 0;
    int y = 0;
};

// Lets the engine's decoder fill a temporary texture and copies its pixels out, so `out` does not
// depend on that texture. On failure `why` holds a phrase that the caller attaches to the name of
// the source.
bool DecodePNG(const std::string& path, Image& out, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        why = "cannot be opened";
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Texture2D* decoded = Object::Produce<Texture2D>();
    decoded->Reset();
    // The copy below reads four bytes per pixel with alpha first, so any other decoded format is
    // refused before its pixels are touched.
    bool ok = LoadPNGIntoTexture(*decoded, bytes.data(), bytes.size(), false) &&
              decoded->GetTextureFormat() == kTexFormatARGB32 && decoded->GetRawImageData() != nullptr;
    if (ok)
    {
        // ARGB bytes, bottom row first.
        out.width = decoded->GetDataWidth();
        out.height = decoded->GetDataHeight();
        ok = out.width > 0 && out.height > 0 && out.width <= kMaxImageSide && out.height <= kMaxImageSide;
        if (ok)
        {
            out.rgba.resize(size_t(out.width) * out.height * 4);
            const uint8_t* src = decoded->GetRawImageData();
            for (int y = 0; y < out.height; y++)
            {
                // Turns the picture over: in an image of 3 rows, output row 0 is read from stored
                // row 2.
                const uint8_t* row = src + size_t(out.height - 1 - y) * out.width * 4;
                uint8_t* dst = &out.rgba[size_t(y) * out.width * 4];
                for (int x = 0; x < out.width; x++)
                {
                    // Moves alpha from the front to the end: the stored bytes 10, 20, 30, 40 (A,
                    // R, G, B) become 20, 30, 40, 10.
                    dst[x * 4 + 0] = row[x * 4 + 1];
                    dst[x * 4 + 1] = row[x * 4 + 2];
                    dst[x * 4 + 2] = row[x * 4 + 3];
                    dst[x * 4 + 3] = row[x * 4 + 0];
                }
            }
        }
    }
    // Both outcomes pass through here, so the temporary texture is released whether or not the
    // decoding worked.
    Object::DestroyAndFree(decoded);
    if (!ok)
        why = "is not a PNG image of at most 4096 pixels a side";
    return ok;
}

// Shelves of images sorted by height into the smallest power-of-two square
// (or half square) that holds them all.
bool Pack(const std::vector<Image>& images, int padding, int maxSize, std::vector<Placement>& placed, int& width,
          int& height)
{
    // Indices are sorted instead of the images, so `placed` stays in the caller's order and
    // matches its record list.
    std::vector<size_t> order(images.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    // The stable sort keeps images of equal height in their given order, so the same input gives
    // the same layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return images[a].height > images[b].height; });
    placed.assign(images.size(), Placement());
    // Tries 32 x 16, 32 x 32, 64 x 32, 64 x 64 and so on. A limit that is no power of two stops at
    // the one below it: 100 allows sides up to 64.
    for (int side = 32; side <= maxSize; side *= 2)
    {
        for (int h : {side / 2, side})
        {
            if (h < 1)
                continue;
            // Each attempt starts from an empty area and writes all positions again, so what a
            // failed attempt left in `placed` does not matter.
            int x = padding, y = padding, shelf = 0;
            bool fits = true;
            for (size_t i : order)
            {
                const Image& image = images[i];
                // Starts a new shelf below the tallest image of the current one. With padding 1
                // and side 32, a 20 x 10 image goes to (1, 1); a 15 x 8 image would need 22 + 15 +
                // 1 = 38 columns, so it moves to (1, 12).
                if (x + image.width + padding > side)
                {
                    x = padding;
                    y += shelf + padding;
                    shelf = 0;
                }
                // Tested again after the move, since an image can be too wide even for an empty
                // shelf or reach past the bottom. The 15 x 8 image above needs 12 + 8 + 1 = 21
                // rows, which rules out a height of 16 and leads to 32 x 32.
                if (x + image.width + padding > side || y + image.height + padding > h)
                {
                    fits = false;
                    break;
                }
                placed[i].x = x;
                placed[i].y = y;
                x += image.width + padding;
                shelf = std::max(shelf, image.height);
            }
            if (fits)
            {
                width = side;
                height = h;
                return true;
            }
        }
    }
    // `width` and `height` are left untouched when no size fits.
    return false;
}

// The atlas texture from the packed images: RGBA, bottom row first as the
// engine stores textures, bilinear and clamped.
// RGBA32, or RGBA4444 (half the memory: a font's white glyphs keep 16
// coverage levels, which at interface sizes reads the same).
Texture2D* MakeTexture(const std::string& name, int width, int height, const std::vector<Image>& images,
                       const std::vector<Placement>& placed, TextureFormat format = kTexFormatRGBA32)
{
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    texture->SetName(name.c_str());
    if (!texture->InitTexture(width, height, format, 0, 1))
    {
        Object::DestroyAndFree(texture);
        return nullptr;
    }
    const bool packed = format == kTexFormatRGBA4444;
    const size_t pixelBytes = packed ? 2 : 4;
    uint8_t* pixels = texture->GetRawImageData();
    // Cleared first because the images cover only their own rectangles; the padding and unused
    // areas stay fully transparent.
    memset(pixels, 0, size_t(width) * height * pixelBytes);
    for (size_t i = 0; i < images.size(); i++)
    {
        const Image& image = images[i];
        for (int y = 0; y < image.height; y++)
        {
            // Placements count rows from the top and the texture from the bottom: with height 64
            // and an image placed at y 12, its first row goes to row 51.
            int row = height - 1 - (placed[i].y + y);
            const uint8_t* from = &image.rgba[size_t(y) * image.width * 4];
            uint8_t* to = pixels + (size_t(row) * width + placed[i].x) * pixelBytes;
            if (!packed)
            {
                memcpy(to, from, size_t(image.width) * 4);
                continue;
            }
            for (int x = 0; x < image.width; x++, from += 4, to += 2)
            {
                // Scales 0 to 255 down to 0 to 15 with rounding: 255 gives 15, 128 gives 8, 9
                // gives 1 and 8 gives 0.
                auto four = [](uint8_t v) { return uint16_t((v * 15 + 127) / 255); };
                // Red takes the highest four bits and alpha the lowest, so opaque white is 0xFFFF
                // and white with alpha 128 is 0xFFF8.
                const uint16_t value =
                    uint16_t(four(from[0]) << 12 | four(from[1]) << 8 | four(from[2]) << 4 | four(from[3]));
                memcpy(to, &value, 2);
            }
        }
    }
    GLTextureSettings& settings = texture->GetSettings();
    settings.m_FilterMode = 1;
    settings.m_WrapMode = 1;
    texture->SetIsReadable(false);
    return texture;
}

// Compares the full name and takes the first match. Having no shader list and having no match both
// give null, which MakePrefab reports in the same way.
Shader* FindShader(const WidgetBuildContext& context, const std::string& name)
{
    if (context.shaders == nullptr)
        return nullptr;
    for (Shader* shader : *context.shaders)
        if (shader->GetShaderName() == name)
            return shader;
    return nullptr;
}

// Texture, material and the prefab with its behaviour, placed at id .. id + 4;
// the behaviour's fields come from `fields` once the material is in place.
std::string MakePrefab(const SourceValue& asset, WidgetBuildContext& context, const std::string& name,
                       Texture2D* texture, json& fields)
{
    std::string error, shaderName;
    SInt32 id = 0, scriptID = 0;
    // The upper bound leaves room for the ids that follow: 0x7FFFFFF0 + 4 still fits a signed
    // 32-bit integer.
    if (!asset["id"].GetInteger(id, error, 1, 0x7FFFFFF0) || !asset["script"].GetInteger(scriptID, error) ||
        !asset["shader"].Get(shaderName, error))
        return error;
    // The shader and the script are looked up before anything is placed, so a wrong reference is
    // reported without any id being taken.
    Shader* shader = FindShader(context, shaderName);
    if (shader == nullptr)
        return asset["shader"].Refuse("is not among the built-in shaders");
    Object* script = context.script(scriptID);
    if (script == nullptr)
        return asset["script"].Refuse("names no shared script asset");
    // The asset's own id goes to the texture. For id 100 the material is 101, the game object 102,
    // the transform 103 and the behaviour 104, so the description must leave the four ids after
    // its own free.
    if (!context.place(texture, id))
        return asset["id"].Refuse("is not a free shared asset id");
    Material* material = Material::CreateFromShader(shader, 0);
    material->SetName(name.c_str());
    material->SetTexture(FastPropertyName("_MainTex"), texture);
    if (!context.place(material, id + 1))
        return asset["id"].Refuse("leaves no free id for its material");

    Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
    go->Reset();
    go->SetName(name.c_str());
    Tavro::Transform* transform = Object::Produce<Tavro::Transform>();
    transform->Reset();
    go->AddComponentInternal(transform);
    MonoBehaviour* behaviour = Object::Produce<MonoBehaviour>();
    behaviour->Reset();
    go->AddComponentInternal(behaviour);
    behaviour->SetScript(script->GetInstanceID());
    if (!context.place(go, id + 2) || !context.place(transform, id + 3) || !context.place(behaviour, id + 4))
        return asset["id"].Refuse("leaves no free ids for its prefab");
    // The builders write "$material" because the reference depends on the id read here. For id 100
    // it becomes {"asset": 101}. Only the direct value of a field is replaced, not text nested
    // inside records.
    for (json& field : fields)
        if (field["value"].is_string() && field["value"].get_ref<const std::string&>() == "$material")
            field["value"] = json{{"asset", id + 1}};
    // The generated fields get a path below the asset's own, so a message about one of them still
    // leads back to the asset.
    SourceValue source(fields, asset.Path() + ".fields");
    return context.applyFields(*behaviour, source);
}

// A missing border is valid and means four zeros. Only the form and the range of each side are
// checked here; BuildWidgetAtlas compares the sides with the image once it is loaded.
bool ReadBorder(const SourceValue& value, int border[4], std::string& error)
{
    border[0] = border[1] = border[2] = border[3] = 0;
    if (value.IsMissing())
        return true;
    if (!value.Json().is_array() || value.Size() != 4)
    {
        error = value.Refuse("is not [left, top, right, bottom]");
        return false;
    }
    for (size_t i = 0; i < 4; i++)
        if (!value[i].GetInteger(border[i], error, 0, kMaxImageSide))
            return false;
    return true;
}

// The opaque part of an image: the box of its pixels with alpha above 0.
void OpaqueBox(const Image& image, int& x0, int& y0, int& x1, int& y1)
{
    // The box starts inside out, so the first opaque pixel sets all four sides. x1 and y1 lie one
    // past the last pixel: opaque columns 3 to 7 give x0 = 3, x1 = 8 and a width of 5.
    x0 = image.width;
    y0 = image.height;
    x1 = 0;
    y1 = 0;
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            if (image.rgba[(size_t(y) * image.width + x) * 4 + 3] != 0)
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0 || y1 <= y0)
    {
        // Nothing opaque: keep one pixel so the sprite still has a place.
        x0 = y0 = 0;
        x1 = y1 = 1;
    }
}

// Copies the half-open box x0 to x1, y0 to y1. The box must lie within the image and hold at least
// one pixel, which OpaqueBox ensures for the call in this file.
Image Crop(const Image& image, int x0, int y0, int x1, int y1)
{
    Image out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    // Goes row by row because the rows of the box lie a full image width apart in the source.
    for (int y = 0; y < out.height; y++)
        memcpy(&out.rgba[size_t(y) * out.width * 4], &image.rgba[(size_t(y0 + y) * image.width + x0) * 4],
               size_t(out.width) * 4);
    return out;
}

// UTF-8 into UTF-16 code units of the basic plane; other characters and
// malformed bytes are skipped.
void AddCharacters(const std::string& text, std::set<int>& codes)
{
    for (size_t i = 0; i < text.size();)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int code = -1;
        size_t length = 1;
        // The first byte tells the length of the sequence and holds the top bits of the code. A
        // stray continuation byte matches no case, keeps -1 and is passed over alone.
        if (c < 0x80)
            code = c;
        else if ((c & 0xE0) == 0xC0)
            length = 2, code = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            length = 3, code = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            length = 4, code = -2;
        // A sequence cut off by the end of the text ends the scan without adding a character.
        if (i + length > text.size())
            break;
        // Each further byte adds six bits: E5 AD A3 goes from 0x5 over 0x16D to 0x5B63. A byte
        // that is no continuation sets -1 and ends the loop, as does the -2 of a four-byte
        // sequence; the announced length is still skipped as a whole.
        for (size_t k = 1; k < length && code >= 0; k++)
        {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            code = (next & 0xC0) == 0x80 ? (code << 6) | (next & 0x3F) : -1;
        }
        // Control characters such as line breaks and the surrogate range 0xD800 to 0xDFFF are left
        // out. The set drops repeated characters and keeps the codes in ascending order.
        if (code >= 32 && code < 0xD800)
            codes.insert(code);
        else if (code >= 0xE000 && code <= 0xFFFF)
            codes.insert(code);
        i += length;
    }
}

// Owns the FreeType handles of one font build. The null defaults let BuildBitmapFont return at any
// step, since the destructor closes only what was opened.
struct FontFaces
{
    FT_Library library = nullptr;
    FT_Face primary = nullptr;
    FT_Face fallback = nullptr;
    ~FontFaces()
    {
        // The faces go before the library, because closing the library also destroys the faces
        // that belong to it.
        if (fallback != nullptr)
            FT_Done_Face(fallback);
        if (primary != nullptr)
            FT_Done_Face(primary);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// FreeType counts in 64ths of a pixel; adding 32 rounds to the nearest whole one. 95 gives 1, 96
// gives 2 and -40 gives -1.
int Round26Dot6(FT_Pos v) { return int((v + 32) >> 6); }
} // namespace

Shader* BuildShaderAsset(const SourceValue& asset, const std::string& sourcesFolder, std::string& error)
{
    std::string file;
    if (!asset["source"].Get(file, error))
        return nullptr;
    std::ifstream in(sourcesFolder + "/" + file, std::ios::binary);
    // An empty name would leave just the folder's path, so it is refused without relying on how
    // the stream treats a folder.
    if (file.empty() || !in)
    {
        error = asset["source"].Refuse("cannot be opened");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    ShaderErrors errors;
    // This parse serves as a check that yields messages with line numbers; the tree is not used
    // further, and SetScript below receives the source text itself.
    std::unique_ptr<Lumerka::ParserShader> tree =
        Lumerka::ParseShaderText(source.c_str(), source.size(), kGfxRendererOpenGLES20, errors);
    if (tree == nullptr || errors.HasErrors())
    {
        std::string messages;
        for (const ShaderErrors::Entry& entry : errors.GetEntries())
            messages += "\n  line " + std::to_string(entry.line) + ": " + entry.message;
        error = asset["source"].Refuse("does not parse:" + messages);
        return nullptr;
    }
    Shader* shader = Object::Produce<Shader>();
    shader->Reset();
    // Text that parses can still fail here, so the new shader is destroyed before the error is
    // reported.
    if (!shader->SetScript(source))
    {
        Object::DestroyAndFree(shader);
        error = asset["source"].Refuse("builds no shader the player's device can run");
        return nullptr;
    }
    // The object is named after the name in the shader text, the same one FindShader compares, and
    // not after the file.
    shader->SetName(shader->GetShaderName().c_str());
    shader->SetPathName(file);
    return shader;
}

std::string BuildWidgetAtlas(const SourceValue& asset, WidgetBuildContext& context)
{
    std::string error, name;
    int padding = 1, maxSize = 2048;
    float pixelScale = 1.f;
    if (!asset["name"].Get(name, error) || !asset["padding"].GetInteger(padding, error, 0, 16) ||
        !asset["maxSize"].GetInteger(maxSize, error, 32, kMaxImageSide) || !asset["pixelScale"].Get(pixelScale, error))
        return error;
    // The sprite list is checked for its form and for being empty before any image is loaded.
    const SourceValue sprites = asset["sprites"];
    if (!sprites.CheckList(error))
        return error;
    if (sprites.Size() == 0)
        return asset.Path() + ": an atlas needs \"sprites\"";

    // Each sprite that passes the checks adds one image and one record, in the order of the
    // description.
    std::vector<Image> images;
    json records = json::array();
    std::vector<int> trims;
    for (size_t i = 0; i < sprites.Size(); i++)
    {
        const SourceValue sprite = sprites[i];
        std::string spriteName, source, why;
        bool trim = false;
        int border[4];
        if (!sprite.CheckObject(error) || !sprite["name"].Get(spriteName, error) ||
            !sprite["source"].Get(source, error) || !sprite["trim"].Get(trim, error) ||
            !ReadBorder(sprite["border"], border, error))
            return error;
        const bool painted = !sprite["draw"].IsMissing();
        // Exactly one of the two image sources must be given: the comparison is true both when
        // neither is present and when both are.
        if (spriteName.empty() || source.empty() == !painted)
            return sprite.Path() + ": a sprite needs a \"name\" and a \"source\" or a \"draw\" description";
        Image image;
        if (painted)
        {
            PaintCanvas* canvas = nullptr;
            // The canvas handed back here is deleted below, once its size and bytes are copied
            // into the image.
            if (!PaintImage(sprite["draw"], canvas, error))
                return error;
            image.width = canvas->Width();
            image.height = canvas->Height();
            image.rgba = canvas->Bytes();
            delete canvas;
        }
        else if (!DecodePNG(context.sourcesFolder + "/" + source, image, why))
            return sprite["source"].Refuse(why);
        // Checked on the whole image, before trimming. It ensures that opposite sides do not
        // cross, so the inner rectangle cannot start beyond its own end.
        if (border[0] + border[2] > image.width || border[1] + border[3] > image.height)
            return sprite["border"].Refuse("is wider or taller than the image");
        json record = {{"spriteName", spriteName}};
        // A trimmed sprite keeps its transparent edges as margins, fractions
        // of the trimmed frame; its border is measured on the whole image.
        int x0 = 0, y0 = 0, x1 = image.width, y1 = image.height;
        if (trim)
            OpaqueBox(image, x0, y0, x1, y1);
        const int w = x1 - x0, h = y1 - y0;
        // For an image 20 wide with opaque columns 3 to 12, x0 is 3, x1 is 13 and w is 10, which
        // gives margins of 0.3 and 0.7. Without trimming the margins are 0.
        record["marginLeft"] = float(x0) / w;
        record["marginTop"] = float(y0) / h;
        record["marginRight"] = float(image.width - x1) / w;
        record["marginBottom"] = float(image.height - y1) / h;
        // The inner rectangle relative to the frame, before placement.
        int innerLeft = std::max(0, border[0] - x0), innerTop = std::max(0, border[1] - y0);
        // A right border of 8 loses the 7 trimmed columns and keeps 1, so the inner part runs from
        // 2 to 9 in the frame. The outer max stops the end from falling before the start when
        // little is left between the borders.
        int innerRight = std::max(innerLeft, std::min(w, w - (border[2] - (image.width - x1))));
        int innerBottom = std::max(innerTop, std::min(h, h - (border[3] - (image.height - y1))));
        record["inner"] = {innerLeft, innerTop, innerRight - innerLeft, innerBottom - innerTop};
        // The trimmed picture is what gets packed, so the frame size written later is the size of
        // the crop.
        images.push_back(trim ? Crop(image, x0, y0, x1, y1) : image);
        records.push_back(record);
    }

    std::vector<Placement> placed;
    int width = 0, height = 0;
    if (!Pack(images, padding, maxSize, placed, width, height))
        return asset.Refuse("does not fit its sprites into " + std::to_string(maxSize) + " pixels a side");
    for (size_t i = 0; i < records.size(); i++)
    {
        json& record = records[i];
        // Copied, not referenced, because the next step erases the key; "inner" only carries the
        // values across the packing and does not reach the behaviour.
        const json inner = record["inner"];
        record.erase("inner");
        record["frameRect"] = {placed[i].x, placed[i].y, images[i].width, images[i].height};
        // Shifts the inner rectangle by the sprite's place in the atlas: a sprite at x 33 with an
        // inner left of 2 gets 35. The size stays the same.
        record["innerRect"] = {placed[i].x + inner[0].get<int>(), placed[i].y + inner[1].get<int>(), inner[2], inner[3]};
    }
    Texture2D* texture = MakeTexture(name, width, height, images, placed);
    if (texture == nullptr)
        return asset.Path() + ": the atlas texture cannot be made";
    // MakePrefab replaces "$material" with a reference to the new material before the fields are
    // applied.
    json fields = json::array({{{"name", "atlasMaterial"}, {"value", "$material"}},
                               {{"name", "spriteRecords"}, {"value", records}},
                               {{"name", "pixelScale"}, {"value", pixelScale}}});
    return MakePrefab(asset, context, name, texture, fields);
}

// Every character of a two-byte national character set in its EUC form
// (lead and trail bytes 0xA1 to 0xFE), decoded by the C library's converter:
// "GB2312" gives its 6,763 Chinese characters and 682 symbols. False when the
// converter does not know the set.
bool AddCharacterSet(const std::string& set, std::set<int>& codes)
{
    iconv_t converter = iconv_open("UTF-8", set.c_str());
    // iconv_open reports failure with -1 cast to its handle type, so a test for null would miss
    // it.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string text;
    // Tries all 94 x 94 = 8836 byte pairs one by one, so no table of assigned characters is
    // needed.
    for (int lead = 0xA1; lead <= 0xFE; lead++)
        for (int trail = 0xA1; trail <= 0xFE; trail++)
        {
            char in[2] = {char(lead), char(trail)}, out[8];
            // iconv moves the pointers and lowers the counts as it works, so they are set up anew
            // for each pair.
            char* from = in;
            char* to = out;
            size_t left = sizeof(in), room = sizeof(out);
            // An unassigned pair fails on its own and adds nothing.
            if (iconv(converter, &from, &left, &to, &room) != size_t(-1) && left == 0)
                text.append(out, size_t(to - out));
            // Returns the converter to its initial state, so that a failed pair cannot affect the
            // next one.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    iconv_close(converter);
    // The collected text passes through the same filter as characters given directly, including
    // the limit to the basic plane.
    AddCharacters(text, codes);
    return true;
}

std::string BuildBitmapFont(const SourceValue& asset, WidgetBuildContext& context)
{
    std::string error, name, file, fallbackFile, characters, charactersFile, characterSet, format = "RGBA32";
    int size = 20, padding = 1;
    if (!asset["name"].Get(name, error) || !asset["file"].Get(file, error) ||
        !asset["fallbackFile"].Get(fallbackFile, error) || !asset["size"].GetInteger(size, error, 4, 256) ||
        !asset["characters"].Get(characters, error) || !asset["charactersFile"].Get(charactersFile, error) ||
        !asset["characterSet"].Get(characterSet, error) || !asset["format"].Get(format, error) ||
        !asset["padding"].GetInteger(padding, error, 0, 16))
        return error;
    if (format != "RGBA32" && format != "RGBA4444")
        return asset["format"].Refuse("is neither \"RGBA32\" nor \"RGBA4444\"");
    // Gathers the codes from all sources in one set: duplicates vanish, and the glyph list comes
    // out in ascending code order. Printable ASCII, 32 to 126, is requested whatever the
    // description says.
    std::set<int> codes;
    for (int c = 32; c < 127; c++)
        codes.insert(c);
    AddCharacters(characters, codes);
    if (!charactersFile.empty())
    {
        std::ifstream in(context.sourcesFolder + "/" + charactersFile, std::ios::binary);
        if (!in)
            return asset["charactersFile"].Refuse("cannot be opened");
        AddCharacters(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), codes);
    }
    if (!characterSet.empty() && !AddCharacterSet(characterSet, codes))
        return asset["characterSet"].Refuse("is not a character set the converter knows");

    FontFaces faces;
    if (FT_Init_FreeType(&faces.library) != 0)
        return asset.Path() + ": the font renderer does not start";
    // The font path is used as written, while the characters file is looked up below the sources
    // folder. A width of 0 tells FreeType to use the same value as the height.
    if (FT_New_Face(faces.library, file.c_str(), 0, &faces.primary) != 0 ||
        FT_Set_Pixel_Sizes(faces.primary, 0, FT_UInt(size)) != 0)
        return asset["file"].Refuse("is not a font file FreeType reads");
    if (!fallbackFile.empty() && (FT_New_Face(faces.library, fallbackFile.c_str(), 0, &faces.fallback) != 0 ||
                                  FT_Set_Pixel_Sizes(faces.fallback, 0, FT_UInt(size)) != 0))
        return asset["fallbackFile"].Refuse("is not a font file FreeType reads");

    // Lines are the first face's ascent plus descent; the baseline sits at
    // its ascent from the top of the line.
    const FT_Size_Metrics& metrics = faces.primary->size->metrics;
    const int baseline = Round26Dot6(metrics.ascender);
    // The descender is negative below the baseline, so subtracting it adds to the height: an
    // ascender of 18 and a descender of -5 give 23. The fallback font has no influence on the
    // line.
    const int lineHeight = std::max(1, baseline - Round26Dot6(metrics.descender));

    // The values are copied out because the next FT_Load_Glyph on a face overwrites its glyph
    // slot.
    struct Rendered
    {
        int code;
        bool primary;
        FT_UInt index;
        int left, top, advance;
    };
    std::vector<Rendered> glyphs;
    std::vector<Image> images;
    for (int code : codes)
    {
        FT_Face face = faces.primary;
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
        // Index 0 stands for a missing glyph, so the fallback is asked next. A character that
        // neither font can supply is left out without an error.
        if (index == 0 && faces.fallback != nullptr)
        {
            face = faces.fallback;
            index = FT_Get_Char_Index(face, FT_ULong(code));
        }
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The copy below reads one coverage byte per pixel, so other bitmap kinds are skipped. An
        // empty bitmap, as for a space, is kept because its advance still moves the pen.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0)
            continue;
        Image image;
        image.width = int(bitmap.width);
        image.height = int(bitmap.rows);
        // Fills everything with white; the loops then replace only the alpha with the glyph's
        // coverage.
        image.rgba.assign(size_t(image.width) * image.height * 4, 255);
        for (int y = 0; y < image.height; y++)
            for (int x = 0; x < image.width; x++)
                image.rgba[(size_t(y) * image.width + x) * 4 + 3] = bitmap.buffer[y * bitmap.pitch + x];
        glyphs.push_back({code, face == faces.primary, index, slot->bitmap_left, slot->bitmap_top,
                          Round26Dot6(slot->advance.x)});
        // Pushed together with the glyph entry above, so index i in `glyphs`, `images` and later
        // `placed` is the same character.
        images.push_back(std::move(image));
    }
    if (glyphs.empty())
        return asset["file"].Refuse("has none of the characters asked for");

    std::vector<Placement> placed;
    int width = 0, height = 0;
    if (!Pack(images, padding, kMaxImageSide, placed, width, height))
        return asset.Refuse("has more glyphs than one 4096-pixel texture holds");

    const bool kerning = FT_HAS_KERNING(faces.primary);
    json list = json::array();
    for (size_t i = 0; i < glyphs.size(); i++)
    {
        const Rendered& g = glyphs[i];
        // FreeType measures top upwards from the baseline, while drawOffsetY counts down from the
        // top of the line: a baseline of 18 and a top of 14 give 4.
        json glyph = {{"code", g.code},          {"srcX", placed[i].x},          {"srcY", placed[i].y},
                      {"srcWidth", images[i].width}, {"srcHeight", images[i].height}, {"drawOffsetX", g.left},
                      {"drawOffsetY", baseline - g.top}, {"advance", g.advance}};
        // Glyph indices belong to one face, so pairs are formed only between characters that both
        // came from the primary font.
        if (kerning && g.primary && g.code < kKerningBelow)
        {
            json pairs = json::array();
            // Pairs are stored with the second character and name the one before it. All glyphs
            // are run through for each glyph, so the work grows with the square of the characters
            // below kKerningBelow.
            for (const Rendered& before : glyphs)
            {
                if (!before.primary || before.code >= kKerningBelow)
                    continue;
                FT_Vector k;
                // Adjustments that round to zero pixels are dropped: -20 gives 0 and is left out,
                // while -64 gives -1 and is kept.
                if (FT_Get_Kerning(faces.primary, before.index, g.index, FT_KERNING_DEFAULT, &k) == 0 &&
                    Round26Dot6(k.x) != 0)
                    pairs.push_back({{"previousCode", before.code}, {"adjust", Round26Dot6(k.x)}});
            }
            // The key is present only when the glyph has at least one pair.
            if (!pairs.empty())
                glyph["kerningPairs"] = pairs;
        }
        list.push_back(glyph);
    }
    Texture2D* texture =
        MakeTexture(name, width, height, images, placed, format == "RGBA4444" ? kTexFormatRGBA4444 : kTexFormatRGBA32);
    if (texture == nullptr)
        return asset.Path() + ": the glyph texture cannot be made";
    // srcX and the other glyph rectangles are in pixels with y down, so the texture's size is
    // stored beside them.
    json data = {{"atlasSpriteName", ""}, {"glyphList", list},   {"lineHeight", lineHeight},
                 {"baselineOffset", baseline}, {"textureWidth", width}, {"textureHeight", height}};
    json fields = json::array({{{"name", "fontMaterial"}, {"value", "$material"}}, {{"name", "fontData"}, {"value", data}}});
    return MakePrefab(asset, context, name, texture, fields);
}
