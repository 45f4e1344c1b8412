/*
 * Keeps a material's values in two places: a saved sheet, which is serialized by name, and a
 * run-time sheet, which the passes read. The run-time sheet is a copy of the shader's defaults
 * with the saved values laid over it; it is made when first needed and dropped when the object
 * awakes. Setters update the saved entry if there is one, then the run-time sheet. In linear
 * colour space, colours are saved as given and converted on their way into the run-time sheet. A
 * material without a usable shader reference works with the default shader.
 */
#include "Runtime/Shaders/Material.h"

#include <cmath>
#include <type_traits>

#include "External/lumerka/Library/IntShader.h"
#include "External/lumerka/Library/ShaderTags.h"
#include "External/lumerka/Library/TexEnv.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuiltinResources.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/ProceduralMaterial.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTexture.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(Material, kMaterialClassID)
IMPLEMENT_OBJECT_SERIALIZE(Material)

namespace
{
// Made by the first GetDefaultMaterial call; the destructor clears it, so a later call makes a new
// one instead of returning a dead pointer.
Material* gDefaultMaterial = nullptr;

bool IsLinear()
{
    return GetActiveColorSpace() == 1;
}

// Converts just what the sheet knows as a colour, since other vectors share the same storage and
// must stay as they are. Alpha is never converted.
ColorRGBAf ToSheetSpace(const Lumerka::PropertySheet& sheet, FastPropertyName name, const ColorRGBAf& color)
{
    if (!IsLinear() || !sheet.IsColorProperty(name.index))
        return color;
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

// Instance ID 0 means no texture and is answered without resolving the reference.
Texture* ResolveTexture(const PPtr<Texture>& reference)
{
    return reference.GetInstanceID() != 0 ? static_cast<Texture*>(reference) : nullptr;
}
} // namespace

// The sRGB curve: a straight line near zero, then an offset power, so 0.5 becomes about 0.214.
// From 1 upwards a plain power takes over, which meets the curve at exactly 1 and takes 2 to about
// 5.28.
float GammaToLinearSpace(float value)
{
    if (value <= 0.04045F)
        return value / 12.92F;
    if (value < 1.0F)
        return std::pow((value + 0.055F) / 1.055F, 2.4F);
    return std::pow(value, 2.4F);
}

// Undoes GammaToLinearSpace, so 0.214 comes back as about 0.5, except that negative input gives 0
// here while the other direction keeps its sign.
float LinearToGammaSpace(float value)
{
    if (value <= 0.0F)
        return 0.0F;
    if (value <= 0.0031308F)
        return value * 12.92F;
    // The exponent is stored as this single, not the nearest one to 1/2.4:
    // stored colours read back as they always have.
    const float p = std::pow(value, 0.41666001F);
    // Both forms give 1 at 1; above that the plain power matches the one GammaToLinearSpace uses
    // there.
    return value <= 1.0F ? p * 1.055F - 0.055F : p;
}

template<class TransferFunction>
void SavedPropertyName::Transfer(TransferFunction& transfer)
{
    std::string text;
    // The name is stored as text, and a reader turns it back into a property index with
    // InitByName.
    if constexpr (!TransferFunction::IsReading())
        text = name.IsValid() ? name.GetName() : "";
    transfer.Transfer(text, "name");
    if constexpr (TransferFunction::IsReading())
        name.InitByName(text.c_str());
}

// The stream holds the texture, scale and offset; pivot and rotation live in memory only.
template<class TransferFunction>
void TavroTexEnv::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_Offset, "m_Offset");
}

template<class TransferFunction>
void TavroPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // Reading inserts into the maps, and insertion keeps an existing value, so old entries must go
    // first or they would win over the loaded ones.
    if constexpr (TransferFunction::IsReading())
    {
        m_TexEnvs.clear();
        m_Floats.clear();
        m_Colors.clear();
    }
    if constexpr (std::is_same<TransferFunction, PointerRemapTransfer>::value)
    {
        // Texture references are visited through copies: remapping must not
        // rewrite the stored values.
        for (auto& entry : m_TexEnvs)
        {
            PPtr<Texture> copy = entry.second.m_Texture;
            transfer.Transfer(copy, "m_Texture");
        }
        // Floats and colours hold no object references, so the remap has nothing more to visit.
        return;
    }
    // A name that appears twice keeps its first value (map insertion).
    transfer.Transfer(m_TexEnvs, "m_TexEnvs");
    transfer.Transfer(m_Floats, "m_Floats");
    transfer.Transfer(m_Colors, "m_Colors");
}

// The pointer leads into the map: it survives insertions but not a reload or an assignment of the
// whole sheet. Null means the name has no saved entry; nothing is added. The two look-ups below
// work alike.
TavroTexEnv* TavroPropertySheet::FindTexEnv(FastPropertyName name)
{
    TexEnvs::iterator it = m_TexEnvs.find(SavedPropertyName{name});
    return it != m_TexEnvs.end() ? &it->second : nullptr;
}

float* TavroPropertySheet::FindFloat(FastPropertyName name)
{
    Floats::iterator it = m_Floats.find(SavedPropertyName{name});
    return it != m_Floats.end() ? &it->second : nullptr;
}

ColorRGBAf* TavroPropertySheet::FindColor(FastPropertyName name)
{
    Colors::iterator it = m_Colors.find(SavedPropertyName{name});
    return it != m_Colors.end() ? &it->second : nullptr;
}

// Fills gaps only: a name that already has a saved value keeps it. That is why a material can
// change shaders without losing values, and why Reset empties the sheet before calling this.
void AddShaderPropertyDefaults(TavroPropertySheet& saved, const Lumerka::PropertySheet& shaderSheet)
{
    for (const auto& entry : shaderSheet.GetFloats())
        saved.m_Floats.insert({SavedPropertyName{FastPropertyName::FromIndex(entry.first)}, entry.second});
    for (const auto& entry : shaderSheet.GetVectors())
    {
        // The "_ST" and "_TexelSize" companions of textures are the
        // texture's own state, not values of their own.
        bool companion = false;
        // Companions are recognised by address, so the outer loop has to walk the sheet's own
        // entries by reference; a copied entry would never match.
        for (const auto& texture : shaderSheet.GetTextures())
            companion = companion || texture.second.scaleOffset == &entry.second ||
                        texture.second.texelSize == &entry.second;
        if (companion)
            continue;
        // Saved as it stands, without colour conversion; ApplySavedProperties converts when it
        // fills a run-time sheet.
        const Vector4f& v = entry.second;
        saved.m_Colors.insert({SavedPropertyName{FastPropertyName::FromIndex(entry.first)}, ColorRGBAf(v.x, v.y, v.z, v.w)});
    }
    for (const auto& entry : shaderSheet.GetTextures())
    {
        SavedPropertyName name{FastPropertyName::FromIndex(entry.first)};
        if (saved.m_TexEnvs.count(name) != 0)
            continue;
        TavroTexEnv texEnv;
        if (entry.second.texEnv != nullptr)
        {
            // The scale sits on the matrix diagonal and the offset in its fourth column: tiling 2
            // by 3 with offset 0.5, 0 reads as m[0]=2, m[5]=3, m[12]=0.5, m[13]=0. The texture
            // reference stays at its default.
            const float* m = entry.second.texEnv->GetOwnMatrix();
            texEnv.m_Scale = Vector2f(m[0], m[5]);
            texEnv.m_Offset = Vector2f(m[12], m[13]);
        }
        saved.m_TexEnvs.insert({name, texEnv});
    }
}

// Walks the names the sheet has, not the saved ones. Saved values the current shader does not
// declare are passed over but stay saved, ready for a shader that does declare them.
void ApplySavedProperties(const TavroPropertySheet& saved, Lumerka::PropertySheet& sheet)
{
    for (const auto& entry : sheet.GetFloats())
    {
        TavroPropertySheet::Floats::const_iterator found =
            saved.m_Floats.find(SavedPropertyName{FastPropertyName::FromIndex(entry.first)});
        if (found != saved.m_Floats.end())
            sheet.SetFloat(entry.first, found->second); // an existing key: the walk stays valid
    }
    const bool linear = IsLinear();
    for (const auto& entry : sheet.GetVectors())
    {
        TavroPropertySheet::Colors::const_iterator found =
            saved.m_Colors.find(SavedPropertyName{FastPropertyName::FromIndex(entry.first)});
        if (found == saved.m_Colors.end())
            continue;
        ColorRGBAf c = found->second;
        if (linear && sheet.IsColorProperty(entry.first))
            c = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
        sheet.SetVector(entry.first, Vector4f(c.r, c.g, c.b, c.a));
    }
    // The texture names are gathered first, so the walk does not depend on what
    // SetTextureWithPlacement does to the sheet's own map.
    std::vector<int> textureNames;
    for (const auto& entry : sheet.GetTextures())
        textureNames.push_back(entry.first);
    for (int name : textureNames)
    {
        TavroPropertySheet::TexEnvs::const_iterator found =
            saved.m_TexEnvs.find(SavedPropertyName{FastPropertyName::FromIndex(name)});
        if (found == saved.m_TexEnvs.end())
            continue;
        const TavroTexEnv& t = found->second;
        sheet.SetTextureWithPlacement(name, GetShaderTexture(ResolveTexture(t.m_Texture)), t.m_Scale.x, t.m_Scale.y,
                                      t.m_Offset.x, t.m_Offset.y, t.m_Pivot.x, t.m_Pivot.y, t.m_Rotation);
    }
}

// Map insertion skips names already present, so values in saved win over those in other.
void AddMissingSavedProperties(TavroPropertySheet& saved, const TavroPropertySheet& other)
{
    saved.m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    saved.m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    saved.m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}

Material::Material(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_ShaderNode(this) {}

Material::~Material()
{
    if (this == gDefaultMaterial)
        gDefaultMaterial = nullptr;
    ReleaseProperties();
    ClearCachedPassState();
    m_ShaderNode.RemoveFromList();
}

void Material::ReleaseProperties()
{
    if (m_Properties == nullptr)
        return;
    // Another holder may keep the sheet: it must not reach this material
    // (a texture's UV-scale change marks the owner dirty) once it is gone.
    m_Properties->SetOwner(nullptr);
    m_Properties->Release();
    m_Properties = nullptr;
}

// Takes over the caller's reference, which ReleaseProperties gives up later. The former sheet is
// released first, so the argument must not be the sheet already held. Null leaves the material
// without one.
void Material::AdoptProperties(Lumerka::PropertySheet* sheet)
{
    ReleaseProperties();
    m_Properties = sheet;
    if (m_Properties != nullptr)
        m_Properties->SetOwner(this);
}

// Null when no shader is set or the reference does not lead to a Shader. Callers that must tell
// this from the default shader use this method; the others use GetShader.
Shader* Material::ResolvedShaderOrNull() const
{
    if (m_Shader.GetInstanceID() == 0)
        return nullptr;
    return dynamic_cast<Shader*>(static_cast<Object*>(m_Shader));
}

Shader* Material::GetShader() const
{
    Shader* shader = ResolvedShaderOrNull();
    return shader != nullptr ? shader : Shader::GetDefault();
}

// Enters the material in its shader's list. One that merely falls back to the default shader is
// not listed, and a node already in a list stays where it is, so a change of shader has to unlink
// first.
void Material::LinkToShader()
{
    Shader* shader = ResolvedShaderOrNull();
    if (shader != nullptr && !m_ShaderNode.IsInList())
        shader->AddMaterial(m_ShaderNode);
}

// Drops the run-time sheet but leaves the saved values, from which BuildProperties can make it
// again and link the material anew.
void Material::ClearProperties()
{
    ReleaseProperties();
    m_Dirty = true;
    m_ShaderNode.RemoveFromList();
}

void Material::OnAwake(int mode)
{
    Super::OnAwake(mode);
    ClearProperties();
}

void Material::Reset()
{
    Super::Reset();
    ClearProperties();
    // Emptied before the defaults go in, because AddShaderPropertyDefaults leaves existing names
    // alone and old values would survive the reset.
    m_SavedProperties = TavroPropertySheet();
    Shader* shader = GetShader();
    if (shader->GetIntShader() != nullptr && shader->GetIntShader()->GetDefaultProperties() != nullptr)
        AddShaderPropertyDefaults(m_SavedProperties, *shader->GetIntShader()->GetDefaultProperties());
    BuildProperties();
}

int Material::GetRuntimeMemorySize() const
{
    return int(sizeof(Material)) + (m_Properties != nullptr ? m_Properties->GetMemorySize() : 0);
}

// Makes the run-time sheet afresh from the shader's defaults and the saved values. Whatever was
// set on the old sheet alone, such as a matrix or a buffer, is lost here.
void Material::BuildProperties()
{
    ReleaseProperties();
    Shader* shader = GetShader();
    // The queue follows the shader until the material has one of its own, marked by the custom
    // bit.
    if (!HasCustomRenderQueue())
        m_RenderQueue = shader->GetRenderQueue();
    AdoptProperties(shader->CopyDefaultProperties());
    ApplySavedProperties(m_SavedProperties, *m_Properties);
    LinkToShader();
}

Lumerka::PropertySheet& Material::GetProperties()
{
    EnsureProperties();
    return *m_Properties;
}

void Material::SetShader(Shader* shader)
{
    // Must come before BuildProperties: LinkToShader ignores a linked node, so the material would
    // otherwise stay in the old shader's list.
    m_ShaderNode.RemoveFromList();
    if (shader == nullptr)
    {
        m_Shader.SetInstanceID(0);
        if (!HasCustomRenderQueue())
            m_RenderQueue = Shader::GetDefault()->GetRenderQueue();
        return;
    }
    m_Shader.SetInstanceID(shader->GetInstanceID());
    // Values saved for the former shader remain, so switching back finds them again; just the
    // names new to the material take this shader's defaults.
    if (shader->GetIntShader() != nullptr && shader->GetIntShader()->GetDefaultProperties() != nullptr)
        AddShaderPropertyDefaults(m_SavedProperties, *shader->GetIntShader()->GetDefaultProperties());
    BuildProperties();
    ClearCachedPassState();
}

// The sheet is ensured first because building it also refreshes the queue from the shader. The
// custom bit is a marker and is masked out of the answer.
int Material::GetRenderQueue()
{
    EnsureProperties();
    return m_RenderQueue & ~kRenderQueueCustomBit;
}

int Material::GetPassCount() const
{
    return GetShader()->GetActivePassCount();
}

std::string Material::GetTag(const std::string& tag, bool activeOnly, const std::string& defaultValue) const
{
    const Lumerka::IntShader* parsed = GetShader()->GetIntShader();
    if (parsed == nullptr)
        return defaultValue;
    const int value = parsed->GetTag(Lumerka::RegisterTag(tag.c_str()), activeOnly);
    // A negative value means the shader has no such tag, which gives the caller's default, as does
    // a shader without a parsed form.
    return value >= 0 ? Lumerka::TagName(value) : defaultValue;
}

const Lumerka::ChannelAssignments* Material::SetPass(int pass, int subShader)
{
    Shader* shader = GetShader();
    if (m_Dirty)
        ClearCachedPassState();
    EnsureProperties();
    return shader->ApplyPass(subShader, pass, m_Properties);
}

// Draws with another shader's pass but this material's values. A null shader gives null, unless
// the material has no resolved shader itself: then the two compare equal and SetPass uses the
// default shader.
const Lumerka::ChannelAssignments* Material::SetPassWithShader(int pass, Shader* shader, int subShader)
{
    if (shader == ResolvedShaderOrNull())
        return SetPass(pass, subShader);
    EnsureProperties();
    return shader != nullptr ? shader->ApplyPass(subShader, pass, m_Properties) : nullptr;
}

const Lumerka::ChannelAssignments* Material::ApplyShadowCasterPass()
{
    EnsureProperties();
    return GetShader()->ApplyShadowCasterPass(m_Properties);
}

void Material::ClearCachedPassState()
{
    // Passes apply the sheet's values on every call: no state is cached
    // beyond the dirty mark.
    m_Dirty = false;
}

void Material::ClearAllCachedPassStates()
{
    std::vector<Material*> materials;
    Object::FindObjectsOfType(materials);
    for (Material* material : materials)
        material->ClearCachedPassState();
}

// Leaves a custom queue alone, and strips the custom bit so that a value from the shader cannot
// pass for the material's own.
void Material::SetRenderQueueFromShader(int queue)
{
    if (!HasCustomRenderQueue())
        m_RenderQueue = queue & ~kRenderQueueCustomBit;
}

// The setters below share this pattern. A name without a saved entry is written to the run-time
// sheet alone, so it lasts until that sheet is rebuilt and is not serialized.
void Material::SetFloat(FastPropertyName name, float value)
{
    if (float* saved = m_SavedProperties.FindFloat(name))
        *saved = value;
    EnsureProperties();
    m_Dirty = true;
    m_Properties->SetFloat(name.index, value);
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    // The saved colour stays as the caller gave it; the conversion is for the run-time sheet, and
    // saving the converted one would apply it twice at the next rebuild.
    if (ColorRGBAf* saved = m_SavedProperties.FindColor(name))
        *saved = color;
    EnsureProperties();
    m_Dirty = true;
    const ColorRGBAf c = ToSheetSpace(*m_Properties, name, color);
    m_Properties->SetVector(name.index, Vector4f(c.r, c.g, c.b, c.a));
}

void Material::SetColorComponent(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    // Indexing from r relies on r, g, b and a lying next to each other in that order.
    if (ColorRGBAf* saved = m_SavedProperties.FindColor(name))
        (&saved->r)[index] = value;
    EnsureProperties();
    m_Dirty = true;
    // Index 3 is alpha, which is stored unconverted in either colour space.
    if (index < 3 && IsLinear() && m_Properties->IsColorProperty(name.index))
        value = GammaToLinearSpace(value);
    m_Properties->SetVectorComponent(name.index, index, value);
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    if (TavroTexEnv* saved = m_SavedProperties.FindTexEnv(name))
        saved->m_Texture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
    EnsureProperties();
    m_Dirty = true;
    m_Properties->SetTexture(name.index, GetShaderTexture(texture));
}

void Material::SetTextureScale(FastPropertyName name, const Vector2f& scale)
{
    if (TavroTexEnv* saved = m_SavedProperties.FindTexEnv(name))
        saved->m_Scale = scale;
    EnsureProperties();
    m_Dirty = true;
    m_Properties->SetTextureScale(name.index, scale.x, scale.y);
}

void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
{
    if (TavroTexEnv* saved = m_SavedProperties.FindTexEnv(name))
        saved->m_Offset = offset;
    EnsureProperties();
    m_Dirty = true;
    m_Properties->SetTextureOffset(name.index, offset.x, offset.y);
}

// Indices 0 and 1 are scale x and y, 2 and 3 offset x and y: index 3 picks the offset by the first
// test and its y by the second.
void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    if (TavroTexEnv* saved = m_SavedProperties.FindTexEnv(name))
    {
        Vector2f& target = index < 2 ? saved->m_Scale : saved->m_Offset;
        (index % 2 == 0 ? target.x : target.y) = value;
    }
    EnsureProperties();
    m_Dirty = true;
    m_Properties->SetTextureScaleOffsetComponent(name.index, index, value);
}

// The saved rotation is what ApplySavedProperties puts back when the sheet is rebuilt.
void Material::SetTextureRotation(FastPropertyName name, float degrees)
{
    if (TavroTexEnv* saved = m_SavedProperties.FindTexEnv(name))
        saved->m_Rotation = degrees;
    EnsureProperties();
    m_Dirty = true;
    m_Properties->SetTextureRotation(name.index, degrees);
}

// The saved sheet has no place for matrices or buffers, so this and SetBuffer write the run-time
// sheet alone; set them again after a rebuild.
void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& matrix)
{
    EnsureProperties();
    m_Dirty = true;
    m_Properties->SetFloatBlock(name.index, 16, matrix.GetPtr());
}

void Material::SetBuffer(FastPropertyName name, int handle)
{
    EnsureProperties();
    m_Dirty = true;
    m_Properties->SetBuffer(name.index, handle);
}

float Material::GetFloat(FastPropertyName name)
{
    EnsureProperties();
    const float* value = m_Properties->FindFloat(name.index);
    return value != nullptr ? *value : 0.0F;
}

// Reverses the conversion SetColor made, so callers get back the colour they set, up to rounding.
// A missing name gives transparent black.
ColorRGBAf Material::GetColor(FastPropertyName name)
{
    EnsureProperties();
    const Vector4f* v = m_Properties->FindVector(name.index);
    if (v == nullptr)
        return ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F);
    if (IsLinear() && m_Properties->IsColorProperty(name.index))
        return ColorRGBAf(LinearToGammaSpace(v->x), LinearToGammaSpace(v->y), LinearToGammaSpace(v->z), v->w);
    return ColorRGBAf(v->x, v->y, v->z, v->w);
}

Matrix4x4f Material::GetMatrix(FastPropertyName name)
{
    EnsureProperties();
    Matrix4x4f matrix;
    int count = 0;
    const float* values = m_Properties->GetFloatBlock(name.index, count);
    // A block of another length under this name is not a matrix and gives identity, as a missing
    // one does.
    if (values == nullptr || count != 16)
        return matrix.SetIdentity();
    for (int i = 0; i < 16; ++i)
        matrix.GetPtr()[i] = values[i];
    return matrix;
}

// Answers from the saved sheet, so it needs no run-time sheet and can be const. A texture set
// under a name without a saved entry is not found here.
Texture* Material::GetTexture(FastPropertyName name) const
{
    TavroPropertySheet::TexEnvs::const_iterator found = m_SavedProperties.m_TexEnvs.find(SavedPropertyName{name});
    return found != m_SavedProperties.m_TexEnvs.end() ? ResolveTexture(found->second.m_Texture) : nullptr;
}

// An unknown name gives scale 1, and offset 0 below: a placement that leaves coordinates
// unchanged.
Vector2f Material::GetTextureScale(FastPropertyName name)
{
    EnsureProperties();
    const Lumerka::TexEnv* env = m_Properties->GetTexEnv(name.index);
    return env != nullptr ? Vector2f(env->GetScaleX(), env->GetScaleY()) : Vector2f(1.0F, 1.0F);
}

Vector2f Material::GetTextureOffset(FastPropertyName name)
{
    EnsureProperties();
    const Lumerka::TexEnv* env = m_Properties->GetTexEnv(name.index);
    return env != nullptr ? Vector2f(env->GetOffsetX(), env->GetOffsetY()) : Vector2f(0.0F, 0.0F);
}

Vector2f Material::GetTexturePivot(FastPropertyName name)
{
    EnsureProperties();
    const Lumerka::TexEnv* env = m_Properties->GetTexEnv(name.index);
    return env != nullptr ? Vector2f(env->GetPivotX(), env->GetPivotY()) : Vector2f(0.0F, 0.0F);
}

bool Material::HasProperty(FastPropertyName name)
{
    EnsureProperties();
    return m_Properties->HasProperty(name.index);
}

// Reset builds a sheet and OnAwake drops it again, so the new material comes back unlinked and
// without a run-time sheet until something needs one.
Material* Material::CreateObject(int awakeMode)
{
    Material* material = Object::Produce<Material>();
    material->Reset();
    material->OnAwake(awakeMode);
    return material;
}

Material* Material::CreateFromShader(Shader* shader, int hideFlags)
{
    Material* material = CreateObject(4);
    material->SetHideFlags(hideFlags);
    if (shader == nullptr)
        return material;
    material->SetName(shader->GetName());
    // Unlike SetShader, this need not unlink first: CreateObject has left the node outside any
    // list.
    material->m_Shader.SetInstanceID(shader->GetInstanceID());
    if (shader->GetIntShader() != nullptr && shader->GetIntShader()->GetDefaultProperties() != nullptr)
        AddShaderPropertyDefaults(material->m_SavedProperties, *shader->GetIntShader()->GetDefaultProperties());
    material->BuildProperties();
    return material;
}

// The new shader gets the same hide flags as its material and can be reached through the
// material's GetShader.
Material* Material::CreateFromShaderText(const std::string& text, int hideFlags)
{
    Shader* shader = Object::Produce<Shader>();
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    shader->SetScript(text);
    shader->OnAwake(4);
    return CreateFromShader(shader, hideFlags);
}

Material* Material::CreateFromMaterial(const Material& source, int hideFlags)
{
    Material* material = CreateObject(4);
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    AddMissingSavedProperties(material->m_SavedProperties, source.m_SavedProperties);
    material->BuildProperties();
    return material;
}

// Takes the source's values but not its shader, and a custom render queue of this material stays.
void Material::CopyPropertiesFromMaterial(Material& source)
{
    // Copying from itself keeps its values.
    if (&source == this)
        return;
    m_SavedProperties = source.m_SavedProperties;
    // The source may not have built its sheet yet, and the copy below dereferences it.
    source.EnsureProperties();
    // A sheet has one owner, so the material takes a copy of its own and does not share the
    // source's.
    AdoptProperties(new Lumerka::PropertySheet(*source.m_Properties));
    m_Dirty = true;
    if (!HasCustomRenderQueue())
        m_RenderQueue = GetShader()->GetRenderQueue();
}

// Gives a renderer its own copy of a material. The copy records the renderer's ID, so passing it
// in again for the same renderer returns it unchanged instead of copying the copy. A null material
// becomes the built-in diffuse one or, failing that, the default material.
Material* Material::InstantiateForRenderer(Material* material, Object* renderer)
{
    const InstanceID ownerID = renderer != nullptr ? renderer->GetInstanceID() : 0;
    if (material == nullptr)
        material = dynamic_cast<Material*>(
            GetBuiltinResourceManager().GetResource(kMaterialClassID, "Default-Diffuse.mat"));
    if (material == nullptr)
        material = GetDefaultMaterial();
    if (material->m_InstanceOwner == ownerID)
        return material;

    Material* copy;
    if (ProceduralMaterial* procedural = dynamic_cast<ProceduralMaterial*>(material))
        copy = ProceduralMaterial::CreatePerRendererCopy(*procedural);
    else
        copy = CreateObject(4);
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_InstanceOwner = ownerID;
    // Copying the sheet carries over matrices, buffers and other values that are not in the saved
    // sheet. A source without a sheet has nothing of that kind, and the copy can build its own
    // later.
    if (material->m_Properties != nullptr)
        copy->AdoptProperties(new Lumerka::PropertySheet(*material->m_Properties));
    copy->m_RenderQueue = material->m_RenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    // The shader reference was replaced directly, so any link the copy already has must go before
    // LinkToShader will enter it in the right list.
    copy->m_ShaderNode.RemoveFromList();
    copy->LinkToShader();
    return copy;
}

Material* Material::GetDefaultMaterial()
{
    if (gDefaultMaterial == nullptr)
    {
        gDefaultMaterial = CreateObject(4);
        gDefaultMaterial->SetHideFlags(13);
    }
    return gDefaultMaterial;
}

// The stored state is the base object's data, the shader reference and the saved sheet. The
// run-time sheet is derived from these and is not written.
template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    NamedObject::Transfer(transfer);
    transfer.TransferWithTypeString(m_Shader, "m_Shader", "PPtr<Shader>");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    if constexpr (std::is_same<TransferFunction, BinaryTransferReader>::value)
    {
        // A truncated or lying file (counts, name lengths past its end)
        // leaves no half-read material behind.
        if (transfer.HasFailed())
        {
            ErrorString(FormatToString("Material '%s' could not be read: its data is truncated or damaged.", GetName()));
            // With an empty sheet and shader ID 0 the material is still usable: it falls back to
            // the default shader and that shader's own values.
            m_SavedProperties = TavroPropertySheet();
            m_Shader.SetInstanceID(0);
        }
    }
}
