#pragma once

// One output texture of a procedural material. Without a generator the
// texture shows the image baked into the asset, or one opaque blue texel
// when there is none, so it can always be sampled.

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture.h"

class ProceduralMaterial;

// What the baked pixel data holds.
struct TextureParameters
{
    SInt32 width = 0; // 0: no baked image
    SInt32 height = 0;
    SInt32 mipLevels = 0;
    SInt32 textureFormat = 41;

    static const char* GetTypeString() { return "TextureParameters"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum ProceduralUploadState
{
    kProceduralNothingUploaded = 0,
    kProceduralPlaceholderUploaded = 1,
    kProceduralBakedImageUploaded = 3,
};

class ProceduralTexture : public Texture
{
    REGISTER_DERIVED_CLASS(ProceduralTexture, Texture)
    DECLARE_OBJECT_SERIALIZE(ProceduralTexture)
public:
    ProceduralTexture(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralTexture() override;
    // Unlike other textures this one names an object, the material that
    // outputs it, which its awake loads: the unused-asset collection follows
    // that reference, so the material stays while the texture does.
    bool KeepWithoutFollowingReferences() const override { return false; }

    void OnAwake(int mode) override;
    void ThreadAwake() override {}

    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(const PixelImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_OutputWidth; }
    int GetDataHeight() const override { return m_OutputHeight; }
    bool HasMipMap() const override { return m_OutputMipCount != 1; }
    int CountDeviceMipmaps() const override { return m_OutputMipCount; }
    void ReloadToGfxDevice() override;

    void UploadPlaceholder();
    void UploadBakedImage();
    void DeleteDeviceTexture();

    int GetUploadState() const { return m_UploadState; }
    int GetFormat() const { return m_Format; }
    void SetFormat(int format) { m_Format = format; }
    std::vector<UInt8>& GetBakedData() { return m_BakedData; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }
    PPtr<ProceduralMaterial>& GetSubstanceMaterial() { return m_SubstanceMaterial; }

private:
    // Whether the baked data holds an image of its parameters.
    bool IsBakedImageUsable() const;

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    UInt64 m_SubstanceTextureUID = 0;
    SInt32 m_Type = 0;
    SInt32 m_AlphaSource = 0;
    bool m_UploadedToDevice = false;
    int m_UploadState = kProceduralNothingUploaded;
    SInt32 m_Format = 0;
    SInt32 m_OutputWidth = 0;
    SInt32 m_OutputHeight = 0;
    SInt32 m_OutputMipCount = 0;
    std::vector<UInt8> m_BakedData;
    TextureParameters m_BakedParameters;
};
