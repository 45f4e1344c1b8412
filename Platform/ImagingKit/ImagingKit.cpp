/*
 * Copies, converts and scales pixel surfaces described by channel masks, mirrors their rows and
 * decodes DXT blocks to RGBA. ImagingBlit maps both formats to a pixman route, then tries the
 * cheapest way first: a plain row copy, a byte permutation, and last a pixman composite. For
 * pixman, surfaces it cannot take as they are go through temporary buffers, and the result is
 * copied back afterwards. pixman and libsquish are opened at their first use, so the first two
 * ways and the row mirroring work without either library.
 */
#include "Platform/ImagingKit/ImagingKit.h"

#include <pixman.h>
#include <squish.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemLibrary.h"

namespace
{
// How one of our descriptors reaches pixman: a pixman format, or a format
// pixman lacks that the kit swizzles through one it has.
enum Route
{
    // ImagingBlit refuses a surface whose format ends up here.
    kRouteNone,
    kRouteDirect,
    kRouteRGBA4444, // r 0xF000 g 0x0F00 b 0x00F0 a 0x000F, through a4r4g4b4
    kRouteAlphaOnly, // a8 that reads as white colour, through a8r8g8b8
};

struct PixmanRoute
{
    // The defaults mean no conversion; the format value has a meaning only once the route is
    // something else.
    Route route = kRouteNone;
    pixman_format_code_t format = pixman_format_code_t(0);
};

// All four masks and the depth must match exactly, so a layout that differs just in lacking alpha
// is a different format. The format's kind is not compared, which is why ImagingBlit turns float
// surfaces away before it asks for a route.
bool Masks(const ImagingPixelFormat& f, int bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return f.bitsPerPixel == bits && f.redMask == r && f.greenMask == g && f.blueMask == b && f.alphaMask == a;
}

PixmanRoute RouteOf(const ImagingPixelFormat& f)
{
    PixmanRoute out;
    // Assumed for the whole chain below; the swizzled case and the final else overwrite it.
    out.route = kRouteDirect;
    // pixman names a format from the highest bits of the pixel value down, while the byte orders
    // noted below are those in memory on a little-endian machine. The two therefore read in
    // opposite directions: a8b8g8r8 lies in memory as r, g, b, a.
    if (f.kind == kImagingAlphaOnly && f.bitsPerPixel == 8 && f.alphaMask == 0xFF)
        out.format = PIXMAN_a8;
    else if (Masks(f, 16, 0x0F00, 0x00F0, 0x000F, 0xF000))
        out.format = PIXMAN_a4r4g4b4;
    else if (Masks(f, 16, 0xF000, 0x0F00, 0x00F0, 0x000F))
        out = {kRouteRGBA4444, PIXMAN_a4r4g4b4};
    else if (Masks(f, 16, 0xF800, 0x07E0, 0x001F, 0))
        out.format = PIXMAN_r5g6b5;
    else if (Masks(f, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0))
        out.format = PIXMAN_b8g8r8; // bytes r, g, b
    else if (Masks(f, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0))
        out.format = PIXMAN_r8g8b8; // bytes b, g, r
    else if (Masks(f, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000))
        out.format = PIXMAN_a8b8g8r8; // bytes r, g, b, a
    else if (Masks(f, 32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF))
        out.format = PIXMAN_b8g8r8a8; // bytes a, r, g, b
    else if (Masks(f, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000))
        out.format = PIXMAN_a8r8g8b8; // bytes b, g, r, a
    else
        out.route = kRouteNone;
    return out;
}

// A buffer pixman can wrap: 4-byte aligned start and stride.
struct PixmanBuffer
{
    // Stays empty when the caller's own pixels are borrowed. Otherwise it owns the memory `pixels`
    // points into, so the buffer must outlive the pixman image made over it and is passed by
    // reference rather than copied.
    std::vector<uint32_t> storage;
    uint8_t* pixels = nullptr;
    int stride = 0;
    int bytesPerPixel = 0;
};

bool IsPixmanReady(const uint8_t* pixels, int rowBytes)
{
    // pixman takes its pixels as 32-bit words and steps between rows in whole words, so an odd
    // start or stride needs a copy.
    return (reinterpret_cast<uintptr_t>(pixels) & 3) == 0 && (rowBytes & 3) == 0;
}

void AllocatePixmanBuffer(PixmanBuffer& buffer, int width, int height, int bytesPerPixel)
{
    buffer.bytesPerPixel = bytesPerPixel;
    // Rounds the row up to a multiple of 4: five 3-byte pixels take 15 bytes and get a stride of
    // 16.
    buffer.stride = (width * bytesPerPixel + 3) & ~3;
    // The size is counted in words, not bytes. The extra word keeps the storage from being empty,
    // and the zeros give the row padding a defined value.
    buffer.storage.assign((size_t(buffer.stride) * size_t(height)) / 4 + 1, 0u);
    buffer.pixels = reinterpret_cast<uint8_t*>(buffer.storage.data());
}

inline uint16_t RGBA4444ToARGB4444(uint16_t v)
{
    // Alpha moves from the lowest four bits to the highest and the colours slide down: 0x1234 (r
    // 1, g 2, b 3, a 4) becomes 0x4123.
    return uint16_t((v >> 4) | ((v & 0xF) << 12));
}
inline uint16_t ARGB4444ToRGBA4444(uint16_t v)
{
    // The exact inverse: 0x4123 becomes 0x1234. The shift runs in int, and the cast drops the old
    // alpha that moved above bit 15.
    return uint16_t((v << 4) | (v >> 12));
}

// The source as pixman reads it: the caller's pixels when pixman can take
// them as they are, otherwise a converted or re-strided copy.
void PrepareSource(const ImagingSurface& source, const PixmanRoute& route, int width, int height,
                   PixmanBuffer& buffer)
{
    const int bpp = source.format.bitsPerPixel / 8;
    // Borrowing needs both a format pixman knows and a suitable alignment. The swizzled routes are
    // copied even when aligned, since their pixels have to change and the caller's source must
    // not.
    if (route.route == kRouteDirect && IsPixmanReady(source.pixels, source.rowBytes))
    {
        buffer.pixels = source.pixels;
        buffer.stride = source.rowBytes;
        buffer.bytesPerPixel = bpp;
        return;
    }
    // Each byte grows to a 32-bit pixel, so the copy no longer has the source's depth: alpha 0x80
    // becomes 0x80FFFFFF, half-transparent white.
    if (route.route == kRouteAlphaOnly)
    {
        AllocatePixmanBuffer(buffer, width, height, 4);
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* in = source.pixels + size_t(y) * source.rowBytes;
            uint32_t* out = reinterpret_cast<uint32_t*>(buffer.pixels + size_t(y) * buffer.stride);
            for (int x = 0; x < width; ++x)
                out[x] = (uint32_t(in[x]) << 24) | 0x00FFFFFFu;
        }
        return;
    }
    // Two cases are left, both keeping their depth: the 4444 swizzle, and a direct format that
    // merely needs an aligned start and stride.
    AllocatePixmanBuffer(buffer, width, height, bpp);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = source.pixels + size_t(y) * source.rowBytes;
        uint8_t* out = buffer.pixels + size_t(y) * buffer.stride;
        if (route.route == kRouteRGBA4444)
        {
            for (int x = 0; x < width; ++x)
            {
                uint16_t v;
                // Copied through memcpy because a row may start at an odd address, where a 16-bit
                // read through a cast pointer would be undefined.
                memcpy(&v, in + x * 2, 2);
                v = RGBA4444ToARGB4444(v);
                memcpy(out + x * 2, &v, 2);
            }
        }
        else
        {
            memcpy(out, in, size_t(width) * bpp);
        }
    }
}

void CopyBackDestination(const ImagingSurface& destination, const PixmanRoute& route, int width, int height,
                         const PixmanBuffer& buffer)
{
    // Undoes what was done to let pixman write: swizzles 4444 pixels back, or returns the rows to
    // the caller's stride. Just `width` pixels of each row are written, so row padding and
    // anything to the right of the copied area keep their contents.
    const int bpp = destination.format.bitsPerPixel / 8;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = buffer.pixels + size_t(y) * buffer.stride;
        uint8_t* out = destination.pixels + size_t(y) * destination.rowBytes;
        if (route.route == kRouteRGBA4444)
        {
            for (int x = 0; x < width; ++x)
            {
                uint16_t v;
                memcpy(&v, in + x * 2, 2);
                v = ARGB4444ToRGBA4444(v);
                memcpy(out + x * 2, &v, 2);
            }
        }
        else
        {
            memcpy(out, in, size_t(width) * bpp);
        }
    }
}

// Formats of 24 or 32 bits whose channels are whole bytes: conversions
// between them are byte permutations, done here without pixman's generic
// fetch and store.
bool IsByteLayout(const ImagingPixelFormat& f)
{
    // Tells ImagingBlit whether PermuteBytes may handle a format. Both surfaces must pass.
    if (f.kind != kImagingInteger || (f.bitsPerPixel != 24 && f.bitsPerPixel != 32))
        return false;
    for (uint32_t mask : {f.redMask, f.greenMask, f.blueMask, f.alphaMask})
    {
        int shift, bits;
        ImagingMaskShiftAndBits(mask, shift, bits);
        // Each channel present must fill one whole byte inside the pixel. The last test rejects a
        // mask in byte 3 of a 24-bit pixel, which PermuteBytes would neither read nor write. An
        // absent channel is let through here and judged below.
        if (mask != 0 && (bits != 8 || shift % 8 != 0 || shift / 8 >= f.bitsPerPixel / 8))
            return false;
    }
    // Alpha may be missing but a colour may not, so PermuteBytes has to deal with a missing alpha
    // alone.
    return f.redMask != 0 && f.greenMask != 0 && f.blueMask != 0;
}

void PermuteBytes(const ImagingSurface& destination, const ImagingSurface& source, int width, int height)
{
    // Both mask lists use the same channel order, red, green, blue, alpha, because the loop below
    // pairs them by index.
    const uint32_t sourceMasks[4] = {source.format.redMask, source.format.greenMask, source.format.blueMask,
                                     source.format.alphaMask};
    const uint32_t destinationMasks[4] = {destination.format.redMask, destination.format.greenMask,
                                          destination.format.blueMask, destination.format.alphaMask};
    // Destination byte k takes source byte from[k] (0 to 3), or is filled.
    int from[4] = {0, 0, 0, 0};
    // `keep` has 0xFF in the bytes taken from the source, `fill` in those set to opaque. Bytes in
    // neither come out zero, which hides the default 0 in `from`.
    uint32_t keep = 0, fill = 0;
    for (int c = 0; c < 4; ++c)
    {
        // A 24-bit destination has no place for alpha, so the source's alpha is dropped.
        if (destinationMasks[c] == 0)
            continue;
        int dShift, dBits, sShift, sBits;
        ImagingMaskShiftAndBits(destinationMasks[c], dShift, dBits);
        if (sourceMasks[c] == 0)
        {
            fill |= 0xFFu << dShift; // a missing alpha reads opaque
            continue;
        }
        ImagingMaskShiftAndBits(sourceMasks[c], sShift, sBits);
        // Holds a bit shift (0, 8, 16 or 24) rather than a byte number. From r, g, b, a bytes to
        // b, g, r, a bytes the shifts are 16, 8, 0, 24, and the pixel 0x44332211 becomes
        // 0x44112233.
        from[dShift / 8] = sShift;
        keep |= 0xFFu << dShift;
    }
    const int inBytes = source.format.bitsPerPixel / 8, outBytes = destination.format.bitsPerPixel / 8;
    const int s0 = from[0], s1 = from[1], s2 = from[2], s3 = from[3];
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = source.pixels + size_t(y) * source.rowBytes;
        uint8_t* out = destination.pixels + size_t(y) * destination.rowBytes;
        if (inBytes == 4 && outBytes == 4)
        {
            // Whole words through non-aliasing pointers, so the compiler can
            // vectorise the shifts.
            const uint8_t* __restrict words = in;
            uint8_t* __restrict outWords = out;
            for (int x = 0; x < width; ++x)
            {
                uint32_t v;
                memcpy(&v, words + size_t(x) * 4, 4);
                v = ((((v >> s0) & 0xFFu) | (((v >> s1) & 0xFFu) << 8) | (((v >> s2) & 0xFFu) << 16) |
                      (((v >> s3) & 0xFFu) << 24)) &
                     keep) |
                    fill;
                memcpy(outWords + size_t(x) * 4, &v, 4);
            }
            continue;
        }
        // With a 3-byte side, pixels are read and written byte by byte: a four-byte access would
        // touch the next pixel and, at the end of the last row, could run past the surface.
        for (int x = 0; x < width; ++x, in += inBytes, out += outBytes)
        {
            uint32_t v = uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16);
            if (inBytes == 4)
                v |= uint32_t(in[3]) << 24;
            const uint32_t result = ((((v >> s0) & 0xFFu) | (((v >> s1) & 0xFFu) << 8) |
                                      (((v >> s2) & 0xFFu) << 16) | (((v >> s3) & 0xFFu) << 24)) &
                                     keep) |
                                    fill;
            out[0] = uint8_t(result);
            out[1] = uint8_t(result >> 8);
            out[2] = uint8_t(result >> 16);
            // In a 24-bit destination this byte already belongs to the next pixel.
            if (outBytes == 4)
                out[3] = uint8_t(result >> 24);
        }
    }
}

// libsquish, with the OpenMP runtime it pulls in, is opened with the first
// compressed block decoded: most runs decode none, and linked in it was
// mapped and relocated before main. Its one function is looked up by its
// C++ name, with the header's type.
struct SquishApi
{
    decltype(&squish::Decompress) Decompress = nullptr;
};
// The compiler checks the pointer's type above against the header but cannot check this string.
// Parameter types are part of a C++ symbol name, so a changed signature needs a changed string
// too.
const char* const kSquishNames[] = {"_ZN6squish10DecompressEPhPKvi"};

const SquishApi* LoadSquish()
{
    return OpenSystemLibraryTableOnce<SquishApi>({"libsquish.so.0"}, kSquishNames,
                                                 "Imaging kit: compressed textures cannot be decoded");
}

// pixman is opened with the first blit that needs it: the player's start
// needs none, and linked in it was mapped and relocated before main.
#define TAVRO_PIXMAN_FUNCTIONS(X) \
    X(pixman_image_composite32) \
    X(pixman_image_create_bits) \
    X(pixman_image_set_filter) \
    X(pixman_image_set_repeat) \
    X(pixman_image_set_transform) \
    X(pixman_image_unref) \
    X(pixman_transform_init_scale)

struct PixmanApi
{
    // The pointers and the names in LoadPixman come from the same list, which keeps them in step.
    // A further pixman function is added to that list and nowhere else.
    TAVRO_PIXMAN_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

// Callers must test for null, which means pixman could not be used; ImagingBlit then fails.
const PixmanApi* LoadPixman()
{
    static const char* const names[] = {TAVRO_PIXMAN_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
    return OpenSystemLibraryTableOnce<PixmanApi>({"libpixman-1.so.0"}, names, "Imaging kit: surfaces cannot be converted or scaled");
}

int SquishFlags(int version)
{
    // Any version other than 1 or 3 is taken as DXT5, which agrees with the 16-byte block size
    // ImagingDecompressDXT uses for everything but version 1.
    return version == 1 ? squish::kDxt1 : (version == 3 ? squish::kDxt3 : squish::kDxt5);
}
} // namespace

void ImagingMaskShiftAndBits(uint32_t mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    // Without this return an empty mask would keep the first loop shifting past bit 31, which is
    // undefined.
    if (mask == 0)
        return;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    // Counts the lowest unbroken run of ones: 0x07E0 gives shift 5 and 6 bits. The limit of 32
    // stops a mask that reaches the top bit, such as 0xFF000000, before an undefined shift by 32.
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u) != 0)
        ++bits;
}

bool ImagingBlit(const ImagingSurface& destination, const ImagingSurface& source, int mode)
{
    // An empty surface counts as success, as there is nothing to copy; false is kept for
    // conversions that could not be done.
    if (destination.pixels == nullptr || source.pixels == nullptr || destination.width <= 0 ||
        destination.height <= 0 || source.width <= 0 || source.height <= 0)
        return true;
    if (destination.format.kind == kImagingFloat || source.format.kind == kImagingFloat)
    {
        ErrorString("Float blitting is not supported in the standalone player");
        return false;
    }
    PixmanRoute sourceRoute = RouteOf(source.format);
    const PixmanRoute destinationRoute = RouteOf(destination.format);
    if (sourceRoute.route == kRouteNone || destinationRoute.route == kRouteNone)
    {
        ErrorString(FormatToString("Imaging kit: no conversion from a %d-bit to a %d-bit surface",
                                   source.format.bitsPerPixel, destination.format.bitsPerPixel));
        return false;
    }
    // pixman reads the colour of an a8 pixel as black, so an alpha-only source is expanded to
    // white with alpha first. Between two a8 surfaces the colour does not matter, and the direct
    // route stays.
    if (sourceRoute.format == PIXMAN_a8 && destinationRoute.format != PIXMAN_a8)
        sourceRoute = {kRouteAlphaOnly, PIXMAN_a8r8g8b8};

    // Scale mode with equal sizes is treated as a plain copy, which keeps the cheaper paths open
    // and avoids filtering.
    const bool scale = mode == kImagingBlitScale &&
                       (source.width != destination.width || source.height != destination.height);
    // Without scaling just the common area is copied, from the first pixel of the first row:
    // 100x50 into 64x64 writes 64x50 and leaves the other rows alone.
    const int width = scale ? destination.width : std::min(source.width, destination.width);
    const int height = scale ? destination.height : std::min(source.height, destination.height);
    const int sourceWidth = scale ? source.width : width;
    const int sourceHeight = scale ? source.height : height;

    // Same layout, no scaling: rows are copied as they are.
    if (!scale && sourceRoute.route == kRouteDirect && destinationRoute.route == kRouteDirect &&
        sourceRoute.format == destinationRoute.format)
    {
        // The row length comes from the pixels, not from rowBytes, so the strides may differ and
        // padding is left alone. memmove permits a row to be copied onto itself.
        const size_t bytes = size_t(width) * size_t(source.format.bitsPerPixel / 8);
        for (int y = 0; y < height; ++y)
            memmove(destination.pixels + size_t(y) * destination.rowBytes,
                    source.pixels + size_t(y) * source.rowBytes, bytes);
        return true;
    }

    // Equal layouts have already returned, so this is a real reordering. It comes before
    // LoadPixman so that such conversions do not need the library.
    if (!scale && IsByteLayout(source.format) && IsByteLayout(destination.format))
    {
        PermuteBytes(destination, source, width, height);
        return true;
    }

    // Without pixman the destination is left as it was.
    const PixmanApi* pixman = LoadPixman();
    if (pixman == nullptr)
        return false;
    PixmanBuffer in;
    PrepareSource(source, sourceRoute, sourceWidth, sourceHeight, in);
    PixmanBuffer out;
    // A swizzled or misaligned destination cannot be written by pixman in place and gets a buffer
    // of its own.
    const bool direct = destinationRoute.route == kRouteDirect &&
                        IsPixmanReady(destination.pixels, destination.rowBytes);
    if (direct)
    {
        out.pixels = destination.pixels;
        out.stride = destination.rowBytes;
    }
    else
    {
        // The old destination pixels need not be loaded into it, since the composite overwrites
        // the full width and height.
        AllocatePixmanBuffer(out, width, height, destination.format.bitsPerPixel / 8);
    }

    // pixman wraps the memory without copying it, so `in` and `out` are declared outside and live
    // until both images are released.
    pixman_image_t* src = pixman->pixman_image_create_bits(sourceRoute.format, sourceWidth, sourceHeight,
                                                           reinterpret_cast<uint32_t*>(in.pixels), in.stride);
    pixman_image_t* dst = pixman->pixman_image_create_bits(destinationRoute.format, width, height,
                                                           reinterpret_cast<uint32_t*>(out.pixels), out.stride);
    // One image may exist although the other failed, so each is released by its own test.
    if (src == nullptr || dst == nullptr)
    {
        if (src != nullptr)
            pixman->pixman_image_unref(src);
        if (dst != nullptr)
            pixman->pixman_image_unref(dst);
        ErrorString("Imaging kit: pixman refused a surface");
        return false;
    }
    if (scale)
    {
        pixman_transform_t transform;
        // The transform maps destination positions to source positions, so the factor is source
        // over destination: enlarging 64 to 128 pixels gives 0.5, not 2.
        pixman->pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(sourceWidth) / width),
                                            pixman_double_to_fixed(double(sourceHeight) / height));
        pixman->pixman_image_set_transform(src, &transform);
        pixman->pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Edge taps repeat the border instead of blending with transparency.
        pixman->pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    }
    // The SRC operator replaces the destination, alpha included, instead of blending over it.
    // Conversion between the two formats happens in this call too.
    pixman->pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, height);
    pixman->pixman_image_unref(src);
    pixman->pixman_image_unref(dst);
    // Has to follow the composite, which filled the buffer. In the direct case pixman wrote the
    // caller's pixels itself.
    if (!direct)
        CopyBackDestination(destination, destinationRoute, width, height, out);
    return true;
}

void ImagingMirrorRows(const ImagingSurface& surface)
{
    // With fewer than two rows there is nothing to swap.
    if (surface.pixels == nullptr || surface.height < 2)
        return;
    const size_t bytes = size_t(surface.width) * size_t(surface.format.bitsPerPixel / 8);
    std::vector<uint8_t> row(bytes);
    // Works inward from both ends in place, with one row of scratch memory. With five rows, 0
    // swaps with 4 and 1 with 3, and row 2 stays. Padding after the pixels is not moved.
    for (int top = 0, bottom = surface.height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* a = surface.pixels + size_t(top) * surface.rowBytes;
        uint8_t* b = surface.pixels + size_t(bottom) * surface.rowBytes;
        memcpy(row.data(), a, bytes);
        memcpy(a, b, bytes);
        memcpy(b, row.data(), bytes);
    }
}

void ImagingDecompressDXTBlock(int version, const uint8_t* block, uint8_t rgba[64])
{
    // Without the library the block decodes to transparent black.
    if (const SquishApi* squishApi = LoadSquish())
        squishApi->Decompress(rgba, block, SquishFlags(version));
    else
        memset(rgba, 0, 64);
}

void ImagingDecompressDXT(int version, const uint8_t* blocks, int width, int height, uint8_t* rgba, int rowBytes)
{
    // Blocks are read as tightly packed, row by row. Version 1 takes 8 bytes for 4x4 pixels and
    // the others 16.
    const int blockBytes = version == 1 ? 8 : 16;
    // Rounds up, as a partly used block is still stored whole: a width of 10 needs three blocks.
    const int blocksPerRow = (width + 3) / 4;
    uint8_t decoded[64];
    for (int by = 0; by < (height + 3) / 4; ++by)
    {
        for (int bx = 0; bx < blocksPerRow; ++bx)
        {
            ImagingDecompressDXTBlock(version, blocks + (size_t(by) * blocksPerRow + bx) * blockBytes, decoded);
            // Stops at the image's last row, so that the unused rows of a bottom block do not run
            // past the output.
            for (int py = 0; py < 4 && by * 4 + py < height; ++py)
            {
                // Trims the right edge in the same way: at width 10 the third block starts at
                // pixel 8 and gives 2 columns.
                const int columns = std::min(4, width - bx * 4);
                // One decoded row is 16 bytes, four RGBA pixels, which is both the step within
                // `decoded` and the distance between neighbouring blocks in the output.
                memcpy(rgba + size_t(by * 4 + py) * rowBytes + size_t(bx) * 16, decoded + py * 16,
                       size_t(columns) * 4);
            }
        }
    }
}
