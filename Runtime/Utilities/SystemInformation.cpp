/*
 * Asks uname, sysconf and the scheduler, turning failed queries into empty strings or zeros. The
 * memory size and the gyroscope flag are kept between calls; the other facts are worked out anew.
 */
#include "Runtime/Utilities/SystemInformation.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
int gSystemMemoryMB = 0;
} // namespace

std::string GetSystemName()
{
    struct utsname names;
    return uname(&names) == 0 ? std::string(names.sysname) : std::string();
}

std::string GetSystemVersion()
{
    struct utsname names;
    if (uname(&names) != 0)
        return std::string();
    std::string release = names.release;
    // With only digits and dots the search gives npos, and substr keeps the whole release.
    return release.substr(0, release.find_first_not_of("0123456789."));
}

std::string GetOperatingSystemName()
{
    return GetSystemName() + " " + GetSystemVersion();
}

std::string GetProcessorTypeName()
{
    return "ARMv7";
}

int ProcessorCountFromQuery(long answer)
{
    // sysconf answers -1 on failure.
    return answer > 0 ? int(answer) : 0;
}

int GetProcessorCount()
{
    return ProcessorCountFromQuery(sysconf(_SC_NPROCESSORS_ONLN));
}

int GetUsableProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    return GetProcessorCount();
}

int GetSystemMemoryMB()
{
    if (gSystemMemoryMB == 0)
    {
        long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
        // Widened before multiplying: 1048576 pages of 4096 bytes are 2^32 bytes, too many for a
        // 32-bit long; the shift by 20 gives 4096.
        if (pages > 0 && pageSize > 0)
            gSystemMemoryMB = int((unsigned long long)pages * (unsigned long long)pageSize >> 20);
    }
    return gSystemMemoryMB;
}

namespace
{
bool gDeviceHasGyroscope = false;
}

bool GetDeviceHasGyroscope()
{
    return gDeviceHasGyroscope;
}

void SetDeviceHasGyroscope(bool has)
{
    gDeviceHasGyroscope = has;
}
