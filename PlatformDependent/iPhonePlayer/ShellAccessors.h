#pragma once
// What the shell knows, read by the engine's internal calls and managers:
// the last gyroscope sample, system facts, the process-local copy buffer and
// the forwarding of accelerometer samples.

#include <string>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
// The system facts (name, processor, count, memory) are the engine's one
// source of them.
#include "Runtime/Utilities/SystemInformation.h"

// The gyroscope record; SampleGyroscope replaces it once per frame.
Vector3f GetGyroRotationRate();
void SetGyroRotationRate(const Vector3f& value);
Vector3f GetGyroRotationRateUnbiased();
void SetGyroRotationRateUnbiased(const Vector3f& value);
Vector3f GetGyroGravity();
void SetGyroGravity(const Vector3f& value);
Vector3f GetGyroUserAcceleration();
void SetGyroUserAcceleration(const Vector3f& value);
Quaternionf GetGyroAttitude();
void SetGyroAttitude(const Quaternionf& value);
int GetMainGyroIndex();
void SetGyroscopeEnabled(bool enabled);
bool IsGyroscopeEnabled();
// Puts the record back to its state at process start.
void ResetGyroscopeRecord();

// Whether the device can vibrate: the model is a phone's ("iPhone...").
bool GetSupportsVibration();
// The user's folders of this application; made on first use.
std::string GetCachesDirectory();
std::string GetDocumentsDirectory();
// The application's name in the user's data folders ("TavroPlayer").
void SetUserDirectoryApplication(const std::string& application);

// GUIUtility.systemCopyBuffer: kept inside the process.
std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);

void ForwardAccelerometerSample(float x, float y, float z, double timestamp);
