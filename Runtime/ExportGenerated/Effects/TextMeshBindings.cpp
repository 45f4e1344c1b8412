// Internal calls of TavroEngine.TextMesh. Every setter hands the value to the
// native text mesh, which rebuilds its mesh at once when the value changed.
// A null string from a script is the empty text. A null or destroyed text
// mesh raises a NullReferenceException before anything else is done.

#include "Runtime/ExportGenerated/Effects/EffectsBindingsAreas.h"

#include <string>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh/TextMesh.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"

using Tavro::TextMesh;

namespace
{
// The bindings below, including those the macro generates, go through this and test the result
// before using it, so a missing text mesh leads to a neutral return value or to no change.
TextMesh* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<TextMesh>(self);
}

ScriptingStringPtr TextMesh_get_text(ScriptingObjectPtr self)
{
    TextMesh* text = Self(self);
    // The native text is converted on each read. Null is returned only when there is no text mesh.
    return text != nullptr ? ScriptingStringFromStdString(text->GetText()) : nullptr;
}

void TextMesh_set_text(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    if (TextMesh* text = Self(self))
        text->SetText(value != nullptr ? ScriptingStringToStdString(value) : std::string());
}

ScriptingObjectPtr TextMesh_get_font(ScriptingObjectPtr self)
{
    TextMesh* text = Self(self);
    // A missing text mesh and a text mesh without a font both end up as a null font here, so the
    // single test on the next line covers the two cases.
    Font* font = text != nullptr ? text->GetFont() : nullptr;
    return font != nullptr ? GetOrCreateScriptingObject(font) : nullptr;
}

void TextMesh_set_font(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    // The font is passed on as an instance ID and is not resolved to a Font object here, unlike
    // the getter, which works with the object itself.
    if (TextMesh* text = Self(self))
        text->SetFont(PPtr<Font>(InstanceID(GetInstanceIDFromScriptingObject(value))));
}

// Generates a getter and setter pair for values that need no conversion beyond a cast. The getter
// casts the native result to the script's type and falls back to TYPE(), which is 0 for int and
// 0.0 for float; the setter passes the value on without a range check. Text, font and richText are
// written out by hand because their types need converting.
#define TEXT_MESH_PROPERTY(NAME, TYPE, GETTER, SETTER)                                                              \
    TYPE TextMesh_get_##NAME(ScriptingObjectPtr self)                                                               \
    {                                                                                                               \
        TextMesh* text = Self(self);                                                                                \
        return text != nullptr ? TYPE(text->GETTER()) : TYPE();                                                     \
    }                                                                                                               \
    void TextMesh_set_##NAME(ScriptingObjectPtr self, TYPE value)                                                   \
    {                                                                                                               \
        if (TextMesh* text = Self(self))                                                                            \
            text->SETTER(value);                                                                                    \
    }
// The first argument becomes part of the function names, so fontSize yields TextMesh_get_fontSize
// and TextMesh_set_fontSize, the names the registration table looks for. The last two are the
// native methods.
TEXT_MESH_PROPERTY(fontSize, int, GetFontSize, SetFontSize)
TEXT_MESH_PROPERTY(fontStyle, int, GetFontStyle, SetFontStyle)
TEXT_MESH_PROPERTY(offsetZ, float, GetOffsetZ, SetOffsetZ)
TEXT_MESH_PROPERTY(alignment, int, GetAlignment, SetAlignment)
TEXT_MESH_PROPERTY(anchor, int, GetAnchor, SetAnchor)
TEXT_MESH_PROPERTY(characterSize, float, GetCharacterSize, SetCharacterSize)
TEXT_MESH_PROPERTY(lineSpacing, float, GetLineSpacing, SetLineSpacing)
TEXT_MESH_PROPERTY(tabSize, float, GetTabSize, SetTabSize)
#undef TEXT_MESH_PROPERTY

ScriptingBool TextMesh_get_richText(ScriptingObjectPtr self)
{
    TextMesh* text = Self(self);
    return text != nullptr && text->GetRichText();
}

// The script's boolean is compared with zero, so a nonzero value of whatever size counts as true.
void TextMesh_set_richText(ScriptingObjectPtr self, ScriptingBool value)
{
    if (TextMesh* text = Self(self))
        text->SetRichText(value != 0);
}
} // namespace

// Expands to two table entries, one for the getter and one for the setter, so a name can be listed
// only if both functions exist. A read-only property would need its entry written out.
#define CALL(NAME)                                                                                                  \
    {"TavroEngine.TextMesh::get_" #NAME, (const void*)&TextMesh_get_##NAME},                                      \
    {                                                                                                               \
        "TavroEngine.TextMesh::set_" #NAME, (const void*)&TextMesh_set_##NAME                                      \
    }

void RegisterTextMeshBindings()
{
    // Eleven names give 22 entries. A property added above stays unknown to scripts until its name
    // is listed here too.
    static const InternalCallEntry kCalls[] = {
        CALL(text),     CALL(font),          CALL(fontSize),    CALL(fontStyle), CALL(offsetZ),  CALL(alignment),
        CALL(anchor),   CALL(characterSize), CALL(lineSpacing), CALL(tabSize),   CALL(richText),
    };
    RegisterInternalCalls(kCalls);
}
