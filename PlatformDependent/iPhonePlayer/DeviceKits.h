#pragma once
// The simulated device kits (Platform/CoreMotion, Platform/CoreLocation,
// Platform/AVFoundation, Platform/iAd, Platform/GameKit, the notification
// side of Platform/UIKit) read their settings from one JSON file, a section
// per kit: "motion", "location", "cameras", "notifications", "ads",
// "gameCenter" (each kit's header describes its own). A missing file, or a
// missing section, leaves that kit absent or empty, as on a device without
// it.

#include <string>

// Loads the file and hands each kit its section; false (with an engine
// error) when the file cannot be read or is not a JSON object, and then
// every kit is absent.
bool LoadDeviceKitSettings(const std::string& path);
// The same from JSON text.
bool ConfigureDeviceKits(const std::string& jsonText);
// Every kit absent.
void ResetDeviceKits();
// The kits' per-frame delivery of what is due (location fixes, due
// notifications, ad events), on the main thread; `now` is the shell's clock
// in seconds.
void PumpDeviceKits(double now);
