/*
 * Holds the pixels of a 2D texture in memory and brings them to the graphics device. Pixels arrive
 * through InitTexture or through Transfer, which checks a stored layout before using it; scripts
 * then change them in memory, and Apply sends them on. A texture whose size is not a power of two
 * is uploaded twice, stretched under m_TexID and padded under m_UnscaledTexID. Textures read on
 * the loading thread wait in a locked queue until UploadPendingTextures runs. After an upload, the
 * pixels of a non-readable texture are released, so a later reload has to go back to disk.
 */
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/RenderViewServices.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

// Errors about this texture, with its instance ID.
#define ErrorStringThis(msg) TAVRO_REPORT(msg, kError, GetInstanceID())

namespace
{
// Meta flag of the stored fields an editor shows but does not let one edit.
const int kNotEditableFlag = 0x10;
// Bounds both new and loaded textures. A full-size ARGBFloat image of 1,600,000,000 bytes still
// fits the 32-bit sizes, but its power-of-two copy does not, which is why UploadTexture has a
// check of its own.
const int kMaxTextureEdge = 10000;
const int kMaxImageCount = 6;
// Above this many queued bytes the queue stays locked while they upload.
const int64_t kLargeUploadBatchBytes = 0x80000;
// Image data from this size up is mapped from its file when it can be; a
// smaller copy costs less than a mapping.
const SInt32 kMappedImageDataBytes = 0x10000;

// The loading thread queues the textures it has read; the main thread
// uploads them. Created by this file's static initialiser.
Mutex gPendingUploadMutex;
// Holds plain pointers without owning them. It may be touched only under gPendingUploadMutex, and
// the destructor takes its texture out.
std::vector<Texture2D*> gPendingUploads;

// Rounds down, so 5 gives 2. Values of 1 or less give 0, which lets ExtractImage pass an empty
// size without a special case.
int FloorLog2(int v)
{
    int r = 0;
    while (v > 1)
    {
        v >>= 1;
        ++r;
    }
    return r;
}

const char* const kUnsupportedPixelFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
} // namespace

IMPLEMENT_CLASS(Texture2D, kTexture2DClassID)
IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

Texture2D* ConstructTexture2D(void* storage, MemLabelId label, ObjectCreationMode mode)
{
    return new (storage) Texture2D(label, mode);
}

// The second name is taken for every texture, although it is put to use only when an upload finds
// a size that is not a power of two.
Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode),
      m_UnscaledTexID(IsGfxDevice() ? GetGfxDevice().AllocTextureName() : AllocGlobalTextureName())
{
}

Texture2D::~Texture2D()
{
    // A texture destroyed before the main thread uploaded it must not stay
    // in the queue as a dangling pointer.
    {
        Mutex::AutoLock lock(gPendingUploadMutex);
        // Removes every entry for this texture, since ThreadAwake adds one without looking for an
        // earlier one.
        gPendingUploads.erase(std::remove(gPendingUploads.begin(), gPendingUploads.end(), this),
                              gPendingUploads.end());
    }
    ReleaseData();
    // The device copies must go while both names are still held. The unscaled name is given back
    // next, and the base destructor returns m_TexID last.
    ReleaseDeviceCopies();
    if (IsGfxDevice())
        GetGfxDevice().ReleaseTextureName(m_UnscaledTexID);
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings = GLTextureSettings();
}

// The order of the calls is the stored format, so moving, adding or dropping a field changes how
// existing data is read. The pixel data comes last and is handled by direction: reading checks it
// and takes ownership, writing emits what is in memory, and other transfers only visit the field.
template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kNotEditableFlag);
    transfer.Transfer(m_Height, "m_Height", kNotEditableFlag);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", kNotEditableFlag);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", kHideInEditorMask);
    transfer.Transfer(m_MipMap, "m_MipMap", kNotEditableFlag);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kNotEditableFlag);
    // Pads after the one-byte flags so that the fields from m_ImageCount on start aligned. Without
    // it, they would all shift.
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", kNotEditableFlag);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kHideInEditorMask);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    if constexpr (TransferFunction::IsReading())
    {
        SInt32 byteSize = 0;
        transfer.TransferTypeless(&byteSize, "image data", kHideInEditorMask);
        // An object can be read again over its old contents, so the previous pixels and device
        // copies go before new ones are stored. ReleaseData depends on the pointer and the
        // mapping, not on the size fields that have just been overwritten.
        ReleaseData();
        ReleaseDeviceCopies();
        if (!ValidateLoadedLayout(byteSize))
        {
            // A corrupt or truncated asset becomes an empty texture: nothing
            // is allocated from its counts and no upload reads past the data.
            ErrorStringThis(FormatToString("Texture2D '%s': stored image data of %d bytes does not match %dx%d "
                                             "format %d, %d images of %d bytes",
                                             GetName(), byteSize, m_Width, m_Height, m_TextureFormat, m_ImageCount,
                                             m_CompleteImageSize));
            transfer.TransferTypelessData(byteSize, nullptr);
            m_Width = m_Height = 0;
            m_ImageCount = 0;
            m_CompleteImageSize = 0;
            m_MipMap = false;
            // Leaves a valid format behind, because later size calculations look the number up
            // even for an empty texture.
            if (!IsValidTextureFormat(m_TextureFormat))
                m_TextureFormat = kTexFormatARGB32;
        }
        else
        {
            // Conversions may read one pixel past the end.
            const size_t readablePast = size_t(std::max(GetBytesPerPixel(m_TextureFormat), 1));
            // Large images are mapped from their file rather than copied:
            // most are uploaded once and released, and the headless players
            // never read them at all.
            if (byteSize >= kMappedImageDataBytes)
                m_TexData = transfer.MapTypelessData(byteSize, readablePast, m_TexDataMapping);
            // Reached with null when the data is below the threshold or could not be mapped. A
            // 256x256 Alpha8 image is exactly 65536 bytes and is tried as a mapping; 255x256 is
            // copied.
            if (m_TexData == nullptr)
            {
                m_TexData = static_cast<uint8_t*>(
                    TAVRO_MALLOC_ALIGNED(kMemTexture, size_t(byteSize) + readablePast, 32));
                transfer.TransferTypelessData(byteSize, m_TexData);
            }
        }
        // The creation flags are not stored. Only the mip-map flag can be restored from the
        // fields, so a loaded texture starts without the others.
        m_CreationFlags = m_MipMap ? kTextureMipMap : 0;
        UpdateDerivedSizes();
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        // Multiplies in 64 bits before narrowing. A texture without pixels in memory writes a
        // count of 0.
        SInt32 byteSize = m_TexData != nullptr ? SInt32(int64_t(m_CompleteImageSize) * m_ImageCount) : 0;
        transfer.TransferTypeless(&byteSize, "image data", kHideInEditorMask);
        transfer.TransferTypelessData(byteSize, m_TexData);
    }
    else
    {
        SInt32 byteSize = 0;
        transfer.TransferTypeless(&byteSize, "image data", kHideInEditorMask);
        transfer.TransferTypelessData(byteSize, nullptr);
    }
}

// Decides whether the loaded counts can be trusted to index the data. Ranges come first, so the
// products below stay small enough for 64 bits. The byte count must match exactly, while each
// image may be larger than its levels need: a 4x4 RGBA32 chain needs 64 + 16 + 4 = 84 bytes.
bool Texture2D::ValidateLoadedLayout(int64_t dataBytes) const
{
    if (m_Width < 0 || m_Width > kMaxTextureEdge || m_Height < 0 || m_Height > kMaxTextureEdge ||
        m_ImageCount < 0 || m_ImageCount > kMaxImageCount || !IsValidTextureFormat(m_TextureFormat) ||
        m_CompleteImageSize < 0)
        return false;
    if (dataBytes != int64_t(m_CompleteImageSize) * m_ImageCount)
        return false;
    // An empty texture has no levels to measure, so agreement of the byte counts is enough.
    if (m_ImageCount == 0 || m_Width == 0 || m_Height == 0)
        return true;
    const int64_t needed = m_MipMap ? ComputeMipmapSize(m_Width, m_Height, m_TextureFormat)
                                    : ComputeTextureSize(m_Width, m_Height, m_TextureFormat);
    return m_CompleteImageSize >= needed;
}

// Must follow every change of m_Width or m_Height, as uploads and mip counts rely on these values.
// A 5x4 texture gets a device size of 8x4, is not a power of two, and has texel sizes of 0.125 and
// 0.25. A device size of 0 gives 1.0 to avoid dividing by zero.
void Texture2D::UpdateDerivedSizes()
{
    m_GLWidth = NextPowerOfTwo(m_Width);
    m_GLHeight = NextPowerOfTwo(m_Height);
    m_PowerOfTwo = ::IsPowerOfTwo(m_Width) && ::IsPowerOfTwo(m_Height);
    m_TexelSizeX = m_GLWidth > 0 ? 1.0F / float(m_GLWidth) : 1.0F;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0F / float(m_GLHeight) : 1.0F;
}

void Texture2D::ReleaseData()
{
    // The pixels are either a view of a file or a heap block, and each has to be given back in its
    // own way. The size fields are left for the caller to adjust.
    if (m_TexDataMapping.IsMapped())
        UnmapFileBytes(m_TexDataMapping);
    else
        TAVRO_FREE(kMemTexture, m_TexData);
    m_TexData = nullptr;
}

// Deletes what the device stores under the two names but keeps the names themselves for the next
// upload. Clearing the flags makes GetUploadFlags treat that upload as a first one.
void Texture2D::ReleaseDeviceCopies()
{
    if (m_TextureUploaded && IsGfxDevice())
        GetGfxDevice().DeleteTextureName(m_TexID);
    m_TextureUploaded = false;
    if (m_UnscaledTextureUploaded && IsGfxDevice())
        GetGfxDevice().DeleteTextureName(m_UnscaledTexID);
    m_UnscaledTextureUploaded = false;
}

// Every check and the allocation come before the old pixels are released, so a refused call leaves
// the texture as it was. The new pixels exist in memory only until something uploads them.
bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount)
{
    // The unsigned comparison also catches a negative width: -1 becomes 4294967295, far above the
    // limit.
    if (unsigned(width) > unsigned(kMaxTextureEdge) || height < 0 || height > kMaxTextureEdge)
    {
        ErrorStringThis("Texture has out of range widht / height");
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringThis("TextureFormat is invalid!");
        return false;
    }
    const int64_t imageSize =
        (flags & kTextureMipMap) ? ComputeMipmapSize(width, height, format) : ComputeTextureSize(width, height, format);
    // Computed in 64 bits because sizes are kept as int. One 10000x10000 ARGBFloat image of
    // 1,600,000,000 bytes passes; two would come to 3,200,000,000 and are refused, without a
    // message.
    const int64_t total = imageSize * int64_t(imageCount);
    if (imageCount < 0 || total > INT_MAX || total + GetBytesPerPixel(format) > INT_MAX)
        return false;
    uint8_t* data = static_cast<uint8_t*>(
        TAVRO_MALLOC_ALIGNED(kMemTexture, size_t(total) + size_t(std::max(GetBytesPerPixel(format), 1)), 32));
    // The old pixels go in either case; with kTextureKeepPreviousData the
    // device copies stay until the next upload replaces them.
    ReleaseData();
    if (!(flags & kTextureKeepPreviousData))
        ReleaseDeviceCopies();
    m_TexData = data;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = int(imageSize);
    m_CreationFlags = flags;
    m_MipMap = (flags & kTextureMipMap) != 0;
    m_ImageCount = imageCount;
    UpdateDerivedSizes();
    return true;
}

int Texture2D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

// Counts levels of the power-of-two size, which can be more than are stored: 5x5 halves through 5,
// 2 and 1, while its 8x8 device size has the four levels 8, 4, 2 and 1.
int Texture2D::CountDeviceMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
}

// A power-of-two texture has no separate unscaled copy, so its ordinary name serves for both.
TextureName Texture2D::GetUnscaledTextureName() const
{
    return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID;
}

// Images lie one after another, each with its whole mip chain. Nothing is checked here; callers
// must have tested the pointer and the index.
const uint8_t* Texture2D::GetImageData(int imageIndex) const
{
    return m_TexData + size_t(imageIndex) * size_t(m_CompleteImageSize);
}

// Adds up the levels before the requested one. For 4x4 RGBA32, level 2 starts at 64 + 16 = 80, and
// level 0 at 0.
int Texture2D::GetMipLevelOffset(int mipLevel) const
{
    return ComputeMipLevelsSize(m_Width, m_Height, m_TextureFormat, mipLevel);
}

// Overrides the base version so that a sampler change reaches both device copies.
void Texture2D::ApplySettings()
{
    Texture::ApplySettings();
    if (m_UnscaledTextureUploaded)
        ApplySettingsToName(m_UnscaledTexID);
}

void Texture2D::OnAwake(int mode)
{
    // Without pixels these two modes end quietly, where UploadTexture would report an error.
    if ((mode == 0 || mode == 4) && m_TexData == nullptr)
        return;
    if ((mode & 2) && m_TextureUploaded)
        return;
    UploadTexture(false);
}

void Texture2D::ThreadAwake()
{
    {
        // The loading thread does no more than queue the pointer, since uploads belong to the main
        // thread.
        Mutex::AutoLock lock(gPendingUploadMutex);
        gPendingUploads.push_back(this);
    }
    // The main thread drains the queue at its next integration step; the
    // reading thread goes on at once (it used to sleep a millisecond per
    // texture, which at start-up is on the main thread itself).
}

namespace
{
// Main thread only, as the scripts that read it.
bool gScreenReadAllowed = true;
} // namespace

bool Texture2D::IsScreenReadAllowed()
{
    return gScreenReadAllowed;
}

void Texture2D::SetScreenReadAllowed(bool allowed)
{
    gScreenReadAllowed = allowed;
}

void Texture2D::UploadPendingTextures()
{
    gPendingUploadMutex.Lock();
    std::vector<Texture2D*> queued;
    // Swapping empties the shared queue in one step, so textures queued after the unlock wait for
    // the next call.
    queued.swap(gPendingUploads);
    int64_t bytes = 0;
    for (Texture2D* texture : queued)
        bytes += texture->m_CompleteImageSize;
    // A large batch keeps the loading thread from queueing more while it
    // uploads; the destructor's removal waits for the same lock, so no
    // texture in the batch can be freed under us.
    bool locked = true;
    // The limit is 524288 bytes, counted with one image per texture. Two 256x256 RGBA32 textures
    // without mip maps reach exactly that and release the lock; a third keeps it held.
    if (queued.empty() || bytes <= kLargeUploadBatchBytes)
    {
        gPendingUploadMutex.Unlock();
        locked = false;
    }
    // Entries whose pixels are already gone are passed over, as uploading them would only log an
    // error.
    for (Texture2D* texture : queued)
        if (texture->m_TexData != nullptr)
            texture->UploadTexture(false);
    if (locked)
        gPendingUploadMutex.Unlock();
}

size_t Texture2D::GetPendingUploadCount()
{
    Mutex::AutoLock lock(gPendingUploadMutex);
    return gPendingUploads.size();
}

// Bit 1 asks for a complete upload, needed when forced or when the device holds nothing under that
// name yet. Bit 2 passes on a creation flag. An ordinary update of an uploaded texture without
// that flag gives 0.
int Texture2D::GetUploadFlags(bool full, bool uploaded) const
{
    return ((full || !uploaded) ? 1 : 0) | ((m_CreationFlags & kTextureUploadFlag2) ? 2 : 0);
}

// Sends all images and levels to the device. Missing pixels are reported as an error, while an
// empty texture or an absent device returns false quietly. Power-of-two pixels go up as they are;
// other sizes first get two temporary copies at the device size. Non-readable textures lose their
// pixels at the end, so a second call needs them loaded again.
bool Texture2D::UploadTexture(bool full)
{
    if (m_TexData == nullptr)
    {
        ErrorStringThis("No Texture memory available to upload");
        return false;
    }
    if (m_Width == 0 || m_Height == 0 || m_ImageCount == 0 || !IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    const int deviceMips = CountDeviceMipmaps();
    const uint8_t* scaledData = m_TexData;
    const uint8_t* paddedData = m_TexData;
    int scaledFormat = m_TextureFormat;
    int scaledSize = m_CompleteImageSize;
    int paddedSize = m_CompleteImageSize;
    uint8_t* scaled = nullptr;
    uint8_t* padded = nullptr;
    if (m_PowerOfTwo)
    {
        // Also restores a positive vertical texel size, whatever sign SetTexelSizeYSign has given
        // it before.
        m_TexelSizeX = 1.0F / float(m_Width);
        m_TexelSizeY = 1.0F / float(m_Height);
    }
    else
    {
        const bool compressed = IsCompressedTextureFormat(m_TextureFormat);
        // The copies are the power-of-two size: a large float texture (a
        // script's 10000 x 10000 ARGBFloat) needs more bytes than the
        // 32-bit sizes of the upload can count.
        const int64_t texelBytes = std::max(4, GetBytesPerPixel(m_TextureFormat));
        int64_t copyBytes = 0;
        // Adds up the whole chain in 64 bits. A 10000x10000 ARGBFloat image becomes 16384x16384 at
        // 16 bytes, so level 0 alone needs 4294967296 bytes and the upload is refused. At least 4
        // bytes a pixel are assumed because compressed images are unpacked to RGBA32.
        for (int level = 0; level < deviceMips; ++level)
            copyBytes += int64_t(std::max(m_GLWidth >> level, 1)) * std::max(m_GLHeight >> level, 1) * texelBytes;
        if (copyBytes * m_ImageCount > int64_t(INT_MAX))
        {
            ErrorStringThis(FormatToString("Texture '%s' of %dx%d format %d is too large to upload as %dx%d",
                                           GetName(), m_Width, m_Height, m_TextureFormat, m_GLWidth, m_GLHeight));
            return false;
        }
        // Stretching needs separate pixels, so the scaled copy of a compressed texture is RGBA32.
        // The padded copy can keep its blocks and its format.
        scaledFormat = compressed ? int(kTexFormatRGBA32) : m_TextureFormat;
        scaledSize = ComputeMipLevelsSize(m_GLWidth, m_GLHeight, scaledFormat, deviceMips);
        paddedSize = ComputeMipLevelsSize(m_GLWidth, m_GLHeight, m_TextureFormat, deviceMips);
        scaled = static_cast<uint8_t*>(TAVRO_MALLOC_ALIGNED(
            kMemTexture, size_t(scaledSize) * m_ImageCount + GetBytesPerPixel(scaledFormat) + 16, 32));
        padded = static_cast<uint8_t*>(TAVRO_MALLOC_ALIGNED(
            kMemTexture, size_t(paddedSize) * m_ImageCount + GetBytesPerPixel(m_TextureFormat) + 16, 32));
        const int sourceLevels = CountMipmaps();
        for (int image = 0; image < m_ImageCount; ++image)
        {
            // The two copies advance separately because their formats, and so their level sizes,
            // can differ.
            size_t scaledOffset = size_t(image) * scaledSize, paddedOffset = size_t(image) * paddedSize;
            for (int level = 0; level < deviceMips; ++level)
            {
                const int w = std::max(m_GLWidth >> level, 1), h = std::max(m_GLHeight >> level, 1);
                // Each level is scaled straight from the stored pixels; ExtractImage picks the
                // best stored level for the size asked.
                ExtractImage(PixelImageRef(scaledFormat, w, h, ComputeRowBytes(w, scaledFormat), scaled + scaledOffset),
                             image, true);
                // The device chain can be longer than the stored one, in which case the last
                // stored level is used again. For 5x5 with mip maps, device levels 0 to 3 take
                // stored levels 0, 1, 2 and 2.
                const int sourceLevel = std::min(level, sourceLevels - 1);
                const int sw = std::max(m_Width >> sourceLevel, 1), sh = std::max(m_Height >> sourceLevel, 1);
                const uint8_t* source = GetImageData(image) + GetMipLevelOffset(sourceLevel);
                if (compressed)
                {
                    // Compressed data cannot be blitted pixel by pixel, so whole blocks are moved
                    // and extended to the larger size.
                    CopyCompressedBlocksPadded(m_TextureFormat, source, sw, sh, padded + paddedOffset, w, h, true);
                }
                else
                {
                    PixelImageRef destination(m_TextureFormat, w, h, ComputeRowBytes(w, m_TextureFormat),
                                              padded + paddedOffset);
                    destination.BlitFrom(PixelImageRef(m_TextureFormat, sw, sh, ComputeRowBytes(sw, m_TextureFormat),
                                                       const_cast<uint8_t*>(source)),
                                         kImageBlitCopy);
                    // The blit copies without scaling, so a 5x5 level covers only part of its 8x8
                    // destination. The two sizes tell the padding where the real pixels end.
                    PadImageBorder(destination, std::min(sw, w), std::min(sh, h));
                }
                scaledOffset += ComputeTextureSize(w, h, scaledFormat);
                paddedOffset += ComputeTextureSize(w, h, m_TextureFormat);
            }
        }
        scaledData = scaled;
        paddedData = padded;
    }

    const int limit = GetMasterTextureLimit();
    const int colorSpace = GetUploadColorSpace();
    device.UploadImage2D(m_TexID, GetDimension(), scaledData, scaledSize, m_GLWidth, m_GLHeight, scaledFormat,
                         deviceMips, uint32_t(GetUploadFlags(full, m_TextureUploaded)), limit, m_LightmapFormat,
                         colorSpace);
    ApplySettingsToName(m_TexID);
    m_TextureUploaded = true;
    if (!m_PowerOfTwo)
    {
        // Read before the uploaded flag is set on the next line; the other way round, a first
        // upload would be announced as an update.
        const uint32_t flags = uint32_t(GetUploadFlags(full, m_UnscaledTextureUploaded));
        m_UnscaledTextureUploaded = true;
        device.UploadImage2D(m_UnscaledTexID, GetDimension(), paddedData, paddedSize, m_GLWidth, m_GLHeight,
                             m_TextureFormat, deviceMips, flags, limit, m_LightmapFormat, colorSpace);
        ApplySettingsToName(m_UnscaledTexID);
    }
    // The copies serve both uploads, so they are freed only after the second one.
    TAVRO_FREE(kMemTexture, scaled);
    TAVRO_FREE(kMemTexture, padded);
    if (!m_IsReadable)
    {
        ReleaseData();
        // With the pixels gone the size must not describe them any longer. GetImageData and the
        // byte count in Transfer are both based on it.
        m_CompleteImageSize = 0;
    }
    return true;
}

void Texture2D::UpdateImageData()
{
    // The lower levels have to be rebuilt before the upload, or the device would receive new
    // pixels at level 0 and old ones below.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringThis("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    // Works in place: each image's smaller levels are overwritten from its level 0, so changes
    // written straight into those levels are lost.
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(m_TexData + size_t(image) * m_CompleteImageSize, m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::ReloadToGfxDevice()
{
    // Set by Apply when it gives up the pixels of a texture. Its contents may exist nowhere but on
    // the device, so there is nothing to reload from.
    if (m_IsUnreloadable)
        return;
    if (m_TexData != nullptr || m_IsReadable)
    {
        // Dropping the old copies first, together with a full upload, makes the device start again
        // from nothing, as needed after a reset.
        ReleaseDeviceCopies();
        UploadTexture(true);
        return;
    }
    // The pixels were dropped after the first upload: read the asset again,
    // keeping sampler changes made at run time.
    const GLTextureSettings settings = m_TextureSettings;
    if (PersistentManager* persistent = GetPersistentManagerInstance())
        persistent->ReloadObjectFromDisk(this);
    // Reading the asset runs Transfer, which overwrites the settings with the stored ones. The
    // saved values are put back and sent to the device again.
    m_TextureSettings = settings;
    ApplySettings();
}

bool Texture2D::ExtractImage(const PixelImageRef& destination, int imageIndex) const
{
    return ExtractImage(destination, imageIndex, true);
}

// Fills the destination from the stored level that suits its size. With scale the level is
// stretched to fit; without it the pixels are copied one to one and the border is padded. It reads
// memory, not the device, so it fails once the pixels have been released.
bool Texture2D::ExtractImage(const PixelImageRef& destination, int imageIndex, bool scale) const
{
    if (m_TexData == nullptr || imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringThis("Texture is not accessible.");
        return false;
    }
    if (!destination.HasData())
        return false;
    // Takes the larger of the two reductions, and no less than 0 for a bigger destination. From
    // 256x64 to 32x32 the widths differ by 8 - 5 = 3 and the heights by 6 - 5 = 1, so level 3 of
    // 32x8 is used, if it is stored.
    int level = std::max({0, FloorLog2(m_Width) - FloorLog2(destination.GetWidth()),
                          FloorLog2(m_Height) - FloorLog2(destination.GetHeight())});
    level = std::min(level, CountMipmaps() - 1);
    const int w = std::max(m_Width >> level, 1), h = std::max(m_Height >> level, 1);
    const uint8_t* data = GetImageData(imageIndex) + GetMipLevelOffset(level);
    // Declared outside the branch because source refers to its pixels until the blit below has
    // finished.
    PixelImage decoded;
    PixelImageRef source;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        decoded.SetImageSize(w, h, kTexFormatRGBA32, true);
        if (!DecompressTextureLevelToRGBA32(m_TextureFormat, w, h, data, decoded.GetData()))
            return false;
        source = decoded;
    }
    else
    {
        source.Init(m_TextureFormat, w, h, ComputeRowBytes(w, m_TextureFormat), const_cast<uint8_t*>(data));
    }
    if (scale)
    {
        destination.BlitFrom(source, kImageBlitBilinear);
    }
    else
    {
        destination.BlitFrom(source, kImageBlitCopy);
        PadImageBorder(destination, std::min(w, destination.GetWidth()), std::min(h, destination.GetHeight()));
    }
    return true;
}

// Returns a view into the stored pixels, not a copy, so writing through it changes the texture and
// releasing the data leaves it dangling. Compressed formats and bad indices give false without a
// message; callers report in their own words.
bool Texture2D::GetMipImage(PixelImageRef& out, int imageIndex, int mipLevel) const
{
    if (m_TexData == nullptr || IsCompressedTextureFormat(m_TextureFormat) || imageIndex < 0 ||
        imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= CountMipmaps())
        return false;
    const int w = std::max(m_Width >> mipLevel, 1), h = std::max(m_Height >> mipLevel, 1);
    out.Init(m_TextureFormat, w, h, ComputeRowBytes(w, m_TextureFormat),
             const_cast<uint8_t*>(GetImageData(imageIndex) + GetMipLevelOffset(mipLevel)));
    return out.HasData();
}

bool Texture2D::CheckPixelAccess() const
{
    // A texture of no pixels (0 passes the power-of-two test of cube maps)
    // has nothing to touch.
    if (m_TexData != nullptr && m_Width > 0 && m_Height > 0)
        return true;
    // No pixels means different things to the user: a readable texture was never filled, while a
    // non-readable one has given up its pixels after the upload.
    if (m_IsReadable)
        ErrorStringThis(FormatToString("Texture '%s' has no data", GetName()));
    else
        ErrorStringThis(FormatToString("Texture '%s' is not readable, the texture memory can not be accessed from "
                                         "scripts. You can make the texture readable in the Texture Import Settings.",
                                         GetName()));
    return false;
}

ColorRGBAf Texture2D::GetPixel(int imageIndex, int x, int y) const
{
    // White is the answer for every failed read, so callers always get a usable colour.
    const ColorRGBAf white(1.0F, 1.0F, 1.0F, 1.0F);
    if (!CheckPixelAccess())
        return white;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringThis(FormatToString("GetPixel called on an undefined image (valid values are 0 - %d",
                                         m_ImageCount - 1));
        return white;
    }
    // The colour passes through 8 bits a channel, so a float texture is rounded here too: a
    // channel byte of 128 comes back as about 0.502. GetPixelBilinear receives floats directly.
    uint8_t pixel[4];
    GetImagePixel(pixel, GetImageData(imageIndex), m_Width, m_Height, m_TextureFormat,
                  m_TextureSettings.m_WrapMode == kTexWrapClamp, x, y);
    return ColorRGBAf(pixel[0] / 255.0F, pixel[1] / 255.0F, pixel[2] / 255.0F, pixel[3] / 255.0F);
}

ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    ColorRGBAf result(1.0F, 1.0F, 1.0F, 1.0F);
    if (!CheckPixelAccess())
        return result;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringThis(FormatToString("GetPixelBilinear called on an undefined image (valid values are 0 - %d",
                                         m_ImageCount - 1));
        return result;
    }
    GetImagePixelBilinear(result, GetImageData(imageIndex), m_Width, m_Height, m_TextureFormat,
                          m_TextureSettings.m_WrapMode == kTexWrapClamp, u, v);
    return result;
}

// Changes level 0 in memory and nothing else. The smaller levels and the device keep their old
// contents until Apply is called.
void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (!CheckPixelAccess())
        return;
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringThis(FormatToString("SetPixel called on an undefined image (valid values are 0 - %d",
                                         m_ImageCount - 1));
        return;
    }
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringThis(kUnsupportedPixelFormat);
        return;
    }
    PixelImageRef image;
    if (!GetMipImage(image, imageIndex, 0))
    {
        ErrorStringThis("Unable to retrieve image reference");
        return;
    }
    SetImagePixel(image, x, y, m_TextureSettings.m_WrapMode == kTexWrapClamp, color);
}

bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* out,
                          int imageIndex) const
{
    if (!CheckPixelAccess())
        return false;
    // An empty block succeeds before the level and image are looked at, so even an invalid level
    // returns true here. SetPixels keeps the same order.
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        ErrorStringThis("Invalid mip level");
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
        return false;
    const int w = std::max(m_Width >> mipLevel, 1), h = std::max(m_Height >> mipLevel, 1);
    return GetImagePixelBlock(GetImageData(imageIndex) + GetMipLevelOffset(mipLevel), w, h, m_TextureFormat, x, y,
                              blockWidth, blockHeight, out);
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors,
                          int mipLevel, int imageIndex)
{
    if (!CheckPixelAccess())
        return false;
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        ErrorStringThis("Invalid mip level");
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
        return false;
    // Position and block size count in pixels of the chosen level, not of the full texture: level
    // 1 of 16x8 is 8x4. Only that level is written, and the others are left alone.
    const int w = std::max(m_Width >> mipLevel, 1), h = std::max(m_Height >> mipLevel, 1);
    return SetImagePixelBlock(m_TexData + size_t(imageIndex) * m_CompleteImageSize + GetMipLevelOffset(mipLevel), w,
                              h, m_TextureFormat, x, y, blockWidth, blockHeight, colorCount, colors);
}

// Reads one whole level of the first image. The caller must supply room for all its pixels: level
// 1 of 8x4 is 4x2, so 8 colours or 32 bytes.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* out) const
{
    if (!CheckPixelAccess() || m_ImageCount < 1)
        return false;
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        ErrorStringThis("Invalid mip level");
        return false;
    }
    const int w = std::max(m_Width >> mipLevel, 1), h = std::max(m_Height >> mipLevel, 1);
    uint8_t* destination = reinterpret_cast<uint8_t*>(out);
    const uint8_t* level = m_TexData + GetMipLevelOffset(mipLevel);
    if (IsCompressedTextureFormat(m_TextureFormat))
        return DecompressTextureLevelToRGBA32(m_TextureFormat, w, h, level, destination);
    PixelImageRef(kTexFormatRGBA32, w, h, w * 4, destination)
        .BlitFrom(PixelImageRef(m_TextureFormat, w, h, ComputeRowBytes(w, m_TextureFormat),
                                const_cast<uint8_t*>(level)));
    return true;
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int colorCount)
{
    if (!CheckPixelAccess())
        return;
    PixelImageRef level;
    if (!GetMipImage(level, 0, mipLevel))
        return;
    // The count has to fit the level exactly, neither fewer nor more colours. Multiplying in 64
    // bits keeps the comparison right for large levels. A mismatch returns without a message.
    if (int64_t(colorCount) != int64_t(level.GetWidth()) * level.GetHeight())
        return;
    level.BlitFrom(PixelImageRef(kTexFormatRGBA32, level.GetWidth(), level.GetHeight(), level.GetWidth() * 4,
                                 reinterpret_cast<uint8_t*>(const_cast<ColorRGBA32*>(colors))));
}

bool Texture2D::Resize(int width, int height, int format, bool mipMap)
{
    if (!m_IsReadable)
    {
        ErrorStringThis("Texture is not readable.");
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringThis(FormatToString("Can't resize to a compressed texture format (instance %d)", GetInstanceID()));
        return false;
    }
    // The old pixels are dropped, not scaled, and the texture ends with a single image. No keep
    // flag is passed, so the device copies go as well.
    return InitTexture(width, height, format, mipMap ? kTextureMipMap : 0, 1);
}

// Copies part of the screen or active render texture into level 0 in memory; the device copy of
// this texture changes with the next upload. The rectangle is first moved into window coordinates,
// then clipped, and the clipped block is what gets read, flipped and used for mip maps.
void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destinationX, int destinationY,
                           bool flip, bool rebuildMipMaps)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Only a warning to the user: the call goes on and reads whatever the device returns.
    if (!device.IsInsideFrame() && device.GetActiveRenderTexture() == nullptr)
        ErrorStringThis("ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
                          "frame.");
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringThis(FormatToString("ReadPixels called on undefined image %d (valid values are 0 - %d",
                                         imageIndex, m_ImageCount - 1));
        return;
    }
    if (m_TextureFormat != kTexFormatRGB24 && m_TextureFormat != kTexFormatARGB32 &&
        m_TextureFormat != kTexFormatRGBA32 && m_TextureFormat != kTexFormatRGB565)
    {
        ErrorStringThis("Unsupported image format - the texture needs to be ARGB32 or RGB24");
        return;
    }
    PixelImageRef image;
    if (!GetMipImage(image, imageIndex, 0))
    {
        ErrorStringThis("Unable to retrieve image reference");
        return;
    }
    // The back buffer is read in window coordinates: the source rectangle
    // is relative to the render manager's window.
    if (device.GetActiveRenderTexture() == nullptr)
    {
        const RenderViewRect window = GetRenderViewServices().GetWindowRect();
        x += window.x;
        y += window.y;
    }
    // The block is clipped on all four sides: a negative source corner is
    // cut off the block, a negative destination moves the source along with
    // it, and the block never reaches past the texture.
    if (x < 0)
    {
        // A source x of -3 with width 10 leaves width 7 at x 0. The destination stays put, so the
        // remaining pixels move to its corner.
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    if (destinationX >= m_Width || destinationY >= m_Height)
    {
        ErrorStringThis(FormatToString("ReadPixels: destination (%d, %d) lies outside the %dx%d texture",
                                         destinationX, destinationY, m_Width, m_Height));
        return;
    }
    if (destinationX < 0)
    {
        // Width and source must be adjusted before the destination is set to 0, as both use its
        // old value. With destination -2, width 7 and x 0, this gives width 5, x 2 and destination
        // 0.
        width += destinationX;
        x -= destinationX;
        destinationX = 0;
    }
    if (destinationY < 0)
    {
        height += destinationY;
        y -= destinationY;
        destinationY = 0;
    }
    // A block 10 wide placed at 12 in a 16-pixel texture is cut to 4.
    width = std::min(width, m_Width - destinationX);
    height = std::min(height, m_Height - destinationY);
    // The cuts above can leave nothing or even a negative size, which must not reach the device.
    if (width <= 0 || height <= 0)
        return;
    device.ReadPixelsToImage(image, x, y, width, height, destinationX, destinationY);
    // Turns over just the block that was read; pixels around it keep their place.
    if (flip)
        FlipImageY(image.ClipImage(destinationX, destinationY, width, height));
    if (rebuildMipMaps && m_MipMap)
        RebuildMipMap();
}

void Texture2D::Apply(bool updateMipMaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        // Cleared before the upload, because UploadTexture releases the pixels when it finds the
        // texture non-readable. The second flag keeps ReloadToGfxDevice from looking for them
        // later.
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Compressed textures skip the rebuild, which would log an error for them, and upload their
    // levels as they stand.
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipMaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

void Texture2D::Compress(bool)
{
    // There is no run-time compressor on these devices: a readable texture
    // stays as it is.
    if (!m_IsReadable)
        ErrorStringThis(FormatToString("Texture '%s' is not readable, Compress will not work. You can make the "
                                         "texture readable in the Texture Import Settings.",
                                         GetName()));
}

bool Texture2D::EncodeToPNG(std::vector<uint8_t>& out)
{
    // Cleared first, so a refusal before encoding cannot leave the previous result in place. Only
    // level 0 of the first image is encoded, and it has to be in memory still.
    out.clear();
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringThis(kUnsupportedPixelFormat);
        return false;
    }
    PixelImageRef image;
    if (!GetMipImage(image, 0, 0))
    {
        ErrorStringThis("Unable to retrieve image reference");
        return false;
    }
    if (!ImageToPNGBytes(image, out))
    {
        ErrorStringThis("Failed to encode to PNG");
        return false;
    }
    return true;
}
