// Restore at start, renewal of a refused access token, and logout, over a scripted HTTP
// client and a real token file.
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "net/oidc_request.h"
#include "tests/net/account_fixture.h"

namespace chess::net {
namespace {

using namespace std::chrono_literals;
using testing::AccountTest;
using testing::aliceIdToken;
using testing::eventually;
using testing::idToken;
using testing::kRevokeUrl;
using testing::kTokenUrl;
using testing::oauthError;
using testing::tokenAnswer;
using S = AccountState;

// The notice shown after the realm refuses a stored or current refresh token.
const std::string kLoggedOut = "You were logged out. Log in again.";

// How a restore ends for each answer of the token endpoint. Only an OAuth error answer
// refuses the stored token; a rate limit, a redirect, a portal's page or a failing realm
// keep it and sign in offline.
TEST_F(AccountTest, RestoreClassifiesTheRealmsAnswer) {
    struct Case {
        const char* what;
        HttpResponse answer;
        std::string line;
        // kept tells whether the token file must survive the answer and the account end signed in
        // offline.
        bool kept;
    };
    // An error field alone does not make a refusal: the 404 and the 429 carry one and still sign
    // in offline. Only the 400 and 401 error answers refuse. An answer that cannot be parsed
    // counts as malformed, and so does a token too long for the file.
    const std::vector<Case> table = {
        {"no answer",
         {0, "", "curl: Couldn't connect to server"},
         "restore offline: curl: Couldn't connect to server",
         true},
        {"503", {503, "<html>busy</html>", ""}, "restore offline: http 503", true},
        {"429", {429, R"({"error":"slow_down"})", ""}, "restore offline: http 429", true},
        {"302", {302, "", ""}, "restore offline: http 302", true},
        {"404", {404, R"({"error":"not_found"})", ""}, "restore offline: http 404", true},
        {"408", {408, "", ""}, "restore offline: http 408", true},
        {"portal page",
         {200, "<html>Sign in to the hotel wifi</html>", ""},
         "restore offline: malformed response",
         true},
        {"a refresh token the token file cannot keep", tokenAnswer("A1", std::string(70000, 'r'), aliceIdToken()),
         "restore offline: malformed response", true},
        {"400 without error", {400, "<html>bad</html>", ""}, "restore offline: http 400", true},
        {"invalid_grant", oauthError("invalid_grant"), "restore refused: invalid_grant", false},
        {"401 invalid_client", oauthError("invalid_client", 401), "restore refused: invalid_client", false},
        {"control bytes in the error",
         {400, R"({"error":"bad\ncode\u001b[2J"})", ""},
         "restore refused: badcode[2J",
         false},
    };
    // Each case rewrites the file, builds a new account and clears the log, so no case sees the
    // state of the one before.
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        writeTokenFile("R0\nAlice\n");
        make();
        clearLines();
        client.answerAll(c.answer);
        account->restore();
        ASSERT_TRUE(waitForLine("account: " + c.line));
        const AccountView view = settle(c.kept ? S::SignedIn : S::SignedOut);
        // Stopping first makes the checks read a settled account. In both outcomes there is no
        // access token: an offline sign-in has none.
        account->stop();
        if (c.kept) {
            EXPECT_EQ(view, (AccountView{S::SignedIn, "Alice", "", false, 3}));
            EXPECT_EQ(tokenFileContent(), "R0\nAlice\n");
        } else {
            EXPECT_EQ(view, (AccountView{S::SignedOut, "", kLoggedOut, false, 3}));
            EXPECT_FALSE(tokenFileContent());
        }
        EXPECT_EQ(account->accessToken(), "");
    }
}

TEST_F(AccountTest, RestoreSignsInAndRotatesTheStoredToken) {
    writeTokenFile("R0\nOld name\n");
    make();
    client.answerAll(tokenAnswer("A1", "R1", aliceIdToken()));
    // holdGate keeps the token request unanswered, so the Restoring state can be seen with the
    // stored name and change counter 2.
    client.holdGate();
    account->restore();
    EXPECT_EQ(account->snapshot().state, S::Restoring);
    ASSERT_TRUE(client.waitForPosts(1));
    EXPECT_EQ(account->snapshot(), (AccountView{S::Restoring, "Old name", "", false, 2}));
    client.openGate();
    EXPECT_EQ(settle(S::SignedIn), (AccountView{S::SignedIn, "Alice", "", true, 3}));
    EXPECT_EQ(account->accessToken(), "A1");
    // The file is rewritten with the rotated token R1 and the name from the ID token.
    EXPECT_EQ(tokenFileContent(), "R1\nAlice\n");
    EXPECT_EQ(lines(), std::vector<std::string>{"account: restore signed in as Alice"});
    ASSERT_EQ(client.posts().size(), 1u);
    EXPECT_EQ(client.posts()[0].url, kTokenUrl);
    // The refresh grant sends the file's token R0 and the client id zirn-chess-app.
    EXPECT_EQ(client.posts()[0].form, refreshGrantForm("R0", "zirn-chess-app"));
}

TEST_F(AccountTest, RestoreKeepsTheStoredNameAndTokenWhenTheAnswerLacksThem) {
    writeTokenFile("R0\nAlice\n");
    make();
    // An empty refresh token and an empty display name in the answer leave the stored token and
    // name in place.
    client.answerAll(tokenAnswer("A1", "", idToken(R"({"display_name":""})")));
    account->restore();
    EXPECT_EQ(settle(S::SignedIn).userName, "Alice");
    EXPECT_EQ(tokenFileContent(), "R0\nAlice\n");
}

// With no file the restore ends signed out at counter 2 and logs "restore none".
TEST_F(AccountTest, RestoreWithoutOrWithAnUnreadableFile) {
    make();
    account->restore();
    EXPECT_EQ(settle(S::SignedOut), (AccountView{S::SignedOut, "", "", false, 2}));
    EXPECT_TRUE(logged("account: restore none"));

    // An empty first line, where the token belongs, is reported as "empty". The restore sends no
    // request and leaves the file untouched, and the counter moves from 2 to 4.
    writeTokenFile("\nAlice\n");
    clearLines();
    account->restore();
    EXPECT_TRUE(waitForLine("account: restore unreadable: " + tokenFile.string() + ": empty"));
    EXPECT_EQ(settle(S::SignedOut).changeCounter, 4);
    EXPECT_EQ(tokenFileContent(), "\nAlice\n");
    EXPECT_EQ(client.postCount(), 0u);
}

// A restore while signed in goes back to Restoring. The counter ends at 6, three changes after the
// first restore's 3.
TEST_F(AccountTest, RestoreWhileSignedInStartsAgain) {
    writeTokenFile("R0\nAlice\n");
    make();
    client.answerAll(tokenAnswer("A1", "R1", aliceIdToken()));
    account->restore();
    settle(S::SignedIn);
    client.holdGate();
    account->restore();
    EXPECT_EQ(account->snapshot().state, S::Restoring);
    client.openGate();
    EXPECT_EQ(settle(S::SignedIn).changeCounter, 6);
}

// A signed-in account over the token file "R1\nAlice\n" with access token A1.
class Renewal : public AccountTest {
protected:
    // Records the change counter after the login, so each test can assert exactly how many changes
    // a renewal or logout makes.
    void SetUp() override {
        AccountTest::SetUp();
        make();
        logInWith(tokenAnswer("A1", "R1", aliceIdToken()));
        counter = account->snapshot().changeCounter;
    }
    std::int32_t counter = 0;
};

TEST_F(Renewal, ANewTokenSetReplacesTheTokensAndCountsOnce) {
    client.answerAll(tokenAnswer("A2", "R2", idToken(R"({"display_name":"Alice B","preferred_username":"ab"})")));
    // A refusal of the current token A1 renews. The new display name goes into the snapshot and
    // the file, and the counter rises by exactly one.
    EXPECT_TRUE(account->renew(ofThisSession("A1")));
    EXPECT_EQ(account->accessToken(), "A2");
    EXPECT_EQ(account->snapshot(), (AccountView{S::SignedIn, "Alice B", "", true, counter + 1}));
    EXPECT_EQ(tokenFileContent(), "R2\nAlice B\n");
    EXPECT_EQ(lines(), std::vector<std::string>{"account: renewed"});
    EXPECT_EQ(client.posts().back().form, refreshGrantForm("R1", "zirn-chess-app"));
}

// The token file behind a gate: while it is shut, a save waits (a slow disk, on demand).
class GatedStore : public net::TokenStore {
public:
    // Passes load, erase and location straight to the wrapped store; only save is gated.
    explicit GatedStore(net::TokenStore& file) : file_(file) {}
    std::optional<net::SavedAccount> load(std::string* error) override { return file_.load(error); }
    // Counts the save and wakes waiters before blocking, so awaitSaving also sees a save stuck on
    // the shut gate. The lock is released before the real write, so shut, open and awaitSaving
    // never wait for the disk.
    bool save(const net::SavedAccount& account, std::string* error) override {
        std::unique_lock lock(mutex_);
        ++saving_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        lock.unlock();
        return file_.save(account, error);
    }
    bool erase(std::string* error) override { return file_.erase(error); }
    std::filesystem::path location() override { return file_.location(); }

    void shut() { setOpen(false); }
    void open() { setOpen(true); }
    // True once at least count saves have begun, finished or not; false after 10 seconds.
    bool awaitSaving(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return saving_ >= count; });
    }

private:
    void setOpen(bool open) {
        const std::lock_guard lock(mutex_);
        open_ = open;
        changed_.notify_all();
    }
    net::TokenStore& file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Open at first, so the login's save passes before the test shuts the gate.
    bool open_ = true;
    int saving_ = 0;
};

// A renewal writes the token file without holding up the frame's snapshot, and a logout that
// comes while it writes still leaves no file behind.
TEST_F(AccountTest, ARenewalsSlowWriteHoldsUpNeitherTheSnapshotNorALogout) {
    // The gated store wraps the real one, so tokenFileContent still reads the real file.
    GatedStore gated(*store);
    net::AccountDeps d = deps();
    d.store = &gated;
    make(std::move(d));
    logInWith(tokenAnswer("A1", "R1", aliceIdToken()));

    gated.shut();
    client.answerAll(tokenAnswer("A2", "R2", aliceIdToken()));
    auto renewal = std::async(std::launch::async, [&] { return account->renew(ofThisSession("A1")); });
    ASSERT_TRUE(gated.awaitSaving(2));  // the login's save, then the renewal's
    // The snapshot runs on its own thread and must finish within 10 s while the renewal's save is
    // stuck.
    auto snapshot = std::async(std::launch::async, [&] { return account->snapshot(); });
    const bool prompt = snapshot.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(prompt) << "the snapshot waited for the token file";
    if (!prompt) gated.open();  // a logout would wait for the same lock

    client.answerAll({200, "", ""});
    // The logout comes while the renewal's save is blocked. Opening the gate lets that save go on,
    // yet the test requires that no file is left at the end.
    account->logOut();
    gated.open();
    // The renewal itself still reports success.
    EXPECT_TRUE(renewal.get());
    settle(S::SignedOut);
    EXPECT_EQ(tokenFileContent(), std::nullopt);
}

// Alice's request refused after she logged out and Bob logged in: its renewal belongs to her
// ended session, so nothing is sent and the request is not to be sent again with Bob's token.
TEST_F(Renewal, ARefusalFromAnEndedSessionRenewsNothingUnderTheNext) {
    // Alice's session token, captured before her logout.
    const SessionToken alices = account->sessionToken();
    client.answerAll({200, "", ""});
    account->logOut();
    settle(S::SignedOut);
    logInWith(tokenAnswer("B1", "R2", idToken(R"({"display_name":"Bob"})")));
    const std::size_t posts = client.postCount();
    EXPECT_FALSE(account->renew(alices));
    // An empty access token with Alice's session sends nothing either.
    EXPECT_FALSE(account->renew({"", alices.session}));
    EXPECT_EQ(client.postCount(), posts);
    EXPECT_EQ(account->accessToken(), "B1");
    // Bob's login begins a different session value.
    EXPECT_NE(account->sessionToken().session, alices.session);
}

// Alice's renewal is at the realm while she logs out and Bob logs in: its late answer is
// dropped, and it does not hand Bob's token to her request.
TEST_F(Renewal, AGrantAnsweredAfterTheSessionEndedRenewsNothing) {
    const SessionToken alices = account->sessionToken();
    std::promise<void> answerGrant;
    const std::shared_future<void> grantAnswered = answerGrant.get_future().share();
    // The script answers revocations at once but holds the refresh grant until the promise is set,
    // so the grant's answer arrives after Bob has signed in.
    client.script([grantAnswered](const testing::ScriptedHttpClient::Post& post) {
        if (post.url == kRevokeUrl) return HttpResponse{200, "", ""};
        grantAnswered.wait();
        return tokenAnswer("A2", "R1b", aliceIdToken());
    });
    const std::size_t posts = client.postCount();
    auto renewal = std::async(std::launch::async, [&] { return account->renew(alices); });
    ASSERT_TRUE(client.waitForPosts(posts + 1));
    EXPECT_EQ(client.posts().back().form, refreshGrantForm("R1", "zirn-chess-app"));
    account->logOut();
    settle(S::SignedOut);
    logInWith(tokenAnswer("B1", "R2", idToken(R"({"display_name":"Bob"})")));
    // Releases the grant. Its answer A2/R1b must be dropped, leaving Bob's token, name and file.
    answerGrant.set_value();
    EXPECT_FALSE(renewal.get());
    EXPECT_EQ(account->accessToken(), "B1");
    EXPECT_EQ(account->snapshot().userName, "Bob");
    EXPECT_EQ(tokenFileContent(), "R2\nBob\n");
}

TEST_F(Renewal, AnOutdatedTokenSendsNothing) {
    const std::size_t posts = client.postCount();
    // A0 is not the current token A1. renew returns true yet sends nothing and changes no state.
    EXPECT_TRUE(account->renew(ofThisSession("A0")));
    EXPECT_EQ(client.postCount(), posts);
    EXPECT_EQ(account->snapshot().changeCounter, counter);
}

// Whether the thread is asleep (blocked), from its state in /proc.
bool threadSleeps(pid_t thread) {
    // The state letter follows the thread name's closing parenthesis, so the search runs from the
    // last ") ". 'S' is interruptible sleep, the state of a thread blocked on a mutex or condition
    // variable.
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t end = text.rfind(") ");  // the name in parentheses may hold anything
    // An unreadable stat file gives empty text and so false.
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
}

TEST_F(Renewal, TwoThreadsRefusedWithTheSameTokenSendOneGrant) {
    client.answerAll(tokenAnswer("A2", "R2", aliceIdToken()));
    const std::size_t posts = client.postCount();
    client.holdGate();
    // Both flags are read only after the joins, so plain bools are enough.
    bool first = false, second = false;
    std::thread a([&] { first = account->renew(ofThisSession("A1")); });
    ASSERT_TRUE(client.waitForPosts(posts + 1));
    // Atomic because the main thread polls it while thread b writes it.
    std::atomic<pid_t> secondThread = 0;
    std::thread b([&] {
        secondThread = ::gettid();
        second = account->renew(ofThisSession("A1"));
    });
    // The second caller saw the refused token still current and now waits behind the first:
    // inside renew it can block on nothing else while the first holds its request.
    EXPECT_TRUE(eventually([&] { return secondThread != 0 && threadSleeps(secondThread); }));
    // The gate opens only once b is seen asleep. Both calls then return true over a single posted
    // grant.
    client.openGate();
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(client.postCount(), posts + 1);
    EXPECT_EQ(account->accessToken(), "A2");
}

// A realm that takes the refresh grant and never answers: a stop ends the renewal at once, a
// renewal queued behind it sends nothing, and none starts afterwards.
TEST_F(Renewal, AStopEndsARenewalThatWaitsOnASilentRealm) {
    const std::size_t posts = client.postCount();
    client.holdGate();
    auto first = std::async(std::launch::async, [&] { return account->renew(ofThisSession("A1")); });
    ASSERT_TRUE(client.waitForPosts(posts + 1));
    auto queued = std::async(std::launch::async, [&] { return account->renew(ofThisSession("A1")); });
    // The stop must return within 5 s while the first grant is held.
    const bool stopped = stopsWithin(5s);
    EXPECT_TRUE(stopped) << "the stop waited for the renewal";
    EXPECT_EQ(first.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(first.get());
    EXPECT_FALSE(queued.get());
    // After the stop, renew returns false without sending.
    EXPECT_FALSE(account->renew(ofThisSession("A1")));
    // Only the first renewal's grant was ever posted; the queued one sent nothing.
    EXPECT_EQ(client.postCount(), posts + 1);
    EXPECT_EQ(account->accessToken(), "A1");
    EXPECT_EQ(tokenFileContent(), "R1\nAlice\n");
}

TEST_F(Renewal, NoAnswerChangesNothing) {
    // Each answer fails without being a refusal. renew returns false and logs "renew offline: "
    // with the reason, and the counter, access token and file stay as they were.
    const std::vector<std::pair<HttpResponse, std::string>> table = {
        {{503, "<html/>", ""}, "http 503"},
        {{429, "", ""}, "http 429"},
        {{0, "", "curl: Timeout was reached"}, "curl: Timeout was reached"},
        {{200, "<html>Sign in to the hotel wifi</html>", ""}, "malformed response"},
        {tokenAnswer("A2", std::string(70000, 'r'), aliceIdToken()), "malformed response"},
    };
    for (const auto& [answer, said] : table) {
        SCOPED_TRACE(said);
        client.answerAll(answer);
        clearLines();
        EXPECT_FALSE(account->renew(ofThisSession("A1")));
        EXPECT_EQ(lines(), std::vector<std::string>{"account: renew offline: " + said});
        EXPECT_EQ(account->snapshot().changeCounter, counter);
        EXPECT_EQ(account->accessToken(), "A1");
        EXPECT_EQ(tokenFileContent(), "R1\nAlice\n");
    }
}

TEST_F(Renewal, ARefusalSignsOutAndErasesTheFile) {
    // invalid_grant is a refusal: the account signs out with kLoggedOut at counter + 1 and the
    // file is erased.
    client.answerAll(oauthError("invalid_grant"));
    EXPECT_FALSE(account->renew(ofThisSession("A1")));
    EXPECT_EQ(account->snapshot(), (AccountView{S::SignedOut, "", kLoggedOut, false, counter + 1}));
    EXPECT_EQ(account->accessToken(), "");
    EXPECT_FALSE(tokenFileContent());
    EXPECT_EQ(lines(), std::vector<std::string>{"account: renew refused: invalid_grant"});
    EXPECT_FALSE(account->renew(ofThisSession("")));  // signed out: no request
}

TEST_F(AccountTest, RenewalAfterAnOfflineRestoreSendsTheStoredToken) {
    writeTokenFile("R0\nAlice\n");
    make();
    // Before any restore the account is signed out, so renew returns false.
    EXPECT_FALSE(account->renew(ofThisSession("")));  // signed out: false, nothing sent
    EXPECT_EQ(client.postCount(), 0u);
    client.answerAll({0, "", "curl: Couldn't connect to server"});
    account->restore();
    settle(S::SignedIn);
    client.answerAll(tokenAnswer("A1", "R1", aliceIdToken()));
    // After an offline restore there is no access token. A refusal of the empty token sends the
    // stored R0 and brings the account online.
    EXPECT_TRUE(account->renew(ofThisSession("")));
    EXPECT_EQ(account->accessToken(), "A1");
    EXPECT_TRUE(account->snapshot().online);
    EXPECT_EQ(client.posts().back().form, refreshGrantForm("R0", "zirn-chess-app"));
    EXPECT_TRUE(account->renewNow());
    // renewNow sends one more grant, making three posts: the restore's, the renewal's and this
    // one.
    EXPECT_EQ(client.postCount(), 3u);
}

TEST_F(Renewal, LogoutRevokesTheRefreshToken) {
    client.answerAll({200, "", ""});
    account->logOut();
    // Two changes, to SigningOut and then to SignedOut, as the counter + 1 in the SigningOut
    // snapshot shows.
    EXPECT_EQ(settle(S::SignedOut), (AccountView{S::SignedOut, "", "", false, counter + 2}));
    EXPECT_FALSE(tokenFileContent());
    EXPECT_EQ(client.posts().back().url, kRevokeUrl);
    EXPECT_EQ(client.posts().back().form, revocationForm("R1", "zirn-chess-app"));
    EXPECT_EQ(lines(), std::vector<std::string>{"account: logout revoked"});
}

TEST_F(Renewal, ALogoutHookRunsAfterTheEraseAndBeforeTheRevocation) {
    client.answerAll({200, "", ""});
    const std::size_t posts = client.postCount();
    std::optional<std::size_t> postsAtHook;
    bool fileAtHook = true;
    // The hook runs with the file already erased and before the revocation is posted.
    account->logOut([&] {
        postsAtHook = client.postCount();
        fileAtHook = tokenFileContent().has_value();
    });
    settle(S::SignedOut);
    EXPECT_EQ(postsAtHook, posts);
    EXPECT_FALSE(fileAtHook);
    EXPECT_EQ(client.posts().back().url, kRevokeUrl);
}

TEST_F(Renewal, RightAfterLogOutTheTokenIsGoneAndTheNameStays) {
    // With the revocation held, logOut has already dropped the access token and shows SigningOut
    // with the name kept; renew returns false meanwhile.
    client.holdGate();
    account->logOut();
    EXPECT_EQ(account->accessToken(), "");
    EXPECT_EQ(account->snapshot(), (AccountView{S::SigningOut, "Alice", "", false, counter + 1}));
    EXPECT_FALSE(account->renew(ofThisSession("")));
    client.openGate();
    settle(S::SignedOut);
}

TEST_F(Renewal, LogoutThatIsNotRevokedIsForgottenHereAllTheSame) {
    // A 400 from the realm and a transport failure both log "not revoked (…); forgotten here" and
    // still erase the file. The second pass logs in again because the first left the account
    // signed out.
    for (const HttpResponse& answer : {HttpResponse{400, "", ""}, HttpResponse{0, "", "libcurl.so.4 not found"}}) {
        if (account->snapshot().state != S::SignedIn) logInWith(tokenAnswer("A1", "R1", aliceIdToken()));
        client.answerAll(answer);
        account->logOut();
        settle(S::SignedOut);
        EXPECT_EQ(lines().back(), "account: logout not revoked (" +
                                      (answer.status ? "http 400" : std::string("libcurl.so.4 not found")) +
                                      "); forgotten here");
        EXPECT_FALSE(tokenFileContent());
    }
}

// A stop during the revocation ends it at once; the refresh token is forgotten unrevoked and
// kept nowhere (the file was erased before).
TEST_F(Renewal, AStopEndsARevocationThatWaitsOnASilentRealm) {
    client.holdGate();
    const std::size_t posts = client.postCount();
    account->logOut();
    // Waits until the revocation is posted and unanswered before the stop.
    ASSERT_TRUE(client.waitForPosts(posts + 1));
    EXPECT_EQ(client.posts().back().url, kRevokeUrl);
    EXPECT_TRUE(stopsWithin(5s)) << "the stop waited for the revocation";
    EXPECT_EQ(account->snapshot().state, S::SignedOut);
    EXPECT_TRUE(logged("account: logout not revoked (curl: Operation was aborted by an application callback); "
                       "forgotten here"));
    EXPECT_FALSE(tokenFileContent());
}

TEST_F(AccountTest, LogoutWithoutRefreshTokenRevokesNothing) {
    make();
    // A login answer without a refresh token gives the logout nothing to revoke: it posts nothing
    // and logs no line.
    logInWith(tokenAnswer("A1", "", aliceIdToken()));
    const std::size_t posts = client.postCount();
    account->logOut();
    settle(S::SignedOut);
    EXPECT_EQ(client.postCount(), posts);
    EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace chess::net
