#pragma once

// Downloads as scripts see them: a reference-counted request with its data,
// progress and error. The platform download (type 1) fetches through a
// URLLoader and, for asset bundles, feeds a web stream as the bytes arrive;
// the cached download (type 2, CachedWebDownload.h) goes through the
// download cache first.
//
// A download changes only on the main thread. The transfer runs on the
// loader's thread, which only queues what it receives; UpdateWebDownloads,
// called by the player once a frame, hands it to the downloads in the order
// it arrived: the response, the body bytes (and with them the web stream),
// the upload progress and the end. Until then a download shows none of it.

#include "Runtime/Threads/Mutex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AssetBundle;
class Object;
class TavroWebStream;
class URLLoader;

// max(expected - received, 0) / (received / max(elapsed, 0.1)) in 32-bit
// floats: +infinity before the first byte, 0 when the size is not known.
float EstimateTimeLeft(uint64_t received, uint64_t expected, double elapsedSeconds);

enum WWWType
{
    kWWWTypePlatform = 1,
    kWWWTypeCached = 2
};

class WWW
{
public:
    WWW(bool cached, int version, uint32_t crc);
    virtual ~WWW();
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual void Retain();
    virtual void Release();
    virtual const uint8_t* GetData();
    virtual size_t GetSize();
    // The bytes received so far, which the transfer may still append to:
    // read them only between LockPartialData and UnlockPartialData.
    virtual const uint8_t* GetPartialData() { return nullptr; }
    virtual size_t GetPartialSize() { return 0; }
    virtual void LockPartialData() {}
    virtual void UnlockPartialData() {}
    // Estimated seconds until the transfer ends; 0 once it has finished.
    virtual double GetETA() { return 0.0; }
    // The expected body length: from the response, else from the web
    // stream's header once parsed; 0 when not known.
    virtual uint64_t GetExpectedSize() { return GetWebStreamSize(); }
    virtual void Cancel() {}
    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() { return 0.0f; }
    // Null when there is none.
    virtual const char* GetError() = 0;
    virtual const char* GetUrl() = 0;
    // The response's status line and header lines, one a line; empty until
    // they arrived.
    virtual std::string GetResponseHeaders() { return std::string(); }
    // Whether the received data may be read now; false, with the error
    // logged, for a download that failed. A platform download's data is
    // available only once its transfer has finished.
    virtual bool IsDataAvailable();
    // Blocks until the download is done where it can: a platform download
    // with a web stream takes in the rest of its transfer here and waits for
    // the stream's decompression; one without a stream returns at once.
    virtual void WaitUntilDone() = 0;
    // 1 when the content may be handed to scripts; every download of this
    // platform may.
    virtual int GetAccessPolicy() const { return 1; }
    virtual int GetKind() const = 0;
    virtual TavroWebStream* GetWebStream() { return m_Stream; }
    // The download writes into the download cache.
    virtual bool IsForCache();
    virtual void SetThreadPriority(int priority);

    // The total size the web stream's header announces, 0 before it is parsed.
    uint64_t GetWebStreamSize();

    // Arranges that `callback(behaviour, userData)` runs once, on the main
    // thread, in the update pass of the first frame after this one that finds
    // the download done; `cleanup(userData)` runs when the arrangement ends:
    // after that call, when the behaviour's delayed calls are cancelled, or
    // when the behaviour is gone (then without the call). Each arrangement
    // is a delayed call of the behaviour that looks at the download once a
    // frame, and holds a reference of the download; any number may wait on
    // one download.
    typedef void DoneCallback(Object* behaviour, void* userData);
    typedef void DoneCleanup(void* userData);
    static void CallWhenDone(WWW* download, DoneCallback* callback, Object* behaviour, void* userData,
                             DoneCleanup* cleanup);
    // The delayed call of each arrangement: what cancelling a behaviour's
    // waits names.
    static void CompletionCallback(Object* behaviour, void* arrangement);

    int GetVersion() const { return m_Version; }
    uint32_t GetCRC() const { return m_CRC; }
    int GetThreadPriority() const { return m_ThreadPriority; }

protected:
    // After each delivery of bytes (isLast false) and once at the end of the
    // transfer (isLast true): until the received bytes are known to be a web
    // stream or not, their header is read again from the first byte; once it
    // is complete the stream is made (with the URL, version and CRC for a
    // download into the cache, with the CRC alone otherwise) and from then on
    // receives every byte from the first. Bytes that are no web stream never
    // get one.
    void FeedWebStream(bool isLast);
    // A reference, unless the download is already on its way out.
    bool TryRetain();

    int m_Version;
    uint32_t m_CRC;
    int m_ThreadPriority;
    bool m_Cached;
    TavroWebStream* m_Stream;

private:
    int m_RefCount;
    Mutex m_RefMutex;
    bool m_HeaderChecked = false;
    size_t m_BytesFed = 0;
};

// Creates the platform download; with `cached`, the web stream it makes when
// its bytes show one writes the bundle into the download cache under (url,
// version). One reference for the caller.
WWW* CreatePlatformWWW(const std::string& url, const std::vector<uint8_t>* postData,
                       const std::vector<std::string>& headers, bool cached, int version, uint32_t crc);

// Hands each platform download what its transfer queued since the last call,
// in order. Main thread; the player calls it once a frame, before the web
// streams' update.
void UpdateWebDownloads();
// For waits outside the frame loop: blocks until some transfer has queued
// something or `timeoutSeconds` have passed, then UpdateWebDownloads. True
// when a download was handed anything.
bool WaitForWebDownloads(double timeoutSeconds);

// The asset bundle of a download, as its script property gives it: null when
// the download failed (with the error reported), and null at once while its
// transfer still runs; otherwise it waits for the download (WaitUntilDone)
// and opens the bundle, through the cache for a cached download, else from
// the download's web stream (null with an error when there is none: the
// bytes are no asset bundle).
AssetBundle* GetAssetBundleFromWWW(WWW& download);

// Drops one reference on the main thread: at once when called there,
// otherwise (a managed finalizer) at the next frame, so a download's
// destructor, which joins its loader, never runs on a foreign thread.
void ReleaseWWWOnMainThread(WWW* download);
void ProcessPendingWWWReleases();
