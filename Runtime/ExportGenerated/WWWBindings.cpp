// Internal calls of TavroEngine.WWW over the web download objects: the managed
// object holds one reference on its download in its "m_Ptr" field.

#include "Runtime/ExportGenerated/BindingsAreas.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"

#include "Platform/WebRequest/CachedWebDownload.h"
#include "Platform/WebRequest/WWW.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/NativePointerField.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Reported by DataDownloadOrThrow when a script asks a cached download for its raw data, image or
// sound.
const char kCachedDataError[] = "WWWCached data can only be accessed using the assetBundle property!";

// Reads the field without a check and without taking a reference. Callers rule out a null object
// first, and the pointer is good only as long as the managed object's own reference lasts. Null
// means that no download was set or that it has been destroyed.
WWW* DownloadOf(ScriptingObjectPtr self)
{
    return static_cast<WWW*>(GetNativePointerField(self));
}

// The download of a live managed object; raises the disposed exception
// otherwise.
WWW* DownloadOrThrow(ScriptingObjectPtr self)
{
    // A null object and a cleared field are treated alike. The exception does not end the native
    // call, so null is returned and every caller must test for it.
    WWW* download = self != nullptr ? DownloadOf(self) : nullptr;
    if (download == nullptr)
        RaiseNullReferenceExceptionFormat("WWW class has already been disposed.");
    return download;
}

// The download whose data a script reads: a cached download keeps its data
// for its asset bundle alone.
WWW* DataDownloadOrThrow(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    // A null here has already raised its exception and is passed on without a second report. The
    // cached case logs an error instead of raising, so a script gets null or an unchanged texture
    // and carries on.
    if (download == nullptr || download->GetKind() != kWWWTypeCached)
        return download;
    ErrorString(kCachedDataError);
    return nullptr;
}

// A count of zero gives an empty array, not null, which lets get_bytes tell "nothing has arrived"
// from a refusal.
ScriptingArrayPtr NewByteArray(const uint8_t* bytes, size_t count)
{
    ScriptingArrayPtr array = NewScriptingArray(GetSystemByteClass(), count);
    if (array != nullptr && bytes != nullptr && count > 0)
        memcpy(GetScriptingArrayStart(array, 1), bytes, count);
    return array;
}

// Header lines from the managed name/value pairs: ordered by name, a repeated
// name keeping its last value, an odd last entry ignored. A name or value
// with a line break would split the request, so it is refused and reported.
std::vector<std::string> HeaderLines(ScriptingArrayPtr pairs)
{
    // The map does the ordering and the overwriting: the entries B, 1, A, 2, B, 3 become the lines
    // "A: 2" and "B: 3".
    std::map<std::string, std::string> headers;
    int count = pairs != nullptr ? GetScriptingArraySize(pairs) : 0;
    // The test on i + 1 keeps the value's index inside the array: with five entries the loop takes
    // the pairs at 0 and 2 and never reads the lone entry 4.
    for (int i = 0; i + 1 < count; i += 2)
    {
        std::string name = ScriptingStringToStdString((ScriptingStringPtr)GetScriptingArrayObject(pairs, size_t(i)));
        std::string value =
            ScriptingStringToStdString((ScriptingStringPtr)GetScriptingArrayObject(pairs, size_t(i + 1)));
        headers[name] = value;
    }
    std::vector<std::string> lines;
    for (const auto& header : headers)
    {
        // Checked after the pairs are merged, so a bad value that a later pair replaces is neither
        // sent nor reported.
        if (header.first.find_first_of("\r\n") != std::string::npos ||
            header.second.find_first_of("\r\n") != std::string::npos)
        {
            ErrorString(FormatToString("The request header '%s' holds a line break and is not sent.",
                                       header.first.c_str()));
            continue;
        }
        lines.push_back(header.first + ": " + header.second);
    }
    return lines;
}

// Starts a download and makes the managed object its owner. Calling it again on the same object
// replaces the earlier download.
void WWW_InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr body, ScriptingArrayPtr headers)
{
    if (self == nullptr)
        return;
    std::vector<uint8_t> bytes;
    if (body != nullptr)
    {
        int count = GetScriptingArraySize(body);
        const uint8_t* start = static_cast<const uint8_t*>(GetScriptingArrayStart(body, 1));
        // The bytes are copied out of the managed array, but the copy is a local too: whatever
        // CreatePlatformWWW needs of it must be taken before that call returns.
        bytes.assign(start, start + count);
    }
    // As on the device, request headers go only with a body.
    std::vector<std::string> lines;
    // A null body and an empty one differ below: null passes no body at all, while an empty array
    // passes an empty one. Neither sends headers.
    if (!bytes.empty())
        lines = HeaderLines(headers);
    WWW* download = CreatePlatformWWW(ScriptingStringToStdString(url), body != nullptr ? &bytes : nullptr, lines,
                                      false, 0, 0);
    // The field's old reference is given up before the field is overwritten, since nothing else
    // here would release it afterwards.
    if (WWW* previous = DownloadOf(self))
        previous->Release();
    // When the pointer cannot be stored, no managed object owns the new reference, so it is
    // released here.
    if (!SetNativePointerField(self, download))
        download->Release();
}

void WWW_CtorCached(ScriptingObjectPtr self, ScriptingStringPtr url, int version, uint32_t crc)
{
    if (self == nullptr)
        return;
    // The new object's first reference is handed to the field. If it cannot be stored it is
    // dropped again, as in InitWWW.
    WWW* download = new WWWCached(ScriptingStringToStdString(url), version, crc);
    if (!SetNativePointerField(self, download))
        download->Release();
}

// Does nothing for a null object or a second call, and raises no exception then, unlike the other
// calls on a managed download.
void WWW_DestroyWWW(ScriptingObjectPtr self, ScriptingBool cancel)
{
    WWW* download = self != nullptr ? DownloadOf(self) : nullptr;
    if (download == nullptr)
        return;
    // Cleared before the reference is given up, so that a later call finds null and raises the
    // disposed exception instead of using a download that may be gone.
    SetNativePointerField(self, nullptr);
    // Cancelling comes before the release because the pointer must not be used once its reference
    // is given away.
    if (cancel)
        download->Cancel();
    ReleaseWWWOnMainThread(download);
}

ScriptingBool WWW_get_isDone(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    return download != nullptr && download->IsDone();
}

float WWW_get_progress(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    return download != nullptr ? download->GetProgress() : 0.0f;
}

float WWW_get_uploadProgress(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    return download != nullptr ? download->GetUploadProgress() : 0.0f;
}

// Null means no error, so scripts can test the property against null; an error with an empty text
// still gives a string. A disposed object also answers null, but with the exception raised.
ScriptingStringPtr WWW_get_error(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    const char* error = download != nullptr ? download->GetError() : nullptr;
    return error != nullptr ? ScriptingStringFromUTF8OrEmpty(error) : nullptr;
}

ScriptingStringPtr WWW_get_url(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    return download != nullptr ? ScriptingStringFromUTF8OrEmpty(download->GetUrl()) : nullptr;
}

ScriptingStringPtr WWW_get_responseHeadersString(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    return download != nullptr ? ScriptingStringFromStdString(download->GetResponseHeaders()) : nullptr;
}

// Answers 0 until data is available. It goes through DownloadOrThrow, so asking a cached download
// for its size does not report the cached-data error.
int WWW_get_size(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    if (download == nullptr || !download->IsDataAvailable())
        return 0;
    return int(download->GetSize());
}

// A download whose content scripts may not read raises instead of
// answering it.
bool RaiseUnlessAccessAllowed(WWW& download)
{
    // The value 1 is the single answer that grants access; every other one is refused. True means
    // that the exception has been raised and the caller must stop.
    if (download.GetAccessPolicy() == 1)
        return false;
    RaiseSecurityExceptionFormat("No valid crossdomain policy available to allow access");
    return true;
}

// The checks run from ownership and kind to access and then to data, so a refused download raises
// even before anything has arrived. An allowed one without data gives an empty array.
ScriptingArrayPtr WWW_get_bytes(ScriptingObjectPtr self)
{
    WWW* download = DataDownloadOrThrow(self);
    if (download == nullptr || RaiseUnlessAccessAllowed(*download))
        return nullptr;
    if (!download->IsDataAvailable())
        return NewByteArray(nullptr, 0);
    return NewByteArray(download->GetData(), download->GetSize());
}

// The one content call here that takes a cached download, which is why it uses DownloadOrThrow and
// not the data variant.
ScriptingObjectPtr WWW_get_assetBundle(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    if (download == nullptr)
        return nullptr;
    AssetBundle* bundle = GetAssetBundleFromWWW(*download);
    return bundle != nullptr ? GetOrCreateScriptingObject(bundle) : nullptr;
}

// An image whose download may not be handed to scripts is not readable,
// and neither is the screen from then on (it may show the image).
void WithdrawReadingUnlessAllowed(const WWW& download, Texture2D& texture)
{
    // In contrast to the raising check, the image is still made and can be shown; only reading it
    // back is withdrawn.
    if (download.GetAccessPolicy() == 1)
        return;
    texture.SetReadAllowed(false);
    Texture2D::SetScreenReadAllowed(false);
}

// A new texture holding the downloaded image; one without data (or with
// bytes no decoder takes) holds the image loader's placeholder.
ScriptingObjectPtr WWW_GetTexture(ScriptingObjectPtr self, ScriptingBool markNonReadable)
{
    WWW* download = DataDownloadOrThrow(self);
    if (download == nullptr)
        return nullptr;
    // An object produced from code is not set up by loading, so Reset and OnAwake are called by
    // hand, in that order, before any pixels go in.
    Texture2D* texture = Object::Produce<Texture2D>();
    texture->Reset();
    texture->OnAwake(0);
    // Asked once and used for both arguments, so that the pointer and the size cannot come from
    // different states of a download still in progress.
    bool available = download->IsDataAvailable();
    LoadImageIntoTexture(*texture, available ? download->GetData() : nullptr, available ? download->GetSize() : 0,
                         false, markNonReadable != 0);
    // Done before the texture is handed to the script, so there is no moment at which the script
    // could read a withheld image.
    WithdrawReadingUnlessAllowed(*download, *texture);
    return GetOrCreateScriptingObject(texture);
}

bool IsCompressedTextureFormat(int format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

// Decodes the downloaded image into the script's texture, compressing it
// when the texture holds a compressed format.
void WWW_LoadImageIntoTexture(ScriptingObjectPtr self, ScriptingObjectPtr textureObject)
{
    // Until data is available this returns quietly and leaves the texture as it is. The texture
    // argument is checked after that, so a null texture raises only once there is something to
    // load.
    WWW* download = DataDownloadOrThrow(self);
    if (download == nullptr || !download->IsDataAvailable())
        return;
    Texture2D* texture = ScriptingObjectToObjectOrThrow<Texture2D>(textureObject);
    if (texture == nullptr)
        return;
    LoadImageIntoTexture(*texture, download->GetData(), download->GetSize(),
                         IsCompressedTextureFormat(texture->GetTextureFormat()), false);
    WithdrawReadingUnlessAllowed(*download, *texture);
}

// The query and fragment are cut before the last component is taken, because they may hold slashes
// themselves: "music/theme.ogg?from=a/b" gives "theme.ogg", where the other order would give "b".
// Without either mark, find_first_of returns npos and the whole URL is used.
std::string ClipNameOfURL(const std::string& url)
{
    return LastPathComponent(url.substr(0, url.find_first_of("?#")));
}

// A new clip that the audio kit reads from the download as it arrives (the
// type from the URL's extension unless given), or null. A download that is
// done and holds no sound the kit reads gives no clip either.
ScriptingObjectPtr WWW_GetAudioClip(ScriptingObjectPtr self, ScriptingBool threeD, ScriptingBool stream, int audioType)
{
    WWW* download = DataDownloadOrThrow(self);
    if (download == nullptr)
        return nullptr;
    // A download still in progress passes this test, since the clip is meant to be fed while the
    // data arrives.
    if (download->IsDone() && !download->IsDataAvailable())
        return nullptr;
    AudioClip* clip = Object::Produce<AudioClip>();
    clip->Reset();
    clip->SetName(ClipNameOfURL(download->GetUrl()).c_str());
    if (download->GetAccessPolicy() != 1)
        clip->SetReadAllowed(false);
    // The clip starts with an empty data block that carries the load type and the 3D flag; the
    // sound itself comes from the stream set up next.
    clip->SetAudioData(std::vector<UInt8>(), 0, AudioClip::kDecompressOnLoad, threeD != 0);
    if (!clip->InitStream(download, stream != 0, audioType))
    {
        // The clip has not been given to a script yet, so nothing else would destroy it on this
        // path.
        DestroyObjectByInstanceID(clip->GetInstanceID());
        return nullptr;
    }
    // Judged only when the download is done: before that, a clip that is not ready may just be
    // waiting for data, and is returned as it is.
    if (download->IsDone() && !clip->ReadyToPlay())
    {
        ErrorString(FormatToString("The download of '%s' is no sound the player can read.", download->GetUrl()));
        DestroyObjectByInstanceID(clip->GetInstanceID());
        return nullptr;
    }
    return GetOrCreateScriptingObject(clip);
}

// Needs the finished download, as the clip is built from the complete data in memory and not from
// a stream. Until then, and for empty data, it answers null without an error. The sound type is
// fixed to Ogg Vorbis, so the URL's extension plays no part.
ScriptingObjectPtr WWW_get_oggVorbis(ScriptingObjectPtr self)
{
    WWW* download = DataDownloadOrThrow(self);
    if (download == nullptr)
        return nullptr;
    if (!download->IsDone() || !download->IsDataAvailable() || download->GetSize() == 0)
        return nullptr;
    AudioClip* clip = Object::Produce<AudioClip>();
    clip->Reset();
    clip->SetName(ClipNameOfURL(download->GetUrl()).c_str());
    if (!clip->InitFromMemory(download->GetData(), download->GetSize(), false, false, AudioClip::kCompressedInMemory,
                              false, AudioKit::kSoundTypeOggVorbis, AudioKit::kFormatPCM16))
    {
        // As in WWW_GetAudioClip, a clip that failed to initialise is destroyed here because no
        // script holds it.
        DestroyObjectByInstanceID(clip->GetInstanceID());
        return nullptr;
    }
    return GetOrCreateScriptingObject(clip);
}

int WWW_get_threadPriority(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    return download != nullptr ? download->GetThreadPriority() : 0;
}

void WWW_set_threadPriority(ScriptingObjectPtr self, int priority)
{
    if (WWW* download = DownloadOrThrow(self))
        download->SetThreadPriority(priority);
}

// Writes a log message and loads nothing. The access check comes last, so a download without data
// returns quietly and raises no security exception.
void WWW_LoadTavroWeb(ScriptingObjectPtr self)
{
    WWW* download = DownloadOrThrow(self);
    if (download == nullptr || !download->IsDataAvailable() || RaiseUnlessAccessAllowed(*download))
        return;
    LogString(FormatToString("Requested loading tavro web file %s. This will only be loaded in the web player.",
                             download->GetUrl()));
}

// Answers what has arrived by the time of the call, which for a remote URL
// is normally nothing yet.
ScriptingStringPtr WWW_GetURL(ScriptingStringPtr url)
{
    // No managed object owns this download, so the reference belongs to this function and both
    // ways out must release it.
    WWW* download = CreatePlatformWWW(ScriptingStringToStdString(url), nullptr, std::vector<std::string>(), false, 0, 0);
    if (RaiseUnlessAccessAllowed(*download))
    {
        download->Release();
        return nullptr;
    }
    // The text is copied because the data belongs to the download, which may be gone after the
    // release. Unfinished and failed downloads leave it empty, so the script gets an empty string
    // for them.
    std::string text;
    if (download->IsDone() && download->GetError() == nullptr && download->GetData() != nullptr)
        text.assign(reinterpret_cast<const char*>(download->GetData()), download->GetSize());
    download->Release();
    return ScriptingStringFromUTF8OrEmpty(text.c_str());
}
} // namespace

// Binds the functions above to their managed names. The cached download is bound to the managed
// constructor itself (".ctor"), while the ordinary one is started through InitWWW. The casts hide
// the signatures from the compiler, so they must be kept in step with the managed declarations by
// hand.
void RegisterWWWBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.WWW::InitWWW", (const void*)&WWW_InitWWW},
        {"TavroEngine.WWW::.ctor", (const void*)&WWW_CtorCached},
        {"TavroEngine.WWW::DestroyWWW", (const void*)&WWW_DestroyWWW},
        {"TavroEngine.WWW::get_isDone", (const void*)&WWW_get_isDone},
        {"TavroEngine.WWW::get_progress", (const void*)&WWW_get_progress},
        {"TavroEngine.WWW::get_uploadProgress", (const void*)&WWW_get_uploadProgress},
        {"TavroEngine.WWW::get_error", (const void*)&WWW_get_error},
        {"TavroEngine.WWW::get_url", (const void*)&WWW_get_url},
        {"TavroEngine.WWW::get_responseHeadersString", (const void*)&WWW_get_responseHeadersString},
        {"TavroEngine.WWW::get_size", (const void*)&WWW_get_size},
        {"TavroEngine.WWW::get_bytes", (const void*)&WWW_get_bytes},
        {"TavroEngine.WWW::get_assetBundle", (const void*)&WWW_get_assetBundle},
        {"TavroEngine.WWW::GetTexture", (const void*)&WWW_GetTexture},
        {"TavroEngine.WWW::LoadImageIntoTexture", (const void*)&WWW_LoadImageIntoTexture},
        {"TavroEngine.WWW::GetAudioClip", (const void*)&WWW_GetAudioClip},
        {"TavroEngine.WWW::get_oggVorbis", (const void*)&WWW_get_oggVorbis},
        {"TavroEngine.WWW::get_threadPriority", (const void*)&WWW_get_threadPriority},
        {"TavroEngine.WWW::set_threadPriority", (const void*)&WWW_set_threadPriority},
        {"TavroEngine.WWW::LoadTavroWeb", (const void*)&WWW_LoadTavroWeb},
        {"TavroEngine.WWW::GetURL", (const void*)&WWW_GetURL},
    };
    RegisterInternalCalls(kCalls);
}
