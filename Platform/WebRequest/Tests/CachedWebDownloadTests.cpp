#include "Platform/WebRequest/CachedWebDownload.h"
#include "Platform/WebRequest/Tests/DownloadWaits.h"
#include "Platform/WebRequest/Tests/LoopbackServer.h"

#include "PlatformDependent/CommonWebPlugin/Checksums.h"
#include "PlatformDependent/CommonWebPlugin/TavroWebStream.h"
#include "PlatformDependent/CommonWebPlugin/WebStreamFormat.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Misc/Tests/AssetLoadingTestSupport.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
class CachedWebDownloadTest : public AssetFixture
{
protected:
    void SetUp() override
    {
        AssetFixture::SetUp();
        SetLibraryFolderPath(PathIn("Library"));
        GetCachingManager().GetCurrentCache()->WaitForScan();
        m_Bundle = WriteBundleFile("cab-source");
        std::vector<uint8_t> data = BuildWebStreamData({{"CAB-hero", m_Bundle}});
        WriteFileBytes(PathIn("hero.tavro3d"), BuildWebStreamFile(data, true, {uint32_t(data.size())}, 1));
        m_URL = "file://" + PathIn("hero.tavro3d");
        m_CRC = CRC32Finish(CRC32Update(CRC32Init(), m_Bundle.data(), m_Bundle.size()));
    }
    void TearDown() override
    {
        DestroyCachingManager();
        AssetFixture::TearDown();
    }

    struct Result
    {
        bool hasBundle;
        std::string error;
        std::string console;
        bool servedFromCache;
    };

    // One request as a script makes it: wait, take the bundle, close it.
    Result Request(const std::string& url, int version, uint32_t crc)
    {
        ConsoleCapture console;
        WWWCached* download = new WWWCached(url, version, crc);
        AssetBundle* bundle = download->GetAssetBundle();
        Result result{bundle != nullptr, download->GetError() ? download->GetError() : "", "",
                      download->IsServedFromCache()};
        EXPECT_TRUE(download->IsDone());
        if (bundle != nullptr)
        {
            EXPECT_EQ(1.0f, download->GetProgress());
            UnloadAssetBundleFiles(*bundle, true);
        }
        download->Release();
        result.console = console.Text();
        return result;
    }

    std::vector<UInt8> m_Bundle;
    std::string m_URL;
    uint32_t m_CRC = 0;
};
} // namespace

TEST_F(CachedWebDownloadTest, AMissIsDownloadedIntoTheCacheAndAHitIsServedFromIt)
{
    Result first = Request(m_URL, 1, m_CRC);
    EXPECT_TRUE(first.hasBundle) << first.error;
    EXPECT_TRUE(first.servedFromCache);
    EXPECT_NE(std::string::npos, first.console.find("starting www download: " + m_URL + "\n"));
    EXPECT_NE(std::string::npos, first.console.find("loading from cache: " + m_URL + "\n"));
    EXPECT_TRUE(GetCachingManager().IsVersionCached(m_URL, 1));

    Result second = Request(m_URL, 1, m_CRC);
    EXPECT_TRUE(second.hasBundle) << second.error;
    EXPECT_EQ(std::string::npos, second.console.find("starting www download"));
}

TEST_F(CachedWebDownloadTest, CredentialsOfTheURLStayOutOfLogsErrorsAndTheShownURL)
{
    OneShotServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    std::string url = "http://ann:secret@127.0.0.1:" + std::to_string(server.Port()) + "/hero.tavro3d";
    ConsoleCapture console;
    WWWCached* download = new WWWCached(url, 3, 0);
    EXPECT_EQ(nullptr, download->GetAssetBundle());
    EXPECT_EQ(server.URL("/hero.tavro3d"), download->GetUrl());
    ASSERT_NE(nullptr, download->GetError());
    EXPECT_EQ(std::string::npos, std::string(download->GetError()).find("secret"));
    download->Release();
    std::string text = console.Text();
    EXPECT_NE(std::string::npos, text.find("starting www download: " + server.URL("/hero.tavro3d"))) << text;
    EXPECT_EQ(std::string::npos, text.find("secret")) << text;
}

TEST_F(CachedWebDownloadTest, ACachedCopyFailingItsCRCIsDownloadedAgain)
{
    ASSERT_TRUE(Request(m_URL, 0, m_CRC).hasBundle);
    std::string cached = JoinPath(GetCachingManager().GetBundleFolder(m_URL, 0), "CAB-hero");
    std::vector<UInt8> tampered = m_Bundle;
    tampered[tampered.size() / 2] ^= 0xFF;
    WriteFileBytes(cached, tampered);

    Result again = Request(m_URL, 0, m_CRC);
    EXPECT_TRUE(again.hasBundle) << again.error;
    EXPECT_NE(std::string::npos, again.console.find("starting www download"));
    EXPECT_EQ(m_Bundle, ReadFileBytes(cached));
}

TEST_F(CachedWebDownloadTest, WithCachingDisabledTheBundleComesFromMemory)
{
    GetCachingManager().SetEnabled(false);
    ConsoleCapture console;
    WWWCached* download = new WWWCached(m_URL, 0, 0);
    AssetBundle* bundle = download->GetAssetBundle();
    ASSERT_NE(nullptr, bundle);
    ASSERT_NE(nullptr, download->GetInnerDownload());
    EXPECT_FALSE(download->GetInnerDownload()->IsForCache());
    EXPECT_FALSE(download->IsServedFromCache());
    EXPECT_FALSE(GetCachingManager().IsVersionCached(m_URL, 0));
    UnloadAssetBundleFiles(*bundle, true);
    download->Release();
}

TEST_F(CachedWebDownloadTest, FailuresReachTheScriptAsErrors)
{
    Result missing = Request("file://" + PathIn("absent.tavro3d"), 0, 0);
    EXPECT_FALSE(missing.hasBundle);
    EXPECT_NE("", missing.error);

    // A download that is no web stream never makes one: it ends without an
    // error, the cache has nothing under its URL, the download without the
    // cache gives no stream either, and so no bundle.
    WriteFileBytes(PathIn("text.tavro3d"), std::vector<UInt8>(300, 'x'));
    const std::string textURL = "file://" + PathIn("text.tavro3d");
    Result text = Request(textURL, 0, 0);
    EXPECT_FALSE(text.hasBundle);
    EXPECT_EQ("", text.error);
    const size_t first = text.console.find("starting www download: " + textURL + "\n");
    const size_t fromCache = text.console.find("loading from cache: " + textURL + "\n");
    const size_t second = text.console.find("starting www download: " + textURL + "\n", first + 1);
    const size_t failed = text.console.find("Failed to load asset bundle");
    EXPECT_TRUE(first < fromCache && fromCache < second && second < failed && failed != std::string::npos)
        << text.console;
    EXPECT_FALSE(GetCachingManager().IsVersionCached(textURL, 0));

    ConsoleCapture console;
    WWWCached* download = new WWWCached(m_URL, 0, 0);
    EXPECT_EQ(nullptr, download->GetData());
    EXPECT_EQ(0u, download->GetSize());
    EXPECT_EQ(2u, console.Count("WWWCached data can only be accessed using the assetBundle property!"));
    download->Cancel();
    EXPECT_TRUE(download->IsDone());
    download->Release();
}

TEST_F(CachedWebDownloadTest, AFileAlreadyOpenFromAnotherBundleIsReported)
{
    ASSERT_TRUE(Request(m_URL, 0, 0).hasBundle);
    std::string other = WriteBundle("other.tavro3d", {{"CAB-hero", m_Bundle}});
    AssetBundle* open = CreateAssetBundleFromFile(other);
    ASSERT_NE(nullptr, open);
    Result result = Request(m_URL, 0, 0);
    EXPECT_FALSE(result.hasBundle);
    EXPECT_EQ("Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.",
              result.error);
    EXPECT_EQ(std::string::npos, result.console.find("starting www download"));
    UnloadAssetBundleFiles(*open, true);
}

TEST_F(CachedWebDownloadTest, OverLoopbackHTTPAWholeDownloadIsCachedAndACutOneIsNot)
{
    std::vector<UInt8> file = ReadFileBytes(PathIn("hero.tavro3d"));
    std::string body(file.begin(), file.end());
    {
        OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body);
        Result whole = Request(server.URL("/bundles/hero.tavro3d"), 2, m_CRC);
        EXPECT_TRUE(whole.hasBundle) << whole.error;
        EXPECT_TRUE(whole.servedFromCache);
        EXPECT_TRUE(GetCachingManager().IsVersionCached(server.URL("/bundles/hero.tavro3d"), 2));
    }
    {
        // The connection ends halfway through the promised body.
        OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body.substr(0, body.size() / 2));
        Result cut = Request(server.URL("/bundles/cut.tavro3d"), 0, 0);
        EXPECT_FALSE(cut.hasBundle);
        EXPECT_NE("", cut.error);
        EXPECT_FALSE(GetCachingManager().IsVersionCached(server.URL("/bundles/cut.tavro3d"), 0));
        std::set<std::string> temp;
        ListDirectory(GetCacheFolderPath("Temp", false), temp);
        EXPECT_TRUE(temp.empty());
    }
}

// The download's assetBundle property for downloads that skip the cache:
// the bundle opens from the download's web stream, once per stream.
TEST_F(CachedWebDownloadTest, APlainDownloadGivesItsBundleFromItsStream)
{
    ConsoleCapture console;
    WWW* download = CreatePlatformWWW(m_URL, nullptr, {}, false, 0, 0);
    ASSERT_TRUE(RunUntilDone(*download));
    AssetBundle* bundle = GetAssetBundleFromWWW(*download);
    ASSERT_NE(nullptr, bundle) << console.Text();
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(kWWWTypePlatform, download->GetKind());
    ASSERT_NE(nullptr, GetAssetBundleMainAsset(*bundle));
    EXPECT_EQ(bundle, GetAssetBundleFromWWW(*download));
    EXPECT_FALSE(GetCachingManager().IsVersionCached(m_URL, 0));
    UnloadAssetBundleFiles(*bundle, true);
    download->Release();

    // A cached download takes the cache's way.
    WWWCached* cached = new WWWCached(m_URL, 3, m_CRC);
    bundle = GetAssetBundleFromWWW(*cached);
    ASSERT_NE(nullptr, bundle) << console.Text();
    EXPECT_TRUE(cached->IsServedFromCache());
    EXPECT_TRUE(GetCachingManager().IsVersionCached(m_URL, 3));
    UnloadAssetBundleFiles(*bundle, true);
    cached->Release();
}

// The stream is made with the delivery that completes the web stream header
// and then receives the whole download from its first byte; a download into
// the cache makes it with its URL, version and CRC, any other with the CRC
// alone. A download that ends inside the header never gets one.
TEST_F(CachedWebDownloadTest, AWebStreamIsMadeOnlyOnceItsHeaderIsComplete)
{
    std::vector<uint8_t> file = ReadFileBytes(PathIn("hero.tavro3d"));
    AssetBundleHeader header;
    ASSERT_EQ(kWebStreamParsed, ParseWebStreamHeader(header, file.data(), file.data() + file.size()));
    ASSERT_GT(header.headerSize, 20u);
    const std::string bytes(file.begin(), file.end());
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) +
                             "\r\nConnection: close\r\n\r\n";
    struct Case
    {
        const char* path;
        bool cached;
        uint32_t crc;
        const char* error;
    };
    const Case cases[] = {
        {"/cached.tavro3d", true, m_CRC, ""},
        {"/plain.tavro3d", false, m_CRC, ""},
        // The CRC reaches the stream without the cache request too.
        {"/checked.tavro3d", false, m_CRC ^ 1u, "CRC Mismatch"},
    };
    for (const Case& c : cases)
    {
        // The signature and a few fields first, the rest after a pause.
        ScriptedServer server({{{head + bytes.substr(0, 20), 0}, {bytes.substr(20), 400}}});
        ConsoleCapture console;
        WWW* download = CreatePlatformWWW(server.URL(c.path), nullptr, {}, c.cached, 5, c.crc);
        EXPECT_EQ(nullptr, download->GetWebStream()) << c.path << ": no byte has arrived";
        size_t arrived = 0;
        ASSERT_TRUE(HandOverUntil([&] {
            download->LockPartialData();
            arrived = download->GetPartialSize();
            download->UnlockPartialData();
            return arrived >= 20;
        }));
        ASSERT_EQ(20u, arrived) << c.path;
        EXPECT_EQ(nullptr, download->GetWebStream()) << c.path << ": the header is not complete yet";
        EXPECT_EQ(c.cached, download->IsForCache()) << c.path;
        // A priority set before the stream exists is the stream's when made.
        download->SetThreadPriority(Thread::kBelowNormalPriority);
        ASSERT_TRUE(RunUntilDone(*download)) << c.path;
        TavroWebStream* stream = download->GetWebStream();
        ASSERT_NE(nullptr, stream) << c.path;
        EXPECT_EQ(Thread::kBelowNormalPriority, stream->GetThread().GetPriority()) << c.path;
        EXPECT_EQ(c.cached ? server.URL(c.path) : "", stream->GetCachePath()) << c.path;
        EXPECT_EQ(c.cached ? 5 : 0, stream->GetCacheVersion()) << c.path;
        EXPECT_EQ(c.cached, GetCachingManager().IsVersionCached(server.URL(c.path), 5)) << c.path;
        const std::string error = download->GetError() != nullptr ? download->GetError() : "";
        EXPECT_EQ(0u, error.find(c.error)) << c.path << ": " << error;
        if (!c.cached && *c.error == '\0')
        {
            AssetBundle* bundle = GetAssetBundleFromWWW(*download);
            ASSERT_NE(nullptr, bundle) << console.Text();
            EXPECT_NE(nullptr, GetAssetBundleMainAsset(*bundle));
            UnloadAssetBundleFiles(*bundle, true);
        }
        download->Release();
    }
    {
        WriteFileBytes(PathIn("cut.tavro3d"), std::vector<UInt8>(file.begin(), file.begin() + 20));
        ConsoleCapture console;
        WWW* download = CreatePlatformWWW("file://" + PathIn("cut.tavro3d"), nullptr, {}, false, 0, 0);
        ASSERT_TRUE(RunUntilDone(*download));
        EXPECT_EQ(nullptr, download->GetWebStream());
        EXPECT_EQ(nullptr, GetAssetBundleFromWWW(*download));
        EXPECT_NE(std::string::npos, console.Text().find("Failed to load asset bundle")) << console.Text();
        download->Release();
    }
}

// The bundle of a download whose transfer still runs is not there yet: the
// property gives null at once, with no error and without waiting for the
// transfer, whether the stream's header has arrived or not; after the end it
// is the bundle.
TEST_F(CachedWebDownloadTest, TheBundleOfARunningDownloadIsNullAtOnce)
{
    std::vector<uint8_t> file = ReadFileBytes(PathIn("hero.tavro3d"));
    AssetBundleHeader header;
    ASSERT_EQ(kWebStreamParsed, ParseWebStreamHeader(header, file.data(), file.data() + file.size()));
    const std::string bytes(file.begin(), file.end());
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) +
                             "\r\nConnection: close\r\n\r\n";
    struct Case
    {
        const char* what;
        size_t first;
    } cases[] = {{"header not in yet", 20}, {"stream made", size_t(header.headerSize) + 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedServer server({{{head + bytes.substr(0, c.first), 0}, {bytes.substr(c.first), 1500}}});
        ConsoleCapture console;
        WWW* download = CreatePlatformWWW(server.URL("/held.tavro3d"), nullptr, {}, false, 0, 0);
        ASSERT_TRUE(HandOverUntil([&] {
            download->LockPartialData();
            size_t arrived = download->GetPartialSize();
            download->UnlockPartialData();
            return arrived >= c.first;
        }));
        EXPECT_EQ(c.first > header.headerSize, download->GetWebStream() != nullptr);
        EXPECT_FALSE(download->IsDataAvailable());
        EXPECT_EQ(nullptr, GetAssetBundleFromWWW(*download));
        // Had it waited, the transfer would have been taken in to its end.
        EXPECT_FALSE(download->IsDone());
        download->LockPartialData();
        EXPECT_EQ(c.first, download->GetPartialSize());
        download->UnlockPartialData();
        EXPECT_EQ("", console.Text());

        ASSERT_TRUE(RunUntilDone(*download));
        EXPECT_TRUE(download->IsDataAvailable());
        AssetBundle* bundle = GetAssetBundleFromWWW(*download);
        ASSERT_NE(nullptr, bundle) << console.Text();
        EXPECT_NE(nullptr, GetAssetBundleMainAsset(*bundle));
        UnloadAssetBundleFiles(*bundle, true);
        download->Release();
    }
}

// A body that decodes to more than its LZMA header declares, from a server
// that sends it with a CRC to check, into memory or into the cache: the
// download ends with the length error, gives no bundle and caches nothing.
TEST_F(CachedWebDownloadTest, ABodyLongerThanDeclaredFailsItsDownload)
{
    const std::string url = "file://" TAVRO_SOURCE_DIR "/PlatformDependent/CommonWebPlugin/Tests/Fixtures/"
                            "lzma-body-longer-than-declared.bin";
    for (bool cached : {false, true})
    {
        SCOPED_TRACE(cached ? "into the cache" : "in memory");
        ConsoleCapture console;
        WWW* download = CreatePlatformWWW(url, nullptr, {}, cached, 0, 1);
        ASSERT_TRUE(RunUntilDone(*download));
        ASSERT_NE(nullptr, download->GetWebStream());
        ASSERT_NE(nullptr, download->GetError());
        EXPECT_EQ("Bad file length.", std::string(download->GetError()));
        EXPECT_EQ(nullptr, GetAssetBundleFromWWW(*download));
        EXPECT_FALSE(GetCachingManager().IsVersionCached(url, 0));
        std::set<std::string> temp;
        ListDirectory(GetCacheFolderPath("Temp", false), temp);
        EXPECT_TRUE(temp.empty());
        download->Release();
    }
}

// Bytes that are no web stream make a plain download, with the cache request
// too: no stream is ever made, and the bytes are the download's.
TEST_F(CachedWebDownloadTest, BytesThatAreNoWebStreamNeverGetAStream)
{
    const std::string text(300, 'x');
    WriteFileBytes(PathIn("text.txt"), std::vector<UInt8>(text.begin(), text.end()));
    for (bool cached : {false, true})
    {
        WWW* download = CreatePlatformWWW("file://" + PathIn("text.txt"), nullptr, {}, cached, 2, 0);
        EXPECT_EQ(nullptr, download->GetWebStream()) << cached;
        ASSERT_TRUE(RunUntilDone(*download)) << cached;
        EXPECT_EQ(nullptr, download->GetWebStream()) << cached;
        EXPECT_EQ(nullptr, download->GetError()) << cached;
        EXPECT_EQ(cached, download->IsForCache());
        ASSERT_EQ(text.size(), download->GetSize()) << cached;
        EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(download->GetData()), download->GetSize()));
        download->Release();
    }
}

TEST_F(CachedWebDownloadTest, APlainDownloadThatFailedOrIsNoBundleGivesNone)
{
    struct Case
    {
        const char* file;
        const char* message;
    };
    WriteFileBytes(PathIn("text.txt"), std::vector<UInt8>(300, 'x'));
    const Case cases[] = {
        {"absent.tavro3d", "You are trying to load data from a www stream which had the following error when "
                           "downloading.\n"},
        {"text.txt", "Failed to load asset bundle"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        WWW* download = CreatePlatformWWW("file://" + PathIn(c.file), nullptr, {}, false, 0, 0);
        ASSERT_TRUE(RunUntilDone(*download)) << c.file;
        EXPECT_EQ(nullptr, GetAssetBundleFromWWW(*download)) << c.file;
        EXPECT_NE(std::string::npos, console.Text().find(c.message)) << c.file << ": " << console.Text();
        download->Release();
    }
}

// The bytes read under the partial-data lock on another thread (as an audio
// clip streaming from the download reads them) while the main thread takes
// in the transfer are always a prefix of the finished download.
TEST(PlatformWWWPartialData, ReadsUnderTheLockAreAPrefixOfTheDownload)
{
    std::string body(4 << 20, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = char((i * 7 + i / 4096) & 0xff);
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body);
    WWW* download = CreatePlatformWWW(server.URL("/big"), nullptr, {}, false, 0, 0);
    std::atomic<bool> stop{false};
    bool prefix = true;
    std::thread reader([&] {
        size_t lastSize = 0;
        while (!stop)
        {
            download->LockPartialData();
            size_t size = download->GetPartialSize();
            const uint8_t* data = download->GetPartialData();
            if (size < lastSize || (size > 0 && memcmp(data, body.data(), size) != 0))
                prefix = false;
            lastSize = size;
            download->UnlockPartialData();
        }
    });
    EXPECT_TRUE(RunUntilDone(*download));
    stop = true;
    reader.join();
    EXPECT_TRUE(prefix);
    EXPECT_EQ(nullptr, download->GetError());
    ASSERT_EQ(body.size(), download->GetPartialSize());
    EXPECT_EQ(0, memcmp(download->GetData(), body.data(), body.size()));
    download->Release();
}
