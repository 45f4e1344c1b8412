#pragma once
// The movie player's on-screen controls, in view points with the origin at
// the top left. Full-screen controls (style 2): a top bar with Done and a
// bottom bar with play/pause, the elapsed time, the progress track and the
// time left. Embedded controls (style 1): the bottom bar only. Style 0 has
// none.
#include "Platform/UIKit/UIDrawList.h"

enum MovieControlHit
{
    kMovieControlMissed = 0, // over the movie, outside the bars
    kMovieControlBar,        // on a bar, not on a button
    kMovieControlDone,
    kMovieControlPlayPause
};

struct MovieControlsLayout
{
    bool shown = false;
    UIFrame topBar, bottomBar, done, playPause, track;
    UIDrawList items;
};

MovieControlsLayout MovieControlsLayoutFor(int controlStyle, float viewWidth, float viewHeight, double position,
                                           double duration, bool paused);
MovieControlHit MovieControlsHitTest(const MovieControlsLayout& layout, float x, float y);
// "m:ss" of whole seconds (negative: with a leading minus).
std::string FormatMovieTime(double seconds);
