#include "Platform/AudioKit/AudioKitState.h"

#include "Platform/AudioKit/AudioLibraries.h"

#include <cmath>
#include <vector>

namespace AudioKit
{

// The magnitudes of `count` frequency bands (0 to half the output rate) of
// the last 2 × count frames of one output channel, through a real FFT of
// that length with the given window. `count` is a power of two from 64 to
// 8192; anything else, or a channel the mix does not have, is refused with
// the array untouched.
Result ComputeSpectrum(const OutputHistory& history, int channels, float* spectrum, int count, int channel, int window)
{
    if (spectrum == nullptr || count < 64 || count > 8192 || (count & (count - 1)) != 0 || channel < 0 ||
        channel >= channels || window < 0 || window >= kWindowCount || history.frames.empty())
        return kErrInvalidParam;
    const KissfftApi* kissfft = LoadKissfft();
    if (kissfft == nullptr)
        return kErrUnsupported;
    const int n = count * 2;
    std::vector<kiss_fft_scalar> input(static_cast<size_t>(n));
    uint32_t start = (history.write + kHistoryFrames - uint32_t(n)) % kHistoryFrames;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i)
    {
        double x = double(i) / double(n - 1);
        double w = 1.0;
        switch (window)
        {
            case kWindowTriangle: w = 1.0 - std::fabs(2.0 * x - 1.0); break;
            case kWindowHamming: w = 0.54 - 0.46 * std::cos(2.0 * pi * x); break;
            case kWindowHanning: w = 0.5 - 0.5 * std::cos(2.0 * pi * x); break;
            case kWindowBlackman: w = 0.42 - 0.5 * std::cos(2.0 * pi * x) + 0.08 * std::cos(4.0 * pi * x); break;
            case kWindowBlackmanHarris:
                w = 0.35875 - 0.48829 * std::cos(2.0 * pi * x) + 0.14128 * std::cos(4.0 * pi * x) -
                    0.01168 * std::cos(6.0 * pi * x);
                break;
            default: break;
        }
        float sample = history.frames[size_t((start + uint32_t(i)) % kHistoryFrames) * size_t(channels) + size_t(channel)];
        input[size_t(i)] = kiss_fft_scalar(sample * w);
    }
    kiss_fftr_cfg config = kissfft->kiss_fftr_alloc(n, 0, nullptr, nullptr);
    if (config == nullptr)
        return kErrMemory;
    std::vector<kiss_fft_cpx> output(static_cast<size_t>(count + 1));
    kissfft->kiss_fftr(config, input.data(), output.data());
    kiss_fftr_free(config);
    for (int i = 0; i < count; ++i)
    {
        double magnitude = std::sqrt(double(output[size_t(i)].r) * output[size_t(i)].r +
                                     double(output[size_t(i)].i) * output[size_t(i)].i);
        spectrum[i] = float(2.0 * magnitude / n);
    }
    return kOk;
}

} // namespace AudioKit
