/*
 * Tests how makeOnlinePanel and makePlayerRows turn a network-side OnlineView into panel models,
 * with no network and no thread. A game's verdict comes from its status, its result string and the
 * player's colour. Incoming and outgoing challenges, games, the record and blocked players are
 * copied in the server's order. The page's load state combines the list state with whether the
 * finished-games and blocked lists were actually read. Each test builds a view by hand, calls a
 * maker and checks fields of what it returns.
 */
#include "online/online_panel.h"

#include <gtest/gtest.h>

namespace chess {
namespace {

using rules::Color;

// Only status, result and colour vary here; the game id "g", opponent "p", name "Ann" and a
// cleared your-turn flag stay fixed, so the same summary can go into both game lists.
net::GameSummary summary(const char* status, const char* result, Color you) {
    return net::GameSummary{"g", "p", "Ann", you, false, status, result, ""};
}

// A view whose "your games" were read in full.
net::OnlineView readView() {
    // Ready alone is not enough for a Loaded panel: the LoadState cases show that leaving either
    // read flag false turns Ready into Failed.
    net::OnlineView view;
    view.yourGamesState = net::OnlineListState::Ready;
    view.finishedGamesRead = true;
    view.blockedRead = true;
    return view;
}

TEST(OnlinePanelModel, VerdictFromThePlayersSide) {
    struct Case {
        const char* status;
        const char* result;
        Color you;
        std::uint8_t expected;
    };
    // Only the exact status "open" gives kInPlay, even when a result is set; any other status,
    // including "Open", reads the result. That result is judged from the player's colour: "1-0" is
    // kWon for White and kLost for Black. A result that is none of the three known strings, such
    // as "", "*" or "1/2", gives kEnded.
    const Case cases[] = {
        {"open", "", Color::White, GameRow::kInPlay},
        {"open", "1-0", Color::Black, GameRow::kInPlay},
        {"finished", "1-0", Color::White, GameRow::kWon},
        {"finished", "1-0", Color::Black, GameRow::kLost},
        {"finished", "0-1", Color::White, GameRow::kLost},
        {"finished", "0-1", Color::Black, GameRow::kWon},
        {"finished", "1/2-1/2", Color::White, GameRow::kDrawn},
        {"finished", "1/2-1/2", Color::Black, GameRow::kDrawn},
        {"finished", "", Color::White, GameRow::kEnded},
        {"finished", "*", Color::White, GameRow::kEnded},
        {"finished", "1/2", Color::Black, GameRow::kEnded},
        {"Open", "1-0", Color::White, GameRow::kWon},  // status matches only exactly
    };
    // Each case goes into both lists to show that open and finished rows get their verdict by the
    // same rule.
    for (const Case& c : cases) {
        net::OnlineView view = readView();
        view.openGames = {summary(c.status, c.result, c.you)};
        view.finishedGames = {summary(c.status, c.result, c.you)};
        const OnlinePanel panel = makeOnlinePanel(view);
        ASSERT_EQ(panel.openGames.size(), 1u);
        ASSERT_EQ(panel.finishedGames.size(), 1u);
        EXPECT_EQ(panel.openGames[0].result, c.expected) << c.status << " " << c.result;
        EXPECT_EQ(panel.finishedGames[0].result, c.expected) << c.status << " " << c.result;
    }
}

TEST(OnlinePanelModel, CopiesInTheServersOrder) {
    net::OnlineView view = readView();
    // Each challenge entry is challenge id, player id and display name, and keeps that order in
    // the row.
    view.incoming = {{"c1", "p1", "Bo"}, {"c2", "p2", "Cy"}};
    view.outgoing = {{"c3", "p3", "Di"}};
    net::GameSummary second = summary("open", "", Color::Black);
    second.game = "g2";
    second.yourTurn = true;
    view.openGames = {summary("open", "", Color::White), second};
    // The record holds totals as wins, losses and draws plus per-opponent entries; only the totals
    // and the present flag are checked here.
    view.record = net::RecordSummary{{4, 2, 1}, {{"p1", "Bo", {1, 0, 0}}}};
    view.blocked = {{"b1", "Eve"}, {"b2", "Fay"}};

    const OnlinePanel panel = makeOnlinePanel(view);
    EXPECT_EQ(panel.state, ListState::Loaded);
    ASSERT_EQ(panel.incoming.size(), 2u);
    EXPECT_EQ(panel.incoming[1].challenge, "c2");
    EXPECT_EQ(panel.incoming[1].player, "p2");
    EXPECT_EQ(panel.incoming[1].displayName, "Cy");
    ASSERT_EQ(panel.outgoing.size(), 1u);
    EXPECT_EQ(panel.outgoing[0].challenge, "c3");
    ASSERT_EQ(panel.openGames.size(), 2u);
    EXPECT_EQ(panel.openGames[1].gameId, "g2");
    EXPECT_EQ(panel.openGames[1].opponentId, "p");
    EXPECT_EQ(panel.openGames[1].opponentName, "Ann");
    EXPECT_TRUE(panel.openGames[1].yourMove);
    EXPECT_FALSE(panel.openGames[0].yourMove);
    EXPECT_TRUE(panel.record.present);
    EXPECT_EQ(panel.record.wins, 4);
    EXPECT_EQ(panel.record.losses, 2);
    EXPECT_EQ(panel.record.draws, 1);
    // Blocked entries carry only an id and a name. Their rows come out marked online, not the
    // player's own row, and without a record.
    ASSERT_EQ(panel.blocked.size(), 2u);
    EXPECT_EQ(panel.blocked[1].displayName, "Fay");
    EXPECT_EQ(panel.blocked[1].playerId, "b2");
    EXPECT_TRUE(panel.blocked[1].online);
    EXPECT_FALSE(panel.blocked[1].you);
    EXPECT_FALSE(panel.blocked[1].hasRecord);
}

TEST(OnlinePanelModel, LoadState) {
    struct Case {
        net::OnlineListState state;
        bool finishedRead, blockedRead;
        ListState expected;
    };
    // Only Ready with both read flags is Loaded. Failed stays Failed whatever the flags are, and
    // Idle, Loading or an out-of-range value such as 9 all show Loading.
    const Case cases[] = {
        {net::OnlineListState::Idle, false, false, ListState::Loading},
        {net::OnlineListState::Loading, true, true, ListState::Loading},
        {net::OnlineListState::Ready, true, true, ListState::Loaded},
        {net::OnlineListState::Failed, false, false, ListState::Failed},
        {static_cast<net::OnlineListState>(9), true, true, ListState::Loading},
        // A list that never loaded under a Ready page is a failure, not an empty list.
        {net::OnlineListState::Ready, false, true, ListState::Failed},
        {net::OnlineListState::Ready, true, false, ListState::Failed},
    };
    for (const Case& c : cases) {
        net::OnlineView view;
        view.yourGamesState = c.state;
        view.finishedGamesRead = c.finishedRead;
        view.blockedRead = c.blockedRead;
        // The players list gets the same state, so makePlayerRows can be checked against the same
        // expected value.
        view.playersState = c.state;
        EXPECT_EQ(makeOnlinePanel(view).state, c.expected) << int(c.state);
        // With a read flag missing, the expected Failed holds for the panel only, so player rows
        // are compared only when both flags are set.
        if (c.finishedRead && c.blockedRead) {
            EXPECT_EQ(makePlayerRows(view).state, c.expected) << int(c.state);
        }
    }
}

TEST(OnlinePanelModel, EmptyViewGivesAnEmptyPanel) {
    // A default view maps to Loading rather than Failed, and it yields no rows and no record.
    const OnlinePanel panel = makeOnlinePanel(net::OnlineView{});
    EXPECT_EQ(panel.state, ListState::Loading);
    EXPECT_TRUE(panel.incoming.empty() && panel.outgoing.empty() && panel.openGames.empty() &&
                panel.finishedGames.empty() && panel.blocked.empty());
    EXPECT_FALSE(panel.record.present);
}

TEST(PlayerRowsModel, RowsWithRecordsAndPaging) {
    net::OnlineView view;
    view.playersState = net::OnlineListState::Ready;
    view.playersHasMore = true;
    view.playersLoadingMore = true;
    // Each player is id, name, online, is-you and an optional record whose numbers are wins,
    // losses and draws.
    view.players = {{"me", "Me", true, true, std::nullopt},
                    {"p1", "Bo", false, false, net::PlayerRecord{3, 1, 2}},
                    {"p2", "Cy", true, false, std::nullopt}};

    const PlayerRows rows = makePlayerRows(view);
    EXPECT_EQ(rows.state, ListState::Loaded);
    EXPECT_TRUE(rows.hasMore);
    EXPECT_TRUE(rows.loadingMore);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_TRUE(rows.rows[0].you);  // the player's own row stays
    EXPECT_EQ(rows.rows[0].displayName, "Me");
    EXPECT_EQ(rows.rows[1].playerId, "p1");
    EXPECT_FALSE(rows.rows[1].online);
    EXPECT_TRUE(rows.rows[1].hasRecord);
    EXPECT_EQ(rows.rows[1].wins, 3);
    EXPECT_EQ(rows.rows[1].losses, 1);
    EXPECT_TRUE(rows.rows[2].online);
    EXPECT_FALSE(rows.rows[2].hasRecord);

    // The paging flags are copied straight from the view with nothing derived, so clearing them in
    // the view clears them in the rows.
    view.playersHasMore = false;
    view.playersLoadingMore = false;
    EXPECT_FALSE(makePlayerRows(view).hasMore);
    EXPECT_FALSE(makePlayerRows(view).loadingMore);
}

}  // namespace
}  // namespace chess
