/*
 * Runs each URLLoader's transfer on a thread of its own, through a libcurl opened at run time. The
 * constructor copies what the request needs and starts the thread; Run sets the transfer up and
 * blocks in it, while libcurl calls back on that same thread for headers, body and progress. The
 * delegate therefore hears everything on the loader's thread: the response before the first body
 * bytes, then the data, and last OnFinished, where an empty text means success. A cancel is a flag
 * that the write and progress callbacks check. The process-wide settings sit behind a mutex, and a
 * loader copies them when it is built.
 */
#include "Platform/WebRequest/WebRequest.h"

#include "Runtime/Utilities/SystemLibrary.h"
#include "Runtime/Utilities/Word.h"

#include <curl/curl.h>

#include <mutex>

namespace
{
// libcurl and the libraries it pulls in are opened with the first request,
// not mapped by every start of the player.
#define TAVRO_CURL_FUNCTIONS(X) \
    X(curl_easy_cleanup) \
    X(curl_easy_getinfo) \
    X(curl_easy_init) \
    X(curl_easy_perform) \
    X(curl_easy_setopt) \
    X(curl_easy_strerror) \
    X(curl_free) \
    X(curl_global_init) \
    X(curl_slist_append) \
    X(curl_slist_free_all) \
    X(curl_url) \
    X(curl_url_cleanup) \
    X(curl_url_get) \
    X(curl_url_set)

// One function pointer for each entry of the list above. A libcurl function called through Curl()
// needs its entry there, which also puts its name in the table that LoadCurl looks up, in the same
// order.
struct CurlApi
{
    TAVRO_CURL_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_POINTER)
};

// Filled once inside LoadCurl and only read afterwards, so calls through it take no lock.
CurlApi gCurl;

// Null with the reason when libcurl cannot be loaded; the first answer holds
// for the process. Its global set-up runs once, with the load.
const CurlApi* LoadCurl(std::string& error)
{
    static std::string loadError;
    // The initialiser of a local static runs once, and other threads arriving meanwhile wait for
    // it. Two loaders starting together thus cannot both run the global set-up, and a failure is
    // not tried again.
    static const bool loaded = [] {
        // Static, so that the library object lives as long as the pointers taken from it.
        static SystemLibrary library;
        static const char* const names[] = {TAVRO_CURL_FUNCTIONS(TAVRO_SYSTEM_LIBRARY_NAME)};
        if (!OpenSystemLibraryTable(library, {"libcurl.so.4"}, names, gCurl, loadError))
            return false;
        if (gCurl.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        {
            loadError = "libcurl's global set-up failed";
            return false;
        }
        return true;
    }();
    if (!loaded)
        error = "URL loading unavailable: " + loadError;
    return loaded ? &gCurl : nullptr;
}

// The table, once loaded: every other use follows a successful load.
const CurlApi& Curl()
{
    return gCurl;
}

// A local static is built at its first use, so the settings can be set or read even while other
// globals are still being constructed.
std::mutex& SettingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

URLLoaderSettings& Settings()
{
    static URLLoaderSettings settings;
    return settings;
}

// Strips spaces and tabs from both ends and keeps those inside; a blank text gives an empty one.
// For " a b " begin is 1 and end is 3, so three characters remain: "a b".
std::string TrimSpaces(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}
} // namespace

// Reaches only loaders built afterwards: a running one works from the copy its constructor took.
void SetURLLoaderSettings(const URLLoaderSettings& settings)
{
    std::lock_guard<std::mutex> lock(SettingsMutex());
    Settings() = settings;
}

URLLoaderSettings GetURLLoaderSettings()
{
    std::lock_guard<std::mutex> lock(SettingsMutex());
    return Settings();
}

// Returns the URL without its user information and hands that out percent-decoded: "p%40ss"
// arrives as "p@ss". Either output may be null; otherwise it is emptied first, so it stays empty
// when the URL has no such part or cannot be parsed.
std::string RemoveURLUserInfo(const std::string& url, std::string* user, std::string* password)
{
    if (user != nullptr)
        user->clear();
    if (password != nullptr)
        password->clear();
    // The user information is read from the authority as libcurl parses it:
    // an at sign in the path or the query is not part of it. Without
    // libcurl no request can be made: the URL is kept as it is.
    std::string loadError;
    if (LoadCurl(loadError) == nullptr)
        return url;
    CURLU* parsed = Curl().curl_url();
    if (parsed == nullptr)
        return url;
    std::string result = url;
    // The flag lets schemes unknown to libcurl parse too, so their user information is also
    // removed.
    if (Curl().curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        char* part = nullptr;
        bool hadUser = Curl().curl_url_get(parsed, CURLUPART_USER, &part, CURLU_URLDECODE) == CURLUE_OK;
        if (hadUser && user != nullptr)
            *user = part;
        Curl().curl_free(part);
        // Null again before the next request, so that the free after it can never see the string
        // just released.
        part = nullptr;
        bool hadPassword = Curl().curl_url_get(parsed, CURLUPART_PASSWORD, &part, CURLU_URLDECODE) == CURLUE_OK;
        if (hadPassword && password != nullptr)
            *password = part;
        Curl().curl_free(part);
        part = nullptr;
        // Only a URL that had user information is rebuilt from its parts; others come back exactly
        // as given, not in libcurl's normalised spelling.
        if (hadUser || hadPassword)
        {
            Curl().curl_url_set(parsed, CURLUPART_USER, nullptr, 0);
            Curl().curl_url_set(parsed, CURLUPART_PASSWORD, nullptr, 0);
            if (Curl().curl_url_get(parsed, CURLUPART_URL, &part, 0) == CURLUE_OK)
                result = part;
            Curl().curl_free(part);
        }
    }
    Curl().curl_url_cleanup(parsed);
    return result;
}

// The texts are literals, so the caller frees nothing. Null for a status not listed tells
// PublishResponse to fall back on the phrase the server sent.
const char* GetHTTPReasonPhrase(long status)
{
    switch (status)
    {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return nullptr;
    }
}

// An empty body counts as none, and the extra headers are taken only along with a body. Removing
// the user information may load libcurl, so the first loader can pay for that on the calling
// thread.
URLLoader::URLLoader(const std::string& url, const std::vector<uint8_t>* postData,
                     const std::vector<std::string>& headers, URLLoaderDelegate* delegate)
    : m_IsPost(postData != nullptr && !postData->empty()), m_Delegate(delegate), m_Settings(GetURLLoaderSettings())
{
    m_URL = RemoveURLUserInfo(url, &m_User, &m_Password);
    if (m_IsPost)
    {
        m_Post = *postData;
        m_Headers = headers;
    }
    // Started last: Run reads the URL, credentials, body and headers without a lock, so they must
    // be complete by now.
    m_Thread = std::thread(&URLLoader::Run, this);
}

// The thread uses this object and the delegate until Run returns, so it must be joined before the
// members go; the delegate has to outlive the loader. Cancelling first keeps the join from waiting
// for the whole transfer.
URLLoader::~URLLoader()
{
    Cancel();
    Wait();
}

// May be called again after the join, when there is nothing left to wait for. Calling it from a
// delegate callback would make the thread wait for itself.
void URLLoader::Wait()
{
    if (m_Thread.joinable())
        m_Thread.join();
}

// Headers of every response come here, those of redirects and refused
// challenges too: a status line starts the text afresh, so the text kept is
// the final response's.
size_t URLLoader::HeaderCallback(char* data, size_t size, size_t count, void* user)
{
    URLLoader* loader = static_cast<URLLoader*>(user);
    size_t bytes = size * count;
    // libcurl's header data has no terminating zero, so the length comes from the arguments.
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        loader->m_ResponseHeaders = line + "\n";
        // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 enclose the code, and the phrase is
        // "Not Found". "HTTP/2 200" has no second space, which leaves the phrase empty.
        size_t code = line.find(' ');
        size_t reason = code != std::string::npos ? line.find(' ', code + 1) : std::string::npos;
        loader->m_ReasonPhrase = reason != std::string::npos ? TrimSpaces(line.substr(reason + 1)) : std::string();
        return bytes;
    }
    if (line.empty())
        return bytes;
    std::string& text = loader->m_ResponseHeaders;
    // Relies on each stored line ending in a line break: "A: x" followed by "  y" becomes "A: x
    // y".
    if ((line[0] == ' ' || line[0] == '\t') && !text.empty())
    {
        // An obsolete folded line continues the previous value.
        text.pop_back();
        text += " " + TrimSpaces(line) + "\n";
        return bytes;
    }
    // Lines without a name are dropped, yet still reported as consumed, because a smaller count
    // would make libcurl fail the transfer.
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return bytes;
    text += TrimSpaces(line.substr(0, colon)) + ": " + TrimSpaces(line.substr(colon + 1)) + "\n";
    return bytes;
}

// The final response is known once its body starts or the transfer ends.
// A status other than 200 refuses the body: false stops the transfer.
bool URLLoader::PublishResponse()
{
    // Called for each body block and again at the end of the transfer; the delegate is told once,
    // and later calls repeat the first verdict.
    if (m_Published)
        return m_StatusError.empty();
    m_Published = true;
    CURL* curl = static_cast<CURL*>(m_Curl);
    long status = 0;
    Curl().curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Stays -1 when the response gives no length.
    curl_off_t length = -1;
    Curl().curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    m_Delegate->OnResponse(status, int64_t(length), m_ResponseHeaders);
    // Status 0 passes because a file URL has no HTTP status. Other success codes such as 206 are
    // refused like errors; 404 gives "404 Not Found", and an unlisted code without a phrase gives
    // just its number.
    if (status != 0 && status != 200)
    {
        const char* reason = GetHTTPReasonPhrase(status);
        std::string phrase = reason != nullptr ? reason : m_ReasonPhrase;
        m_StatusError = phrase.empty() ? FormatToString("%ld", status) : FormatToString("%ld %s", status, phrase.c_str());
        return false;
    }
    return true;
}

// Returning less than the block's size makes libcurl stop with CURLE_WRITE_ERROR. A cancel, a
// refused status and a delegate that wants no more all end the transfer this way; the delegate can
// leave its reason in m_StopError.
size_t URLLoader::WriteCallback(char* data, size_t size, size_t count, void* user)
{
    URLLoader* loader = static_cast<URLLoader*>(user);
    size_t bytes = size * count;
    if (loader->m_Cancel)
        return 0;
    if (!loader->PublishResponse())
        return 0;
    loader->m_Received += bytes;
    return loader->m_Delegate->OnData(reinterpret_cast<const uint8_t*>(data), bytes, loader->m_StopError) ? bytes : 0;
}

// A result other than 0 aborts the transfer. This is how a cancel takes effect while no body bytes
// arrive, for instance during the connection or a stalled download.
int URLLoader::ProgressCallback(void* user, int64_t, int64_t, int64_t uploadTotal, int64_t uploadNow)
{
    URLLoader* loader = static_cast<URLLoader*>(user);
    if (loader->m_IsPost && uploadTotal > 0)
        loader->m_Delegate->OnUploadProgress(uint64_t(uploadNow), uint64_t(uploadTotal));
    return loader->m_Cancel ? 1 : 0;
}

// Each way out calls OnFinished once, also when no request could be started, so whoever waits for
// the end is always told.
void URLLoader::Run()
{
    std::string loadError;
    if (LoadCurl(loadError) == nullptr)
    {
        m_Delegate->OnFinished(loadError);
        return;
    }
    CURL* curl = Curl().curl_easy_init();
    if (curl == nullptr)
    {
        m_Delegate->OnFinished("Could not start the request");
        return;
    }
    // PublishResponse queries the handle through this member during the callbacks, so it must be
    // set before the transfer starts.
    m_Curl = curl;
    Curl().curl_easy_setopt(curl, CURLOPT_URL, m_URL.c_str());
    Curl().curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the line above: a file URL may be requested directly, but a server cannot
    // redirect a request to a local file.
    Curl().curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for its timeouts; they act on the whole process and do not
    // suit a transfer on a secondary thread.
    Curl().curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // A value of 0 or less leaves libcurl's own default in place, which for the total time means
    // no limit.
    if (m_Settings.connectTimeoutSeconds > 0)
        Curl().curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_Settings.connectTimeoutSeconds);
    if (m_Settings.totalTimeoutSeconds > 0)
        Curl().curl_easy_setopt(curl, CURLOPT_TIMEOUT, m_Settings.totalTimeoutSeconds);
    Curl().curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &URLLoader::WriteCallback);
    Curl().curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    Curl().curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &URLLoader::HeaderCallback);
    Curl().curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // Progress calls are off by default; without this line ProgressCallback would never run.
    Curl().curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    Curl().curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &URLLoader::ProgressCallback);
    Curl().curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    if (!m_User.empty() || !m_Password.empty())
    {
        // Sent only in answer to a challenge; a refused credential is not
        // offered twice, so the second challenge's status ends the request.
        Curl().curl_easy_setopt(curl, CURLOPT_USERNAME, m_User.c_str());
        Curl().curl_easy_setopt(curl, CURLOPT_PASSWORD, m_Password.c_str());
        Curl().curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    }
    curl_slist* headers = nullptr;
    for (const std::string& header : m_Headers)
    {
        // A header line with a line break would smuggle a second header
        // or a second request into the connection.
        if (header.find_first_of("\r\n") == std::string::npos)
            headers = Curl().curl_slist_append(headers, header.c_str());
    }
    if (m_IsPost)
    {
        // The body goes at once, without waiting for a "100 Continue".
        headers = Curl().curl_slist_append(headers, "Expect:");
        Curl().curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps the pointer and does not copy, so m_Post must stay unchanged until the
        // transfer ends. The explicit size lets the body contain zero bytes.
        Curl().curl_easy_setopt(curl, CURLOPT_POSTFIELDS, m_Post.data());
        Curl().curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_Post.size()));
    }
    if (headers != nullptr)
        Curl().curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Curl().curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    CURLcode result = Curl().curl_easy_perform(curl);
    // A response without a body never reaches WriteCallback, so its status is examined here: an
    // empty 404 would otherwise pass as success. After other failures, such as a timeout, no
    // response is published at this point.
    if (result == CURLE_OK || result == CURLE_WRITE_ERROR)
        PublishResponse();
    std::string error;
    // The most specific cause wins. A refused status ends as CURLE_WRITE_ERROR, whose general text
    // would hide it, so it is tested first. A cancel that comes after the transfer succeeded does
    // not turn it into an error.
    if (!m_StatusError.empty())
        error = m_StatusError;
    else if (result == CURLE_OK)
        error.clear();
    else if (!m_StopError.empty())
        error = m_StopError;
    else if (m_Cancel && (result == CURLE_ABORTED_BY_CALLBACK || result == CURLE_WRITE_ERROR))
        error = "aborted";
    else
        error = errorBuffer[0] != '\0' ? errorBuffer : Curl().curl_easy_strerror(result);
    // The request used this list without copying it, so it can be freed only after the transfer.
    Curl().curl_slist_free_all(headers);
    Curl().curl_easy_cleanup(curl);
    m_Curl = nullptr;
    // Comes last, when the handle is gone and the error is final; nothing of the loader is touched
    // after it.
    m_Delegate->OnFinished(error);
}
