// PVRTC 2 and 4 bits per pixel to RGBA32, after Imagination's published
// decompression: 64-bit blocks in twiddled order, two colours per block
// (opaque 5-5-5 / translucent 4-4-4-3 with 3-bit alpha), both colours
// interpolated bilinearly between the centres of four neighbouring blocks,
// then mixed per pixel by the block's modulation data.

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image.h"

namespace
{
// One unpacked block colour. Both colour formats are widened to these ranges so that one
// interpolation serves them: opaque colours get alpha 15, translucent ones an even alpha of at
// most 14.
struct PVRColor
{
    int ch[4]; // 5-bit red, green, blue, 4-bit alpha
};

uint32_t ReadLE32(const uint8_t* p)
{
    // Assembled byte by byte, so the result depends neither on the host's byte order nor on the
    // alignment of p.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int Expand4To5(int v)
{
    // Repeating the top bit at the bottom keeps the full range: 0 stays 0, and 15 becomes 30 | 1 =
    // 31.
    return (v << 1) | (v >> 3);
}

// Colour A sits in the low half and has one bit of blue less than B, because bit 0 of the word is
// the block's mode flag. Bit 15 of each half picks the format of that half alone, so an opaque and
// a translucent colour can share a block.
void UnpackColors(uint32_t colorWord, PVRColor& a, PVRColor& b)
{
    const uint32_t wa = colorWord & 0xFFFFu;
    const uint32_t wb = colorWord >> 16;
    if (wb & 0x8000u)
        b = {{int((wb >> 10) & 0x1F), int((wb >> 5) & 0x1F), int(wb & 0x1F), 0xF}};
    else
        b = {{Expand4To5(int((wb >> 8) & 0xF)), Expand4To5(int((wb >> 4) & 0xF)), Expand4To5(int(wb & 0xF)),
              int((wb >> 12) & 7) << 1}};
    if (wa & 0x8000u)
        a = {{int((wa >> 10) & 0x1F), int((wa >> 5) & 0x1F), Expand4To5(int((wa >> 1) & 0xF)), 0xF}};
    else
    {
        // Three bits become five by repeating the top two: 7 gives 28 | 3 = 31, and 4 gives 16 | 2
        // = 18.
        const int blue = int((wa >> 1) & 7);
        a = {{Expand4To5(int((wa >> 8) & 0xF)), Expand4To5(int((wa >> 4) & 0xF)), (blue << 2) | (blue >> 1),
              int((wa >> 12) & 7) << 1}};
    }
}

// Block index of block (x, y): the bits of both coordinates interleaved
// (y in the lower bit of each pair) up to the smaller dimension, then the
// remaining bits of the larger one.
uint32_t TwiddleIndex(uint32_t x, uint32_t y, uint32_t numX, uint32_t numY)
{
    // The smaller side bounds the interleaving and the larger one supplies the bits left over;
    // this relies on sides that are powers of two. With 8 x 4 blocks, block (5, 2) interleaves two
    // bits of each coordinate to 6, then adds (5 >> 2) << 4 = 16, which gives 22.
    uint32_t minimum = numX;
    uint32_t rest = y;
    if (numY < numX)
    {
        minimum = numY;
        rest = x;
    }
    uint32_t twiddled = 0, source = 1, destination = 1;
    int shift = 0;
    while (source < minimum)
    {
        if (y & source)
            twiddled |= destination;
        if (x & source)
            twiddled |= destination << 1;
        source <<= 1;
        destination <<= 2;
        ++shift;
    }
    return twiddled | ((rest >> shift) << (2 * shift));
}

inline int Wrap(int v, int size)
{
    // The % operator keeps the sign of the dividend: -1 % 8 is -1, and adding size gives 7.
    v %= size;
    return v < 0 ? v + size : v;
}
} // namespace

// Works in three passes: unpack the colours and modulation of each block, fill the modulation gaps
// of 2 bpp blocks, then blend. Gaps and colours both draw on neighbouring blocks, wrapping at the
// image edges, so a pass needs the one before it finished for the whole image. source must hold 8
// bytes per block and rgba 4 bytes per pixel, with sides made of whole blocks.
void DecompressPVRTC(const uint8_t* source, bool twoBitsPerPixel, int width, int height, uint8_t* rgba)
{
    const int blockWidth = twoBitsPerPixel ? 8 : 4;
    const int blockHeight = 4;
    const int numX = width / blockWidth;
    const int numY = height / blockHeight;
    const size_t pixels = size_t(width) * size_t(height);
    std::vector<int> modulation(pixels, 0);
    std::vector<uint8_t> punchThrough(pixels, 0);
    std::vector<PVRColor> colorsA(size_t(numX) * numY), colorsB(size_t(numX) * numY);
    // Per block for the 2 bpp interpolated modes: 0 direct, 1 all neighbours,
    // 2 horizontal only, 3 vertical only.
    std::vector<uint8_t> blockMode(size_t(numX) * numY, 0);

    for (int by = 0; by < numY; ++by)
    {
        for (int bx = 0; bx < numX; ++bx)
        {
            const uint8_t* block = source + size_t(TwiddleIndex(uint32_t(bx), uint32_t(by), uint32_t(numX),
                                                                uint32_t(numY))) * 8;
            uint32_t modWord = ReadLE32(block);
            const uint32_t colorWord = ReadLE32(block + 4);
            const size_t blockIndex = size_t(by) * numX + bx;
            UnpackColors(colorWord, colorsA[blockIndex], colorsB[blockIndex]);
            const bool modeFlag = (colorWord & 1u) != 0;
            const int x0 = bx * blockWidth, y0 = by * blockHeight;
            if (!twoBitsPerPixel)
            {
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                    {
                        // Two bits per pixel, row by row from the lowest bits up. The modulation
                        // they select is the weight of colour B in eighths.
                        const int value = int((modWord >> ((j * 4 + i) * 2)) & 3u);
                        const size_t p = size_t(y0 + j) * width + (x0 + i);
                        if (!modeFlag)
                            modulation[p] = value == 0 ? 0 : (value == 1 ? 3 : (value == 2 ? 5 : 8));
                        else
                        {
                            // In this mode 1 and 2 both mean an even mix, and 2 also makes the
                            // pixel fully transparent in the last pass.
                            modulation[p] = value == 0 ? 0 : (value == 3 ? 8 : 4);
                            punchThrough[p] = value == 2;
                        }
                    }
            }
            else if (!modeFlag)
            {
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 8; ++i)
                        modulation[size_t(y0 + j) * width + (x0 + i)] = ((modWord >> (j * 8 + i)) & 1u) ? 8 : 0;
            }
            else
            {
                // Only every second pixel is stored, in a checkerboard. Bit 0, the low bit of
                // pixel (0, 0), says whether gaps use one direction instead of all four
                // neighbours; bit 20, the low bit of pixel (4, 2), then chooses vertical or
                // horizontal.
                uint8_t mode = 1;
                if (modWord & 1u)
                {
                    mode = (modWord & (1u << 20)) ? 3 : 2;
                    // Bit 20 has just been read as a mode bit, so the pixel's high bit is copied
                    // over it. Its value becomes 0 or 3, that is weight 0 or 8.
                    if (modWord & (1u << 21))
                        modWord |= 1u << 20;
                    else
                        modWord &= ~(1u << 20);
                }
                // The same repair for pixel (0, 0), whose low bit served as a mode bit; it has to
                // wait until that bit has been tested above.
                if (modWord & 2u)
                    modWord |= 1u;
                else
                    modWord &= ~1u;
                blockMode[blockIndex] = mode;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 8; ++i)
                    {
                        const size_t p = size_t(y0 + j) * width + (x0 + i);
                        if (((i ^ j) & 1) == 0)
                        {
                            const int value = int(modWord & 3u);
                            modWord >>= 2;
                            modulation[p] = value == 0 ? 0 : (value == 1 ? 3 : (value == 2 ? 5 : 8));
                        }
                        else
                        {
                            // Marks a gap for the second pass; real weights run from 0 to 8, so
                            // the sign is enough to tell them apart.
                            modulation[p] = -1;
                        }
                    }
            }
        }
    }

    if (twoBitsPerPixel)
    {
        // Pixels the checkerboard leaves out take their neighbours' values.
        std::vector<int> stored = modulation;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const size_t p = size_t(y) * width + x;
                if (stored[p] >= 0)
                    continue;
                const int mode = blockMode[size_t(y / blockHeight) * numX + x / blockWidth];
                // The four neighbours of a gap are stored pixels of the checkerboard or belong to
                // a direct block, so none of them is -1. This holds across block borders too,
                // because both block sides are even.
                const int left = stored[size_t(y) * width + Wrap(x - 1, width)];
                const int right = stored[size_t(y) * width + Wrap(x + 1, width)];
                const int up = stored[size_t(Wrap(y - 1, height)) * width + x];
                const int down = stored[size_t(Wrap(y + 1, height)) * width + x];
                // Adding half the divisor rounds to nearest: 3 and 8 give 12 / 2 = 6.
                if (mode == 2)
                    modulation[p] = (left + right + 1) / 2;
                else if (mode == 3)
                    modulation[p] = (up + down + 1) / 2;
                else
                    modulation[p] = (left + right + up + down + 2) / 4;
            }
    }

    // The bilinear weights add up to 16 at 4 bpp and 32 at 2 bpp. Each pair of shifts removes that
    // factor and widens to 8 bits at once: at 4 bpp a colour channel of 31 sums to 496, and 7 +
    // 248 = 255, while alpha 15 sums to 240, and 15 + 240 = 255.
    const int colorShift = twoBitsPerPixel ? 7 : 6;
    const int colorShift2 = twoBitsPerPixel ? 2 : 1;
    const int alphaShift = twoBitsPerPixel ? 5 : 4;
    const int alphaShift2 = twoBitsPerPixel ? 1 : 0;
    for (int wy = 0; wy < numY; ++wy)
    {
        for (int wx = 0; wx < numX; ++wx)
        {
            const int x1 = (wx + 1) % numX, y1 = (wy + 1) % numY;
            const PVRColor* as[4] = {&colorsA[size_t(wy) * numX + wx], &colorsA[size_t(wy) * numX + x1],
                                     &colorsA[size_t(y1) * numX + wx], &colorsA[size_t(y1) * numX + x1]};
            const PVRColor* bs[4] = {&colorsB[size_t(wy) * numX + wx], &colorsB[size_t(wy) * numX + x1],
                                     &colorsB[size_t(y1) * numX + wx], &colorsB[size_t(y1) * numX + x1]};
            for (int j = 0; j < blockHeight; ++j)
            {
                for (int i = 0; i < blockWidth; ++i)
                {
                    // Weights of the block itself, its right, lower and diagonal neighbour. At i =
                    // j = 0 the first takes everything, as that pixel is the block's centre.
                    const int wP = (blockWidth - i) * (blockHeight - j), wQ = i * (blockHeight - j);
                    const int wR = (blockWidth - i) * j, wS = i * j;
                    int a8[4], b8[4];
                    for (int c = 0; c < 4; ++c)
                    {
                        const int sumA = as[0]->ch[c] * wP + as[1]->ch[c] * wQ + as[2]->ch[c] * wR + as[3]->ch[c] * wS;
                        const int sumB = bs[0]->ch[c] * wP + bs[1]->ch[c] * wQ + bs[2]->ch[c] * wR + bs[3]->ch[c] * wS;
                        if (c < 3)
                        {
                            a8[c] = (sumA >> colorShift) + (sumA >> colorShift2);
                            b8[c] = (sumB >> colorShift) + (sumB >> colorShift2);
                        }
                        else
                        {
                            a8[c] = (sumA >> alphaShift) + (sumA >> alphaShift2);
                            b8[c] = (sumB >> alphaShift) + (sumB >> alphaShift2);
                        }
                    }
                    // A cell spans from the centre of its block to the centres of the next ones,
                    // hence the shift by half a block; the last cells wrap to the opposite edge.
                    const int px = Wrap(wx * blockWidth + blockWidth / 2 + i, width);
                    const int py = Wrap(wy * blockHeight + blockHeight / 2 + j, height);
                    const size_t p = size_t(py) * width + px;
                    // 0 gives colour A alone and 8 colour B alone; 3 between 255 and 0 gives 1275
                    // / 8 = 159.
                    const int mod = modulation[p];
                    uint8_t* out = rgba + p * 4;
                    for (int c = 0; c < 4; ++c)
                        out[c] = uint8_t((a8[c] * (8 - mod) + b8[c] * mod) / 8);
                    if (punchThrough[p])
                        out[3] = 0;
                }
            }
        }
    }
}
