#pragma once

// Internal calls that only the test host registers, under the managed class
// TavroTest.CoreApiHost, for tests of the application, saved settings and
// cursor calls; also binds the device's saved-settings calls, which the
// player registers with its input bindings.
void RegisterCoreApiHostProbes();
// The touch calls of TavroEngine.Input and iPhoneInput over an input layer
// that a test can make count touches it cannot hand out; registered after
// the device's input bindings, in their place.
void RegisterCoreApiInputLayer();
