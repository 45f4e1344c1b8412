// TavroEngine.Material: creation from a shader, a material or shader text,
// properties by name, the shader and queue, and SetPass for the immediate
// draws that follow it.

#include "Runtime/Camera/RenderLoops/RenderingUtility.h"
#include "Runtime/ExportGenerated/ComputeBufferHandle.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsBindingsAreas.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsPassState.h"
#include "Runtime/ExportGenerated/GraphicsBindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The throwing lookup for the material a call is made on. A null result still comes back to the
// caller, which then returns a neutral value or does nothing.
Material* Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToObjectOrThrow<Material>(self);
}

// Returns the managed object of the shader, found or made on demand, or null when the material
// lookup fails.
ScriptingObjectPtr Material_get_shader(ScriptingObjectPtr self)
{
    Material* material = Self(self);
    return material != nullptr ? GetOrCreateScriptingObject(material->GetShader()) : nullptr;
}

// The shader uses the plain lookup, so a null shader raises nothing here and is passed to the
// material, which decides what it means.
void Material_set_shader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    if (Material* material = Self(self))
        material->SetShader(ScriptingObjectToObject<Shader>(shader));
}

int Material_get_renderQueue(ScriptingObjectPtr self)
{
    Material* material = Self(self);
    return material != nullptr ? material->GetRenderQueue() : 0;
}

// Writes the custom queue, while the getter asks the material for its queue in general. The value
// is not limited to a range here.
void Material_set_renderQueue(ScriptingObjectPtr self, int queue)
{
    if (Material* material = Self(self))
        material->SetCustomRenderQueue(queue);
}

int Material_get_passCount(ScriptingObjectPtr self)
{
    Material* material = Self(self);
    return material != nullptr ? material->GetPassCount() : 0;
}

// Makes one pass current for the immediate draws that follow. The pass number is checked first,
// then the quality requirements, and only then is the pass applied and recorded. The result is
// true only if applying it gave channel assignments, so false can mean a refused pass as well as
// an applied one without channels.
ScriptingBool Material_SetPass(ScriptingObjectPtr self, int pass)
{
    Material* material = Self(self);
    if (material == nullptr)
        return 0;
    const int count = material->GetPassCount();
    // Passes count from 0. With a count of 2, passes 0 and 1 go on, while -1 and 2 are reported
    // and refused. A material with no passes refuses every number. The return comes before
    // anything is recorded, so the earlier pass stays current.
    if (pass < 0 || pass >= count)
    {
        ReportGraphicsBindingsError(
            FormatToString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                           material->GetName(), count),
            __LINE__);
        return 0;
    }
    // A pass the quality level rules out is refused; the last pass set stays.
    if (!IsPassRequireOptionsMet(pass, *material))
        return 0;
    Shader* shader = material->GetShader();
    // The pass has to be applied before it is recorded, because the channel assignments are the
    // result of applying it.
    const ChannelBinding* channels = material->SetPass(pass, 0);
    // Recorded even when channels is null: the earlier pass must not stay behind, or the next
    // immediate draw would use assignments that no longer belong to the applied pass. The state
    // takes its own reference on the pass, so none is taken here.
    SetGraphicsPassState(shader->GetInstanceID(), shader->GetPass(0, pass), channels);
    return BoolToScriptingBool(channels != nullptr);
}

// Blends the properties of two materials into this one. All three lookups come before any change,
// so if one of them fails the target keeps its properties. The order start, end, self also decides
// which missing object is the one reported.
void Material_Lerp(ScriptingObjectPtr self, ScriptingObjectPtr start, ScriptingObjectPtr end, float t)
{
    Material* from = ScriptingObjectToObjectOrThrow<Material>(start);
    if (from == nullptr)
        return;
    Material* to = ScriptingObjectToObjectOrThrow<Material>(end);
    if (to == nullptr)
        return;
    Material* material = Self(self);
    if (material == nullptr)
        return;
    // These are references, not copies. When a script blends a material with itself as start or
    // end, the source and the target are the same sheet, so the blend must be able to read and
    // write one sheet in place.
    const Lumerka::PropertySheet& a = from->GetProperties();
    const Lumerka::PropertySheet& b = to->GetProperties();
    Lumerka::PropertySheet& sheet = material->GetProperties();
    material->OnPropertiesChanged();
    // t is limited to the range 0 to 1, so the blend never runs past either material: -0.5 becomes
    // 0, 1.5 becomes 1, and 0.25 passes unchanged.
    sheet.Lerp(a, b, t < 0.0F ? 0.0F : (t > 1.0F ? 1.0F : t));
}

// Copies the properties of another material into this one. The source uses the plain lookup, so a
// missing one gives an error message of its own instead of the lookup's exception.
void Material_CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    Material* source = ScriptingObjectToObject<Material>(other);
    if (source == nullptr)
    {
        // Tested before self, so when both objects are missing only this message appears and the
        // lookup of self never runs.
        ReportGraphicsBindingsError("Trying to copy properties from null material.", __LINE__);
        return;
    }
    if (Material* material = Self(self))
        material->CopyPropertiesFromMaterial(*source);
}

// Looks up a tag of the material's shader by name. When the material itself is missing the result
// is null, not defaultValue, which is only handed to the material's own lookup.
ScriptingStringPtr Material_GetTag(ScriptingObjectPtr self, ScriptingStringPtr tag, ScriptingBool searchFallbacks,
                                   ScriptingStringPtr defaultValue)
{
    Material* material = Self(self);
    if (material == nullptr)
        return nullptr;
    // The flag changes sense on the way: scripts say whether to search fallbacks, while the native
    // parameter takes the opposite. A script's true therefore arrives as false.
    return ScriptingStringFromStdString(material->GetTag(ScriptingStringToStdString(tag),
                                                         !ScriptingBoolToBool(searchFallbacks),
                                                         ScriptingStringToStdString(defaultValue)));
}

// A missing material answers false, and the name is then not converted at all, because the &&
// stops at the null test.
ScriptingBool Material_HasProperty(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Material* material = Self(self);
    return BoolToScriptingBool(material != nullptr && material->HasProperty(ScriptingStringToPropertyName(name)));
}

// The name is turned into a property name on each call. The 0 here covers only a missing material;
// what an unknown property gives is up to the material.
float Material_GetFloat(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Material* material = Self(self);
    return material != nullptr ? material->GetFloat(ScriptingStringToPropertyName(name)) : 0.0F;
}

void Material_SetFloat(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    if (Material* material = Self(self))
        material->SetFloat(ScriptingStringToPropertyName(name), value);
}

// A null or released buffer sets name 0.
void Material_SetBuffer(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr buffer)
{
    if (Material* material = Self(self))
        material->SetBuffer(ScriptingStringToPropertyName(name), GetComputeBufferHandle(buffer));
}

// The matrix is returned by value, while its setter takes a pointer. A missing material gives a
// default-constructed matrix.
Matrix4x4f Material_GetMatrix(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Material* material = Self(self);
    if (material == nullptr)
        return Matrix4x4f();
    return material->GetMatrix(ScriptingStringToPropertyName(name));
}

// value has to point to a matrix, since it is read without a test once the material is found.
void Material_INTERNAL_CALL_SetMatrix(ScriptingObjectPtr self, ScriptingStringPtr name, const Matrix4x4f* value)
{
    if (Material* material = Self(self))
        material->SetMatrix(ScriptingStringToPropertyName(name), *value);
}

// A missing material reads as black with zero alpha.
ColorRGBAf Material_GetColor(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Material* material = Self(self);
    if (material == nullptr)
        return ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
    return material->GetColor(ScriptingStringToPropertyName(name));
}

// The colour is handed to the material exactly as the script gave it; no conversion takes place
// here.
void Material_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, ScriptingStringPtr name, const ColorRGBAf* value)
{
    if (Material* material = Self(self))
        material->SetColor(ScriptingStringToPropertyName(name), *value);
}

// The texture comes back as its managed object, found or made on demand.
ScriptingObjectPtr Material_GetTexture(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Material* material = Self(self);
    return material != nullptr ? GetOrCreateScriptingObject(material->GetTexture(ScriptingStringToPropertyName(name)))
                               : nullptr;
}

// A null texture is passed on to the material instead of being rejected here.
void Material_SetTexture(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr texture)
{
    if (Material* material = Self(self))
        material->SetTexture(ScriptingStringToPropertyName(name), ScriptingObjectToObject<Texture>(texture));
}

// Writes the result through out, which stays untouched when the material is missing. The scale and
// pivot getters below follow the same rule.
void Material_Internal_GetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name, Vector2f* out)
{
    if (Material* material = Self(self))
        *out = material->GetTextureOffset(ScriptingStringToPropertyName(name));
}

void Material_Internal_GetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name, Vector2f* out)
{
    if (Material* material = Self(self))
        *out = material->GetTextureScale(ScriptingStringToPropertyName(name));
}

// The pivot can only be read: unlike offset and scale it has no setter in this area.
void Material_Internal_GetTexturePivot(ScriptingObjectPtr self, ScriptingStringPtr name, Vector2f* out)
{
    if (Material* material = Self(self))
        *out = material->GetTexturePivot(ScriptingStringToPropertyName(name));
}

// Offset and scale are set by separate calls, so a script that changes both makes two changes to
// the material.
void Material_INTERNAL_CALL_SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name, const Vector2f* value)
{
    if (Material* material = Self(self))
        material->SetTextureOffset(ScriptingStringToPropertyName(name), *value);
}

void Material_INTERNAL_CALL_SetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name, const Vector2f* value)
{
    if (Material* material = Self(self))
        material->SetTextureScale(ScriptingStringToPropertyName(name), *value);
}

// Works for a managed Material under construction. self is the object to be connected, so it is
// not resolved through Self, which looks for a native material already behind it. If the shader is
// missing, self stays unconnected.
void Material_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    Shader* native = ScriptingObjectToObjectOrThrow<Shader>(shader);
    if (native == nullptr)
        return;
    ConnectScriptingObjectToNative(self, Material::CreateFromShader(native, 0));
}

// Creates the native material from an existing one and connects self to it. The source is the
// object that must resolve here; when it does not, nothing is created.
void Material_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    Material* native = ScriptingObjectToObjectOrThrow<Material>(source);
    if (native == nullptr)
        return;
    ConnectScriptingObjectToNative(self, Material::CreateFromMaterial(*native, 0));
}

// The source is shader text, so there is no object to look up and no early return: whatever
// creation gives back is connected to self.
void Material_Internal_CreateWithString(ScriptingObjectPtr self, ScriptingStringPtr contents)
{
    ConnectScriptingObjectToNative(self, Material::CreateFromShaderText(ScriptingStringToStdString(contents), 0));
}
} // namespace

void RegisterMaterialBindings()
{
    // The names on the left must match the managed methods letter for letter, including the
    // INTERNAL_CALL_ and Internal_ prefixes. The function type is lost in the cast, so the
    // compiler does not compare the parameters with the managed side.
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Material::get_shader", (const void*)&Material_get_shader},
        {"TavroEngine.Material::set_shader", (const void*)&Material_set_shader},
        {"TavroEngine.Material::get_renderQueue", (const void*)&Material_get_renderQueue},
        {"TavroEngine.Material::set_renderQueue", (const void*)&Material_set_renderQueue},
        {"TavroEngine.Material::get_passCount", (const void*)&Material_get_passCount},
        {"TavroEngine.Material::SetPass", (const void*)&Material_SetPass},
        {"TavroEngine.Material::Lerp", (const void*)&Material_Lerp},
        {"TavroEngine.Material::CopyPropertiesFromMaterial", (const void*)&Material_CopyPropertiesFromMaterial},
        {"TavroEngine.Material::GetTag", (const void*)&Material_GetTag},
        {"TavroEngine.Material::HasProperty", (const void*)&Material_HasProperty},
        {"TavroEngine.Material::GetFloat", (const void*)&Material_GetFloat},
        {"TavroEngine.Material::SetFloat", (const void*)&Material_SetFloat},
        {"TavroEngine.Material::SetBuffer", (const void*)&Material_SetBuffer},
        {"TavroEngine.Material::GetMatrix", (const void*)&Material_GetMatrix},
        {"TavroEngine.Material::INTERNAL_CALL_SetMatrix", (const void*)&Material_INTERNAL_CALL_SetMatrix},
        {"TavroEngine.Material::GetColor", (const void*)&Material_GetColor},
        {"TavroEngine.Material::INTERNAL_CALL_SetColor", (const void*)&Material_INTERNAL_CALL_SetColor},
        {"TavroEngine.Material::GetTexture", (const void*)&Material_GetTexture},
        {"TavroEngine.Material::SetTexture", (const void*)&Material_SetTexture},
        {"TavroEngine.Material::Internal_GetTextureOffset", (const void*)&Material_Internal_GetTextureOffset},
        {"TavroEngine.Material::Internal_GetTextureScale", (const void*)&Material_Internal_GetTextureScale},
        {"TavroEngine.Material::Internal_GetTexturePivot", (const void*)&Material_Internal_GetTexturePivot},
        {"TavroEngine.Material::INTERNAL_CALL_SetTextureOffset", (const void*)&Material_INTERNAL_CALL_SetTextureOffset},
        {"TavroEngine.Material::INTERNAL_CALL_SetTextureScale", (const void*)&Material_INTERNAL_CALL_SetTextureScale},
        {"TavroEngine.Material::Internal_CreateWithShader", (const void*)&Material_Internal_CreateWithShader},
        {"TavroEngine.Material::Internal_CreateWithMaterial", (const void*)&Material_Internal_CreateWithMaterial},
        {"TavroEngine.Material::Internal_CreateWithString", (const void*)&Material_Internal_CreateWithString},
    };
    RegisterInternalCalls(entries);
}
