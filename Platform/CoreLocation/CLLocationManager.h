#pragma once
// Our simulated location kit in place of the platform's location manager,
// answered from the "location" section of the device kits' settings file:
//
//   {"enabled": true, "heading": true,
//    "fixes": [{"time": 1.0, "latitude": 0, "longitude": 0, "altitude": 0,
//               "horizontalAccuracy": 0, "verticalAccuracy": 0, "timestamp": 0}],
//    "headings": [{"time": 1.0, "magneticHeading": 0, "trueHeading": 0,
//                  "x": 0, "y": 0, "z": 0, "timestamp": 0}],
//    "failAfter": 5.0}
//
// "enabled" is whether the user allows location services, "heading" whether
// the device has a compass. Fixes and headings are timed scripts: each is
// delivered to the delegate once, when its "time" (seconds since the updates
// started) has passed on the kit's clock; "failAfter" reports a failure that
// long after the location updates started. Times are the shell's clock,
// timestamps seconds since 1970. Without settings location services are off
// and there is no compass.
//
// Callbacks run on the main thread, from CoreLocationPump.

#include <string>

#include <nlohmann/json_fwd.hpp>

struct CLLocation
{
    double latitude, longitude, altitude;
    double horizontalAccuracy, verticalAccuracy;
    double timestamp;
};

struct CLHeading
{
    double magneticHeading, trueHeading;
    double x, y, z;
    double timestamp;
};

class CLLocationManager;

class CLLocationManagerDelegate
{
public:
    virtual ~CLLocationManagerDelegate() {}
    // `location` may be null (the platform may say so).
    virtual void didUpdateToLocation(CLLocationManager& manager, const CLLocation* location,
                                     const CLLocation* previous) = 0;
    virtual void didUpdateHeading(CLLocationManager& manager, const CLHeading& heading) = 0;
    virtual bool shouldDisplayHeadingCalibration(CLLocationManager& manager) = 0;
    virtual void didFailWithError(CLLocationManager& manager, int code, const std::string& description) = 0;
};

class CLLocationManager
{
public:
    static bool headingAvailable();

    CLLocationManager();
    ~CLLocationManager();
    CLLocationManager(const CLLocationManager&) = delete;
    CLLocationManager& operator=(const CLLocationManager&) = delete;

    bool locationServicesEnabled() const;
    void setDelegate(CLLocationManagerDelegate* delegate) { m_Delegate = delegate; }
    CLLocationManagerDelegate* delegate() const { return m_Delegate; }
    void setDesiredAccuracy(double metres) { m_DesiredAccuracy = metres; }
    void setDistanceFilter(double metres) { m_DistanceFilter = metres; }
    double desiredAccuracy() const { return m_DesiredAccuracy; }
    double distanceFilter() const { return m_DistanceFilter; }
    void startUpdatingLocation();
    void stopUpdatingLocation();
    void startUpdatingHeading();
    void stopUpdatingHeading();
    bool isUpdatingLocation() const { return m_UpdatingLocation; }
    bool isUpdatingHeading() const { return m_UpdatingHeading; }

    // The kit's delivery of what is due by `now`.
    void Pump(double now);

private:
    CLLocationManagerDelegate* m_Delegate = nullptr;
    double m_DesiredAccuracy = 0.0;
    double m_DistanceFilter = 0.0;
    bool m_UpdatingLocation = false;
    bool m_UpdatingHeading = false;
    bool m_FailureReported = false;
    double m_LocationStart = 0.0;
    double m_HeadingStart = 0.0;
    size_t m_NextFix = 0;
    size_t m_NextHeading = 0;
    bool m_HasLast = false;
    CLLocation m_Last = {};
};

// kCLLocationAccuracyKilometer.
extern const double kCLLocationAccuracyKilometer;

// The kit's settings (the "location" section); replaces earlier ones.
void CoreLocationConfigure(const nlohmann::json& settings);
// Advances the kit's clock and delivers what is due to every manager.
void CoreLocationPump(double now);
// Test control: delivers at once to every manager that is updating.
void CoreLocationDeliverLocation(const CLLocation* location);
void CoreLocationDeliverHeading(const CLHeading& heading);
void CoreLocationDeliverFailure(int code, const std::string& description);
