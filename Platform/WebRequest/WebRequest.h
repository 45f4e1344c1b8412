#pragma once

// URL loading in place of the platform's URL connections: one transfer per
// loader on a thread of its own, through libcurl. This is the one HTTP stack
// of the player: script downloads, the download cache, bundle streaming and
// movies from URLs all go through it. Only http, https and file URLs are
// fetched, and redirects only to http and https, so a server cannot send a
// request to a local file or another scheme. Certificates and host names of
// https servers are always checked.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Limits of every transfer, read when a loader starts.
struct URLLoaderSettings
{
    // Seconds to establish the connection; 0 leaves libcurl's own limit.
    long connectTimeoutSeconds = 30;
    // Seconds for the whole transfer; 0 for none. Running out is an error.
    long totalTimeoutSeconds = 0;
    // The most body bytes a download keeps in memory; past it the download
    // ends with "WWW: out of memory".
    uint64_t maxBodyBytes = uint64_t(1) << 30;
};
void SetURLLoaderSettings(const URLLoaderSettings& settings);
URLLoaderSettings GetURLLoaderSettings();

// The URL without the user information of its authority; the user name and
// password (percent-decoded) go to `user` and `password` when given. Text
// that is not a URL comes back unchanged, with no credentials.
std::string RemoveURLUserInfo(const std::string& url, std::string* user = nullptr, std::string* password = nullptr);

// The standard reason phrase of an HTTP status ("Not Found" for 404), or
// null for a code without one.
const char* GetHTTPReasonPhrase(long status);

class URLLoaderDelegate
{
public:
    virtual ~URLLoaderDelegate() {}
    // The final response's headers arrived, before its first body bytes: its
    // status (0 for files), the body length (-1 when not known) and the
    // header text: the status line, then "name: value" lines, each ending in
    // a line feed.
    virtual void OnResponse(long status, int64_t expectedLength, const std::string& headers)
    {
        (void)status;
        (void)expectedLength;
        (void)headers;
    }
    // Bytes of the request body sent so far, of `total`.
    virtual void OnUploadProgress(uint64_t sent, uint64_t total)
    {
        (void)sent;
        (void)total;
    }
    // Body bytes of a 200 response (or a file), on the loader's thread; false
    // stops the transfer, which finishes with `stopError` when it was set,
    // else with "aborted".
    virtual bool OnData(const uint8_t* bytes, size_t count, std::string& stopError) = 0;
    // The end: an empty error for success. Called once, last.
    virtual void OnFinished(const std::string& error) = 0;
};

class URLLoader
{
public:
    // Starts at once. With post data of at least one byte the request is a
    // POST that sends `headers` ("Name: value" lines); otherwise it is a GET
    // that sends none of them. User information in the URL becomes the
    // credentials for an authentication challenge and is never sent in the
    // request line.
    URLLoader(const std::string& url, const std::vector<uint8_t>* postData, const std::vector<std::string>& headers,
              URLLoaderDelegate* delegate);
    // Cancels and joins; the delegate is not called after this returns.
    ~URLLoader();
    URLLoader(const URLLoader&) = delete;
    URLLoader& operator=(const URLLoader&) = delete;

    void Cancel() { m_Cancel = true; }
    bool IsCancelled() const { return m_Cancel.load(); }
    void Wait();
    uint64_t GetBytesReceived() const { return m_Received.load(); }

private:
    void Run();
    bool PublishResponse();
    static size_t WriteCallback(char* data, size_t size, size_t count, void* loader);
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* loader);
    static int ProgressCallback(void* loader, int64_t, int64_t, int64_t, int64_t);

    std::string m_URL;
    std::string m_User;
    std::string m_Password;
    std::vector<uint8_t> m_Post;
    bool m_IsPost;
    std::vector<std::string> m_Headers;
    URLLoaderDelegate* m_Delegate;
    URLLoaderSettings m_Settings;
    std::atomic<bool> m_Cancel{false};
    std::atomic<uint64_t> m_Received{0};
    // Loader thread only.
    void* m_Curl = nullptr;
    std::string m_ResponseHeaders;
    std::string m_ReasonPhrase;
    bool m_Published = false;
    std::string m_StatusError;
    std::string m_StopError;
    std::thread m_Thread;
};
