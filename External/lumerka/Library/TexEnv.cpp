/*
 * Keeps what one texture property binds and turns it into a TextureBinding for the device.
 * SetTexture picks the ID in use and joins the texture's user list, through which TexEnvUserList
 * pushes later UV scale, mip bias and destruction changes back into the environment. The placement
 * setters store their values and update m_Matrix; GetMatrix then chooses between that matrix and a
 * named property and applies the UV scale. PrepareBinding comes last: it fills in a default
 * texture where no ID was found, and its record goes to ApplyBinding.
 */
#include "External/lumerka/Library/TexEnv.h"

#include <cmath>
#include <cstring>

#include "External/lumerka/Library/PropertySheet.h"
#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/GfxDevice/DefaultTextures.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Lumerka
{
namespace
{
// Translation sits in elements 12 and 13, the layout that ComputeMatrix writes and GetMatrix
// scales.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kPlacementEpsilon = 1e-6F;
} // namespace

const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[6] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    // Codes outside 0 to 5 read as "NONE" instead of indexing past the table.
    return dimension >= 0 && dimension < 6 ? kNames[dimension] : "NONE";
}

TexEnv::TexEnv() : m_UserNode(this)
{
    // m_Matrix has no initializer in the class, so each constructor has to fill it.
    memcpy(m_Matrix, kIdentity, sizeof(m_Matrix));
}

TexEnv::TexEnv(const char* matrixName, const char* defaultTextureName, int dimension, int texGenMode)
    : m_UserNode(this)
{
    memcpy(m_Matrix, kIdentity, sizeof(m_Matrix));
    m_DefaultTextureName = FastPropertyName(defaultTextureName).index;
    // An empty matrix name counts as none: the environment then uses its own matrix and starts out
    // flagged as identity.
    bool hasMatrix = matrixName != nullptr && matrixName[0] != 0;
    if (hasMatrix)
        m_MatrixName = FastPropertyName(matrixName).index;
    m_IdentityMatrix = !hasMatrix;
    m_TexGenMode = texGenMode;
    // Until a texture is set, the bound dimension repeats the declared one. That may be 5 (any),
    // which PrepareBinding turns into 2D when it supplies the default texture.
    m_BoundDimension = m_DeclaredDimension = dimension;
}

TexEnv::TexEnv(const TexEnv& other)
    : m_BoundDimension(other.m_BoundDimension), m_DeclaredDimension(other.m_DeclaredDimension),
      m_TextureID(other.m_TextureID), m_TextureIDInUse(other.m_TextureIDInUse), m_UserNode(this), m_Owner(nullptr),
      m_ScaleOffset(nullptr), m_UVScaleX(other.m_UVScaleX), m_UVScaleY(other.m_UVScaleY),
      m_MipBias(other.m_MipBias), m_MatrixName(other.m_MatrixName), m_ScaleX(other.m_ScaleX),
      m_ScaleY(other.m_ScaleY), m_OffsetX(other.m_OffsetX), m_OffsetY(other.m_OffsetY), m_PivotX(other.m_PivotX),
      m_PivotY(other.m_PivotY), m_Rotation(other.m_Rotation), m_IdentityMatrix(other.m_IdentityMatrix),
      m_TexGenMode(other.m_TexGenMode), m_DefaultTextureName(other.m_DefaultTextureName)
{
    memcpy(m_Matrix, other.m_Matrix, sizeof(m_Matrix));
    // Linking changes the neighbour's own links, hence the const_cast. Once in the list, the copy
    // hears of the texture's scale changes and destruction just as the original does.
    if (other.m_UserNode.IsInList())
        m_UserNode.InsertBefore(const_cast<LinkedListElement<TexEnv>*>(&other.m_UserNode));
}

// Finds the ID to use when none is given. A built-in name is answered from the device's table,
// another name from the global property sheet. A result of 0 means nothing was found and leaves
// the choice to PrepareBinding. SetTexture stores the result, so a global texture that changes
// afterwards is not followed until the next SetTexture.
TextureName TexEnv::SubstituteTexture() const
{
    if (m_DefaultTextureName != -1 && IsBuiltinPropertyID(m_DefaultTextureName))
    {
        if (BuiltinPropertyKind(m_DefaultTextureName) != kShaderPropBuiltinTexEnv || !IsGfxDevice())
            return 0;
        int index = BuiltinPropertyIndex(m_DefaultTextureName);
        if (index >= kShaderTexEnvBuiltinCount)
            return 0;
        return GetGfxDevice().GetBuiltinParamValues().texEnvs[index].textureName;
    }
    const PropertySheet* global = GetGlobalProperties();
    if (global == nullptr)
        return 0;
    const TexEnv* env = global->GetTexEnv(m_DefaultTextureName);
    return env != nullptr ? env->m_TextureIDInUse : 0;
}

void TexEnv::SetTexture(TextureName textureID, int dimension, TexEnvTexture* texture, Vector4f* scaleOffset)
{
    m_ScaleOffset = scaleOffset;
    m_TextureID = textureID;
    m_TextureIDInUse = textureID != 0 ? textureID : SubstituteTexture();
    m_BoundDimension = dimension;
    m_UVScaleX = m_UVScaleY = 1.0F;
    m_MipBias = 0.0F;
    if (texture == nullptr)
    {
        // Left in the old texture's list, this environment would keep
        // following a texture it no longer shows, and be touched by it after
        // the sheet that owns it is gone.
        m_UserNode.RemoveFromList();
        return;
    }
    m_UVScaleX = texture->GetUVScaleX();
    m_UVScaleY = texture->GetUVScaleY();
    m_MipBias = texture->GetMipBias();
    texture->GetTexEnvUsers().GetList().push_back(m_UserNode);
    // A mismatch is only reported; the texture is already bound by now and stays so. A cube map
    // given to a property declared 2D logs "Error assigning cubemap texture to 2D texture
    // property".
    if (m_DeclaredDimension != kTexEnvDimensionAny && m_DeclaredDimension != texture->GetDimension())
        ErrorString(FormatToString("Error assigning %s texture to %s texture property: Dimensions must match",
                                   TextureDimensionName(texture->GetDimension()),
                                   TextureDimensionName(m_DeclaredDimension)));
}

void TexEnv::SetTextureIDWithUVScale(TextureName textureID, float uvScaleX, float uvScaleY)
{
    // Only the ID in use changes; m_TextureID and the bound dimension keep their values. Leaving
    // the user list stops the previous texture from overwriting the scale given here.
    m_TextureIDInUse = textureID;
    m_MipBias = 0.0F;
    m_UserNode.RemoveFromList();
    m_ScaleOffset = nullptr;
    m_UVScaleX = uvScaleX;
    m_UVScaleY = uvScaleY;
}

void TexEnv::SetTextureFromObject(TexEnvTexture* texture, Vector4f* texelSizeOut, int builtinTexelSizeIndex)
{
    if (texture == nullptr)
    {
        // Neither texel size output is written on this path.
        SetTexture(0, 0, nullptr, nullptr);
        return;
    }
    SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, nullptr);
    Vector4f texelSize(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetGLWidth()),
                       float(texture->GetGLHeight()));
    if (texelSizeOut != nullptr)
        *texelSizeOut = texelSize;
    if (builtinTexelSizeIndex != -1 && IsGfxDevice() && builtinTexelSizeIndex >= 0 &&
        builtinTexelSizeIndex < kShaderVecBuiltinCount)
        GetGfxDevice().GetBuiltinParamValues().GetWritableVector(builtinTexelSizeIndex) = texelSize;
}

void TexEnv::OnTextureDestroyed()
{
    // Its device name may be freed and handed to another texture: bind the
    // default texture of the dimension instead (PrepareBinding takes it).
    m_UserNode.RemoveFromList();
    m_TextureID = 0;
    m_TextureIDInUse = 0;
    m_UVScaleX = m_UVScaleY = 1.0F;
    m_MipBias = 0.0F;
    MarkOwnerDirty();
}

void TexEnv::MarkOwnerDirty()
{
    if (m_Owner != nullptr)
        m_Owner->MarkOwnerDirty();
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScaleX = x;
    m_UVScaleY = y;
    // Keeps the linked vector in step with the new scale: x = 0.5 with m_ScaleX = 2 stores 1.
    if (m_ScaleOffset != nullptr)
        m_ScaleOffset->Set(x * m_ScaleX, y * m_ScaleY, m_OffsetX, m_OffsetY);
    MarkOwnerDirty();
}

void TexEnv::SetMipBias(float bias)
{
    m_MipBias = bias;
    MarkOwnerDirty();
}

void TexEnv::ComputeMatrix()
{
    float c = 1.0F;
    float s = 0.0F;
    if (m_Rotation != 0.0F)
    {
        float angle = m_Rotation / 360.0F * 2.0F * 3.1415927F;
        c = std::cos(angle);
        s = std::sin(angle);
    }
    const float sx = m_ScaleX, sy = m_ScaleY, px = m_PivotX, py = m_PivotY;
    memset(m_Matrix, 0, sizeof(m_Matrix));
    m_Matrix[0] = c * sx;
    m_Matrix[1] = -(s * sx);
    m_Matrix[4] = s * sy;
    m_Matrix[5] = c * sy;
    m_Matrix[10] = 1.0F;
    m_Matrix[15] = 1.0F;
    m_Matrix[12] = px + m_OffsetX - c * sx * px - s * sy * py;
    m_Matrix[13] = s * sx * px + (py + m_OffsetY) - c * sy * py;
}

void TexEnv::SetScale(float x, float y)
{
    // Snaps only when both components are near 1; (1, 2) is stored as given. The identity flag is
    // not raised again here, because an offset or rotation may still be in effect; ResetMatrix is
    // what restores it.
    if (std::fabs(x - 1.0F) < kPlacementEpsilon && std::fabs(y - 1.0F) < kPlacementEpsilon)
    {
        m_ScaleX = m_ScaleY = 1.0F;
    }
    else
    {
        m_ScaleX = x;
        m_ScaleY = y;
        m_IdentityMatrix = false;
    }
    ComputeMatrix();
}

void TexEnv::SetOffset(float x, float y)
{
    if (std::fabs(x) < kPlacementEpsilon && std::fabs(y) < kPlacementEpsilon)
    {
        m_OffsetX = m_OffsetY = 0.0F;
    }
    else
    {
        m_OffsetX = x;
        m_OffsetY = y;
        m_IdentityMatrix = false;
    }
    ComputeMatrix();
}

void TexEnv::SetPivot(float x, float y)
{
    // The identity flag can stay as it is: with scale 1 and no rotation the pivot cancels out (px
    // - 1 * px = 0), and the setters that make it matter clear the flag themselves.
    m_PivotX = x;
    m_PivotY = y;
    ComputeMatrix();
}

void TexEnv::SetRotation(float degrees)
{
    if (std::fabs(degrees) >= kPlacementEpsilon)
        m_IdentityMatrix = false;
    m_Rotation = degrees;
    ComputeMatrix();
}

void TexEnv::SetScaleOffsetComponent(int index, float value)
{
    m_IdentityMatrix = false;
    switch (index)
    {
    case 0: m_ScaleX = value; break;
    case 1: m_ScaleY = value; break;
    case 2: m_OffsetX = value; break;
    case 3: m_OffsetY = value; break;
    default: return;
    }
    // Under rotation each scale feeds several elements, so the whole matrix is rebuilt. Without it
    // each of the four values has one element of its own.
    if (m_Rotation != 0.0F)
    {
        ComputeMatrix();
        return;
    }
    // The pivot is not applied on this path.
    m_Matrix[0] = m_ScaleX;
    m_Matrix[5] = m_ScaleY;
    m_Matrix[12] = m_OffsetX;
    m_Matrix[13] = m_OffsetY;
}

void TexEnv::SetMatrix(const float matrix[16])
{
    // A name left in place would make GetMatrix ignore the matrix given here. The placement fields
    // are not touched, so a later SetScale, SetOffset, SetPivot or SetRotation rebuilds from them
    // and replaces this matrix.
    m_MatrixName = -1;
    memcpy(m_Matrix, matrix, sizeof(m_Matrix));
    m_IdentityMatrix = false;
}

void TexEnv::ResetMatrix()
{
    m_MatrixName = -1;
    memcpy(m_Matrix, kIdentity, sizeof(m_Matrix));
    m_IdentityMatrix = true;
    m_ScaleX = m_ScaleY = 1.0F;
    m_OffsetX = m_OffsetY = 0.0F;
    m_PivotX = m_PivotY = 0.0F;
    m_Rotation = 0.0F;
}

void TexEnv::GetMatrix(const PropertySheet* sheet, float outMatrix[16], bool& outIdentity) const
{
    const float* source = m_Matrix;
    outIdentity = m_IdentityMatrix;
    // A named property takes precedence over m_Matrix. Its contents are not compared with the
    // identity, so the result is reported as non-identity even when they happen to match it.
    if (m_MatrixName != -1)
    {
        outIdentity = false;
        int count = 0;
        int where = 0;
        source = LookupFloatBlock(sheet, m_MatrixName, 16, count, where);
        // The copy below reads 16 floats, so a shorter block must not be its source.
        if (count < 16)
            source = kIdentity;
    }
    memcpy(outMatrix, source, sizeof(float) * 16);
    if (m_UVScaleX != 1.0F || m_UVScaleY != 1.0F)
    {
        // Scales the resulting u and v, translation included: UV scale 0.5 over scale 2 and offset
        // 0.25 gives 1 in element 0 and 0.125 in element 12.
        for (int column = 0; column < 4; ++column)
        {
            outMatrix[column * 4] *= m_UVScaleX;
            outMatrix[column * 4 + 1] *= m_UVScaleY;
        }
        outIdentity = false;
    }
}

void TexEnv::PrepareBinding(int propertyName, const PropertySheet* sheet, TextureBinding& out)
{
    out = TextureBinding();
    // The default is stored, not just put in the record, so later calls reuse it and Qualifies
    // starts to count the environment as having a texture.
    if (m_TextureIDInUse == 0)
    {
        m_TextureIDInUse = GetDefaultTexture(m_DeclaredDimension);
        if (m_BoundDimension == 0 || m_BoundDimension == kTexEnvDimensionAny)
            m_BoundDimension = kTexDim2D;
    }
    out.textureName = m_TextureIDInUse;
    out.nameID = propertyName;
    out.mipBias = m_MipBias;
    // The record takes only the low four bits of the dimension and of the mode.
    out.dimension = m_BoundDimension & 0xF;
    out.texGen = m_TexGenMode & 0xF;
    bool identity = true;
    GetMatrix(sheet, out.matrix.GetPtr(), identity);
    out.identityMatrix = identity;
}

void TexEnv::ApplyBinding(int unit, int samplerUnit, const TextureBinding& binding)
{
    ApplyTextureBinding(GetGfxDevice(), unit, samplerUnit, binding);
}

bool TexEnv::IsDimensionSupported(int dimension)
{
    if (dimension == kTexDimCUBE)
        return DeviceCaps.hasCubeMaps;
    if (dimension == 3)
        return DeviceCaps.has3DTextures;
    return true;
}

void TexEnvUserList::SetUVScale(float x, float y)
{
    for (LinkedList<TexEnv>::iterator it = m_Users.begin(); it != m_Users.end(); ++it)
        (*it)->SetUVScale(x, y);
}

void TexEnvUserList::SetMipBias(float bias)
{
    for (LinkedList<TexEnv>::iterator it = m_Users.begin(); it != m_Users.end(); ++it)
        (*it)->SetMipBias(bias);
}

void TexEnvUserList::DetachAll()
{
    // OnTextureDestroyed unlinks the front element, which is what ends this loop. An iterator
    // would be left standing on a node already taken out of the list.
    while (!m_Users.empty())
        m_Users.front()->OnTextureDestroyed();
}
} // namespace Lumerka
