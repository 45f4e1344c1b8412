// Internal calls of TavroEngine.SystemInfo that the host system answers; the
// graphics facts belong to the graphics device's capability record.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include <string>
#include <sys/utsname.h>
#include <unistd.h>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
MonoString* SystemInfo_get_operatingSystem()
{
    struct utsname name;
    if (uname(&name) != 0)
        return ScriptingStringFromStdString(std::string());
    return ScriptingStringFromStdString(std::string(name.sysname) + " " + name.release);
}

MonoString* SystemInfo_get_processorType()
{
    struct utsname name;
    return ScriptingStringFromStdString(uname(&name) == 0 ? std::string(name.machine) : std::string());
}

int SystemInfo_get_processorCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(count) : 1;
}

int SystemInfo_get_systemMemorySize()
{
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return int((unsigned long long)pages * (unsigned long long)pageSize / (1024ull * 1024ull));
}

MonoString* SystemInfo_get_deviceName()
{
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) != 0)
        host[0] = '\0';
    return ScriptingStringFromStdString(host);
}

int SystemInfo_get_graphicsPixelFillrate() { return -1; }
mono_bool SystemInfo_get_supportsAccelerometer() { return true; }
mono_bool SystemInfo_get_supportsLocationService() { return true; }
int SystemInfo_get_deviceType() { return 1; }
} // namespace

void RegisterSystemInfoBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.SystemInfo::get_operatingSystem", (const void*)&SystemInfo_get_operatingSystem},
        {"TavroEngine.SystemInfo::get_processorType", (const void*)&SystemInfo_get_processorType},
        {"TavroEngine.SystemInfo::get_processorCount", (const void*)&SystemInfo_get_processorCount},
        {"TavroEngine.SystemInfo::get_systemMemorySize", (const void*)&SystemInfo_get_systemMemorySize},
        {"TavroEngine.SystemInfo::get_deviceName", (const void*)&SystemInfo_get_deviceName},
        {"TavroEngine.SystemInfo::get_graphicsPixelFillrate", (const void*)&SystemInfo_get_graphicsPixelFillrate},
        {"TavroEngine.SystemInfo::get_supportsAccelerometer", (const void*)&SystemInfo_get_supportsAccelerometer},
        {"TavroEngine.SystemInfo::get_supportsLocationService",
         (const void*)&SystemInfo_get_supportsLocationService},
        {"TavroEngine.SystemInfo::get_deviceType", (const void*)&SystemInfo_get_deviceType},
    };
    RegisterInternalCalls(kCalls);
}
