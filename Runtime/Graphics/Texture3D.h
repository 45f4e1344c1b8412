#pragma once

// A volume texture: width x height x depth pixels of an uncompressed
// format with an optional mip chain, kept in system memory. Data layout:
// level after level, each level slice after slice, rows bottom first.
// Neither ES device takes volume uploads, so here the class serves the
// asset format and scripts that fill volumes; uploads are skipped unless a
// device reports support.

#include <cstdint>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"

class Texture3D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture3D, Texture)
    DECLARE_OBJECT_SERIALIZE(Texture3D)
public:
    Texture3D(MemLabelId label, ObjectCreationMode mode);
    ~Texture3D() override;

    void Reset() override;
    void OnAwake(int mode) override;

    int GetDimension() const override { return kTexDim3D; }
    bool ExtractImage(const PixelImageRef& destination, int imageIndex) const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountDeviceMipmaps() const override;
    void ReloadToGfxDevice() override {}

    bool InitTexture3D(int width, int height, int depth, int format, bool mipMap);
    void Apply3D(bool rebuildMipMaps);
    void UploadTexture3D(bool full);
    void RebuildMipMap3D();
    bool GetPixels3D(ColorRGBAf* out, int mipLevel) const;
    bool SetPixels3D(int colorCount, const ColorRGBAf* colors, int mipLevel);

    int GetDepth() const { return m_Depth; }
    int GetTextureFormat() const { return m_Format; }
    uint32_t GetDataSize() const { return m_DataSize; }
    const uint8_t* GetData() const { return m_TexData; }
    uint8_t* GetData() { return m_TexData; }
    bool IsTextureUploaded() const { return m_TextureUploaded; }

    // Bytes of `levels` levels from w x h x d, in 64 bits so that no size
    // wraps; 0 for a format without a pixel size.
    static int64_t ComputeVolumeSize(int levels, int width, int height, int depth, int format);

private:
    void ReleaseData();
    // Byte offset of a level's first slice.
    int64_t GetLevelOffset(int level) const;
    bool CheckLevelAccess(int mipLevel) const;

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    uint32_t m_Format = kTexFormatARGB32;
    uint8_t* m_TexData = nullptr;
    uint32_t m_DataSize = 0;
    bool m_MipMap = false;
    bool m_TextureUploaded = false;
};
