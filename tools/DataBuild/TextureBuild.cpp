/*
 * Turns asset descriptions into Texture2D and Cubemap objects with their pixels and mip levels
 * filled in. A 2D texture gets its pixels either from a PNG in the sources folder or from a canvas
 * painted from the description, and a cubemap gets one flat colour per face. Fields are checked
 * first and objects are produced after that, so a rejected field leaves nothing to free. A null
 * result means failure, with the reason in the error string; otherwise the caller receives the new
 * object. In each path, level 0 must be written before RebuildMipMap runs.
 */
#include "tools/DataBuild/TextureBuild.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tools/DataBuild/Painter.h"
#include "tools/DataBuild/SourceReader.h"

namespace
{
// The lookup is exact and case-sensitive, so "RGBA32" is found but "rgba32" yields -1. The caller
// treats any negative value as unknown, so a format added here needs a non-negative constant.
int FormatByName(const std::string& name)
{
    static const std::map<std::string, int> kFormats = {
        {"Alpha8", kTexFormatAlpha8}, {"RGB24", kTexFormatRGB24},   {"RGBA32", kTexFormatRGBA32},
        {"ARGB32", kTexFormatARGB32}, {"RGB565", kTexFormatRGB565}, {"RGBA4444", kTexFormatRGBA4444},
    };
    auto found = kFormats.find(name);
    return found != kFormats.end() ? found->second : -1;
}

// A texture the build paints from its "draw" description (Painter.h).
Texture2D* BuildPaintedTexture(const SourceValue& asset, const std::string& name, int format, bool mipmaps,
                               int filterMode, int wrapMode, int aniso, bool readable, std::string& error)
{
    PaintCanvas* painted = nullptr;
    if (!PaintImage(asset["draw"], painted, error))
        return nullptr;
    // PaintImage hands back a raw pointer; holding it here frees the canvas on every return below,
    // including the failed InitTexture.
    std::unique_ptr<PaintCanvas> canvas(painted);
    const int width = canvas->Width(), height = canvas->Height();
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    texture->SetName(name.c_str());
    if (!texture->InitTexture(width, height, format, mipmaps ? kTextureMipMap : 0, 1))
    {
        Object::DestroyAndFree(texture);
        error = asset.Path() + ": the texture cannot be made";
        return nullptr;
    }
    StoreCanvasInTexture(*canvas, *texture);
    GLTextureSettings& settings = texture->GetSettings();
    settings.m_FilterMode = filterMode;
    settings.m_WrapMode = wrapMode;
    settings.m_Aniso = aniso;
    texture->SetIsReadable(readable);
    return texture;
}
} // namespace

Texture2D* BuildTextureAsset(const SourceValue& asset, const std::string& sourcesFolder, std::string& error)
{
    std::string name, sourceName, formatName = "RGBA32";
    bool mipmaps = false, readable = true;
    int filterMode = 1, wrapMode = 0, aniso = 1;
    // The chain stops at the first field that fails, leaving that field's message in error.
    if (!asset["name"].Get(name, error) || !asset["source"].Get(sourceName, error) ||
        !asset["format"].Get(formatName, error) || !asset["mipmaps"].Get(mipmaps, error) ||
        !asset["readable"].Get(readable, error) || !asset["filterMode"].GetInteger(filterMode, error, 0, 2) ||
        !asset["wrapMode"].GetInteger(wrapMode, error, 0, 1) || !asset["aniso"].GetInteger(aniso, error, 1, 16))
        return nullptr;
    const bool painted = !asset["draw"].IsMissing();
    // True when both sides agree, which covers the two bad cases: no source and no draw (true ==
    // true), or both given (false == false).
    if (sourceName.empty() == !painted)
    {
        error = asset.Path() + ": a Texture2D needs a \"source\" image or a \"draw\" description, not both";
        return nullptr;
    }
    const int format = FormatByName(formatName);
    if (format < 0)
    {
        error = asset["format"].Refuse("is not a texture format the build knows");
        return nullptr;
    }
    if (painted)
        return BuildPaintedTexture(asset, name, format, mipmaps, filterMode, wrapMode, aniso, readable, error);
    const std::string source = sourcesFolder + "/" + sourceName;
    std::ifstream in(source, std::ios::binary);
    if (!in)
    {
        error = asset["source"].Refuse("cannot be opened");
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // The PNG goes into a scratch texture because its size is known only after decoding, while the
    // result must have the format and mip setting the asset asks for.
    Texture2D* decoded = Object::Produce<Texture2D>();
    decoded->Reset();
    if (!LoadPNGIntoTexture(*decoded, bytes.data(), bytes.size(), false))
    {
        Object::DestroyAndFree(decoded);
        error = asset["source"].Refuse("is not a PNG image");
        return nullptr;
    }
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    texture->SetName(name.c_str());
    const int width = decoded->GetDataWidth(), height = decoded->GetDataHeight();
    if (!texture->InitTexture(width, height, format, mipmaps ? kTextureMipMap : 0, 1))
    {
        Object::DestroyAndFree(decoded);
        Object::DestroyAndFree(texture);
        error = asset.Path() + ": the texture cannot be made";
        return nullptr;
    }
    PixelImageRef level0;
    PixelImageRef decodedLevel;
    texture->GetMipImage(level0, 0, 0);
    decoded->GetMipImage(decodedLevel, 0, 0);
    // Copies the pixels across into the requested format. The scratch texture must live until this
    // is done, since decodedLevel refers to its pixels.
    level0.BlitFrom(decodedLevel);
    Object::DestroyAndFree(decoded);
    texture->RebuildMipMap();
    GLTextureSettings& settings = texture->GetSettings();
    settings.m_FilterMode = filterMode;
    settings.m_WrapMode = wrapMode;
    settings.m_Aniso = aniso;
    texture->SetIsReadable(readable);
    return texture;
}

// The texture must already be initialised with the canvas's width and height. It may have another
// format, since the blit starts from an RGBA32 view of the flipped pixels.
void StoreCanvasInTexture(const PaintCanvas& canvas, Texture2D& texture)
{
    const int width = canvas.Width(), height = canvas.Height();
    // Textures keep their bottom row first.
    const std::vector<uint8_t> pixels = canvas.Bytes();
    std::vector<uint8_t> flipped(pixels.size());
    const size_t row = size_t(width) * 4;
    // Mirrors the rows vertically. For a 2 by 3 canvas a row is 8 bytes, so row 0 (bytes 0 to 7)
    // lands at bytes 16 to 23 and row 1 stays in place.
    for (int y = 0; y < height; y++)
        std::copy(pixels.begin() + y * row, pixels.begin() + (y + 1) * row, flipped.begin() + (height - 1 - y) * row);
    PixelImageRef level0;
    texture.GetMipImage(level0, 0, 0);
    level0.BlitFrom(PixelImageRef(kTexFormatRGBA32, width, height, int(row), flipped.data()));
    texture.RebuildMipMap();
}

Cubemap* BuildCubemapAsset(const SourceValue& asset, std::string& error)
{
    std::string name;
    int size = 0;
    bool mipmaps = false;
    if (!asset["name"].Get(name, error) || !asset["size"].GetInteger(size, error, 1, 2048) ||
        !asset["mipmaps"].Get(mipmaps, error))
        return nullptr;
    const SourceValue colors = asset["faceColors"];
    if (!colors.CheckList(error))
        return nullptr;
    // With the count fixed here, the loop below can index every face and leaves no entry of the
    // array unset.
    if (colors.Size() != size_t(Cubemap::kFaceCount))
    {
        error = colors.Refuse("needs one colour for each of the six faces");
        return nullptr;
    }
    uint8_t faces[Cubemap::kFaceCount][4];
    for (int face = 0; face < Cubemap::kFaceCount; ++face)
    {
        const SourceValue color = colors[size_t(face)];
        if (!color.CheckList(error))
            return nullptr;
        if (color.Size() != 4)
        {
            error = color.Refuse("is not an [r, g, b, a] colour");
            return nullptr;
        }
        for (int c = 0; c < 4; ++c)
            if (!color[size_t(c)].GetInteger(faces[face][c], error, uint8_t(0), uint8_t(255)))
                return nullptr;
    }
    Cubemap* cube = Object::Produce<Cubemap>();
    cube->Reset();
    cube->SetName(name.c_str());
    // The range check on size also lets through values such as 100; those are left for InitTexture
    // to refuse, hence the power of two in the message.
    if (!cube->InitTexture(size, size, kTexFormatRGBA32, mipmaps ? kTextureMipMap : 0))
    {
        Object::DestroyAndFree(cube);
        error = asset["size"].Refuse("does not make a cube map (a power of two is needed)");
        return nullptr;
    }
    for (int face = 0; face < Cubemap::kFaceCount; ++face)
    {
        // Faces are stored one after another, and the step between them comes from the cubemap
        // rather than from size * size * 4, as a face may also hold smaller mip levels. Only level
        // 0 is filled here: for size 4 that is 16 texels, or 64 bytes, at the start of each face.
        uint8_t* texel = cube->GetRawImageData() + size_t(face) * size_t(cube->GetCompleteImageSize());
        for (int i = 0; i < size * size; ++i)
            memcpy(texel + size_t(i) * 4, faces[face], 4);
    }
    cube->RebuildMipMap();
    return cube;
}
