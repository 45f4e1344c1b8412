#include "PlatformDependent/iPhonePlayer/DeviceBindings.h"

#include <string>

#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

namespace
{
std::string Text(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToStdString(text) : std::string();
}

ScriptingStringPtr String(const std::string& text) { return ScriptingStringFromStdString(text); }

int iPhone_get_generation() { return GetDeviceGeneration(); }
void iPhone_SetNoBackupFlag(ScriptingStringPtr path) { SetNoBackupFlag(Text(path)); }
void iPhone_ResetNoBackupFlag(ScriptingStringPtr path) { ClearNoBackupFlag(Text(path)); }

ScriptingStringPtr iPhoneSettings_get_uniqueIdentifier() { return String(GetDeviceUniqueIdentifier()); }
ScriptingStringPtr iPhoneSettings_get_name() { return String(GetDeviceName()); }
ScriptingStringPtr iPhoneSettings_get_model() { return String(GetDeviceModel()); }
ScriptingStringPtr iPhoneSettings_get_systemName() { return String(GetSystemName()); }
ScriptingStringPtr iPhoneSettings_get_systemVersion() { return String(GetSystemVersion()); }
int iPhoneSettings_get_generation() { return GetDeviceGeneration(); }
int iPhoneSettings_get_internetReachability() { return GetInternetReachability(); }
ScriptingBool iPhoneSettings_get_screenCanDarken() { return GetScreenCanDarken(); }
void iPhoneSettings_set_screenCanDarken(ScriptingBool value) { SetScreenCanDarken(value); }
// The player setting itself: a new value takes effect with the next surface.
ScriptingBool Handheld_get_use32BitDisplayBuffer()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->use32BitDisplayBuffer;
}
void Handheld_set_use32BitDisplayBuffer(ScriptingBool value)
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->use32BitDisplayBuffer = value != 0;
}
int iPhoneSettings_get_screenOrientation() { return GetScreenManager().GetScreenOrientation(); }
// Applied by the shell's orientation step, as Screen.orientation is.
void iPhoneSettings_set_screenOrientation(int orientation) { GetScreenManager().SetRequestedOrientation(orientation); }
ScriptingBool iPhoneSettings_get_verticalOrientation() { return GetScreenManager().GetScreenOrientation() == 1; }
void iPhoneSettings_set_verticalOrientation(ScriptingBool vertical)
{
    GetScreenManager().SetScreenOrientation(vertical ? 1 : 3);
}

void Vibrate() { VibrateDevice(); }
ScriptingBool SystemInfo_get_supportsVibration() { return GetSupportsVibration(); }

// The GUI's copy buffer stays inside the process.
ScriptingStringPtr GUIUtility_get_systemCopyBuffer() { return String(GetCopyBuffer()); }
void GUIUtility_set_systemCopyBuffer(ScriptingStringPtr text) { SetCopyBuffer(Text(text)); }
} // namespace

void RegisterDeviceBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.iPhone::get_generation", (const void*)&iPhone_get_generation},
        {"TavroEngine.iPhone::SetNoBackupFlag", (const void*)&iPhone_SetNoBackupFlag},
        {"TavroEngine.iPhone::ResetNoBackupFlag", (const void*)&iPhone_ResetNoBackupFlag},
        // SystemInfo tells the same device as iPhoneSettings: one source,
        // so a run never reports two models or two identifiers.
        {"TavroEngine.SystemInfo::get_deviceModel", (const void*)&iPhoneSettings_get_model},
        {"TavroEngine.SystemInfo::get_deviceName", (const void*)&iPhoneSettings_get_name},
        {"TavroEngine.SystemInfo::get_deviceUniqueIdentifier", (const void*)&iPhoneSettings_get_uniqueIdentifier},
        {"TavroEngine.SystemInfo::get_supportsVibration", (const void*)&SystemInfo_get_supportsVibration},
        {"TavroEngine.iPhoneSettings::get_uniqueIdentifier", (const void*)&iPhoneSettings_get_uniqueIdentifier},
        {"TavroEngine.iPhoneSettings::get_name", (const void*)&iPhoneSettings_get_name},
        {"TavroEngine.iPhoneSettings::get_model", (const void*)&iPhoneSettings_get_model},
        {"TavroEngine.iPhoneSettings::get_systemName", (const void*)&iPhoneSettings_get_systemName},
        {"TavroEngine.iPhoneSettings::get_systemVersion", (const void*)&iPhoneSettings_get_systemVersion},
        {"TavroEngine.iPhoneSettings::get_generation", (const void*)&iPhoneSettings_get_generation},
        {"TavroEngine.iPhoneSettings::get_internetReachability", (const void*)&iPhoneSettings_get_internetReachability},
        {"TavroEngine.iPhoneSettings::get_screenCanDarken", (const void*)&iPhoneSettings_get_screenCanDarken},
        {"TavroEngine.iPhoneSettings::set_screenCanDarken", (const void*)&iPhoneSettings_set_screenCanDarken},
        {"TavroEngine.Handheld::get_use32BitDisplayBuffer", (const void*)&Handheld_get_use32BitDisplayBuffer},
        {"TavroEngine.Handheld::set_use32BitDisplayBuffer", (const void*)&Handheld_set_use32BitDisplayBuffer},
        {"TavroEngine.iPhoneSettings::get_screenOrientation", (const void*)&iPhoneSettings_get_screenOrientation},
        {"TavroEngine.iPhoneSettings::set_screenOrientation", (const void*)&iPhoneSettings_set_screenOrientation},
        {"TavroEngine.iPhoneSettings::get_verticalOrientation", (const void*)&iPhoneSettings_get_verticalOrientation},
        {"TavroEngine.iPhoneSettings::set_verticalOrientation", (const void*)&iPhoneSettings_set_verticalOrientation},
        {"TavroEngine.Handheld::Vibrate", (const void*)&Vibrate},
        {"TavroEngine.iPhoneUtils::Vibrate", (const void*)&Vibrate},
        {"TavroEngine.GUIUtility::get_systemCopyBuffer", (const void*)&GUIUtility_get_systemCopyBuffer},
        {"TavroEngine.GUIUtility::set_systemCopyBuffer", (const void*)&GUIUtility_set_systemCopyBuffer},
    };
    RegisterInternalCalls(kCalls);
}
