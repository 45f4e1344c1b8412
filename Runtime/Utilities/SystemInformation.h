#pragma once

// The facts about the machine that both the shell's accessors and the
// scripts' SystemInfo report: one source, so the two never disagree.

#include <string>

// The system's name ("Linux") and its version: the leading dotted numbers
// of the release ("6.1.0" of "6.1.0-13-amd64"). Empty when the system
// cannot tell.
std::string GetSystemName();
std::string GetSystemVersion();
// "%s %s" of the system's name and version.
std::string GetOperatingSystemName();
// The device's processor family, the same on every device.
std::string GetProcessorTypeName();
// Processors online; 0 when the system cannot tell.
int GetProcessorCount();
// The processor count a system query's answer gives: 0 for a failed query.
int ProcessorCountFromQuery(long answer);
// Processors this process may run on (its affinity mask, which a container,
// taskset or a CPU set narrows); the processor count when the system cannot
// tell (which may be 0: a scheduler then has no workers). Threads that spin for work are sized by this one: more of them than
// processors only take turns.
int GetUsableProcessorCount();
// Megabytes of memory the system has; read once, 0 (and asked again next
// time) when the system cannot tell.
int GetSystemMemoryMB();
// Whether the device has a gyroscope: false until the shell's motion kit
// says it has one.
bool GetDeviceHasGyroscope();
void SetDeviceHasGyroscope(bool has);
