#pragma once

// The value store of the shader description language: the floats, vectors
// (colours, and the "_ST" and "_TexelSize" companions of textures), float
// blocks (matrices), textures and compute buffers of one material, of one
// shader's property defaults, or of the global shader state. Every map is
// keyed by property name number, so a lookup is an integer search.

#include <map>
#include <set>
#include <vector>

#include "External/lumerka/Library/TexEnv.h"
#include "External/lumerka/Library/ThreadSharedObject.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/Vector4.h"

namespace Lumerka
{
// The object a sheet belongs to (a material): told when a texture of the
// sheet changes, so that what it built from the sheet is rebuilt.
class PropertySheetOwner
{
public:
    virtual ~PropertySheetOwner() {}
    virtual void OnPropertiesChanged() = 0;
};

struct TextureProperty
{
    TexEnv* texEnv = nullptr; // owned by the sheet
    // Into this sheet's vectors (map nodes never move) or the device's
    // built-in vectors.
    Vector4f* scaleOffset = nullptr;
    Vector4f* texelSize = nullptr;
};

class PropertySheet : public ThreadSharedObject, public ShaderPropertySheet
{
public:
    struct FloatBlock
    {
        int offset; // in floats, into the value buffer
        int count;
    };
    typedef std::map<int, float> Floats;
    typedef std::map<int, Vector4f> Vectors;
    typedef std::map<int, FloatBlock> FloatBlocks;
    typedef std::map<int, TextureProperty> Textures;
    typedef std::map<int, int> Buffers;

    PropertySheet() {}
    // Texture environments are copied, owned by the new sheet, with their
    // companions pointing into the new sheet; the owner is not copied.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet() override;

    void SetFloat(int name, float value) { m_Floats[name] = value; }
    void SetVector(int name, const Vector4f& value) { m_Vectors[name] = value; }
    void SetVectorComponents(int name, float x, float y, float z, float w) { m_Vectors[name] = Vector4f(x, y, z, w); }
    // An absent vector starts as (0, 0, 0, 0).
    void SetVectorComponent(int name, int index, float value);
    void SetFloatBlock(int name, int count, const float* values);
    void SetBuffer(int name, int handle) { m_Buffers[name] = handle; }
    void MarkColorProperty(int name) { m_ColorNames.insert(name); }
    bool IsColorProperty(int name) const { return m_ColorNames.count(name) != 0; }

    // Binds a texture, or unbinds it for null; "_TexelSize" follows the
    // texture and "_ST" its placement.
    void SetTexture(int name, TexEnvTexture* texture);
    void SetTextureWithPlacement(int name, TexEnvTexture* texture, float scaleX, float scaleY, float offsetX,
                                 float offsetY, float pivotX, float pivotY, float rotation);
    // Binds a device texture that has no texture object behind it.
    void SetTextureID(int name, TextureName textureID, int dimension);
    void SetTextureScale(int name, float x, float y);
    void SetTextureOffset(int name, float x, float y);
    void SetTextureRotation(int name, float degrees);
    void SetTextureScaleOffsetComponent(int name, int index, float value);

    TextureProperty& GetOrCreateTextureProperty(int name);
    // Ensures the record's companions; with a source, copies its "_ST" and
    // "_TexelSize" values into them.
    void AddTextureProperty(int name, TextureProperty& property, const TextureProperty* source);
    TexEnv* GetTexEnv(int name) const;
    const TextureProperty* GetTextureProperty(int name) const;

    const float* GetFloatBlock(int name, int& outCount) const;
    const float* FindFloat(int name) const;
    const Vector4f* FindVector(int name) const;
    int FindBuffer(int name, int fallback) const;
    bool HasProperty(int name) const;

    // This sheet's floats and vectors become (1 - t) * a + t * b for every
    // property of a, with 0 where b lacks it; nothing else changes.
    void Lerp(const PropertySheet& a, const PropertySheet& b, float t);

    int GetMemorySize() const;

    PropertySheetOwner* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }
    void MarkOwnerDirty() const
    {
        if (m_Owner != nullptr)
            m_Owner->OnPropertiesChanged();
    }

    const Floats& GetFloats() const { return m_Floats; }
    const Vectors& GetVectors() const { return m_Vectors; }
    const FloatBlocks& GetFloatBlocks() const { return m_FloatBlocks; }
    const std::vector<float>& GetValueBuffer() const { return m_ValueBuffer; }
    const Textures& GetTextures() const { return m_Textures; }
    const std::set<int>& GetColorNames() const { return m_ColorNames; }
    const Buffers& GetBuffers() const { return m_Buffers; }

    // The device's view. Float uniforms are read as vectors, so a float
    // answers a vector request (and a vector a float request with its x).
    bool GetFloat(int nameID, float& out) const override;
    bool GetVector(int nameID, Vector4f& out) const override;
    bool GetMatrix(int nameID, Matrix4x4f& out) const override;
    // A texture of the dimension that this sheet, its environment's default
    // name or the global sheet holds.
    bool GetTexture(int nameID, int dimension, TextureBinding& out) const override;

private:
    void EnsureTextureCompanions(int name, TextureProperty& property);
    Vector4f* CompanionVector(int name, const char* suffix, const Vector4f& initial);
    void BindTexture(int name, TextureProperty& property, TexEnvTexture* texture);
    void RefreshScaleOffset(TextureProperty& property);

    Floats m_Floats;
    Vectors m_Vectors;
    FloatBlocks m_FloatBlocks;
    std::vector<float> m_ValueBuffer;
    Textures m_Textures;
    std::set<int> m_ColorNames;
    Buffers m_Buffers;
    PropertySheetOwner* m_Owner = nullptr;
};
} // namespace Lumerka
