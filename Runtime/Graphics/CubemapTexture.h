#pragma once

// A cube texture: a Texture2D whose six images are the square faces, in
// the device's face order (+X, -X, +Y, -Y, +Z, -Z). Adds the face checks,
// the cube upload, per-face mip rebuilding and the edge smoothing that
// hides seams when filtering crosses from one face to the next.

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
    REGISTER_DERIVED_CLASS(Cubemap, Texture2D)
    DECLARE_OBJECT_SERIALIZE(Cubemap)
public:
    static const int kFaceCount = 6;

    Cubemap(MemLabelId label, ObjectCreationMode mode);
    ~Cubemap() override;

    int GetDimension() const override { return kTexDimCUBE; }
    // The image count is ignored: a cube map always has six faces.
    bool InitTexture(int width, int height, int format, int flags = kTextureMipMap, int imageCount = 1) override;
    bool UploadTexture(bool full) override;
    void RebuildMipMap() override;

    // Blends the face borders of every mip level over `smoothingWidth`
    // texels; scripts upload the result with Apply.
    void SmoothEdges(int smoothingWidth);

    // Kept for the asset format; nothing reads them at run time.
    std::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

// The face blending behind SmoothEdges, on six RGBA float faces of size x
// size texels (row-major, four floats per texel).
void BlendCubemapFaces(float* faces[Cubemap::kFaceCount], int size, int smoothingWidth);
