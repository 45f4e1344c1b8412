#pragma once

// Internal calls of the engine test host that drive the real-time clock:
// once held, the system time since start-up the clocks follow (and that
// scripts read as the real time) moves only when a test advances it.
void RegisterClockHostProbes();
// Gives the clock back to the system.
void CleanupClockHostProbes();
