/*
 * Holds the process's last gyroscope sample and copy buffer, and builds the user's folders for
 * this application. The state is plain globals without locks, so callers on several threads must
 * order their access themselves. Folder paths are put together again at each call from the
 * environment and the current application name.
 */
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"

#include <cstdlib>

#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
struct GyroscopeRecord
{
    Vector3f rotationRate;
    Vector3f rotationRateUnbiased;
    Vector3f gravity;
    Vector3f userAcceleration;
    // The identity rotation; an all-zero quaternion would not be a rotation at all.
    Quaternionf attitude{0.0f, 0.0f, 0.0f, 1.0f};
};

GyroscopeRecord gGyro;
bool gGyroEnabled = false;
std::string gCopyBuffer;
std::string gApplication = "TavroPlayer";

// The XDG base folder named by `variable`, else `fallback` under the home.
std::string UserBase(const char* variable, const char* fallback)
{
    const char* value = getenv(variable);
    // Only an absolute path counts, so an empty or relative value falls through to the home
    // folder. With HOME=/home/a and ".cache" the result is /home/a/.cache; without a home it is
    // /tmp/.cache.
    if (value != nullptr && value[0] == '/')
        return value;
    const char* home = getenv("HOME");
    return JoinPath(home != nullptr && home[0] != 0 ? home : "/tmp", fallback);
}

std::string EnsureUserFolder(const std::string& folder)
{
    if (!IsDirectory(folder))
        CreateDirectoryRecursive(folder);
    return folder;
}
} // namespace

// Each setter changes one field and leaves the others, so a full sample takes all five.
Vector3f GetGyroRotationRate() { return gGyro.rotationRate; }
void SetGyroRotationRate(const Vector3f& value) { gGyro.rotationRate = value; }
Vector3f GetGyroRotationRateUnbiased() { return gGyro.rotationRateUnbiased; }
void SetGyroRotationRateUnbiased(const Vector3f& value) { gGyro.rotationRateUnbiased = value; }
Vector3f GetGyroGravity() { return gGyro.gravity; }
void SetGyroGravity(const Vector3f& value) { gGyro.gravity = value; }
Vector3f GetGyroUserAcceleration() { return gGyro.userAcceleration; }
void SetGyroUserAcceleration(const Vector3f& value) { gGyro.userAcceleration = value; }
Quaternionf GetGyroAttitude() { return gGyro.attitude; }
void SetGyroAttitude(const Quaternionf& value) { gGyro.attitude = value; }
int GetMainGyroIndex() { return 0; }

// This machine has no motion sensors: the switch is kept for the scripts
// and the record stays at its last sample.
void SetGyroscopeEnabled(bool enabled) { gGyroEnabled = enabled; }
bool IsGyroscopeEnabled() { return gGyroEnabled; }

void ResetGyroscopeRecord()
{
    // Assigning a fresh record also restores the identity attitude.
    gGyro = GyroscopeRecord();
    gGyroEnabled = false;
}

// A phone vibrates; the other handhelds do not.
bool GetSupportsVibration()
{
    return IsIPhoneModel();
}

std::string GetCachesDirectory()
{
    // By default this ends in ".cache/tavro/TavroPlayer".
    return EnsureUserFolder(JoinPath(JoinPath(UserBase("XDG_CACHE_HOME", ".cache"), "tavro"), gApplication));
}

std::string GetDocumentsDirectory()
{
    return EnsureUserFolder(JoinPath(JoinPath(JoinPath(GetUserDataHome(), "tavro"), gApplication), "Documents"));
}

// Call this before a folder is first asked for: paths already given out keep the old name. A
// refused name leaves the previous one in place.
void SetUserDirectoryApplication(const std::string& application)
{
    // The name becomes a folder: only a plain name is taken.
    if (!application.empty() && application.find('/') == std::string::npos && application != "." &&
        application != "..")
        gApplication = application;
}

std::string GetCopyBuffer()
{
    return gCopyBuffer;
}

void SetCopyBuffer(const std::string& text)
{
    gCopyBuffer = text;
}

void ForwardAccelerometerSample(float x, float y, float z, double timestamp)
{
    AddAccelerationSample(x, y, z, timestamp);
}
