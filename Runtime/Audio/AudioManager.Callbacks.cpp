#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Utilities/LogAssert.h"

// The kit calls this when its output devices change: the first device is
// taken again; on failure the kit keeps its previous one.
AudioKit::Result AudioManagerDeviceListCallback(AudioKit::System* system, int type, void* data1, void* data2)
{
    (void)data1, (void)data2;
    if (type != AudioKit::kCallbackDeviceListChanged)
        return AudioKit::kOk;
    int drivers = 0;
    AudioKit::Result result = system->GetNumDrivers(drivers);
    if (result != AudioKit::kOk)
        return result;
    if (drivers == 0)
        return AudioKit::kOk;
    result = system->SetDriver(0);
    if (result != AudioKit::kOk)
    {
        char text[512];
        snprintf(text, sizeof(text), "FMOD failed to initialize default device...(%s)", AudioKit::ErrorText(result));
        ErrorString(text);
    }
    return result;
}
