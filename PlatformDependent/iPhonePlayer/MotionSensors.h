#pragma once
// The gyroscope, location service and compass as the scripts see them, on
// the motion and location kits (Platform/CoreMotion, Platform/CoreLocation).
// The gyroscope is sampled once per frame into the shell's gyroscope record
// (ShellAccessors.h); location fixes and headings arrive through the
// location kit's delegate into the records below. Main thread only.

#include <cstdint>

// The gyroscope.
void StartGyroscope();
void StopGyroscope();
bool IsGyroAvailable();
bool IsGyroEnabled();
float GetGyroUpdateInterval();
void SetGyroUpdateInterval(float seconds);
void SampleGyroscope();

// Shared byte for byte with TavroEngine.LocationInfo (the latitude is the
// one double; the timestamp stays single precision, as the managed record
// reads it).
struct LocationInfo
{
    double latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
    float timestamp;
};

struct HeadingInfo
{
    float magneticHeading;
    float trueHeading;
    float raw[3];
    double timestamp;
};

enum LocationServiceStatus
{
    kLocationServiceStopped = 0,
    kLocationServiceInitializing = 1,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3
};

bool IsLocationServiceEnabledByUser();
int GetLocationStatus();
int GetHeadingStatus();
void SetLocationDesiredAccuracy(float metres);
void SetLocationDistanceFilter(float metres);
void StartLocationUpdates();
void StopLocationUpdates();
void SetCompassEnabled(bool on);
LocationInfo GetLastLocation();
HeadingInfo GetLastHeading();

// Puts every sensor back to its state at process start (the kits' settings
// stay).
void ResetMotionSensors();
