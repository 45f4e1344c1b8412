/*
 * Stands in for a capture device with frames taken from a decoded WAV file or computed as a sine
 * tone. The file is decoded once, in the constructor; Start sets the rate and rewinds, and Pull
 * makes exactly the frames that are due. The running frame number carries over between pulls, so
 * that consecutive pulls join without a gap.
 */
#include "Platform/AudioKit/AudioRecord.h"

#include "Platform/AudioKit/AudioDecoders.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace AudioKit
{
namespace
{
class TestRecordDriver : public RecordDriver
{
public:
    explicit TestRecordDriver(const RecordTestDriver& settings) : m_Settings(settings)
    {
        if (!settings.wavPath.empty())
            LoadWav(settings.wavPath);
    }

    std::string Name() const override { return m_Settings.name; }
    uint32_t Caps() const override { return m_Settings.caps; }
    int MinFrequency() const override { return m_Settings.minFrequency; }
    int MaxFrequency() const override { return m_Settings.maxFrequency; }

    bool Start(int frequency) override
    {
        // The rate is a divisor in Sample, so zero must not get through.
        if (frequency <= 0)
            return false;
        m_Frequency = frequency;
        m_Frame = 0;
        return true;
    }

    void Stop() override {}

    void Pull(std::vector<float>& out, uint32_t due) override
    {
        out.reserve(out.size() + due);
        for (uint32_t i = 0; i < due; ++i, ++m_Frame)
            out.push_back(Sample(m_Frame));
    }

private:
    void LoadWav(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        DecodedSound decoded;
        CreateSoundInfo info;
        if (bytes.empty() || DecodeSound(bytes.data(), bytes.size(), DetectSoundType(bytes.data(), bytes.size(), 0),
                                         info, decoded) != kOk ||
            decoded.channels <= 0 || decoded.frames == 0)
        {
            m_WavBroken = true;
            return;
        }
        // The microphone is one channel: the file's first.
        m_Wav.resize(decoded.frames);
        for (uint32_t f = 0; f < decoded.frames; ++f)
            m_Wav[f] = decoded.samples[size_t(f) * size_t(decoded.channels)];
        m_WavFrequency = decoded.frequency;
    }

    // The file loops; at another rate its frames are taken at the nearest
    // earlier position.
    float Sample(uint64_t frame) const
    {
        if (!m_Settings.wavPath.empty())
        {
            if (m_WavBroken || m_Wav.empty())
                return 0.0f;
            // Multiplying before dividing keeps the position exact: with a 22050 Hz file recorded
            // at 44100 Hz, frame 5 reads file frame 2.
            uint64_t at = frame * uint64_t(m_WavFrequency) / uint64_t(m_Frequency);
            return m_Wav[size_t(at % m_Wav.size())];
        }
        // Time comes from the frame number rather than from a running sum, so rounding errors do
        // not add up. A 441 Hz tone at 44100 Hz reaches its peak at frame 25, a quarter of its
        // 100-frame period.
        const double t = double(frame) / double(m_Frequency);
        return float(double(m_Settings.toneAmplitude) * std::sin(2.0 * M_PI * double(m_Settings.toneFrequency) * t));
    }

    RecordTestDriver m_Settings;
    int m_Frequency = 44100;
    uint64_t m_Frame = 0;
    std::vector<float> m_Wav;
    int m_WavFrequency = 44100;
    bool m_WavBroken = false;
};
} // namespace

std::unique_ptr<RecordDriver> CreateTestRecordDriver(const RecordTestDriver& settings)
{
    return std::unique_ptr<RecordDriver>(new TestRecordDriver(settings));
}

} // namespace AudioKit
