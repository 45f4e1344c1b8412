#pragma once

// Internal calls that only the test host registers, under the managed class
// TavroTest.EngineHost: they let managed tests drive the native side of the
// host (invocation, exception logging and raising) from inside the engine.
void RegisterEngineHostProbes();
