#pragma once

// The full-screen movie player in place of the platform's movie controller:
// decodes through MovieDecoder, draws each frame as a GL ES 2 texture over
// the background colour in one of the four scaling modes (the YUV planes
// converted to RGB by the shader), and plays the
// sound through an SDL2 audio device of its own. Main thread only, with the
// GL context current.

#include "Platform/MediaPlayer/MovieDecoder.h"

#include <cstdint>
#include <memory>
#include <string>

enum MovieScalingMode
{
    kMovieScalingNone = 0,
    kMovieScalingAspectFit = 1,
    kMovieScalingAspectFill = 2,
    kMovieScalingFill = 3
};

struct MovieRect
{
    float x, y, width, height;
};

// Where a movie of the given size lands in the view: centred at its own size
// (none), as large as fits whole (aspect fit), as small as covers the view,
// cropped by the view's edges (aspect fill), or stretched to the view (fill).
MovieRect ComputeMovieRect(int scalingMode, int movieWidth, int movieHeight, int viewWidth, int viewHeight);

class MoviePlayerController
{
public:
    MoviePlayerController();
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    // False (with the error) when nothing playable is there; `isURL` fetches
    // through the player's HTTP stack.
    bool Open(const std::string& pathOrURL, bool isURL, std::string& error);
    void SetBackgroundColor(float r, float g, float b, float a);
    void SetScalingMode(int mode) { m_ScalingMode = mode; }
    // Sound is played only when an audio device opens; without one the
    // movie plays silent.
    void SetAudioEnabled(bool enabled) { m_AudioEnabled = enabled; }
    // The GL names for the frame's three plane textures, when the caller
    // hands out names (the engine's device numbers its textures itself);
    // else they are made here.
    void SetTextureNames(const unsigned names[3])
    {
        for (int i = 0; i < 3; ++i)
            m_TextureNames[i] = names[i];
    }

    // Shows the frame due at `seconds` after the start into the bound
    // framebuffer of the given size. False once the movie has ended.
    bool Draw(double seconds, int viewWidth, int viewHeight);
    void Stop();
    // Holds the sound while the movie is paused (the caller stops its clock).
    void SetPaused(bool paused);
    // Seconds, 0 when the file does not tell.
    double GetDuration() const { return m_Decoder.GetDuration(); }
    int GetMovieWidth() const { return m_Decoder.GetWidth(); }
    int GetMovieHeight() const { return m_Decoder.GetHeight(); }
    int GetFramesShown() const { return m_FramesShown; }

private:
    bool AdvanceTo(double seconds);
    void Upload(const MovieFrame& frame);
    void QueueAudio();
    bool EnsureProgram();
    void ReleaseGL();

    MovieDecoder m_Decoder;
    MovieFrame m_Shown;
    MovieFrame m_Next;
    bool m_HasNext = false;
    bool m_Ended = false;
    bool m_Stopped = false;
    std::vector<int16_t> m_Audio;
    bool m_AudioEnabled = true;
    uint32_t m_AudioDevice = 0;
    float m_Background[4] = {0, 0, 0, 1};
    int m_ScalingMode = kMovieScalingAspectFit;
    int m_FramesShown = 0;
    unsigned m_TextureNames[3] = {0, 0, 0};
    unsigned m_Textures[3] = {0, 0, 0};
    unsigned m_Program = 0;
    int m_TextureWidth = 0;
    int m_TextureHeight = 0;
};
