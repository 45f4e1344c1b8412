// Any bytes through the image decoders that Texture2D.LoadImage runs: PNG,
// then JPEG, each into a buffer of the size the header claims (sizes past
// 10000 are refused before anything is allocated). Every input must end in
// a decoded image or a refusal, never a crash, a leak or a jump over C++
// frames, and no allocation past the pixels at that limit (400 MB): the test
// suite replays regressions/ through this file with that limit
// (fuzz/replay).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/ImageDecoder.h"

namespace
{
struct Target
{
    std::vector<uint8_t> pixels;
    int bytesPerPixel;
};

uint8_t* Allocate(void* user, int width, int height)
{
    Target* target = static_cast<Target*>(user);
    target->pixels.assign(size_t(width) * size_t(height) * size_t(target->bytesPerPixel), 0);
    return target->pixels.empty() ? nullptr : target->pixels.data();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Target png{{}, 4};
    if (!DecodePNGToARGB32(data, size, Allocate, &png))
    {
        Target jpeg{{}, 3};
        DecodeJPEGToRGB24(data, size, Allocate, &jpeg);
    }
    return 0;
}
