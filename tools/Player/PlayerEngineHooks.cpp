/*
 * Gives the engine its callbacks through three setters, which main calls before it initializes the
 * engine.
 */
#include "tools/Player/PlayerEngineHooks.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/VideoTexture.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

void InstallPlayerEngineHooks()
{
    AddClassRegistrationArea(RegisterDeviceClasses);
    SetNativeMessageDeliveryFunction(&DeliverSendMessageQueue);
    // Static, since only its address is passed and the struct must outlive this call.
    static const PlayerPlatformCleanup cleanup = {nullptr, &ResetTouches};
    SetPlayerPlatformCleanup(&cleanup);
}
