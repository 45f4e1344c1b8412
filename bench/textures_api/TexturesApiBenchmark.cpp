// What the texture scripting calls do natively, each against its floor:
// GetPixels32 / SetPixels32 of a 1024 x 1024 texture against memcpy of the
// same bytes; EncodeToPNG against libpng writing the same rows into memory;
// GL immediate drawing of 10,000 quads through the ES 2.0 device against one
// glDrawArrays of the same triangles from a client array (headless Mesa).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <GLES2/gl2.h>
#include <png.h>

#include "Platform/GL/GLContext.h"
#include "Platform/GL/PlatformGfxDevice.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Color.h"

namespace
{
// Times engine texture and drawing calls next to plainer equivalents that handle the same amount
// of data. The four texture benchmarks other than the memcpy one work on one lazily built texture,
// so its contents carry over from one benchmark to the next in registration order. The two quad
// benchmarks share one headless GL context in the same way and are skipped if it can't be created.
// Setup stays outside the timed loops, except in the bare libpng encoder, which needs new write
// structures for each image.
const int kSize = 1024;

Texture2D* MakeTexture()
{
    static bool registered = false;
    if (!registered)
    {
        // Order matters: the class ID limit and the classes are registered before
        // InitializeAllClasses, and all of that comes before the first Produce.
        RegisterMaximumClassID(kLargestEditorClassID);
        RegisterGraphicsClasses();
        Object::InitializeAllClasses();
        registered = true;
    }
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1);
    uint8_t* data = texture->GetRawImageData();
    // The shift makes rows differ. The low byte of i * 7 repeats every 256 bytes, so the 4096-byte
    // rows would otherwise be identical. For example, byte 0 is 0, while byte 2048 is 14336 ^ 1,
    // stored as 1.
    for (int i = 0; i < kSize * kSize * 4; i++)
        data[i] = uint8_t((i * 7) ^ (i >> 11));
    return texture;
}

Texture2D& SharedTexture()
{
    // Built on the first call and kept for the whole run; callers borrow it and must not destroy
    // it.
    static Texture2D* texture = MakeTexture();
    return *texture;
}

void BM_GetPixels32(benchmark::State& state)
{
    Texture2D& texture = SharedTexture();
    std::vector<ColorRGBA32> out(size_t(kSize) * kSize);
    for (auto _ : state)
    {
        texture.GetPixels32(0, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // One pass is 4,194,304 bytes, so the total outgrows a 32-bit int at 512 iterations; the
    // product is therefore kept in 64 bits.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_GetPixels32)->Unit(benchmark::kMillisecond);

void BM_SetPixels32(benchmark::State& state)
{
    Texture2D& texture = SharedTexture();
    std::vector<ColorRGBA32> in(size_t(kSize) * kSize, ColorRGBA32(1, 2, 3, 4));
    for (auto _ : state)
    {
        // The count is in pixels (1,048,576), not bytes.
        texture.SetPixels32(0, in.data(), int(in.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_SetPixels32)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    std::vector<uint8_t> from(size_t(kSize) * kSize * 4, 5), to(from.size());
    for (auto _ : state)
    {
        memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

void BM_EncodeToPNG(benchmark::State& state)
{
    Texture2D& texture = SharedTexture();
    std::vector<uint8_t> png;
    for (auto _ : state)
    {
        png.clear();
        texture.EncodeToPNG(png);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_EncodeToPNG)->Unit(benchmark::kMillisecond);

// libpng calls this for each piece of output; the io pointer is the vector given to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void BM_BareLibpngEncode(benchmark::State& state)
{
    Texture2D& texture = SharedTexture();
    const uint8_t* pixels = texture.GetRawImageData();
    std::vector<png_bytep> rows(kSize);
    // Rows are listed last to first, because PNG stores the top row first: y = 0 points at texture
    // row 1023, byte offset 4,190,208. The pointers alias the texture's own memory, so it must
    // stay in place during the loop.
    for (int y = 0; y < kSize; y++)
        rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(kSize - 1 - y) * kSize * 4);
    std::vector<uint8_t> out;
    for (auto _ : state)
    {
        // Clearing keeps the capacity, so after the first pass the appends no longer pay for
        // growing the vector.
        out.clear();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, AppendBytes, nullptr);
        png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BareLibpngEncode)->Unit(benchmark::kMillisecond);

const int kQuads = 10000;

struct DrawContext
{
    GLContext* context = nullptr;
    DrawContext()
    {
        context = GLContext::CreateHeadless(256, 256);
        // The device is created only once a context exists; a null context is the failure mark
        // that both quad benchmarks test before touching the device.
        if (context != nullptr)
            SetGfxDevice(CreatePlatformGfxDevice());
    }
};

DrawContext& Draw()
{
    static DrawContext context;
    return context;
}

void BM_GLImmediateQuads(benchmark::State& state)
{
    if (Draw().context == nullptr)
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        device.GLBegin(kPrimitiveQuads);
        for (int i = 0; i < kQuads; i++)
        {
            // Lays the quads on a 100 x 100 grid: i = 250 is column 50, row 2, so x = 0.5 and y =
            // 0.02. A side of 0.008 leaves a 0.002 gap to the next quad.
            const float x = float(i % 100) / 100.0F, y = float(i / 100) / 100.0F, s = 0.008F;
            device.GLColor(1, 0.5F, 0.25F, 1);
            device.GLTexCoord(0, 0, 0);
            device.GLVertex(x, y, 0);
            device.GLTexCoord(0, 1, 0);
            device.GLVertex(x, y + s, 0);
            device.GLTexCoord(1, 1, 0);
            device.GLVertex(x + s, y + s, 0);
            device.GLTexCoord(1, 0, 0);
            device.GLVertex(x + s, y, 0);
        }
        device.GLEnd();
        // Waits until GL has finished the work, so the time covers the rendering and not just the
        // queueing.
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_GLImmediateQuads)->Unit(benchmark::kMillisecond);

void BM_OneDrawOfTheSameTriangles(benchmark::State& state)
{
    if (Draw().context == nullptr)
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    std::vector<float> vertices;
    vertices.reserve(size_t(kQuads) * 6 * 3);
    for (int i = 0; i < kQuads; i++)
    {
        const float x = float(i % 100) / 100.0F, y = float(i / 100) / 100.0F, s = 0.008F;
        // Splits the quad along the diagonal from (x, y) to (x + s, y + s), repeating those two
        // corners. This gives 60,000 vertices for the same area as the immediate quads.
        const float corners[6][2] = {{x, y}, {x, y + s}, {x + s, y + s}, {x, y}, {x + s, y + s}, {x + s, y}};
        for (const float* c : corners)
        {
            vertices.push_back(c[0]);
            vertices.push_back(c[1]);
            vertices.push_back(0);
        }
    }
    // The loop calls GL directly, behind the device's back, hence the invalidation here and again
    // after the loop.
    GetGfxDevice().InvalidateState();
    for (auto _ : state)
    {
        glEnableVertexAttribArray(0);
        // The pointer refers to client memory that glDrawArrays reads, so the vector must not
        // change from here on. Stride 0 means tightly packed, three floats per vertex.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, vertices.data());
        glDrawArrays(GL_TRIANGLES, 0, kQuads * 6);
        glDisableVertexAttribArray(0);
        glFinish();
    }
    GetGfxDevice().InvalidateState();
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_OneDrawOfTheSameTriangles)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
