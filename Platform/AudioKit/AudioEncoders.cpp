/*
 * Turns interleaved floats into complete encoded sounds held in memory, without touching a file.
 * The WAV path lets libsndfile treat a growing byte vector as its file, through callbacks that
 * share one position. The Ogg path feeds the Vorbis encoder, whose packets an Ogg stream groups
 * into pages that are appended to the result.
 */
#include "Platform/AudioKit/AudioEncoders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sndfile.h>
#include <vorbis/vorbisenc.h>

namespace AudioKit
{

std::vector<float> Tone(float frequency, int rate, int channels, float seconds, float amplitude)
{
    // Cut down to whole frames: 0.5 s at 44100 Hz gives 22050 frames, which is 44100 floats in
    // stereo.
    size_t frames = size_t(seconds * float(rate));
    std::vector<float> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] =
                amplitude * float(std::sin(2.0 * 3.14159265358979 * frequency * double(i) / rate));
    return samples;
}

namespace
{
struct Buffer
{
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};
sf_count_t Length(void* user) { return sf_count_t(static_cast<Buffer*>(user)->bytes.size()); }
sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    Buffer& b = *static_cast<Buffer*>(user);
    // With 100 bytes held, SEEK_END and an offset of -10 give position 90.
    b.position = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? b.position : sf_count_t(b.bytes.size())) + offset;
    return b.position;
}
sf_count_t Read(void* out, sf_count_t count, void* user)
{
    Buffer& b = *static_cast<Buffer*>(user);
    sf_count_t n = std::min(count, sf_count_t(b.bytes.size()) - b.position);
    memcpy(out, b.bytes.data() + b.position, size_t(n));
    b.position += n;
    return n;
}
sf_count_t Write(const void* data, sf_count_t count, void* user)
{
    Buffer& b = *static_cast<Buffer*>(user);
    // Grows only for a write past the end, so a header rewritten after seeking back replaces its
    // bytes in place and keeps the audio behind it.
    if (size_t(b.position + count) > b.bytes.size())
        b.bytes.resize(size_t(b.position + count));
    memcpy(b.bytes.data() + b.position, data, size_t(count));
    b.position += count;
    return count;
}
sf_count_t Tell(void* user) { return static_cast<Buffer*>(user)->position; }
} // namespace

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate, int channels)
{
    Buffer buffer;
    SF_VIRTUAL_IO io = {Length, Seek, Read, Write, Tell};
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &buffer);
    // Without clipping, a float beyond full scale would wrap around in the 16-bit conversion and
    // be heard as a loud click.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_writef_float(file, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    // Closing writes the final sizes into the header, so the bytes are complete only after this
    // call.
    sf_close(file);
    return buffer.bytes;
}

std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int rate, int channels)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, 0.6f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // A page only points into the stream's own memory, so it is copied out before the next call on
    // the stream.
    auto append = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    // Flushing forces out partly filled pages, because Vorbis audio must begin on a fresh page
    // after the three headers.
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);
    size_t frames = samples.size() / size_t(channels);
    size_t done = 0;
    bool eos = false;
    while (!eos)
    {
        size_t n = std::min<size_t>(1024, frames - done);
        // Writing zero frames tells the encoder that the input has ended; 2500 frames go in as
        // 1024, 1024, 452 and then 0. The last packet then marks its page as the stream's end,
        // which stops the outer loop.
        if (n == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, int(n));
            done += n;
        }
        // Blocks overlap, so a chunk may yield none yet, or several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    append(page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    // Cleared in reverse order of setup, as the encoder state still refers to the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace AudioKit
