/*
 * Tests get their material and their measures here. Signals pass through temporary files to the
 * sox and lame tools or through a kit system that writes its mix to a WAV file, and come back as
 * vectors of samples or bytes. The temporary names carry the process id, so test processes running
 * side by side do not overwrite each other's files. A WavSystem is used in the order construct,
 * play, Mix, Finish; its destructor releases the kit and deletes the file. The arriving-file
 * callbacks feed the kit only the bytes that a test has let through so far.
 */
#include "Platform/AudioKit/TestSupport/AudioKitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <sndfile.h>

namespace AudioKitTest
{

// The window is cut at the last frame, and an empty one gives 0. Samples are interleaved: frame 10
// of channel 1 in a stereo file is samples[21].
float WavFrames::Rms(int channel, size_t first, size_t count) const
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = first; i < first + count && i < Frames(); ++i, ++n)
    {
        double v = samples[i * size_t(channels) + size_t(channel)];
        sum += v * v;
    }
    return n > 0 ? float(std::sqrt(sum / double(n))) : 0.0f;
}

// Counts the steps from negative to non-negative, one per period of a plain tone. At 44100 Hz, 100
// crossings in 4410 frames give 1000 Hz, and one crossing more or less shifts the result by 10 Hz.
// The window has to start before the last frame, since its length is the divisor.
float WavFrames::Frequency(int channel, size_t first, size_t count) const
{
    int crossings = 0;
    size_t last = std::min(Frames(), first + count);
    for (size_t i = first + 1; i < last; ++i)
    {
        float a = samples[(i - 1) * size_t(channels) + size_t(channel)];
        float b = samples[i * size_t(channels) + size_t(channel)];
        if (a < 0.0f && b >= 0.0f)
            ++crossings;
    }
    return float(crossings) * float(rate) / float(last - first);
}

long WavFrames::FirstSound(int channel, float threshold) const
{
    for (size_t i = 0; i < Frames(); ++i)
        if (std::fabs(samples[i * size_t(channels) + size_t(channel)]) > threshold)
            return long(i);
    return -1;
}

WavFrames ReadWav(const std::string& path)
{
    WavFrames frames;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // A file that cannot be opened gives zero channels, for which Frames() returns 0.
    if (file == nullptr)
        return frames;
    frames.rate = info.samplerate;
    frames.channels = info.channels;
    frames.samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, frames.samples.data(), info.frames);
    sf_close(file);
    return frames;
}

std::vector<float> RunSox(const std::vector<float>& samples, int rate, int channels, const std::string& effect)
{
    const char* temp = getenv("TMPDIR");
    std::string base = std::string(temp != nullptr ? temp : "/tmp") + "/audiokit-sox-" + std::to_string(getpid());
    std::string in = base + "-in.f32", out = base + "-out.f32";
    {
        // The inner block closes the stream, so every byte is in the file before sox reads it.
        std::ofstream file(in, std::ios::binary);
        file.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    }
    // Raw data has no header, so the same format is spelled out for input and output. In the
    // command, -D keeps sox from adding dither, which would blur sample comparisons.
    std::string format = " -t raw -e floating-point -b 32 -L -r " + std::to_string(rate) + " -c " + std::to_string(channels);
    // The effect arguments are the test's own constants.
    std::string command = "sox -D -V1" + format + " '" + in + "'" + format + " '" + out + "' " + effect + " 2>&1";
    int status = system(command.c_str());
    std::vector<float> result;
    // EXPECT rather than ASSERT lets the function go on after a failure, so the temporary files
    // are still removed.
    EXPECT_EQ(0, status) << "sox failed or is missing (scripts/packages.txt installs it): " << command;
    // Opened at its end, so that tellg gives the size; the seek to 0 must come before the read.
    std::ifstream file(out, std::ios::binary | std::ios::ate);
    if (file)
    {
        std::streamoff size = file.tellg();
        result.resize(size_t(size) / sizeof(float));
        file.seekg(0);
        file.read(reinterpret_cast<char*>(result.data()), std::streamsize(result.size() * sizeof(float)));
    }
    remove(in.c_str());
    remove(out.c_str());
    return result;
}

std::vector<uint8_t> EncodeMp3(const std::vector<float>& samples, int rate, int channels)
{
    const char* temp = getenv("TMPDIR");
    std::string base = std::string(temp != nullptr ? temp : "/tmp") + "/audiokit-lame-" + std::to_string(getpid());
    std::string in = base + ".wav", out = base + ".mp3";
    {
        // The encoder reads rate and channels from the WAV header, so the command line need not
        // state them.
        std::vector<uint8_t> wav = EncodeWav(samples, rate, channels);
        std::ofstream file(in, std::ios::binary);
        file.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    std::string command = "lame --quiet --cbr -b 64 -t '" + in + "' '" + out + "' 2>&1";
    int status = system(command.c_str());
    EXPECT_EQ(0, status) << "lame failed or is missing (scripts/packages.txt installs it): " << command;
    std::vector<uint8_t> bytes;
    std::ifstream file(out, std::ios::binary | std::ios::ate);
    if (file)
    {
        bytes.resize(size_t(file.tellg()));
        file.seekg(0);
        file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    remove(in.c_str());
    remove(out.c_str());
    return bytes;
}

// Copies the first stream as it is, then rewrites the second page by page. The new serial number
// is the page's own plus one, so two streams encoded under the same number become distinct links.
std::vector<uint8_t> ChainOgg(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second)
{
    std::vector<uint8_t> chained = first;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(second.size()));
    memcpy(buffer, second.data(), second.size());
    ogg_sync_wrote(&sync, long(second.size()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1)
    {
        // The page's header points into the sync state's buffer; the changes are made in a copy.
        std::vector<uint8_t> header(page.header, page.header + page.header_len);
        const uint32_t serial = uint32_t(ogg_page_serialno(&page)) + 1;
        for (int i = 0; i < 4; ++i)
            header[14 + size_t(i)] = uint8_t(serial >> (8 * i)); // little-endian
        page.header = header.data();
        // The checksum covers the whole page, so it is set anew after the serial number changes
        // and before the header is appended; a decoder drops a page whose checksum does not match.
        ogg_page_checksum_set(&page);
        chained.insert(chained.end(), header.begin(), header.end());
        chained.insert(chained.end(), page.body, page.body + page.body_len);
    }
    ogg_sync_clear(&sync);
    return chained;
}

// A signal at half the reference's level gives 0.5. Where the reference is silent there is nothing
// to divide by, and the result is the root of the summed squared difference.
float RelativeError(const std::vector<float>& actual, const std::vector<float>& reference, size_t first, size_t count)
{
    size_t end = std::min(actual.size(), reference.size());
    // The default count means up to the end and is tested first, because adding it to a nonzero
    // first would wrap around.
    if (count != size_t(-1))
        end = std::min(end, first + count);
    double difference = 0.0, energy = 0.0;
    for (size_t i = first; i < end; ++i)
    {
        double d = double(actual[i]) - double(reference[i]);
        difference += d * d;
        energy += double(reference[i]) * double(reference[i]);
    }
    return energy > 0.0 ? float(std::sqrt(difference / energy)) : float(std::sqrt(difference));
}

namespace
{
AudioKit::Result ArrivingOpen(const char* name, uint32_t& fileSize, void*& handle, void*& userData)
{
    ArrivingFile* file = reinterpret_cast<ArrivingFile*>(const_cast<char*>(name));
    // With no byte there yet the open fails as not ready, and the caller may try again later.
    if (file->arrived == 0)
        return AudioKit::kErrNotReadyConnection;
    // The full size is announced even while only part of the file has arrived.
    fileSize = uint32_t(file->whole.size());
    handle = file;
    // Each open gets a read position of its own, which ArrivingClose deletes.
    userData = new size_t(0);
    return AudioKit::kOk;
}

AudioKit::Result ArrivingRead(void* handle, void* buffer, uint32_t size, uint32_t& read, void* userData)
{
    ArrivingFile& file = *static_cast<ArrivingFile*>(handle);
    size_t& position = *static_cast<size_t*>(userData);
    // With 1000 bytes arrived and 900 read, a request for 256 gets 100 and the end-of-file result.
    // Once more has arrived, the next read goes on from byte 1000. The arrived count must not fall
    // below the position, or the difference wraps.
    read = uint32_t(std::min<size_t>(size, file.arrived - position));
    memcpy(buffer, file.whole.data() + position, read);
    position += read;
    return read < size ? AudioKit::kErrFileEOF : AudioKit::kOk;
}

AudioKit::Result ArrivingSeek(void*, uint32_t, void*)
{
    // Reading goes forward only, as with a download.
    return AudioKit::kErrFileCouldNotSeek;
}

AudioKit::Result ArrivingClose(void*, void* userData)
{
    delete static_cast<size_t*>(userData);
    return AudioKit::kOk;
}
} // namespace

// The record does not hold the file itself; Name() has to be passed along with it. As that name is
// the object's address, the ArrivingFile must neither move nor die while a sound reads it.
AudioKit::CreateSoundInfo ArrivingFile::Info(int type) const
{
    AudioKit::CreateSoundInfo info;
    info.fileOpen = ArrivingOpen;
    info.fileRead = ArrivingRead;
    info.fileSeek = ArrivingSeek;
    info.fileClose = ArrivingClose;
    info.suggestedSoundType = type;
    return info;
}

// Output and format are chosen before Init, which opens the output at the given path. Two systems
// alive at once in one process need different names, or they would write the same file.
WavSystem::WavSystem(const std::string& name, int rate_) : rate(rate_)
{
    const char* temp = getenv("TMPDIR");
    path = std::string(temp != nullptr ? temp : "/tmp") + "/audiokit-" + name + "-" + std::to_string(getpid()) + ".wav";
    AudioKit::System::Create(system);
    system->SetOutput(AudioKit::kOutputWavWriterNRT);
    if (rate != 44100)
        system->SetSoftwareFormat(rate, AudioKit::kFormatPCM16, 0, 6, 1);
    EXPECT_EQ(AudioKit::kOk, system->Init(100, 0, path.c_str()));
}

WavSystem::~WavSystem()
{
    if (system != nullptr)
        system->Release();
    remove(path.c_str());
}

AudioKit::Sound* WavSystem::MakeSound(const std::vector<uint8_t>& bytes, uint32_t mode)
{
    AudioKit::CreateSoundInfo info;
    info.data = bytes.data();
    info.length = uint32_t(bytes.size());
    AudioKit::Sound* sound = nullptr;
    EXPECT_EQ(AudioKit::kOk, system->CreateSound(nullptr, mode | AudioKit::kModeOpenMemory, &info, sound));
    return sound;
}

// Rounds up to whole blocks, so the mix may run longer than asked: 0.1 s at 44100 Hz is 4410
// frames, which takes 5 blocks or 5120 frames.
void WavSystem::Mix(float seconds)
{
    int blocks = int(std::ceil(seconds * float(rate) / 1024.0f));
    for (int i = 0; i < blocks; ++i)
        system->Update();
}

WavFrames WavSystem::Finish()
{
    // Closing comes before reading, so that the writer has completed the file. The system object
    // stays until the destructor releases it.
    system->Close();
    return ReadWav(path);
}

} // namespace AudioKitTest
