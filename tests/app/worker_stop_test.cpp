// The network workers of a window run stop in one order on every way out of the run; here the
// run ends by an exception while a logout waits for the presence's DELETE.
#include "app/worker_stop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/account_wiring.h"
#include "net/account.h"
#include "net/token_store.h"
#include "online/presence.h"
#include "tests/net/scripted_http_client.h"
#include "tests/online/fake_client.h"
#include "tests/support/temp_dir.h"

namespace chess {
namespace {

using net::testing::eventually;
using net::testing::FakeClient;
using net::testing::LogLines;

constexpr char kBase[] = "http://svc/api/v1";

TEST(WorkerStop, ARunEndedByAnExceptionDuringALogoutStillSignsOutBeforeTheLogoutEnds) {
    testing::TempDir dir;
    const auto tokenFile = dir.path / "account";
    std::ofstream(tokenFile) << "R1\nAlice\n";
    std::filesystem::permissions(tokenFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::unique_ptr<net::TokenStore> store = net::makeTokenStoreAt(tokenFile);
    testing::ScriptedHttpClient realm;
    realm.answerAll({200, R"({"access_token":"A1","token_type":"Bearer","refresh_token":"R2"})", ""});
    FakeClient service(kBase);
    LogLines logs;

    try {
        // Held as the window run holds them.
        net::Account account("http://127.0.0.1:9/realms/zirn-chess",
                             net::AccountDeps{&realm, store.get(), [](const std::string&) { return std::string(); },
                                              {}, [](std::size_t n) { return std::string(n, '*'); }, logs.sink(),
                                              60000, 60000});
        const auto accessToken = [&account] { return account.sessionToken(); };
        const auto renew = [&account](const net::SessionToken& refused) { return account.renew(refused); };
        net::Presence presence(kBase, net::PresenceDeps{&service, accessToken, renew, logs.sink(), 60000, 60000});
        OnlineServices services;
        services.online = std::make_unique<net::Online>(kBase, net::OnlineDeps{&service, accessToken, renew, logs.sink()});
        net::InboxDeps inbox;
        inbox.client = std::make_shared<FakeClient>(kBase);
        inbox.accessToken = accessToken;
        inbox.renew = renew;
        inbox.log = logs.sink();
        services.inbox = std::make_unique<net::Inbox>(kBase, std::move(inbox));
        WorkerStop workers(account, presence, services);

        account.restore();
        ASSERT_TRUE(eventually([&] { return account.snapshot().state == net::AccountState::SignedIn; }));
        presence.setSignedIn(true);
        ASSERT_TRUE(service.awaitCount(1));
        service.holdNext(1, true);  // the service holds the logout's DELETE until a stop ends it
        forwardAccountRequest(account, presence, AccountRequest::LogOut);
        ASSERT_TRUE(service.awaitHeld());
        throw std::runtime_error("a frame failed");
    } catch (const std::runtime_error&) {
    }

    // The stop sent the presence's DELETE again, and only then let the logout go on.
    EXPECT_EQ(service.lines(), (std::vector<std::string>{"PUT /presence", "DELETE /presence", "DELETE /presence"}));
    const std::vector<std::string> lines = logs.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "account: logout not revoked (curl: Operation was aborted by an application callback); forgotten here") << logs.text();
    EXPECT_FALSE(std::ifstream(tokenFile).is_open());
}

}  // namespace
}  // namespace chess
