/*
 * Serializes a procedural material's output texture and puts its image on the graphics device.
 * Awaking uploads the baked image when its bytes match its parameters, and otherwise one
 * placeholder texel if nothing has been uploaded yet. m_UploadState records which of the two went
 * up last, so a later awake does not repeat the work. Once a baked image is uploaded its bytes are
 * dropped from memory, so a device reload has to read the object from disk again to get them back.
 */
#include "Runtime/Graphics/ProceduralTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

// Works only inside a member function, because GetInstanceID() is called on the current object to
// tie the report to it.
#define ErrorStringThis(msg) TAVRO_REPORT(msg, kError, GetInstanceID())

namespace
{
// ARGB32 bytes alpha, red, green, blue: opaque blue.
const UInt8 kPlaceholderTexel[4] = {0xFF, 0x00, 0x00, 0xFF};
// Bounds each edge before any size is computed. At the limit, a format of 4 bytes per texel needs
// 8192 * 8192 * 4 = 268435456 bytes for its top level, which still fits a 32-bit int.
const int kMaxBakedEdge = 8192;
} // namespace

IMPLEMENT_CLASS(ProceduralTexture, kProceduralTextureClassID)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

template<class TransferFunction>
void TextureParameters::Transfer(TransferFunction& transfer)
{
    transfer.TransferWithTypeString(width, "width", "int");
    transfer.TransferWithTypeString(height, "height", "int");
    transfer.TransferWithTypeString(mipLevels, "mipLevels", "int");
    transfer.TransferWithTypeString(textureFormat, "textureFormat", "int");
}

ProceduralTexture::ProceduralTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

ProceduralTexture::~ProceduralTexture()
{
    DeleteDeviceTexture();
}

// One template serves every transfer type, so the order and names of these calls define the
// serialized layout for reading and writing alike.
template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    // The material class sits above the textures: its type name is spelt out.
    transfer.TransferWithTypeString(m_SubstanceMaterial, "m_SubstanceMaterial", "PPtr<ProceduralMaterial>");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.TransferWithTypeString(m_Type, "Type", "int");
    transfer.TransferWithTypeString(m_AlphaSource, "AlphaSource", "int");
    transfer.TransferWithTypeString(m_Format, "Format", "int");
    // Only formats 0 and 1 exist; the value written is the one held, which
    // is clamped right after every transfer.
    if (m_Format != 0 && m_Format != 1)
        m_Format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.TransferWithTypeString(m_LightmapFormat, "m_LightmapFormat", "int");
    transfer.TransferWithTypeString(m_ColorSpace, "m_ColorSpace", "int");
}

// Without a graphics device the upload calls return early and leave both the state and the baked
// bytes as they were, so a later awake can still upload them.
void ProceduralTexture::OnAwake(int mode)
{
    // Bit value 2 in mode skips the material load.
    if (!(mode & 2) && !m_SubstanceMaterial.IsNull())
    {
        // The material is loaded so that it resolves its outputs; the
        // pointer is not kept.
        if (LookUpObjectInIDMap(m_SubstanceMaterial.GetInstanceID()) == nullptr)
            LoadPersistentObject(m_SubstanceMaterial.GetInstanceID());
    }
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        // A placeholder (1) may still be replaced by the baked image, but a baked image (3) is not
        // uploaded a second time.
        if (m_UploadState > kProceduralPlaceholderUploaded)
            return;
        if (IsBakedImageUsable())
        {
            UploadBakedImage();
            return;
        }
        // A baked image that does not match its parameters would have the
        // device read past the data or take an unknown format: the texture
        // shows the placeholder instead.
        ErrorStringThis(FormatToString("ProceduralTexture '%s': baked image of %d bytes does not hold %dx%d format %d "
                                         "with %d mip levels",
                                         GetName(), int(m_BakedData.size()), m_BakedParameters.width,
                                         m_BakedParameters.height, m_BakedParameters.textureFormat,
                                         m_BakedParameters.mipLevels));
    }
    // Also reached after a successful upload, since that empties m_BakedData; the state is then 3
    // and the baked image is left in place.
    if (m_UploadState == kProceduralNothingUploaded)
        UploadPlaceholder();
}

bool ProceduralTexture::IsBakedImageUsable() const
{
    const TextureParameters& p = m_BakedParameters;
    // The ranges are tested first, so the size computation below sees only positive, bounded
    // edges, a valid format and a mip count no longer than the full chain.
    if (p.width <= 0 || p.height <= 0 || p.width > kMaxBakedEdge || p.height > kMaxBakedEdge ||
        !IsValidTextureFormat(p.textureFormat) || p.mipLevels < 1 ||
        p.mipLevels > CalculateMipMapCount3D(p.width, p.height, 1))
        return false;
    // Surplus bytes are accepted, missing ones are not. For example, 4x4 ARGB32 with 3 mip levels
    // needs 64 + 16 + 4 = 84 bytes.
    return int64_t(m_BakedData.size()) >= int64_t(ComputeMipLevelsSize(p.width, p.height, p.textureFormat, p.mipLevels));
}

void ProceduralTexture::UploadPlaceholder()
{
    DeleteDeviceTexture();
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // The arguments describe 4 bytes of data forming a 1x1 image with a single mip level.
    device.UploadImage2D(m_TexID, GetDimension(), kPlaceholderTexel, 4, 1, 1, kTexFormatARGB32, 1, 1,
                         GetMasterTextureLimit());
    m_UploadedToDevice = true;
    m_UploadState = kProceduralPlaceholderUploaded;
    device.SetTextureParams(m_TexID, kTexDim2D, m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapMode,
                            EffectiveAnisoLevel(m_TextureSettings.m_Aniso, m_TextureSettings.m_FilterMode), false, 0);
}

// Size, format and mip count go to the device as they stand; OnAwake checks them with
// IsBakedImageUsable before it calls this.
void ProceduralTexture::UploadBakedImage()
{
    DeleteDeviceTexture();
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.UploadImage2D(m_TexID, GetDimension(), m_BakedData.data(), int(m_BakedData.size()),
                         m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.textureFormat,
                         m_BakedParameters.mipLevels, 1, GetMasterTextureLimit());
    m_UploadedToDevice = true;
    m_UploadState = kProceduralBakedImageUploaded;
    // Set after the upload, from the serialized settings. The mip argument is true only when the
    // image has more than its top level.
    device.SetTextureParams(m_TexID, kTexDim2D, m_TextureSettings.m_FilterMode, m_TextureSettings.m_WrapMode,
                            EffectiveAnisoLevel(m_TextureSettings.m_Aniso, m_TextureSettings.m_FilterMode),
                            m_BakedParameters.mipLevels != 1, GetUploadColorSpace());
    // The pixels live on the device now; the storage stays until the next
    // read or the destructor.
    m_BakedData.clear();
}

void ProceduralTexture::DeleteDeviceTexture()
{
    // The flag keeps a texture that was never uploaded from deleting a device name it does not
    // use.
    if (m_UploadedToDevice && IsGfxDevice())
        GetGfxDevice().DeleteTextureName(m_TexID);
}

void ProceduralTexture::ReloadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    // Empty data next to a non-zero width is the normal state after an upload, so the bytes must
    // come from disk. Without a persistent manager nothing happens.
    if (m_BakedData.empty())
    {
        if (PersistentManager* persistent = GetPersistentManagerInstance())
            persistent->ReloadObjectFromDisk(this);
        return;
    }
    UploadBakedImage();
}
