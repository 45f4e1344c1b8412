/*
 * Lets managed tests observe and steer URL opening, native messages, textures, audio clips and
 * downloads. Opened URLs go into a mutex-guarded list in place of a real launcher, and tests read
 * them back as text. Native texture and clip state is likewise flattened into strings that a test
 * can compare. For downloads, a forwarding wrapper takes the place of the native object behind a
 * managed one, so the transfer goes on while its access policy changes.
 */
#include "Runtime/Mono/TestHost/WebServiceHostProbes.h"

#include <mutex>
#include <string>
#include <vector>

#include "Platform/WebRequest/WWW.h"
#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/ExportGenerated/NativePointerField.h"

namespace
{
// Held wherever gOpened is read or changed.
std::mutex gOpenedMutex;
std::vector<std::string> gOpened;

// argv is {"xdg-open", url, null}: the URL is kept, nothing is started.
int RecordingLauncher(const char* const* argv)
{
    std::lock_guard<std::mutex> lock(gOpenedMutex);
    // A null URL is kept as an empty entry, since a std::string can't be built from a null
    // pointer. The array must have at least two elements.
    gOpened.push_back(argv[1] != nullptr ? argv[1] : "");
    return 0;
}

// Drains the queue during the call itself, so a test can check the effects right after it.
void DeliverNativeMessages() { DrainSendMessageQueue(GetSendMessageQueue()); }

void RecordOpenedURLs()
{
    // The list is emptied under the same lock that covers installing the launcher, so recording
    // starts from nothing. The launcher stays installed afterwards, and calling this again just
    // empties the list.
    std::lock_guard<std::mutex> lock(gOpenedMutex);
    gOpened.clear();
    SetURLLauncher(&RecordingLauncher);
}

// The URLs opened since RecordOpenedURLs, one a line.
ScriptingStringPtr OpenedURLs()
{
    // Reading does not clear the list: a second call with nothing opened in between returns the
    // same text.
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
    // A readable 4 by 2 texture of format 5 whose row starts with 255, 0, 0, 255 gives "4x2 format
    // 5 readable 255,0,0,255".
    std::string text = std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight()) +
                       " format " + std::to_string(texture->GetTextureFormat()) +
                       (texture->GetIsReadable() ? " readable" : " unreadable");
    // Without raw data the text ends after the readable word. std::to_string prints each byte as a
    // number, not as a character.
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
    // A clip named "beep" with 8000 samples, one channel and 8000 Hz gives "beep 8000 samples 1 ch
    // 8000 Hz 2D" when it is not 3D.
    std::string text = std::string(clip->GetName()) + " " + std::to_string(clip->GetSampleCount()) + " samples " +
                       std::to_string(clip->GetChannels()) + " ch " + std::to_string(clip->GetFrequency()) + " Hz " +
                       (clip->Is3D() ? "3D" : "2D");
    return ScriptingStringFromStdString(text);
}

// A download whose content scripts may not read (as one from another site
// without a cross-domain policy would be); everything else is the inner
// download's, on which it holds the managed object's reference.
class RestrictedDownload : public WWW
{
public:
    // Takes no reference of its own: the one the managed object held passes to this wrapper. The
    // base object's own state is not consulted by the overrides, which ask the inner download.
    explicit RestrictedDownload(WWW& inner) : WWW(false, 0, 0), m_Inner(inner) {}
    // Gives back the reference taken over in RestrictDownload. Without this the inner download
    // would outlive both the managed object and the wrapper.
    ~RestrictedDownload() override { m_Inner.Release(); }
    const uint8_t* GetData() override { return m_Inner.GetData(); }
    size_t GetSize() override { return m_Inner.GetSize(); }
    const uint8_t* GetPartialData() override { return m_Inner.GetPartialData(); }
    size_t GetPartialSize() override { return m_Inner.GetPartialSize(); }
    void LockPartialData() override { m_Inner.LockPartialData(); }
    void UnlockPartialData() override { m_Inner.UnlockPartialData(); }
    double GetETA() override { return m_Inner.GetETA(); }
    uint64_t GetExpectedSize() override { return m_Inner.GetExpectedSize(); }
    void Cancel() override { m_Inner.Cancel(); }
    bool IsDone() override { return m_Inner.IsDone(); }
    float GetProgress() override { return m_Inner.GetProgress(); }
    float GetUploadProgress() override { return m_Inner.GetUploadProgress(); }
    const char* GetError() override { return m_Inner.GetError(); }
    const char* GetUrl() override { return m_Inner.GetUrl(); }
    std::string GetResponseHeaders() override { return m_Inner.GetResponseHeaders(); }
    bool IsDataAvailable() override { return m_Inner.IsDataAvailable(); }
    void WaitUntilDone() override { m_Inner.WaitUntilDone(); }
    // The one override that does not ask the inner download; this fixed answer is what makes the
    // content unreadable to scripts.
    int GetAccessPolicy() const override { return 0; }
    int GetKind() const override { return m_Inner.GetKind(); }
    TavroWebStream* GetWebStream() override { return m_Inner.GetWebStream(); }
    bool IsForCache() override { return m_Inner.IsForCache(); }

private:
    // Stays valid because the wrapper holds a reference on it until its destructor runs.
    WWW& m_Inner;
};

void RestrictDownload(ScriptingObjectPtr www)
{
    // Only the pointer field changes, so the managed object keeps its identity and from then on
    // reaches the wrapper. An object without a native download is left alone. A second call wraps
    // the wrapper, and the calls are then forwarded through both.
    if (WWW* inner = static_cast<WWW*>(GetNativePointerField(www)))
        SetNativePointerField(www, new RestrictedDownload(*inner));
}

bool ClipReadAllowed(ScriptingObjectPtr object)
{
    AudioClip* clip = ScriptingObjectToObject<AudioClip>(object);
    // False covers both a missing clip and one that refuses reading.
    return clip != nullptr && clip->GetReadAllowed();
}

// What a frame does for downloads, without the frame: waits a moment for the
// transfers, then hands the downloads what they received.
bool HandOverDownloads()
{
    // One call passes on only what has arrived by then, so a longer transfer can take several
    // calls.
    return WaitForWebDownloads(0.005);
}

// A texture of the size and format, its pixels zero.
ScriptingObjectPtr MakeTexture(int width, int height, int format)
{
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    // Storage is set up before OnAwake so that waking finds the final size and format, and the
    // managed object is made only once the texture is complete.
    texture->InitTexture(width, height, format, 0, 1);
    texture->OnAwake(0);
    return GetOrCreateScriptingObject(texture);
}
} // namespace

void RegisterWebServiceHostProbes()
{
    // The names must match the managed classes and methods exactly, and two test namespaces share
    // this table. Being static, the entries also outlive the registration call.
    static const InternalCallEntry kProbes[] = {
        {"TavroGameTests.WebServiceHost::DeliverNativeMessages", (const void*)&DeliverNativeMessages},
        {"TavroGameTests.WebServiceHost::RecordOpenedURLs", (const void*)&RecordOpenedURLs},
        {"TavroGameTests.WebServiceHost::OpenedURLs", (const void*)&OpenedURLs},
        {"TavroEngineTests.WWWMediaHost::TextureFacts", (const void*)&TextureFacts},
        {"TavroEngineTests.WWWMediaHost::ClipFacts", (const void*)&ClipFacts},
        {"TavroEngineTests.WWWMediaHost::MakeTexture", (const void*)&MakeTexture},
        {"TavroEngineTests.WWWMediaHost::RestrictDownload", (const void*)&RestrictDownload},
        {"TavroEngineTests.WWWMediaHost::ClipReadAllowed", (const void*)&ClipReadAllowed},
        {"TavroEngineTests.WWWMediaHost::HandOverDownloads", (const void*)&HandOverDownloads},
    };
    RegisterInternalCalls(kProbes);
}
