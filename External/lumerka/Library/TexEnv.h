#pragma once

// The state of one texture property of a property sheet: the bound texture
// (or the default that replaces it), its dimension against the one the
// shader declared, the texture's UV scale and mip bias, the texture matrix
// from the property's placement or from a named matrix property, and the
// texture-coordinate generation mode. The device asks it for a binding
// record and hands the record back to apply it.

#include "External/lumerka/Library/TexEnvTexture.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/LinkedList.h"

namespace Lumerka
{
class PropertySheet;

enum
{
    kTexEnvDimensionAny = 5,
};

// "NONE", "1D", "2D", "3D", "cubemap", "any" by dimension code.
const char* TextureDimensionName(int dimension);

class TexEnv
{
public:
    TexEnv();
    // From a parsed texture property: the names become property names; a
    // matrix name makes the matrix come from that property.
    TexEnv(const char* matrixName, const char* defaultTextureName, int dimension, int texGenMode);
    // Owner and "_ST" are not copied; a copy of an environment that shows a
    // texture joins the texture's users just before it.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv() {}

    // Binds a texture by its ID and dimension; texture, when given, is the
    // object behind the ID (its UV scale, mip bias and list of users).
    void SetTexture(TextureName textureID, int dimension, TexEnvTexture* texture, Vector4f* scaleOffset);
    void SetTextureIDWithUVScale(TextureName textureID, float uvScaleX, float uvScaleY);
    // texelSizeOut and the device's built-in vector builtinTexelSizeIndex (when
    // not -1) get (texel width, texel height, width, height).
    void SetTextureFromObject(TexEnvTexture* texture, Vector4f* texelSizeOut, int builtinTexelSizeIndex);
    // The texture went away: the default texture of the dimension replaces it.
    void OnTextureDestroyed();

    void SetUVScale(float x, float y);
    void SetMipBias(float bias);
    void SetTexGenMode(int mode) { m_TexGenMode = mode; }

    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetPivot(float x, float y);
    void SetRotation(float degrees);
    // index 0 to 3: scale x, scale y, offset x, offset y.
    void SetScaleOffsetComponent(int index, float value);
    void SetMatrix(const float matrix[16]);
    void ResetMatrix();

    void GetMatrix(const PropertySheet* sheet, float outMatrix[16], bool& outIdentity) const;
    void PrepareBinding(int propertyName, const PropertySheet* sheet, TextureBinding& out);
    static void ApplyBinding(int unit, int samplerUnit, const TextureBinding& binding);
    static bool IsDimensionSupported(int dimension);

    bool HasTexture() const { return m_TextureID != 0; }
    // A texture of the wanted dimension (5 takes any) is bound.
    bool Qualifies(int wantedDimension) const
    {
        return m_TextureIDInUse != 0 && (wantedDimension == kTexEnvDimensionAny || m_BoundDimension == wantedDimension);
    }
    bool IsInUserList() const { return m_UserNode.IsInList(); }

    int GetBoundDimension() const { return m_BoundDimension; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    void SetDeclaredDimension(int dimension) { m_DeclaredDimension = dimension; }
    TextureName GetTextureID() const { return m_TextureID; }
    TextureName GetTextureIDInUse() const { return m_TextureIDInUse; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }
    float GetMipBias() const { return m_MipBias; }
    const float* GetOwnMatrix() const { return m_Matrix; }
    int GetMatrixName() const { return m_MatrixName; }
    void SetMatrixName(int name)
    {
        m_MatrixName = name;
        m_IdentityMatrix = false;
    }
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    float GetOffsetX() const { return m_OffsetX; }
    float GetOffsetY() const { return m_OffsetY; }
    float GetPivotX() const { return m_PivotX; }
    float GetPivotY() const { return m_PivotY; }
    float GetRotation() const { return m_Rotation; }
    bool IsIdentity() const { return m_IdentityMatrix; }
    int GetTexGenMode() const { return m_TexGenMode; }
    int GetDefaultTextureName() const { return m_DefaultTextureName; }
    void SetDefaultTextureName(int name) { m_DefaultTextureName = name; }
    PropertySheet* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheet* owner) { m_Owner = owner; }
    Vector4f* GetScaleOffsetVector() const { return m_ScaleOffset; }
    void SetScaleOffsetVector(Vector4f* scaleOffset) { m_ScaleOffset = scaleOffset; }

private:
    friend class TexEnvUserList;
    void ComputeMatrix();
    void MarkOwnerDirty();
    TextureName SubstituteTexture() const;

    int m_BoundDimension = 0;
    int m_DeclaredDimension = kTexEnvDimensionAny;
    TextureName m_TextureID = 0;
    TextureName m_TextureIDInUse = 0;
    LinkedListElement<TexEnv> m_UserNode;
    PropertySheet* m_Owner = nullptr;
    Vector4f* m_ScaleOffset = nullptr;
    float m_UVScaleX = 1.0F, m_UVScaleY = 1.0F;
    float m_MipBias = 0.0F;
    float m_Matrix[16];
    int m_MatrixName = -1;
    float m_ScaleX = 1.0F, m_ScaleY = 1.0F;
    float m_OffsetX = 0.0F, m_OffsetY = 0.0F;
    float m_PivotX = 0.0F, m_PivotY = 0.0F;
    float m_Rotation = 0.0F;
    bool m_IdentityMatrix = true;
    int m_TexGenMode = 0;
    int m_DefaultTextureName = -1;
};
} // namespace Lumerka
