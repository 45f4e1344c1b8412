/*
 * Converts between the orientation numbers, allowed bits and masks that the controllers use. Each
 * function works from its arguments and one constant table, so calls need no order. Numbers a
 * function does not know fall back to portrait, no rotation or no request rather than failing.
 */
#include "Classes/OrientationRules.h"

int ToEngineOrientation(int platformOrientation, int* outBit)
{
    int orientation = 1, bit = 1;
    if (platformOrientation == 3)
        orientation = 3, bit = 4;
    else if (platformOrientation == 4)
        orientation = 4, bit = 8;
    else if (platformOrientation == 2)
        orientation = 2, bit = 2;
    if (outBit != nullptr)
        *outBit = bit;
    return orientation;
}

int ToStatusBarOrientation(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? orientation : 1;
}

float RotationForOrientation(int orientation)
{
    const float kPi = 3.14159265358979f;
    switch (orientation)
    {
        case 2: return kPi;
        case 3: return kPi / 2.0f;
        case 4: return -kPi / 2.0f;
        default: return 0.0f;
    }
}

OrientedBounds OrientedScreenBounds(int orientation, const OrientedBounds& screen)
{
    if (!IsLandscapeOrientation(orientation))
        return screen;
    // The origin swaps along with the size: 0, 20, 640, 940 becomes 20, 0, 940, 640.
    return OrientedBounds{screen.y, screen.x, screen.height, screen.width};
}

int SupportedOrientationMask(int requestedOrientation, int allowedBits)
{
    if (requestedOrientation == 5)
    {
        // Each allowed bit moves up one place, to 1 << orientation: bits 1 and 4 (5 in all) give 2
        // + 8 = 10.
        int mask = 0;
        if (allowedBits & 1)
            mask += 2;
        if (allowedBits & 2)
            mask += 4;
        if (allowedBits & 4)
            mask += 8;
        if (allowedBits & 8)
            mask += 16;
        return mask;
    }
    if (requestedOrientation >= 1 && requestedOrientation <= 4)
        return 1 << requestedOrientation;
    return 2;
}

bool ShouldAutorotateTo(int platformOrientation, int requestedOrientation, int allowedBits)
{
    int bit = 0;
    int orientation = ToEngineOrientation(platformOrientation, &bit);
    if (requestedOrientation == 5)
        return (allowedBits & bit) != 0;
    // A request of 0 refuses every turn, since the converted orientation is 1 to 4.
    return orientation == requestedOrientation;
}

bool IsLandscapeOrientation(int orientation)
{
    return orientation == 3 || orientation == 4;
}

int RequestedOrientationForSetting(int setting)
{
    // Settings 2 and 3 cross over to orientations 4 and 3; an unknown setting gives 0, no request.
    switch (setting)
    {
        case 0: return 1;
        case 1: return 2;
        case 2: return 4;
        case 3: return 3;
        case 4: return 5;
        default: return 0;
    }
}

namespace
{
// Allowed-orientation bit of orientations 1-4.
const int kOrientationBits[5] = {0, 1, 2, 4, 8};
} // namespace

int StartingOrientation(int requestedOrientation, int held, int allowedBits)
{
    if (requestedOrientation >= 1 && requestedOrientation <= 4)
        return requestedOrientation;
    // Besides choosing portrait, this keeps the table index below in range.
    if (held < 1 || held > 4)
        held = 1;
    if (requestedOrientation != 5 || (allowedBits & kOrientationBits[held]) != 0)
        return held;
    // Held 2 with bits 12 allowed fails the test above; the loop passes 1 and 2 and returns 3.
    for (int orientation = 1; orientation <= 4; orientation++)
        if (allowedBits & kOrientationBits[orientation])
            return orientation;
    return held;
}

int OrientationForWindow(int width, int height)
{
    return width > height ? 3 : 1;
}
