/*
 * Checks that accountStatusFrom maps each account state to its status kind, keeping the user name
 * only when signed in or deleting. It also checks that the print-mode browser hook only logs the
 * address it is given.
 */
#include "app/account_wiring.h"

#include <gtest/gtest.h>

#include <sstream>

namespace chess {
namespace {

using S = net::AccountState;
using K = AccountStatusKind;

TEST(AccountStatusFrom, EveryState) {
    const std::vector<std::pair<S, K>> table = {
        {S::SignedOut, K::LoggedOut}, {S::Restoring, K::Busy},  {S::Waiting, K::Browser},  {S::Exchanging, K::Busy},
        {S::SignedIn, K::LoggedIn},   {S::SigningOut, K::Busy}, {S::Deleting, K::Deleting}};
    for (const auto& [state, kind] : table) {
        // Every state gets the same name and notice, so only the state varies between rows.
        const AccountStatus status = accountStatusFrom({state, "Alice", "A notice.", true, 7});
        EXPECT_EQ(status.kind, kind) << net::accountStateName(state);
        const bool named = state == S::SignedIn || state == S::Deleting;
        EXPECT_EQ(status.userName, named ? "Alice" : "") << net::accountStateName(state);
        EXPECT_EQ(status.notice, "A notice.");
    }
}

TEST(BrowserHook, PrintLogsTheAddressAndStartsNothing) {
    PendingLines pending;
    const auto open = browserHook(true, makeLogSink(pending));
    // The hook answers with an empty string when it only logs.
    EXPECT_EQ(open("http://127.0.0.1:1/auth?a=1&b=2"), "");
    std::ostringstream out;
    // The sink queues its lines in pending; draining writes each with the account prefix and a
    // newline.
    drainPendingLines(pending, out);
    EXPECT_EQ(out.str(), "account: browse: http://127.0.0.1:1/auth?a=1&b=2\n");
}

}  // namespace
}  // namespace chess
