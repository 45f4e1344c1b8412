#pragma once

// The 2D texture asset: pixel data in system memory (one or more images,
// each with an optional mip chain, rows bottom first), its device copies
// (the texture itself, and for a non-power-of-two size a padded copy), and
// the pixel operations scripts, fonts and web downloads use. Textures read
// on the loading thread are queued and uploaded by the main thread. Large
// images loaded from a file stay in a copy-on-write mapping of it.

#include <vector>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/FileMapping.h"

class PixelImageRef;

enum TextureCreationFlags
{
    kTextureMipMap = 1,
    kTextureKeepPreviousData = 4,
    kTextureUploadFlag2 = 8,
};

class Texture2D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture2D, Texture)
    DECLARE_OBJECT_SERIALIZE(Texture2D)
public:
    Texture2D(MemLabelId label, ObjectCreationMode mode);
    ~Texture2D() override;

    void Reset() override;
    void OnAwake(int mode) override;
    void ThreadAwake() override;

    int GetDimension() const override { return m_TextureDimension; }
    bool ExtractImage(const PixelImageRef& destination, int imageIndex) const override;
    // Without scaling the best level is copied unscaled and its border
    // repeated to the destination's edges.
    bool ExtractImage(const PixelImageRef& destination, int imageIndex, bool scale) const;
    TextureName GetUnscaledTextureName() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountDeviceMipmaps() const override;
    void ApplySettings() override;
    void ReloadToGfxDevice() override;

    virtual bool UploadTexture(bool full);
    // Allocates (uninitialised) pixel data; false after an error for a size
    // or format out of range.
    virtual bool InitTexture(int width, int height, int format, int flags = kTextureMipMap, int imageCount = 1);
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();

    int CountMipmaps() const;
    int GetTextureFormat() const { return m_TextureFormat; }
    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    const uint8_t* GetRawImageData() const { return m_TexData; }
    uint8_t* GetRawImageData() { return m_TexData; }
    // Whether the pixels lie in a mapping of the file they were loaded from.
    bool IsImageDataMapped() const { return m_TexDataMapping.IsMapped(); }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    bool IsTextureUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledTextureUploaded() const { return m_UnscaledTextureUploaded; }
    TextureName GetUnscaledTextureID() const { return m_UnscaledTexID; }
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    bool GetIsUnreloadable() const { return m_IsUnreloadable; }
    void SetIsUnreloadable(bool value) { m_IsUnreloadable = value; }

    bool GetMipImage(PixelImageRef& out, int imageIndex, int mipLevel) const;
    ColorRGBAf GetPixel(int imageIndex, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* out,
                   int imageIndex = 0) const;
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, int colorCount, const ColorRGBAf* colors,
                   int mipLevel, int imageIndex = 0);
    // `out` holds the level's pixel count.
    bool GetPixels32(int mipLevel, ColorRGBA32* out) const;
    void SetPixels32(int mipLevel, const ColorRGBA32* colors, int colorCount);
    bool Resize(int width, int height, int format, bool mipMap);
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destinationX, int destinationY,
                    bool flip, bool rebuildMipMaps);
    void Apply(bool updateMipMaps, bool makeNoLongerReadable);
    void Compress(bool highQuality);
    bool EncodeToPNG(std::vector<uint8_t>& out);

    // The process-wide permission to read the screen back into a texture:
    // a downloaded image whose access policy refuses reading withdraws it
    // for the rest of the run (ReadPixels then raises a security exception).
    static bool IsScreenReadAllowed();
    static void SetScreenReadAllowed(bool allowed);

    // The main thread's share of threaded loading.
    static void UploadPendingTextures();
    // Queued textures (tests).
    static size_t GetPendingUploadCount();

protected:
    void ReleaseData();
    void ReleaseDeviceCopies();
    void UpdateDerivedSizes();
    // Reports the no-data / not-readable message; false when pixels are out of reach.
    bool CheckPixelAccess() const;
    // Whether stored sizes, format, image count and data agree (files, bundles).
    bool ValidateLoadedLayout(int64_t dataBytes) const;
    int GetUploadFlags(bool full, bool uploaded) const;
    const uint8_t* GetImageData(int imageIndex) const;
    // Byte offset of a level within one image.
    int GetMipLevelOffset(int mipLevel) const;

    uint8_t* m_TexData = nullptr;
    // Where m_TexData lies in a mapping of the file it was loaded from.
    FileMapping m_TexDataMapping;
    int m_Width = 0;
    int m_Height = 0;
    int m_TextureFormat = kTexFormatARGB32;
    int m_CompleteImageSize = 0;
    TextureName m_UnscaledTexID;
    int m_ImageCount = 0;
    int m_TextureDimension = 0;
    int m_GLWidth = 0;
    int m_GLHeight = 0;
    int m_CreationFlags = 0;
    bool m_MipMap = false;
    bool m_PowerOfTwo = true;
    bool m_TextureUploaded = false;
    bool m_UnscaledTextureUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_IsUnreloadable = false;
};

// Constructs a Texture2D in the given storage (the class factory's own path).
Texture2D* ConstructTexture2D(void* storage, MemLabelId label, ObjectCreationMode mode);
