#pragma once

// The platform code scripts read from Application.platform: the device
// player's (8) unless a host asks for another, as the shell's and the test
// host's --platform option do to run desktop input paths.
const int kDevicePlatformCode = 8;

void SetReportedPlatform(int code);
int GetReportedPlatform();
