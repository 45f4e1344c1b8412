#pragma once

// What the launch screen needs of the platform: the launch image's name
// for a device and orientation, and the look of the activity indicator (a
// spinner of twelve spokes whose brightness runs round once a second).

#include <string>
#include <vector>

// The device facts the launch image depends on.
struct LaunchImageDevice
{
    bool pad = false;               // the tablet idiom
    float screenHeightPoints = 480; // the main screen's height in points
    float scale = 1.0f;             // pixels per point
    // The application's "UISupportedInterfaceOrientations" entries.
    std::vector<std::string> supportedOrientations;
};

// "Default%s%s": the orientation or screen part and the scale part, for the
// orientation (1 portrait, 2 upside down, 3 landscape right, 4 landscape
// left).
std::string LaunchImageName(const LaunchImageDevice& device, int orientation);

// The indicator styles: 0 large white, 1 white, 2 grey.
struct ActivityIndicatorLook
{
    float radius = 0;     // of the spokes' outer ends, in pixels
    float innerRadius = 0;
    float spokeWidth = 0;
    float colour[3] = {1, 1, 1};
};
// False for a style outside the three (no indicator).
bool ActivityIndicatorLookForStyle(int style, float scale, ActivityIndicatorLook& look);

struct ActivityIndicatorSpoke
{
    float x0, y0, x1, y1; // inner and outer end, in pixels
    float alpha;
};
const int kActivityIndicatorSpokes = 12;
// The spokes around (cx, cy) at `seconds` into the spin.
void ActivityIndicatorSpokes(const ActivityIndicatorLook& look, float cx, float cy, double seconds,
                             ActivityIndicatorSpoke out[kActivityIndicatorSpokes]);
