#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"

#include "Platform/UIKit/UIApplication.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"

#include <errno.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <string.h>
#include <sys/utsname.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SystemLibrary.h"
#include "Runtime/Utilities/Word.h"

const char* const kNoBackupAttribute = "user.com.apple.MobileBackup";

namespace
{
std::string gModel;
int gGeneration = -1;
std::string gIdentifier;
std::string gBundlePath;
std::atomic<int> gVibrations{0};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}

int NumberAfterComma(const std::string& model)
{
    size_t comma = model.find(',');
    if (comma == std::string::npos)
        return 0;
    // strtol saturates where atoi's result was undefined: the model comes
    // from outside (the environment) and may carry any digits.
    long number = strtol(model.c_str() + comma + 1, nullptr, 10);
    return number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : int(number);
}

// The hardware address of an interface; false when it has none.
bool HardwareAddress(const std::string& wanted, unsigned char out[6])
{
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    // By name, so the choice does not depend on the kernel's listing order.
    std::map<std::string, std::string> addresses;
    for (struct ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const struct sockaddr_ll* link = reinterpret_cast<const struct sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6)
            continue;
        bool allZero = true;
        for (int i = 0; i < 6; i++)
            allZero = allZero && link->sll_addr[i] == 0;
        if (allZero)
            continue;
        addresses[entry->ifa_name] = std::string(reinterpret_cast<const char*>(link->sll_addr), 6);
    }
    freeifaddrs(list);
    std::map<std::string, std::string>::const_iterator found =
        wanted.empty() ? addresses.begin() : addresses.find(wanted);
    if (found == addresses.end())
        return false;
    memcpy(out, found->second.data(), 6);
    return true;
}

std::string Setting(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}
} // namespace

std::string GetDeviceModel()
{
    if (!gModel.empty())
        return gModel;
    std::string named = Setting("TAVRO_DEVICE_MODEL");
    if (!named.empty())
    {
        gModel = named;
        return gModel;
    }
    struct utsname names;
    if (uname(&names) == 0)
        gModel = names.machine;
    return gModel;
}

bool IsIPhoneModel()
{
    return StartsWith(GetDeviceModel(), "iPhone");
}

int DeviceGenerationOfModel(const std::string& model)
{
    static const struct
    {
        const char* model;
        bool prefix;
        int generation;
    } kTable[] = {
        {"iPhone1,1", false, 1}, {"iPhone1,2", false, 2}, {"iPhone2,1", false, 3}, {"iPhone3,", true, 8},
        {"iPhone4,", true, 11},  {"iPhone5,", true, 13},  {"iPod1,1", false, 4},   {"iPod2,1", false, 5},
        {"iPod3,1", false, 6},   {"iPod4,1", false, 9},   {"iPod5,", true, 14},    {"iPad1,1", false, 7},
    };
    for (const auto& entry : kTable)
    {
        if (entry.prefix ? StartsWith(model, entry.model) : model == entry.model)
            return entry.generation;
    }
    if (StartsWith(model, "iPad2,"))
        return NumberAfterComma(model) < 5 ? 10 : 15;
    if (StartsWith(model, "iPad3,"))
        return NumberAfterComma(model) < 4 ? 12 : 16;
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

int GetDeviceGeneration()
{
    if (gGeneration < 0)
        gGeneration = DeviceGenerationOfModel(GetDeviceModel());
    return gGeneration;
}

float DeviceDensityOfModel(const std::string& model, float scale)
{
    float dpi = 160.0f;
    if (StartsWith(model, "iPad"))
        dpi = DeviceGenerationOfModel(model) == 15 ? 167.0f : 130.0f;
    return dpi * (scale > 0.0f ? scale : 1.0f);
}

std::string GetDeviceName()
{
    char name[256] = {0};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

namespace
{
// Numeric comparison of dotted versions: "4.10" is after "4.9".
int CompareVersions(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size())
    {
        unsigned long x = 0, y = 0;
        while (i < a.size() && a[i] >= '0' && a[i] <= '9')
            x = x * 10 + (unsigned long)(a[i++] - '0');
        while (j < b.size() && b[j] >= '0' && b[j] <= '9')
            y = y * 10 + (unsigned long)(b[j++] - '0');
        if (x != y)
            return x < y ? -1 : 1;
        if (i < a.size())
            ++i;
        if (j < b.size())
            ++j;
    }
    return 0;
}
} // namespace

bool IsVersionInRange(const std::string& version, const char* minimum, const char* maximum)
{
    if (minimum == nullptr || maximum == nullptr)
        return false;
    return CompareVersions(version, minimum) >= 0 && CompareVersions(version, maximum) < 0;
}

bool IsSystemVersionInRange(const char* minimum, const char* maximum)
{
    return IsVersionInRange(GetSystemVersion(), minimum, maximum);
}

namespace
{
// libcrypto, for the identifier's digest alone, is opened when the
// identifier is first asked for: relocating it took every start of the
// player a few milliseconds.
#define TAVRO_CRYPTO_FUNCTIONS(X) \
    X(EVP_Digest) \
    X(EVP_md5)

struct CryptoApi
{
    TAVRO_CRYPTO_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

// Null when libcrypto cannot be loaded, logged once; the first answer holds
// for the process.
const CryptoApi* LoadCrypto()
{
    static CryptoApi api;
    static const bool loaded = [] {
        static SystemLibrary library;
        static const char* const names[] = {TAVRO_CRYPTO_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
        std::string error;
        if (!OpenSystemLibraryTable(library, {"libcrypto.so.3"}, names, api, error))
        {
            ErrorString("Error: no digest for the device identifier: " + error);
            return false;
        }
        return true;
    }();
    return loaded ? &api : nullptr;
}
} // namespace

std::string DeviceIdentifierOfAddress(const unsigned char address[6])
{
    char text[18];
    snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", address[0], address[1], address[2], address[3],
             address[4], address[5]);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const CryptoApi* crypto = LoadCrypto();
    if (crypto == nullptr || crypto->EVP_Digest(text, 17, digest, &size, crypto->EVP_md5(), nullptr) != 1 ||
        size != 16)
        return std::string();
    char hex[33];
    for (unsigned int i = 0; i < size; i++)
        snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 32);
}

std::string GetDeviceUniqueIdentifier()
{
    if (!gIdentifier.empty())
        return gIdentifier;
    unsigned char address[6];
    if (!HardwareAddress(Setting("TAVRO_DEVICE_INTERFACE"), address))
    {
        ErrorString("Error: no network interface with a hardware address for the device identifier");
        return std::string();
    }
    gIdentifier = DeviceIdentifierOfAddress(address);
    return gIdentifier;
}

std::string GetBundlePath()
{
    if (gBundlePath.empty())
    {
        char path[4096];
        ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (length > 0)
        {
            std::string executable(path, (size_t)length);
            size_t slash = executable.rfind('/');
            gBundlePath = slash == std::string::npos ? std::string(".") : executable.substr(0, slash);
        }
    }
    return gBundlePath;
}

void SetBundlePath(const std::string& path)
{
    gBundlePath = path;
}

bool SetNoBackupFlag(const std::string& path)
{
    const char value = 1;
    if (setxattr(path.c_str(), kNoBackupAttribute, &value, 1, 0) != 0)
    {
        ErrorString(FormatToString("Could not set the backup flag of '%s': %s", path.c_str(), strerror(errno)));
        return false;
    }
    return true;
}

bool ClearNoBackupFlag(const std::string& path)
{
    if (removexattr(path.c_str(), kNoBackupAttribute) != 0 && errno != ENODATA)
    {
        ErrorString(FormatToString("Could not clear the backup flag of '%s': %s", path.c_str(), strerror(errno)));
        return false;
    }
    return true;
}

bool HasNoBackupFlag(const std::string& path)
{
    char value = 0;
    return getxattr(path.c_str(), kNoBackupAttribute, &value, 1) == 1 && value == 1;
}

void VibrateDevice()
{
    ++gVibrations;
}

int GetVibrationCount()
{
    return gVibrations;
}

UIGLView* FindGLView()
{
    return GetInputWindow() != nullptr ? UIApplicationGetGLView() : nullptr;
}
