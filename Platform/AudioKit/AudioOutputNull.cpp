/*
 * Provides the outputs that need no sound device: silent ones and WAV writers, each real-time or
 * not. The real-time pair shares PacedOutput, whose thread mixes a block, passes it to Consume and
 * waits for the next deadline. The others ignore the mix function and take blocks through Write.
 * WAV files are opened by the factory before Start and closed by Stop, so a stopped writer drops
 * further blocks.
 */
#include "Platform/AudioKit/AudioOutput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/AudioKit/AudioSndfile.h"

namespace AudioKit
{
namespace
{
// Pulls blocks at the pace of the output rate, so playback positions and
// the DSP clock move on as they would with a device.
class PacedOutput : public AudioOutput
{
public:
    ~PacedOutput() override { Stop(); }
    bool IsRealTime() const override { return true; }

    bool Start(int sampleRate, int channels, uint32_t blockFrames, int blockCount, MixFunction mix) override
    {
        (void)blockCount;
        // Set before the thread exists, or its loop could see false and end without mixing a
        // block.
        m_Running = true;
        m_Thread = std::thread([this, sampleRate, channels, blockFrames, mix]() {
            std::vector<float> block(size_t(blockFrames) * size_t(channels));
            // 1024 frames at 44100 Hz give 23219 microseconds. The 64-bit cast keeps the product
            // from wrapping, which 32 bits would do from 4295 frames up. The rate must be above
            // zero.
            auto period = std::chrono::microseconds(int64_t(blockFrames) * 1000000 / sampleRate);
            auto next = std::chrono::steady_clock::now();
            while (m_Running)
            {
                mix(block.data(), blockFrames);
                Consume(block.data(), blockFrames);
                // Counts from the last deadline and not from now, so a late block is made up:
                // after a 30 ms mix in a 23 ms period the wait returns at once.
                next += period;
                // Stop wakes the wait: a sleep to the next block kept every
                // shut-down waiting for up to a block's time (23 ms at 1024
                // frames) for a thread that would only have ended then.
                std::unique_lock<std::mutex> lock(m_WakeLock);
                m_Wake.wait_until(lock, next, [this] { return !m_Running; });
            }
        });
        return true;
    }

    void Stop() override
    {
        {
            // Without the lock, the change and the notify could fall between the waiter's test and
            // its sleep, and the wake would be lost until the deadline.
            std::lock_guard<std::mutex> lock(m_WakeLock);
            m_Running = false;
        }
        m_Wake.notify_all();
        // False when Start never ran or the thread was already joined, which lets Stop be called
        // again, as the destructors do.
        if (m_Thread.joinable())
            m_Thread.join();
    }

protected:
    // Runs on the pacing thread after each mix; the block's buffer is reused for the next one.
    virtual void Consume(const float* frames, uint32_t count) { (void)frames, (void)count; }

private:
    std::atomic<bool> m_Running{false};
    std::mutex m_WakeLock;
    std::condition_variable m_Wake;
    std::thread m_Thread;
};

class NoSoundNRTOutput : public AudioOutput
{
public:
    bool IsRealTime() const override { return false; }
    bool Start(int, int, uint32_t, int, MixFunction) override { return true; }
    void Stop() override {}
};

class WavFile
{
public:
    ~WavFile() { Close(); }
    bool Open(const std::string& path, int sampleRate, int channels)
    {
        SF_INFO info = {};
        info.samplerate = sampleRate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        m_Sndfile = LoadSndfile();
        m_File = m_Sndfile != nullptr ? m_Sndfile->sf_open(path.c_str(), SFM_WRITE, &info) : nullptr;
        return m_File != nullptr;
    }
    void Write(const float* frames, uint32_t count)
    {
        if (m_File != nullptr)
            m_Sndfile->sf_writef_float(m_File, frames, sf_count_t(count));
    }
    void Close()
    {
        if (m_File != nullptr)
            m_Sndfile->sf_close(m_File);
        // Makes a second Close do nothing and a later Write drop its frames.
        m_File = nullptr;
    }

private:
    const SndfileApi* m_Sndfile = nullptr;
    SNDFILE* m_File = nullptr;
};

class WavWriterNRTOutput : public AudioOutput
{
public:
    bool Open(const std::string& path, int sampleRate, int channels) { return m_File.Open(path, sampleRate, channels); }
    bool IsRealTime() const override { return false; }
    bool Start(int, int, uint32_t, int, MixFunction) override { return true; }
    void Stop() override { m_File.Close(); }
    void Write(const float* frames, uint32_t count) override { m_File.Write(frames, count); }

private:
    WavFile m_File;
};

class WavWriterOutput : public PacedOutput
{
public:
    // Stops here, while m_File and this class's Consume still exist; the base destructor would
    // join the thread only after both were gone.
    ~WavWriterOutput() override { Stop(); }
    bool Open(const std::string& path, int sampleRate, int channels) { return m_File.Open(path, sampleRate, channels); }
    void Stop() override
    {
        // Joining comes first because Consume writes to the file from the pacing thread without a
        // lock.
        PacedOutput::Stop();
        m_File.Close();
    }

protected:
    void Consume(const float* frames, uint32_t count) override { m_File.Write(frames, count); }

private:
    WavFile m_File;
};
} // namespace

std::unique_ptr<AudioOutput> CreateNoSoundOutput()
{
    return std::unique_ptr<AudioOutput>(new PacedOutput());
}

std::unique_ptr<AudioOutput> CreateNoSoundNRTOutput()
{
    return std::unique_ptr<AudioOutput>(new NoSoundNRTOutput());
}

std::unique_ptr<AudioOutput> CreateWavWriterOutput(const std::string& path, bool realTime, int sampleRate,
                                                   int channels)
{
    if (realTime)
    {
        // Held by its concrete type because Open is not part of AudioOutput. If Open fails, the
        // object is destroyed with no thread started.
        std::unique_ptr<WavWriterOutput> output(new WavWriterOutput());
        if (!output->Open(path, sampleRate, channels))
            return nullptr;
        return std::unique_ptr<AudioOutput>(output.release());
    }
    std::unique_ptr<WavWriterNRTOutput> output(new WavWriterNRTOutput());
    if (!output->Open(path, sampleRate, channels))
        return nullptr;
    return std::unique_ptr<AudioOutput>(output.release());
}

} // namespace AudioKit
