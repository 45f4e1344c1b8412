#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Platform/WebRequest/WWW.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// One kit file opened on a download.
struct WebStreamFileHandle
{
    WWW* request;
    UInt32 position;
    UInt32 estimatedSize;
    bool stream; // a streaming clip's download does not seek
};

// The lower-cased text after the last "." of the URL path's last segment.
std::string UrlExtension(const std::string& url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}
} // namespace

bool AudioClip::InitStream(WWW* request, bool stream, int type)
{
    ReleaseSounds();
    DropWebRequest();
    if (request == nullptr)
        return false;
    const std::string url = request->GetUrl() != nullptr ? request->GetUrl() : "";
    const std::string extension = UrlExtension(url);
    m_Type = type != 0 ? type : AudioTypeFromExtension(extension);
    // Kept as the device player does it: Ogg Vorbis is not read from a
    // download, though this kit could.
    if (m_Type == AudioKit::kSoundTypeOggVorbis)
    {
        ErrorString(FormatToString("Streaming of '%s' on this platform is not supported", extension.c_str()));
        return false;
    }
    if (m_Type == AudioKit::kSoundTypeUnknown)
    {
        ErrorString(FormatToString("Unable to determine the audio type from the URL (%s) . Please specify the type.",
                                   url.c_str()));
        return false;
    }
    m_WebRequest = request;
    request->Retain();
    m_IsExternal = true;
    m_WebStream = stream;
    // Too little may have arrived yet: readiness tries again.
    if (stream || request->IsDone())
        LoadSound();
    m_LoadState = m_Sound != nullptr ? 0 : 3;
    return true;
}

void AudioClip::DropWebRequest()
{
    if (m_WebRequest != nullptr)
        m_WebRequest->Release();
    m_WebRequest = nullptr;
}

AudioKit::Sound* AudioClip::CreateWebSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || m_WebRequest == nullptr)
        return nullptr;
    AudioKit::CreateSoundInfo callbacks;
    callbacks.fileOpen = WebStreamFileOpen;
    callbacks.fileRead = WebStreamFileRead;
    callbacks.fileSeek = WebStreamFileSeek;
    callbacks.fileClose = WebStreamFileClose;
    // The sound streams over the download only for a web stream, and is a
    // whole sample once the download is complete otherwise. The open
    // callback is handed the clip as the name.
    return manager->CreateUserFileSound(this, m_3D, m_Type, m_Format, m_Frequency, m_Channels, m_WebStream,
                                        callbacks);
}

AudioKit::Result AudioClip::WebStreamFileOpen(const char* name, uint32_t& fileSize, void*& handle, void*& userData)
{
    const AudioClip* clip = reinterpret_cast<const AudioClip*>(name);
    WWW* request = clip != nullptr ? clip->m_WebRequest : nullptr;
    if (request == nullptr)
        return AudioKit::kErrInvalidParam;
    request->LockPartialData();
    const size_t downloaded = request->GetPartialSize();
    request->UnlockPartialData();
    if (downloaded == 0)
        return AudioKit::kErrNotReadyConnection;
    // The whole file's size as the progress so far suggests it.
    const double estimate = (1.0 / double(request->GetProgress())) * double(downloaded);
    const UInt32 size = estimate >= 4294967295.0 || !(estimate == estimate) ? 0xFFFFFFFFu : UInt32(estimate);
    fileSize = size;
    handle = request;
    userData = new WebStreamFileHandle{request, 0, size, clip->m_WebStream};
    return AudioKit::kOk;
}

AudioKit::Result AudioClip::WebStreamFileRead(void* handle, void* buffer, uint32_t size, uint32_t& read,
                                              void* userData)
{
    read = 0;
    WebStreamFileHandle* file = static_cast<WebStreamFileHandle*>(userData);
    if (handle == nullptr || file == nullptr)
        return AudioKit::kErrInvalidParam;
    // The transfer may grow (and move) the buffer between our reads: copy
    // only while it is locked.
    WWW& request = *file->request;
    request.LockPartialData();
    const size_t downloaded = request.GetPartialSize();
    AudioKit::Result result = AudioKit::kOk;
    if (file->position > downloaded)
        result = AudioKit::kErrNotReadyConnection;
    else
    {
        const size_t n = std::min<size_t>(downloaded - file->position, size);
        if (n > 0)
            memcpy(buffer, request.GetPartialData() + file->position, n);
        file->position += UInt32(n);
        read = uint32_t(n);
        if (n < size)
            result = AudioKit::kErrFileEOF;
    }
    request.UnlockPartialData();
    return result;
}

AudioKit::Result AudioClip::WebStreamFileSeek(void* handle, uint32_t position, void* userData)
{
    WebStreamFileHandle* file = static_cast<WebStreamFileHandle*>(userData);
    if (handle == nullptr || file == nullptr)
        return AudioKit::kErrInvalidParam;
    if (file->stream || position > file->estimatedSize)
        return AudioKit::kErrFileCouldNotSeek;
    file->position = position;
    return AudioKit::kOk;
}

AudioKit::Result AudioClip::WebStreamFileClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return AudioKit::kErrInvalidParam;
    delete static_cast<WebStreamFileHandle*>(userData);
    return AudioKit::kOk;
}

bool AudioClip::InitFromMemory(const UInt8* data, size_t size, bool is3D, bool hardware, int loadKind, bool external,
                               int type, int format)
{
    ReleaseSounds();
    m_3D = is3D;
    m_UseHardware = hardware;
    m_Stream = loadKind;
    m_IsExternal = external;
    m_Type = type;
    m_Format = format;
    m_AudioData.assign(data, data + size);
    return LoadSound();
}
