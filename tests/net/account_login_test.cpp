// The account's entry points, its published views and the browser login, over a scripted
// HTTP client and the real loopback listener.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "net/oidc_request.h"
#include "net/pkce.h"
#include "net/result_page.h"
#include "tests/net/account_fixture.h"

namespace chess::net {
namespace {

using namespace std::chrono_literals;
using testing::AccountTest;
using testing::aliceIdToken;
using testing::idToken;
using testing::kTokenUrl;
using testing::oauthError;
using testing::parameter;
using testing::tokenAnswer;
using S = AccountState;

// Notice left by a login that ended without signing in: a refused callback or token answer, a
// timeout, or a failing random source.
const std::string kUnfinished = "Logging in did not finish. Try again.";

// Seven named states; any other value, such as 7, reads as "?".
TEST(AccountStateName, Texts) {
    const std::vector<std::pair<AccountState, std::string>> table = {
        {S::SignedOut, "signed-out"},  {S::Restoring, "restoring"}, {S::Waiting, "waiting"},
        {S::Exchanging, "exchanging"}, {S::SignedIn, "signed-in"},  {S::SigningOut, "signing-out"},
        {S::Deleting, "deleting"},     {AccountState(7), "?"}};
    for (const auto& [state, text] : table) EXPECT_EQ(accountStateName(state), text);
}

// Only an answer with status 0 whose error names libcurl gets the libcurl notice. "libc" and
// "curl_easy_init failed" do not name it, and a real HTTP status such as 503 outweighs the same
// error text.
TEST(LoginFailureNotice, LibcurlOnlyWhenNoAnswerNamesIt) {
    const std::string libcurl = "Logging in needs libcurl, which this computer does not have.";
    const std::string unreachable = "The login server could not be reached. Try again later.";
    const std::vector<std::pair<HttpResponse, std::string>> table = {
        {{0, "", "libcurl.so.4 not found"}, libcurl},
        {{0, "", "libcurl.so.4 lacks a function"}, libcurl},
        {{0, "", "libcurl"}, libcurl},
        {{0, "", "curl_easy_init failed"}, unreachable},
        {{0, "", "libc"}, unreachable},
        {{0, "", "curl: Couldn't connect to server"}, unreachable},
        {{503, "", "libcurl.so.4 not found"}, unreachable},
    };
    for (const auto& [response, notice] : table) EXPECT_EQ(loginFailureNotice(response), notice) << response.error;
}

TEST_F(AccountTest, AFreshAccountIsSignedOut) {
    make();
    // Nothing has been published yet, so the counter starts at 0.
    EXPECT_EQ(account->snapshot(), (AccountView{S::SignedOut, "", "", false, 0}));
    EXPECT_EQ(account->accessToken(), "");
}

TEST_F(AccountTest, EntryPointsOutsideTheirStatesLogAndChangeNothing) {
    make();
    // Outside their states, logOut and deleteAccount log an ignored line while cancel logs
    // nothing, and none of the three publishes.
    account->logOut();
    account->deleteAccount();
    account->cancel();
    EXPECT_EQ(account->snapshot().changeCounter, 0);

    // The one call that applies here: the login publishes Waiting, and the counter becomes 1.
    account->logIn(false);
    EXPECT_EQ(account->snapshot(), (AccountView{S::Waiting, "", "", false, 1}));
    // The port is read from the redirect_uri so that the expected listening line can be built.
    const std::string port = std::to_string(listenerPort());
    ASSERT_TRUE(waitForLine("account: login browser opened"));
    account->logIn(false);
    // logIn(true) is the create-account entry point and logs under that name.
    account->logIn(true);
    account->restore();  // says nothing
    account->logOut();
    account->deleteAccount();
    EXPECT_EQ(account->snapshot().changeCounter, 1);
    // The whole log in order: the two ignored calls before the login, the login's own two lines,
    // then one ignored line for each later call apart from restore.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "account: logout ignored: signed-out", "account: delete-account ignored: signed-out",
                           "account: login listening on 127.0.0.1:" + port, "account: login browser opened",
                           "account: login ignored: waiting", "account: create-account ignored: waiting",
                           "account: logout ignored: waiting", "account: delete-account ignored: waiting"}));
}

TEST_F(AccountTest, ALoginLogsPublishesAndStoresInOrder) {
    make();
    client.answerAll(tokenAnswer("A1", "R1", aliceIdToken()));
    account->logIn(false);
    const std::string url = browserUrl();
    // The verifier is drawn first, then the state.
    const std::string verifier = base64UrlEncode(countedBytes(0, 32));
    EXPECT_EQ(parameter(url, "code_challenge"), pkceChallenge(verifier));
    EXPECT_EQ(parameter(url, "state"), base64UrlEncode(countedBytes(32, 16)));
    EXPECT_EQ(url.find("prompt="), std::string::npos);

    // The callback's page already tells the browser that it logged in.
    EXPECT_TRUE(comeBack("code=the-code").ends_with(loginResultText(true)));
    // Three publishes since the fresh account's 0; the token file holds the refresh token and then
    // the display name, one per line.
    EXPECT_EQ(settle(S::SignedIn), (AccountView{S::SignedIn, "Alice", "", true, 3}));
    EXPECT_EQ(account->accessToken(), "A1");
    EXPECT_EQ(tokenFileContent(), "R1\nAlice\n");

    const std::string port = std::to_string(listenerPort());
    // The token file is written and logged before the signed-in line.
    EXPECT_EQ(lines(), (std::vector<std::string>{"account: login listening on 127.0.0.1:" + port,
                                                 "account: login browser opened", "account: login callback received",
                                                 "account: stored in " + tokenFile.string(),
                                                 "account: login signed in as Alice"}));
    const auto posts = client.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url, kTokenUrl);
    // The single post is the code grant: its redirect_uri is the listener's own address with the
    // port read above, and it carries the verifier whose challenge the URL sent.
    EXPECT_EQ(posts[0].form,
              codeGrantForm("the-code", "http://127.0.0.1:" + port + "/callback", verifier, "zirn-chess-app"));
}

TEST_F(AccountTest, CreatingAnAccountAsksForTheRegistrationPage) {
    make();
    client.answerAll(tokenAnswer("A1", "R1", aliceIdToken()));
    account->logIn(true);
    EXPECT_EQ(parameter(browserUrl(), "prompt"), "create");
    comeBack("code=c");
    settle(S::SignedIn);
    EXPECT_TRUE(logged("account: create-account callback received"));
    EXPECT_TRUE(logged("account: create-account signed in as Alice"));
}

// Every way a login ends signed out: the line it logs and the notice it leaves.
TEST_F(AccountTest, LoginFailures) {
    // pageSaysLoggedIn is false where the callback itself is refused, and true where the failure
    // came later, at the token exchange, after the browser had been told it logged in.
    struct Case {
        const char* what;
        std::string query;
        HttpResponse answer;
        std::string line;
        std::string notice;
        bool pageSaysLoggedIn;
    };
    // The issuer case refuses a callback whose iss is not the realm. In the error case the decoded
    // newline is removed, so the logged reason stays on one line. The 70,000-character refresh
    // token is one the token file cannot keep, and it is refused as a malformed response.
    const std::vector<Case> table = {
        {"realm error",
         "error=access_denied",
         {},
         "login callback refused: the server said access_denied",
         kUnfinished,
         false},
        {"no code", "code=", {}, "login callback refused: no code", kUnfinished, false},
        {"other issuer",
         "code=c&iss=http%3A%2F%2Fevil",
         {},
         "login callback refused: the issuer is not the realm",
         kUnfinished,
         false},
        {"forged error line",
         "error=x%0Azirn-chess%3A%20PASS%20window",
         {},
         "login callback refused: the server said xzirn-chess: PASS window",
         kUnfinished,
         false},
        {"invalid_grant", "code=c", oauthError("invalid_grant"), "login token refused: invalid_grant", kUnfinished,
         true},
        {"html 503", "code=c", {503, "<html>down</html>", ""}, "login token refused: http 503", kUnfinished, true},
        {"a refresh token the token file cannot keep", "code=c",
         tokenAnswer("A1", std::string(70000, 'r'), aliceIdToken()), "login token refused: malformed response",
         kUnfinished, true},
        {"no libcurl",
         "code=c",
         {0, "", "libcurl.so.4 not found"},
         "login token request failed: libcurl.so.4 not found",
         "Logging in needs libcurl, which this computer does not have.",
         true},
        {"unreachable",
         "code=c",
         {0, "", "curl: Couldn't connect to server"},
         "login token request failed: curl: Couldn't connect to server",
         "The login server could not be reached. Try again later.",
         true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh account, but the fixture's openings and lines carry over from
        // earlier cases, hence clearLines and the opened index.
        make();
        clearLines();
        client.answerAll(c.answer);
        // The number of earlier openings is the index of this case's opening.
        const std::size_t opened = urls().size();
        account->logIn(false);
        const std::string page = comeBack(c.query, opened);
        EXPECT_TRUE(page.ends_with(loginResultText(c.pageSaysLoggedIn)));
        EXPECT_TRUE(waitForLine("account: " + c.line));
        // Every case ends signed out, offline and nameless, with no access token and no token
        // file.
        const AccountView view = settle(S::SignedOut);
        EXPECT_EQ(view.notice, c.notice);
        EXPECT_EQ(view.userName, "");
        EXPECT_FALSE(view.online);
        EXPECT_EQ(account->accessToken(), "");
        EXPECT_FALSE(tokenFileContent());
    }
}

// A page or process that finds the port cannot end someone else's login.
TEST_F(AccountTest, ARedirectWithAnotherStateGetsTheFailurePageAndTheLoginWaitsOn) {
    make();
    client.answerAll(tokenAnswer("A1", "R1", aliceIdToken()));
    account->logIn(false);
    // A forged state gets the failure page even with a code. "state=" names a state, so comeBack
    // adds none and it stays empty.
    EXPECT_TRUE(comeBack("code=x&state=forged").ends_with(loginResultText(false)));
    EXPECT_TRUE(comeBack("state=").ends_with(loginResultText(false)));
    // Neither redirect ended the wait or reached the token endpoint.
    EXPECT_EQ(account->snapshot().state, S::Waiting);
    EXPECT_EQ(client.postCount(), 0u);
    comeBack("code=c");
    EXPECT_EQ(settle(S::SignedIn).userName, "Alice");
}

TEST_F(AccountTest, AnIdTokenWithoutDisplayNameSignsInWithoutName) {
    make();
    // preferred_username alone gives no name, so the signed-in line ends right after "as ".
    client.answerAll(tokenAnswer("A1", "R1", idToken(R"({"preferred_username":"alice"})")));
    account->logIn(false);
    comeBack("code=c");
    EXPECT_EQ(settle(S::SignedIn), (AccountView{S::SignedIn, "", "", true, 3}));
    EXPECT_EQ(lines().back(), "account: login signed in as ");
}

// A realm that hands out a 70,000-character display name: the name is cut to a name's length,
// and the next start loads the file and signs in again.
TEST_F(AccountTest, ARestartAfterAVeryLongDisplayNameSignsInAgain) {
    const std::string longName(70000, 'n');
    const std::string longIdToken = idToken(R"({"display_name":")" + longName + R"("})");
    make();
    client.answerAll(tokenAnswer("A1", "R1", longIdToken));
    account->logIn(false);
    comeBack("code=c");
    // The 70,000 characters are cut to 64, both in the view and in the token file.
    EXPECT_EQ(settle(S::SignedIn).userName, std::string(64, 'n'));
    EXPECT_TRUE(logged("account: stored in " + tokenFile.string()));
    EXPECT_EQ(tokenFileContent(), "R1\n" + std::string(64, 'n') + "\n");

    // Dropping the account stands for the next start; the token file stays in the fixture's
    // folder.
    account.reset();  // the next start
    clearLines();
    make();
    client.answerAll(tokenAnswer("A2", "R2", longIdToken));
    // Restore posts the stored R1 as a refresh grant and signs in with the cut name at counter 3
    // on the new account; its only logged line is the signed-in one.
    account->restore();
    EXPECT_EQ(settle(S::SignedIn), (AccountView{S::SignedIn, std::string(64, 'n'), "", true, 3}));
    EXPECT_EQ(lines(), std::vector<std::string>{"account: restore signed in as " + std::string(64, 'n')});
    EXPECT_EQ(client.posts().back().form, refreshGrantForm("R1", "zirn-chess-app"));
}

TEST_F(AccountTest, AnAnswerWithoutRefreshTokenSignsInForThisRunOnly) {
    make();
    client.answerAll(tokenAnswer("A1", "", aliceIdToken()));
    account->logIn(false);
    comeBack("code=c");
    settle(S::SignedIn);
    // Without a refresh token nothing is written, and the reason is logged.
    EXPECT_TRUE(logged("account: store not saved: no refresh token"));
    EXPECT_FALSE(tokenFileContent());
    const std::size_t posts = client.postCount();
    // With no refresh token, renew returns false without posting.
    EXPECT_FALSE(account->renew(ofThisSession("A1")));  // nothing to renew with
    EXPECT_EQ(client.postCount(), posts);
}

TEST_F(AccountTest, AStoreThatCannotBeWrittenDoesNotStopTheLogin) {
    // A plain file sits where the token folder must go, so the store's folder cannot be made.
    std::ofstream(dir.path / "blocker") << "a file where the folder should be";
    store = makeTokenStoreAt(dir.path / "blocker" / "account");
    make();
    client.answerAll(tokenAnswer("A1", "R1", aliceIdToken()));
    account->logIn(false);
    comeBack("code=c");
    EXPECT_EQ(settle(S::SignedIn).userName, "Alice");
    bool reported = false;
    // The reason after the prefix depends on the filesystem's error, so only the prefix is
    // matched.
    for (const std::string& line : lines()) reported |= line.starts_with("account: store not saved: ");
    EXPECT_TRUE(reported);
}

TEST_F(AccountTest, CancelDuringTheBrowserWait) {
    make();
    account->logIn(false);
    browserUrl();
    account->cancel();
    EXPECT_TRUE(waitForLine("account: login cancelled"));
    // Two publishes, Waiting and then signed out; a cancel leaves no notice.
    EXPECT_EQ(settle(S::SignedOut), (AccountView{S::SignedOut, "", "", false, 2}));
}

// True once the listening socket on 127.0.0.1:port has no connection left to accept (the
// kernel's accept queue of a listening socket is its receive queue in /proc/net/tcp).
bool acceptQueueEmpty(int port) {
    // Each row holds the slot, the local and remote addresses, the state, and then the tx and rx
    // queues as "tx:rx", all in hex.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char local[16];
    std::snprintf(local, sizeof local, "0100007F:%04X", unsigned(port));
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address, remote, state, queues;
        fields >> slot >> address >> remote >> state >> queues;
        // State 0A is a listening socket; an rx count of zero means the listener has taken every
        // pending connection.
        if (address == local && state == "0A") return queues.ends_with(":00000000");
    }
    // With no such row yet, report not empty so that eventually keeps looking.
    return false;
}

// A Cancel that crosses the browser's return has one outcome. Pressed while the redirect is
// still being read, it wins: no code is exchanged, and the browser is never told it logged in
// (it gets the page that says the login did not finish, or, when the listener sees the Cancel
// before the rest of the request, no page at all).
TEST_F(AccountTest, ACancelWhileTheRedirectIsReadWinsBeforeTheBrowserIsTold) {
    make();
    client.answerAll(tokenAnswer("A1", "R1", aliceIdToken()));
    account->logIn(false);
    const std::string url = browserUrl();
    const int port = listenerPort();
    const std::string request = testing::getRequest("/callback?code=c1&state=" + parameter(url, "state"));
    testing::LoopbackClient browser(port);
    // Twelve bytes are only the start of the request line, so the listener can accept the
    // connection but cannot have read the callback.
    browser.send(request.substr(0, 12));
    // Once the accept queue is empty, the connection is in the listener's hands, and the cancel
    // lands while the request is half read.
    ASSERT_TRUE(testing::eventually([&] { return acceptQueueEmpty(port); })) << "the listener took no connection";
    account->cancel();
    browser.send(request.substr(12));
    const std::string told = browser.readAll();
    // Either outcome is allowed, but the logged-in page never is.
    EXPECT_TRUE(told.empty() || told.ends_with(loginResultText(false))) << told;
    EXPECT_TRUE(waitForLine("account: login cancelled"));
    EXPECT_EQ(settle(S::SignedOut), (AccountView{S::SignedOut, "", "", false, 2}));
    EXPECT_EQ(client.postCount(), 0u);
}

// Pressed once the redirect was accepted (the browser already says the player is logged in),
// the Cancel comes too late: the login completes.
TEST_F(AccountTest, ACancelAfterTheRedirectWasAcceptedLetsTheLoginComplete) {
    AccountDeps d = deps();
    // The wrapped sink passes each line on, then cancels from inside the worker's logging call
    // once the callback has been received.
    d.logSink = [sink = d.logSink, this](const std::string& line) {
        sink(line);
        if (line == "account: login callback received") account->cancel();  // still waiting, on the worker
    };
    make(std::move(d));
    client.answerAll(tokenAnswer("A1", "R1", aliceIdToken()));
    account->logIn(false);
    EXPECT_TRUE(comeBack("code=c1").ends_with(loginResultText(true)));
    // Counter 3, as in a plain login, so the late cancel published nothing.
    EXPECT_EQ(settle(S::SignedIn), (AccountView{S::SignedIn, "Alice", "", true, 3}));
    EXPECT_EQ(account->accessToken(), "A1");
}

TEST_F(AccountTest, CancelOutsideAWaitIsNotRemembered) {
    make();
    logInWith(tokenAnswer("A1", "R1", aliceIdToken()));
    // While signed in, cancel has nothing to act on, and the next wait must not inherit it.
    account->cancel();  // signed in: nothing to cancel
    client.answerAll(tokenAnswer("A2", "R2", aliceIdToken()));
    account->logOut();
    settle(S::SignedOut);
    account->logIn(false);
    // Opening 0 was the first login, so the second login's page is opening 1.
    browserUrl(1);
    EXPECT_EQ(account->snapshot().state, S::Waiting);
    comeBack("code=c", 1);
    EXPECT_EQ(settle(S::SignedIn).userName, "Alice");
}

TEST_F(AccountTest, ABrowserWaitThatTimesOut) {
    AccountDeps d = deps();
    // A 100 ms browser wait runs out with no callback.
    d.browserWaitMs = 100;
    make(std::move(d));
    account->logIn(false);
    EXPECT_TRUE(waitForLine("account: login timed out"));
    EXPECT_EQ(settle(S::SignedOut).notice, kUnfinished);
}

TEST_F(AccountTest, ABrowserThatCannotBeOpened) {
    browserAnswer = "xdg-open: No such file or directory";
    make();
    account->logIn(false);
    EXPECT_TRUE(waitForLine("account: login browser refused: xdg-open: No such file or directory"));
    EXPECT_EQ(settle(S::SignedOut).notice, "Your browser could not be opened.");
}

TEST_F(AccountTest, StopDuringTheBrowserWaitReturnsPromptly) {
    make();
    account->logIn(false);
    browserUrl();
    const auto start = std::chrono::steady_clock::now();
    account->stop();
    // Stop ends the browser wait instead of sitting out its 60 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_TRUE(logged("account: login cancelled"));
    EXPECT_EQ(account->snapshot().state, S::SignedOut);
}

// A token endpoint that never answers must not keep the game from quitting.
TEST_F(AccountTest, StopDuringACodeExchangeWithoutAnswerReturnsPromptly) {
    make();
    client.holdGate();
    account->logIn(false);
    comeBack("code=c1");
    // One post means the code exchange is in flight, in state Exchanging.
    ASSERT_TRUE(client.waitForPosts(1));
    EXPECT_EQ(account->snapshot().state, S::Exchanging);
    const auto start = std::chrono::steady_clock::now();
    account->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // The held request is aborted through the client, and that failure is what the login logs.
    EXPECT_TRUE(logged("account: login token request failed: curl: Operation was aborted by an application callback"));
    EXPECT_EQ(account->snapshot().state, S::SignedOut);
    // Releases the held request so the scripted client is not left waiting.
    client.openGate();
}

// A random source that fails ends the login as a failed one instead of ending the program.
TEST_F(AccountTest, ARandomSourceThatThrowsEndsTheLoginAsFailed) {
    AccountDeps d = deps();
    d.randomBytes = [](std::size_t) -> std::string { throw std::runtime_error("getrandom: Function not implemented"); };
    make(std::move(d));
    account->logIn(false);
    EXPECT_TRUE(waitForLine("account: login failed: getrandom: Function not implemented"));
    // Two publishes and the unfinished notice, with the program still running.
    EXPECT_EQ(settle(S::SignedOut), (AccountView{S::SignedOut, "", kUnfinished, false, 2}));
}

TEST_F(AccountTest, APlatformBrowserSessionReturnsTheAppRedirect) {
    struct Case {
        std::optional<std::string> redirect;
        std::string error;
        std::string line;
        std::string notice;
    };
    // The first redirect's state is counted bytes 32–47, because each case's deps() starts a new
    // count and the verifier takes 0–31. The second is not the app's redirect, and the last three
    // map the platform's error to a line and a notice.
    const std::vector<Case> table = {
        {"app.zirnchess:/oauth2redirect?code=c&state=" + base64UrlEncode(countedBytes(32, 16)), "",
         "account: login signed in as Alice", ""},
        {"https://elsewhere/?code=c", "", "account: login callback refused: not the app's redirect", kUnfinished},
        {std::nullopt, "cancelled", "account: login cancelled", ""},
        {std::nullopt, "timed out", "account: login timed out", kUnfinished},
        {std::nullopt, "no browser", "account: login no browser", "Your browser could not be opened."},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.line);
        AccountDeps d = deps();
        std::string scheme;
        // With platformAuthorize set, the login hands it the URL and the callback scheme, expects
        // the app scheme's redirect back, and reads any failure from error.
        d.platformAuthorize = [&](const std::string& url, const std::string& callbackScheme, const std::atomic<bool>&,
                                  std::int64_t, std::string* error) {
            scheme = callbackScheme;
            EXPECT_EQ(parameter(url, "redirect_uri"), "app.zirnchess:/oauth2redirect");
            if (!c.redirect) *error = c.error;
            return c.redirect;
        };
        make(std::move(d));
        // Lines accumulate across cases, since no SetUp runs between them.
        clearLines();
        client.answerAll(tokenAnswer("A1", "R1", aliceIdToken()));
        account->logIn(false);
        EXPECT_TRUE(waitForLine(c.line));
        // Stop before checking, so no work from this case runs into the next.
        account->stop();
        EXPECT_EQ(scheme, "app.zirnchess");
        EXPECT_EQ(account->snapshot().notice, c.notice);
        EXPECT_TRUE(logged("account: login browser session opened"));
    }
}

}  // namespace
}  // namespace chess::net
