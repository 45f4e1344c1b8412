#include "tools/DataBuild/TextureBuild.h"

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tools/DataBuild/SourceReader.h"

namespace
{
int FormatByName(const std::string& name)
{
    static const std::map<std::string, int> kFormats = {
        {"Alpha8", kTexFormatAlpha8}, {"RGB24", kTexFormatRGB24},   {"RGBA32", kTexFormatRGBA32},
        {"ARGB32", kTexFormatARGB32}, {"RGB565", kTexFormatRGB565}, {"RGBA4444", kTexFormatRGBA4444},
    };
    auto found = kFormats.find(name);
    return found != kFormats.end() ? found->second : -1;
}
} // namespace

Texture2D* BuildTextureAsset(const SourceValue& asset, const std::string& sourcesFolder, std::string& error)
{
    std::string name, sourceName, formatName = "RGBA32";
    bool mipmaps = false, readable = true;
    int filterMode = 1, wrapMode = 0, aniso = 1;
    if (!asset["name"].Get(name, error) || !asset["source"].Get(sourceName, error) ||
        !asset["format"].Get(formatName, error) || !asset["mipmaps"].Get(mipmaps, error) ||
        !asset["readable"].Get(readable, error) || !asset["filterMode"].GetInteger(filterMode, error, 0, 2) ||
        !asset["wrapMode"].GetInteger(wrapMode, error, 0, 1) || !asset["aniso"].GetInteger(aniso, error, 1, 16))
        return nullptr;
    if (sourceName.empty())
    {
        error = asset.Path() + ": a Texture2D needs a \"source\" image";
        return nullptr;
    }
    const int format = FormatByName(formatName);
    if (format < 0)
    {
        error = asset["format"].Refuse("is not a texture format the build knows");
        return nullptr;
    }
    const std::string source = sourcesFolder + "/" + sourceName;
    std::ifstream in(source, std::ios::binary);
    if (!in)
    {
        error = asset["source"].Refuse("cannot be opened");
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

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
