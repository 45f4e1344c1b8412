#include "Platform/WebRequest/WebRequest.h"

#include "Runtime/Utilities/Word.h"

#include <curl/curl.h>

#include <mutex>

namespace
{
void InitializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

URLLoader::URLLoader(const std::string& url, const std::vector<uint8_t>* postData,
                     const std::vector<std::string>& headers, URLLoaderDelegate* delegate)
    : m_URL(url), m_IsPost(postData != nullptr), m_Headers(headers), m_Delegate(delegate)
{
    if (postData != nullptr)
        m_Post = *postData;
    InitializeCurlOnce();
    m_Thread = std::thread(&URLLoader::Run, this);
}

URLLoader::~URLLoader()
{
    Cancel();
    Wait();
}

void URLLoader::Wait()
{
    if (m_Thread.joinable())
        m_Thread.join();
}

size_t URLLoader::WriteCallback(char* data, size_t size, size_t count, void* user)
{
    URLLoader* loader = static_cast<URLLoader*>(user);
    size_t bytes = size * count;
    if (loader->m_Cancel)
        return 0;
    loader->m_Received += bytes;
    return loader->m_Delegate->OnData(reinterpret_cast<const uint8_t*>(data), bytes) ? bytes : 0;
}

int URLLoader::ProgressCallback(void* user, int64_t, int64_t, int64_t, int64_t)
{
    return static_cast<URLLoader*>(user)->m_Cancel ? 1 : 0;
}

void URLLoader::Run()
{
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
    {
        m_Delegate->OnFinished("Could not start the request");
        return;
    }
    curl_easy_setopt(curl, CURLOPT_URL, m_URL.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &URLLoader::WriteCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &URLLoader::ProgressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_slist* headers = nullptr;
    for (const std::string& header : m_Headers)
    {
        // A header line with a line break would smuggle a second header
        // or a second request into the connection.
        if (header.find_first_of("\r\n") == std::string::npos)
            headers = curl_slist_append(headers, header.c_str());
    }
    if (headers != nullptr)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (m_IsPost)
    {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_Post.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_Post.size()));
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    std::string error;
    if (m_Cancel)
        error = "aborted";
    else if (result != CURLE_OK)
        error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
    else if (status >= 400)
        error = FormatToString("%ld", status);
    m_Delegate->OnResponse(status, int64_t(length));
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    m_Delegate->OnFinished(error);
}
