/*
 * Decodes a movie from a local file or a URL with FFmpeg into 4:2:0 picture planes and 16-bit
 * audio. Open loads the libraries and sets up input, codecs and resampler in a State; ReadFrame
 * then feeds packets until one picture is ready, appending the sound it meets on the way. For a
 * URL, loader callbacks fill the buffer of a URLByteSource, and FFmpeg reads it through callbacks
 * that block until the bytes are there. FFmpeg is called through a table of function pointers,
 * which must be loaded before a State is made.
 */
#include "Platform/MediaPlayer/MovieDecoder.h"

#include "Platform/WebRequest/WebRequest.h"
#include "Runtime/Utilities/SystemLibrary.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/macros.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace
{
// FFmpeg and the hundred libraries it pulls in are opened with the first
// movie, not mapped by every start of the player.
#define TAVRO_FFMPEG_FUNCTIONS(X) \
    X(av_dict_free) \
    X(av_dict_set) \
    X(av_find_best_stream) \
    X(av_frame_alloc) \
    X(av_frame_free) \
    X(av_frame_get_buffer) \
    X(av_frame_unref) \
    X(av_free) \
    X(av_freep) \
    X(av_malloc) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_unref) \
    X(av_read_frame) \
    X(av_rescale_rnd) \
    X(av_strerror) \
    X(avcodec_alloc_context3) \
    X(avcodec_find_decoder) \
    X(avcodec_free_context) \
    X(avcodec_open2) \
    X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame) \
    X(avcodec_send_packet) \
    X(avformat_alloc_context) \
    X(avformat_close_input) \
    X(avformat_find_stream_info) \
    X(avformat_open_input) \
    X(avio_alloc_context) \
    X(avio_context_free) \
    X(swr_alloc_set_opts2) \
    X(swr_convert) \
    X(swr_free) \
    X(swr_get_delay) \
    X(swr_init) \
    X(sws_freeContext) \
    X(sws_getCachedContext) \
    X(sws_scale)

// Its members come from the list above, so an FFmpeg function has to be added there before it can
// be called through FF().
struct FFmpegApi
{
    TAVRO_FFMPEG_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

// Filled once, inside LoadFFmpeg, and only read afterwards, so its users take no lock.
FFmpegApi gFFmpeg;

// Null with the reason when FFmpeg cannot be loaded; the first answer holds
// for the process.
const FFmpegApi* LoadFFmpeg(std::string& error)
{
    // Kept for the whole process because the load runs once: a later failing call still needs the
    // reason to report.
    static std::string loadError;
    static const bool loaded = [] {
        // Static, so the library object stays alive as long as the function pointers taken from
        // it.
        static SystemLibrary library;
        static const char* const names[] = {TAVRO_FFMPEG_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
        // The names carry the major versions of the headers compiled against. This code reads and
        // writes fields of FFmpeg structs directly, and their layout is only stable within a major
        // version.
        return OpenSystemLibraryTable(library,
                                      {"libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
                                       "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
                                       "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
                                       "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
                                       "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR)},
                                      names, gFFmpeg, loadError);
    }();
    if (!loaded)
        error = "movie decoding unavailable: " + loadError;
    return loaded ? &gFFmpeg : nullptr;
}

// The table, once a decoder opened: every other use follows a successful
// load.
const FFmpegApi& FF()
{
    return gFFmpeg;
}
} // namespace

namespace
{
// A URL's bytes as they arrive through the loader, read by FFmpeg from its
// own thread position; reads and seeks past what arrived wait for it.
class URLByteSource : private URLLoaderDelegate
{
public:
    // The limit is read from the settings once, here. The loader is handed this object as its
    // delegate, so it is the last member to be initialised: a callback finds the mutex, buffer and
    // limit ready.
    explicit URLByteSource(const std::string& url)
        : m_MaxBytes(GetURLLoaderSettings().maxBodyBytes), m_Loader(new URLLoader(url, nullptr, {}, this))
    {
    }
    // The loader goes first, while the mutex and buffer its callbacks use still exist.
    ~URLByteSource() { m_Loader.reset(); }

    // Gives what is there rather than filling the request: with 100 bytes arrived and the position
    // at 60, a request for 64 returns 40. It waits only when there is nothing at all to give.
    int Read(uint8_t* buffer, int size)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Finished || m_Data.size() > m_Position; });
        // Reached without data only after the load has finished. Bytes that arrived before a
        // failure are thus still handed out, and the error shows once they are used up.
        if (m_Position >= m_Data.size())
            return m_Error.empty() ? AVERROR_EOF : AVERROR(EIO);
        size_t n = std::min<size_t>(size_t(size), m_Data.size() - m_Position);
        memcpy(buffer, m_Data.data() + m_Position, n);
        m_Position += n;
        return int(n);
    }

    // Moves only the read position; the download itself runs on from start to end. A seek far
    // ahead therefore waits for everything before the target, while one backwards is immediate, as
    // the data is kept.
    int64_t Seek(int64_t offset, int whence)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // AVSEEK_SIZE asks for the size without moving. AVSEEK_FORCE is a flag that may be added
        // to the origin, so it is masked off before comparing.
        if (whence == AVSEEK_SIZE || (whence & ~AVSEEK_FORCE) == SEEK_END)
        {
            // The size is known once announced or once everything arrived.
            m_Changed.wait(lock, [&] { return m_Finished || m_Expected >= 0; });
            // After the end the count of bytes received is used, even if another length was
            // announced. If no length is known, the wait above lasts until the load finishes.
            int64_t size = m_Finished ? int64_t(m_Data.size()) : m_Expected;
            if (whence == AVSEEK_SIZE)
                return size;
            // From here the offset is absolute: with a size of 1000, SEEK_END and -100 give 900.
            offset += size;
        }
        else if ((whence & ~AVSEEK_FORCE) == SEEK_CUR)
            offset += int64_t(m_Position);
        if (offset < 0)
            return AVERROR(EINVAL);
        m_Changed.wait(lock, [&] { return m_Finished || m_Data.size() >= uint64_t(offset); });
        // Only possible once the load has finished short of the target; the position stays as it
        // was. A target exactly at the end is accepted, and the next Read reports the end.
        if (uint64_t(offset) > m_Data.size())
            return AVERROR(EINVAL);
        m_Position = size_t(offset);
        return offset;
    }

    std::string GetError()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Error;
    }

private:
    void OnResponse(long, int64_t expectedLength, const std::string&) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A negative length leaves the size unknown, and size queries go on waiting for the
        // finish.
        m_Expected = expectedLength;
        m_Changed.notify_all();
    }
    bool OnData(const uint8_t* bytes, size_t count, std::string& stopError) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The whole body is held in memory, so its total is capped; a body of exactly the limit
        // still passes.
        if (m_Data.size() + count > m_MaxBytes)
        {
            stopError = "WWW: out of memory";
            return false;
        }
        m_Data.insert(m_Data.end(), bytes, bytes + count);
        m_Changed.notify_all();
        return true;
    }
    void OnFinished(const std::string& error) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The error is stored together with the flag under the lock, so a reader woken by the
        // finish sees both.
        m_Error = error;
        m_Finished = true;
        m_Changed.notify_all();
    }

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<uint8_t> m_Data;
    size_t m_Position = 0;
    int64_t m_Expected = -1;
    bool m_Finished = false;
    std::string m_Error;
    const uint64_t m_MaxBytes;
    // Declared last because it may call back into the members above; they are constructed before
    // it and destroyed after it.
    std::unique_ptr<URLLoader> m_Loader;
};

// The opaque pointer is the raw URLByteSource that Open gave to avio_alloc_context; the State
// keeps it alive longer than the AVIOContext.
int ReadURL(void* source, uint8_t* buffer, int size)
{
    return static_cast<URLByteSource*>(source)->Read(buffer, size);
}

int64_t SeekURL(void* source, int64_t offset, int whence)
{
    return static_cast<URLByteSource*>(source)->Seek(offset, whence);
}

// Goes through the function table, so it may only be called after LoadFFmpeg has succeeded.
std::string AVErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    FF().av_strerror(code, text, sizeof(text));
    return text;
}

// Returns an opened decoder that the caller owns, or null on any failure. Open treats null as
// fatal for video but goes on without sound for audio.
AVCodecContext* OpenStreamCodec(AVStream* stream)
{
    const AVCodec* codec = FF().avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return nullptr;
    AVCodecContext* context = FF().avcodec_alloc_context3(codec);
    if (context == nullptr)
        return nullptr;
    // As many decoding threads as the machine has cores, like the ffmpeg tool.
    context->thread_count = 0;
    if (FF().avcodec_parameters_to_context(context, stream->codecpar) < 0 || FF().avcodec_open2(context, codec, nullptr) < 0)
    {
        FF().avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}
} // namespace

// Everything one open movie owns. Open fills it step by step and may stop at any point, so the
// destructor has to cope with members that are still null.
struct MovieDecoder::State
{
    std::unique_ptr<URLByteSource> source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* converted = nullptr;
    bool inputEnded = false;
    bool videoEnded = false;

    // A state exists only once FFmpeg is loaded.
    ~State()
    {
        FF().av_frame_free(&converted);
        FF().av_frame_free(&frame);
        FF().av_packet_free(&packet);
        FF().swr_free(&resampler);
        FF().sws_freeContext(scaler);
        FF().avcodec_free_context(&audio);
        FF().avcodec_free_context(&video);
        FF().avformat_close_input(&format);
        // With custom I/O, closing the input leaves the AVIOContext to us. The buffer is freed
        // through io->buffer because FFmpeg may have replaced the one it was given.
        if (io != nullptr)
        {
            FF().av_freep(&io->buffer);
            FF().avio_context_free(&io);
        }
        // Last, since the AVIOContext holds a raw pointer to the source.
        source.reset();
    }

    // Converts one decoded frame to the output rate and channels and appends it; what the vector
    // already holds stays.
    void AppendAudio(AVFrame* decoded, std::vector<int16_t>& out)
    {
        if (resampler == nullptr)
            return;
        // Room for the worst case: samples still held in the resampler plus this frame, rounded
        // up. At half of kAudioRate, 1024 samples with no delay need space for 2048.
        int capacity = int(FF().av_rescale_rnd(FF().swr_get_delay(resampler, audio->sample_rate) + decoded->nb_samples,
                                          kAudioRate, audio->sample_rate, AV_ROUND_UP));
        size_t start = out.size();
        out.resize(start + size_t(capacity) * kAudioChannels);
        uint8_t* target = reinterpret_cast<uint8_t*>(out.data() + start);
        int made = FF().swr_convert(resampler, &target, capacity, const_cast<const uint8_t**>(decoded->extended_data),
                               decoded->nb_samples);
        // Cuts the vector back to what was really made; an error counts as zero and leaves it at
        // its old length.
        out.resize(start + size_t(std::max(made, 0)) * kAudioChannels);
    }
};

// x and y must lie inside the frame. Each chroma sample covers 2 × 2 pixels, so pixel (5, 3) takes
// column 2 of chroma row 1.
void MovieFramePixelRGB(const MovieFrame& frame, int x, int y, uint8_t rgb[3])
{
    float luma = frame.planes[0][size_t(y) * size_t(frame.width) + size_t(x)] / 255.0f;
    size_t chroma = size_t(y / 2) * size_t(frame.chromaWidth) + size_t(x / 2);
    float u = frame.planes[1][chroma] / 255.0f - 0.5f, v = frame.planes[2][chroma] / 255.0f - 0.5f;
    MovieColorMatrix m = GetMovieColorMatrix(frame.fullRange, frame.bt709);
    float y0 = (luma - m.lumaOffset) * m.lumaScale;
    float values[3] = {y0 + m.rV * v, y0 + m.gU * u + m.gV * v, y0 + m.bU * u};
    // Video-range input can land outside 0..1, so it is clamped before the cast; adding 0.5 rounds
    // to the nearest byte.
    for (int i = 0; i < 3; ++i)
        rgb[i] = uint8_t(std::min(std::max(values[i], 0.0f), 1.0f) * 255.0f + 0.5f);
}

// Derives the factors from the red and blue luma weights, green being the rest. Full range with
// the BT.601 weights gives rV 1.402, bU 1.772, gU about -0.344 and gV about -0.714.
MovieColorMatrix GetMovieColorMatrix(bool fullRange, bool bt709)
{
    // Video levels put black at 16 and white at 235 (chroma 16..240).
    float chromaScale = fullRange ? 1.0f : 255.0f / 224.0f;
    MovieColorMatrix m;
    m.lumaOffset = fullRange ? 0.0f : 16.0f / 255.0f;
    m.lumaScale = fullRange ? 1.0f : 255.0f / 219.0f;
    float kr = bt709 ? 0.2126f : 0.299f, kb = bt709 ? 0.0722f : 0.114f, kg = 1.0f - kr - kb;
    m.rV = 2.0f * (1.0f - kr) * chromaScale;
    m.bU = 2.0f * (1.0f - kb) * chromaScale;
    m.gU = -2.0f * (1.0f - kb) * kb / kg * chromaScale;
    m.gV = -2.0f * (1.0f - kr) * kr / kg * chromaScale;
    return m;
}

MovieDecoder::MovieDecoder() {}

MovieDecoder::~MovieDecoder() {}

bool MovieDecoder::OpenFile(const std::string& path, std::string& error)
{
    return Open(path, false, error);
}

bool MovieDecoder::OpenURL(const std::string& url, std::string& error)
{
    return Open(url, true, error);
}

bool MovieDecoder::Open(const std::string& name, bool isURL, std::string& error)
{
    // A decoder can be opened again: the previous movie is released first, even if the new one
    // then fails.
    m_State.reset();
    if (LoadFFmpeg(error) == nullptr)
        return false;
    m_State.reset(new State());
    State& s = *m_State;
    s.format = FF().avformat_alloc_context();
    if (s.format == nullptr)
    {
        error = "out of memory";
        return false;
    }
    AVDictionary* options = nullptr;
    std::string openName = name;
    if (isURL)
    {
        s.source.reset(new URLByteSource(name));
        // Allocated with av_malloc because FFmpeg may free or reallocate this buffer itself.
        const int kBufferSize = 64 * 1024;
        uint8_t* buffer = static_cast<uint8_t*>(FF().av_malloc(kBufferSize));
        s.io = buffer != nullptr ? FF().avio_alloc_context(buffer, kBufferSize, 0, s.source.get(), ReadURL, nullptr, SeekURL)
                                 : nullptr;
        if (s.io == nullptr)
        {
            // The context did not take the buffer over, so it is released here; av_free accepts
            // null.
            FF().av_free(buffer);
            error = "out of memory";
            return false;
        }
        s.format->pb = s.io;
        s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // An empty name makes the call below pass null, so that FFmpeg reads from pb instead of
        // opening anything by name.
        openName.clear();
    }
    // Only local files: a container that names other resources (playlists,
    // references) cannot make FFmpeg open sockets of its own.
    FF().av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure this frees the format context and nulls the pointer, so the State's destructor
    // does not free it twice.
    int result = FF().avformat_open_input(&s.format, openName.empty() ? nullptr : openName.c_str(), nullptr, &options);
    FF().av_dict_free(&options);
    if (result < 0)
    {
        // The loader's own message is preferred, as FFmpeg has only seen a general I/O error.
        std::string loadError = s.source != nullptr ? s.source->GetError() : std::string();
        error = !loadError.empty() ? loadError : AVErrorText(result);
        return false;
    }
    if ((result = FF().avformat_find_stream_info(s.format, nullptr)) < 0)
    {
        error = AVErrorText(result);
        return false;
    }
    s.videoStream = FF().av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s.videoStream < 0 || (s.video = OpenStreamCodec(s.format->streams[s.videoStream])) == nullptr ||
        s.video->width <= 0 || s.video->height <= 0)
    {
        error = "no playable video stream";
        return false;
    }
    // The video stream is passed as the related one, so that a file with several programs gives
    // sound belonging to the picture.
    s.audioStream = FF().av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.videoStream, nullptr, 0);
    if (s.audioStream >= 0 && (s.audio = OpenStreamCodec(s.format->streams[s.audioStream])) != nullptr)
    {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // Failing here is no error: the resampler is left null, HasAudio answers false,
        // AppendAudio does nothing, and the movie plays silently.
        if (FF().swr_alloc_set_opts2(&s.resampler, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &s.audio->ch_layout,
                                s.audio->sample_fmt, s.audio->sample_rate, 0, nullptr) < 0 ||
            FF().swr_init(s.resampler) < 0)
            FF().swr_free(&s.resampler);
    }
    s.packet = FF().av_packet_alloc();
    s.frame = FF().av_frame_alloc();
    if (s.packet == nullptr || s.frame == nullptr)
    {
        error = "out of memory";
        return false;
    }
    return true;
}

int MovieDecoder::GetWidth() const
{
    return m_State != nullptr && m_State->video != nullptr ? m_State->video->width : 0;
}

int MovieDecoder::GetHeight() const
{
    return m_State != nullptr && m_State->video != nullptr ? m_State->video->height : 0;
}

double MovieDecoder::GetDuration() const
{
    // An unknown duration is a negative marker in FFmpeg and comes out as 0. Known ones count
    // microseconds: 2500000 gives 2.5 seconds.
    if (m_State == nullptr || m_State->format == nullptr || m_State->format->duration <= 0)
        return 0.0;
    return double(m_State->format->duration) / AV_TIME_BASE;
}

bool MovieDecoder::HasAudio() const
{
    // Asks for the resampler, not the codec, since audio that cannot be converted yields no
    // samples.
    return m_State != nullptr && m_State->resampler != nullptr;
}

// Returns the next picture, or false at the end or on an error. Audio is appended, never cleared,
// and follows the order of the file: one call may add nothing or several frames' worth.
bool MovieDecoder::ReadFrame(MovieFrame& out, std::vector<int16_t>& audio)
{
    if (m_State == nullptr || m_State->video == nullptr)
        return false;
    State& s = *m_State;
    while (!s.videoEnded)
    {
        // The decoder is asked for pictures before it gets more input, since one packet may
        // release several and decoding threads hold some back.
        int received = FF().avcodec_receive_frame(s.video, s.frame);
        if (received == 0)
        {
            int width = s.frame->width, height = s.frame->height;
            AVPixelFormat format = AVPixelFormat(s.frame->format);
            AVFrame* source = s.frame;
            if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P)
            {
                // Other layouts are brought to 4:2:0 on the CPU first.
                s.scaler = FF().sws_getCachedContext(s.scaler, width, height, format, width, height, AV_PIX_FMT_YUV420P,
                                                SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (s.scaler == nullptr)
                    return false;
                if (s.converted == nullptr)
                    s.converted = FF().av_frame_alloc();
                if (s.converted->width != width || s.converted->height != height)
                {
                    // Unref clears the size and format as well, so they are set again before
                    // av_frame_get_buffer, which computes the allocation from them.
                    FF().av_frame_unref(s.converted);
                    s.converted->format = AV_PIX_FMT_YUV420P;
                    s.converted->width = width;
                    s.converted->height = height;
                    if (FF().av_frame_get_buffer(s.converted, 0) < 0)
                        return false;
                }
                FF().sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, height, s.converted->data,
                          s.converted->linesize);
                source = s.converted;
            }
            out.width = width;
            out.height = height;
            // Rounded up so that an odd last column keeps its chroma: width 5 gives 3.
            out.chromaWidth = (width + 1) / 2;
            out.chromaHeight = (height + 1) / 2;
            out.fullRange = format == AV_PIX_FMT_YUVJ420P || s.frame->color_range == AVCOL_RANGE_JPEG;
            out.bt709 = s.frame->colorspace == AVCOL_SPC_BT709;
            for (int plane = 0; plane < 3; ++plane)
            {
                int w = plane == 0 ? width : out.chromaWidth, h = plane == 0 ? height : out.chromaHeight;
                out.planes[plane].resize(size_t(w) * size_t(h));
                // Copied row by row because FFmpeg may pad its rows, while the output planes are
                // packed tightly, as MovieFramePixelRGB expects.
                for (int row = 0; row < h; ++row)
                    memcpy(out.planes[plane].data() + size_t(row) * size_t(w),
                           source->data[plane] + ptrdiff_t(row) * source->linesize[plane], size_t(w));
            }
            int64_t pts = s.frame->best_effort_timestamp;
            AVRational base = s.format->streams[s.videoStream]->time_base;
            // Timestamps count in the stream's time base: 90000 at 1/90000 is 1.0 second.
            out.time = pts == AV_NOPTS_VALUE ? 0.0 : double(pts) * av_q2d(base);
            FF().av_frame_unref(s.frame);
            return true;
        }
        if (received == AVERROR_EOF)
        {
            // Remembered, so that later calls return false at once.
            s.videoEnded = true;
            break;
        }
        if (received != AVERROR(EAGAIN))
            return false;
        if (s.inputEnded)
        {
            // A null packet starts draining: the decoder then gives up the pictures it held back
            // and finally reports AVERROR_EOF.
            FF().avcodec_send_packet(s.video, nullptr);
            continue;
        }
        int read = FF().av_read_frame(s.format, s.packet);
        if (read < 0)
        {
            // Not the end of the movie yet: the audio decoder is drained here, and the video
            // decoder on the next rounds of the loop.
            s.inputEnded = true;
            if (s.audio != nullptr)
            {
                FF().avcodec_send_packet(s.audio, nullptr);
                // The video frame can be borrowed for audio, as it holds no picture whenever the
                // decoder has asked for more input.
                while (FF().avcodec_receive_frame(s.audio, s.frame) == 0)
                {
                    s.AppendAudio(s.frame, audio);
                    FF().av_frame_unref(s.frame);
                }
            }
            continue;
        }
        if (s.packet->stream_index == s.videoStream)
            FF().avcodec_send_packet(s.video, s.packet);
        else if (s.packet->stream_index == s.audioStream && s.audio != nullptr)
        {
            if (FF().avcodec_send_packet(s.audio, s.packet) == 0)
                while (FF().avcodec_receive_frame(s.audio, s.frame) == 0)
                {
                    s.AppendAudio(s.frame, audio);
                    FF().av_frame_unref(s.frame);
                }
        }
        // The packet is reused for the next read, so its data is released here, also for streams
        // that are not played.
        FF().av_packet_unref(s.packet);
    }
    return false;
}
