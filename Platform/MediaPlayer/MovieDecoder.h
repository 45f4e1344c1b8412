#pragma once

// Movie decoding in place of the platform's movie player: FFmpeg demuxes and
// decodes, frames come out as planar YUV 4:2:0 (converted on the GPU, so
// each frame moves 1.5 bytes a pixel instead of 4) and sound as interleaved
// 16-bit stereo.
// Files are read by FFmpeg's file protocol only; URLs are fetched through
// the player's own HTTP stack (URLLoader) and read through a custom I/O
// context, so FFmpeg's network protocols stay off and certificate checks
// hold.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MovieFrame
{
    int width = 0;
    int height = 0;
    // Seconds from the movie's start.
    double time = 0.0;
    // Y at full size, U and V at half size rounded up; rows top first,
    // tightly packed.
    std::vector<uint8_t> planes[3];
    int chromaWidth = 0;
    int chromaHeight = 0;
    // Full-range (JPEG) levels rather than video levels; BT.709 rather than
    // BT.601 colours.
    bool fullRange = false;
    bool bt709 = false;
};

// The YUV to RGB conversion of a frame: rgb = (y - lumaOffset) * lumaScale
// plus the chroma terms, u and v centred on 0.
struct MovieColorMatrix
{
    float lumaOffset, lumaScale, rV, gU, gV, bU;
};
MovieColorMatrix GetMovieColorMatrix(bool fullRange, bool bt709);

// The frame's pixel as 8-bit RGB, by the same conversion the player's
// shader makes.
void MovieFramePixelRGB(const MovieFrame& frame, int x, int y, uint8_t rgb[3]);

class MovieDecoder
{
public:
    enum
    {
        kAudioRate = 44100,
        kAudioChannels = 2
    };

    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // False with `error` when the file or URL holds no decodable video.
    bool OpenFile(const std::string& path, std::string& error);
    bool OpenURL(const std::string& url, std::string& error);

    int GetWidth() const;
    int GetHeight() const;
    // Seconds, 0 when the container does not say.
    double GetDuration() const;
    bool HasAudio() const;

    // The next video frame in presentation order; the sound decoded on the
    // way is appended to `audio`. False at the end of the movie (or on a
    // read error after the start).
    bool ReadFrame(MovieFrame& frame, std::vector<int16_t>& audio);

private:
    struct State;
    bool Open(const std::string& name, bool isURL, std::string& error);
    std::unique_ptr<State> m_State;
};
