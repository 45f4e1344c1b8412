#include "PlatformDependent/iPhonePlayer/MoviePlayer.h"

#include "Platform/MediaPlayer/MoviePlayerController.h"
#include "PlatformDependent/iPhonePlayer/MovieControls.h"
#include "Platform/WebRequest/WebRequest.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <memory>

namespace
{
struct ControlModeEntry
{
    int controlStyle;
    bool cancelOnTouch;
};

// Control mode -> platform control style (2 full-screen controls, 1
// embedded, 0 none) and whether a tap cancels.
const ControlModeEntry kControlModes[] = {{2, false}, {1, false}, {0, true}, {0, false}};
const int kControlModeCount = 4;
const int kScalingModeCount = 4;
// The managed defaults, used for modes outside the tables.
const int kDefaultControlMode = 0;
const int kDefaultScalingMode = kMovieScalingAspectFit;
// A tap this soon after the start is taken as the one that started the movie.
const double kCancelGraceSeconds = 0.5;

// The running movie, the platform's MoviePlayerContext: from the script call
// to the finish.
struct MoviePlayerContext
{
    MovieStartInfo info;
    std::unique_ptr<MoviePlayerController> controller;
    bool started = false;
    double startTime = 0.0;
    // The user's pause through the controls: the movie's clock stands.
    bool paused = false;
    double pausedAt = 0.0;
    double pausedSeconds = 0.0;
    // The controls show at the start and after a tap, and hide after a
    // while without one (never while paused).
    bool controlsShown = true;
    double lastTap = 0.0;
};

// Seconds without a tap after which playing controls hide.
const double kControlsHideSeconds = 3.0;

std::unique_ptr<MoviePlayerContext> gMovie;
MovieClockFunction* gClock = nullptr;

double Now()
{
    return gClock != nullptr ? gClock() : GetTimeSinceStartup();
}

std::string MakeMoviePath(const std::string& path, bool isURL)
{
    if (isURL)
        return path;
    std::string relative = path[0] == '/' ? path.substr(1) : "Data/Raw/" + path;
    return JoinPath(GetBundlePath(), relative);
}

void FinishMovie()
{
    if (gMovie == nullptr)
        return;
    if (gMovie->controller != nullptr)
        gMovie->controller->Stop();
    gMovie.reset();
    // The movie drew with GL state of its own behind the device's back.
    if (IsGfxDevice())
        GetGfxDevice().InvalidateState();
    SetPlayerPause(kPlayerRunning);
}

double MoviePosition(const MoviePlayerContext& movie)
{
    const double now = movie.paused ? movie.pausedAt : Now();
    return now - movie.startTime - movie.pausedSeconds;
}

void SetMoviePaused(MoviePlayerContext& movie, bool paused)
{
    if (paused == movie.paused)
        return;
    if (paused)
        movie.pausedAt = Now();
    else
        movie.pausedSeconds += Now() - movie.pausedAt;
    movie.paused = paused;
    if (movie.controller != nullptr)
        movie.controller->SetPaused(paused);
}

// Deferred to the first frame after the script call, as the platform starts
// its player on the next turn of the run loop.
bool ActuallyStartTheMovie()
{
    MoviePlayerContext& movie = *gMovie;
    movie.started = true;
    std::unique_ptr<MoviePlayerController> controller(new MoviePlayerController());
    if (IsGfxDevice())
    {
        unsigned names[3];
        for (unsigned& name : names)
            name = unsigned(AllocGlobalTextureName());
        controller->SetTextureNames(names);
    }
    std::string error;
    if (!controller->Open(movie.info.url, movie.info.isURL, error))
    {
        // Mended: with nothing to play the game stayed paused for ever.
        std::string shown = movie.info.isURL ? RemoveURLUserInfo(movie.info.url) : movie.info.url;
        ErrorString(FormatToString("The movie '%s' cannot be played: %s", shown.c_str(), error.c_str()));
        FinishMovie();
        return false;
    }
    const ColorRGBAf& c = movie.info.background;
    controller->SetBackgroundColor(c.r, c.g, c.b, c.a);
    controller->SetScalingMode(movie.info.scalingMode);
    movie.controller = std::move(controller);
    movie.startTime = Now();
    movie.lastTap = movie.startTime;
    return true;
}
} // namespace

bool PlayMovieFromPathOrURL(const std::string& path, ColorRGBA32 color, int controlMode, int scalingMode)
{
    bool isURL = path.find("://") != std::string::npos;
    StartFullScreenMovie(path, color, controlMode, scalingMode, isURL);
    return true;
}

void StartFullScreenMovie(const std::string& path, ColorRGBA32 color, int controlMode, int scalingMode, bool isURL)
{
    if (IsMoviePlaying() || path.empty())
        return;
    // Mended: modes outside the tables were read past their ends.
    if (controlMode < 0 || controlMode >= kControlModeCount)
    {
        WarningString(FormatToString("Unknown movie control mode %d, using %d.", controlMode, kDefaultControlMode));
        controlMode = kDefaultControlMode;
    }
    if (scalingMode < 0 || scalingMode >= kScalingModeCount)
    {
        WarningString(FormatToString("Unknown movie scaling mode %d, using %d.", scalingMode, kDefaultScalingMode));
        scalingMode = kDefaultScalingMode;
    }
    HideKeyboard();
    gMovie.reset(new MoviePlayerContext());
    MovieStartInfo& info = gMovie->info;
    info.url = MakeMoviePath(path, isURL);
    info.isURL = isURL;
    info.controlStyle = kControlModes[controlMode].controlStyle;
    info.cancelOnTouch = kControlModes[controlMode].cancelOnTouch;
    info.scalingMode = scalingMode;
    info.background = ColorRGBAf(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    SetPlayerPause(kPlayerPaused);
}

bool IsMoviePlaying()
{
    return gMovie != nullptr;
}

bool DrawMovieFrame(int viewWidth, int viewHeight)
{
    if (gMovie == nullptr)
        return false;
    if (!gMovie->started && !ActuallyStartTheMovie())
        return false;
    if (!gMovie->controller->Draw(MoviePosition(*gMovie), viewWidth, viewHeight))
    {
        FinishMovie();
        return false;
    }
    return true;
}

void MovieTouchEnded()
{
    if (gMovie == nullptr || !gMovie->info.cancelOnTouch || !gMovie->started)
        return;
    if (Now() - gMovie->startTime < kCancelGraceSeconds)
        return;
    FinishMovie();
}

void MovieTouchEndedAt(float x, float y, float viewWidth, float viewHeight)
{
    if (gMovie == nullptr || !gMovie->started || gMovie->controller == nullptr)
        return;
    MoviePlayerContext& movie = *gMovie;
    if (movie.info.controlStyle != 0)
    {
        MovieControlsLayout layout;
        if (movie.controlsShown)
            layout = MovieControlsLayoutFor(movie.info.controlStyle, viewWidth, viewHeight, MoviePosition(movie),
                                            movie.controller->GetDuration(), movie.paused);
        movie.lastTap = Now();
        switch (MovieControlsHitTest(layout, x, y))
        {
            case kMovieControlDone:
                // Leaving full screen finishes the movie.
                FinishMovie();
                return;
            case kMovieControlPlayPause:
                SetMoviePaused(movie, !movie.paused);
                return;
            case kMovieControlBar:
                return;
            case kMovieControlMissed:
                movie.controlsShown = !movie.controlsShown;
                return;
        }
    }
    MovieTouchEnded();
}

bool GetMovieControls(float viewWidth, float viewHeight, UIDrawList& out)
{
    out = UIDrawList();
    if (gMovie == nullptr || !gMovie->started || gMovie->controller == nullptr || gMovie->info.controlStyle == 0)
        return false;
    MoviePlayerContext& movie = *gMovie;
    if (movie.controlsShown && !movie.paused && Now() - movie.lastTap > kControlsHideSeconds)
        movie.controlsShown = false;
    if (!movie.controlsShown)
        return false;
    MovieControlsLayout layout = MovieControlsLayoutFor(movie.info.controlStyle, viewWidth, viewHeight,
                                                        MoviePosition(movie), movie.controller->GetDuration(),
                                                        movie.paused);
    out = layout.items;
    return layout.shown;
}

bool IsMoviePaused()
{
    return gMovie != nullptr && gMovie->paused;
}

double GetMoviePosition()
{
    return gMovie != nullptr && gMovie->started ? MoviePosition(*gMovie) : 0.0;
}

void StopMovie()
{
    FinishMovie();
}

bool GetPlayingMovieInfo(MovieStartInfo& info)
{
    if (gMovie == nullptr)
        return false;
    info = gMovie->info;
    return true;
}

void SetMovieClock(MovieClockFunction* clock)
{
    gClock = clock;
}
