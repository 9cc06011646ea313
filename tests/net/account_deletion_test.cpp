// Account deletion: the realm's page in the browser, the checker that tries the refresh
// grant while it is open, and the final check; over a scripted client with a 50 ms period.
#include <stdexcept>
#include <thread>

#include "net/oidc_request.h"
#include "net/pkce.h"
#include "net/result_page.h"
#include "tests/net/account_fixture.h"

namespace chess::net {
namespace {

using namespace std::chrono_literals;
using testing::AccountTest;
using testing::aliceIdToken;
using testing::eventually;
using testing::oauthError;
using testing::parameter;
using testing::tokenAnswer;
using S = AccountState;

// Notice left once the realm has refused the refresh token: the account is signed out and its
// token file removed.
const std::string kDeleted = "Your account was deleted.";
// Notice left when the deletion ends with no answer that settles it, either because the realm gave
// nothing usable or because there was no refresh token to try; the session stays signed in.
const std::string kNotChecked = "Whether your account was deleted could not be checked. Try again later.";

// Each test calls signIn first, since it builds the account; loginPosts and counter are the
// baselines that every expectation is measured from.
class Deletion : public AccountTest {
protected:
    // Signed in as Alice (tokens A1 and R1) with the given check period.
    void signIn(std::int64_t checkMs, bool withRefreshToken = true) {
        AccountDeps d = deps();
        d.deleteCheckMs = checkMs;
        // The wrapper keeps the fixture's counted source, so later draws continue its count. It
        // throws only while randomFails is set, so a test can set it after signIn and the login's
        // own draws still succeed.
        d.randomBytes = [this, counted = d.randomBytes](std::size_t n) {
            if (randomFails) throw std::runtime_error("getrandom: Input/output error");
            return counted(n);
        };
        make(std::move(d));
        // With withRefreshToken false the refresh token is empty, and tokenAnswer then leaves it
        // out of the answer.
        logInWith(tokenAnswer("A1", withRefreshToken ? "R1" : "", aliceIdToken()));
        // The login's code exchange is a post too, so recording the count here lets checks() count
        // only what came after the sign-in.
        loginPosts = client.postCount();
        counter = account->snapshot().changeCounter;
    }
    // Counts every post after the login, deletion checks and renewals alike.
    std::size_t checks() const { return client.postCount() - loginPosts; }

    std::size_t loginPosts = 0;
    std::int32_t counter = 0;
    bool randomFails = false;
};

TEST_F(Deletion, TheRequestAsksForTheCredentialsAgainAndTheDeletionPage) {
    signIn(60000);
    account->deleteAccount();
    // Starting the deletion publishes at once: state Deleting, with the name and online flag kept
    // and the counter one past the baseline.
    EXPECT_EQ(account->snapshot(), (AccountView{S::Deleting, "Alice", "", true, counter + 1}));
    // Opening 0 was the login, so the deletion's page is opening 1.
    const std::string url = browserUrl(1);
    EXPECT_EQ(parameter(url, "prompt"), "login");
    // The hint is the ID token's preferred_username, not its display name.
    EXPECT_EQ(parameter(url, "login_hint"), "alice");
    EXPECT_EQ(parameter(url, "kc_action"), "delete_account");
    // After the login's 48 bytes, the deletion draws its state first, then a verifier.
    EXPECT_EQ(parameter(url, "state"), base64UrlEncode(countedBytes(48, 16)));
    // The login drew bytes 0–47 and this state took 48–63, so the verifier is bytes 64–95.
    EXPECT_EQ(parameter(url, "code_challenge"), pkceChallenge(base64UrlEncode(countedBytes(64, 32))));
    EXPECT_TRUE(waitForLine("account: delete-account browser opened"));
    EXPECT_EQ(account->accessToken(), "A1");  // the session goes on while the page is open
}

TEST_F(Deletion, DeletedWhileTheBrowserIsOpen) {
    // A 50 ms period lets the checker run while the page is open, and every post is answered
    // invalid_grant, so its first check is refused.
    signIn(50);
    client.answerAll(oauthError("invalid_grant"));
    account->deleteAccount();
    EXPECT_TRUE(
        waitForLine("account: delete-account done: the realm refused the refresh token while the browser was open"));
    EXPECT_TRUE(waitForLine("account: delete-account cancelled"));
    account->stop();
    // Two publishes after the baseline: Deleting, then signed out.
    EXPECT_EQ(account->snapshot(), (AccountView{S::SignedOut, "", kDeleted, false, counter + 2}));
    EXPECT_EQ(checks(), 1u);  // no final check
    // The refusal removes the token file as well as the tokens in memory.
    EXPECT_FALSE(tokenFileContent());
    EXPECT_EQ(account->accessToken(), "");
}

TEST_F(Deletion, PageClosedThenCancelledWhileChecksKeepTheAccount) {
    signIn(50);
    // Each check succeeds and rotates the tokens, so the account still works.
    client.answerAll(tokenAnswer("A2", "R2", aliceIdToken()));
    account->deleteAccount();
    // Three posts past the login mean at least three checks at the 50 ms period, and none of them
    // ended the deletion.
    ASSERT_TRUE(client.waitForPosts(loginPosts + 3));  // the checker keeps checking
    EXPECT_EQ(account->snapshot().state, S::Deleting);
    account->cancel();
    EXPECT_TRUE(waitForLine("account: delete-account kept: the account still works"));
    // The counter is still counter + 2, so the successful checks published nothing; the file and
    // the access token hold the last rotation, R2 and A2.
    EXPECT_EQ(settle(S::SignedIn), (AccountView{S::SignedIn, "Alice", "", true, counter + 2}));
    EXPECT_EQ(tokenFileContent(), "R2\nAlice\n");
    EXPECT_EQ(account->accessToken(), "A2");
}

TEST_F(Deletion, TheBrowserComesBackAndTheFinalCheckFindsTheAccountDeleted) {
    // A 60 s period keeps the checker from running before the browser returns, so the only post is
    // the final check.
    signIn(60000);
    client.answerAll(oauthError("invalid_grant"));
    account->deleteAccount();
    // A redirect that is not this deletion's gets the page and the wait goes on.
    EXPECT_TRUE(comeBack("state=stray", 1).ends_with(notDeletedText()));
    EXPECT_EQ(account->snapshot().state, S::Deleting);
    // An empty query gets the deletion's own state appended; with nothing else in it, it still
    // counts as not deleted, and the final check that follows is refused.
    EXPECT_TRUE(comeBack("", 1).ends_with(notDeletedText()));
    EXPECT_TRUE(waitForLine("account: delete-account came back: not deleted"));
    EXPECT_TRUE(waitForLine("account: delete-account done: the realm refused the refresh token after the browser"));
    EXPECT_EQ(settle(S::SignedOut), (AccountView{S::SignedOut, "", kDeleted, false, counter + 2}));
    EXPECT_EQ(checks(), 1u);
}

TEST_F(Deletion, TheFinalCheckGetsNoAnswer) {
    // Four answers that neither confirm the account nor refuse the token: an HTML 503, a 429, a
    // 302, and an OAuth error other than invalid_grant. Each must read as no answer.
    for (const HttpResponse& answer : {HttpResponse{503, "<html/>", ""}, HttpResponse{429, "", ""},
                                       HttpResponse{302, "", ""}, oauthError("invalid_request")}) {
        signIn(60000);
        client.answerAll(answer);
        account->deleteAccount();
        // Waits for the deletion's opening, so the cancel falls inside the page wait.
        browserUrl(1);
        account->cancel();
        EXPECT_TRUE(waitForLine("account: delete-account not checked: the realm did not answer"));
        EXPECT_EQ(settle(S::SignedIn), (AccountView{S::SignedIn, "Alice", kNotChecked, true, counter + 2}));
        // The file still holds the login's R1, because nothing from the realm replaced it.
        EXPECT_EQ(tokenFileContent(), "R1\nAlice\n");
        // TearDown drops the account and SetUp clears the lines and openings, so browserUrl(1)
        // names the next round's deletion page; the client's post count carries over, and signIn's
        // baseline absorbs it.
        TearDown();
        SetUp();
    }
}

TEST_F(Deletion, ABrowserThatCannotBeOpened) {
    signIn(50);
    // Set after the login, so only the deletion's opening is refused.
    browserAnswer = "xdg-open: No such file or directory";
    client.answerAll(tokenAnswer("A2", "R2", aliceIdToken()));
    account->deleteAccount();
    EXPECT_TRUE(waitForLine("account: delete-account browser refused: xdg-open: No such file or directory"));
    EXPECT_EQ(settle(S::SignedIn),
              (AccountView{S::SignedIn, "Alice", "Your browser could not be opened.", true, counter + 2}));
    EXPECT_EQ(checks(), 1u);  // the checker was stopped before its first check
}

TEST_F(Deletion, ARenewalRefusedWhileThePageIsOpenEndsIt) {
    signIn(60000);
    client.answerAll(oauthError("invalid_grant"));
    account->deleteAccount();
    browserUrl(1);
    // The refused renewal ends the deletion on the spot: renew returns false and the view is
    // already signed out with kDeleted.
    EXPECT_FALSE(account->renew(ofThisSession("A1")));
    EXPECT_EQ(account->snapshot(), (AccountView{S::SignedOut, "", kDeleted, false, counter + 2}));
    EXPECT_TRUE(waitForLine("account: delete-account cancelled"));
    account->stop();
    // The later stop publishes nothing more.
    EXPECT_EQ(account->snapshot().changeCounter, counter + 2);
    EXPECT_EQ(checks(), 1u);  // the renewal only
}

TEST_F(Deletion, ARenewalWhileThePageIsOpenKeepsTheDeletionGoing) {
    signIn(60000);
    client.answerAll(tokenAnswer("A2", "R2", testing::idToken(R"({"display_name":"Alice B"})")));
    account->deleteAccount();
    browserUrl(1);
    EXPECT_TRUE(account->renew(ofThisSession("A1")));
    // A successful renewal publishes the new name but keeps the state Deleting, and the file
    // stores the rotated token with that name.
    EXPECT_EQ(account->snapshot(), (AccountView{S::Deleting, "Alice B", "", true, counter + 2}));
    EXPECT_EQ(tokenFileContent(), "R2\nAlice B\n");
    account->cancel();
    EXPECT_TRUE(waitForLine("account: delete-account kept: the account still works"));
    EXPECT_EQ(settle(S::SignedIn).userName, "Alice B");
    // The final check after the cancel is the last post, and it uses R2, so the renewal's token
    // replaced R1 for it.
    EXPECT_EQ(client.posts().back().form, refreshGrantForm("R2", "zirn-chess-app"));  // the rotated token
}

TEST_F(Deletion, StopWhileThePageIsOpenPublishesNothing) {
    signIn(50);
    client.answerAll(tokenAnswer("A2", "R2", aliceIdToken()));
    account->deleteAccount();
    browserUrl(1);
    const auto start = std::chrono::steady_clock::now();
    account->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // Stop leaves the last published view as it was: Deleting at counter + 1.
    EXPECT_EQ(account->snapshot().state, S::Deleting);
    EXPECT_EQ(account->snapshot().changeCounter, counter + 1);
    EXPECT_TRUE(logged("account: delete-account cancelled"));
}

// A check in flight against a realm that never answers does not hold up the stop.
TEST_F(Deletion, AStopEndsACheckThatWaitsOnASilentRealm) {
    signIn(50);
    // The held gate leaves every request unanswered until openGate.
    client.holdGate();
    account->deleteAccount();
    // One post past the login means the first check is in flight.
    ASSERT_TRUE(client.waitForPosts(loginPosts + 1));
    EXPECT_TRUE(stopsWithin(5s)) << "the stop waited for the deletion check";
    EXPECT_EQ(account->snapshot().state, S::Deleting);
    EXPECT_EQ(checks(), 1u);
    EXPECT_EQ(tokenFileContent(), "R1\nAlice\n");
}

TEST_F(Deletion, WithoutRefreshTokenNothingCanBeChecked) {
    // The login gives no refresh token, so the checker has nothing to post.
    signIn(50, false);
    account->deleteAccount();
    browserUrl(1);
    std::this_thread::sleep_for(200ms);  // several check periods pass without a request
    account->cancel();
    // Cancelling gives the not-checked notice with the session kept, and not a single post was
    // made.
    EXPECT_EQ(settle(S::SignedIn).notice, kNotChecked);
    EXPECT_EQ(checks(), 0u);
}

TEST_F(Deletion, ARandomSourceThatThrowsEndsTheDeletionWithTheSessionKept) {
    signIn(50);
    // Set after the login, so only the deletion's draws throw.
    randomFails = true;
    account->deleteAccount();
    EXPECT_TRUE(waitForLine("account: delete-account failed: getrandom: Input/output error"));
    EXPECT_EQ(settle(S::SignedIn),
              (AccountView{S::SignedIn, "Alice", "Deleting your account did not finish. Try again.", true, counter + 2}));
    EXPECT_EQ(account->accessToken(), "A1");
}

// A renewal refused on another thread while the deletion starts: whichever comes first, the
// account ends signed out, never signed in without tokens.
TEST_F(Deletion, ARefusedRenewalRacingTheDeletionEndsSignedOut) {
    // Twenty rounds let the renewal thread and deleteAccount meet in different orders.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        signIn(60000);
        browserAnswer = "no browser here";  // the round trip ends at once
        // The renewal's refresh is refused, which on its own signs the account out.
        client.answerAll(oauthError("invalid_grant"));
        std::thread renewal([&] { account->renew(ofThisSession("A1")); });
        account->deleteAccount();
        renewal.join();
        account->stop();
        const AccountView view = account->snapshot();
        EXPECT_EQ(view.state, S::SignedOut);
        EXPECT_EQ(account->accessToken(), "");
        // Cleared so that the next round's signIn can open the browser for its login.
        browserAnswer.clear();
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace chess::net
