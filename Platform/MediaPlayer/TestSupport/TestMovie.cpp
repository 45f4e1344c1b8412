/*
 * Encodes a list of solid colours into an MP4 file, one frame per colour, with an optional sine
 * tone. Each picture is filled as RGB, converted to YUV 4:2:0 and passed to Drain, which moves
 * whatever the encoder has ready into the muxer; the tone takes the same path after the pictures.
 * The order is fixed by FFmpeg: encoders open before the header is written, packets follow it, and
 * both encoders are flushed before the trailer.
 */
#include "Platform/MediaPlayer/TestSupport/TestMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace
{
// An encoder may hold frames back, so one frame in can mean no packet or several out; the loop
// takes what is there. A null frame tells the encoder that no more will come and brings out the
// rest.
bool Drain(AVCodecContext* codec, AVStream* stream, AVFormatContext* format, AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(codec, packet) == 0)
    {
        // Without a duration the last frame falls outside the file's edit list.
        if (packet->duration == 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO)
            packet->duration = 1;
        // The muxer may choose its own time base when the header is written. At 10 fps, timestamp
        // 3 becomes 300 in a stream that counts milliseconds.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank, so the next round can fill it
        // again.
        av_interleaved_write_frame(format, packet);
    }
    av_packet_free(&packet);
    return true;
}
} // namespace

bool WriteTestMovie(const std::string& path, int width, int height, int fps, const std::vector<TestColor>& frames,
                    bool withSound, bool textured)
{
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()) < 0)
        return false;
    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* videoStream = avformat_new_stream(format, nullptr);
    AVCodecContext* video = avcodec_alloc_context3(videoCodec);
    video->width = width;
    video->height = height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, which lets the frame index serve as the timestamp.
    video->time_base = AVRational{1, fps};
    video->framerate = AVRational{fps, 1};
    video->gop_size = 4;
    // MP4 keeps the codec headers in the container, not in the packets, and the encoder must know
    // this before it opens. The fixed, fine quantizer keeps the decoded colours close to those
    // asked for.
    video->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_GLOBAL_HEADER;
    video->global_quality = FF_QP2LAMBDA * 2;
    if (avcodec_open2(video, videoCodec, nullptr) < 0)
        return false;
    // Copied only after opening, when the encoder has filled in its header data.
    avcodec_parameters_from_context(videoStream->codecpar, video);
    videoStream->time_base = video->time_base;

    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    if (withSound)
    {
        const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        audioStream = avformat_new_stream(format, nullptr);
        audio = avcodec_alloc_context3(audioCodec);
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = 22050;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&audio->ch_layout, &mono);
        audio->bit_rate = 64000;
        audio->time_base = AVRational{1, audio->sample_rate};
        audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(audio, audioCodec, nullptr) < 0)
            return false;
        avcodec_parameters_from_context(audioStream->codecpar, audio);
        audioStream->time_base = audio->time_base;
    }
    if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(format, nullptr) < 0)
        return false;

    // Source and target have the same size; only the pixel format changes.
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        for (size_t p = 0; p < rgb.size(); p += 3)
        {
            int shade = 0;
            if (textured)
            {
                int x = int((p / 3) % size_t(width)), y = int((p / 3) / size_t(width));
                // Gives 0 to 63 and shifts the pattern four pixels left per frame. For x 5, y 2 in
                // frame 1 it is 9 ^ 6 = 15.
                shade = ((x + int(i) * 4) ^ (y * 3)) & 63;
            }
            // Without the cap, 230 + 63 = 293 would wrap round to 37.
            rgb[p] = uint8_t(std::min(255, frames[i].r + shade));
            rgb[p + 1] = uint8_t(std::min(255, frames[i].g + shade));
            rgb[p + 2] = uint8_t(std::min(255, frames[i].b + shade));
        }
        // The encoder may still refer to the previous picture's buffer; this gives the frame one
        // of its own before it is overwritten.
        av_frame_make_writable(frame);
        const uint8_t* source[1] = {rgb.data()};
        int stride[1] = {width * 3};
        sws_scale(scaler, source, stride, 0, height, frame->data, frame->linesize);
        frame->pts = int64_t(i);
        Drain(video, videoStream, format, frame);
    }
    Drain(video, videoStream, format, nullptr);
    if (audio != nullptr)
    {
        AVFrame* samples = av_frame_alloc();
        samples->format = audio->sample_fmt;
        // The encoder sets its frame size on opening, and every block sent has that many samples.
        samples->nb_samples = audio->frame_size;
        av_channel_layout_copy(&samples->ch_layout, &audio->ch_layout);
        av_frame_get_buffer(samples, 0);
        // Six frames at 10 fps make 0.6 s, or 13230 samples. The loop sends whole blocks, so the
        // sound may run slightly past the picture.
        int total = int(double(frames.size()) / fps * audio->sample_rate);
        for (int at = 0; at < total; at += audio->frame_size)
        {
            av_frame_make_writable(samples);
            float* data = reinterpret_cast<float*>(samples->data[0]);
            // The phase counts from the start of the movie, so the tone runs on smoothly from
            // block to block.
            for (int s = 0; s < audio->frame_size; ++s)
                data[s] = 0.25f * std::sin(float(at + s) * 0.06f);
            samples->pts = at;
            Drain(audio, audioStream, format, samples);
        }
        Drain(audio, audioStream, format, nullptr);
        av_frame_free(&samples);
    }
    av_write_trailer(format);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    // Closed after the trailer, which still writes to it.
    avio_closep(&format->pb);
    avformat_free_context(format);
    return true;
}
