#pragma once
// Full-screen movies: one at a time, over the game, with the player paused
// while it plays. Scripts start one; the shell's frame draws it while the
// player is paused and hands it the screen's touches. Main thread only.

#include "Runtime/Math/Color.h"

#include <string>

// Script-level control modes and their platform control styles.
enum FullScreenMovieControlMode
{
    kMovieControlFull = 0,
    kMovieControlMinimal = 1,
    kMovieControlCancelOnInput = 2,
    kMovieControlHidden = 3
};

// Decides URL or file from the text ("://" anywhere) and starts the movie;
// always true, as scripts are told.
bool PlayMovieFromPathOrURL(const std::string& path, ColorRGBA32 color, int controlMode, int scalingMode);
// Nothing happens while a movie plays or for an empty path. A file path not
// starting with "/" is taken from "Data/Raw/" of the bundle; one starting
// with "/" from the bundle's top. The movie opens at the next frame.
void StartFullScreenMovie(const std::string& path, ColorRGBA32 color, int controlMode, int scalingMode, bool isURL);

bool IsMoviePlaying();
// The shell's frame while a movie plays: opens a scheduled movie, draws the
// frame due into the bound framebuffer of the given size, and finishes the
// movie at its end. True when it drew.
bool DrawMovieFrame(int viewWidth, int viewHeight);
// A touch ended on the screen: in the cancel-on-input mode, one more than
// 0.5 seconds after the start stops the movie.
void MovieTouchEnded();
// The seconds the movie's time and its tap grace are measured in; null
// restores the time since start-up. Tests step a clock of their own.
typedef double MovieClockFunction();
void SetMovieClock(MovieClockFunction* clock);
// A touch ended at view points over the movie. With controls: Done finishes
// the movie, play/pause pauses or resumes it, a tap on the movie shows or
// hides the controls. Without: as MovieTouchEnded.
void MovieTouchEndedAt(float x, float y, float viewWidth, float viewHeight);
// The controls to draw over the frame, when they show.
struct UIDrawList;
bool GetMovieControls(float viewWidth, float viewHeight, UIDrawList& out);
bool IsMoviePaused();
// Seconds into the movie.
double GetMoviePosition();
// Stops the movie (if any) and resumes the player.
void StopMovie();

// What the running movie was started with, for the shell and its tests.
struct MovieStartInfo
{
    std::string url;
    bool isURL = false;
    int controlStyle = 0;
    int scalingMode = 0;
    bool cancelOnTouch = false;
    ColorRGBAf background;
};
bool GetPlayingMovieInfo(MovieStartInfo& info);
