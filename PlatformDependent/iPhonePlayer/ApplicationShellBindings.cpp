#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Misc/Player/MouseEventDispatch.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

extern char** environ;

namespace
{
const int kLanguageUnknown = 40;

int SpawnLauncher(const char* const* argv)
{
    pid_t pid = 0;
    // posix_spawnp takes a non-const vector for historical reasons; it does
    // not write to it.
    int result = posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (result != 0)
        return result;
    // xdg-open hands the URL to the desktop and returns; waiting here keeps
    // no zombie behind.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return 0;
}

URLLauncherFunction* gLauncher = &SpawnLauncher;
int gReachabilityOverride = -1;

bool HasAllowedScheme(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
        scheme += (char)std::tolower((unsigned char)url[i]);
    if (scheme == "mailto")
        return true;
    return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0;
}

bool HasControlCharacters(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

struct LanguageCode
{
    const char* code;
    int language;
};

const LanguageCode kLanguageCodes[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15},
    {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21},
    {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29},
    {"ru", 30}, {"sr", 31}, {"hr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36},
    {"tr", 37}, {"uk", 38}, {"vi", 39},
};

int CheckInterfaces()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    int reachability = 0;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        const unsigned flags = entry->ifa_flags;
        if (entry->ifa_addr != nullptr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
        {
            reachability = 2;
            break;
        }
    }
    freeifaddrs(list);
    return reachability;
}
} // namespace

void SetURLLauncher(URLLauncherFunction* launcher)
{
    gLauncher = launcher != nullptr ? launcher : &SpawnLauncher;
}

bool OpenURLWithApplication(const std::string& url)
{
    if (url.empty())
        return false;
    // The URL is one argument of the launcher, never shell text; a control
    // character or an option-like start could still change what it does.
    if (!HasAllowedScheme(url) || HasControlCharacters(url))
    {
        ErrorString(FormatToString("OpenURL: refused '%s': only http, https and mailto URLs are opened",
                                   HasControlCharacters(url) ? "<text with control characters>" : url.c_str()));
        return false;
    }
    const char* const argv[] = {"xdg-open", url.c_str(), nullptr};
    int result = gLauncher(argv);
    if (result != 0)
    {
        ErrorString(FormatToString("OpenURL: could not start xdg-open: %s", strerror(result)));
        return false;
    }
    return true;
}

int LanguageFromLocaleName(const std::string& locale)
{
    if (locale.size() < 2)
        return kLanguageUnknown;
    char code[3] = {(char)std::tolower((unsigned char)locale[0]), (char)std::tolower((unsigned char)locale[1]), 0};
    // "C.UTF-8" and the like name no language; only a two-letter code
    // followed by its end or a separator counts.
    if (locale.size() > 2 && std::isalpha((unsigned char)locale[2]))
        return kLanguageUnknown;
    for (const LanguageCode& entry : kLanguageCodes)
        if (strcmp(entry.code, code) == 0)
            return entry.language;
    return kLanguageUnknown;
}

int GetSystemLanguage()
{
    const char* const variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : variables)
    {
        const char* value = getenv(name);
        if (value != nullptr && value[0] != 0)
            return LanguageFromLocaleName(value);
    }
    return kLanguageUnknown;
}

int GetInternetReachability()
{
    if (gReachabilityOverride >= 0)
        return gReachabilityOverride;
    return CheckInterfaces();
}

void SetInternetReachabilityOverride(int reachability)
{
    gReachabilityOverride = (reachability >= 0 && reachability <= 2) ? reachability : -1;
}

namespace
{
void Application_OpenURL(ScriptingStringPtr url)
{
    if (url == nullptr)
        return;
    OpenURLWithApplication(ScriptingStringToStdString(url));
}

int Application_get_systemLanguage() { return GetSystemLanguage(); }
int Application_get_internetReachability() { return GetInternetReachability(); }
} // namespace

void RegisterApplicationShellBindings()
{
    static const InternalCallEntry entries[] = {
        {"TavroEngine.Application::OpenURL", (const void*)&Application_OpenURL},
        {"TavroEngine.Application::get_systemLanguage", (const void*)&Application_get_systemLanguage},
        {"TavroEngine.Application::get_internetReachability", (const void*)&Application_get_internetReachability},
    };
    RegisterInternalCalls(entries);
    // The shell brings the platform input that the mouse-event dispatcher
    // reads, so the frame loop may call it from now on.
    SetMouseEventDispatchEnabled(true);
}
