#pragma once
// Our simulated motion kit in place of the platform's motion manager. A
// machine has no motion sensors: the kit answers as a device would from its
// settings, a "motion" section of the device kits' settings file:
//
//   {"present": true, "gyroscope": true,
//    "samples": [{"time": 0.0, "rotationRate": [x, y, z], "rotationRateUnbiased": [x, y, z],
//                 "gravity": [x, y, z], "userAcceleration": [x, y, z], "attitude": [x, y, z, w]}]}
//
// The same samples drive the accelerometer (the platform's shared
// accelerometer, which every device has): it reads "gravity" plus
// "userAcceleration" of the last sample whose "time" has passed on the kit's
// clock (seconds since the shell started), whether or not the motion
// manager is "present".
//
// "rotationRate" is what the gyroscope itself reads, "rotationRateUnbiased"
// the rate device motion gives (the same when left out). "present" says
// whether the manager class exists at all, "gyroscope"
// whether the device has one. The samples are a timed script: while device
// motion updates run, the sample read is the last one whose "time" (seconds
// since the updates started) has passed on the kit's clock; before the
// first, the manager has no data. A sample without "attitude" has none.
// Without settings the kit is absent, as on a device without it.
//
// Main thread only.

#include <nlohmann/json_fwd.hpp>

struct CMVector
{
    double x, y, z;
};

struct CMQuaternion
{
    double x, y, z, w;
};

struct CMDeviceMotion
{
    bool hasAttitude;
    CMQuaternion attitude;
    CMVector rotationRate;
    CMVector gravity;
    CMVector userAcceleration;
};

class CMMotionManager
{
public:
    // Whether the class "CMMotionManager" exists on this system.
    static bool ClassExists();

    CMMotionManager();
    ~CMMotionManager();
    CMMotionManager(const CMMotionManager&) = delete;
    CMMotionManager& operator=(const CMMotionManager&) = delete;

    bool isGyroAvailable() const;
    void startGyroUpdates();
    void stopGyroUpdates();
    void startDeviceMotionUpdates();
    void stopDeviceMotionUpdates();
    void stopAccelerometerUpdates();
    void setGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    void setDeviceMotionUpdateInterval(double seconds) { m_MotionInterval = seconds; }
    double gyroUpdateInterval() const { return m_GyroInterval; }
    double deviceMotionUpdateInterval() const { return m_MotionInterval; }

    // The gyroscope's last rotation rate; false when there is no gyro data.
    bool gyroData(CMVector& rotationRate) const;
    // The last device motion; false when there is none.
    bool deviceMotion(CMDeviceMotion& motion) const;

private:
    bool m_GyroRunning = false;
    bool m_MotionRunning = false;
    double m_GyroStart = 0.0;
    double m_MotionStart = 0.0;
    double m_GyroInterval = 0.01;
    double m_MotionInterval = 0.01;
};

// The kit's settings (the "motion" section); null or a non-object makes the
// kit absent. Replaces what an earlier call set.
void CoreMotionConfigure(const nlohmann::json& settings);
// The kit's clock in seconds; the shell advances it once per frame.
void CoreMotionSetTime(double seconds);
// The accelerometer's reading at the kit's clock, in g; false when the kit
// has no sample due yet (or no settings at all).
bool CoreMotionAccelerometerReading(CMVector& acceleration);
// How many managers exist (for the shell's tests of their lifetime).
int CoreMotionLiveManagerCount();
