/*
 * Stores shader property values by name number, with one map per kind of value and a single float
 * buffer shared by the float blocks. Each texture property owns a TexEnv and points at two
 * companion vectors, one for scale and offset and one for texel size, held in the vector map or in
 * the device's builtin parameters. The texture setters create the property on first use, update
 * its TexEnv and then bring the scale and offset vector in line with it. The companion pointers
 * are kept between calls, so the map must not move its vectors when others are inserted.
 */
#include "External/lumerka/Library/PropertySheet.h"

#include <cstring>
#include <string>

#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Lumerka
{
// The plain values are copied as they are, but textures need the loop: each TexEnv has one owning
// sheet that deletes it, so the copy makes its own.
PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(), ShaderPropertySheet(), m_Floats(other.m_Floats), m_Vectors(other.m_Vectors),
      m_FloatBlocks(other.m_FloatBlocks), m_ValueBuffer(other.m_ValueBuffer), m_ColorNames(other.m_ColorNames),
      m_Buffers(other.m_Buffers)
{
    for (Textures::const_iterator it = other.m_Textures.begin(); it != other.m_Textures.end(); ++it)
    {
        // Starts from a new property, because copied companion pointers would lead into the other
        // sheet's vectors.
        TextureProperty& property = m_Textures[it->first];
        property.texEnv = new TexEnv(*it->second.texEnv);
        property.texEnv->SetOwner(this);
        AddTextureProperty(it->first, property, &it->second);
        // This comes last because the vector's address is known only after AddTextureProperty has
        // resolved it.
        property.texEnv->SetScaleOffsetVector(property.scaleOffset);
    }
}

PropertySheet::~PropertySheet()
{
    // Each environment leaves its texture's list of users as it goes.
    for (Textures::iterator it = m_Textures.begin(); it != m_Textures.end(); ++it)
        delete it->second.texEnv;
}

void PropertySheet::SetVectorComponent(int name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    // The lookup creates a missing vector. The four components are addressed as consecutive
    // floats, so index 2 writes z.
    Vector4f& vector = m_Vectors[name];
    (&vector.x)[index] = value;
}

void PropertySheet::SetFloatBlock(int name, int count, const float* values)
{
    if (count < 0)
        return;
    FloatBlocks::iterator it = m_FloatBlocks.find(name);
    // The count is also the only record of a block's room. A block of 4 set to 2 floats keeps its
    // offset and becomes a block of 2; setting 4 again then takes new space at the end.
    if (it == m_FloatBlocks.end() || it->second.count < count)
    {
        // A block that grows moves to the end; its old floats stay in the
        // buffer unreferenced.
        FloatBlock block = {int(m_ValueBuffer.size()), count};
        // The offset was read before this resize, so it marks the first of the new floats. Growing
        // can move the buffer, which ends the life of pointers from GetFloatBlock.
        m_ValueBuffer.resize(m_ValueBuffer.size() + size_t(count));
        m_FloatBlocks[name] = block;
        it = m_FloatBlocks.find(name);
    }
    else
        it->second.count = count;
    // An empty block may have an offset equal to the buffer's size, which must not be indexed.
    if (count > 0)
        memcpy(&m_ValueBuffer[size_t(it->second.offset)], values, sizeof(float) * size_t(count));
}

// Finds the vector that accompanies a texture property by appending the suffix to its name:
// "_MainTex" with "_ST" gives "_MainTex_ST".
Vector4f* PropertySheet::CompanionVector(int name, const char* suffix, const Vector4f& initial)
{
    std::string text = std::string(FastPropertyName::FromIndex(name).GetName()) + suffix;
    int builtin = -1;
    // A builtin name resolves to the device's own storage, outside this sheet, and the initial
    // value is not written there. Without a device the vector goes into the sheet's map like any
    // other.
    if (FindBuiltinVectorParam(text.c_str(), builtin) && IsGfxDevice())
        return &GetGfxDevice().GetBuiltinParamValues().GetWritableVector(builtin);
    int companion = FastPropertyName(text.c_str()).index;
    // An existing vector of that name stays as it was.
    return &m_Vectors.insert(Vectors::value_type(companion, initial)).first->second;
}

// Resolves only the pointers that are still null, so repeated calls are cheap and do not reset
// values. The starting scale is 1 and the offset 0.
void PropertySheet::EnsureTextureCompanions(int name, TextureProperty& property)
{
    if (property.scaleOffset == nullptr)
        property.scaleOffset = CompanionVector(name, "_ST", Vector4f(1.0F, 1.0F, 0.0F, 0.0F));
    if (property.texelSize == nullptr)
        property.texelSize = CompanionVector(name, "_TexelSize", Vector4f(1.0F, 1.0F, 1.0F, 1.0F));
}

TextureProperty& PropertySheet::GetOrCreateTextureProperty(int name)
{
    Textures::iterator it = m_Textures.find(name);
    if (it != m_Textures.end())
        return it->second;
    // From here the property exists with no texture bound. The TexEnv gets the vector's address
    // only after the companions have been resolved.
    TextureProperty& property = m_Textures[name];
    property.texEnv = new TexEnv();
    property.texEnv->SetOwner(this);
    EnsureTextureCompanions(name, property);
    property.texEnv->SetScaleOffsetVector(property.scaleOffset);
    return property;
}

void PropertySheet::AddTextureProperty(int name, TextureProperty& property, const TextureProperty* source)
{
    EnsureTextureCompanions(name, property);
    if (source == nullptr)
        return;
    // Values are copied, not pointers, so each property keeps the companions found for its own
    // sheet.
    if (source->scaleOffset != nullptr)
        *property.scaleOffset = *source->scaleOffset;
    if (source->texelSize != nullptr)
        *property.texelSize = *source->texelSize;
}

// The lookups return null for an unknown name and do not create the property, unlike the setters.
TexEnv* PropertySheet::GetTexEnv(int name) const
{
    Textures::const_iterator it = m_Textures.find(name);
    return it != m_Textures.end() ? it->second.texEnv : nullptr;
}

const TextureProperty* PropertySheet::GetTextureProperty(int name) const
{
    Textures::const_iterator it = m_Textures.find(name);
    return it != m_Textures.end() ? &it->second : nullptr;
}

// The scale combines the texture's UV scale with the one set by the user: 0.5 and 2 give 1.
// Offsets go in unscaled. Both the TexEnv and the companion must exist already.
void PropertySheet::RefreshScaleOffset(TextureProperty& property)
{
    const TexEnv& env = *property.texEnv;
    property.scaleOffset->Set(env.GetUVScaleX() * env.GetScaleX(), env.GetUVScaleY() * env.GetScaleY(),
                              env.GetOffsetX(), env.GetOffsetY());
}

void PropertySheet::BindTexture(int name, TextureProperty& property, TexEnvTexture* texture)
{
    EnsureTextureCompanions(name, property);
    TexEnv& env = *property.texEnv;
    if (texture != nullptr)
    {
        env.SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, property.scaleOffset);
        property.texelSize->Set(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetGLWidth()),
                                float(texture->GetGLHeight()));
        int declared = env.GetDeclaredDimension();
        // The check runs after the texture has been bound and only reports the mismatch; the
        // binding stays.
        if (declared != kTexEnvDimensionAny && declared != texture->GetDimension())
            ErrorString(FormatToString(
                "Error assigning %s texture to %s texture property '%s': Dimensions must match",
                TextureDimensionName(texture->GetDimension()), TextureDimensionName(declared),
                FastPropertyName::FromIndex(name).GetName()));
    }
    else
    {
        env.SetTexture(0, 0, nullptr, property.scaleOffset);
        // Without a texture the texel size returns to the ones it was created with.
        property.texelSize->Set(1.0F, 1.0F, 1.0F, 1.0F);
    }
}

void PropertySheet::SetTexture(int name, TexEnvTexture* texture)
{
    TextureProperty& property = GetOrCreateTextureProperty(name);
    BindTexture(name, property, texture);
    // Has to follow the bind, so that the UV scale is read from the TexEnv in its new state.
    RefreshScaleOffset(property);
    MarkOwnerDirty();
}

void PropertySheet::SetTextureWithPlacement(int name, TexEnvTexture* texture, float scaleX, float scaleY,
                                            float offsetX, float offsetY, float pivotX, float pivotY,
                                            float rotation)
{
    TextureProperty& property = GetOrCreateTextureProperty(name);
    BindTexture(name, property, texture);
    TexEnv& env = *property.texEnv;
    env.SetOffset(offsetX, offsetY);
    env.SetScale(scaleX, scaleY);
    env.SetPivot(pivotX, pivotY);
    env.SetRotation(rotation);
    // Runs once all the placement is set. Pivot and rotation stay in the TexEnv, as the vector has
    // room for scale and offset only.
    RefreshScaleOffset(property);
    MarkOwnerDirty();
}

// Binds a bare texture name with no texture object to ask for sizes, so the texel size vector
// keeps its earlier contents.
void PropertySheet::SetTextureID(int name, TextureName textureID, int dimension)
{
    TextureProperty& property = GetOrCreateTextureProperty(name);
    EnsureTextureCompanions(name, property);
    property.texEnv->SetTexture(textureID, dimension, nullptr, property.scaleOffset);
    RefreshScaleOffset(property);
}

void PropertySheet::SetTextureScale(int name, float x, float y)
{
    TextureProperty& property = GetOrCreateTextureProperty(name);
    TexEnv& env = *property.texEnv;
    env.SetScale(x, y);
    // The TexEnv keeps the scale as given, while the vector gets it multiplied by the UV scale.
    // The offset in z and w is untouched.
    property.scaleOffset->x = x * env.GetUVScaleX();
    property.scaleOffset->y = y * env.GetUVScaleY();
}

void PropertySheet::SetTextureOffset(int name, float x, float y)
{
    TextureProperty& property = GetOrCreateTextureProperty(name);
    property.texEnv->SetOffset(x, y);
    property.scaleOffset->z = x;
    property.scaleOffset->w = y;
}

void PropertySheet::SetTextureRotation(int name, float degrees)
{
    GetOrCreateTextureProperty(name).texEnv->SetRotation(degrees);
}

void PropertySheet::SetTextureScaleOffsetComponent(int name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    TextureProperty& property = GetOrCreateTextureProperty(name);
    TexEnv& env = *property.texEnv;
    env.SetScaleOffsetComponent(index, value);
    // Indices 0 and 1 are the scale, 2 and 3 the offset, and only the scale takes the UV factor.
    // With a UV scale of 0.5, a value of 4 is stored as 2 at index 0 but as 4 at index 2.
    float stored = value;
    if (index == 0)
        stored *= env.GetUVScaleX();
    else if (index == 1)
        stored *= env.GetUVScaleY();
    (&property.scaleOffset->x)[index] = stored;
}

const float* PropertySheet::GetFloatBlock(int name, int& outCount) const
{
    FloatBlocks::const_iterator it = m_FloatBlocks.find(name);
    if (it == m_FloatBlocks.end())
    {
        outCount = 0;
        return nullptr;
    }
    // Null means there is no such block, while an empty block gives a valid pointer with a count
    // of 0. The static float stands in for it because its offset may lie at the end of the buffer.
    outCount = it->second.count;
    static const float kEmpty = 0.0F;
    return it->second.count > 0 ? &m_ValueBuffer[size_t(it->second.offset)] : &kEmpty;
}

const float* PropertySheet::FindFloat(int name) const
{
    Floats::const_iterator it = m_Floats.find(name);
    return it != m_Floats.end() ? &it->second : nullptr;
}

const Vector4f* PropertySheet::FindVector(int name) const
{
    Vectors::const_iterator it = m_Vectors.find(name);
    return it != m_Vectors.end() ? &it->second : nullptr;
}

int PropertySheet::FindBuffer(int name, int fallback) const
{
    Buffers::const_iterator it = m_Buffers.find(name);
    return it != m_Buffers.end() ? it->second : fallback;
}

bool PropertySheet::HasProperty(int name) const
{
    // The kinds are not exclusive, and companion vectors held in the map count as properties too.
    return m_Floats.count(name) != 0 || m_Vectors.count(name) != 0 || m_FloatBlocks.count(name) != 0 ||
           m_Textures.count(name) != 0 || m_Buffers.count(name) != 0;
}

// Walks only the names in a: a float missing from b counts as 0, and names found only in b are not
// written. With t 0.25, 2 and 6 blend to 3. t is not clamped, and textures, blocks and buffers are
// left alone.
void PropertySheet::Lerp(const PropertySheet& a, const PropertySheet& b, float t)
{
    for (Floats::const_iterator it = a.m_Floats.begin(); it != a.m_Floats.end(); ++it)
    {
        const float* other = b.FindFloat(it->first);
        float to = other != nullptr ? *other : 0.0F;
        m_Floats[it->first] = (1.0F - t) * it->second + t * to;
    }
    for (Vectors::const_iterator it = a.m_Vectors.begin(); it != a.m_Vectors.end(); ++it)
    {
        const Vector4f* other = b.FindVector(it->first);
        Vector4f to = other != nullptr ? *other : Vector4f();
        const Vector4f& from = it->second;
        m_Vectors[it->first] = Vector4f((1.0F - t) * from.x + t * to.x, (1.0F - t) * from.y + t * to.y,
                                        (1.0F - t) * from.z + t * to.z, (1.0F - t) * from.w + t * to.w);
    }
}

int PropertySheet::GetMemorySize() const
{
    return int(sizeof(PropertySheet)) + 20 * int(m_Vectors.size()) + 12 * int(m_FloatBlocks.size()) +
           16 * int(m_Textures.size()) + 8 * int(m_Floats.size() + m_ColorNames.size() + m_Buffers.size()) +
           int(m_ValueBuffer.size());
}

bool PropertySheet::GetFloat(int nameID, float& out) const
{
    if (const float* value = FindFloat(nameID))
    {
        out = *value;
        return true;
    }
    // A name stored only as a vector still answers, with its x.
    if (const Vector4f* vector = FindVector(nameID))
    {
        out = vector->x;
        return true;
    }
    return false;
}

bool PropertySheet::GetVector(int nameID, Vector4f& out) const
{
    if (const Vector4f* vector = FindVector(nameID))
    {
        out = *vector;
        return true;
    }
    // The reverse fallback spreads one float over all four components, so 0.5 reads as 0.5 four
    // times.
    if (const float* value = FindFloat(nameID))
    {
        out = Vector4f(*value, *value, *value, *value);
        return true;
    }
    return false;
}

bool PropertySheet::GetMatrix(int nameID, Matrix4x4f& out) const
{
    int count = 0;
    const float* block = GetFloatBlock(nameID, count);
    // A matrix is a float block of at least 16 values, of which the first 16 are used. The count
    // test also turns away empty blocks, whose pointer leads to a single float.
    if (block == nullptr || count < 16)
        return false;
    memcpy(out.GetPtr(), block, sizeof(float) * 16);
    return true;
}

bool PropertySheet::GetTexture(int nameID, int dimension, TextureBinding& out) const
{
    int source = kLookupDefault;
    TexEnv* env = LookupTexEnv(this, nameID, dimension, source);
    // A result that came from the defaults counts as not found, so false can be returned even when
    // the lookup gave a TexEnv; the binding is then left unprepared.
    if (env == nullptr || source == kLookupDefault)
        return false;
    env->PrepareBinding(nameID, this, out);
    return true;
}
} // namespace Lumerka
