/*
 * Keeps how the device is held separate from whether notifications are on, so an orientation set
 * while they are off is remembered.
 */
#include "Platform/UIKit/UIDevice.h"

namespace
{
int gHeldOrientation = 0;
bool gGeneratingNotifications = false;
} // namespace

int UIDeviceOrientation()
{
    // After holding 3, this answers 0 until notifications begin, then 3.
    return gGeneratingNotifications ? gHeldOrientation : 0;
}

bool UIDeviceIsGeneratingOrientationNotifications()
{
    return gGeneratingNotifications;
}

void UIDeviceBeginGeneratingOrientationNotifications()
{
    gGeneratingNotifications = true;
}

void UIDeviceEndGeneratingOrientationNotifications()
{
    gGeneratingNotifications = false;
}

void UIDeviceSetHeldOrientation(int orientation)
{
    gHeldOrientation = orientation >= 1 && orientation <= 6 ? orientation : 0;
}
