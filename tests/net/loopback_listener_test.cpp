/*
 * Tests the loopback listener that takes the login redirect, along with the helpers that build its
 * result pages and HTTP answers. Each fixture test opens a listener in SetUp and starts
 * `waitForCallback` on its own thread with `startWait`. The test thread then plays the browser
 * through `LoopbackClient` connections and finally reads the `Wait` the future yields. The shared
 * `cancel` flag and the fixture's `page` are read by the waiting thread while the test thread sets
 * them. The tests check which requests end the wait, which get a 404 and keep it going, and how
 * long idle, half-sent, reset or cancelled connections take.
 */
#include "net/loopback_listener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "net/result_page.h"
#include "tests/net/loopback_client.h"

namespace chess::net {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::askListener;
using testing::getRequest;
using testing::LoopbackClient;

// The exact bytes of every 404: an empty body with `Content-Length: 0` and `Connection: close`, so
// a client's `readAll` ends when the listener closes.
const std::string kNotFound =
    "HTTP/1.1 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
    "Connection: close\r\nContent-Length: 0\r\n\r\n";

// Builds the expected 200 answer around `page`, with its length in bytes: for "é", `page.size()`
// is 2, so the header reads `Content-Length: 2`.
std::string okAnswer(const std::string& page) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Connection: close\r\nContent-Length: " +
           std::to_string(page.size()) + "\r\n\r\n" + page;
}

// A wait running on its own thread, as it runs on the account's worker.
struct Wait {
    // Stays empty when the wait ends without an accepted callback.
    std::optional<Callback> callback;
    // Starts as a marker so a test can tell whether `waitForCallback` wrote an error; a successful
    // wait leaves it unchanged.
    std::string error = "untouched";
};

class Listener : public ::testing::Test {
protected:
    // `open` reports success with an empty string, so any other text fails the test and shows the
    // reason.
    void SetUp() override { ASSERT_EQ(listener.open(), ""); }

    std::future<Wait> startWait(std::int64_t waitMs = 60000, CallbackHandler handler = {}) {
        // With no handler given, every callback is answered with the fixture's current `page` and
        // accepted, which ends the wait. The lambda reads `page` through `this` when it is called,
        // so the loop in the first listener test can change it before each wait.
        if (!handler) handler = [this](const Callback&) { return CallbackReply{page, true}; };
        return std::async(std::launch::async, [this, waitMs, handler] {
            Wait w;
            // The error text goes into the `Wait` that the future hands back, so the test thread
            // reads it only after `get()`.
            w.callback = listener.waitForCallback(waitMs, cancel, handler, &w.error);
            return w;
        });
    }

    LoopbackListener listener;
    // Atomic because the test thread sets it while the waiting thread polls it.
    std::atomic<bool> cancel{false};
    std::string page = loginResultText(true);
};

TEST(ResultPage, HeadIsFixedAndTheMessageGoesInUnchanged) {
    const std::string empty = resultPage("");
    // The page with an empty message splits into a fixed head of 263 bytes ending at `<p>` and the
    // 18-byte tail `</p></body></html>`.
    ASSERT_EQ(empty.size(), 263u + 18u);
    EXPECT_TRUE(empty.ends_with("<h1>Zirn Chess</h1><p></p></body></html>"));
    EXPECT_TRUE(empty.starts_with("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"));
    // The message is inserted between head and tail without escaping: "a<b" is placed as given.
    EXPECT_EQ(resultPage("a<b"), empty.substr(0, 263) + "a<b</p></body></html>");
}

TEST(ResultPage, Messages) {
    EXPECT_EQ(loginResultText(true),
              resultPage("You are logged in. You can close this tab and go back to Zirn Chess."));
    EXPECT_EQ(loginResultText(false),
              resultPage("Logging in did not finish. You can close this tab and try again in Zirn Chess."));
    EXPECT_EQ(notDeletedText(),
              resultPage("Your account was not deleted. You can close this tab and go back to Zirn Chess."));
}

TEST(HttpResponse, ThreeDigitStatusAndByteLength) {
    EXPECT_EQ(httpResponse(404, "Not Found", ""), kNotFound);
    // The two-byte "é" must give a length of 2, which shows that Content-Length counts bytes.
    EXPECT_EQ(httpResponse(200, "OK", "é"), okAnswer("é"));
    // The status is written with three digits, so 7 becomes "007".
    EXPECT_TRUE(httpResponse(7, "X", "").starts_with("HTTP/1.1 007 X\r\n"));
}

TEST_F(Listener, EachPageIsAnsweredByteForByteAndTheCallbackReturned) {
    for (const std::string& shown : {loginResultText(true), loginResultText(false), notDeletedText()}) {
        page = shown;
        auto wait = startWait();
        const std::string answer =
            askListener(listener.port(),
                        getRequest("/callback?code=c%2B1&state=s+t&iss=http%3A%2F%2Fx") + "Accept: text/html\r\n\r\n");
        EXPECT_EQ(answer, okAnswer(shown));
        const Wait w = wait.get();
        ASSERT_TRUE(w.callback);
        EXPECT_EQ(w.callback->code, "c+1");
        EXPECT_EQ(w.callback->state, "s t");
        EXPECT_EQ(w.callback->iss, "http://x");
        EXPECT_EQ(w.error, "untouched");
    }
}

TEST_F(Listener, ACallbackWithoutQueryIsAnAllEmptyCallback) {
    auto wait = startWait();
    EXPECT_EQ(askListener(listener.port(), getRequest("/callback")), okAnswer(page));
    const Wait w = wait.get();
    ASSERT_TRUE(w.callback);
    // Concatenating the four fields checks in one comparison that each of them is empty.
    EXPECT_EQ(w.callback->code + w.callback->state + w.callback->iss + w.callback->error, "");
}

TEST_F(Listener, StrayRequestsGetNotFoundAndTheWaitGoesOn) {
    auto wait = startWait();
    // Each request is refused for one reason: another path, a POST, a lowercase method, a trailing
    // slash, a capital letter in the path, a cut request line, or a bad percent escape in the
    // query.
    const std::vector<std::string> strays = {
        getRequest("/favicon.ico"),
        "POST /callback?code=c&state=s HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
        "get /callback?code=c&state=s HTTP/1.1\r\n\r\n",
        getRequest("/callback/?code=c&state=s"),
        getRequest("/Callback?code=c&state=s"),
        "GE\r\n\r\n",
        getRequest("/callback?code=%zz"),
    };
    for (const std::string& request : strays) EXPECT_EQ(askListener(listener.port(), request), kNotFound) << request;
    // A zero-length wait that reports timeout proves that none of the strays ended the wait.
    EXPECT_EQ(wait.wait_for(0s), std::future_status::timeout);
    EXPECT_EQ(askListener(listener.port(), getRequest("/callback?code=c&state=s")), okAnswer(page));
    EXPECT_EQ(wait.get().callback->code, "c");
}

TEST_F(Listener, ARedirectTheHandlerDoesNotOwnGetsItsPageAndTheWaitGoesOn) {
    // The reply's second field decides whether the wait ends. State "other" gets the failure page
    // and leaves the wait running, and only "mine" ends it.
    auto wait = startWait(60000, [](const Callback& cb) {
        return CallbackReply{loginResultText(cb.state == "mine"), cb.state == "mine"};
    });
    EXPECT_EQ(askListener(listener.port(), getRequest("/callback?code=c&state=other")),
              okAnswer(loginResultText(false)));
    EXPECT_EQ(wait.wait_for(0s), std::future_status::timeout);
    EXPECT_EQ(askListener(listener.port(), getRequest("/callback?code=c&state=mine")), okAnswer(loginResultText(true)));
    EXPECT_EQ(wait.get().callback->state, "mine");
}

TEST_F(Listener, AnUnendedRequestLineIsClosedWithoutAnswer) {
    auto wait = startWait();
    // 9000 bytes with no line end are closed with no answer, and the next well-formed request on a
    // new connection is still served.
    EXPECT_EQ(askListener(listener.port(), std::string(9000, 'G')), "");
    EXPECT_EQ(askListener(listener.port(), getRequest("/callback?state=s")), okAnswer(page));
    EXPECT_TRUE(wait.get().callback);
}

TEST_F(Listener, ALoneSilentConnectionIsDroppedAfterFiveSecondsAndTheWaitGoesOn) {
    auto wait = startWait();
    LoopbackClient silent(listener.port());
    const auto start = Clock::now();
    // A patience of 20 s is far above the expected drop, so the empty result comes from the
    // listener closing the connection and not from `readAll` giving up.
    EXPECT_EQ(silent.readAll(20000), "");
    const auto dropped = Clock::now() - start;
    // The 100 ms slack under five seconds allows for timer rounding, and the upper bound of 10 s
    // catches a listener that never drops the connection.
    EXPECT_GE(dropped, 4900ms);
    EXPECT_LT(dropped, 10s);
    EXPECT_EQ(wait.wait_for(0s), std::future_status::timeout);
    EXPECT_EQ(askListener(listener.port(), getRequest("/callback?state=s")), okAnswer(page));
    EXPECT_TRUE(wait.get().callback);
}

// Connections that send nothing, or half a request line, hold up nothing but themselves: the
// browser's redirect, a stray request and a cancel all get through while they are open.
TEST_F(Listener, OpenConnectionsHoldUpNeitherARedirectNorACancel) {
    auto wait = startWait();
    std::vector<std::unique_ptr<LoopbackClient>> idle;
    // Twenty connections that send nothing, plus one with half a request line, stay open for the
    // rest of the first part of this test.
    for (int i = 0; i < 20; ++i) idle.push_back(std::make_unique<LoopbackClient>(listener.port()));
    LoopbackClient half(listener.port());
    half.send("GET /callback?code=half&state=s");

    // Served while every other connection is still open: well before any of them timed out.
    auto stray =
        std::async(std::launch::async, [&] { return askListener(listener.port(), getRequest("/favicon.ico")); });
    // With 21 connections open, serving them one by one would take far longer than 3 s even at a
    // one-second yield each.
    ASSERT_EQ(stray.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(stray.get(), kNotFound);
    auto browser =
        std::async(std::launch::async, [&] { return askListener(listener.port(), getRequest("/callback?code=c")); });
    ASSERT_EQ(browser.wait_for(3s), std::future_status::ready) << "the redirect waited behind idle connections";
    EXPECT_EQ(browser.get(), okAnswer(page));
    const Wait w = wait.get();
    ASSERT_TRUE(w.callback);
    EXPECT_EQ(w.callback->code, "c");
    // The half request was still open when the wait ended, and it is closed with no answer at all.
    EXPECT_EQ(half.readAll(), "") << "the wait ended; the unfinished request gets no answer";

    auto second = startWait();
    LoopbackClient silent(listener.port());
    EXPECT_EQ(askListener(listener.port(), getRequest("/favicon.ico")), kNotFound);  // `silent` was taken first
    const auto start = Clock::now();
    // `silent` is still open, so the cancel must get through while a connection waits for bytes.
    cancel = true;
    ASSERT_EQ(second.wait_for(3s), std::future_status::ready);
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_EQ(second.get().error, "cancelled");
}

// A connection that sends nothing yields after about a second while another one waits; alone,
// it would have its five.
TEST_F(Listener, AnIdleConnectionGivesWayAfterASecondWhenAnotherWaits) {
    // `idle` connects before `half`, so while `half` waits behind it, `idle` is dropped after
    // about one second instead of five.
    auto wait = startWait();
    LoopbackClient idle(listener.port());
    const auto start = Clock::now();
    LoopbackClient half(listener.port());
    half.send("GET /callback?code=late&state=s");
    // Measured from just before `half` connected, the drop must fall between 0.9 s and 4 s.
    EXPECT_EQ(idle.readAll(20000), "");
    const auto dropped = Clock::now() - start;
    EXPECT_GE(dropped, 900ms);
    EXPECT_LT(dropped, 4s);
    // The rest of the request line arrives after `idle` was dropped, and the listener still joins
    // it to the earlier part: the code read back is "late".
    half.send(" HTTP/1.1\r\n\r\n");
    EXPECT_EQ(half.readAll(), okAnswer(page));
    EXPECT_EQ(wait.get().callback->code, "late");
}

TEST_F(Listener, CancelEndsAWaitWithinOneSlice) {
    auto wait = startWait();
    // The short sleep lets the waiting thread get into its wait before the flag is set.
    std::this_thread::sleep_for(50ms);
    const auto start = Clock::now();
    cancel = true;
    ASSERT_EQ(wait.wait_for(5s), std::future_status::ready);
    // Cancelling must take effect within 500 ms, well below the 5 s the future is given.
    EXPECT_LT(Clock::now() - start, 500ms);
    EXPECT_EQ(wait.get().error, "cancelled");
}

TEST_F(Listener, ImmediateEnds) {
    std::string error;
    // With no time left and nothing arriving, the empty handler is never called, and the wait
    // reports "timed out".
    EXPECT_FALSE(listener.waitForCallback(0, cancel, {}, &error));
    EXPECT_EQ(error, "timed out");
    cancel = true;
    // When the deadline is zero and `cancel` is set, "cancelled" is reported rather than "timed
    // out".
    EXPECT_FALSE(listener.waitForCallback(0, cancel, {}, &error));
    EXPECT_EQ(error, "cancelled");
    listener.close();
    EXPECT_EQ(listener.fd(), -1);
    EXPECT_EQ(listener.port(), 0);
    // After `close`, the descriptor is -1 and the port is 0, and a wait fails at once with "not
    // listening" even with time left.
    EXPECT_FALSE(listener.waitForCallback(1000, cancel, {}, &error));
    EXPECT_EQ(error, "not listening");
    listener.close();  // twice is fine
}

TEST_F(Listener, ADeadlineEndsTheWait) {
    const auto start = Clock::now();
    const Wait w = startWait(300).get();
    EXPECT_EQ(w.error, "timed out");
    const auto waited = Clock::now() - start;
    // A 300 ms deadline may end up to 10 ms early through clock rounding, and must not overrun by
    // seconds.
    EXPECT_GE(waited, 290ms);
    EXPECT_LT(waited, 3s);
}

TEST_F(Listener, OpeningAgainClosesTheFirstSocket) {
    const int firstPort = listener.port();
    ASSERT_EQ(listener.open(), "");
    EXPECT_NE(listener.port(), firstPort);
    // Opening again leaves nothing listening on the first port, so connecting there throws.
    EXPECT_THROW(LoopbackClient{firstPort}, std::runtime_error);
}

TEST_F(Listener, ClientsThatResetDoNotEndTheProcess) {
    auto wait = startWait();
    for (int i = 0; i < 20; ++i) {
        LoopbackClient rude(listener.port());
        rude.send(getRequest(i % 2 ? "/favicon.ico" : "/elsewhere"));
        // The reset turns the listener's later write into an error on a dead connection. Such a
        // write can raise SIGPIPE, whose default action ends the process, so the last request
        // shows that the listener kept running.
        rude.reset();
    }
    EXPECT_EQ(askListener(listener.port(), getRequest("/callback?state=s")), okAnswer(page));
    EXPECT_TRUE(wait.get().callback);
}

// A browser started while we listen must not inherit the listening or the accepted socket.
TEST_F(Listener, SocketsAreCloseOnExec) {
    EXPECT_TRUE(::fcntl(listener.fd(), F_GETFD) & FD_CLOEXEC);
    std::vector<int> inherited;
    auto wait = startWait(60000, [&](const Callback&) {
        // This runs inside the handler, so the accepted connection is open while descriptors 3 to
        // 1023 are scanned. Every socket found there must carry FD_CLOEXEC.
        for (int fd = 3; fd < 1024; ++fd) {
            struct stat info {};
            if (::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode) && !(::fcntl(fd, F_GETFD) & FD_CLOEXEC))
                inherited.push_back(fd);
        }
        return CallbackReply{page, true};
    });
    // `inherited` is only read after `wait.get()`, so the handler's writes from the other thread
    // are complete by then.
    askListener(listener.port(), getRequest("/callback"));
    ASSERT_TRUE(wait.get().callback);
    EXPECT_TRUE(inherited.empty()) << inherited.size() << " sockets without close-on-exec";
}

TEST(ListenerDescriptors, WorksAboveTheSelectLimit) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The test needs room for descriptors past 1024 and is skipped when the hard limit does not
    // allow it.
    if (limit.rlim_max < 1100) GTEST_SKIP() << "the hard descriptor limit is " << limit.rlim_max;
    const rlimit before = limit;
    // Only the soft limit is raised, to at least 1100, and the old limits are restored at the end.
    limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, 1100);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> filler;
    // Descriptors on /dev/null are opened until the last one is at least 1024. That pushes the
    // listener's own socket above the 1024-descriptor range that `select` can watch.
    while (filler.empty() || filler.back() < 1024) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        filler.push_back(fd);
    }
    {
        // The listener lives in this block, so it is closed before the filler descriptors are
        // released and the limit restored.
        LoopbackListener listener;
        ASSERT_EQ(listener.open(), "");
        EXPECT_GE(listener.fd(), 1024);
        std::atomic<bool> cancel{false};
        auto wait = std::async(std::launch::async, [&] {
            std::string error;
            return listener.waitForCallback(
                60000, cancel,
                [](const Callback&) {
                    return CallbackReply{"p", true};
                },
                &error);
        });
        EXPECT_EQ(askListener(listener.port(), getRequest("/callback?code=x")), okAnswer("p"));
        EXPECT_EQ(wait.get()->code, "x");
    }
    // Frees the fillers and restores the earlier descriptor limits so that later tests run as
    // before.
    for (int fd : filler) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &before);
}

}  // namespace
}  // namespace chess::net
