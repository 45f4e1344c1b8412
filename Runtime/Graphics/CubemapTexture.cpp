/*
 * Keeps a cube map as six square faces stored back to back in one block of texture memory, checks
 * their shape, sends them to the device and edits them on the CPU. A face starts at its index
 * times m_CompleteImageSize. SmoothEdges decodes one mip level at a time into floats, has
 * BlendCubemapFaces change them in place and writes them back, so an upload has to follow before
 * the device shows the result. Uploading, rebuilding mips and smoothing all need the CPU copy,
 * which a successful upload gives up when the texture is not readable.
 */
#include "Runtime/Graphics/CubemapTexture.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

#define ErrorStringThis(msg) TAVRO_REPORT(msg, kError, GetInstanceID())

IMPLEMENT_CLASS(Cubemap, kCubemapClassID)
IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

Cubemap::Cubemap(MemLabelId label, ObjectCreationMode mode)
    : Texture2D(label, mode), m_SourceTextures(kFaceCount)
{
}

Cubemap::~Cubemap() = default;

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    // One template serves every kind of transfer, so the order of these calls is the stored
    // layout: base data first, then the source textures, then the padding.
    Texture2D::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures", kHideInEditorMask);
    transfer.Align();
}

bool Cubemap::InitTexture(int width, int height, int format, int flags, int)
{
    if (!::IsPowerOfTwo(width) || !::IsPowerOfTwo(height))
    {
        ErrorStringThis("Texture has non-power of two size");
        return false;
    }
    // A size of 64 x 32 passes the test above, so squareness needs its own. After this, width
    // stands for both sides.
    if (width != height)
    {
        ErrorStringThis("Cubemap faces must be square");
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, kFaceCount))
        return false;
    m_TextureDimension = kTexDimCUBE;
    return true;
}

bool Cubemap::UploadTexture(bool full)
{
    if (!DeviceCaps.hasCubeMaps || !IsGfxDevice())
        return false;
    if (m_TexData == nullptr)
    {
        ErrorStringThis("No Texture memory available to upload");
        return false;
    }
    // A loaded cube map with the wrong face count, or faces that are not
    // square powers of two, would have the device read past the data: it is
    // reported and stays without a device copy.
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kFaceCount || m_Width != m_GLWidth ||
        m_Height != m_GLHeight || m_Width == 0)
    {
        ErrorStringThis("GetGLWidth() != GetGLHeight() || m_ImageCount != 6");
        return false;
    }
    // The device gets the size of all faces together and of a single one, which is also the step
    // between faces: 1000 bytes per face give 6000 and 1000. The flags read m_TextureUploaded
    // before it is set below, so they can tell a first upload from a later one.
    const bool uploaded = GetGfxDevice().UploadImageCube(
        m_TexID, m_TexData, kFaceCount * m_CompleteImageSize, m_CompleteImageSize, m_GLWidth, m_TextureFormat,
        CountDeviceMipmaps(), uint32_t(GetUploadFlags(full, m_TextureUploaded)));
    if (!uploaded)
        return false;
    // Clamping keeps filtering at a border from reaching the opposite side of the same face. A
    // failed upload returns before this and leaves the settings alone.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    m_TextureUploaded = true;
    // The CPU copy goes only after the device has taken the data, so a failed upload can be tried
    // again.
    if (!m_IsReadable)
    {
        ReleaseData();
        m_CompleteImageSize = 0;
    }
    return true;
}

void Cubemap::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringThis("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    if (m_ImageCount != kFaceCount)
    {
        ErrorStringThis("Cubemap must have 6 faces");
        return;
    }
    // Each face is reduced on its own. No texel of a neighbour enters its smaller levels, so
    // borders that match at level 0 can differ further down.
    for (int face = 0; face < kFaceCount; ++face)
        CreateMipMap(m_TexData + size_t(face) * m_CompleteImageSize, m_Width, m_Width, 1, m_TextureFormat);
}

// The width is the same number of texels at every level, so the blend covers a growing share of
// the face as the levels shrink, up to the half-face limit in BlendCubemapFaces.
void Cubemap::SmoothEdges(int smoothingWidth)
{
    if (m_TexData == nullptr || !m_MipMap || m_Width <= 0)
        return;
    // Sized for level 0 and reused: a smaller level packs its size x size texels at the front of
    // each face's block.
    const size_t faceFloats = size_t(m_Width) * size_t(m_Width) * 4;
    std::vector<float> storage(faceFloats * kFaceCount);
    float* faces[kFaceCount];
    for (int face = 0; face < kFaceCount; ++face)
        faces[face] = storage.data() + faceFloats * face;

    const int levels = CountDeviceMipmaps();
    int size = m_Width;
    for (int level = 0; level < levels; ++level)
    {
        PixelImageRef images[kFaceCount];
        // All six faces are decoded before the blend, because each border needs its neighbours. A
        // face that cannot be reached ends the call before this level is written, while the larger
        // levels keep their blended texels.
        for (int face = 0; face < kFaceCount; ++face)
        {
            if (!GetMipImage(images[face], face, level))
            {
                ErrorStringThis("Can't draw into cubemap");
                return;
            }
            const PixelImageRef& image = images[face];
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    uint8_t pixel[4];
                    GetImagePixel(pixel, image.GetData(), image.GetWidth(), image.GetHeight(), image.GetFormat(),
                                  true, x, y);
                    float* texel = faces[face] + (size_t(y) * size + x) * 4;
                    for (int c = 0; c < 4; ++c)
                        texel[c] = pixel[c] / 255.0F;
                }
        }
        BlendCubemapFaces(faces, size, smoothingWidth);
        for (int face = 0; face < kFaceCount; ++face)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const float* texel = faces[face] + (size_t(y) * size + x) * 4;
                    SetImagePixel(images[face], x, y, true, ColorRGBAf(texel[0], texel[1], texel[2], texel[3]));
                }
        size = std::max(size / 2, 1);
    }
}

namespace
{
// The cube corner each face corner belongs to, for the face corners
// (row 0, column 0), (0, s-1), (s-1, 0) and (s-1, s-1).
const int kCornerOfFace[Cubemap::kFaceCount][4] = {
    {7, 6, 5, 4}, {2, 3, 0, 1}, {2, 6, 3, 7}, {1, 5, 0, 4}, {3, 7, 1, 5}, {6, 2, 4, 0},
};

// Edges: 0 column 0, 1 column s-1, 2 row 0, 3 row s-1. The edge that meets
// each (face, edge), as (face, edge).
const int kNeighbourEdge[Cubemap::kFaceCount][4][2] = {
    {{4, 1}, {5, 0}, {2, 1}, {3, 1}}, {{5, 1}, {4, 0}, {2, 0}, {3, 0}}, {{1, 2}, {0, 2}, {5, 2}, {4, 2}},
    {{1, 3}, {0, 3}, {4, 3}, {5, 3}}, {{1, 1}, {0, 0}, {2, 3}, {3, 2}}, {{0, 1}, {1, 0}, {2, 2}, {3, 3}},
};

// Each of the twelve cube edges once.
const int kProcessedEdges[12][2] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {4, 2}, {4, 3}, {5, 2}, {5, 3},
};

// Lets one loop walk any of the four edges: the texel i steps along and k steps inwards has row +
// stepRow * i + inRow * k as its row, and likewise for the column.
struct EdgeWalk
{
    int row, column;       // the texel at position i = 0
    int stepRow, stepColumn; // along the edge
    int inRow, inColumn;   // one step towards the face centre
};

EdgeWalk WalkOfEdge(int edge, int size)
{
    switch (edge)
    {
    // With size 8, edge 1 starts at row 0, column 7, so i = 2 and k = 3 give row 2, column 4.
    case 0: return {0, 0, 1, 0, 0, 1};
    case 1: return {0, size - 1, 1, 0, 0, -1};
    case 2: return {0, 0, 0, 1, 1, 0};
    default: return {size - 1, 0, 0, 1, -1, 0};
    }
}

float* Texel(float* face, int size, int row, int column)
{
    return face + (size_t(row) * size + column) * 4;
}
} // namespace

void BlendCubemapFaces(float* faces[Cubemap::kFaceCount], int size, int smoothingWidth)
{
    if (size <= 0)
        return;
    // With one texel per face there are no separate corners and edges, so all six faces take one
    // common average.
    if (size == 1)
    {
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0F;
            for (int face = 0; face < Cubemap::kFaceCount; ++face)
                sum += faces[face][c];
            const float average = sum / float(Cubemap::kFaceCount);
            for (int face = 0; face < Cubemap::kFaceCount; ++face)
                faces[face][c] = average;
        }
        return;
    }

    const int last = size - 1;
    const int cornerRows[4] = {0, 0, last, last};
    const int cornerColumns[4] = {0, last, 0, last};
    // Three faces meet at a cube corner and their texels take the mean of the three. Corner 7 is
    // (0, 0) on face 0, (s-1, s-1) on face 2 and (0, s-1) on face 4.
    for (int corner = 0; corner < 8; ++corner)
    {
        float* texels[3];
        int found = 0;
        for (int face = 0; face < Cubemap::kFaceCount && found < 3; ++face)
            for (int k = 0; k < 4; ++k)
                if (kCornerOfFace[face][k] == corner && found < 3)
                    texels[found++] = Texel(faces[face], size, cornerRows[k], cornerColumns[k]);
        if (found != 3)
            continue;
        for (int c = 0; c < 4; ++c)
        {
            const float value = (texels[0][c] + texels[1][c] + texels[2][c]) * 0.33333334F;
            texels[0][c] = texels[1][c] = texels[2][c] = value;
        }
    }

    // The border texel itself is counted, so a width of 0 or 1 merges the borders and goes no
    // further. The limit keeps blends from opposite edges apart: size 8 and width 20 give 4, and k
    // stops at 3.
    const int falloff = std::min(size / 2, smoothingWidth);
    for (const auto& processed : kProcessedEdges)
    {
        const int faceA = processed[0], edgeA = processed[1];
        const int faceB = kNeighbourEdge[faceA][edgeA][0], edgeB = kNeighbourEdge[faceA][edgeA][1];
        // Two edges that meet run in opposite directions when their numbers are equal or add up to
        // 3. Row 0 of face 0 goes from corner 7 to 6, but column s-1 of face 2 goes from 6 to 7,
        // so i = 1 pairs with j = last - 1.
        const bool reversed = edgeA == edgeB || edgeA + edgeB == 3;
        const EdgeWalk a = WalkOfEdge(edgeA, size), b = WalkOfEdge(edgeB, size);
        // The end texels are corners, already equal on three faces; a mean of two would break
        // that. At size 2 every texel is a corner and the loop does not run.
        for (int i = 1; i < last; ++i)
        {
            const int j = reversed ? last - i : i;
            const int rowA = a.row + a.stepRow * i, columnA = a.column + a.stepColumn * i;
            const int rowB = b.row + b.stepRow * j, columnB = b.column + b.stepColumn * j;
            float* texelA = Texel(faces[faceA], size, rowA, columnA);
            float* texelB = Texel(faces[faceB], size, rowB, columnB);
            for (int c = 0; c < 4; ++c)
            {
                const float middle = (texelA[c] + texelB[c]) * 0.5F;
                texelA[c] = texelB[c] = middle;
                if (falloff <= 1)
                    continue;
                for (int k = 1; k < falloff; ++k)
                {
                    // The pull towards the border value fades smoothly inwards: a falloff of 3
                    // gives weights of about 0.74 at k = 1 and 0.26 at k = 2, and k = 3 would give
                    // 0. Texels near a corner are pulled by two edges in turn, so the order of
                    // kProcessedEdges affects them.
                    const float t = float(falloff - k) / float(falloff);
                    const float weight = (3.0F - 2.0F * t) * t * t;
                    float* innerA = Texel(faces[faceA], size, rowA + a.inRow * k, columnA + a.inColumn * k);
                    float* innerB = Texel(faces[faceB], size, rowB + b.inRow * k, columnB + b.inColumn * k);
                    innerA[c] -= weight * (innerA[c] - middle);
                    innerB[c] -= weight * (innerB[c] - middle);
                }
            }
        }
    }
}
