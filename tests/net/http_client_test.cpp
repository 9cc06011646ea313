/*
 * Tests the HTTP client from makeHttpClient against a local echo server. The server answers each
 * request with a JSON object holding the method, path, headers and body it received, and readEcho
 * turns that answer back into an Echo so a test can compare what was really sent. Other tests
 * cover status handling, time limits, refused ports, cancellation, the answer size cap, one client
 * shared by several threads and certificate checking. The MissingLibcurl fixture puts replacement
 * library files first on the library path of a separate probe program and checks what the client
 * reports for each send when the library cannot be used.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "net/json.h"
#include "net/json_fields.h"
#include "tests/net/process_run.h"
#include "tests/support/http_echo_server.h"
#include "tests/support/temp_dir.h"

namespace chess::net {
namespace {

using Clock = std::chrono::steady_clock;
using chess::testing::HttpEchoServer;
using chess::testing::TempDir;

// Measures on the monotonic steady clock, so a change to the system clock during a test cannot
// shift the timing checks.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What the echo server saw of one request.
struct Echo {
    std::string method;
    std::string path;
    // Header names are the keys; every test here looks them up by their lower-case name.
    JsonObject headers;
    std::string body;

    // Gives an empty optional when the header is absent or is not a JSON string, so a test can
    // assert that a header was not sent at all.
    std::optional<std::string> header(const char* name) const { return jsonString(headers, name); }
};

// On a body that is not a JSON object this records a failure but still returns an empty Echo, so
// the caller's own checks go on and fail with their own messages.
Echo readEcho(const HttpResponse& response) {
    Echo echo;
    const auto object = parseJsonObject(response.body, nullptr);
    if (!object) {
        ADD_FAILURE() << "not an echo: " << response.body.substr(0, 200);
        return echo;
    }
    echo.method = jsonString(*object, "method").value_or("");
    echo.path = jsonString(*object, "path").value_or("");
    echo.body = jsonString(*object, "body").value_or("");
    const auto it = object->find("headers");
    // The headers field is a nested object kept as its raw text, so it is parsed a second time; a
    // missing or unreadable headers object leaves headers empty.
    if (it != object->end()) echo.headers = parseJsonObject(it->second.text, nullptr).value_or(JsonObject{});
    return echo;
}

TEST(HttpClient, SendsEachMethodWithItsBodyTypeAndToken) {
    HttpEchoServer server;
    const auto client = makeHttpClient();
    // The last three columns are what the server must receive: the body, the content-type and the
    // content-length, where nullopt means the header is absent.
    struct Case {
        const char* method;
        const char* body;
        const char* contentType;
        const char* token;
        const char* sentBody;
        std::optional<std::string> sentType;
        std::optional<std::string> sentLength;
    };
    // POST and PUT send their body and a length even when the body is empty ("0"), while DELETE
    // and GET drop the body and send no length; a non-empty contentType is still sent with any
    // method.
    const Case cases[] = {
        {"POST", "", "", "", "", std::nullopt, "0"},
        {"POST", "a=1&b=2", "application/x-www-form-urlencoded", "t", "a=1&b=2", "application/x-www-form-urlencoded",
         "7"},
        {"PUT", "{\"a\":1}", "application/json", "tok", "{\"a\":1}", "application/json", "7"},
        {"PUT", "", "", "", "", std::nullopt, "0"},
        {"DELETE", "dropped", "", "tok", "", std::nullopt, std::nullopt},
        {"DELETE", "dropped", "application/json", "", "", "application/json", std::nullopt},
        {"GET", "", "text/plain", "", "", "text/plain", std::nullopt},
        {"GET", "ignored", "", "abc.def", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Tags any failure in this pass with its case, since the same assertions run for all eight
        // rows.
        SCOPED_TRACE(std::string(c.method) + " body '" + c.body + "' type '" + c.contentType + "'");
        HttpRequest request;
        request.method = c.method;
        request.url = server.url("/api/v1/thing?x=1");
        request.body = c.body;
        request.contentType = c.contentType;
        request.bearerToken = c.token;
        const HttpResponse response = client->send(request);
        ASSERT_EQ(response.status, 200) << response.error;
        EXPECT_EQ(response.error, "");
        const Echo echo = readEcho(response);
        EXPECT_EQ(echo.method, c.method);
        EXPECT_EQ(echo.path, "/api/v1/thing?x=1");
        EXPECT_EQ(echo.body, c.sentBody);
        EXPECT_EQ(echo.header("content-type"), c.sentType);
        EXPECT_EQ(echo.header("content-length"), c.sentLength);
        // An empty token means no Authorization header; otherwise the header is the token after
        // "Bearer ", so "tok" gives "Bearer tok".
        EXPECT_EQ(echo.header("authorization"),
                  *c.token ? std::optional<std::string>(std::string("Bearer ") + c.token) : std::nullopt);
        // These two headers are expected on every request, whatever the method or body.
        EXPECT_EQ(echo.header("accept"), "application/json");
        EXPECT_EQ(echo.header("user-agent"), "Zirn Chess");
    }
}

TEST(HttpClient, PostFormSendsAFormWithoutToken) {
    HttpEchoServer server;
    // The form text goes out as given, with no further encoding: the echoed body still holds
    // "%20".
    const HttpResponse response = makeHttpClient()->postForm(server.url("/token"), "grant_type=refresh_token&x=%20");
    ASSERT_EQ(response.status, 200) << response.error;
    const Echo echo = readEcho(response);
    EXPECT_EQ(echo.method, "POST");
    EXPECT_EQ(echo.body, "grant_type=refresh_token&x=%20");
    EXPECT_EQ(echo.header("content-type"), "application/x-www-form-urlencoded");
    // postForm never adds a bearer token.
    EXPECT_EQ(echo.header("authorization"), std::nullopt);
}

TEST(HttpClient, EveryStatusIsAnAnswerAndRedirectsAreNotFollowed) {
    HttpEchoServer server;
    const auto client = makeHttpClient();
    // The echo server answers with the status named in the query, and the location parameter is
    // there to invite a redirect.
    for (const int status : {302, 401, 404, 500}) {
        HttpRequest request;
        request.url = server.url("/start?status=" + std::to_string(status) + "&location=/elsewhere");
        const HttpResponse response = client->send(request);
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.error, "");
        // The echoed path is still /start, so the 302 answer was returned as is and /elsewhere was
        // never requested.
        EXPECT_EQ(readEcho(response).path, "/start?status=" + std::to_string(status) + "&location=/elsewhere");
    }
}

TEST(HttpClient, UnwiredClientRefusesApiRequests) {
    // A subclass that overrides only postForm keeps the base send, which must refuse with status
    // 0, an empty body and a fixed error text.
    struct FormOnly : HttpClient {
        HttpResponse postForm(const std::string&, const std::string&) override { return {}; }
    } client;
    HttpRequest request;
    request.url = "http://127.0.0.1:1/";
    const HttpResponse response = client.send(request);
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(response.error, "this client sends no API requests");
}

TEST(HttpClient, ServerTooSlowGivesTimeoutNearTheLimit) {
    HttpEchoServer server;
    HttpRequest request;
    // The server waits 10 s before answering, while the request allows only 700 ms.
    request.url = server.url("/?sleep=10000");
    request.timeoutMs = 700;
    const auto start = Clock::now();
    const HttpResponse response = makeHttpClient()->send(request);
    const double seconds = secondsSince(start);
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(response.error, "curl: Timeout was reached");
    // The lower bound shows the 700 ms limit was really waited out rather than failing at once;
    // the upper bound leaves room for a slow machine.
    EXPECT_GE(seconds, 0.6);
    EXPECT_LT(seconds, 5.0);
}

TEST(HttpClient, RefusedPortGivesCouldNotConnect) {
    // A socket bound to a port but not listening: the system refuses connections to it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A zeroed sin_port asks the system for any free port, and getsockname then reads back which
    // one it chose.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    const HttpResponse response = makeHttpClient()->send(request);
    ::close(fd);
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.error, "curl: Couldn't connect to server");
}

TEST(HttpClient, CancelFlagEndsTheTransfer) {
    HttpEchoServer server;
    std::atomic<bool> cancel{false};
    HttpRequest request;
    // Without the flag this transfer would take 15 s; the time is measured from the moment the
    // flag is set until send returns.
    request.url = server.url("/?sleep=15000");
    request.cancel = &cancel;
    std::optional<HttpResponse> response;
    // The sender thread writes response, and the main thread reads it only after join, which
    // orders the two accesses.
    std::thread sender([&] { response = makeHttpClient()->send(request); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the request is in flight
    const auto set = Clock::now();
    cancel = true;
    sender.join();
    const double seconds = secondsSince(set);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 0);
    EXPECT_EQ(response->body, "");
    // rfind at position 0 only checks that the error starts with "curl: ", so the exact libcurl
    // message for a cancel is left open.
    EXPECT_EQ(response->error.rfind("curl: ", 0), 0u) << response->error;
    // The client looks at the flag every 50 ms while it waits; the rest is room for a loaded
    // machine (the easy interface alone took up to a second).
    EXPECT_LT(seconds, 1.0);
}

TEST(HttpClient, AnswerBodyIsLimited) {
    HttpEchoServer server;
    const auto client = makeHttpClient();
    HttpRequest request;
    // A body of exactly kMaxAnswerBytes arrives whole, so the cap is inclusive.
    request.url = server.url("/?size=" + std::to_string(kMaxAnswerBytes));
    HttpResponse response = client->send(request);
    EXPECT_EQ(response.status, 200) << response.error;
    EXPECT_EQ(response.body.size(), kMaxAnswerBytes);

    request.url = server.url("/?size=" + std::to_string(kMaxAnswerBytes + 1));
    response = client->send(request);
    // One byte over the cap fails the whole request: status 0, no partial body, and a libcurl
    // error.
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(response.error.rfind("curl: ", 0), 0u) << response.error;
}

TEST(HttpClient, OneClientServesSeveralThreads) {
    HttpEchoServer server;
    const auto client = makeHttpClient();
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes only its own element and the vector
    // never reallocates under them.
    std::vector<HttpResponse> responses(6);
    for (std::size_t i = 0; i < responses.size(); ++i)
        threads.emplace_back([&, i] {
            HttpRequest request;
            request.method = "PUT";
            request.url = server.url("/?sleep=100");
            request.body = "request " + std::to_string(i);
            responses[i] = client->send(request);
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < responses.size(); ++i) {
        ASSERT_EQ(responses[i].status, 200) << responses[i].error;
        // Each echoed body must carry its own index, showing that answers were not mixed between
        // threads sharing the client.
        EXPECT_EQ(readEcho(responses[i]).body, "request " + std::to_string(i));
    }
}

TEST(HttpClient, SelfSignedCertificateIsRefused) {
    TempDir folder;
    const std::string cert = (folder.path / "cert.pem").string(), key = (folder.path / "key.pem").string();
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                                " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
    HttpEchoServer server(cert, key);
    HttpRequest request;
    request.url = server.url("/");
    const HttpResponse response = makeHttpClient()->send(request);
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
    // No authority the client trusts signed that certificate, so the handshake is refused before
    // any HTTP status exists.
    EXPECT_EQ(response.error, "curl: SSL peer certificate or SSH remote key was not OK");
}

// Stand-in libcurl files in a folder of their own, put first on LD_LIBRARY_PATH of the sender.
class MissingLibcurl : public ::testing::Test {
protected:
    // A shared library built from C source into both stand-in names.
    void buildStandIn(const std::string& source) {
        const std::string sourcePath = (folder_.path / "stand_in.c").string();
        std::ofstream(sourcePath) << source;
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"}) {
            const std::string command =
                std::string(ZIRN_C_COMPILER) + " -shared -fPIC -o " + (folder_.path / name).string() + " " + sourcePath;
            // A failed ASSERT in a void helper returns only from the helper; the calling test goes
            // on and fails on its own later checks.
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
    }

    chess::testing::ProcessResult sendTwice(std::map<std::string, std::string> env = {}) {
        env["LD_LIBRARY_PATH"] = folder_.path.string();
        return chess::testing::runProcess({ZIRN_SEND_PROBE, "http://127.0.0.1:1/", "2"}, env);
    }

    TempDir folder_;
};

// Lines of the text that contain the piece.
int countLines(const std::string& text, const std::string& piece) {
    // The end of each line is clamped to text.size(), so a last line without a newline still
    // counts; for "a x\nb\nx" and the piece "x" the lines are "a x", "b" and "x", giving 2.
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (text.substr(start, end - start).find(piece) != std::string::npos) ++count;
        start = end + 1;
    }
    return count;
}

TEST_F(MissingLibcurl, GarbageFilesAreNotFoundOnceForTheRun) {
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4"})
        std::ofstream(folder_.path / name) << "not a library";
    // LD_DEBUG=libs makes the loader log each library search to stderr, and that log is what the
    // counts below read.
    const auto result = sendTwice({{"LD_DEBUG", "libs"}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Both sends give status 0 and the same "not found" text, with the first name in it.
    EXPECT_EQ(result.out, "0 libcurl.so.4 not found\n0 libcurl.so.4 not found\n");
    // Exactly one search line for each name across both sends shows the client tries each name
    // once per run and reuses that result on the second send; the trailing space limits the match
    // to that exact name.
    EXPECT_EQ(countLines(result.err, "find library=libcurl.so.4 "), 1) << result.err;
    EXPECT_EQ(countLines(result.err, "find library=libcurl-gnutls.so.4 "), 1) << result.err;
}

TEST_F(MissingLibcurl, LibraryWithoutSomeFunctionsLacksAFunction) {
    // This library loads but defines only two of the functions the client uses, so both sends
    // report a missing function.
    buildStandIn("void* curl_easy_init(void) { return 0; }\nint curl_easy_perform(void* h) { return 0; }\n");
    const auto result = sendTwice();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "0 libcurl.so.4 lacks a function\n0 libcurl.so.4 lacks a function\n");
}

TEST_F(MissingLibcurl, InitWithoutHandleFails) {
    // Every function the client uses is defined here and reports success, but curl_easy_init gives
    // a null handle, which each send must report as a failure.
    buildStandIn(
        "typedef struct curl_slist curl_slist;\n"
        "void* curl_easy_init(void) { return 0; }\n"
        "int curl_easy_setopt(void* h, int o, ...) { return 0; }\n"
        "int curl_easy_perform(void* h) { return 0; }\n"
        "int curl_easy_getinfo(void* h, int i, ...) { return 0; }\n"
        "void curl_easy_cleanup(void* h) {}\n"
        "const char* curl_easy_strerror(int c) { return \"\"; }\n"
        "curl_slist* curl_slist_append(curl_slist* l, const char* s) { return l; }\n"
        "void curl_slist_free_all(curl_slist* l) {}\n"
        "int curl_global_init(long f) { return 0; }\n");
    const auto result = sendTwice();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "0 curl_easy_init failed\n0 curl_easy_init failed\n");
}

}  // namespace
}  // namespace chess::net
