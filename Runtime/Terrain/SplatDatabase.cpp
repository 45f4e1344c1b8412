/*
 * Keeps a terrain's layer weights in alphamap textures, four layers to a texture, and mixes all
 * layers into one base map on the CPU. Changing the layers or a resolution remixes at once, while
 * SetAlphamaps and AwakeFromLoad only set the dirty flag that RecalculateBasemapIfDirty acts on.
 * The mix reads the weights through ReadAlphamapBytes, walks each layer's texture with a
 * SplatSampler and writes the result to the base map's top mip. Mixing and UploadBasemap are
 * separate steps, so a loading thread can do the first and leave the second for later.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Both setters clamp to this range. The upper bound also leaves room for the 16.16 arithmetic of
// the mix: 2048 << 16 is 2^27, which fits 32 bits.
const int kMinSplatResolution = 16;
const int kMaxSplatResolution = 2048;

// One layer's texture read in 16.16 fixed point while the base map is mixed.
struct SplatSampler
{
    std::vector<UInt32> pixels;
    // The zero defaults serve a layer without a texture: with zero masks and steps the position
    // stays at texel 0, so its single pixel is read everywhere.
    UInt32 maskX = 0, maskY = 0;
    UInt32 stepX = 0, stepY = 0;
    UInt32 offX = 0, offY = 0;
    UInt32 posX = 0, posY = 0;
    UInt32 rowStart = 0;
    int mw = 1;
};

// Tile sizes and offsets and the terrain size come from scripts and files:
// a zero, huge or non-finite one saturates instead of making the float to
// integer conversion undefined.
SInt32 TruncateSaturated(float value)
{
    // NaN is the one value that differs from itself.
    if (!(value == value))
        return 0;
    // As a float this constant rounds up to 2147483648, so the test catches the first value that
    // no longer fits; the largest float below it, 2147483520, still converts.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return SInt32(value);
}

// Builds the word from bytes in memory order, so copying it into a texel gives alpha first on
// little-endian and big-endian machines alike.
UInt32 PackARGB32(const ColorRGBAf& color)
{
    const ColorRGBA32 c(color);
    // Bytes in memory: alpha, red, green, blue.
    const UInt8 bytes[4] = {c.a, c.r, c.g, c.b};
    UInt32 word;
    std::memcpy(&word, bytes, 4);
    return word;
}
} // namespace

// Only binds the owner. TerrainData passes itself while it is still being constructed, so nothing
// may be read from it here.
SplatDatabase::SplatDatabase(TerrainData& owner)
    : m_BaseMap(nullptr), m_Owner(owner), m_AlphamapResolution(512), m_BaseMapResolution(512), m_BaseMapDirty(true)
{
}

SplatDatabase::~SplatDatabase()
{
    DeleteObject(m_BaseMap);
}

// Away from the main thread the object is looked up by instance ID and its class checked before
// the cast, so a reference to an object of another type comes back as null. Callers must handle
// null on either path.
Texture2D* SplatDatabase::ResolveTexture(PPtr<Texture2D> texture) const
{
    // The loading thread's base map reads its textures through the locked
    // lookup.
    if (!Thread::CurrentThreadIsMainThread())
    {
        Object* object = texture.GetInstanceID() != 0 ? FindObjectByIDLocked(texture.GetInstanceID()) : nullptr;
        return object != nullptr && object->IsDerivedFrom(kTexture2DClassID) ? static_cast<Texture2D*>(object)
                                                                               : nullptr;
    }
    return texture;
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || index >= int(m_AlphaTextures.size()))
        return nullptr;
    return ResolveTexture(m_AlphaTextures[index]);
}

void SplatDatabase::FillAlphamap(Texture2D& texture, const ColorRGBAf& color)
{
    PixelImageRef image;
    if (!texture.GetMipImage(image, 0, 0) || !image.HasData())
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    const UInt32 word = PackARGB32(color);
    for (int y = 0; y < image.GetHeight(); y++)
    {
        // Rows are addressed through the image's row size, which need not be four bytes times the
        // width.
        UInt8* row = image.GetData() + size_t(y) * image.GetRowBytes();
        for (int x = 0; x < image.GetWidth(); x++)
            std::memcpy(row + 4 * x, &word, 4);
    }
    texture.Apply(true, false);
}

Texture2D* SplatDatabase::CreateAlphamap(const ColorRGBAf& color)
{
    Texture2D* texture = Object::Produce<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->OnAwake(0);
    texture->Resize(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
    texture->SetWrapMode(kTexWrapClamp);
    FillAlphamap(*texture, color);
    texture->SetName(FormatToString("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
    return texture;
}

void SplatDatabase::AwakeFromLoad(int flags)
{
    if ((flags & 2) != 0)
        return;
    // Rounds up to whole alphamaps: 4 layers need 1, 5 need 2.
    const int needed = (GetDepth() + 3) / 4;
    if (int(m_AlphaTextures.size()) < needed)
        m_AlphaTextures.resize(size_t(needed));
    for (int i = 0; i < needed; i++)
    {
        // Full red in the first alphamap gives layer 0 the whole terrain; the later ones start at
        // zero, so their layers stay invisible until painted.
        if (GetAlphaTexture(i) == nullptr)
            m_AlphaTextures[i] = CreateAlphamap(i == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
    }
    m_BaseMapDirty = true;
}

// Brings the number of alphamaps in line with the new layers before storing them. Existing
// alphamaps that are still needed keep their weights, so a weight belongs to a layer's index and
// not to its texture: reordering the prototypes does not move the weights with them.
void SplatDatabase::SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes)
{
    const int needed = (int(prototypes.size()) + 3) / 4;
    const int have = int(m_AlphaTextures.size());
    for (int i = have; i < needed; i++)
    {
        const bool first = m_AlphaTextures.empty();
        m_AlphaTextures.push_back(CreateAlphamap(first ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0)));
    }
    // Must run before the resize, because GetAlphaTexture returns null for an index past the end.
    for (int i = needed; i < have; i++)
        DeleteObject(GetAlphaTexture(i));
    if (have > needed)
        m_AlphaTextures.resize(size_t(needed));
    m_Splats = prototypes;
    RecalculateBasemap(true);
}

// The caller must supply width * height * layers floats. The base map is only marked dirty here,
// so several edits can share one remix.
void SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* weights)
{
    const int layers = GetDepth();
    std::vector<ColorRGBAf> block(size_t(width) * height);
    for (int i = 0; i < GetAlphaTextureCount(); i++)
    {
        std::fill(block.begin(), block.end(), ColorRGBAf(0, 0, 0, 0));
        // The last alphamap may be partly used: with 6 layers, alphamap 1 takes layers 4 and 5,
        // and its blue and alpha are written as zero. For an alphamap beyond the layers the count
        // is zero or negative and the loop below does nothing.
        const int channels = std::min(4, layers - 4 * i);
        for (size_t t = 0; t < block.size(); t++)
        {
            // Treats the colour's four floats as an array, which relies on r, g, b and a lying
            // next to each other in that order.
            float* color = &block[t].r;
            for (int k = 0; k < channels; k++)
                color[k] = weights[t * layers + 4 * i + k];
        }
        Texture2D* alphamap = GetAlphaTexture(i);
        if (alphamap == nullptr)
        {
            ErrorStringObject(FormatToString("splatdatabase alphamap %d is null", i), &m_Owner);
            continue;
        }
        alphamap->SetPixels(x, y, width, height, int(block.size()), block.data(), 0);
        alphamap->Apply(true, false);
    }
    m_BaseMapDirty = true;
}

void SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* weights)
{
    const int layers = GetDepth();
    std::vector<ColorRGBAf> block(size_t(width) * height);
    for (int i = 0; i < GetAlphaTextureCount(); i++)
    {
        Texture2D* alphamap = GetAlphaTexture(i);
        if (alphamap == nullptr)
        {
            ErrorStringObject(FormatToString("splatdatabase alphamap %d is null", i), &m_Owner);
            // A missing alphamap reads as zero weights, so its layers' entries in the output are
            // still written rather than left as they were.
            std::fill(block.begin(), block.end(), ColorRGBAf(0, 0, 0, 0));
        }
        else
            alphamap->GetPixels(x, y, width, height, 0, block.data());
        const int channels = std::min(4, layers - 4 * i);
        for (size_t t = 0; t < block.size(); t++)
        {
            const float* color = &block[t].r;
            for (int k = 0; k < channels; k++)
                weights[t * layers + 4 * i + k] = color[k];
        }
    }
}

// Painted weights are not resampled: each alphamap is refilled, which gives the whole terrain back
// to layer 0.
void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = std::clamp(resolution, kMinSplatResolution, kMaxSplatResolution);
    for (int i = 0; i < GetAlphaTextureCount(); i++)
    {
        Texture2D* alphamap = GetAlphaTexture(i);
        if (alphamap == nullptr)
            continue;
        alphamap->Resize(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
        FillAlphamap(*alphamap, i == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
    }
    RecalculateBasemap(true);
}

void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = std::clamp(resolution, kMinSplatResolution, kMaxSplatResolution);
    RecalculateBasemap(true);
}

void SplatDatabase::ReadAlphamapBytes(std::vector<UInt8>& out)
{
    const int layers = GetDepth();
    const size_t texels = size_t(m_AlphamapResolution) * m_AlphamapResolution;
    out.assign(texels * layers, 0);
    std::vector<ColorRGBA32> colors;
    for (int i = 0; i < GetAlphaTextureCount(); i++)
    {
        colors.assign(texels, ColorRGBA32(0, 0, 0, 0));
        Texture2D* alphamap = GetAlphaTexture(i);
        // The buffer holds exactly m_AlphamapResolution squared texels, so an alphamap of another
        // size is not read at all and its layers weigh zero.
        if (alphamap == nullptr)
            ErrorStringObject(FormatToString("splatdatabase alphamap %d is null", i), &m_Owner);
        else if (alphamap->GetDataWidth() == m_AlphamapResolution && alphamap->GetDataHeight() == m_AlphamapResolution)
            alphamap->GetPixels32(0, colors.data());
        const int channels = std::min(4, layers - 4 * i);
        for (size_t t = 0; t < texels; t++)
        {
            for (int k = 0; k < channels; k++)
                out[t * layers + 4 * i + k] = colors[t][k];
        }
    }
}

// Works in three steps: create or resize the base map, prepare one sampler per layer at a suitable
// mip, then sum weight times colour for each texel. An early return leaves the dirty flag as it
// was, so a base map marked dirty is tried again later. With upload false the caller must call
// UploadBasemap afterwards.
void SplatDatabase::RecalculateBasemap(bool upload)
{
    const int res = m_BaseMapResolution;
    if (m_BaseMap == nullptr)
    {
        m_BaseMap = Object::Produce<Texture2D>(0, kMemBaseObject,
                                               Thread::CurrentThreadIsMainThread() ? kCreateOnMainThread
                                                                                   : kCreateOnLoadingThread);
        if (m_BaseMap == nullptr)
            return;
        m_BaseMap->Reset();
        m_BaseMap->InitTexture(res, res, kTexFormatRGBA32, kTextureMipMap, 1);
    }
    else if (m_BaseMap->GetDataWidth() != res || m_BaseMap->GetDataHeight() != res ||
             m_BaseMap->GetTextureFormat() != kTexFormatRGBA32 || !m_BaseMap->HasMipMap())
        m_BaseMap->Resize(res, res, kTexFormatRGBA32, true);

    const Vector3f size = m_Owner.GetHeightmap().GetSize();
    const int layers = GetDepth();
    std::vector<SplatSampler> samplers(static_cast<size_t>(layers));
    bool anyColorSpace = false;
    for (int s = 0; s < layers; s++)
    {
        SplatSampler& sampler = samplers[s];
        const SplatPrototype& splat = m_Splats[s];
        Texture2D* texture = ResolveTexture(splat.texture);
        if (texture == nullptr)
        {
            ErrorStringObject(FormatToString("Terrain splat %d is null.", s), &m_Owner);
            // One white texel stands in for a missing texture, so the layer still adds its weight
            // as white.
            sampler.pixels.assign(1, 0xFFFFFFFFu);
            continue;
        }
        anyColorSpace = anyColorSpace || texture->GetColorSpace() != 0;
        const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
        const float repX = size.x / splat.tileSize.x;
        const float repZ = size.z / splat.tileSize.y;
        // The number of base-map texels one tile covers, at least 1 so that the division below
        // cannot be by zero. A terrain 600 wide with tiles of 15 repeats 40 times; at resolution
        // 512 a tile covers 12.8 texels, cut to 12.
        const SInt64 tx = std::max(1, TruncateSaturated(float(res) / repX));
        const SInt64 tz = std::max(1, TruncateSaturated(float(res) / repZ));
        const SInt64 quotient = (SInt64(w) * h) / (tx * tz);
        // Half the log2 of the area ratio is the log2 of the side ratio. A 1024 x 1024 texture on
        // 12 x 12 texels gives 1048576 / 144 = 7281, and half its log2 is 6.4, so mip 6 (16 x 16)
        // is read.
        int mip = quotient > 0 ? int(0.5f * std::log2(float(quotient))) : 0;
        mip = std::clamp(mip, 0, std::max(0, texture->CountMipmaps() - 1));
        const int block = GetTextureSizeAllowedMultiple(texture->GetTextureFormat());
        // Small mips are rounded up to the format's size multiple, so the buffer has room for a
        // whole block: with a multiple of 4, a 2 x 2 mip gets 4 x 4 colours.
        const int mw = std::max(block, std::max(1, w >> mip)), mh = std::max(block, std::max(1, h >> mip));
        std::vector<ColorRGBA32> colors(size_t(mw) * mh);
        if (!texture->GetPixels32(mip, colors.data()))
        {
            std::fill(colors.begin(), colors.end(), ColorRGBA32(0, 0, 0, 0));
            ErrorStringObject("Failed to get pixels of splat texture", &m_Owner);
        }
        sampler.pixels.resize(colors.size());
        for (size_t i = 0; i < colors.size(); i++)
            sampler.pixels[i] = colors[i].GetUInt32();
        sampler.mw = mw;
        // Masking keeps the integer part of a position at most mw - 1, inside the pixel buffer.
        // For power-of-two sizes it is also the repeat wrap, even for negative offsets: with mw
        // 16, minus one texel becomes texel 15.
        sampler.maskX = UInt32(mw) * 65536u - 1u;
        sampler.maskY = UInt32(mh) * 65536u - 1u;
        // Texels to advance per base-map texel, in 16.16: 40 repeats of 16 texels over 512 give
        // 1.25, stored as 81920.
        sampler.stepX = UInt32(TruncateSaturated(repX * float(mw) / float(res) * 65536.0f));
        sampler.stepY = UInt32(TruncateSaturated(repZ * float(mh) / float(res) * 65536.0f));
        sampler.offX = UInt32(TruncateSaturated(splat.tileOffset.x / size.x * repX * float(mw) * 65536.0f));
        sampler.offY = UInt32(TruncateSaturated(splat.tileOffset.y / size.z * repZ * float(mh) * 65536.0f));
        // Half a step moves the sample to the middle of the base-map texel. The vertical position
        // is set once here and advances after each row, while the horizontal one starts again in
        // every row.
        sampler.posY = (sampler.offY + sampler.stepY / 2) & sampler.maskY;
    }
    m_BaseMap->SetStoredColorSpace(anyColorSpace ? 1 : 0);

    std::vector<UInt8> weights;
    ReadAlphamapBytes(weights);
    PixelImageRef image;
    if (!m_BaseMap->GetMipImage(image, 0, 0) || !image.HasData())
        return;
    const int alphamapRes = m_AlphamapResolution;
    // Weights are point sampled. A 512 alphamap under a 1024 base map gives a step of 32768, so
    // each weight serves two texels in a row. The division rounds down, which keeps the last index
    // below the alphamap's size.
    const UInt32 wStep = (UInt32(alphamapRes) << 16) / UInt32(res);
    for (int y = 0; y < res; y++)
    {
        UInt8* row = image.GetData() + size_t(y) * image.GetRowBytes();
        const UInt32 fy = UInt32(y) * wStep;
        for (SplatSampler& sampler : samplers)
        {
            sampler.posX = (sampler.offX + sampler.stepX / 2) & sampler.maskX;
            sampler.rowStart = (sampler.posY >> 16) * UInt32(sampler.mw);
        }
        const UInt8* weightRow = weights.data() + size_t(fy >> 16) * alphamapRes * layers;
        for (int x = 0; x < res; x++)
        {
            const UInt32 fx = UInt32(x) * wStep;
            const UInt8* texelWeights = weightRow + size_t(fx >> 16) * layers;
            // Each channel keeps its own sum: weights past 255 saturate the
            // channel instead of carrying into its neighbour.
            UInt32 red = 0, green = 0, blue = 0;
            for (int s = 0; s < layers; s++)
            {
                SplatSampler& sampler = samplers[s];
                const UInt32 texel = sampler.pixels[sampler.rowStart + (sampler.posX >> 16)];
                const UInt32 weight = texelWeights[s];
                sampler.posX = (sampler.posX + sampler.stepX) & sampler.maskX;
                // Shifting by 8 divides by 256, so a full weight on a full channel gives 255 * 255
                // >> 8 = 254.
                red += (weight * (texel & 0xFF)) >> 8;
                green += (weight * ((texel >> 8) & 0xFF)) >> 8;
                blue += (weight * ((texel >> 16) & 0xFF)) >> 8;
            }
            UInt8* out = row + 4 * x;
            out[0] = UInt8(std::min(red, 255u));
            out[1] = UInt8(std::min(green, 255u));
            out[2] = UInt8(std::min(blue, 255u));
            out[3] = 0;
        }
        for (SplatSampler& sampler : samplers)
            sampler.posY = (sampler.posY + sampler.stepY) & sampler.maskY;
    }
    // Without layers the sums above are all zero; the map is made white instead, here with full
    // alpha.
    if (layers == 0)
    {
        for (int y = 0; y < res; y++)
            std::memset(image.GetData() + size_t(y) * image.GetRowBytes(), 0xFF, size_t(res) * 4);
    }
    // The loops wrote only the top mip, so the smaller ones are rebuilt once it is complete.
    m_BaseMap->RebuildMipMap();
    if (upload)
        UploadBasemap();
    m_BaseMapDirty = false;
}

bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

// Finishes a base map mixed with upload false; TerrainData::OnAwake calls it after a
// loading-thread load.
void SplatDatabase::UploadBasemap()
{
    if (m_BaseMap == nullptr)
        return;
    m_BaseMap->SetHideFlags(13);
    m_BaseMap->SetWrapMode(kTexWrapClamp);
    m_BaseMap->OnAwake(0);
}
