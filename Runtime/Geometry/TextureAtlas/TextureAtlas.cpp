/*
 * Packs several textures into one atlas and reports where each landed as a fraction of the atlas
 * size. PackTexturesUnique removes nulls and duplicates, hands the rest to PackTextures, and
 * afterwards finishes the atlas for use. PackTextures picks a format, then tries sizes by
 * inserting the inputs, largest first, into a binary tree of AtlasNode rectangles. It enlarges the
 * atlas after a failed attempt, and shrinks the inputs once the atlas is at its maximum. When all
 * have a node, the pixels are copied block by block for DXT atlases, or blitted level by level for
 * ARGB32.
 */
#include "Runtime/Geometry/TextureAtlas/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Compressed modes need inputs whose blocks can be copied as they are, at positions that are
// multiples of 4.
enum PackingMode
{
    kPackUncompressed = 0, // ARGB32 atlas
    kPackDXT1 = 1,
    kPackDXT5 = 2,
};

// Bounds the shrinking, because inputs with an edge of 4 or less stay as they are and might never
// fit.
const int kMaxShrinkRounds = 100;

// Adding 3 and clearing the two low bits gives 16 for 16 and 20 for 17.
int RoundUpTo4(int v)
{
    return (v + 3) & ~3;
}

// The double root can be off by one for large values, so the loops correct it until r * r <= v <
// (r + 1) * (r + 1). 1280 gives 35, as 35 * 35 = 1225 and 36 * 36 = 1296.
int IntegerSquareRoot(int64_t v)
{
    int64_t r = int64_t(std::sqrt(double(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return int(r);
}

// Gives 1 for 0 and 1. The cap at 2^30 keeps the result within an int.
int PowerOfTwoAtLeast(int64_t v)
{
    int64_t p = 1;
    while (p < v)
        p *= 2;
    return int(std::min<int64_t>(p, 1 << 30));
}

// Halves an edge above the maximum until it fits (or gets small).
int ReduceToMaximum(int edge, int maxSize)
{
    // Halves once before testing, which is right because callers pass edges above the maximum.
    int v = edge / 2;
    while (v > maxSize && v > 9)
        v /= 2;
    return v;
}

// width and height are the size to pack, which may be smaller than the texture's own. node points
// into the tree and dangles as soon as the root is cleared for another attempt.
struct PackInput
{
    Texture2D* texture;
    int width, height;
    AtlasNode* node;
};
} // namespace

AtlasNode::~AtlasNode()
{
    Clear();
}

// Deletes the whole subtree, since each child clears itself in its destructor. Position and size
// are kept, so a caller that reuses the root for another size must set them again.
void AtlasNode::Clear()
{
    delete children[0];
    delete children[1];
    children[0] = children[1] = nullptr;
    used = false;
}

// Finds a place for a w by h rectangle, cutting free leaves as needed, and returns its leaf or
// null if there is no room. The tree keeps ownership of the leaf.
AtlasNode* AtlasNode::Insert(int w, int h, int padding, bool alignTo4)
{
    // Children are created and deleted in pairs, so testing the first is enough.
    if (children[0] != nullptr)
    {
        if (AtlasNode* placed = children[0]->Insert(w, h, padding, alignTo4))
            return placed;
        return children[1]->Insert(w, h, padding, alignTo4);
    }
    if (used || width - float(padding) < float(w) || height - float(padding) < float(h))
        return nullptr;
    const float dw = width - float(w), dh = height - float(h);
    // The leaf is taken whole when the leftover is not worth cutting. A leaf cut to size has a
    // leftover of exactly the padding and passes here, and with alignment a rest below 4 texels
    // could not hold a block.
    if ((dw <= 2.0F * float(padding) && dh <= 2.0F * float(padding)) || (alignTo4 && dw < 4.0F && dh < 4.0F))
    {
        used = true;
        return this;
    }
    // Cutting along the axis with more to spare keeps the larger free piece in one part.
    if (dw > dh)
    {
        // The first child is as wide as the request plus padding, but the second starts at the
        // rounded position. With w = 16 and padding 1 the first is 17 wide and the second starts
        // at 20, so corners stay multiples of 4.
        const int split = alignTo4 ? RoundUpTo4(w + padding) : w + padding;
        children[0] = new AtlasNode(x, y, float(w + padding), height);
        children[1] = new AtlasNode(x + float(split), y, width - float(split), height);
    }
    else
    {
        const int split = alignTo4 ? RoundUpTo4(h + padding) : h + padding;
        children[0] = new AtlasNode(x, y, width, float(h + padding));
        children[1] = new AtlasNode(x, y + float(split), width, height - float(split));
    }
    // The first child fits the request exactly on the cut axis, so at most one more cut, on the
    // other axis, reaches a leaf that is taken.
    return children[0]->Insert(w, h, padding, alignTo4);
}

namespace
{
// A padding below 0 (a script's argument) splits nodes that never shrink, so
// the packer would recurse without end: refused before anything changes.
bool PaddingIsValid(int padding)
{
    if (padding >= 0)
        return true;
    ErrorString(FormatToString("Texture atlas padding %d is negative", padding));
    return false;
}
} // namespace

bool PackTexturesUnique(Texture2D& atlas, int maxAtlasSize, int count, Texture2D* const* inputs, Rectf* outRects,
                        int padding, bool updateAtlas, bool makeNoLongerReadable)
{
    // Tested here as well as in PackTextures, so that a refusal comes before outRects is written.
    if (!PaddingIsValid(padding))
        return false;
    const int maxSize = std::min(maxAtlasSize, DeviceCaps.maxTextureSize);
    std::vector<Texture2D*> distinct;
    // Maps each input to its entry in distinct, with -1 for null. The inputs {a, null, b, a} give
    // 0, -1, 1, 0.
    std::vector<int> slot(size_t(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i)
    {
        if (inputs[i] == nullptr)
        {
            outRects[i] = Rectf(0.0F, 0.0F, 0.0F, 0.0F);
            continue;
        }
        auto found = std::find(distinct.begin(), distinct.end(), inputs[i]);
        // For a texture not seen before this is the current size of distinct, which is the index
        // it gets from the push below.
        slot[size_t(i)] = int(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(inputs[i]);
    }
    // With nothing but nulls there is no packing and the call still succeeds.
    if (!distinct.empty())
    {
        // Results are gathered here first, so if packing fails the entries of non-null inputs in
        // outRects are untouched.
        std::vector<Rectf> rects(distinct.size());
        if (!PackTextures(atlas, maxSize, int(distinct.size()), distinct.data(), rects.data(), padding,
                          updateAtlas ? 0 : kTextureKeepPreviousData))
            return false;
        for (int i = 0; i < count; ++i)
            if (slot[size_t(i)] >= 0)
                outRects[i] = rects[size_t(slot[size_t(i)])];
    }
    if (updateAtlas)
    {
        // A compressed atlas already has the levels copied from its inputs, so the rebuild is for
        // the uncompressed form.
        if (!IsCompressedTextureFormat(atlas.GetTextureFormat()))
            atlas.RebuildMipMap();
        // The flags must be set before OnAwake, so that they already apply when it uploads the
        // pixels.
        if (makeNoLongerReadable)
        {
            atlas.SetIsReadable(false);
            atlas.SetReadAllowed(false);
        }
        atlas.OnAwake(0);
    }
    return true;
}

// Entries of inputs must not be null here. PackTexturesUnique filters them out, and a direct
// caller has to do the same.
bool PackTextures(Texture2D& atlas, int maxAtlasSize, int count, Texture2D* const* inputs, Rectf* outRects,
                  int padding, int extraCreationFlags)
{
    if (!PaddingIsValid(padding))
        return false;
    const int maxSize = std::max(maxAtlasSize, 8);
    // Starts at the smallest format and moves from there to DXT5 or to uncompressed. Once
    // uncompressed, it stays so.
    int mode = kPackDXT1;
    bool someWithoutMips = false, anyWithMips = false;
    std::vector<PackInput> items(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        Texture2D* input = inputs[i];
        int width = input->GetDataWidth(), height = input->GetDataHeight();
        if (width > maxSize && width >= 5)
        {
            // The reduced size needs resampling, which rules out copying blocks.
            width = ReduceToMaximum(width, maxSize);
            mode = kPackUncompressed;
        }
        if (height > maxSize && height >= 5)
        {
            height = ReduceToMaximum(height, maxSize);
            mode = kPackUncompressed;
        }
        const int format = input->GetTextureFormat();
        if (format == kTexFormatDXT5 && mode == kPackDXT1)
            mode = kPackDXT5;
        else if (format != kTexFormatDXT1 && format != kTexFormatDXT5)
            mode = kPackUncompressed;
        (input->HasMipMap() ? anyWithMips : someWithoutMips) = true;
        items[size_t(i)] = {input, width, height, nullptr};
    }
    // Inputs without mips would leave holes in the lower levels of a compressed atlas. An
    // uncompressed one can have its levels rebuilt.
    if (anyWithMips && someWithoutMips)
        mode = kPackUncompressed;

    // Sorts indices instead of the items, so that items keeps the caller's order, which outRects
    // relies on. Inputs of equal area may come out in either order.
    std::vector<int> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&items](int a, int b) {
        // Multiplied in 64 bits, because a product of two large edges can overflow an int.
        return int64_t(items[size_t(a)].width) * items[size_t(a)].height >
               int64_t(items[size_t(b)].width) * items[size_t(b)].height;
    });

    // The area ignores padding and waste, so it gives a first guess that the loop enlarges.
    // 100x100 and 50x50 total 12500: the root 111 gives 128 wide, 12500 / 128 = 97 gives 128 high.
    // The 50 wide square finds no room beside or below the other, so the next attempt is 128x256.
    int64_t area = 0;
    for (const PackInput& item : items)
        area += int64_t(item.width) * item.height;
    // An empty total would start (and keep doubling) a 0-sized atlas.
    int atlasWidth = std::max(1, std::min(maxSize, PowerOfTwoAtLeast(IntegerSquareRoot(area))));
    int atlasHeight = std::max(1, std::min(maxSize, PowerOfTwoAtLeast(area / atlasWidth)));

    AtlasNode root;
    int shrinkRounds = 0;
    for (;;)
    {
        // Each attempt starts from an empty tree. Node pointers from the last attempt are invalid
        // now, and they are not read until an attempt has placed every item.
        root.Clear();
        root.x = root.y = 0.0F;
        root.width = float(atlasWidth);
        root.height = float(atlasHeight);
        bool allPlaced = true;
        for (int index : order)
        {
            PackInput& item = items[size_t(index)];
            // Alignment follows the current mode, so it is dropped once shrinking has made the
            // atlas uncompressed.
            item.node = root.Insert(item.width, item.height, padding, mode != kPackUncompressed);
            if (item.node == nullptr)
            {
                allPlaced = false;
                break;
            }
        }
        if (allPlaced)
            break;
        // Inputs shrink once neither edge can grow. Until then the shorter edge doubles, or the
        // height if both are equal, and an edge at the maximum leaves the growth to the other.
        if (atlasWidth == maxSize && atlasHeight == maxSize)
        {
            for (PackInput& item : items)
                if (item.width > 4 && item.height > 4)
                {
                    // Takes a quarter off each edge, 600 to 450 for example, and roughly keeps the
                    // proportions.
                    item.width = item.width * 3 / 4;
                    item.height = item.height * 3 / 4;
                }
            // Shrunken inputs have to be resampled, so their blocks are of no use.
            mode = kPackUncompressed;
            if (++shrinkRounds > kMaxShrinkRounds)
                return false;
        }
        // A maximum that is not a power of two is reached by clamping, so
        // the growth always ends at max x max.
        else if (atlasWidth == maxSize)
            atlasHeight = std::min(atlasHeight * 2, maxSize);
        else if (atlasHeight == maxSize)
            atlasWidth = std::min(atlasWidth * 2, maxSize);
        else if (atlasWidth < atlasHeight)
            atlasWidth = std::min(atlasWidth * 2, maxSize);
        else
            atlasHeight = std::min(atlasHeight * 2, maxSize);
    }

    const float fw = float(atlasWidth), fh = float(atlasHeight);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const PackInput& item = items[i];
        const float x = item.node->x, y = item.node->y;
        // Uses the size of the item and not of its node, which leaves the padding out. The width
        // is the right edge minus the left one, both already divided: at x 64 and 64 wide in a 128
        // atlas it is 1 - 0.5 = 0.5.
        outRects[i] = Rectf(x / fw, y / fh, (float(item.width) + x) / fw - x / fw,
                            (float(item.height) + y) / fh - y / fh);
    }

    const int atlasFormat = mode == kPackDXT1 ? kTexFormatDXT1 : mode == kPackDXT5 ? kTexFormatDXT5 : kTexFormatARGB32;
    if (!atlas.InitTexture(atlasWidth, atlasHeight, atlasFormat, extraCreationFlags | (anyWithMips ? kTextureMipMap : 0),
                           1))
        return false;
    // Gaps, padding and inputs skipped below are never written, so they keep this 0.
    memset(atlas.GetRawImageData(), 0, size_t(atlas.GetCompleteImageSize()));
    const int atlasMips = atlas.CountMipmaps();

    if (mode != kPackUncompressed)
    {
        const int blockBytes = mode == kPackDXT1 ? 8 : 16;
        for (const PackInput& item : items)
        {
            Texture2D* input = item.texture;
            // An unreadable input is reported and leaves its place empty, but the others are still
            // copied and the call returns true.
            if (input->GetRawImageData() == nullptr)
            {
                ErrorString(FormatToString("Could not read texture data for texture '%s'. Make sure that Read/Write "
                                           "access is enabled in the texture importer advanced settings\n",
                                           input->GetName()));
                continue;
            }
            int x = int(item.node->x), y = int(item.node->y);
            int nodeWidth = int(item.node->width), nodeHeight = int(item.node->height);
            int levelWidth = atlasWidth, levelHeight = atlasHeight;
            const int levels = std::min(input->CountMipmaps(), atlasMips);
            for (int level = 0; level < levels; ++level)
            {
                // Start of the level, plus whole block rows above, plus blocks to the left. At x
                // 20, y 8 in a 64 wide DXT1 level that is (2 * 16 + 5) * 8 = 296 bytes into the
                // level.
                uint8_t* destination = atlas.GetRawImageData() +
                                       ComputeMipLevelsSize(atlasWidth, atlasHeight, atlasFormat, level) +
                                       (size_t(y / 4) * size_t(levelWidth / 4) + size_t(x / 4)) * blockBytes;
                // An edge shifted down to 0 still counts as one texel, as in a full mip chain.
                const int sourceWidth = std::max(input->GetDataWidth() >> level, 1),
                          sourceHeight = std::max(input->GetDataHeight() >> level, 1);
                const uint8_t* source = input->GetRawImageData() +
                                        ComputeMipLevelsSize(input->GetDataWidth(), input->GetDataHeight(),
                                                             input->GetTextureFormat(), level);
                // If the formats differ, the input is DXT1 and the atlas DXT5, because a DXT5
                // input rules out a DXT1 atlas.
                if (input->GetTextureFormat() == atlasFormat)
                    CopyCompressedBlocksPadded(atlasFormat, source, sourceWidth, sourceHeight, destination, levelWidth,
                                               levelHeight - y, false);
                else
                    ConvertDXT1ToDXT5Blocks(source, sourceWidth, sourceHeight, destination, levelWidth);
                // Stops when the next level would put the node off a block boundary or make it
                // smaller than one block. An input at x 20 moves to 10, which is not a multiple of
                // 4, so just its first level is copied.
                if ((x / 2) % 4 != 0 || (y / 2) % 4 != 0 || nodeWidth < 8 || nodeHeight <= 7)
                    break;
                x /= 2;
                y /= 2;
                nodeWidth /= 2;
                nodeHeight /= 2;
                // A level smaller than 4 texels still takes up one whole block.
                levelWidth = std::max(levelWidth / 2, 4);
                levelHeight = std::max(levelHeight / 2, 4);
            }
        }
        return true;
    }

    // Declared outside the loops because source may refer to its pixels, and so its storage can be
    // reused.
    PixelImage scratch;
    for (const PackInput& item : items)
    {
        Texture2D* input = item.texture;
        const int x = int(item.node->x), y = int(item.node->y);
        // Insert takes a leaf only if the item and the padding fit, so this comes to the item's
        // own size: a leaf of 18 with padding 2 gives 16. The padding strip is not painted.
        const int usedWidth = std::min(std::max(int(item.node->width) - padding, 1), item.width);
        const int usedHeight = std::min(std::max(int(item.node->height) - padding, 1), item.height);
        const int levels = std::min(atlasMips, input->CountMipmaps());
        for (int level = 0; level < levels; ++level)
        {
            PixelImageRef atlasLevel;
            if (!atlas.GetMipImage(atlasLevel, 0, level))
                break;
            // A view into the atlas, so the blit writes straight into its pixels. Position and
            // size halve with each level: a width of 5 becomes 2, 1 and then 0.
            const PixelImageRef destination = atlasLevel.ClipImage(x >> level, y >> level, usedWidth >> level,
                                                                   usedHeight >> level);
            if (!destination.HasData())
                break;
            PixelImageRef source;
            if (!input->GetMipImage(source, 0, level))
            {
                // Without a direct view of this level, the input is extracted into a scratch image
                // that already has the packed size of the level.
                scratch.SetImageSize(std::max(item.width >> level, 1), std::max(item.height >> level, 1),
                                     kTexFormatRGBA32);
                if (!input->ExtractImage(scratch, 0))
                    continue;
                source = scratch;
            }
            // Inputs that kept their size are copied texel for texel, and reduced ones are
            // filtered down to the area they were given.
            const bool sameSize =
                source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight();
            destination.BlitFrom(source, sameSize ? kImageBlitCopy : kImageBlitBilinear);
        }
    }
    return true;
}
