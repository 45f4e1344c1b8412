// Internal calls of TavroEngine.Font, and the call of the managed font's
// rebuild callback after the font rebuilt its texture. Glyph records cross
// as the managed CharacterInfo (index, uv, vert, width, size, style,
// flipped); the native record's frame stamp stays behind.

#include "Runtime/ExportGenerated/RenderLayers/RenderLayersBindingsAreas.h"

#include <vector>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct ManagedCharacterInfo
{
    SInt32 index;
    Rectf uv;
    Rectf vert;
    float width;
    SInt32 size;
    SInt32 style;
    UInt8 flipped;
};
// Checks the total size only: swapping two fields of equal width, such as size and style, would
// still compile but exchange their values on the managed side.
static_assert(sizeof(ManagedCharacterInfo) == kScriptCharacterInfoSize, "glyph records cross as whole blocks");

// Glyph arrays are copied as whole records: a managed record of another
// layout would be read and written past its fields.
bool CharacterInfoCrosses()
{
    // The static assert covers the native struct at compile time; this test covers the managed
    // class at run time, and both array calls make it before touching any records.
    if (ScriptCharacterInfoMatches())
        return true;
    ErrorString("Font characters cannot be copied: TavroEngine.CharacterInfo does not match the engine's record");
    return false;
}

Font* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Font>(self);
}

ManagedCharacterInfo ToManaged(const CharacterInfo& info)
{
    ManagedCharacterInfo out = {};
    out.index = SInt32(info.index);
    out.uv = info.uv;
    out.vert = info.vert;
    out.width = info.width;
    out.size = info.size;
    out.style = SInt32(info.style);
    out.flipped = info.flipped ? 1 : 0;
    return out;
}

CharacterInfo FromManaged(const ManagedCharacterInfo& info)
{
    // Fields with no managed counterpart are not assigned here and keep whatever a
    // default-constructed CharacterInfo holds, so reading records and writing them back does not
    // carry the frame stamp over.
    CharacterInfo out;
    out.index = UInt32(info.index);
    out.uv = info.uv;
    out.vert = info.vert;
    out.width = info.width;
    out.size = info.size;
    out.style = UInt32(info.style);
    // Any non-zero byte counts as true, while ToManaged writes exactly 0 or 1.
    out.flipped = info.flipped != 0;
    return out;
}

ScriptingClassPtr CharacterInfoClass()
{
    ScriptingManager* scripting = GetScriptingManagerPtr();
    // Null when there is no scripting manager; Font_get_characterInfo then returns null instead of
    // creating an array.
    return scripting != nullptr ? scripting->GetCommonClasses().characterInfo : nullptr;
}

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self)
{
    Font* font = Self(self);
    Material* material = font != nullptr ? static_cast<Material*>(font->GetMaterial()) : nullptr;
    return material != nullptr ? GetOrCreateScriptingObject(material) : nullptr;
}

void Font_set_material(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    // The material is handed over as an instance ID wrapped in a PPtr, so the native Material is
    // not looked up here.
    if (Font* font = Self(self))
        font->SetMaterial(PPtr<Material>(InstanceID(GetInstanceIDFromScriptingObject(value))));
}

bool Font_HasCharacter(ScriptingObjectPtr self, UInt16 character)
{
    Font* font = Self(self);
    if (font == nullptr)
        return false;
    // A dynamic font answers by code alone, without consulting its glyphs: space (32) gives true
    // and tab (9) gives false. Other fonts are looked up with size 0 and style 0.
    if (font->IsDynamic())
        return character >= 32;
    return font->HasCharacterInTexture(character, 0, 0);
}

ScriptingArrayPtr Font_get_fontNames(ScriptingObjectPtr self)
{
    Font* font = Self(self);
    return font != nullptr ? StringVectorToScriptingArray(font->GetFontNames()) : nullptr;
}

void Font_set_fontNames(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Font* font = Self(self);
    if (font == nullptr)
        return;
    std::vector<std::string> names;
    // A null array is treated as an empty one, so SetFontNames still runs, with an empty list.
    const int count = value != nullptr ? GetScriptingArraySize(value) : 0;
    ScriptingStringPtr* strings =
        count > 0 ? static_cast<ScriptingStringPtr*>(GetScriptingArrayStart(value, sizeof(ScriptingStringPtr)))
                  : nullptr;
    // Null elements become empty strings instead of being skipped, so the later names keep their
    // positions: three elements with a null in the middle still give three names.
    for (int i = 0; i < count; ++i)
        names.push_back(strings[i] != nullptr ? ScriptingStringToStdString(strings[i]) : std::string());
    font->SetFontNames(names);
}

ScriptingArrayPtr Font_get_characterInfo(ScriptingObjectPtr self)
{
    Font* font = Self(self);
    ScriptingClassPtr klass = CharacterInfoClass();
    // The layout test comes last, so its error is logged only when there is a font and a class to
    // copy with. These failures return null, whereas a font without glyphs returns an empty array.
    if (font == nullptr || klass == nullptr || !CharacterInfoCrosses())
        return nullptr;
    const std::vector<CharacterInfo>& rects = font->GetCharacterRects();
    ScriptingArrayPtr array = NewScriptingArray(klass, rects.size());
    if (array == nullptr || rects.empty())
        return array;
    ManagedCharacterInfo* out =
        static_cast<ManagedCharacterInfo*>(GetScriptingArrayStart(array, sizeof(ManagedCharacterInfo)));
    for (size_t i = 0; i < rects.size(); ++i)
        out[i] = ToManaged(rects[i]);
    return array;
}

void Font_set_characterInfo(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Font* font = Self(self);
    if (font == nullptr || !CharacterInfoCrosses())
        return;
    // Null counts as zero records, so assigning null clears the font's glyph list.
    const int count = value != nullptr ? GetScriptingArraySize(value) : 0;
    const ManagedCharacterInfo* in =
        count > 0 ? static_cast<const ManagedCharacterInfo*>(GetScriptingArrayStart(value, sizeof(ManagedCharacterInfo)))
                  : nullptr;
    std::vector<CharacterInfo> rects;
    rects.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rects.push_back(FromManaged(in[i]));
    // Replaces the whole list through the reference the font returns. RebuildLookup has to follow,
    // as the assignment itself goes to the vector and gives the font no chance to update anything
    // derived from the old records.
    font->GetCharacterRects() = rects;
    font->RebuildLookup();
}

void Font_RequestCharactersInTexture(ScriptingObjectPtr self, ScriptingStringPtr characters, int size, int style)
{
    Font* font = Self(self);
    if (font == nullptr || characters == nullptr)
        return;
    int length = 0;
    const uint16_t* text = GetScriptingStringUTF16(characters, length);
    if (text == nullptr || length <= 0)
        return;
    // The font gets a local copy, not a pointer into the managed string. The length counts UTF-16
    // units, so a character outside the basic plane takes up two entries.
    std::vector<UInt16> copy(text, text + length);
    font->RequestCharactersInTexture(copy.data(), length, size, unsigned(style));
}

bool Font_GetCharacterInfo(ScriptingObjectPtr self, UInt16 character, ManagedCharacterInfo* info, int size, int style)
{
    Font* font = Self(self);
    if (font == nullptr || info == nullptr)
        return false;
    // Without a glyph for this exact size and style the call returns false and leaves the caller's
    // record untouched.
    if (!font->HasCharacterInTexture(character, size, unsigned(style)))
        return false;
    // Fills the caller's record in place instead of going through ToManaged; index, size and style
    // simply repeat the request, and the font supplies the rest.
    info->index = character;
    info->size = size;
    info->style = style;
    // The font writes flipped through a bool, while the record holds a byte, so the value passes
    // through a local.
    bool flipped = false;
    font->GetCharacterInfo(character, size, unsigned(style), info->uv, info->vert, flipped);
    info->flipped = flipped ? 1 : 0;
    info->width = font->GetCharacterWidth(character, size, unsigned(style));
    return true;
}
} // namespace

// Runs the managed callback on the font's existing wrapper. It quietly does nothing when the
// scripting manager, the method or the wrapper is absent.
void InvokeManagedFontTextureRebuildCallback(Font& font)
{
    ScriptingManager* scripting = GetScriptingManagerPtr();
    ScriptingMethodPtr method = scripting != nullptr ? scripting->GetCommonClasses().invokeFontTextureRebuildCallback
                                                     : nullptr;
    // Uses only the cached wrapper, where Font_get_material would create one for its material; a
    // font without a wrapper gets no callback.
    ScriptingObjectPtr wrapper = font.GetCachedScriptingObject();
    if (method == nullptr || wrapper == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = wrapper;
    invocation.Invoke();
}

// Builds the managed name and the native function from the same two words: CALL(Font,
// HasCharacter) pairs "TavroEngine.Font::HasCharacter" with Font_HasCharacter. A function must
// therefore be named class, underscore, member, and renaming it changes the name registered for
// managed code.
#define CALL(CLASS, NAME) {"TavroEngine." #CLASS "::" #NAME, (const void*)&CLASS##_##NAME}

void RegisterFontBindings()
{
    static const InternalCallEntry kCalls[] = {
        CALL(Font, get_material),
        CALL(Font, set_material),
        CALL(Font, HasCharacter),
        CALL(Font, get_fontNames),
        CALL(Font, set_fontNames),
        CALL(Font, get_characterInfo),
        CALL(Font, set_characterInfo),
        CALL(Font, RequestCharactersInTexture),
        CALL(Font, GetCharacterInfo),
    };
    RegisterInternalCalls(kCalls);
}
