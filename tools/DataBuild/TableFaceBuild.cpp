#include "tools/DataBuild/TableFaceBuild.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tools/DataBuild/SourceReader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace
{
struct Rgb
{
    uint8_t r = 0, g = 0, b = 0;
};

bool GetColor(const SourceValue& source, Rgb& out, std::string& error)
{
    if (source.IsMissing())
        return true;
    if (!source.CheckList(error))
        return false;
    if (source.Size() != 3)
    {
        error = source.Refuse("is not an [r, g, b] colour");
        return false;
    }
    return source[0].GetInteger(out.r, error) && source[1].GetInteger(out.g, error) &&
           source[2].GetInteger(out.b, error);
}

// The code points of UTF-8 text; false on a malformed sequence.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>& out)
{
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char lead = (unsigned char)text[i];
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; k++)
        {
            const unsigned char next = (unsigned char)text[i + k];
            if ((next >> 6) != 2)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(code);
        i += length;
    }
    return true;
}

struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// An image, top row first, RGBA.
struct Canvas
{
    int width, height;
    std::vector<uint8_t> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h * 4, 255) {}
    void Fill(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = std::max(0, y0); y < std::min(height, y1); y++)
            for (int x = std::max(0, x0); x < std::min(width, x1); x++)
            {
                uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
    }
    void Blend(int x, int y, uint8_t coverage, Rgb c)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
        p[0] = uint8_t((c.r * coverage + p[0] * (255 - coverage)) / 255);
        p[1] = uint8_t((c.g * coverage + p[1] * (255 - coverage)) / 255);
        p[2] = uint8_t((c.b * coverage + p[2] * (255 - coverage)) / 255);
    }
};

// Each line centred, the block of lines centred on the canvas.
bool DrawText(FT_Face face, const std::vector<std::vector<uint32_t>>& lines, Rgb color, Canvas& canvas)
{
    const int lineHeight = int(face->size->metrics.height >> 6);
    const int ascender = int(face->size->metrics.ascender >> 6);
    int top = (canvas.height - lineHeight * int(lines.size())) / 2;
    for (const std::vector<uint32_t>& line : lines)
    {
        int width = 0;
        for (uint32_t code : line)
        {
            if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0)
                return false;
            width += int(face->glyph->advance.x >> 6);
        }
        int penX = (canvas.width - width) / 2;
        const int baseline = top + ascender;
        for (uint32_t code : line)
        {
            if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
                return false;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            for (unsigned row = 0; row < bitmap.rows; row++)
                for (unsigned col = 0; col < bitmap.width; col++)
                    canvas.Blend(penX + slot->bitmap_left + int(col), baseline - slot->bitmap_top + int(row),
                                 bitmap.buffer[row * bitmap.pitch + col], color);
            penX += int(slot->advance.x >> 6);
        }
        top += lineHeight;
    }
    return true;
}

Texture2D* MakeTexture(const Canvas& canvas, const std::string& name)
{
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    texture->SetName(name.c_str());
    if (!texture->InitTexture(canvas.width, canvas.height, kTexFormatRGBA32, kTextureMipMap, 1))
    {
        Object::DestroyAndFree(texture);
        return nullptr;
    }
    // Textures keep their bottom row first.
    std::vector<uint8_t> flipped(canvas.pixels.size());
    const size_t row = size_t(canvas.width) * 4;
    for (int y = 0; y < canvas.height; y++)
        std::copy(canvas.pixels.begin() + y * row, canvas.pixels.begin() + (y + 1) * row,
                  flipped.begin() + (canvas.height - 1 - y) * row);
    PixelImageRef level0;
    texture->GetMipImage(level0, 0, 0);
    level0.BlitFrom(PixelImageRef(kTexFormatRGBA32, canvas.width, canvas.height, int(row), flipped.data()));
    texture->RebuildMipMap();
    texture->GetSettings().m_FilterMode = 1;
    texture->GetSettings().m_WrapMode = 1;
    return texture;
}

void FreeAll(std::vector<TileFaceTexture>& made)
{
    for (TileFaceTexture& face : made)
        Object::DestroyAndFree(face.texture);
    made.clear();
}
} // namespace

std::vector<TileFaceTexture> BuildTileFaceAssets(const SourceValue& asset, std::string& error)
{
    std::vector<TileFaceTexture> made;
    std::string path, suffix = "_alt", font;
    int firstId = 0, textSize = 0;
    Rgb background{240, 236, 220}, alternative{250, 214, 120}, border{60, 110, 80};
    if (!asset["path"].Get(path, error) || !asset["alternativeSuffix"].Get(suffix, error) ||
        !asset["font"].Get(font, error) || !asset["firstId"].GetInteger(firstId, error, 1) ||
        !GetColor(asset["background"], background, error) ||
        !GetColor(asset["alternativeBackground"], alternative, error) || !GetColor(asset["border"], border, error))
        return made;
    const SourceValue size = asset["size"], faces = asset["faces"];
    int width = 0, height = 0;
    if (!size.CheckList(error) || !faces.CheckList(error))
        return made;
    if (size.Size() != 2 || !size[0].GetInteger(width, error, 8, 1024) || !size[1].GetInteger(height, error, 8, 1024))
    {
        if (error.empty())
            error = size.Refuse("is not a [width, height] in pixels");
        return made;
    }
    if (!asset["textSize"].GetInteger(textSize, error, 0, height))
        return made;
    if (path.empty() || font.empty() || asset["firstId"].IsMissing())
    {
        error = asset.Refuse("needs a \"firstId\", a \"path\" and a \"font\"");
        return made;
    }
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, font.c_str(), 0, &ft.face) != 0 ||
        FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(textSize > 0 ? textSize : height / 3)) != 0)
    {
        error = asset["font"].Refuse("is not a font file FreeType can open");
        return made;
    }
    for (size_t i = 0; i < faces.Size(); i++)
    {
        const SourceValue entry = faces[i];
        int code = 0;
        std::string text;
        Rgb color{20, 20, 20};
        if (!entry.CheckObject(error) || !entry["code"].GetInteger(code, error, 1, 255) ||
            !entry["text"].Get(text, error) || !GetColor(entry["color"], color, error))
        {
            FreeAll(made);
            return made;
        }
        std::vector<std::vector<uint32_t>> lines(1);
        std::vector<uint32_t> codes;
        if (!DecodeUtf8(text, codes))
        {
            FreeAll(made);
            error = entry["text"].Refuse("is not UTF-8 text");
            return made;
        }
        for (uint32_t c : codes)
        {
            if (c == '\n')
                lines.emplace_back();
            else
                lines.back().push_back(c);
        }
        for (int alt = 0; alt < 2; alt++)
        {
            Canvas canvas(width, height);
            canvas.Fill(0, 0, width, height, border);
            const int edge = std::max(1, width / 20);
            canvas.Fill(edge, edge, width - edge, height - edge, alt ? alternative : background);
            const std::string resource = path + std::to_string(code) + (alt ? suffix : std::string());
            Texture2D* texture = DrawText(ft.face, lines, color, canvas) ? MakeTexture(canvas, resource.substr(resource.rfind('/') + 1)) : nullptr;
            if (texture == nullptr)
            {
                FreeAll(made);
                error = entry.Refuse("cannot be drawn");
                return made;
            }
            TileFaceTexture face;
            face.id = firstId + int(2 * i) + alt;
            face.resourcePath = resource;
            face.texture = texture;
            made.push_back(face);
        }
    }
    return made;
}
