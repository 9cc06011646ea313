/*
 * Turns the online client's view into the shell's panel and player rows. List states map Ready to
 * Loaded, Failed to Failed, and any other state to Loading. Each game summary becomes a row whose
 * verdict is taken from the player's side. The record and blocked players are copied in when
 * present.
 */
#include "online/online_panel.h"

namespace chess {
namespace {

ListState listState(net::OnlineListState state) {
    switch (state) {
        case net::OnlineListState::Ready: return ListState::Loaded;
        case net::OnlineListState::Failed: return ListState::Failed;
        // Idle counts as Loading too, so a list not yet asked for never shows as empty.
        default: return ListState::Loading;
    }
}

// The verdict of one game from the player's side.
std::uint8_t verdict(const net::GameSummary& game) {
    // An open game is in play whatever its result text. Results are read only for other statuses.
    if (game.status == "open") return GameRow::kInPlay;
    if (game.result == "1/2-1/2") return GameRow::kDrawn;
    // For example, "1-0" with the player on Black gives kLost, and any result text other than the
    // three known ones gives kEnded.
    if (game.result == "1-0") return game.you == rules::Color::White ? GameRow::kWon : GameRow::kLost;
    if (game.result == "0-1") return game.you == rules::Color::Black ? GameRow::kWon : GameRow::kLost;
    return GameRow::kEnded;
}

std::vector<GameRow> gameRows(const std::vector<net::GameSummary>& games) {
    std::vector<GameRow> rows;
    rows.reserve(games.size());
    for (const net::GameSummary& game : games)
        rows.push_back(GameRow{game.game, game.player, game.displayName, game.yourTurn, verdict(game)});
    return rows;
}

}  // namespace

OnlinePanel makeOnlinePanel(const net::OnlineView& view) {
    OnlinePanel panel;
    panel.state = listState(view.yourGamesState);
    // A Loaded state becomes Failed when either the finished games or the blocked players were
    // never read, so the panel never shows those lists as empty when they simply never loaded.
    if (panel.state == ListState::Loaded && (!view.finishedGamesRead || !view.blockedRead))
        panel.state = ListState::Failed;
    panel.incoming = view.incoming;
    panel.outgoing = view.outgoing;
    panel.openGames = gameRows(view.openGames);
    panel.finishedGames = gameRows(view.finishedGames);
    // The record is marked present only when the view has one; otherwise the panel keeps its
    // default.
    if (view.record) {
        const net::PlayerRecord& totals = view.record->record;
        panel.record = OnlinePanel::Record{totals.wins, totals.losses, totals.draws, true};
    }
    panel.blocked.reserve(view.blocked.size());
    for (const net::BlockedPlayer& player : view.blocked) {
        PlayerRow row;
        row.displayName = player.displayName;
        row.playerId = player.player;
        // Every blocked player's row is marked online, whatever their presence.
        row.online = true;
        panel.blocked.push_back(std::move(row));
    }
    return panel;
}

PlayerRows makePlayerRows(const net::OnlineView& view) {
    PlayerRows rows;
    rows.state = listState(view.playersState);
    rows.hasMore = view.playersHasMore;
    rows.loadingMore = view.playersLoadingMore;
    rows.rows.reserve(view.players.size());
    for (const net::Player& player : view.players) {
        PlayerRow row;
        row.displayName = player.displayName;
        row.you = player.you;
        row.playerId = player.player;
        row.online = player.online;
        // Wins and losses are copied only with a record; the view's draws are not carried into a
        // player row.
        if (player.record) {
            row.wins = player.record->wins;
            row.losses = player.record->losses;
            row.hasRecord = true;
        }
        rows.rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace chess
