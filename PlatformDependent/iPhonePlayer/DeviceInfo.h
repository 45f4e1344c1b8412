#pragma once
// What device this is and what the application may do with it: the model
// and the handheld generation it maps to, the screen density, a per-device
// identifier, the system version range test, the bundle path, the backup
// flag of files and vibration. Answers are computed once and cached; an
// empty answer is "not yet known" and is computed again on the next ask.
#include <string>

#include "Runtime/Utilities/SystemInformation.h"

// The model: the setting TAVRO_DEVICE_MODEL when it names one, else the
// machine name `uname` reports ("x86_64").
std::string GetDeviceModel();
bool IsIPhoneModel();
int GetDeviceGeneration();
// The generation a model string maps to (the table behind the above).
int DeviceGenerationOfModel(const std::string& model);
// Dots per inch of a handheld of that model at that screen scale.
float DeviceDensityOfModel(const std::string& model, float scale);

std::string GetDeviceName();
// GetSystemName and GetSystemVersion: the engine's one source of them.
// version >= minimum and < maximum, the dotted parts compared as numbers.
bool IsSystemVersionInRange(const char* minimum, const char* maximum);
bool IsVersionInRange(const std::string& version, const char* minimum, const char* maximum);

// 32 lower-case hex digits: MD5 of the hardware address ("%02X:" form, 17
// characters) of the interface the setting TAVRO_DEVICE_INTERFACE names,
// else of the first non-loopback interface by name that has one. Empty
// (and asked again next time) when there is none.
std::string GetDeviceUniqueIdentifier();
std::string DeviceIdentifierOfAddress(const unsigned char address[6]);

// The folder the player runs from; its data folder is this plus "Data".
std::string GetBundlePath();
void SetBundlePath(const std::string& path);

// The backup-exclusion flag of a file: an extended attribute in the user
// namespace. False (and logged) when the file system refuses it.
bool SetNoBackupFlag(const std::string& path);
bool ClearNoBackupFlag(const std::string& path);
bool HasNoBackupFlag(const std::string& path);
extern const char* const kNoBackupAttribute;

// A desktop does not shake: each request is counted, so tests see it.
void VibrateDevice();
int GetVibrationCount();

// The GL view in the input window; null without a window or a view.
struct UIGLView;
UIGLView* FindGLView();
