/*
 * Computes the movie controls afresh from the view size, position and pause state, keeping nothing
 * between calls. The layout carries both the frames and the draw items made from them, so a tap
 * tested against a layout built with the same inputs meets the buttons where they were drawn.
 * Items are added back to front, bars before the buttons and labels on them.
 */
#include "PlatformDependent/iPhonePlayer/MovieControls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const float kBarHeight = 44.0f;
const float kButtonHeight = 30.0f;
const float kMargin = 8.0f;
const float kDoneWidth = 64.0f;
const float kPlayWidth = 44.0f;
const float kTimeWidth = 48.0f;
const float kTrackHeight = 6.0f;
const float kFontSize = 14.0f;

const float kBarColour[4] = {0.08f, 0.08f, 0.10f, 0.75f};
const float kDoneColour[4] = {0.16f, 0.38f, 0.85f, 1.0f};
const float kButtonColour[4] = {0.25f, 0.25f, 0.28f, 1.0f};
const float kTrackColour[4] = {0.45f, 0.45f, 0.48f, 1.0f};
const float kFillColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kLabelColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

std::string FormatMovieTime(double seconds)
{
    // Infinity and NaN must go before the conversion to long, which is undefined for them.
    if (!std::isfinite(seconds))
        seconds = 0.0;
    // The sign is kept apart so that the division and remainder work on a positive number: -75.5
    // gives "-1:15".
    const bool negative = seconds < 0;
    const long whole = long(std::fabs(seconds));
    char text[32];
    snprintf(text, sizeof(text), "%s%ld:%02ld", negative ? "-" : "", whole / 60, whole % 60);
    return text;
}

MovieControlsLayout MovieControlsLayoutFor(int controlStyle, float viewWidth, float viewHeight, double position,
                                           double duration, bool paused)
{
    MovieControlsLayout layout;
    // The layout returned here has shown false and no items, and the hit test reports a miss for
    // it.
    if ((controlStyle != 1 && controlStyle != 2) || viewWidth <= 0 || viewHeight <= 0)
        return layout;
    layout.shown = true;
    UIDrawList& items = layout.items;
    const float buttonInset = (kBarHeight - kButtonHeight) * 0.5f;
    if (controlStyle == 2)
    {
        layout.topBar = UIFrame{0, 0, viewWidth, kBarHeight};
        layout.done = UIFrame{kMargin, buttonInset, kDoneWidth, kButtonHeight};
        items.AddBox(layout.topBar, kBarColour);
        items.AddBox(layout.done, kDoneColour);
        items.AddText(layout.done, "Done", kLabelColour, kFontSize, -1, false);
    }
    layout.bottomBar = UIFrame{0, viewHeight - kBarHeight, viewWidth, kBarHeight};
    items.AddBox(layout.bottomBar, kBarColour);
    layout.playPause = UIFrame{kMargin, layout.bottomBar.y + buttonInset, kPlayWidth, kButtonHeight};
    items.AddBox(layout.playPause, kButtonColour);
    if (paused)
        items.AddText(layout.playPause, "\xE2\x96\xB6", kLabelColour, kFontSize + 4, -1, false);
    else
    {
        // Two upright bars.
        const UIFrame& b = layout.playPause;
        // The bars sit evenly about the button's centre: with the button from 8 to 52 the centre
        // is 30, and they cover 23 to 28 and 32 to 37.
        items.AddBox(UIFrame{b.x + b.width * 0.5f - 7, b.y + 8, 5, b.height - 16}, kLabelColour);
        items.AddBox(UIFrame{b.x + b.width * 0.5f + 2, b.y + 8, 5, b.height - 16}, kLabelColour);
    }
    const float timesLeft = layout.playPause.x + layout.playPause.width + kMargin;
    const float trackLeft = timesLeft + kTimeWidth;
    // What remains between the two time labels: in a view 320 wide the track starts at 108 and is
    // 156 wide. Narrow views get zero, not a negative width.
    const float trackWidth = std::max(0.0f, viewWidth - trackLeft - kTimeWidth - kMargin);
    const float middle = layout.bottomBar.y + kBarHeight * 0.5f;
    layout.track = UIFrame{trackLeft, middle - kTrackHeight * 0.5f, trackWidth, kTrackHeight};
    items.AddBox(layout.track, kTrackColour);
    double fraction = duration > 0 ? position / duration : 0.0;
    // NaN is caught before the clamp, since comparisons with it are false. Position 30 of 120
    // gives 0.25; a duration of zero or less leaves the track unfilled.
    fraction = std::isfinite(fraction) ? std::min(1.0, std::max(0.0, fraction)) : 0.0;
    items.AddBox(UIFrame{trackLeft, layout.track.y, float(trackWidth * fraction), kTrackHeight}, kFillColour);
    // The elapsed time stops at the duration when there is one, and otherwise has no upper limit.
    const double shownPosition = std::max(0.0, duration > 0 ? std::min(position, duration) : position);
    items.AddText(UIFrame{timesLeft, layout.bottomBar.y, kTimeWidth, kBarHeight}, FormatMovieTime(shownPosition),
                  kLabelColour, kFontSize, -1, false);
    items.AddText(UIFrame{trackLeft + trackWidth, layout.bottomBar.y, kTimeWidth, kBarHeight},
                  FormatMovieTime(-(std::max(0.0, duration - shownPosition))), kLabelColour, kFontSize, -1, false);
    return layout;
}

MovieControlHit MovieControlsHitTest(const MovieControlsLayout& layout, float x, float y)
{
    // The player passes an empty layout while the controls are hidden, so a tap anywhere counts as
    // a miss and brings them back.
    if (!layout.shown)
        return kMovieControlMissed;
    // Buttons are tested before the bars they lie in, or the bar would claim their taps.
    if (UIFrameContains(layout.done, x, y))
        return kMovieControlDone;
    if (UIFrameContains(layout.playPause, x, y))
        return kMovieControlPlayPause;
    if (UIFrameContains(layout.topBar, x, y) || UIFrameContains(layout.bottomBar, x, y))
        return kMovieControlBar;
    return kMovieControlMissed;
}
