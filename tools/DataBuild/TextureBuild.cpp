#include "tools/DataBuild/TextureBuild.h"

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"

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

std::string BuildTextureAsset(const nlohmann::json& asset, const std::string& sourcesFolder,
                              PersistentManager& persistent, const char* path)
{
    const std::string name = asset.value("name", "");
    const std::string source = sourcesFolder + "/" + asset.value("source", "");
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return "cannot open texture source " + source;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int format = FormatByName(asset.value("format", "RGBA32"));
    if (format < 0)
        return "unknown texture format for " + name;

    Texture2D* decoded = Object::Produce<Texture2D>();
    decoded->Reset();
    if (!LoadPNGIntoTexture(*decoded, bytes.data(), bytes.size(), false))
    {
        Object::DestroyAndFree(decoded);
        return "texture source " + source + " is not a PNG image";
    }
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    texture->SetName(name.c_str());
    const bool mipmaps = asset.value("mipmaps", false);
    const int width = decoded->GetDataWidth(), height = decoded->GetDataHeight();
    if (!texture->InitTexture(width, height, format, mipmaps ? kTextureMipMap : 0, 1))
    {
        Object::DestroyAndFree(decoded);
        Object::DestroyAndFree(texture);
        return "texture " + name + " cannot be made";
    }
    PixelImageRef level0;
    PixelImageRef decodedLevel;
    texture->GetMipImage(level0, 0, 0);
    decoded->GetMipImage(decodedLevel, 0, 0);
    level0.BlitFrom(decodedLevel);
    Object::DestroyAndFree(decoded);
    texture->RebuildMipMap();
    GLTextureSettings& settings = texture->GetSettings();
    settings.m_FilterMode = asset.value("filterMode", 1);
    settings.m_WrapMode = asset.value("wrapMode", 0);
    settings.m_Aniso = asset.value("aniso", 1);
    texture->SetIsReadable(asset.value("readable", true));
    const int id = asset.value("id", 0);
    if (id <= 0 || !persistent.MakeObjectPersistent(texture->GetInstanceID(), path, id))
        return "bad shared asset id for " + name;
    return "";
}
