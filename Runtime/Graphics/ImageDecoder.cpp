#include "Runtime/Graphics/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemLibrary.h"

// Red question mark on white, bottom row first.
#define X_ 255, 0, 0
#define O_ 255, 255, 255
const uint8_t kImagePlaceholderRGB24[192] = {
    O_, O_, O_, X_, X_, O_, O_, O_, //
    O_, O_, O_, X_, X_, O_, O_, O_, //
    O_, O_, O_, O_, O_, O_, O_, O_, //
    O_, O_, O_, X_, X_, O_, O_, O_, //
    O_, O_, O_, O_, X_, X_, O_, O_, //
    O_, X_, X_, O_, O_, X_, X_, O_, //
    O_, X_, X_, O_, O_, X_, X_, O_, //
    O_, O_, X_, X_, X_, X_, O_, O_, //
};
#undef X_
#undef O_

namespace
{
// The largest image side either decoder takes, refused from the file's
// header, before the libraries reserve anything for the image.
const unsigned kMaxImageSide = 10000;

// ---- PNG ----

// What a PNG's decode may take beside what its bytes back: libpng's and
// zlib's state and window, two rows of the widest image taken (10000 pixels
// of 16-bit RGBA with a filler, 80 KB each) and the gamma tables.
const size_t kPNGWorkingBytes = 256 * 1024;

// Whether every chunk up to the first IEND lies inside the bytes, and the
// total length of the IDAT chunks before it in `imageDataBytes`. libpng
// takes a buffer of the length a chunk claims before it reads the chunk, and
// flags a length past its limit only as a benign error, which a read struct
// lets pass as a warning. An image that decodes has every chunk up to IEND
// whole (libpng reads them all, and stops at IEND), so this refuses nothing
// that would decode.
bool PNGChunksFit(const uint8_t* bytes, size_t size, size_t& imageDataBytes)
{
    imageDataBytes = 0;
    size_t offset = 8;
    while (size - offset >= 12)
    {
        const uint8_t* chunk = bytes + offset;
        const size_t length = size_t(chunk[0]) << 24 | size_t(chunk[1]) << 16 | size_t(chunk[2]) << 8 | chunk[3];
        if (length > size - offset - 12)
            return false;
        offset += 12 + length;
        if (memcmp(chunk + 4, "IDAT", 4) == 0)
            imageDataBytes += length;
        if (memcmp(chunk + 4, "IEND", 4) == 0)
            return true;
    }
    return false;
}

// The most a deflate stream gives for each of its bytes: a length code and a
// distance code of a bit each copy 258 bytes, two bits for 258 bytes. Stored
// blocks give no more than they hold, and block headers, the zlib header and
// the checksum give nothing, so the IDAT chunks' total length times this
// bounds what they inflate to (the zlib header's two bytes, counted as if
// they inflated too, are the bound's slack).
const uint64_t kDeflateMostPerByte = 1032;

// What the IHDR's rows take inflated, before libpng undoes their filters: a
// filter byte and the packed samples of each row, of each of Adam7's seven
// passes when interlaced (a pass without columns or rows has no bytes). The
// samples are the file's own: palette indices, 16-bit and sub-byte ones.
uint64_t PNGFilteredBytes(png_uint_32 width, png_uint_32 height, int bitDepth, int channels, int interlace)
{
    const uint64_t pixelBits = uint64_t(bitDepth) * uint64_t(channels);
    if (interlace == PNG_INTERLACE_NONE)
        return uint64_t(height) * (1 + (width * pixelBits + 7) / 8);
    uint64_t bytes = 0;
    for (int pass = 0; pass < 7; ++pass)
    {
        const png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
        if (columns > 0)
            bytes += uint64_t(rows) * (1 + (columns * pixelBits + 7) / 8);
    }
    return bytes;
}

// libpng's allocations, each refused past what the input can back: a
// backstop for the sizes claimed inside a chunk (an ICC profile's length)
// and for text that inflates past the file. libpng then drops the ancillary
// chunk it was reading, as it drops any it cannot keep, and the image
// decodes without it.
png_voidp AllocateForPNG(png_structp png, png_alloc_size_t size)
{
    const size_t cap = *static_cast<const size_t*>(png_get_mem_ptr(png));
    return size <= cap ? malloc(size) : nullptr;
}

void FreeForPNG(png_structp, png_voidp ptr)
{
    free(ptr);
}

struct PNGMemoryReader
{
    const uint8_t* data;
    size_t remaining;
};

void ReadPNGFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    PNGMemoryReader* reader = static_cast<PNGMemoryReader*>(png_get_io_ptr(png));
    const size_t count = length < reader->remaining ? length : reader->remaining;
    memcpy(out, reader->data, count);
    reader->data += count;
    reader->remaining -= count;
    if (count < length)
        png_error(png, "PNG data ends early");
}

void PNGErrorJump(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PNGIgnoreWarning(png_structp, png_const_charp)
{
}

// Runs between setjmp and the end of libpng's work: every local is plain
// data, and what must be freed on an error lives in the volatile pointers.
bool DecodePNGKernel(png_structp png, png_infop info, PNGMemoryReader* reader, size_t imageDataBytes,
                     DecodeTargetFunction target, void* user)
{
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png)))
    {
        free(rows);
        return false;
    }
    png_set_read_fn(png, reader, ReadPNGFromMemory);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // Rows the IDAT chunks cannot fill end in libpng's "Not enough image
    // data", always fatal, but only after the pixels were reserved: 84 bytes
    // claiming 10000 x 10000 would take 400 MB first.
    if (PNGFilteredBytes(width, height, bitDepth, png_get_channels(png, info), interlace) >
        kDeflateMostPerByte * imageDataBytes)
        png_error(png, "PNG image data too short for its rows");
    if (bitDepth == 16)
        png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (hasTransparency)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_swap_alpha(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTransparency)
        png_set_filler(png, 255, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4 || width > kMaxImageSide || height > kMaxImageSide)
        png_error(png, "unexpected PNG layout");
    uint8_t* pixels = target(user, int(width), int(height));
    if (pixels == nullptr)
        png_error(png, "size refused");
    rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * (height > 0 ? height : 1)));
    if (rows == nullptr)
        png_error(png, "out of memory");
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = pixels + size_t(height - 1 - i) * width * 4;
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows, nullptr, height);
    png_read_end(png, nullptr);
    free(rows);
    return true;
}

// ---- JPEG ----

// libjpeg is opened with the first JPEG decoded, not mapped and relocated by
// every start of the player.
#define TAVRO_JPEG_FUNCTIONS(X) \
    X(jpeg_calc_output_dimensions) \
    X(jpeg_CreateDecompress) \
    X(jpeg_destroy_decompress) \
    X(jpeg_finish_decompress) \
    X(jpeg_read_header) \
    X(jpeg_read_scanlines) \
    X(jpeg_resync_to_restart) \
    X(jpeg_start_decompress) \
    X(jpeg_std_error)

struct JpegApi
{
    TAVRO_JPEG_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

// Null when libjpeg cannot be loaded, said once; the first answer holds for
// the process.
const JpegApi* LoadJpeg()
{
    static const char* const names[] = {TAVRO_JPEG_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
    return OpenSystemLibraryTableOnce<JpegApi>({"libjpeg.so.62"}, names, "Image decoder: JPEG images cannot be decoded");
}

struct JPEGErrorManager
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

struct JPEGMemorySource
{
    jpeg_source_mgr manager;
    JOCTET fakeEnd[2];
};

void JPEGErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

// The most scans a JPEG may have. Each scan, even an empty one (its SOS
// followed at once by the next marker), makes libjpeg walk every block of
// the image, 16 ms at 10000 x 10000 in full-resolution colour, so that 14 KB
// of empty scans held the main thread for 16 s. Encoders write far fewer:
// libjpeg's progression 10 for colour, 6 for grey, 14 for RGB kept as RGB
// and 18 for four components; optimisers that pick scripts of their own
// stay within a few dozen. At this limit no file costs much more than an
// image of its size: 10000 x 10000 in full-resolution colour is refused
// after 1.5 s, and decodes in 1.1 s flat, 1.3 s shaded.
const int kMaxJPEGScans = 64;

// libjpeg's progress hook, called before each step of its input (the
// markers up to a scan, or a row of a scan's blocks): the scan past the
// limit ends the decode before libjpeg walks it.
void JPEGLimitScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJPEGScans)
        (*info->err->error_exit)(info);
}

void JPEGOutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    ConsolePrintf("%s\n", text);
}

void JPEGSourceNoop(j_decompress_ptr)
{
}

boolean JPEGFillInput(j_decompress_ptr info)
{
    JPEGMemorySource* source = reinterpret_cast<JPEGMemorySource*>(info->src);
    // The data ran out: what is missing reads as an end-of-image marker.
    WARNMS(info, JWRN_JPEG_EOF);
    source->fakeEnd[0] = 0xFF;
    source->fakeEnd[1] = JPEG_EOI;
    source->manager.next_input_byte = source->fakeEnd;
    source->manager.bytes_in_buffer = 2;
    return TRUE;
}

void JPEGSkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (count > long(source->bytes_in_buffer))
    {
        count -= long(source->bytes_in_buffer);
        JPEGFillInput(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= size_t(count);
}

void SetJPEGMemorySource(const JpegApi& jpeg, j_decompress_ptr info, const uint8_t* bytes, size_t size)
{
    if (info->src == nullptr)
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info),
                                                                            JPOOL_PERMANENT,
                                                                            sizeof(JPEGMemorySource)));
    jpeg_source_mgr* source = info->src;
    source->init_source = JPEGSourceNoop;
    source->fill_input_buffer = JPEGFillInput;
    source->skip_input_data = JPEGSkipInput;
    source->resync_to_restart = jpeg.jpeg_resync_to_restart;
    source->term_source = JPEGSourceNoop;
    source->next_input_byte = bytes;
    source->bytes_in_buffer = size;
}

bool DecodeJPEGKernel(const JpegApi& jpeg, jpeg_decompress_struct* info, JPEGErrorManager* error,
                      jpeg_progress_mgr* progress, const uint8_t* bytes, size_t size, DecodeTargetFunction target,
                      void* user)
{
    uint8_t* volatile greyRow = nullptr;
    if (setjmp(error->jump))
    {
        free(greyRow);
        jpeg.jpeg_destroy_decompress(info);
        return false;
    }
    jpeg.jpeg_CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    // After the create, which clears the struct but for its error manager.
    info->progress = progress;
    SetJPEGMemorySource(jpeg, info, bytes, size);
    jpeg.jpeg_read_header(info, TRUE);
    // Before jpeg_start_decompress, which for a progressive file reserves
    // and fills the coefficients of the whole image: a few hundred bytes
    // claiming 65500 x 65500 would ask for 25 GB.
    if (info->image_width > kMaxImageSide || info->image_height > kMaxImageSide)
    {
        jpeg.jpeg_destroy_decompress(info);
        return false;
    }
    if (info->num_components == 3)
        info->out_color_space = JCS_RGB;
    // Grey or RGB output only (CMYK, YCCK and other component counts are
    // refused), known from the header too: refused once started, 133 bytes
    // claiming four components of 10000 x 10000 had 800 MB of coefficients
    // reserved and filled first.
    jpeg.jpeg_calc_output_dimensions(info);
    if (info->output_components != 1 && info->output_components != 3)
    {
        jpeg.jpeg_destroy_decompress(info);
        return false;
    }
    jpeg.jpeg_start_decompress(info);
    const JDIMENSION width = info->output_width, height = info->output_height;
    // No scaling is asked for: the output has the header's size, checked above.
    uint8_t* pixels = target(user, int(width), int(height));
    if (pixels == nullptr)
    {
        jpeg.jpeg_destroy_decompress(info);
        return false;
    }
    if (info->output_components == 1)
    {
        greyRow = static_cast<uint8_t*>(malloc(width > 0 ? width : 1));
        if (greyRow == nullptr)
        {
            jpeg.jpeg_destroy_decompress(info);
            return false;
        }
    }
    while (info->output_scanline < height)
    {
        uint8_t* row = pixels + size_t(height - 1 - info->output_scanline) * width * 3;
        JSAMPROW scanline = info->output_components == 1 ? greyRow : row;
        jpeg.jpeg_read_scanlines(info, &scanline, 1);
        if (info->output_components == 1)
            for (JDIMENSION x = width; x-- > 0;)
                row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = greyRow[x];
    }
    jpeg.jpeg_finish_decompress(info);
    jpeg.jpeg_destroy_decompress(info);
    free(greyRow);
    return true;
}

// ---- PNG encoding ----

struct PNGByteSink
{
    std::vector<uint8_t>* out;
};

void AppendPNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    PNGByteSink* sink = static_cast<PNGByteSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

void FlushPNGBytes(png_structp)
{
}

bool EncodePNGKernel(png_structp png, png_infop info, const uint8_t* pixels, int width, int height, int rowBytes,
                     bool alpha, PNGByteSink* sink)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, sink, AppendPNGBytes, FlushPNGBytes);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(pixels + size_t(y) * rowBytes));
    png_write_end(png, info);
    return true;
}

struct TextureTarget
{
    Texture2D* texture;
    int format;
};

uint8_t* PrepareTextureTarget(void* user, int width, int height)
{
    TextureTarget* target = static_cast<TextureTarget*>(user);
    Texture2D& texture = *target->texture;
    if (texture.GetDataWidth() != width || texture.GetDataHeight() != height ||
        texture.GetTextureFormat() != target->format || texture.GetRawImageData() == nullptr)
    {
        if (!texture.InitTexture(width, height, target->format, texture.HasMipMap() ? kTextureMipMap : 0, 1))
            return nullptr;
    }
    return texture.GetRawImageData();
}
} // namespace

bool DecodePNGToARGB32(const uint8_t* bytes, size_t size, DecodeTargetFunction target, void* user)
{
    if (bytes == nullptr || size < 8 || png_sig_cmp(const_cast<png_bytep>(bytes), 0, 8) != 0)
        return false;
    size_t imageDataBytes = 0;
    if (!PNGChunksFit(bytes, size, imageDataBytes))
        return false;
    size_t allocationCap = kPNGWorkingBytes + size;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PNGErrorJump, PNGIgnoreWarning,
                                               &allocationCap, AllocateForPNG, FreeForPNG);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // A size past the decoders' limit is refused with the header, before
    // libpng reserves its rows; a profile or text past the cap is dropped
    // before it is inflated.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(png, allocationCap);
    PNGMemoryReader reader = {bytes, size};
    const bool ok = DecodePNGKernel(png, info, &reader, imageDataBytes, target, user);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

bool DecodeJPEGToRGB24(const uint8_t* bytes, size_t size, DecodeTargetFunction target, void* user)
{
    // libjpeg refuses at once what does not start with its start-of-image
    // marker: a PNG tried here first does not open the library.
    if (bytes == nullptr || size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    const JpegApi* jpeg = LoadJpeg();
    if (jpeg == nullptr)
        return false;
    jpeg_decompress_struct info;
    JPEGErrorManager error;
    info.err = jpeg->jpeg_std_error(&error.manager);
    error.manager.error_exit = JPEGErrorExit;
    error.manager.output_message = JPEGOutputMessage;
    jpeg_progress_mgr progress = {};
    progress.progress_monitor = JPEGLimitScans;
    return DecodeJPEGKernel(*jpeg, &info, &error, &progress, bytes, size, target, user);
}

bool LoadJPEGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool)
{
    TextureTarget target = {&texture, kTexFormatRGB24};
    return DecodeJPEGToRGB24(bytes, size, PrepareTextureTarget, &target);
}

bool LoadPNGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool)
{
    TextureTarget target = {&texture, kTexFormatARGB32};
    return DecodePNGToARGB32(bytes, size, PrepareTextureTarget, &target);
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool compress,
                          bool makeNonReadable)
{
    // No compressor exists on these devices; loaded images stay uncompressed.
    compress = compress && DeviceCaps.canCompressLoadedImages;
    bool decoded = LoadJPEGIntoTexture(texture, bytes, size, compress);
    if (!decoded)
        decoded = LoadPNGIntoTexture(texture, bytes, size, compress);
    if (!decoded)
    {
        if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1))
            return false;
        memcpy(texture.GetRawImageData(), kImagePlaceholderRGB24, sizeof(kImagePlaceholderRGB24));
    }
    if (IsDXTTextureFormat(texture.GetTextureFormat()))
        return false;
    if (makeNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    texture.UpdateImageData();
    // The placeholder is shown, but the caller learns the bytes were not an image.
    return decoded;
}

bool ImageToPNGBytes(const PixelImageRef& image, std::vector<uint8_t>& out)
{
    out.clear();
    if (!image.HasData())
        return false;
    const bool rgb = image.GetFormat() == kTexFormatRGB24 || image.GetFormat() == kTexFormatRGB565;
    PixelImage converted(image.GetWidth(), image.GetHeight(), rgb ? kTexFormatRGB24 : kTexFormatRGBA32);
    // A conversion that fails (the imaging kit refuses the format, or its
    // library cannot be opened) leaves no pixels to encode: no PNG of a
    // blank buffer.
    if (!converted.BlitFrom(image, kImageBlitCopy))
        return false;
    out.reserve(4096);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGErrorJump, PNGIgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PNGByteSink sink = {&out};
    const bool ok = EncodePNGKernel(png, info, converted.GetData(), converted.GetWidth(), converted.GetHeight(),
                                    converted.GetRowBytes(), !rgb, &sink);
    png_destroy_write_struct(&png, &info);
    if (!ok)
        out.clear();
    return ok && !out.empty();
}

bool SaveImageToPNGFile(const PixelImageRef& image, const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!ImageToPNGBytes(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), int(bytes.size()), path);
}
