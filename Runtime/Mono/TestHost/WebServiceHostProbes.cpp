#include "Runtime/Mono/TestHost/WebServiceHostProbes.h"

#include <mutex>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

namespace
{
std::mutex gOpenedMutex;
std::vector<std::string> gOpened;

// argv is {"xdg-open", url, null}: the URL is kept, nothing is started.
int RecordingLauncher(const char* const* argv)
{
    std::lock_guard<std::mutex> lock(gOpenedMutex);
    gOpened.push_back(argv[1] != nullptr ? argv[1] : "");
    return 0;
}

void DeliverNativeMessages() { DrainSendMessageQueue(GetSendMessageQueue()); }

void RecordOpenedURLs()
{
    std::lock_guard<std::mutex> lock(gOpenedMutex);
    gOpened.clear();
    SetURLLauncher(&RecordingLauncher);
}

// The URLs opened since RecordOpenedURLs, one a line.
ScriptingStringPtr OpenedURLs()
{
    std::lock_guard<std::mutex> lock(gOpenedMutex);
    std::string text;
    for (const std::string& url : gOpened)
        text += url + "\n";
    return ScriptingStringFromStdString(text);
}
} // namespace

void RegisterWebServiceHostProbes()
{
    static const InternalCallEntry kProbes[] = {
        {"TavroGameTests.WebServiceHost::DeliverNativeMessages", (const void*)&DeliverNativeMessages},
        {"TavroGameTests.WebServiceHost::RecordOpenedURLs", (const void*)&RecordOpenedURLs},
        {"TavroGameTests.WebServiceHost::OpenedURLs", (const void*)&OpenedURLs},
    };
    RegisterInternalCalls(kProbes);
}
