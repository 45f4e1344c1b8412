/*
 * Keeps a volume's pixels in one system memory block, mip level after mip level and slice after
 * slice, and copies them to a device texture. A block comes from InitTexture3D or from reading in
 * Transfer; both check sizes and format before allocating. The pixel accessors work on that block
 * alone, so edits reach the device only through Apply3D or UploadTexture3D. ReleaseData drops the
 * block and the device texture together and clears m_TextureUploaded, which the next upload
 * consults.
 */
#include "Runtime/Graphics/Texture3D.h"

#include <algorithm>
#include <climits>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#define ErrorStringThis(msg) TAVRO_REPORT(msg, kError, GetInstanceID())

namespace
{
const int kNotEditableFlag = 0x10;
const int kMaxVolumeEdge = 1024;
// Volume formats are the uncompressed ones up to RGBA4444.
const int kLastVolumeFormat = 9;

// Zero passes so that an empty volume can be created. The upper limit is checked separately: 2048
// passes here and is refused later by the range test.
bool IsVolumeEdge(int v)
{
    return v == 0 || ::IsPowerOfTwo(v);
}
} // namespace

IMPLEMENT_CLASS(Texture3D, kTexture3DClassID)
IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

Texture3D::Texture3D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

Texture3D::~Texture3D()
{
    ReleaseData();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings = GLTextureSettings();
}

// Sums the first `levels` mip levels in 64 bits, since 1024x1024x1024 at 2 bytes per pixel already
// exceeds an int. Each edge halves per level but stops at 1, so a zero edge also counts as 1. At 4
// bytes per pixel, 4x2x1 with 3 levels gives 32 + 8 + 4 = 44 bytes.
int64_t Texture3D::ComputeVolumeSize(int levels, int width, int height, int depth, int format)
{
    const int64_t bpp = GetBytesPerPixel(format);
    int64_t total = 0;
    for (int i = 0; i < levels; ++i)
        total += bpp * std::max(width >> i, 1) * int64_t(std::max(height >> i, 1)) * std::max(depth >> i, 1);
    return total;
}

int Texture3D::CountDeviceMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
}

// The size of all levels before this one is its offset. For 4x2x1 at 4 bytes per pixel, level 0
// starts at 0, level 1 at 32 and level 2 at 40.
int64_t Texture3D::GetLevelOffset(int level) const
{
    return ComputeVolumeSize(level, m_Width, m_Height, m_Depth, int(m_Format));
}

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    // Goes straight to NamedObject, so the texture settings are transferred explicitly below. The
    // order of the calls is the stored layout.
    NamedObject::Transfer(transfer);
    transfer.TransferWithTypeString(m_Width, "m_Width", "int", kNotEditableFlag);
    transfer.TransferWithTypeString(m_Height, "m_Height", "int", kNotEditableFlag);
    transfer.TransferWithTypeString(m_Depth, "m_Depth", "int", kNotEditableFlag);
    transfer.Transfer(m_Format, "m_Format", kNotEditableFlag);
    transfer.Transfer(m_MipMap, "m_MipMap", kNotEditableFlag);
    // The flag before this is a bool; aligning puts the 32-bit data size back on a boundary.
    transfer.Align();
    transfer.Transfer(m_DataSize, "m_DataSize", kNotEditableFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");

    if constexpr (TransferFunction::IsReading())
    {
        SInt32 byteSize = 0;
        transfer.TransferTypeless(&byteSize, "image data", kHideInEditorMask);
        // ReleaseData zeroes m_DataSize, which has just been read, so the stored value is carried
        // across the call.
        const uint32_t storedDataSize = m_DataSize;
        ReleaseData();
        m_DataSize = storedDataSize;
        // The stored counts are checked against each other before anything
        // is allocated from them: a size, format or data size that does not
        // add up loads an empty volume instead of one that reads past its
        // pixels.
        const bool validSize = m_Width >= 0 && m_Width <= kMaxVolumeEdge && m_Height >= 0 &&
                               m_Height <= kMaxVolumeEdge && m_Depth >= 0 && m_Depth <= kMaxVolumeEdge;
        const bool validFormat = IsValidTextureFormat(int(m_Format)) && m_Format <= uint32_t(kLastVolumeFormat);
        // Stays 0 when size or format is invalid, so the level sum is never computed from
        // unchecked numbers.
        const int64_t needed =
            validSize && validFormat ? ComputeVolumeSize(CountDeviceMipmaps(), m_Width, m_Height, m_Depth, int(m_Format)) : 0;
        // Comparing in 64 bits keeps a negative byteSize from matching a large unsigned
        // m_DataSize. More data than the levels need is accepted, less is not.
        if (!validSize || !validFormat || int64_t(byteSize) != int64_t(m_DataSize) || int64_t(m_DataSize) < needed)
        {
            ErrorStringThis(FormatToString("Texture3D '%s': stored data of %d bytes (m_DataSize %u) does not hold "
                                             "%dx%dx%d format %u",
                                             GetName(), byteSize, m_DataSize, m_Width, m_Height, m_Depth, m_Format));
            // The block is still transferred, without a destination, so the sequence of calls is
            // the same as for a valid volume.
            transfer.TransferTypelessData(byteSize, nullptr);
            m_Width = m_Height = m_Depth = 0;
            m_DataSize = 0;
            m_MipMap = false;
            if (!validFormat)
                m_Format = kTexFormatARGB32;
        }
        else
        {
            // One pixel of room is allocated past the data; m_DataSize does not include it.
            m_TexData = static_cast<uint8_t*>(TAVRO_MALLOC_ALIGNED(
                kMemTexture, size_t(m_DataSize) + size_t(std::max(GetBytesPerPixel(int(m_Format)), 1)), 32));
            transfer.TransferTypelessData(byteSize, m_TexData);
        }
        // Texel sizes are not stored, so they are derived again here. An empty volume gets 1
        // instead of a division by zero.
        m_TexelSizeX = m_Width > 0 ? 1.0F / float(m_Width) : 1.0F;
        m_TexelSizeY = m_Height > 0 ? 1.0F / float(m_Height) : 1.0F;
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        SInt32 byteSize = m_TexData != nullptr ? SInt32(m_DataSize) : 0;
        transfer.TransferTypeless(&byteSize, "image data", kHideInEditorMask);
        transfer.TransferTypelessData(byteSize, m_TexData);
    }
    else
    {
        // Transfers that neither read nor write still visit the data block, as an empty one, so
        // they see the same fields.
        SInt32 byteSize = 0;
        transfer.TransferTypeless(&byteSize, "image data", kHideInEditorMask);
        transfer.TransferTypelessData(byteSize, nullptr);
    }
}

void Texture3D::ReleaseData()
{
    TAVRO_FREE(kMemTexture, m_TexData);
    m_TexData = nullptr;
    m_DataSize = 0;
    // The device texture is deleted only if one was uploaded and a device still exists; the flag
    // is cleared either way.
    if (m_TextureUploaded && IsGfxDevice())
        GetGfxDevice().DeleteTextureName(m_TexID);
    m_TextureUploaded = false;
}

// Replaces the volume with one of the given layout. The pixels are not filled and nothing is
// uploaded here. On any failure the previous volume stays intact, because the old data is released
// only after the new allocation has succeeded.
bool Texture3D::InitTexture3D(int width, int height, int depth, int format, bool mipMap)
{
    if (!IsVolumeEdge(width) || !IsVolumeEdge(height) || !IsVolumeEdge(depth))
    {
        ErrorStringThis("Texture3D has non-power of two size");
        return false;
    }
    if (format > kLastVolumeFormat || !IsValidTextureFormat(format))
    {
        ErrorStringThis("Invalid texture foramt for Texture3D");
        return false;
    }
    // The unsigned cast turns a negative width into a huge one, so a single comparison covers both
    // ends of the range.
    if (unsigned(width) > unsigned(kMaxVolumeEdge) || height < 0 || height > kMaxVolumeEdge || depth < 0 ||
        depth > kMaxVolumeEdge)
    {
        ErrorStringThis("Texture3D has out of range widht / height / depth");
        return false;
    }
    const int levels = mipMap ? CalculateMipMapCount3D(width, height, depth) : 1;
    // 1024^3 pixels of 16 bytes do not fit the stored 32-bit data size.
    const int64_t size = ComputeVolumeSize(levels, width, height, depth, format);
    // The limit includes the extra pixel allocated below. It also keeps the size valid as the int
    // passed to the device and the signed count written by Transfer.
    if (size + GetBytesPerPixel(format) > int64_t(INT_MAX))
    {
        ErrorStringThis(FormatToString("Texture3D of %dx%dx%d format %d needs %lld bytes, more than a texture can "
                                         "hold",
                                         width, height, depth, format, (long long)size));
        return false;
    }
    uint8_t* data = static_cast<uint8_t*>(
        TAVRO_MALLOC_ALIGNED(kMemTexture, size_t(size) + size_t(GetBytesPerPixel(format)), 32));
    if (data == nullptr)
        return false;
    ReleaseData();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = uint32_t(format);
    m_MipMap = mipMap;
    m_TexData = data;
    m_DataSize = uint32_t(size);
    m_TexelSizeX = width > 0 ? 1.0F / float(width) : 1.0F;
    m_TexelSizeY = height > 0 ? 1.0F / float(height) : 1.0F;
    return true;
}

void Texture3D::OnAwake(int mode)
{
    if ((mode == 0 || mode == 4) && m_TexData == nullptr)
        return;
    UploadTexture3D(false);
}

// Does nothing without 3D texture support, a device or pixels, and then leaves m_TextureUploaded
// as it was.
void Texture3D::UploadTexture3D(bool full)
{
    if (!DeviceCaps.has3DTextures || !IsGfxDevice() || m_TexData == nullptr)
        return;
    // The last argument is 1 for a full upload or when nothing has been uploaded since the last
    // ReleaseData, otherwise 0.
    GetGfxDevice().UploadImage3D(m_TexID, m_TexData, int(m_DataSize), m_Width, m_Height, m_Depth, int(m_Format),
                                 CountDeviceMipmaps(), (full || !m_TextureUploaded) ? 1U : 0U);
    ApplySettings();
    m_TextureUploaded = true;
}

// Mip levels are rebuilt before the upload so that the device receives them along with the edited
// level 0.
void Texture3D::Apply3D(bool rebuildMipMaps)
{
    if (rebuildMipMaps)
        RebuildMipMap3D();
    UploadTexture3D(false);
}

void Texture3D::RebuildMipMap3D()
{
    if (!m_MipMap || m_TexData == nullptr)
        return;
    if (IsCompressedTextureFormat(int(m_Format)))
    {
        ErrorStringThis("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    // Works in place: the smaller levels lie behind level 0 in the same block, so their previous
    // contents are overwritten.
    CreateMipMap(m_TexData, m_Width, m_Height, m_Depth, int(m_Format));
}

// Refuses a volume with a zero edge even though InitTexture3D allocates a block for it. Without a
// mip chain only level 0 is accepted.
bool Texture3D::CheckLevelAccess(int mipLevel) const
{
    if (m_TexData == nullptr || m_Width <= 0 || m_Height <= 0 || m_Depth <= 0)
    {
        ErrorStringThis("Texture has no data");
        return false;
    }
    if (mipLevel < 0 || mipLevel >= CountDeviceMipmaps())
    {
        ErrorStringThis("Invalid mip level");
        return false;
    }
    return true;
}

// `out` must hold the level's full width x height x depth colors. A null `out` counts as success
// and reads nothing.
bool Texture3D::GetPixels3D(ColorRGBAf* out, int mipLevel) const
{
    if (out == nullptr)
        return true;
    if (!CheckLevelAccess(mipLevel))
        return false;
    const int w = std::max(m_Width >> mipLevel, 1), h = std::max(m_Height >> mipLevel, 1),
              d = std::max(m_Depth >> mipLevel, 1);
    // The slices stacked make one image of w x (h x d) rows.
    return GetImagePixelBlock(m_TexData + GetLevelOffset(mipLevel), w, h * d, int(m_Format), 0, 0, w, h * d, out);
}

// Writes from the start of the level, treating its slices as one tall image: level 1 of 8x8x4 is
// 4x4x2, addressed as 4 wide and 8 rows high. No colors counts as success. Smaller levels and the
// device copy stay unchanged until Apply3D.
bool Texture3D::SetPixels3D(int colorCount, const ColorRGBAf* colors, int mipLevel)
{
    if (colorCount == 0 || colors == nullptr)
        return true;
    if (!CheckLevelAccess(mipLevel))
        return false;
    const int w = std::max(m_Width >> mipLevel, 1), h = std::max(m_Height >> mipLevel, 1),
              d = std::max(m_Depth >> mipLevel, 1);
    return SetImagePixelBlock(m_TexData + GetLevelOffset(mipLevel), w, h * d, int(m_Format), 0, 0, w, h * d,
                              colorCount, colors);
}

// Only the first slice of level 0 is used, scaled bilinearly to the destination; the image index
// is ignored.
bool Texture3D::ExtractImage(const PixelImageRef& destination, int) const
{
    if (m_TexData == nullptr || m_Width == 0 || m_Height == 0)
        return false;
    PixelImageRef slice(int(m_Format), m_Width, m_Height, ComputeRowBytes(m_Width, int(m_Format)), m_TexData);
    return destination.BlitFrom(slice, kImageBlitBilinear);
}
