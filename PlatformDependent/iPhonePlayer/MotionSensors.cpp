#include "PlatformDependent/iPhonePlayer/MotionSensors.h"

#include <cmath>
#include <memory>

#include "Platform/CoreLocation/CLLocationManager.h"
#include "Platform/CoreMotion/CMMotionManager.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Graphics/ScreenManager.h"

namespace
{
const float kMinimumInterval = 1.0f / 60.0f;

struct GyroscopeState
{
    std::unique_ptr<CMMotionManager> manager;
    bool attemptFailed = false;
    float defaultInterval = 1.0f / 30.0f;
    float currentInterval = 0.0f;
};

GyroscopeState gGyroscope;

int CurrentOrientation()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetScreenOrientation() : 1;
}

Vector3f Compensated(int orientation, const CMVector& v)
{
    float x = float(v.x), y = float(v.y);
    CompensateSensorAxes(orientation, x, y);
    return Vector3f(x, y, float(v.z));
}

// q·r, the attitude seen from the turned screen.
Quaternionf CompensatedAttitude(int orientation, const Quaternionf& q)
{
    Quaternionf r;
    switch (orientation)
    {
        case 2:
            r = Quaternionf(0.0f, 0.0f, 1.0f, 0.0f);
            break;
        case 3:
            r = Quaternionf(0.0f, 0.0f, 0.70710677f, -0.70710677f);
            break;
        case 4:
            r = Quaternionf(0.0f, 0.0f, -0.70710677f, -0.70710677f);
            break;
        default:
            return q;
    }
    return Quaternionf(q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y - q.x * r.z + q.y * r.w + q.z * r.x,
                       q.w * r.z + q.x * r.y - q.y * r.x + q.z * r.w, q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z);
}

// The location service: the manager and its delegate live until the
// process ends, as the platform's do.
class LocationServiceDelegate : public CLLocationManagerDelegate
{
public:
    void didUpdateToLocation(CLLocationManager&, const CLLocation* location, const CLLocation*) override;
    void didUpdateHeading(CLLocationManager&, const CLHeading& heading) override;
    bool shouldDisplayHeadingCalibration(CLLocationManager&) override { return false; }
    void didFailWithError(CLLocationManager&, int, const std::string&) override;
};

struct LocationState
{
    CLLocationManager* manager = nullptr;
    LocationServiceDelegate* delegate = nullptr;
    int locationStatus = kLocationServiceStopped;
    int headingStatus = kLocationServiceStopped;
    float desiredAccuracy = float(kCLLocationAccuracyKilometer);
    float distanceFilter = 500.0f;
    LocationInfo location = {};
    HeadingInfo heading = {};
};

LocationState gLocation;

CLLocationManager& GetLocationManager()
{
    if (gLocation.manager == nullptr)
    {
        gLocation.manager = new CLLocationManager();
        gLocation.delegate = new LocationServiceDelegate();
        gLocation.manager->setDelegate(gLocation.delegate);
    }
    return *gLocation.manager;
}

void LocationServiceDelegate::didUpdateToLocation(CLLocationManager&, const CLLocation* location, const CLLocation*)
{
    gLocation.locationStatus = kLocationServiceRunning;
    LocationInfo info = {};
    if (location != nullptr)
        info = LocationInfo{location->latitude,
                            float(location->longitude),
                            float(location->altitude),
                            float(location->horizontalAccuracy),
                            float(location->verticalAccuracy),
                            float(location->timestamp)};
    gLocation.location = info;
}

void LocationServiceDelegate::didUpdateHeading(CLLocationManager&, const CLHeading& heading)
{
    gLocation.headingStatus = kLocationServiceRunning;
    HeadingInfo info = {};
    int orientation = CurrentOrientation();
    Vector3f raw = Compensated(orientation, CMVector{heading.x, heading.y, heading.z});
    info.raw[0] = raw.x;
    info.raw[1] = raw.y;
    info.raw[2] = raw.z;
    float magnetic = float(heading.magneticHeading), trueHeading = float(heading.trueHeading);
    if (GetCompensateSensors())
    {
        float offset = orientation == 2 ? -180.0f : orientation == 3 ? -270.0f : orientation == 4 ? -90.0f : 0.0f;
        magnetic = std::fmod(magnetic + 360.0f + offset, 360.0f);
        trueHeading = std::fmod(trueHeading + 360.0f + offset, 360.0f);
    }
    info.magneticHeading = magnetic;
    info.trueHeading = trueHeading;
    info.timestamp = heading.timestamp;
    gLocation.heading = info;
}

void LocationServiceDelegate::didFailWithError(CLLocationManager&, int, const std::string&)
{
    gLocation.locationStatus = kLocationServiceFailed;
    gLocation.headingStatus = kLocationServiceFailed;
}
} // namespace

void StartGyroscope()
{
    if (gGyroscope.manager || gGyroscope.attemptFailed)
        return;
    if (!CMMotionManager::ClassExists())
    {
        gGyroscope.attemptFailed = true;
        return;
    }
    std::unique_ptr<CMMotionManager> manager(new CMMotionManager());
    if (manager->isGyroAvailable())
    {
        gGyroscope.currentInterval = gGyroscope.defaultInterval;
        manager->startGyroUpdates();
        manager->startDeviceMotionUpdates();
        manager->stopAccelerometerUpdates();
        manager->setGyroUpdateInterval(gGyroscope.currentInterval);
        manager->setDeviceMotionUpdateInterval(gGyroscope.currentInterval);
        gGyroscope.manager = std::move(manager);
        SetGyroscopeEnabled(true);
        return;
    }
    manager->stopGyroUpdates();
    manager->stopDeviceMotionUpdates();
    manager->stopAccelerometerUpdates();
    gGyroscope.attemptFailed = true;
}

void StopGyroscope()
{
    if (!gGyroscope.manager)
        return;
    CMMotionManager& manager = *gGyroscope.manager;
    manager.setGyroUpdateInterval(1.0);
    manager.setDeviceMotionUpdateInterval(1.0);
    manager.stopGyroUpdates();
    manager.stopDeviceMotionUpdates();
    manager.stopAccelerometerUpdates();
    gGyroscope.manager.reset();
    gGyroscope.currentInterval = 0.0f;
    SetGyroscopeEnabled(false);
}

bool IsGyroAvailable()
{
    return gGyroscope.manager && gGyroscope.manager->isGyroAvailable();
}

bool IsGyroEnabled()
{
    return gGyroscope.manager != nullptr;
}

float GetGyroUpdateInterval()
{
    return gGyroscope.currentInterval;
}

void SetGyroUpdateInterval(float seconds)
{
    // A NaN would pass both clamps and reach the manager: the interval in
    // force stays.
    if (std::isnan(seconds))
        return;
    if (seconds < kMinimumInterval)
        seconds = kMinimumInterval;
    if (seconds > 1.0f)
        seconds = 1.0f;
    gGyroscope.defaultInterval = seconds;
    if (gGyroscope.manager)
    {
        gGyroscope.currentInterval = seconds;
        gGyroscope.manager->setGyroUpdateInterval(seconds);
        gGyroscope.manager->setDeviceMotionUpdateInterval(seconds);
    }
}

void SampleGyroscope()
{
    CMVector rotationRate = {0, 0, 0}, unbiased = {0, 0, 0}, gravity = {0, 0, 0}, userAcceleration = {0, 0, 0};
    Quaternionf attitude(0.0f, 0.0f, 0.0f, 1.0f);
    if (gGyroscope.manager)
    {
        gGyroscope.manager->gyroData(rotationRate);
        CMDeviceMotion motion;
        if (gGyroscope.manager->deviceMotion(motion))
        {
            attitude = motion.hasAttitude ? Quaternionf(float(motion.attitude.x), float(motion.attitude.y),
                                                        float(motion.attitude.z), float(motion.attitude.w))
                                          : Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
            unbiased = motion.rotationRate;
            userAcceleration = motion.userAcceleration;
            gravity = motion.gravity;
        }
    }
    int orientation = CurrentOrientation();
    bool compensate = GetCompensateSensors();
    auto vector = [&](const CMVector& v) {
        return compensate ? Compensated(orientation, v) : Vector3f(float(v.x), float(v.y), float(v.z));
    };
    SetGyroRotationRate(vector(rotationRate));
    SetGyroRotationRateUnbiased(vector(unbiased));
    SetGyroGravity(vector(gravity));
    SetGyroUserAcceleration(vector(userAcceleration));
    SetGyroAttitude(compensate ? CompensatedAttitude(orientation, attitude) : attitude);
}

bool IsLocationServiceEnabledByUser()
{
    return GetLocationManager().locationServicesEnabled();
}

int GetLocationStatus()
{
    return gLocation.locationStatus;
}

int GetHeadingStatus()
{
    return gLocation.headingStatus;
}

void SetLocationDesiredAccuracy(float metres)
{
    gLocation.desiredAccuracy = metres;
}

void SetLocationDistanceFilter(float metres)
{
    gLocation.distanceFilter = metres;
}

void StartLocationUpdates()
{
    if (gLocation.locationStatus == kLocationServiceRunning)
        return;
    CLLocationManager& manager = GetLocationManager();
    manager.setDesiredAccuracy(gLocation.desiredAccuracy);
    manager.setDistanceFilter(gLocation.distanceFilter);
    manager.startUpdatingLocation();
    gLocation.locationStatus = kLocationServiceInitializing;
}

void StopLocationUpdates()
{
    if (gLocation.locationStatus != kLocationServiceRunning)
        return;
    GetLocationManager().stopUpdatingLocation();
    gLocation.locationStatus = kLocationServiceStopped;
}

void SetCompassEnabled(bool on)
{
    if (on)
    {
        if (gLocation.headingStatus == kLocationServiceRunning || !CLLocationManager::headingAvailable())
            return;
        GetLocationManager().startUpdatingHeading();
        gLocation.headingStatus = kLocationServiceInitializing;
        return;
    }
    if (gLocation.headingStatus != kLocationServiceRunning)
        return;
    GetLocationManager().stopUpdatingHeading();
    gLocation.headingStatus = kLocationServiceStopped;
}

LocationInfo GetLastLocation()
{
    return gLocation.location;
}

HeadingInfo GetLastHeading()
{
    return gLocation.heading;
}

void ResetMotionSensors()
{
    gGyroscope.manager.reset();
    gGyroscope = GyroscopeState();
    ResetGyroscopeRecord();
    if (gLocation.manager != nullptr)
    {
        gLocation.manager->stopUpdatingLocation();
        gLocation.manager->stopUpdatingHeading();
    }
    CLLocationManager* manager = gLocation.manager;
    LocationServiceDelegate* delegate = gLocation.delegate;
    gLocation = LocationState();
    gLocation.manager = manager;
    gLocation.delegate = delegate;
}
