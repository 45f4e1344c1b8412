/*
 * Turns the sources' font entry into three objects that hang together: an empty glyph texture, a
 * material that samples it, and a font that holds both plus the raw bytes of the face. The entry
 * is checked, the shader found and the file read and measured before an object is produced, so bad
 * input is refused with nothing to undo. The text shader must already be in the list passed in.
 * Placement at the fixed local IDs comes last, once the three refer to each other.
 */
#include "tools/DataBuild/FontBuild.h"

#include <ft2build.h>
#include FT_FREETYPE_H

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
// Serves as the lookup key for all three local IDs and as the name of all three objects, whatever
// file the sources point at.
const char kFontFile[] = "Arial.ttf";
// Only the refusal text uses the file name; the search below matches the name the shader itself
// declares.
const char kFontShaderFile[] = "Font.shader";
const char kFontShaderName[] = "GUI/Text Shader";
// Font files larger than this are not a face the player should map whole.
const size_t kMaxFontBytes = 64u << 20;

// What a font importer measures of a face at the font's size: the ascent the
// glyph source subtracts from each bitmap's top, so text hangs below its
// anchor, and the distance between baselines.
bool MeasureFace(const std::vector<char>& bytes, int size, float& ascent, float& lineSpacing)
{
    // FreeType reads the face from the caller's buffer without copying it, so the bytes must
    // outlive the face. The face is released before its library.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool measured = false;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0,
                           &face) == 0)
    {
        // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: size 16 is passed as 1024 and
        // gives 16 pixels. A width of 0 means the same as the height.
        if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) == 0)
        {
            // Scaled metrics are in 1/64 pixel too: an ascender of 960 becomes 15.0.
            ascent = float(face->size->metrics.ascender) / 64.0f;
            lineSpacing = float(face->size->metrics.height) / 64.0f;
            measured = lineSpacing > 0.0f;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return measured;
}

bool Place(PersistentManager& persistent, Object* object, const char* className)
{
    // A local ID of 0 means the table has no such entry; the test keeps the object from being
    // placed there.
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
    // There is no early exit, so the last shader of that name wins.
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
    float ascent = 0.0f, lineSpacing = 0.0f;
    if (!MeasureFace(bytes, size, ascent, lineSpacing))
        return source["file"].Refuse("is not a font file FreeType can read");

    // The glyph texture starts empty: the font sizes it and fills it as text
    // asks.
    const int kStartSize = 16;
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    if (!texture->InitTexture(kStartSize, kStartSize, kTexFormatAlpha8, 0, 1))
        return source.Refuse("cannot make its glyph texture");
    // Alpha8 is one byte per pixel, so 16 by 16 clears 256 bytes.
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
    font->SetAscent(ascent);
    font->SetLineSpacing(lineSpacing);
    font->SetFontNames(names);
    // The font carries the whole file, not a path to it.
    font->GetFontData() = bytes;
    font->SetTexture(PPtr<Texture>(texture));
    font->SetMaterial(PPtr<Material>(material));
    if (!Place(persistent, texture, "Texture2D") || !Place(persistent, material, "Material") ||
        !Place(persistent, font, "Font"))
        return source.Refuse("cannot be placed at the built-in font's local IDs");
    return "";
}
