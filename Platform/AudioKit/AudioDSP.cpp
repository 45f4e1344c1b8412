#include "Platform/AudioKit/AudioDSP.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace AudioKit
{
namespace
{
const double kPi = 3.14159265358979323846;

// Parameters kept as floats in their table's order; the kit refuses values
// outside a parameter's range before they get here.
template<int Count>
struct ParameterSet : DSPProcessor
{
    explicit ParameterSet(const DSPParameterInfo (&table)[Count]) : m_Table(table)
    {
        for (int i = 0; i < Count; ++i)
            m_Values[i] = table[i].defaultValue;
    }
    int ParameterCount() const override { return Count; }
    const DSPParameterInfo& Parameter(int index) const override { return m_Table[index]; }
    float GetParameter(int index) const override { return m_Values[index]; }
    void SetParameter(int index, float value) override
    {
        m_Values[index] = value;
        m_Dirty = true;
    }

protected:
    // Resizes the per-channel state on a new layout; true when it changed.
    bool Layout(int channels, int rate)
    {
        if (channels == m_Channels && rate == m_Rate)
            return false;
        m_Channels = channels;
        m_Rate = rate;
        m_Dirty = true;
        return true;
    }
    const DSPParameterInfo (&m_Table)[Count];
    float m_Values[Count];
    bool m_Dirty = true;
    int m_Channels = 0;
    int m_Rate = 0;
};

// ---------------------------------------------------------------------------
// Resonant low- and high-pass: second-order sections of the audio cookbook
// form, the resonance being the section's Q, run in double precision.

const DSPParameterInfo kLowpassParameters[] = {
    {"Cutoff freq", 10.0f, 22000.0f, 5000.0f},
    {"Resonance", 1.0f, 10.0f, 1.0f},
};
const DSPParameterInfo kHighpassParameters[] = {
    {"Cutoff freq", 10.0f, 22000.0f, 5000.0f},
    {"Resonance", 1.0f, 10.0f, 1.0f},
};

class BiquadFilter : public ParameterSet<2>
{
public:
    BiquadFilter(bool highpass, const DSPParameterInfo (&table)[2]) : ParameterSet<2>(table), m_Highpass(highpass) {}

    void Process(float* samples, uint32_t frames, int channels, int rate) override
    {
        if (Layout(channels, rate))
            m_State.assign(size_t(channels) * 4, 0.0);
        if (m_Dirty)
            Design();
        for (int c = 0; c < channels; ++c)
        {
            double* z = &m_State[size_t(c) * 4];
            double x1 = z[0], x2 = z[1], y1 = z[2], y2 = z[3];
            float* p = samples + c;
            for (uint32_t i = 0; i < frames; ++i, p += channels)
            {
                double x = *p;
                double y = m_B0 * x + m_B1 * x1 + m_B2 * x2 - m_A1 * y1 - m_A2 * y2;
                x2 = x1, x1 = x, y2 = y1, y1 = y;
                *p = float(y);
            }
            z[0] = x1, z[1] = x2, z[2] = y1, z[3] = y2;
        }
    }

private:
    void Design()
    {
        m_Dirty = false;
        // Just below the Nyquist frequency at low output rates.
        double cutoff = std::min(double(m_Values[0]), 0.49 * m_Rate);
        double q = std::max(0.01, double(m_Values[1]));
        double w0 = 2.0 * kPi * cutoff / m_Rate;
        double cosW = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
        double a0 = 1.0 + alpha;
        if (m_Highpass)
        {
            m_B0 = (1.0 + cosW) / 2.0 / a0;
            m_B1 = -(1.0 + cosW) / a0;
        }
        else
        {
            m_B0 = (1.0 - cosW) / 2.0 / a0;
            m_B1 = (1.0 - cosW) / a0;
        }
        m_B2 = m_B0;
        m_A1 = -2.0 * cosW / a0;
        m_A2 = (1.0 - alpha) / a0;
    }
    bool m_Highpass;
    double m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    std::vector<double> m_State;
};

// ---------------------------------------------------------------------------
// Echo: a feedback delay line per channel. out = dry·x + wet·d, where d is
// the line's output and the line takes x + decay·d.

const DSPParameterInfo kEchoParameters[] = {
    {"Delay", 10.0f, 5000.0f, 500.0f},
    {"Decay", 0.0f, 1.0f, 0.5f},
    {"Max channels", 0.0f, 16.0f, 0.0f},
    {"Drymix", 0.0f, 1.0f, 1.0f},
    {"Wetmix", 0.0f, 1.0f, 1.0f},
};

class EchoFilter : public ParameterSet<5>
{
public:
    EchoFilter() : ParameterSet<5>(kEchoParameters) {}

    void Process(float* samples, uint32_t frames, int channels, int rate) override
    {
        if (Layout(channels, rate) || m_Dirty)
        {
            uint32_t delay = std::max<uint32_t>(1, uint32_t(std::lround(double(m_Values[0]) * rate / 1000.0)));
            if (delay != m_Delay || m_Line.size() != size_t(delay) * size_t(channels))
            {
                m_Delay = delay;
                m_Line.assign(size_t(delay) * size_t(channels), 0.0f);
                m_Position = 0;
            }
            m_Dirty = false;
        }
        const float decay = m_Values[1], dry = m_Values[3], wet = m_Values[4];
        float energy = 0.0f;
        for (uint32_t i = 0; i < frames; ++i)
        {
            float* line = &m_Line[size_t(m_Position) * size_t(channels)];
            float* frame = samples + size_t(i) * size_t(channels);
            for (int c = 0; c < channels; ++c)
            {
                float d = line[c];
                float x = frame[c];
                line[c] = x + decay * d;
                frame[c] = dry * x + wet * d;
                energy += std::fabs(line[c]);
            }
            if (++m_Position == m_Delay)
                m_Position = 0;
        }
        m_Ringing = energy > 1e-7f;
    }
    bool Ringing() const override { return m_Ringing; }

private:
    std::vector<float> m_Line;
    uint32_t m_Delay = 0;
    uint32_t m_Position = 0;
    bool m_Ringing = false;
};

// ---------------------------------------------------------------------------
// Distortion (overdrive): the input driven by level × 20 dB through the
// cubic soft clipper d − d³/3 (held at ±2/3 beyond |d| = 1), the shaped
// signal DC-blocked (pole 0.995) and mixed as 0.5 × input + 0.75 × shaped.
// Level 0 passes the signal unchanged.

const DSPParameterInfo kDistortionParameters[] = {
    {"Level", 0.0f, 1.0f, 0.5f},
};

class DistortionFilter : public ParameterSet<1>
{
public:
    DistortionFilter() : ParameterSet<1>(kDistortionParameters) {}

    void Process(float* samples, uint32_t frames, int channels, int rate) override
    {
        if (Layout(channels, rate))
            m_State.assign(size_t(channels) * 2, 0.0);
        if (m_Values[0] <= 0.0f)
            return;
        const double drive = std::pow(10.0, double(m_Values[0]));
        for (int c = 0; c < channels; ++c)
        {
            double previous = m_State[size_t(c) * 2], last = m_State[size_t(c) * 2 + 1];
            float* p = samples + c;
            for (uint32_t i = 0; i < frames; ++i, p += channels)
            {
                double x = *p;
                double d = x * drive;
                d = d < -1.0 ? -2.0 / 3.0 : d > 1.0 ? 2.0 / 3.0 : d - d * d * d / 3.0;
                last = d - previous + 0.995 * last;
                previous = d;
                *p = float(0.5 * x + 0.75 * last);
            }
            m_State[size_t(c) * 2] = previous, m_State[size_t(c) * 2 + 1] = last;
        }
    }

private:
    std::vector<double> m_State;
};

// ---------------------------------------------------------------------------
// Chorus: three taps on one delay line per channel, each swept by a sine of
// the rate around the delay (±depth × delay), the taps a third of a period
// apart; the line takes the input plus the mean of the taps × feedback.

const DSPParameterInfo kChorusParameters[] = {
    {"Dry mix", 0.0f, 1.0f, 0.5f},
    {"Wet mix tap 1", 0.0f, 1.0f, 0.5f},
    {"Wet mix tap 2", 0.0f, 1.0f, 0.5f},
    {"Wet mix tap 3", 0.0f, 1.0f, 0.5f},
    {"Delay", 0.1f, 100.0f, 40.0f},
    {"Rate", 0.0f, 20.0f, 0.8f},
    {"Depth", 0.0f, 1.0f, 0.03f},
    {"Feedback", 0.0f, 1.0f, 0.0f},
};

class ChorusFilter : public ParameterSet<8>
{
public:
    ChorusFilter() : ParameterSet<8>(kChorusParameters) {}

    void Process(float* samples, uint32_t frames, int channels, int rate) override
    {
        if (Layout(channels, rate))
        {
            // Room for the longest sweep: 100 ms at full depth, and a frame.
            m_Length = uint32_t(0.2 * rate) + 4;
            m_Line.assign(size_t(m_Length) * size_t(channels), 0.0f);
            m_Write = 0;
        }
        const float dry = m_Values[0];
        const float wet[3] = {m_Values[1], m_Values[2], m_Values[3]};
        const double delay = double(m_Values[4]) * rate / 1000.0;
        const double depth = double(m_Values[6]) * delay;
        const double step = 2.0 * kPi * double(m_Values[5]) / rate;
        const float feedback = m_Values[7];
        for (uint32_t i = 0; i < frames; ++i)
        {
            double taps[3];
            for (int t = 0; t < 3; ++t)
            {
                double d = delay + depth * std::sin(m_Phase + t * 2.0 * kPi / 3.0);
                taps[t] = std::min(double(m_Length - 2), std::max(1.0, d));
            }
            float* frame = samples + size_t(i) * size_t(channels);
            for (int c = 0; c < channels; ++c)
            {
                float sum = 0.0f, mixed = 0.0f;
                for (int t = 0; t < 3; ++t)
                {
                    double at = double(m_Write) - taps[t];
                    if (at < 0.0)
                        at += m_Length;
                    uint32_t k0 = uint32_t(at);
                    float frac = float(at - k0);
                    uint32_t k1 = k0 + 1 == m_Length ? 0 : k0 + 1;
                    float a = m_Line[size_t(k0) * size_t(channels) + size_t(c)];
                    float b = m_Line[size_t(k1) * size_t(channels) + size_t(c)];
                    float tap = a + (b - a) * frac;
                    sum += tap;
                    mixed += wet[t] * tap;
                }
                float x = frame[c];
                m_Line[size_t(m_Write) * size_t(channels) + size_t(c)] = x + feedback * sum / 3.0f;
                frame[c] = dry * x + mixed;
            }
            if (++m_Write == m_Length)
                m_Write = 0;
            m_Phase += step;
            if (m_Phase >= 2.0 * kPi)
                m_Phase -= 2.0 * kPi;
        }
    }

private:
    std::vector<float> m_Line;
    uint32_t m_Length = 0;
    uint32_t m_Write = 0;
    double m_Phase = 0.0;
};

// ---------------------------------------------------------------------------
// SFX reverb after the I3DL2 model: the input (through the room and room-HF
// levels) feeds early reflections after the reflections delay and a late
// reverb after a further reverb delay. The late part is an eight-line
// feedback delay network with a Householder mix whose loop gains give the
// decay time at low frequencies and decay time × HF ratio at the HF
// reference; the diffusion sets the input allpasses, the density the line
// lengths. Levels are in millibels.

const DSPParameterInfo kReverbParameters[] = {
    {"Dry Level", -10000.0f, 0.0f, 0.0f},
    {"Room", -10000.0f, 0.0f, -10000.0f},
    {"Room HF", -10000.0f, 0.0f, 0.0f},
    {"Decay Time", 0.1f, 20.0f, 1.0f},
    {"Decay HF Ratio", 0.1f, 2.0f, 0.5f},
    {"Reflections", -10000.0f, 1000.0f, -10000.0f},
    {"Reflect Delay", 0.0f, 0.3f, 0.02f},
    {"Reverb", -10000.0f, 2000.0f, 0.0f},
    {"Reverb Delay", 0.0f, 0.1f, 0.04f},
    {"Diffusion", 0.0f, 100.0f, 100.0f},
    {"Density", 0.0f, 100.0f, 100.0f},
    {"HF Reference", 20.0f, 20000.0f, 5000.0f},
    {"Room LF", -10000.0f, 0.0f, 0.0f},
    {"LF Reference", 20.0f, 1000.0f, 250.0f},
};

float Millibels(float mB)
{
    return mB <= -10000.0f ? 0.0f : std::pow(10.0f, mB / 2000.0f);
}

// The coefficient of a one-pole low-pass y = (1−a)·x + a·y₁ whose gain at
// angular frequency w is `ratio` (≤ 1) of its gain at DC.
float OnePoleFor(float ratio, double w)
{
    if (ratio >= 0.9999f)
        return 0.0f;
    double t2 = double(ratio) * double(ratio);
    double b = 1.0 - t2 * std::cos(w);
    double root = std::sqrt(std::max(0.0, b * b - (1.0 - t2) * (1.0 - t2)));
    return float((b - root) / (1.0 - t2));
}

class SFXReverb : public ParameterSet<kReverbParameterCount>
{
public:
    SFXReverb() : ParameterSet<kReverbParameterCount>(kReverbParameters) {}

    void Process(float* samples, uint32_t frames, int channels, int rate) override
    {
        if (Layout(channels, rate))
            Allocate();
        if (m_Dirty)
            Design();
        float energy = 0.0f;
        for (uint32_t i = 0; i < frames; ++i)
        {
            float* frame = samples + size_t(i) * size_t(channels);
            float in = 0.0f;
            for (int c = 0; c < channels; ++c)
                in += frame[c];
            in /= float(channels);
            // Room LF: a low shelf on the send, its low band (a one-pole
            // low-pass at the LF reference) scaled by the room LF level.
            m_SendBass = (1.0f - m_BassPole) * in + m_BassPole * m_SendBass;
            in += (m_RoomLF - 1.0f) * m_SendBass;
            // Room HF: a one-pole low-pass on the send.
            m_SendLow = (1.0f - m_SendPole) * in + m_SendPole * m_SendLow;
            float send = m_Room * m_SendLow;
            m_PreDelay[m_PreWrite] = send;
            // Early reflections: taps after the reflections delay.
            float early = 0.0f;
            for (int t = 0; t < kEarlyTaps; ++t)
                early += m_EarlyGain[t] * m_PreDelay[Wrap(m_PreWrite, m_EarlyDelay[t])];
            early *= m_Reflections;
            // Late: diffused, then the network.
            float late = m_PreDelay[Wrap(m_PreWrite, m_LateDelay)];
            for (int a = 0; a < kAllpasses; ++a)
            {
                std::vector<float>& line = m_Allpass[a];
                uint32_t& at = m_AllpassAt[a];
                float delayed = line[at];
                float v = late + m_Diffusion * delayed;
                line[at] = v;
                late = delayed - m_Diffusion * v;
                if (++at == line.size())
                    at = 0;
            }
            float outputs[kLines];
            float sum = 0.0f;
            float left = 0.0f, right = 0.0f;
            for (int l = 0; l < kLines; ++l)
            {
                outputs[l] = m_Lines[l][m_LineAt[l]];
                (l & 1 ? right : left) += outputs[l];
                energy += std::fabs(outputs[l]);
                // Damping inside the loop: the high band decays faster.
                m_Damp[l] = (1.0f - m_DampPole[l]) * outputs[l] + m_DampPole[l] * m_Damp[l];
                sum += m_Damp[l];
            }
            const float householder = sum * (2.0f / kLines);
            for (int l = 0; l < kLines; ++l)
            {
                m_Lines[l][m_LineAt[l]] = m_LoopGain[l] * (m_Damp[l] - householder) + late * m_InputGain;
                if (++m_LineAt[l] == m_Lines[l].size())
                    m_LineAt[l] = 0;
            }
            left *= m_LateGain;
            right *= m_LateGain;
            for (int c = 0; c < channels; ++c)
            {
                float tail = channels == 1 ? 0.5f * (left + right) : (c == 0 ? left : c == 1 ? right : 0.5f * (left + right));
                frame[c] = m_Dry * frame[c] + early + tail;
            }
            m_PreWrite = m_PreWrite + 1 == m_PreDelay.size() ? 0 : m_PreWrite + 1;
            energy += std::fabs(send);
        }
        m_Ringing = energy > 1e-6f;
    }
    bool Ringing() const override { return m_Ringing; }

private:
    static const int kLines = 8;
    static const int kAllpasses = 2;
    static const int kEarlyTaps = 6;

    uint32_t Wrap(uint32_t write, uint32_t delay) const
    {
        return write >= delay ? write - delay : write + uint32_t(m_PreDelay.size()) - delay;
    }

    void Allocate()
    {
        // Reflections up to 0.3 s, then reverb up to 0.1 s, and the early taps' spread.
        m_PreDelay.assign(size_t(0.45 * m_Rate) + 2, 0.0f);
        m_PreWrite = 0;
        m_SendLow = 0.0f;
        m_SendBass = 0.0f;
        static const double kAllpassSeconds[kAllpasses] = {0.0047, 0.0036};
        for (int a = 0; a < kAllpasses; ++a)
        {
            m_Allpass[a].assign(std::max<size_t>(1, size_t(kAllpassSeconds[a] * m_Rate)), 0.0f);
            m_AllpassAt[a] = 0;
        }
        for (int l = 0; l < kLines; ++l)
            m_Damp[l] = 0.0f;
        m_LineLengthsSet = false;
    }

    void Design()
    {
        m_Dirty = false;
        const double rate = m_Rate;
        m_Dry = Millibels(m_Values[kReverbDryLevel]);
        m_Room = Millibels(m_Values[kReverbRoom]);
        float roomHF = Millibels(m_Values[kReverbRoomHF]);
        double hfW = 2.0 * kPi * std::min(double(m_Values[kReverbHFReference]), 0.49 * rate) / rate;
        m_SendPole = OnePoleFor(roomHF, hfW);
        m_RoomLF = Millibels(m_Values[kReverbRoomLF]);
        const double lf = std::min(double(m_Values[kReverbLFReference]), 0.49 * rate);
        m_BassPole = float(std::exp(-2.0 * kPi * lf / rate));
        m_Reflections = Millibels(m_Values[kReverbReflectionsLevel]);
        m_ReverbLevel = Millibels(m_Values[kReverbReverbLevel]);
        uint32_t reflectionsDelay = uint32_t(double(m_Values[kReverbReflectionsDelay]) * rate);
        m_LateDelay = std::max<uint32_t>(1, reflectionsDelay + uint32_t(double(m_Values[kReverbReverbDelay]) * rate));
        static const double kEarlySeconds[kEarlyTaps] = {0.0, 0.0031, 0.0057, 0.0089, 0.0123, 0.0171};
        static const float kEarlyLevels[kEarlyTaps] = {1.0f, 0.84f, 0.71f, 0.6f, 0.5f, 0.42f};
        float earlyNorm = 0.0f;
        for (float level : kEarlyLevels)
            earlyNorm += level * level;
        earlyNorm = 1.0f / std::sqrt(earlyNorm);
        for (int t = 0; t < kEarlyTaps; ++t)
        {
            m_EarlyDelay[t] = std::max<uint32_t>(1, reflectionsDelay + uint32_t(kEarlySeconds[t] * rate));
            m_EarlyGain[t] = kEarlyLevels[t] * earlyNorm;
        }
        m_Diffusion = 0.7f * m_Values[kReverbDiffusion] / 100.0f;
        // Line lengths: mutually prime-ish, shorter with less density.
        static const double kLineSeconds[kLines] = {0.0297, 0.0371, 0.0411, 0.0437, 0.0533, 0.0599, 0.0671, 0.0733};
        double scale = 0.4 + 0.6 * m_Values[kReverbDensity] / 100.0;
        const double decay = m_Values[kReverbDecayTime];
        const double decayHF = decay * m_Values[kReverbDecayHFRatio];
        double meanLength = 0.0;
        for (int l = 0; l < kLines; ++l)
        {
            size_t length = std::max<size_t>(8, size_t(kLineSeconds[l] * scale * rate));
            if (!m_LineLengthsSet || m_Lines[l].size() != length)
            {
                m_Lines[l].assign(length, 0.0f);
                m_LineAt[l] = 0;
            }
            double seconds = double(length) / rate;
            meanLength += seconds / kLines;
            // −60 dB after the decay time: the gain per pass of this line.
            m_LoopGain[l] = float(std::pow(10.0, -3.0 * seconds / decay));
            float highGain = float(std::pow(10.0, -3.0 * seconds / decayHF));
            m_DampPole[l] = OnePoleFor(std::min(1.0f, highGain / m_LoopGain[l]), hfW);
        }
        m_LineLengthsSet = true;
        m_InputGain = 1.0f;
        // The tail's energy follows the reverb level: a unit impulse into the
        // network leaves about decay / (6.9·mean length) passes of energy per
        // line; normalise the output so that the late energy is the level².
        double passes = decay / (6.91 * meanLength);
        m_LateGain = m_ReverbLevel / float(std::sqrt(std::max(1.0, passes * kLines / 2.0)));
    }

    std::vector<float> m_PreDelay;
    uint32_t m_PreWrite = 0;
    float m_SendLow = 0.0f, m_SendPole = 0.0f;
    float m_SendBass = 0.0f, m_BassPole = 0.0f, m_RoomLF = 1.0f;
    std::vector<float> m_Allpass[kAllpasses];
    uint32_t m_AllpassAt[kAllpasses] = {};
    std::vector<float> m_Lines[kLines];
    size_t m_LineAt[kLines] = {};
    float m_Damp[kLines] = {};
    float m_DampPole[kLines] = {};
    float m_LoopGain[kLines] = {};
    bool m_LineLengthsSet = false;
    uint32_t m_EarlyDelay[kEarlyTaps] = {};
    float m_EarlyGain[kEarlyTaps] = {};
    uint32_t m_LateDelay = 1;
    float m_Dry = 1.0f, m_Room = 0.0f, m_Reflections = 0.0f, m_ReverbLevel = 1.0f;
    float m_Diffusion = 0.7f, m_InputGain = 1.0f, m_LateGain = 1.0f;
    bool m_Ringing = false;
};

} // namespace

std::unique_ptr<DSPProcessor> CreateDSPProcessor(int type)
{
    switch (type)
    {
        case kDSPTypeLowpass:
            return std::unique_ptr<DSPProcessor>(new BiquadFilter(false, kLowpassParameters));
        case kDSPTypeHighpass:
            return std::unique_ptr<DSPProcessor>(new BiquadFilter(true, kHighpassParameters));
        case kDSPTypeEcho:
            return std::unique_ptr<DSPProcessor>(new EchoFilter());
        case kDSPTypeDistortion:
            return std::unique_ptr<DSPProcessor>(new DistortionFilter());
        case kDSPTypeChorus:
            return std::unique_ptr<DSPProcessor>(new ChorusFilter());
        case kDSPTypeSFXReverb:
            return std::unique_ptr<DSPProcessor>(new SFXReverb());
        default:
            return nullptr;
    }
}

const char* DSPTypeName(int type)
{
    switch (type)
    {
        case kDSPTypeLowpass:
            return "FMOD Lowpass";
        case kDSPTypeHighpass:
            return "FMOD Highpass";
        case kDSPTypeEcho:
            return "FMOD Echo";
        case kDSPTypeDistortion:
            return "FMOD Distortion";
        case kDSPTypeChorus:
            return "FMOD Chorus";
        case kDSPTypeSFXReverb:
            return "SFX Reverb";
        default:
            return "";
    }
}

void ApplyReverbProperties(DSPProcessor& reverb, const ReverbProperties& p)
{
    const float values[kReverbParameterCount] = {
        -10000.0f,       float(p.room),        float(p.roomHF),     p.decayTime,    p.decayHFRatio,
        float(p.reflections), p.reflectionsDelay, float(p.reverb), p.reverbDelay, p.diffusion,
        p.density,       p.hfReference,        float(p.roomLF),     p.lfReference,
    };
    for (int i = 0; i < kReverbParameterCount; ++i)
    {
        const DSPParameterInfo& info = reverb.Parameter(i);
        float v = values[i];
        if (!std::isfinite(v))
            v = info.defaultValue;
        reverb.SetParameter(i, std::min(info.maximum, std::max(info.minimum, v)));
    }
}

} // namespace AudioKit
