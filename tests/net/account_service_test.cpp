// The account end to end: the project's local OpenID Connect provider, the real libcurl
// client, the real loopback listener and token file, and a scripted browser that logs in on
// the provider's pages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "net/account.h"
#include "net/http_client.h"
#include "net/json.h"
#include "net/json_fields.h"
#include "net/random_bytes.h"
#include "net/token_store.h"
#include "tests/net/account_fixture.h"
#include "tests/support/local_service.h"
#include "tests/support/scripted_browser.h"
#include "tests/support/service_calls.h"
#include "tests/support/temp_dir.h"

namespace chess::net {
namespace {

using namespace std::chrono_literals;
using testing::BrowserOptions;
using testing::BrowserRun;
using testing::eventually;
using testing::LocalService;
using testing::TempDir;
using S = AccountState;

// Fixture for tests against the real provider. One LocalService is shared by the whole suite. Each
// test gets its own temp dir, token file path, libcurl client, store, account, browser thread and
// collected log lines.
class AccountService : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test in the fixture checks this same path for the file's existence, contents, mode
        // and owner.
        tokenFile = dir.path / "zirn-chess" / "account";
        store = makeTokenStoreAt(tokenFile);
    }
    // The account goes first, then the browser thread is joined. A std::thread that is still
    // joinable when it is destroyed calls std::terminate, so the join cannot be skipped.
    void TearDown() override {
        account.reset();
        if (browser.joinable()) browser.join();
    }

    // A new account (a new run of the game) on the same token file.
    Account& start(std::int64_t deleteCheckMs = 60000) {
        // Resetting and joining first lets a test call start twice on the same token file to act
        // as a restart. It also means no new thread is assigned over a joinable one, which would
        // terminate.
        account.reset();
        if (browser.joinable()) browser.join();
        AccountDeps deps;
        deps.client = http.get();
        deps.store = store.get();
        // The scripted browser runs on its own thread, so logIn returns while the browser walks
        // the provider's pages. Each run's outcome is appended to browserRuns under the mutex.
        deps.openUrl = [this](const std::string& url) {
            if (!browserOpens) return std::string();  // the page stays open, untouched
            browser = std::thread([this, url] {
                BrowserRun run = testing::runScriptedBrowser(url, browserOptions);
                const std::lock_guard lock(mutex);
                browserRuns.push_back(std::move(run));
            });
            return std::string();
        };
        deps.randomBytes = randomBytes;
        // Log lines are collected under the same mutex as browserRuns. The account may log from
        // its own threads while the test reads the lines through logged and allLines.
        deps.logSink = [this](const std::string& line) {
            const std::lock_guard lock(mutex);
            lines.push_back(line);
        };
        // Both waits default to 60 seconds. Tests that pass a small deleteCheckMs (200 or 100)
        // make the deletion checker ask the realm soon after it starts.
        deps.browserWaitMs = 60000;
        deps.deleteCheckMs = deleteCheckMs;
        account = std::make_unique<Account>(service->issuer(), std::move(deps));
        return *account;
    }

    // Only an exact whole-line match counts; a line that merely contains the text does not.
    bool logged(const std::string& line) {
        const std::lock_guard lock(mutex);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Polls for up to 60 seconds, because the account logs from other threads after the call that
    // caused the line has returned.
    bool waitForLine(const std::string& line) {
        return eventually([&] { return logged(line); }, 60s);
    }
    std::string allLines() {
        const std::lock_guard lock(mutex);
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        return all;
    }
    // Waits up to 60 s for the state, then returns a fresh snapshot. On timeout the test records a
    // failure with every log line so far, but the helper still returns whatever the snapshot
    // holds.
    AccountView settle(S state) {
        EXPECT_TRUE(eventually([&] { return account->snapshot().state == state; }, 60s)) << allLines();
        return account->snapshot();
    }
    // Reads the file through the store and discards any error text. nullopt means the store loaded
    // no account.
    std::optional<SavedAccount> saved() { return store->load(nullptr); }

    // Logs in as alice through the provider's page.
    void logIn(std::int64_t deleteCheckMs = 60000) {
        // logIn(false) is the plain login, and logIn(true) the account-creation path. A failed
        // ASSERT here returns only from this helper, not from the calling test.
        start(deleteCheckMs);
        account->logIn(false);
        ASSERT_EQ(settle(S::SignedIn).userName, "Alice");
    }

    // The provider's request log: the paths it was asked for, in order.
    std::vector<std::string> requestPaths() {
        // Each entry reads "METHOD path", for example "POST
        // /realms/zirn-chess/protocol/openid-connect/revoke", which is the form the logout test
        // searches for.
        std::vector<std::string> paths;
        for (const JsonObject& request : testing::requestLog(*service))
            paths.push_back(jsonText(request, "method") + " " + jsonText(request, "path"));
        return paths;
    }

    // Sets the provider's behaviour through its control endpoint.
    void control(const std::string& name, const std::string& body) {
        // The name is streamed into the failure message to show which control call failed. A
        // failed ASSERT returns only from this helper.
        ASSERT_EQ(testing::sendTo("POST", service->control(name), body).status, 200) << name;
    }

    // The provider is built once for the suite, so its state carries over between tests. Tests
    // that fault it post "reset" when done, and the test that stops it is defined last.
    static void SetUpTestSuite() { service = new LocalService(); }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    static LocalService* service;

    TempDir dir;
    std::filesystem::path tokenFile;
    // Created with the fixture object, before SetUp runs.
    std::unique_ptr<HttpClient> http = makeHttpClient();
    std::unique_ptr<TokenStore> store;
    BrowserOptions browserOptions;
    // When false, openUrl starts no browser, so the provider's page stays open like a player who
    // never acts.
    bool browserOpens = true;
    std::unique_ptr<Account> account;
    std::thread browser;
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<BrowserRun> browserRuns;
};

LocalService* AccountService::service = nullptr;

TEST_F(AccountService, ALoginStoresTheProvidersRefreshTokenPrivately) {
    // Requires a saved name, a refresh token of at least 20 characters and file mode 0600, and
    // then checks that a second start restores from that file.
    logIn();
    EXPECT_TRUE(account->snapshot().online);
    EXPECT_FALSE(account->accessToken().empty());
    const std::optional<SavedAccount> file = saved();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->userName, "Alice");
    EXPECT_GE(file->refreshToken.size(), 20u);
    struct stat info {};
    ASSERT_EQ(::stat(tokenFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Joining first makes browserRuns safe to read without the mutex, because the browser thread's
    // push is its last step.
    browser.join();
    ASSERT_EQ(browserRuns.size(), 1u);
    EXPECT_EQ(browserRuns[0].callbackStatus, 200) << browserRuns[0].err;
    EXPECT_TRUE(logged("account: login callback received"));
    EXPECT_TRUE(logged("account: stored in " + tokenFile.string()));

    // The next run restores the session, and the provider's rotation rewrites the file.
    start();
    account->restore();
    // An online sign-in from the file: no notice, online true, change counter 3.
    EXPECT_EQ(settle(S::SignedIn), (AccountView{S::SignedIn, "Alice", "", true, 3}));
    EXPECT_TRUE(logged("account: restore signed in as Alice"));
    const std::optional<SavedAccount> rotated = saved();
    ASSERT_TRUE(rotated);
    // The restore's refresh grant received a new refresh token, so the file no longer holds the
    // login's token.
    EXPECT_NE(rotated->refreshToken, file->refreshToken);
    EXPECT_EQ(rotated->userName, "Alice");

    // A renewal with the refused access token gets a new one.
    const std::string before = account->accessToken();
    // Passing the current session token makes renew act on a refusal of the current access token.
    EXPECT_TRUE(account->renew(account->sessionToken()));
    EXPECT_NE(account->accessToken(), before);
    EXPECT_TRUE(logged("account: renewed"));
}

TEST_F(AccountService, LogoutRevokesAtTheProviderAndForgetsTheFile) {
    logIn();
    // Only requests made after the login are searched, so a revoke already in the shared
    // provider's log does not count.
    const std::size_t before = requestPaths().size();
    account->logOut();
    EXPECT_EQ(settle(S::SignedOut), (AccountView{S::SignedOut, "", "", false, 5}));
    EXPECT_TRUE(logged("account: logout revoked")) << allLines();
    EXPECT_FALSE(std::filesystem::exists(tokenFile));
    const std::vector<std::string> paths = requestPaths();
    ASSERT_GT(paths.size(), before);
    EXPECT_NE(std::find(paths.begin() + before, paths.end(), "POST /realms/zirn-chess/protocol/openid-connect/revoke"),
              paths.end());
}

TEST_F(AccountService, CreatingAnAccount) {
    // The process id makes the new user name differ from run to run against the provider.
    browserOptions.user = "newcomer" + std::to_string(::getpid());
    browserOptions.displayName = "Newcomer";
    start();
    // logIn(true) takes the account-creation path, which the account logs as "create-account".
    account->logIn(true);
    EXPECT_EQ(settle(S::SignedIn).userName, "Newcomer") << allLines();
    EXPECT_TRUE(logged("account: create-account signed in as Newcomer"));
    EXPECT_EQ(saved()->userName, "Newcomer");
}

// A realm that hands out a 70,000-character display name: the login keeps a name's length of
// it, and the file it writes loads at the next start, which signs in again.
TEST_F(AccountService, ARestartAfterAVeryLongDisplayNameSignsInAgain) {
    browserOptions.user = "longname" + std::to_string(::getpid());
    browserOptions.displayName = std::string(70000, 'n');
    // The expected name is the first 64 characters of the 70,000-character display name.
    const std::string name(64, 'n');
    start();
    account->logIn(true);
    EXPECT_EQ(settle(S::SignedIn).userName, name) << allLines();
    EXPECT_TRUE(logged("account: stored in " + tokenFile.string()));
    ASSERT_TRUE(saved());
    EXPECT_EQ(saved()->userName, name);

    start();
    account->restore();
    EXPECT_EQ(settle(S::SignedIn), (AccountView{S::SignedIn, name, "", true, 3})) << allLines();
    EXPECT_TRUE(logged("account: restore signed in as " + name));
}

TEST_F(AccountService, DeletingTheAccount) {
    browserOptions.user = "doomed" + std::to_string(::getpid());
    browserOptions.displayName = "Doomed";
    start();
    account->logIn(true);
    ASSERT_EQ(settle(S::SignedIn).userName, "Doomed") << allLines();
    // A restart with a 200 ms deletion check, so after deleteAccount the account soon asks the
    // realm.
    start(200);
    account->restore();
    ASSERT_EQ(settle(S::SignedIn).userName, "Doomed");
    account->deleteAccount();
    // A deletion ends signed out with its own notice, change counter 5, no file and no access
    // token.
    EXPECT_EQ(settle(S::SignedOut), (AccountView{S::SignedOut, "", "Your account was deleted.", false, 5}))
        << allLines();
    EXPECT_FALSE(std::filesystem::exists(tokenFile));
    EXPECT_EQ(account->accessToken(), "");
}

TEST_F(AccountService, APlayerWhoCancelsOnTheProvidersPage) {
    // The browser cancels on the provider's page. The callback then carries access_denied and the
    // login ends signed out with a retry notice.
    browserOptions.cancel = true;
    start();
    account->logIn(false);
    EXPECT_TRUE(waitForLine("account: login callback refused: the server said access_denied")) << allLines();
    EXPECT_EQ(settle(S::SignedOut).notice, "Logging in did not finish. Try again.");
}

// A token file that another user planted, or that others may read, does not sign the player
// in: the restore refuses it before asking the provider, signs out and leaves the file alone.
TEST_F(AccountService, ATokenFileThatIsNotThePlayersPrivateOwnIsNotRestored) {
    const struct {
        std::function<void(const std::filesystem::path&)> plant;
        std::string reason;
    } cases[] = {
        {[](const std::filesystem::path& p) { ::chmod(p.c_str(), 0644); }, "open to other users (mode 0644)"},
        {[](const std::filesystem::path& p) { ::chown(p.c_str(), 65534, 65534); },  // the tests run as root
         "owned by another user (uid 65534)"},
    };
    // Each case logs in anew, so a fresh private file exists before the case alters it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        logIn();
        const std::optional<SavedAccount> file = saved();
        c.plant(tokenFile);
        struct stat before {};
        ASSERT_EQ(::stat(tokenFile.c_str(), &before), 0);
        // The provider's request count before the restore. It must be the same afterwards, which
        // shows the refresh token was never sent.
        const std::size_t requests = requestPaths().size();
        start();
        account->restore();
        EXPECT_EQ(settle(S::SignedOut), (AccountView{S::SignedOut, "", "", false, 2}));
        EXPECT_TRUE(waitForLine("account: restore unreadable: " + tokenFile.string() + ": " + c.reason)) << allLines();
        EXPECT_EQ(requestPaths().size(), requests) << "the refresh token went to the provider";
        struct stat after {};
        ASSERT_EQ(::stat(tokenFile.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        // Owner and mode are put back so saved() can read the file and compare its token. The file
        // is then removed, so the next case's login starts without one.
        ASSERT_EQ(::chown(tokenFile.c_str(), ::geteuid(), ::getegid()), 0);
        ::chmod(tokenFile.c_str(), 0600);
        EXPECT_EQ(saved()->refreshToken, file->refreshToken);
        std::filesystem::remove(tokenFile);
    }
}

// A token answer whose tokens hold line breaks is a malformed answer: the login ends, and
// nothing reaches the token file or a request's headers.
TEST_F(AccountService, TokensWithLineBreaksAreAMalformedAnswer) {
    // The first answer's access token holds CR LF and two header lines that would be added to a
    // request. The second's refresh token holds a LF that would add a line to the token file.
    const char* answers[] = {
        R"({"access_token":"A\r\nHost: elsewhere.example\r\nX-Extra: 1","token_type":"Bearer","refresh_token":"R"})",
        R"({"access_token":"A","token_type":"Bearer","refresh_token":"R\nForged name"})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        // The token-fault control makes the token endpoint answer with status 200 and this body
        // instead of a real token answer.
        control("token-fault", std::string(R"({"endpoint":"token","status":200,"body":)") + answer + "}");
        start();
        account->logIn(false);
        EXPECT_TRUE(waitForLine("account: login token refused: malformed response")) << allLines();
        EXPECT_EQ(settle(S::SignedOut).notice, "Logging in did not finish. Try again.");
        EXPECT_EQ(account->accessToken(), "");
        EXPECT_FALSE(std::filesystem::exists(tokenFile));
        // Resetting restores a normal provider for the next answer and the tests after this one.
        control("reset", "{}");
    }
}

// A provider that takes the code and never answers the exchange must not hold up quitting.
TEST_F(AccountService, QuittingDuringAnUnansweredCodeExchange) {
    // With silence set, the token endpoint takes the request and sends nothing back.
    control("token-fault", R"({"endpoint":"token","silence":60})");
    start();
    account->logIn(false);
    // Waiting for Exchanging ensures the code exchange is under way before the stop.
    settle(S::Exchanging);
    const auto begin = std::chrono::steady_clock::now();
    account->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
    // The stop aborts the transfer from curl's progress callback, which is why curl reports an
    // abort by an application callback.
    EXPECT_TRUE(logged("account: login token request failed: curl: Operation was aborted by an application callback"))
        << allLines();
    control("reset", "{}");
}

TEST_F(AccountService, QuittingDuringAnUnansweredRestoreKeepsTheFile) {
    logIn();
    const std::optional<SavedAccount> file = saved();
    control("token-fault", R"({"endpoint":"token","silence":60})");
    start();
    account->restore();
    settle(S::Restoring);
    const auto begin = std::chrono::steady_clock::now();
    account->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
    // The aborted refresh grant never rotated anything, so the file still holds the token from the
    // login.
    EXPECT_EQ(saved()->refreshToken, file->refreshToken);
    control("reset", "{}");
}

// A realm that takes a request and never answers holds up no stop: a logout's revocation, a
// deletion check and a renewal each end when the account stops, by the test's own clock.
TEST_F(AccountService, QuittingWhileTheRealmIsSilent) {
    struct Case {
        const char* what;
        const char* endpoint;
        std::function<void(Account&)> begin;
    };
    // Declared outside the table so the renewal case can store its future here and the loop can
    // collect it after the stop.
    std::future<bool> renewal;
    const std::vector<Case> table = {
        {"logout", "revoke", [](Account& a) { a.logOut(); }},
        {"deletion check", "token", [](Account& a) { a.deleteAccount(); }},
        {"renewal", "token",
         [&](Account& a) { renewal = std::async(std::launch::async, [&a] { return a.renew(a.sessionToken()); }); }},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        browserOpens = true;
        // A 100 ms deletion check makes the deletion case reach the token endpoint quickly.
        logIn(100);
        browserOpens = false;  // a deletion page stays open while the checker asks the realm
        control("token-fault", std::string(R"({"endpoint":")") + c.endpoint + R"(","silence":60})");
        c.begin(*account);
        const std::string path = std::string("/realms/zirn-chess/protocol/openid-connect/") + c.endpoint;
        // Waits until the provider's log holds a request to this endpoint with no status yet, that
        // is, still unanswered, so the stop lands while the request is in flight.
        ASSERT_TRUE(eventually(
            [&] {
                for (const JsonObject& request : testing::requestLog(*service))
                    if (jsonText(request, "path") == path && jsonText(request, "status").empty()) return true;
                return false;
            },
            30s))
            << "no request in flight";
        const auto begin = std::chrono::steady_clock::now();
        account->stop();
        // Only the renewal case sets the future, and get() leaves it invalid afterwards.
        if (renewal.valid()) {
            EXPECT_FALSE(renewal.get());
        }
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s) << allLines();
        control("reset", "{}");
    }
    // The logout case's aborted revocation must still end with the token forgotten locally.
    EXPECT_TRUE(logged("account: logout not revoked (curl: Operation was aborted by an application callback); "
                       "forgotten here"))
        << allLines();
}

// Last: it stops the provider.
TEST_F(AccountService, ZWithTheProviderGoneTheRestoreIsOfflineAndKeepsTheFile) {
    logIn();
    const std::optional<SavedAccount> file = saved();
    // Stops the shared provider for good; TearDownTestSuite still deletes the object.
    service->stop();
    start();
    account->restore();
    // Without the provider the restore signs in offline, with online false and the stored name,
    // and keeps the file's token.
    EXPECT_EQ(settle(S::SignedIn), (AccountView{S::SignedIn, "Alice", "", false, 3}));
    EXPECT_TRUE(logged("account: restore offline: curl: Couldn't connect to server")) << allLines();
    EXPECT_EQ(saved()->refreshToken, file->refreshToken);
}

}  // namespace
}  // namespace chess::net
