#include "Platform/WebRequest/WebRequest.h"
#include "Platform/WebRequest/Tests/LoopbackServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
class Collector : public URLLoaderDelegate
{
public:
    bool OnData(const uint8_t* bytes, size_t count, std::string&) override
    {
        body.append(reinterpret_cast<const char*>(bytes), count);
        return true;
    }
    void OnResponse(long code, int64_t, const std::string& text) override
    {
        status = code;
        headers = text;
    }
    void OnFinished(const std::string& text) override
    {
        error = text;
        ++finished;
    }
    std::string body;
    std::string headers;
    std::string error;
    long status = -1;
    int finished = 0;
};
} // namespace

TEST(URLLoader, UserInformationIsTakenFromTheAuthorityOnly)
{
    struct Case
    {
        const char* url;
        const char* stripped;
        const char* user;
        const char* password;
    } cases[] = {
        {"http://ann:se%40cret@127.0.0.1:8080/a?b=c", "http://127.0.0.1:8080/a?b=c", "ann", "se@cret"},
        {"http://ann@example.com/", "http://example.com/", "ann", ""},
        // An at sign in the path or the query is not user information.
        {"http://example.com/users/@me?mail=a@b", "http://example.com/users/@me?mail=a@b", "", ""},
        {"http://example.com/a:b@c", "http://example.com/a:b@c", "", ""},
        {"not a url", "not a url", "", ""},
    };
    for (const Case& c : cases)
    {
        std::string user = "x", password = "x";
        EXPECT_EQ(c.stripped, RemoveURLUserInfo(c.url, &user, &password)) << c.url;
        EXPECT_EQ(c.user, user) << c.url;
        EXPECT_EQ(c.password, password) << c.url;
    }
}

TEST(URLLoader, ReadsFilesAndLoopbackResponses)
{
    char path[] = "/tmp/tavro-url-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(5, write(fd, "tiles", 5));
    close(fd);
    {
        Collector collector;
        URLLoader loader(std::string("file://") + path, nullptr, {}, &collector);
        loader.Wait();
        EXPECT_EQ("", collector.error);
        EXPECT_EQ("tiles", collector.body);
        EXPECT_EQ(1, collector.finished);
    }
    unlink(path);

    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nmahj");
    Collector collector;
    URLLoader loader(server.URL("/table"), nullptr, {"X-Room: 7", "X-Evil: a\r\nX-Injected: 1"}, &collector);
    loader.Wait();
    EXPECT_EQ("", collector.error);
    EXPECT_EQ("mahj", collector.body);
    EXPECT_EQ(200, collector.status);
    // A GET sends none of the given headers.
    std::string request = server.Request();
    EXPECT_NE(std::string::npos, request.find("GET /table HTTP/1.1"));
    EXPECT_EQ(std::string::npos, request.find("X-Room"));

    OneShotServer postServer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    std::vector<uint8_t> body = {'s', 'e', 'a', 't'};
    Collector posted;
    URLLoader post(postServer.URL("/table"), &body, {"X-Room: 7", "X-Evil: a\r\nX-Injected: 1"}, &posted);
    post.Wait();
    EXPECT_EQ("", posted.error);
    request = postServer.Request();
    EXPECT_NE(std::string::npos, request.find("POST /table HTTP/1.1"));
    EXPECT_NE(std::string::npos, request.find("Content-Length: 4\r\n"));
    EXPECT_NE(std::string::npos, request.find("X-Room: 7"));
    EXPECT_EQ(std::string::npos, request.find("X-Injected"));
    EXPECT_EQ("seat", request.substr(request.size() - 4));
}

TEST(URLLoader, FailuresEndWithTheirError)
{
    {
        OneShotServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        Collector collector;
        URLLoader loader(server.URL("/missing"), nullptr, {}, &collector);
        loader.Wait();
        EXPECT_EQ("404 Not Found", collector.error);
    }
    {
        // The connection closes before the promised body is complete.
        OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort");
        Collector collector;
        URLLoader loader(server.URL("/cut"), nullptr, {}, &collector);
        loader.Wait();
        EXPECT_NE("", collector.error);
        EXPECT_EQ(1, collector.finished);
    }
    for (const char* url : {"dict://127.0.0.1:1/x", "gopher://127.0.0.1:1/x", "not a url"})
    {
        Collector collector;
        URLLoader loader(url, nullptr, {}, &collector);
        loader.Wait();
        EXPECT_NE("", collector.error) << url;
        EXPECT_EQ("", collector.body) << url;
    }
    {
        // A redirect to a local file is not followed.
        OneShotServer server("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        Collector collector;
        URLLoader loader(server.URL("/redirect"), nullptr, {}, &collector);
        loader.Wait();
        EXPECT_NE("", collector.error);
        EXPECT_EQ(std::string::npos, collector.body.find("root:"));
    }
}
