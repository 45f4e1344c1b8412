#pragma once

// URL loading in place of the platform's URL connections: one transfer per
// loader on a thread of its own, through libcurl. Only http, https and file
// URLs are fetched, and redirects only to http and https, so a server cannot
// send a request to a local file or another scheme.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class URLLoaderDelegate
{
public:
    virtual ~URLLoaderDelegate() {}
    // The response headers arrived: its status (0 for files) and the body
    // length, -1 when not known.
    virtual void OnResponse(long status, int64_t expectedLength) { (void)status; (void)expectedLength; }
    // Body bytes, on the loader's thread; false stops the transfer.
    virtual bool OnData(const uint8_t* bytes, size_t count) = 0;
    // The end: an empty error for success. Called once, last.
    virtual void OnFinished(const std::string& error) = 0;
};

class URLLoader
{
public:
    // Starts at once. With post data the request is a POST.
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
    static size_t WriteCallback(char* data, size_t size, size_t count, void* loader);
    static int ProgressCallback(void* loader, int64_t, int64_t, int64_t, int64_t);

    std::string m_URL;
    std::vector<uint8_t> m_Post;
    bool m_IsPost;
    std::vector<std::string> m_Headers;
    URLLoaderDelegate* m_Delegate;
    std::atomic<bool> m_Cancel{false};
    std::atomic<uint64_t> m_Received{0};
    std::thread m_Thread;
};
