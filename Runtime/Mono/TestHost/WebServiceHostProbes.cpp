#include "Runtime/Mono/TestHost/WebServiceHostProbes.h"

#include <mutex>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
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
// "<width>x<height> format <n> readable|unreadable <first stored byte,...>"
// (the first four bytes of row 0), or "null".
ScriptingStringPtr TextureFacts(ScriptingObjectPtr object)
{
    Texture2D* texture = ScriptingObjectToObject<Texture2D>(object);
    if (texture == nullptr)
        return ScriptingStringFromStdString("null");
    std::string text = std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight()) +
                       " format " + std::to_string(texture->GetTextureFormat()) +
                       (texture->GetIsReadable() ? " readable" : " unreadable");
    if (const uint8_t* data = texture->GetRawImageData())
        text += " " + std::to_string(data[0]) + "," + std::to_string(data[1]) + "," + std::to_string(data[2]) + "," +
                std::to_string(data[3]);
    return ScriptingStringFromStdString(text);
}

// "<name> <samples> samples <channels> ch <frequency> Hz 2D|3D", or "null".
ScriptingStringPtr ClipFacts(ScriptingObjectPtr object)
{
    AudioClip* clip = ScriptingObjectToObject<AudioClip>(object);
    if (clip == nullptr)
        return ScriptingStringFromStdString("null");
    std::string text = std::string(clip->GetName()) + " " + std::to_string(clip->GetSampleCount()) + " samples " +
                       std::to_string(clip->GetChannels()) + " ch " + std::to_string(clip->GetFrequency()) + " Hz " +
                       (clip->Is3D() ? "3D" : "2D");
    return ScriptingStringFromStdString(text);
}

// A texture of the size and format, its pixels zero.
ScriptingObjectPtr MakeTexture(int width, int height, int format)
{
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    texture->InitTexture(width, height, format, 0, 1);
    texture->OnAwake(0);
    return GetOrCreateScriptingObject(texture);
}
} // namespace

void RegisterWebServiceHostProbes()
{
    static const InternalCallEntry kProbes[] = {
        {"TavroGameTests.WebServiceHost::DeliverNativeMessages", (const void*)&DeliverNativeMessages},
        {"TavroGameTests.WebServiceHost::RecordOpenedURLs", (const void*)&RecordOpenedURLs},
        {"TavroGameTests.WebServiceHost::OpenedURLs", (const void*)&OpenedURLs},
        {"TavroEngineTests.WWWMediaHost::TextureFacts", (const void*)&TextureFacts},
        {"TavroEngineTests.WWWMediaHost::ClipFacts", (const void*)&ClipFacts},
        {"TavroEngineTests.WWWMediaHost::MakeTexture", (const void*)&MakeTexture},
    };
    RegisterInternalCalls(kProbes);
}
