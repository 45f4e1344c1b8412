#include "PlatformDependent/iPhonePlayer/DeviceInternalCalls.h"

#include "PlatformDependent/iPhonePlayer/AdBindings.h"
#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "PlatformDependent/iPhonePlayer/DeviceBindings.h"
#include "PlatformDependent/iPhonePlayer/GameCenterBindings.h"
#include "PlatformDependent/iPhonePlayer/InputBindings.h"
#include "PlatformDependent/iPhonePlayer/KeyboardBindings.h"
#include "PlatformDependent/iPhonePlayer/MovieBindings.h"
#include "PlatformDependent/iPhonePlayer/NotificationBindings.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefsBindings.h"
#include "PlatformDependent/iPhonePlayer/ProtectedStoreBindings.h"
#include "PlatformDependent/iPhonePlayer/ScreenBindings.h"
#include "PlatformDependent/iPhonePlayer/SensorBindings.h"
#include "PlatformDependent/iPhonePlayer/WebCamTextureBindings.h"

void RegisterDeviceInternalCalls()
{
    RegisterApplicationShellBindings();
    RegisterInputBindings();
    RegisterPlayerPrefsBindings();
    RegisterProtectedStoreBindings();
    RegisterScreenBindings();
    RegisterKeyboardBindings();
    RegisterDeviceBindings();
    RegisterMovieBindings();
    RegisterSensorBindings();
    RegisterNotificationBindings();
    RegisterWebCamTextureBindings();
    RegisterAdBindings();
    RegisterGameCenterBindings();
}
