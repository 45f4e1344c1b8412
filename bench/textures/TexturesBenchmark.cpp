// Image work of the texture code against its bare baseline, side by side:
// PNG and JPEG decoding of 2048 x 2048 images through the loaders against
// the libraries' own decode loops into a plain buffer; a 10000 x 10000
// progressive JPEG beside its headers followed by 1,000 empty scans, which
// the loader refuses at its scan limit, in turns; format conversion of
// 2048 x 2048 pixels against memcpy of the same bytes; a 1024 x 1024 upload
// with mip levels through the ES 2.0 device against bare glTexImage2D calls
// (headless Mesa); packing 1,000 small textures into an atlas against
// memcpy of their pixels (the packer's own cost).

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <GLES2/gl2.h>
#include <jpeglib.h>
#include <png.h>

#include "bench/PairedRounds.h"
#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/TextureAtlas/TextureAtlas.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
const int kImageSize = 2048;

// A picture with both flat areas and detail, as game art has.
std::vector<uint8_t> MakePicture(int components)
{
    std::vector<uint8_t> pixels(size_t(kImageSize) * kImageSize * components);
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize; ++x)
            for (int c = 0; c < components; ++c)
                pixels[(size_t(y) * kImageSize + x) * components + c] =
                    uint8_t(((x >> 4) * 37 + (y >> 4) * 11 + c * 80) ^ ((x * y) >> 9));
    return pixels;
}

const std::vector<uint8_t>& PNGBytes()
{
    static std::vector<uint8_t> bytes;
    if (bytes.empty())
    {
        std::vector<uint8_t> pixels = MakePicture(3);
        PixelImageRef image(kTexFormatRGB24, kImageSize, kImageSize, kImageSize * 3, pixels.data());
        ImageToPNGBytes(image, bytes);
    }
    return bytes;
}

// A square RGB JPEG at quality 90 of rows `fillRow` writes, in one
// baseline scan with chroma halved, or in libjpeg's own progression (10
// scans) with every component at full resolution.
std::vector<uint8_t> EncodeJPEG(int side, bool progressive, const std::function<void(int, uint8_t*)>& fillRow)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = info.image_height = JDIMENSION(side);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive)
    {
        for (int i = 0; i < info.num_components; ++i)
            info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(side) * 3);
    while (info.next_scanline < info.image_height)
    {
        fillRow(int(info.next_scanline), row.data());
        JSAMPROW rows = row.data();
        jpeg_write_scanlines(&info, &rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

const std::vector<uint8_t>& JPEGBytes()
{
    static std::vector<uint8_t> bytes;
    if (bytes.empty())
    {
        const std::vector<uint8_t> pixels = MakePicture(3);
        bytes = EncodeJPEG(kImageSize, false, [&](int y, uint8_t* row) {
            memcpy(row, pixels.data() + size_t(y) * kImageSize * 3, size_t(kImageSize) * 3);
        });
    }
    return bytes;
}

void RegisterTextureClasses()
{
    static bool registered = false;
    if (registered)
        return;
    RegisterMaximumClassID(kLargestEditorClassID);
    RegisterGraphicsClasses();
    Object::InitializeAllClasses();
    registered = true;
}

// ---- the libraries' own loops, into a plain buffer ----

struct PNGReader
{
    const uint8_t* data;
    size_t remaining;
};

void ReadPNG(png_structp png, png_bytep out, png_size_t length)
{
    PNGReader* reader = static_cast<PNGReader*>(png_get_io_ptr(png));
    if (length > reader->remaining)
        png_error(png, "short");
    memcpy(out, reader->data, length);
    reader->data += length;
    reader->remaining -= length;
}

bool BarePNGDecode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PNGReader reader = {bytes.data(), bytes.size()};
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadPNG);
    png_read_info(png, info);
    // The same output the loader asks for: alpha first, a filler where none.
    png_set_swap_alpha(png);
    png_set_filler(png, 255, PNG_FILLER_BEFORE);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    out.resize(size_t(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = out.data() + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool BareJPEGDecode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.resize(size_t(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = out.data() + size_t(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

void BM_PNGDecodeThroughTheLoader(benchmark::State& state)
{
    RegisterTextureClasses();
    const std::vector<uint8_t>& bytes = PNGBytes();
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    // The first decode sizes the texture; the loop measures decoding alone.
    LoadPNGIntoTexture(*texture, bytes.data(), bytes.size(), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPNGIntoTexture(*texture, bytes.data(), bytes.size(), false));
    Object::DestroyAndFree(texture);
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageSize * kImageSize * 4);
}
BENCHMARK(BM_PNGDecodeThroughTheLoader)->Unit(benchmark::kMillisecond);

void BM_PNGDecodeBareLibpng(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PNGBytes();
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows;
    for (auto _ : state)
        benchmark::DoNotOptimize(BarePNGDecode(bytes, out, rows));
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageSize * kImageSize * 4);
}
BENCHMARK(BM_PNGDecodeBareLibpng)->Unit(benchmark::kMillisecond);

void BM_JPEGDecodeThroughTheLoader(benchmark::State& state)
{
    RegisterTextureClasses();
    const std::vector<uint8_t>& bytes = JPEGBytes();
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    // The first decode sizes the texture; the loop measures decoding alone.
    LoadJPEGIntoTexture(*texture, bytes.data(), bytes.size(), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadJPEGIntoTexture(*texture, bytes.data(), bytes.size(), false));
    Object::DestroyAndFree(texture);
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageSize * kImageSize * 3);
}
BENCHMARK(BM_JPEGDecodeThroughTheLoader)->Unit(benchmark::kMillisecond);

void BM_JPEGDecodeBareLibjpeg(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = JPEGBytes();
    std::vector<uint8_t> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(BareJPEGDecode(bytes, out));
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageSize * kImageSize * 3);
}
BENCHMARK(BM_JPEGDecodeBareLibjpeg)->Unit(benchmark::kMillisecond);

// ---- a progressive JPEG and one of empty scans ----

const int kLargeJPEGSize = 10000;

// A 10000 x 10000 photo-like picture (smooth shading, a little grain) in
// libjpeg's own progression, 10 scans, every component at full resolution.
const std::vector<uint8_t>& LargeProgressiveJPEGBytes()
{
    static const std::vector<uint8_t> bytes = EncodeJPEG(kLargeJPEGSize, true, [](int y, uint8_t* row) {
        for (int x = 0; x < kLargeJPEGSize; ++x)
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + c] = uint8_t(x / 40 + y / 55 + c * 60 + (x * 7 + y * 13) % 5);
    });
    return bytes;
}

// The same file's headers, then its first scan's header 1,000 times, each
// followed at once by the next, and the end of the image: 14 KB.
std::vector<uint8_t> ManyEmptyScans(const std::vector<uint8_t>& jpeg)
{
    size_t scan = 0;
    while (scan + 4 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA))
        ++scan;
    const size_t header = 2 + (size_t(jpeg[scan + 2]) << 8 | jpeg[scan + 3]);
    std::vector<uint8_t> bytes(jpeg.begin(), jpeg.begin() + long(scan));
    for (int i = 0; i < 1000; ++i)
        bytes.insert(bytes.end(), jpeg.begin() + long(scan), jpeg.begin() + long(scan + header));
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    return bytes;
}

// The two in turns, 5 rounds of one decode each: the refused file's time
// over the legitimate one's is the figure (at most about 2: the scan limit
// keeps a file of empty scans within twice an image of its size).
void BM_JPEGManyScansBesideAProgressive10000Paired(benchmark::State& state)
{
    RegisterTextureClasses();
    const std::vector<uint8_t>& progressive = LargeProgressiveJPEGBytes();
    const std::vector<uint8_t> manyScans = ManyEmptyScans(progressive);
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    bool decoded = true, refused = true;
    auto none = [] {};
    auto legitimate = [&] {
        if (!LoadJPEGIntoTexture(*texture, progressive.data(), progressive.size(), false))
            decoded = false;
    };
    auto hostile = [&] {
        if (LoadJPEGIntoTexture(*texture, manyScans.data(), manyScans.size(), false))
            refused = false;
    };
    for (auto _ : state)
    {
        PairedFigures figures = RunPairedRounds(5, 1, {none, legitimate}, {none, hostile});
        state.counters["progressive_ms"] = figures.firstMicroseconds / 1000.0;
        state.counters["many_scans_ms"] = figures.secondMicroseconds / 1000.0;
        state.counters["many_scans_over_progressive"] = figures.ratio;
    }
    Object::DestroyAndFree(texture);
    if (!decoded || !refused)
        state.SkipWithError("the progressive file did not decode, or the file of empty scans was not refused");
}
BENCHMARK(BM_JPEGManyScansBesideAProgressive10000Paired)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- format conversion ----

void BM_ConvertPixels(benchmark::State& state)
{
    const int from = int(state.range(0)), to = int(state.range(1));
    PixelImage source(kImageSize, kImageSize, from), destination(kImageSize, kImageSize, to);
    memset(source.GetData(), 0x5A, size_t(source.GetRowBytes()) * kImageSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(destination.BlitFrom(source));
    state.SetBytesProcessed(int64_t(state.iterations()) * source.GetRowBytes() * kImageSize);
}
BENCHMARK(BM_ConvertPixels)
    ->ArgNames({"from", "to"})
    ->Args({kTexFormatARGB32, kTexFormatRGBA32})
    ->Args({kTexFormatRGB24, kTexFormatRGBA32})
    ->Args({kTexFormatRGBA32, kTexFormatRGB565})
    ->Args({kTexFormatRGBA32, kTexFormatRGBA4444})
    ->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    const size_t bytes = size_t(kImageSize) * kImageSize * 4;
    std::vector<uint8_t> source(bytes, 0x5A), destination(bytes);
    for (auto _ : state)
    {
        memcpy(destination.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

// ---- upload on headless Mesa ----

const int kUploadSize = 1024;
const int kUploadMips = 11;

struct UploadContext
{
    GLContext* context = nullptr;
    std::vector<uint8_t> data;
    UploadContext()
    {
        context = GLContext::CreateHeadless(64, 64);
        if (context != nullptr)
            SetGfxDevice(CreatePlatformGfxDevice());
        data.assign(size_t(ComputeMipLevelsSize(kUploadSize, kUploadSize, kTexFormatRGBA32, kUploadMips)), 0x33);
    }
};

UploadContext& Upload()
{
    static UploadContext context;
    return context;
}

void BM_Upload1024WithMipsThroughTheDevice(benchmark::State& state)
{
    UploadContext& upload = Upload();
    if (upload.context == nullptr)
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const TextureName name = device.AllocTextureName();
    for (auto _ : state)
    {
        device.UploadImage2D(name, kTexDim2D, upload.data.data(), int(upload.data.size()), kUploadSize, kUploadSize,
                             int(state.range(0)), kUploadMips, 1, 0);
        glFinish();
    }
    device.DeleteTextureName(name);
}
// RGBA32 goes straight to GL; ARGB32 is converted level by level first.
BENCHMARK(BM_Upload1024WithMipsThroughTheDevice)
    ->ArgName("format")
    ->Arg(kTexFormatRGBA32)
    ->Arg(kTexFormatARGB32)
    ->Unit(benchmark::kMillisecond);

void BM_Upload1024WithMipsBareTexImage2D(benchmark::State& state)
{
    UploadContext& upload = Upload();
    if (upload.context == nullptr)
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    GLuint name = GLuint(AllocGlobalTextureName());
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (auto _ : state)
    {
        const uint8_t* level = upload.data.data();
        int size = kUploadSize;
        for (int mip = 0; mip < kUploadMips; ++mip)
        {
            glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
            level += size_t(size) * size * 4;
            size = size > 1 ? size / 2 : 1;
        }
        glFinish();
    }
    glDeleteTextures(1, &name);
    // The device's texture-unit cache no longer knows what is bound.
    GetGfxDevice().InvalidateState();
}
BENCHMARK(BM_Upload1024WithMipsBareTexImage2D)->Unit(benchmark::kMillisecond);

// ---- atlas packing ----

const int kAtlasInputs = 1000;

// 1,000 RGBA32 textures of 8 to 32 texels a side, as icons and glyph
// sheets are.
struct AtlasInputs
{
    std::vector<Texture2D*> textures;
    size_t pixelBytes = 0;
    AtlasInputs()
    {
        RegisterTextureClasses();
        for (int i = 0; i < kAtlasInputs; ++i)
        {
            Texture2D* texture = Object::Produce<Texture2D>();
            texture->Reset();
            const int width = 8 + (i * 7) % 25, height = 8 + (i * 13) % 25;
            texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1);
            memset(texture->GetRawImageData(), i & 0xFF, size_t(texture->GetCompleteImageSize()));
            pixelBytes += size_t(texture->GetCompleteImageSize());
            textures.push_back(texture);
        }
    }
};

AtlasInputs& Inputs()
{
    static AtlasInputs inputs;
    return inputs;
}

void BM_PackThousandTexturesIntoAnAtlas(benchmark::State& state)
{
    AtlasInputs& inputs = Inputs();
    Texture2D* atlas = Object::Produce<Texture2D>();
    atlas->Reset();
    std::vector<Rectf> rects(inputs.textures.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PackTextures(*atlas, 2048, kAtlasInputs, inputs.textures.data(), rects.data(), 0, 0));
    Object::DestroyAndFree(atlas);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(inputs.pixelBytes));
}
BENCHMARK(BM_PackThousandTexturesIntoAnAtlas)->Unit(benchmark::kMillisecond);

void BM_MemcpyThousandTexturesPixels(benchmark::State& state)
{
    AtlasInputs& inputs = Inputs();
    std::vector<uint8_t> destination(inputs.pixelBytes);
    for (auto _ : state)
    {
        uint8_t* out = destination.data();
        for (Texture2D* texture : inputs.textures)
        {
            memcpy(out, texture->GetRawImageData(), size_t(texture->GetCompleteImageSize()));
            out += texture->GetCompleteImageSize();
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(inputs.pixelBytes));
}
BENCHMARK(BM_MemcpyThousandTexturesPixels)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
