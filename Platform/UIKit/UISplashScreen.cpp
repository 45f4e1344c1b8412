/*
 * Works out which launch image a device shows and how the activity indicator is drawn. The three
 * functions share no state. An indicator caller first fills a look for its style and pixel scale,
 * then passes that look with a time to get the spokes' end points and alphas for one frame.
 */
#include "Platform/UIKit/UISplashScreen.h"

#include <algorithm>
#include <cmath>

namespace
{
bool Contains(const std::vector<std::string>& list, const char* entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}
} // namespace

std::string LaunchImageName(const LaunchImageDevice& device, int orientation)
{
    std::string first;
    if (device.pad)
    {
        const std::vector<std::string>& list = device.supportedOrientations;
        bool portraitPossible =
            Contains(list, "UIInterfaceOrientationPortrait") || Contains(list, "UIInterfaceOrientationPortraitUpsideDown");
        bool landscapeMissing = !Contains(list, "UIInterfaceOrientationLandscapeLeft") &&
                                !Contains(list, "UIInterfaceOrientationLandscapeRight");
        bool landscapeAsked = orientation == 3 || orientation == 4;
        // Landscape needs orientation 3 or 4 and a landscape entry in the list: with portrait
        // entries alone, orientation 3 still gives "-Portrait". With no portrait entry, or an
        // empty list, the result is "-Landscape" whatever was asked.
        first = portraitPossible && (!landscapeAsked || landscapeMissing) ? "-Portrait" : "-Landscape";
    }
    else if (device.screenHeightPoints == 568.0f)
        first = "-568h";
    return "Default" + first + (device.scale > 1.0f ? "@2x" : "");
}

bool ActivityIndicatorLookForStyle(int style, float scale, ActivityIndicatorLook& look)
{
    if (style < 0 || style > 2)
        return false;
    const float points = style == 0 ? 37.0f : 20.0f;
    // Style 0 at scale 2 gives radius 37 * 0.5 * 2 = 37 pixels.
    look.radius = points * 0.5f * scale;
    look.innerRadius = look.radius * 0.45f;
    look.spokeWidth = std::max(1.0f, points * (style == 0 ? 0.09f : 0.1f) * scale);
    const float grey = style == 2 ? 0.5f : 1.0f;
    look.colour[0] = look.colour[1] = look.colour[2] = grey;
    return true;
}

void ActivityIndicatorSpokes(const ActivityIndicatorLook& look, float cx, float cy, double seconds,
                             ActivityIndicatorSpoke out[kActivityIndicatorSpokes])
{
    // The brightest spoke steps round once a second; the others fade behind it.
    const int lead = int(std::floor(seconds * kActivityIndicatorSpokes)) % kActivityIndicatorSpokes;
    for (int i = 0; i < kActivityIndicatorSpokes; ++i)
    {
        // Spoke 0 points along +y and spoke 3 along +x.
        const double angle = 2.0 * M_PI * i / kActivityIndicatorSpokes;
        const float s = float(std::sin(angle)), c = float(std::cos(angle));
        ActivityIndicatorSpoke& spoke = out[i];
        spoke.x0 = cx + s * look.innerRadius;
        spoke.y0 = cy + c * look.innerRadius;
        spoke.x1 = cx + s * look.radius;
        spoke.y1 = cy + c * look.radius;
        // Adding the count keeps the remainder from going negative: lead 2 and spoke 11 give 3
        // steps behind, alpha about 0.80. The last spoke, 11 behind, keeps 0.25.
        const int behind = (lead - i + kActivityIndicatorSpokes) % kActivityIndicatorSpokes;
        spoke.alpha = 1.0f - 0.75f * float(behind) / float(kActivityIndicatorSpokes - 1);
    }
}
