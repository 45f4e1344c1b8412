#pragma once

// Internal calls that only the test host registers, under the managed class
// TavroTest.DeviceKitHost: the simulated device kits' settings and test
// controls, and the value conversions seen from scripts. Also binds the
// shell's device-service calls, which the player registers in its wiring.
void RegisterDeviceKitHostProbes();
void CleanupDeviceKitHostProbes();
