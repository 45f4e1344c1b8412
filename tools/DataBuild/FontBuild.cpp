#include "tools/DataBuild/FontBuild.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/DataBuild/ShaderBuild.h"
#include "tools/DataBuild/SourceReader.h"

namespace
{
const char kFontFile[] = "Arial.ttf";
const char kFontShaderFile[] = "Font.shader";
const char kFontShaderName[] = "GUI/Text Shader";
// Font files larger than this are not a face the player should map whole.
const size_t kMaxFontBytes = 64u << 20;

bool Place(PersistentManager& persistent, Object* object, const char* className)
{
    const SInt32 localID = FindBuiltinResourceLocalID(kFontFile, className);
    return localID != 0 && persistent.MakeObjectPersistent(object->GetInstanceID(), kBuiltinResourcesPathName, localID);
}
} // namespace

std::string BuildBuiltinFont(const SourceValue& source, const std::vector<Shader*>& shaders,
                             PersistentManager& persistent)
{
    if (source.IsMissing())
        return "";
    std::string error, file;
    int size = 16;
    std::vector<std::string> names;
    if (!source.CheckObject(error) || !source["file"].Get(file, error))
        return error;
    if (!source["size"].IsMissing() && !source["size"].GetInteger(size, error))
        return error;
    if (size <= 0 || size > 500)
        return source["size"].Refuse("is not a font size (1 to 500 pixels)");
    if (!source["names"].IsMissing() && !source["names"].Get(names, error))
        return error;

    Shader* fontShader = nullptr;
    for (Shader* shader : shaders)
        if (shader->GetShaderName() == kFontShaderName)
            fontShader = shader;
    if (fontShader == nullptr)
        return source.Refuse(std::string("needs \"") + kFontShaderFile + "\" among the built-in shaders");

    std::ifstream in(file, std::ios::binary);
    if (!in)
        return source["file"].Refuse("cannot be opened");
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty() || bytes.size() > kMaxFontBytes)
        return source["file"].Refuse("is empty or larger than 64 MiB");

    // The glyph texture starts empty: the font sizes it and fills it as text
    // asks.
    const int kStartSize = 16;
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    if (!texture->InitTexture(kStartSize, kStartSize, kTexFormatAlpha8, 0, 1))
        return source.Refuse("cannot make its glyph texture");
    if (UInt8* pixels = texture->GetRawImageData())
        memset(pixels, 0, size_t(kStartSize) * kStartSize);
    texture->SetName(kFontFile);
    Material* material = Material::CreateFromShader(fontShader, 0);
    material->SetName(kFontFile);
    material->SetTexture(FastPropertyName("_MainTex"), texture);
    Font* font = Object::Produce<Font>();
    font->Reset();
    font->SetName(kFontFile);
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(size);
    font->SetFontNames(names);
    font->GetFontData() = bytes;
    font->SetTexture(PPtr<Texture>(texture));
    font->SetMaterial(PPtr<Material>(material));
    if (!Place(persistent, texture, "Texture2D") || !Place(persistent, material, "Material") ||
        !Place(persistent, font, "Font"))
        return source.Refuse("cannot be placed at the built-in font's local IDs");
    return "";
}
