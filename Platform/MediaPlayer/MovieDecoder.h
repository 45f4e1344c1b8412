#pragma once

// Movie decoding in place of the platform's movie player: FFmpeg demuxes and
// decodes, frames come out as RGBA and sound as interleaved 16-bit stereo.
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
    // Rows top first, 4 bytes RGBA per pixel.
    std::vector<uint8_t> rgba;
};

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
