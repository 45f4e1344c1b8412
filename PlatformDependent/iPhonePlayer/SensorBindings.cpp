/*
 * Connects the script classes for motion, location and compass to the device's sensor functions.
 * RegisterSensorBindings hands the engine a table that pairs script method names with the small
 * functions above it, and a script call then runs one of those directly. The functions hold no
 * state of their own: a reading is fetched anew at the call, and a setting is passed straight on.
 */
#include "PlatformDependent/iPhonePlayer/SensorBindings.h"

#include "PlatformDependent/iPhonePlayer/MotionSensors.h"
#include "PlatformDependent/iPhonePlayer/ShellAccessors.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
ScriptingBool Input_get_isGyroAvailable() { return IsGyroAvailable(); }
ScriptingBool Input_get_compensateSensors() { return GetCompensateSensors(); }
void Input_set_compensateSensors(ScriptingBool on) { SetCompensateSensors(on); }
// The accessor in ShellAccessors.cpp answers 0, the index scripts then pass back to the Gyroscope
// calls below.
int Input_mainGyroIndex_Internal() { return GetMainGyroIndex(); }

// The index selects nothing: the device has one gyroscope.
Vector3f Gyroscope_rotationRate_Internal(int) { return GetGyroRotationRate(); }
// The unbiased rate is a separately stored vector of the gyroscope record; it is not computed here
// from rotationRate.
Vector3f Gyroscope_rotationRateUnbiased_Internal(int) { return GetGyroRotationRateUnbiased(); }
Vector3f Gyroscope_gravity_Internal(int) { return GetGyroGravity(); }
Vector3f Gyroscope_userAcceleration_Internal(int) { return GetGyroUserAcceleration(); }
// Until a first attitude is stored, this is the identity rotation (0, 0, 0, 1), so scripts can use
// it without a check.
Quaternionf Gyroscope_attitude_Internal(int) { return GetGyroAttitude(); }
// Asks IsGyroEnabled, a different function from the IsGyroscopeEnabled of ShellAccessors.h; the
// two names are easily mixed up.
ScriptingBool Gyroscope_getEnabled_Internal(int) { return IsGyroEnabled(); }
// The script's property becomes a start or stop call. Setting the same value twice repeats that
// call, since the current state is not compared first.
void Gyroscope_setEnabled_Internal(int, ScriptingBool enabled)
{
    if (enabled)
        StartGyroscope();
    else
        StopGyroscope();
}
float Gyroscope_getUpdateInterval_Internal(int) { return GetGyroUpdateInterval(); }
// The interval goes on exactly as the script gave it; no range is applied at this level.
void Gyroscope_setUpdateInterval_Internal(int, float interval) { SetGyroUpdateInterval(interval); }

// The unnamed object argument in this group and in the Compass group is the script instance. It is
// ignored, because the service behind it is shared by the whole process.
ScriptingBool LocationService_get_isEnabledByUser(ScriptingObjectPtr) { return IsLocationServiceEnabledByUser(); }
int LocationService_get_status(ScriptingObjectPtr) { return GetLocationStatus(); }
void LocationService_Start(ScriptingObjectPtr, float desiredAccuracy, float updateDistance)
{
    // Accuracy and distance filter are set before the updates start, so that the first updates
    // already follow them.
    SetLocationDesiredAccuracy(desiredAccuracy);
    SetLocationDistanceFilter(updateDistance);
    StartLocationUpdates();
}
void LocationService_Stop(ScriptingObjectPtr) { StopLocationUpdates(); }

// The older settings class reaches the same location service.
int iPhoneSettings_get_locationServiceStatus() { return GetLocationStatus(); }
ScriptingBool iPhoneSettings_get_locationServiceEnabledByUser() { return IsLocationServiceEnabledByUser(); }
void iPhoneSettings_StartLocationServiceUpdates(float desiredAccuracy, float updateDistance)
{
    // Null is fine as the instance because LocationService_Start never reads it. Going through
    // that function keeps the order of settings and start in one place.
    LocationService_Start(nullptr, desiredAccuracy, updateDistance);
}
void iPhoneSettings_StopLocationServiceUpdates() { StopLocationUpdates(); }

// The notice does not block the query: the last stored location is returned whatever the status
// is. Any status other than running prints it, and it prints again on each query, so a script that
// polls every frame repeats it every frame.
LocationInfo LastLocationWithNotice()
{
    if (GetLocationStatus() != kLocationServiceRunning)
        ConsolePrintf("Location service updates are not enabled. Check Handheld.locationServiceStatus before "
                      "querying last location.\n");
    return GetLastLocation();
}
// Only adds the instance argument. The iPhoneInput entry in the table has no instance and
// registers LastLocationWithNotice itself.
LocationInfo LocationService_get_lastData(ScriptingObjectPtr) { return LastLocationWithNotice(); }

// Each compass getter asks for the heading record separately, so nothing ties two properties read
// in a row to the same sample.
float Compass_get_magneticHeading(ScriptingObjectPtr) { return GetLastHeading().magneticHeading; }
float Compass_get_trueHeading(ScriptingObjectPtr) { return GetLastHeading().trueHeading; }
Vector3f Compass_get_rawVector(ScriptingObjectPtr)
{
    // The record is fetched once, so that the three components come from one reading.
    HeadingInfo heading = GetLastHeading();
    return Vector3f(heading.raw[0], heading.raw[1], heading.raw[2]);
}
double Compass_get_timestamp(ScriptingObjectPtr) { return GetLastHeading().timestamp; }
// Derived from the heading status, not from the value last written: after a script sets true, this
// stays false until the status is running.
ScriptingBool Compass_get_enabled(ScriptingObjectPtr) { return GetHeadingStatus() == kLocationServiceRunning; }
void Compass_set_enabled(ScriptingObjectPtr, ScriptingBool on) { SetCompassEnabled(on); }
} // namespace

void RegisterSensorBindings()
{
    // A key is the script class with its namespace, "::" and the method name, and must match the
    // script side letter for letter. The casts drop the signatures, so the compiler cannot notice
    // a parameter list that differs from the script's declaration; change both together. The table
    // is static and so outlives the call.
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.Input::get_isGyroAvailable", (const void*)&Input_get_isGyroAvailable},
        {"TavroEngine.Input::get_compensateSensors", (const void*)&Input_get_compensateSensors},
        {"TavroEngine.Input::set_compensateSensors", (const void*)&Input_set_compensateSensors},
        {"TavroEngine.Input::mainGyroIndex_Internal", (const void*)&Input_mainGyroIndex_Internal},
        {"TavroEngine.Gyroscope::rotationRate_Internal", (const void*)&Gyroscope_rotationRate_Internal},
        {"TavroEngine.Gyroscope::rotationRateUnbiased_Internal", (const void*)&Gyroscope_rotationRateUnbiased_Internal},
        {"TavroEngine.Gyroscope::gravity_Internal", (const void*)&Gyroscope_gravity_Internal},
        {"TavroEngine.Gyroscope::userAcceleration_Internal", (const void*)&Gyroscope_userAcceleration_Internal},
        {"TavroEngine.Gyroscope::attitude_Internal", (const void*)&Gyroscope_attitude_Internal},
        {"TavroEngine.Gyroscope::getEnabled_Internal", (const void*)&Gyroscope_getEnabled_Internal},
        {"TavroEngine.Gyroscope::setEnabled_Internal", (const void*)&Gyroscope_setEnabled_Internal},
        {"TavroEngine.Gyroscope::getUpdateInterval_Internal", (const void*)&Gyroscope_getUpdateInterval_Internal},
        {"TavroEngine.Gyroscope::setUpdateInterval_Internal", (const void*)&Gyroscope_setUpdateInterval_Internal},
        {"TavroEngine.LocationService::get_isEnabledByUser", (const void*)&LocationService_get_isEnabledByUser},
        {"TavroEngine.LocationService::get_status", (const void*)&LocationService_get_status},
        {"TavroEngine.LocationService::Start", (const void*)&LocationService_Start},
        {"TavroEngine.LocationService::Stop", (const void*)&LocationService_Stop},
        {"TavroEngine.LocationService::get_lastData", (const void*)&LocationService_get_lastData},
        {"TavroEngine.iPhoneInput::get_lastLocation", (const void*)&LastLocationWithNotice},
        {"TavroEngine.iPhoneSettings::get_locationServiceStatus",
         (const void*)&iPhoneSettings_get_locationServiceStatus},
        {"TavroEngine.iPhoneSettings::get_locationServiceEnabledByUser",
         (const void*)&iPhoneSettings_get_locationServiceEnabledByUser},
        {"TavroEngine.iPhoneSettings::StartLocationServiceUpdates",
         (const void*)&iPhoneSettings_StartLocationServiceUpdates},
        {"TavroEngine.iPhoneSettings::StopLocationServiceUpdates", (const void*)&iPhoneSettings_StopLocationServiceUpdates},
        {"TavroEngine.Compass::get_magneticHeading", (const void*)&Compass_get_magneticHeading},
        {"TavroEngine.Compass::get_trueHeading", (const void*)&Compass_get_trueHeading},
        {"TavroEngine.Compass::get_rawVector", (const void*)&Compass_get_rawVector},
        {"TavroEngine.Compass::get_timestamp", (const void*)&Compass_get_timestamp},
        {"TavroEngine.Compass::get_enabled", (const void*)&Compass_get_enabled},
        {"TavroEngine.Compass::set_enabled", (const void*)&Compass_set_enabled},
    };
    RegisterInternalCalls(kCalls);
}
