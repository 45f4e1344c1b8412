#include "Runtime/Graphics/Tests/TextureTestSupport.h"

#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "Runtime/Allocator/TestSupport/AllocationProbe.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"

namespace
{
// PNG fixtures written with libpng: rows top first, as files store them.
struct PNGSpec
{
    int width = 2, height = 2;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    double gamma = 0.0;
    std::vector<png_color> palette;
    std::vector<png_byte> transparency; // palette alphas
    bool greyTransparency = false;
    png_color_16 transparentColor = {};
    // Set: this zlib level and rows stored unfiltered.
    int compressionLevel = -1;
    std::vector<std::vector<uint8_t>> rows;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> WritePNG(const PNGSpec& spec)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    if (spec.compressionLevel >= 0)
    {
        png_set_compression_level(png, spec.compressionLevel);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_IHDR(png, info, png_uint_32(spec.width), png_uint_32(spec.height), spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
    if (spec.greyTransparency)
        png_set_tRNS(png, info, nullptr, 0, &spec.transparentColor);
    if (spec.gamma > 0.0)
        png_set_gAMA(png, info, spec.gamma);
    png_write_info(png, info);
    if (spec.bitDepth == 16)
        png_set_swap(png); // our rows hold little-endian samples
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (const auto& row : spec.rows)
            png_write_row(png, const_cast<png_bytep>(row.data()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// A PNG chunk as files store it: length, type, data and the CRC of type and
// data. A `claimed` length stands in for the true one when the chunk lies:
// the file then ends inside it, before the CRC.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data, uint32_t claimed = 0)
{
    std::vector<uint8_t> out;
    AppendBigEndian(out, claimed != 0 ? claimed : uint32_t(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    if (claimed == 0)
        AppendBigEndian(out, uint32_t(crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4), data.data(),
                                            uInt(data.size()))));
    return out;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf size = compressBound(uLong(bytes.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), level);
    out.resize(size);
    return out;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A PNG of an 8-bit IHDR of `side` x `side` whose one IDAT holds a single
// row of a 1000-pixel grey image.
std::vector<uint8_t> PNGOfOneShortIDAT(uint32_t side, uint8_t colorType, uint8_t interlace)
{
    std::vector<uint8_t> header;
    AppendBigEndian(header, side);
    AppendBigEndian(header, side);
    header.insert(header.end(), {8, colorType, 0, 0, interlace});
    return Joined({{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, Chunk("IHDR", header),
                   Chunk("IDAT", Deflate(std::vector<uint8_t>(1001, 0))), Chunk("IEND", {})});
}

struct JPEGSpec
{
    int width = 16, height = 8;
    int components = 3; // grey, RGB or CMYK
    bool progressive = false;
    bool keepRGB = false; // RGB stored as RGB, not YCbCr
    std::vector<uint8_t> pixels; // top row first
};

std::vector<uint8_t> WriteJPEG(const JPEGSpec& spec)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(spec.width);
    info.image_height = JDIMENSION(spec.height);
    info.input_components = spec.components;
    info.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    if (spec.keepRGB)
        jpeg_set_colorspace(&info, JCS_RGB);
    jpeg_set_quality(&info, 100, TRUE);
    if (spec.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(spec.pixels.data() + size_t(info.next_scanline) * spec.width *
                                                                     spec.components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

// The JPEG with its frame header claiming another size; empty when it has
// no frame header.
std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height)
{
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
        {
            const uint8_t size[4] = {uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width)};
            memcpy(&jpeg[i + 5], size, 4);
            return jpeg;
        }
    return {};
}

// Stored pixel (x, y) of an ARGB32 texture, y counted from the bottom.
std::vector<int> ARGBAt(const Texture2D& texture, int x, int y)
{
    const uint8_t* p = texture.GetRawImageData() + (size_t(y) * texture.GetDataWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class ImageDecoderTest : public TextureFixture
{
};
} // namespace

TEST_F(ImageDecoderTest, PNGVariantsLoadAsARGB32WithTheTopRowLast)
{
    PNGSpec rgb;
    rgb.rows = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}};
    PNGSpec palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    palette.transparency = {255, 128};
    palette.rows = {{0, 1}, {2, 3}};
    PNGSpec greyAlpha;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY;
    greyAlpha.greyTransparency = true;
    greyAlpha.transparentColor.gray = 0;
    greyAlpha.rows = {{0, 200}, {100, 255}};
    PNGSpec sixteen;
    sixteen.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    sixteen.bitDepth = 16;
    // Little-endian 16-bit samples: high bytes 255 0 0 255 and 0 255 0 128.
    sixteen.rows = {{0x00, 255, 0, 0, 0, 0, 0x00, 255, 0, 0, 0, 255, 0, 0, 0x00, 128},
                    {0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}};
    PNGSpec greyLow;
    greyLow.colorType = PNG_COLOR_TYPE_GRAY;
    greyLow.bitDepth = 2;
    greyLow.rows = {{0xC0}, {0x70}}; // pixels 3,0 and 1,3 (2 bits each)
    PNGSpec interlaced = rgb;
    interlaced.interlaced = true;
    struct Case
    {
        const char* name;
        PNGSpec spec;
        std::vector<int> topLeft, topRight, bottomLeft, bottomRight; // A R G B
    } cases[] = {
        {"rgb", rgb, {255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 255}, {255, 255, 255, 255}},
        {"palette with tRNS", palette, {255, 255, 0, 0}, {128, 0, 255, 0}, {255, 0, 0, 255}, {255, 255, 255, 255}},
        {"grey with tRNS", greyAlpha, {0, 0, 0, 0}, {255, 200, 200, 200}, {255, 100, 100, 100}, {255, 255, 255, 255}},
        {"16-bit", sixteen, {255, 255, 0, 0}, {128, 0, 255, 0}, {255, 0, 0, 255}, {255, 255, 255, 255}},
        {"2-bit grey", greyLow, {255, 255, 255, 255}, {255, 0, 0, 0}, {255, 85, 85, 85}, {255, 255, 255, 255}},
        {"interlaced", interlaced, {255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 255}, {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = WritePNG(c.spec);
        Texture2D* texture = MakeTexture(1, 1, kTexFormatRGB24);
        ASSERT_TRUE(LoadPNGIntoTexture(*texture, bytes.data(), bytes.size(), false)) << c.name;
        ASSERT_EQ(texture->GetTextureFormat(), kTexFormatARGB32) << c.name;
        ASSERT_EQ(texture->GetDataWidth(), 2);
        EXPECT_EQ(ARGBAt(*texture, 0, 1), c.topLeft) << c.name;
        EXPECT_EQ(ARGBAt(*texture, 1, 1), c.topRight) << c.name;
        EXPECT_EQ(ARGBAt(*texture, 0, 0), c.bottomLeft) << c.name;
        EXPECT_EQ(ARGBAt(*texture, 1, 0), c.bottomRight) << c.name;
    }
}

// A PNG is refused from its chunks when its IDAT lengths, at deflate's
// most of 1,032 bytes a byte, cannot fill the rows its header claims. Zero
// samples unfiltered at zlib's level 9 come closest to that most (1,028 a
// byte for 16 MB), and still decode, of every kind of row: wide RGBA,
// interlaced 16-bit samples, 1-bit palette indices and 1-bit grey.
TEST_F(ImageDecoderTest, PNGDataDeflatedAsTightlyAsZlibCanStillDecodes)
{
    auto zeros = [](int width, int height, int colorType, int bitDepth, bool interlaced) {
        PNGSpec png;
        png.width = width;
        png.height = height;
        png.colorType = colorType;
        png.bitDepth = bitDepth;
        png.interlaced = interlaced;
        png.compressionLevel = 9;
        const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
        png.rows.assign(size_t(height), std::vector<uint8_t>((size_t(width) * channels * bitDepth + 7) / 8, 0));
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png.palette = {{10, 20, 30}, {40, 50, 60}};
        return png;
    };
    struct Case
    {
        const char* name;
        PNGSpec png;
        std::vector<int> pixel; // A R G B, everywhere
    } cases[] = {
        {"RGBA 10000 wide", zeros(10000, 400, PNG_COLOR_TYPE_RGB_ALPHA, 8, false), {0, 0, 0, 0}},
        {"16-bit RGBA, interlaced", zeros(1003, 1001, PNG_COLOR_TYPE_RGB_ALPHA, 16, true), {0, 0, 0, 0}},
        {"1-bit palette", zeros(10000, 1000, PNG_COLOR_TYPE_PALETTE, 1, false), {255, 10, 20, 30}},
        {"1-bit grey, interlaced", zeros(9999, 1003, PNG_COLOR_TYPE_GRAY, 1, true), {255, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = WritePNG(c.png);
        Texture2D* texture = MakeTexture(1, 1, kTexFormatARGB32);
        ASSERT_TRUE(LoadPNGIntoTexture(*texture, bytes.data(), bytes.size(), false)) << c.name;
        ASSERT_EQ(texture->GetDataWidth(), c.png.width) << c.name;
        EXPECT_EQ(ARGBAt(*texture, 0, 0), c.pixel) << c.name;
        EXPECT_EQ(ARGBAt(*texture, c.png.width - 1, c.png.height - 1), c.pixel) << c.name;
    }
}

TEST_F(ImageDecoderTest, PNGGammaCorrectsToTheScreenGamma)
{
    PNGSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.gamma = 1.0 / 2.2;
    spec.rows = {{128, 0, 255}};
    const std::vector<uint8_t> bytes = WritePNG(spec);
    Texture2D* texture = MakeTexture(1, 1, kTexFormatARGB32);
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, bytes.data(), bytes.size(), false));
    // 128 / 255 raised to 1 / (0.4545 x 2.0) = 1.1: about 119.
    const std::vector<int> pixel = ARGBAt(*texture, 0, 0);
    EXPECT_NEAR(pixel[1], 119, 2);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);
}

TEST_F(ImageDecoderTest, JPEGGreyAndRGBLoadAsRGB24AndATruncatedFileStillDecodes)
{
    JPEGSpec rgb;
    rgb.pixels.resize(16 * 8 * 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
        {
            uint8_t* p = &rgb.pixels[(size_t(y) * 16 + x) * 3];
            p[0] = y < 4 ? 250 : 0; // top half red
            p[2] = y < 4 ? 0 : 250; // bottom half blue
        }
    JPEGSpec grey;
    grey.components = 1;
    grey.pixels.assign(16 * 8, 90);
    // libjpeg's own progressions: 10 scans for YCbCr, 14 for RGB kept as
    // RGB, 6 for grey.
    JPEGSpec progressive = rgb;
    progressive.progressive = true;
    JPEGSpec progressiveRGB = progressive;
    progressiveRGB.keepRGB = true;
    JPEGSpec progressiveGrey = grey;
    progressiveGrey.progressive = true;
    struct Case
    {
        const char* name;
        const JPEGSpec& jpeg;
    } cases[] = {{"rgb", rgb},
                 {"grey", grey},
                 {"progressive", progressive},
                 {"progressive RGB kept as RGB", progressiveRGB},
                 {"progressive grey", progressiveGrey}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = WriteJPEG(c.jpeg);
        Texture2D* texture = MakeTexture(2, 2, kTexFormatARGB32);
        ASSERT_TRUE(LoadJPEGIntoTexture(*texture, bytes.data(), bytes.size(), false)) << c.name;
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24) << c.name;
        EXPECT_EQ(texture->GetDataWidth(), 16) << c.name;
        const uint8_t* bottom = texture->GetRawImageData();
        const uint8_t* top = bottom + size_t(7) * 16 * 3;
        if (c.jpeg.components == 3)
        {
            EXPECT_GT(top[0], 200) << c.name;
            EXPECT_LT(top[2], 40) << c.name;
            EXPECT_LT(bottom[0], 40) << c.name;
            EXPECT_GT(bottom[2], 200) << c.name;
        }
        else
        {
            EXPECT_NEAR(top[0], 90, 2) << c.name;
            EXPECT_EQ(top[0], top[1]) << c.name;
            EXPECT_EQ(top[1], top[2]) << c.name;
        }
    }
    // Big enough that the cut falls in the scan data, past the headers; the
    // progressive file's cut leaves its later scans out.
    JPEGSpec large;
    large.width = large.height = 128;
    large.pixels.resize(128 * 128 * 3);
    for (size_t i = 0; i < large.pixels.size(); ++i)
        large.pixels[i] = uint8_t((i * 7) ^ (i >> 5));
    JPEGSpec largeProgressive = large;
    largeProgressive.progressive = true;
    for (const JPEGSpec* source : {&large, &largeProgressive})
    {
        const std::vector<uint8_t> whole = WriteJPEG(*source);
        const std::vector<uint8_t> truncated(whole.begin(), whole.begin() + long(whole.size() * 3 / 4));
        Texture2D* texture = MakeTexture(1, 1, kTexFormatRGB24);
        ConsoleCapture console;
        EXPECT_TRUE(LoadJPEGIntoTexture(*texture, truncated.data(), truncated.size(), false)) << console.Text();
        EXPECT_TRUE(console.Contains("Premature end of JPEG file")) << source->progressive;
        EXPECT_EQ(texture->GetDataWidth(), 128) << source->progressive;
    }
}

// Each scan makes libjpeg walk every block of the image, an empty one too:
// a file of empty scans costs as many walks as it has scans. Past the count
// of any encoder's script the decode ends and the placeholder loads, however
// small the image.
TEST_F(ImageDecoderTest, AJPEGOfMoreScansThanAnyEncoderWritesLoadsThePlaceholder)
{
    JPEGSpec flat;
    flat.progressive = true;
    flat.pixels.assign(16 * 8 * 3, 128);
    const std::vector<uint8_t> image = WriteJPEG(flat);
    // Its first scan's header (the DC of every component), again and again
    // before the end of the image, each followed at once by the next.
    size_t scan = 0;
    while (scan + 4 < image.size() && !(image[scan] == 0xFF && image[scan + 1] == 0xDA))
        ++scan;
    ASSERT_LT(scan + 4, image.size());
    const size_t scanHeader = 2 + (size_t(image[scan + 2]) << 8 | image[scan + 3]);
    ASSERT_EQ(image[image.size() - 1], JPEG_EOI);
    std::vector<uint8_t> manyScans(image.begin(), image.end() - 2);
    for (int i = 0; i < 1000; ++i)
        manyScans.insert(manyScans.end(), image.begin() + long(scan), image.begin() + long(scan + scanHeader));
    manyScans.insert(manyScans.end(), {0xFF, 0xD9});

    Texture2D* texture = MakeTexture(1, 1, kTexFormatARGB32);
    ASSERT_TRUE(LoadImageIntoTexture(*texture, image.data(), image.size(), false, false));
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_FALSE(LoadImageIntoTexture(*texture, manyScans.data(), manyScans.size(), false, false));
    ASSERT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(memcmp(texture->GetRawImageData(), kImagePlaceholderRGB24, 192), 0);
}

TEST_F(ImageDecoderTest, GarbageLoadsThePlaceholderAndAnswersFalse)
{
    const uint8_t garbage[4] = {1, 2, 3, 4};
    Texture2D* texture = MakeTexture(4, 4, kTexFormatARGB32);
    m_Device->log.clear();
    EXPECT_FALSE(LoadImageIntoTexture(*texture, garbage, sizeof(garbage), false, false));
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(memcmp(texture->GetRawImageData(), kImagePlaceholderRGB24, 192), 0);
    // Row 7 (the top) holds the question mark's curve: red at columns 2 to 5.
    EXPECT_EQ(texture->GetRawImageData()[(7 * 8 + 2) * 3 + 1], 0);
    EXPECT_EQ(texture->GetRawImageData()[(7 * 8 + 1) * 3 + 1], 255);
    EXPECT_EQ(m_Device->Count("UploadImage2D("), 1);
    // A real image answers true, uploads and can be made non-readable.
    PNGSpec spec;
    spec.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    const std::vector<uint8_t> png = WritePNG(spec);
    EXPECT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), true, true));
    EXPECT_FALSE(texture->GetIsReadable());
    EXPECT_EQ(texture->GetRawImageData(), nullptr);
}

TEST_F(ImageDecoderTest, HeaderSizesTheTextureRefusesEndTheDecode)
{
    PNGSpec spec;
    spec.width = 10001;
    spec.height = 1;
    spec.colorType = PNG_COLOR_TYPE_GRAY;
    spec.rows = {std::vector<uint8_t>(10001, 7)};
    const std::vector<uint8_t> bytes = WritePNG(spec);
    Texture2D* texture = MakeTexture(2, 2, kTexFormatARGB32);
    const uint8_t* before = texture->GetRawImageData();
    EXPECT_FALSE(LoadPNGIntoTexture(*texture, bytes.data(), bytes.size(), false));
    EXPECT_EQ(texture->GetDataWidth(), 2);
    EXPECT_EQ(texture->GetRawImageData(), before);
    // A PNG cut short ends in libpng's error path, not past the buffer.
    PNGSpec small;
    small.rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    const std::vector<uint8_t> whole = WritePNG(small);
    for (size_t cut : {size_t(8), size_t(30), whole.size() - 13})
    {
        Texture2D* cutTexture = MakeTexture(2, 2, kTexFormatARGB32);
        EXPECT_FALSE(LoadPNGIntoTexture(*cutTexture, whole.data(), cut, false)) << cut;
    }
}

TEST_F(ImageDecoderTest, EncodeToPNGRoundTrips)
{
    struct Case
    {
        int format;
        int expectedColorType;
    } cases[] = {{kTexFormatRGBA32, PNG_COLOR_TYPE_RGB_ALPHA},
                 {kTexFormatRGB24, PNG_COLOR_TYPE_RGB},
                 {kTexFormatRGB565, PNG_COLOR_TYPE_RGB},
                 {kTexFormatAlpha8, PNG_COLOR_TYPE_RGB_ALPHA},
                 {kTexFormatARGB32, PNG_COLOR_TYPE_RGB_ALPHA}};
    for (const Case& c : cases)
    {
        Texture2D* texture = MakeTexture(3, 2, c.format);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
            {
                PixelImageRef image;
                texture->GetMipImage(image, 0, 0);
                PixelImage rgba(1, 1, kTexFormatRGBA32);
                const uint8_t value[4] = {uint8_t(x * 255 / 2), uint8_t(y * 255), 0, uint8_t(255 - x * 100)};
                memcpy(rgba.GetData(), value, 4);
                image.ClipImage(x, y, 1, 1).BlitFrom(rgba);
            }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(texture->EncodeToPNG(bytes)) << c.format;
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(bytes[25], c.expectedColorType) << c.format; // IHDR colour type byte
        Texture2D* decoded = MakeTexture(1, 1, kTexFormatARGB32);
        ASSERT_TRUE(LoadPNGIntoTexture(*decoded, bytes.data(), bytes.size(), false));
        if (c.format == kTexFormatRGB565)
            continue; // GetPixel cannot read RGB565; the colour type is the check
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
            {
                const ColorRGBAf original = texture->GetPixel(0, x, y), back = decoded->GetPixel(0, x, y);
                EXPECT_NEAR(original.r, back.r, 0.01F) << c.format << " " << x << "," << y;
                EXPECT_NEAR(original.a, back.a, 0.01F) << c.format << " " << x << "," << y;
            }
    }
    Texture2D* dxt = MakeTexture(4, 4, kTexFormatDXT1);
    std::vector<uint8_t> bytes;
    ConsoleCapture console;
    EXPECT_FALSE(dxt->EncodeToPNG(bytes));
    EXPECT_TRUE(console.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));

    // Pixels the imaging kit cannot convert give no PNG, not one of a blank
    // buffer.
    PixelImage floats(2, 2, kTexFormatARGBFloat);
    EXPECT_FALSE(ImageToPNGBytes(floats, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(console.Contains("Float blitting is not supported in the standalone player"));
}

// Files that claim far more than they hold, none of them a kilobyte: chunks
// whose length runs past the end of the file (of the kinds libpng buffers
// whole, and a palette), an ICC profile whose header claims 8 MB (libpng's
// own limit lets that much through), a header past the decoders' 10000
// limit, a progressive JPEG claiming 65500 x 65500 (whose coefficients
// libjpeg keeps for the whole image), one of four components claiming
// 10000 x 10000 (refused, but known only from its header) and PNG headers
// of 10000 x 10000 whose image data cannot fill their rows. None may make
// the decoders ask for a megabyte, and those refused load the placeholder;
// the probe refuses what passes a megabyte, so that the machine's memory
// never stands in for the answer. Oddities an image can carry and still
// decode (a profile nothing backs, bytes after the end) keep decoding with
// the same pixels.
TEST_F(ImageDecoderTest, ClaimsTheBytesCannotBackReserveNothing)
{
    const size_t kLarge = size_t(1) << 20;
    const uint32_t kGigabyte = 1000000000;
    PNGSpec rgb;
    rgb.rows = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}};
    const std::vector<uint8_t> image = WritePNG(rgb);
    // The signature and IHDR, then the image's other chunks.
    const std::vector<uint8_t> header(image.begin(), image.begin() + 33), rest(image.begin() + 33, image.end());
    PNGSpec palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 255, 0}};
    palette.rows = {{0, 1}, {1, 0}};
    const std::vector<uint8_t> paletteImage = WritePNG(palette);
    const std::vector<uint8_t> paletteHeader(paletteImage.begin(), paletteImage.begin() + 33);

    std::vector<uint8_t> profile(132, 0);
    const uint32_t kProfileLength = 7999996;
    for (int i = 0; i < 4; ++i)
        profile[size_t(i)] = uint8_t(kProfileLength >> (24 - 8 * i));
    memcpy(&profile[12], "mntrRGB XYZ ", 12);
    memcpy(&profile[36], "acsp", 4);
    const uint8_t d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
    memcpy(&profile[68], d50, sizeof(d50));
    // Stored, not compressed: libpng looks into a profile only when the chunk
    // holds more than its keyword's 81 bytes.
    const std::vector<uint8_t> iccp = Joined({{'i', 'c', 'c', 0, 0}, Deflate(profile, 0)});

    JPEGSpec progressive;
    progressive.width = progressive.height = 16;
    progressive.progressive = true;
    progressive.pixels.assign(16 * 16 * 3, 128);
    const std::vector<uint8_t> wideJPEG = WithFrameSize(WriteJPEG(progressive), 65500, 65500);
    ASSERT_FALSE(wideJPEG.empty());
    JPEGSpec cmyk = progressive;
    cmyk.components = 4;
    cmyk.pixels.assign(16 * 16 * 4, 128);
    const std::vector<uint8_t> cmykJPEG = WithFrameSize(WriteJPEG(cmyk), 10000, 10000);
    ASSERT_FALSE(cmykJPEG.empty());

    const std::vector<uint8_t> text = {'T', 'i', 't', 'l', 'e', 0, 'a', 'b', 'c'};
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool decodes;
    } cases[] = {
        {"sPLT past the end", Joined({header, Chunk("sPLT", {'p', 0, 8, 1, 2, 3}, kGigabyte)}), false},
        {"tEXt past the end", Joined({header, Chunk("tEXt", text, kGigabyte)}), false},
        {"zTXt past the end", Joined({header, Chunk("zTXt", {'T', 0, 0, 0x78, 0x9C}, kGigabyte)}), false},
        {"iTXt past the end", Joined({header, Chunk("iTXt", {'T', 0, 0, 0, 0, 0, 'a'}, kGigabyte)}), false},
        {"PLTE past the end", Joined({paletteHeader, Chunk("PLTE", {1, 2, 3, 4, 5, 6}, kGigabyte)}), false},
        {"an IHDR of 1000000 x 1000000", PNGOfOneShortIDAT(1000000, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE), false},
        {"a progressive JPEG of 65500 x 65500", wideJPEG, false},
        {"a progressive CMYK JPEG of 10000 x 10000", cmykJPEG, false},
        {"an RGBA IHDR of 10000 x 10000 with a short IDAT",
         PNGOfOneShortIDAT(10000, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE), false},
        {"an interlaced grey IHDR of 10000 x 10000 with a short IDAT",
         PNGOfOneShortIDAT(10000, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7), false},
        {"an iCCP whose profile claims 8 MB", Joined({header, Chunk("iCCP", iccp), rest}), true},
        {"a chunk past the end after IEND", Joined({image, Chunk("tEXt", text, kGigabyte)}), true},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = MakeTexture(1, 1, kTexFormatARGB32);
        bool decoded = false;
        size_t largest = 0;
        {
            AllocationProbe probe(kLarge);
            decoded = LoadImageIntoTexture(*texture, c.bytes.data(), c.bytes.size(), false, false);
            largest = probe.Largest();
        }
        EXPECT_LE(largest, kLarge) << c.name << " (" << c.bytes.size() << " bytes)";
        EXPECT_EQ(c.decodes, decoded) << c.name;
        if (c.decodes)
        {
            ASSERT_EQ(texture->GetDataWidth(), 2) << c.name;
            EXPECT_EQ(ARGBAt(*texture, 0, 1), (std::vector<int>{255, 255, 0, 0})) << c.name;
            EXPECT_EQ(ARGBAt(*texture, 1, 0), (std::vector<int>{255, 255, 255, 255})) << c.name;
        }
        else
        {
            ASSERT_EQ(texture->GetDataWidth(), 8) << c.name;
            EXPECT_EQ(memcmp(texture->GetRawImageData(), kImagePlaceholderRGB24, 192), 0) << c.name;
        }
    }
}
