#include "Platform/WebRequest/WWW.h"
#include "Platform/WebRequest/WebRequest.h"
#include "Platform/WebRequest/Tests/DownloadWaits.h"
#include "Platform/WebRequest/Tests/LoopbackServer.h"

#include "Runtime/Utilities/Tests/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
std::string Text(WWW& download)
{
    const uint8_t* data = download.GetData();
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), download.GetSize()) : std::string();
}

std::string ErrorOf(WWW& download)
{
    const char* error = download.GetError();
    return error != nullptr ? error : "";
}

// A download as a script makes it, waited for to its end.
struct Finished
{
    explicit Finished(const std::string& url, const std::vector<uint8_t>* post = nullptr,
                      const std::vector<std::string>& headers = {})
        : download(CreatePlatformWWW(url, post, headers, false, 0, 0))
    {
        RunUntilDone(*download);
    }
    ~Finished() { download->Release(); }
    WWW* download;
};

// Restores the loader's settings a test changed.
struct SettingsScope
{
    explicit SettingsScope(const URLLoaderSettings& settings) : saved(GetURLLoaderSettings())
    {
        SetURLLoaderSettings(settings);
    }
    ~SettingsScope() { SetURLLoaderSettings(saved); }
    URLLoaderSettings saved;
};

std::string Answer(const std::string& statusLine, const std::string& headers, const std::string& body)
{
    return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}
} // namespace

TEST(PlatformWWW, StatusesOtherThan200FailWithTheirReasonPhrase)
{
    struct Case
    {
        std::string statusLine;
        std::string error;
    } cases[] = {
        {"200 OK", ""},
        {"404 Not Found", "404 Not Found"},
        {"500 Internal Server Error", "500 Internal Server Error"},
        // Not an error on most clients, but the device's download takes only a 200.
        {"204 No Content", "204 No Content"},
        // A status without a standard phrase keeps the server's.
        {"499 Client Went Away", "499 Client Went Away"},
    };
    for (const Case& c : cases)
    {
        OneShotServer server(Answer(c.statusLine, "X-Seat: east\r\n", "body"));
        Finished request(server.URL("/status"));
        EXPECT_TRUE(request.download->IsDone());
        EXPECT_EQ(c.error, ErrorOf(*request.download)) << c.statusLine;
        // The headers stay readable whatever the status.
        std::string headers = request.download->GetResponseHeaders();
        EXPECT_EQ(0u, headers.find("HTTP/1.1 " + c.statusLine + "\n")) << headers;
        EXPECT_NE(std::string::npos, headers.find("\nX-Seat: east\n")) << headers;
        EXPECT_EQ(c.error.empty() ? "body" : "", Text(*request.download)) << c.statusLine;
    }
}

TEST(PlatformWWW, HeadersOfTheFinalResponseAfterARedirect)
{
    ScriptedServer final({{{Answer("200 OK", "X-Final:  spaced \r\nX-Folded: a\r\n  b\r\n", "end"), 0}}});
    ScriptedServer first({{{"HTTP/1.1 302 Found\r\nLocation: " + final.URL("/final") +
                                "\r\nX-First: 1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                            0}}});
    Finished request(first.URL("/start"));
    EXPECT_EQ("", ErrorOf(*request.download));
    EXPECT_EQ("end", Text(*request.download));
    std::string headers = request.download->GetResponseHeaders();
    EXPECT_EQ(std::string::npos, headers.find("X-First"));
    EXPECT_NE(std::string::npos, headers.find("X-Final: spaced\n")) << headers;
    EXPECT_NE(std::string::npos, headers.find("X-Folded: a b\n")) << headers;
}

TEST(PlatformWWW, CredentialsAnswerAChallengeAndNeverShow)
{
    const std::string challenge =
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"table\"\r\nContent-Length: 0\r\n"
        "Connection: close\r\n\r\n";
    {
        ScriptedServer server({{{challenge, 0}}, {{Answer("200 OK", "", "welcome"), 0}}});
        std::string url = "http://ann:p%40ss@127.0.0.1:" + std::to_string(server.Port()) + "/hall?from=a@b";
        Finished request(url);
        EXPECT_EQ("", ErrorOf(*request.download));
        EXPECT_EQ("welcome", Text(*request.download));
        EXPECT_EQ(server.URL("/hall?from=a@b"), request.download->GetUrl());
        std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(2u, requests.size());
        EXPECT_NE(std::string::npos, requests[0].find("GET /hall?from=a@b HTTP/1.1"));
        EXPECT_EQ(std::string::npos, requests[0].find("Authorization"));
        // "ann:p@ss" in base64.
        EXPECT_NE(std::string::npos, requests[1].find("Authorization: Basic YW5uOnBAc3M="));
        EXPECT_EQ(std::string::npos, requests[1].find("ann:"));
    }
    {
        // A refused credential is not offered again: the second challenge fails.
        ScriptedServer server({{{challenge, 0}}, {{challenge, 0}}});
        std::string url = "http://ann:wrong@127.0.0.1:" + std::to_string(server.Port()) + "/hall";
        Finished request(url);
        EXPECT_EQ("401 Unauthorized", ErrorOf(*request.download));
        EXPECT_EQ(std::string::npos, std::string(request.download->GetUrl()).find("wrong"));
        EXPECT_EQ(2u, server.Requests().size());
    }
}

TEST(PlatformWWW, SlowAndChunkedBodiesReportProgressAndTimeLeft)
{
    {
        // Announced length: progress and the estimate follow the bytes.
        ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\ntile", 0},
                                {"", 300},
                                {"tile", 0}}});
        WWW* download = CreatePlatformWWW(server.URL("/slow"), nullptr, {}, false, 0, 0);
        EXPECT_TRUE(std::isinf(download->GetETA()));
        EXPECT_TRUE(HandOverUntil([&] { return download->GetProgress() > 0.0f; }));
        EXPECT_FALSE(download->IsDone());
        EXPECT_EQ(8u, download->GetExpectedSize());
        EXPECT_FLOAT_EQ(0.5f, download->GetProgress());
        double eta = download->GetETA();
        EXPECT_GT(eta, 0.0);
        EXPECT_FALSE(std::isinf(eta));
        EXPECT_EQ(0u, download->GetSize());
        EXPECT_TRUE(RunUntilDone(*download));
        EXPECT_EQ("tiletile", Text(*download));
        EXPECT_EQ(0.0, download->GetETA());
        EXPECT_EQ(1.0f, download->GetProgress());
        download->Release();
    }
    {
        // Chunked, no length: progress stays 0 until the end, the estimate is 0.
        ScriptedServer server(
            {{{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n4\r\nmahj\r\n", 0},
              {"3\r\nong\r\n", 300},
              {"0\r\n\r\n", 0}}});
        WWW* download = CreatePlatformWWW(server.URL("/chunked"), nullptr, {}, false, 0, 0);
        EXPECT_TRUE(HandOverUntil([&] { return !std::isinf(download->GetETA()); }));
        EXPECT_FALSE(download->IsDone());
        EXPECT_EQ(0.0f, download->GetProgress());
        EXPECT_EQ(0.0, download->GetETA());
        EXPECT_EQ(0u, download->GetExpectedSize());
        EXPECT_TRUE(RunUntilDone(*download));
        EXPECT_EQ("", ErrorOf(*download));
        EXPECT_EQ("mahjong", Text(*download));
        download->Release();
    }
}

TEST(PlatformWWW, PostsSendTheBodyAndReportUploadProgress)
{
    OneShotServer server(Answer("200 OK", "", "ok"));
    std::vector<uint8_t> body(3000, 'b');
    Finished request(server.URL("/post"), &body, {"A-Header: 1", "Content-Type: text/plain"});
    EXPECT_EQ("", ErrorOf(*request.download));
    EXPECT_EQ(1.0f, request.download->GetUploadProgress());
    std::string sent = server.Request();
    EXPECT_NE(std::string::npos, sent.find("Content-Length: 3000\r\n"));
    EXPECT_NE(std::string::npos, sent.find("A-Header: 1\r\n"));
    EXPECT_NE(std::string::npos, sent.find("Content-Type: text/plain\r\n"));
    EXPECT_EQ(std::string::npos, sent.find("Expect:"));
    EXPECT_EQ(std::string(3000, 'b'), sent.substr(sent.size() - 3000));

    // An empty body is a GET, without the headers.
    OneShotServer getServer(Answer("200 OK", "", "ok"));
    std::vector<uint8_t> empty;
    Finished get(getServer.URL("/empty"), &empty, {"A-Header: 1"});
    EXPECT_NE(std::string::npos, getServer.Request().find("GET /empty"));
    EXPECT_EQ(std::string::npos, getServer.Request().find("A-Header"));
}

TEST(PlatformWWW, BodiesPastTheCapEndOutOfMemory)
{
    URLLoaderSettings settings = GetURLLoaderSettings();
    settings.maxBodyBytes = 1000;
    SettingsScope scope(settings);
    struct Case
    {
        const char* name;
        std::string response;
    } cases[] = {
        // An announced length past the cap is refused before a byte is kept;
        // past 4 GiB it used to wrap the 32-bit size.
        {"announced", "HTTP/1.1 200 OK\r\nContent-Length: 4294967300\r\nConnection: close\r\n\r\nxxxx"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n7d0\r\n" +
                        std::string(2000, 'x') + "\r\n0\r\n\r\n"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        OneShotServer server(c.response);
        Finished request(server.URL("/big"));
        EXPECT_TRUE(request.download->IsDone()) << c.name;
        EXPECT_EQ("WWW: out of memory", ErrorOf(*request.download)) << c.name;
        EXPECT_NE(std::string::npos, console.Text().find("WWW: out of memory")) << c.name;
        EXPECT_EQ(0u, request.download->GetSize()) << c.name;
    }
}

TEST(PlatformWWW, TimeOutsAreDownloadErrors)
{
    URLLoaderSettings settings = GetURLLoaderSettings();
    settings.totalTimeoutSeconds = 1;
    SettingsScope scope(settings);
    ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\ntile", 0},
                            {"tile", 2500}}});
    Finished request(server.URL("/stalled"));
    EXPECT_TRUE(request.download->IsDone());
    EXPECT_NE(std::string::npos, ErrorOf(*request.download).find("imed out")) << ErrorOf(*request.download);
}

TEST(PlatformWWW, CancelEndsARunningDownloadOnlyBeforeItsEnd)
{
    {
        OneShotServer server(Answer("200 OK", "", "done"));
        Finished request(server.URL("/fast"));
        request.download->Cancel();
        EXPECT_TRUE(request.download->IsDone());
        EXPECT_EQ("", ErrorOf(*request.download));
        EXPECT_EQ("done", Text(*request.download));
    }
    {
        ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\ntile", 0},
                                {"tile", 1500}}});
        WWW* download = CreatePlatformWWW(server.URL("/slow"), nullptr, {}, false, 0, 0);
        EXPECT_TRUE(HandOverUntil([&] { return download->GetProgress() > 0.0f; }));
        download->Cancel();
        EXPECT_TRUE(RunUntilDone(*download));
        EXPECT_EQ("aborted", ErrorOf(*download));
        download->Release();
    }
}

// The transfer runs on the loader's thread, but the download shows nothing of
// it until the main thread takes it over; then it shows it in order.
TEST(PlatformWWW, TheTransferReachesTheDownloadOnlyThroughTheMainThread)
{
    ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Length: 8\r\nX-Seat: south\r\nConnection: close\r\n\r\nmahj", 0},
                            {"ong!", 400}}});
    WWW* download = CreatePlatformWWW(server.URL("/hand-over"), nullptr, {}, false, 0, 0);
    // Time enough for the head and the first bytes to reach the loader.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ("", download->GetResponseHeaders());
    EXPECT_EQ(0.0f, download->GetProgress());
    EXPECT_EQ(0u, download->GetExpectedSize());
    EXPECT_TRUE(std::isinf(download->GetETA()));
    download->LockPartialData();
    EXPECT_EQ(0u, download->GetPartialSize());
    download->UnlockPartialData();

    ASSERT_TRUE(HandOverUntil([&] { return download->GetProgress() > 0.0f; }));
    EXPECT_FALSE(download->IsDone());
    EXPECT_FLOAT_EQ(0.5f, download->GetProgress());
    EXPECT_NE(std::string::npos, download->GetResponseHeaders().find("\nX-Seat: south\n"));
    download->LockPartialData();
    EXPECT_EQ("mahj", std::string(reinterpret_cast<const char*>(download->GetPartialData()), download->GetPartialSize()));
    download->UnlockPartialData();

    // The end too waits for the hand-over.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_FALSE(download->IsDone());
    EXPECT_TRUE(RunUntilDone(*download));
    EXPECT_EQ("", ErrorOf(*download));
    EXPECT_EQ("mahjong!", Text(*download));
    EXPECT_EQ(1.0f, download->GetProgress());
    download->Release();
}

// Only a download with a web stream has anything to wait for on the main
// thread (its decompression); any other returns from its wait at once.
TEST(PlatformWWW, WaitingWithoutAWebStreamReturnsAtOnce)
{
    ScriptedServer server({{{"HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\ntile", 0},
                            {"tile", 1000}}});
    WWW* download = CreatePlatformWWW(server.URL("/wait"), nullptr, {}, false, 0, 0);
    ASSERT_TRUE(HandOverUntil([&] { return download->GetProgress() > 0.0f; }));
    download->WaitUntilDone();
    EXPECT_EQ(nullptr, download->GetWebStream());
    EXPECT_FALSE(download->IsDone());
    EXPECT_FLOAT_EQ(0.5f, download->GetProgress());
    // Let go of while its transfer still runs: the transfer is cut off.
    download->Release();
    UpdateWebDownloads();
}

TEST(PlatformWWW, TimeLeftEstimate)
{
    EXPECT_TRUE(std::isinf(EstimateTimeLeft(0, 100, 1.0)));
    EXPECT_FLOAT_EQ(1.0f, EstimateTimeLeft(50, 100, 1.0));
    // Elapsed time below 0.1 s counts as 0.1 s.
    EXPECT_FLOAT_EQ(0.1f, EstimateTimeLeft(50, 100, 0.0));
    EXPECT_EQ(0.0f, EstimateTimeLeft(150, 100, 1.0));
    EXPECT_EQ(0.0f, EstimateTimeLeft(50, 0, 1.0));
}
