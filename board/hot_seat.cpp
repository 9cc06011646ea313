/*
 * Runs the board's turn-taking as a state machine over HotSeatState. Clicks and key commands move
 * it between Idle, PieceSelected, PromotionChoice and GameOver, and a move is played only when the
 * game's legal-move list holds a matching move. Selecting a piece fills targets and captures from
 * that list. Playing or undoing a move clears the selection and recomputes the state from the game
 * result and any held GameEnd. Remote and engine moves are replayed as the same two clicks a
 * player makes, so they pass the same checks. Each reaction, refusals included, is appended as a
 * trace line and echoed when an echo stream is set.
 */
#include "board/hot_seat.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

#include "rules/evaluation.h"
#include "rules/notation.h"

namespace chess {
namespace {

using rules::Color;
using rules::GameResult;
using rules::Move;
using rules::MoveKind;
using rules::PieceType;

std::string_view colourName(Color colour) { return colour == Color::White ? "white" : "black"; }

// Ongoing gets its own word, and every other result takes the rules' text, so a move trace always
// names the result after the move.
std::string_view resultWord(GameResult result) {
    return result == GameResult::Ongoing ? "ongoing" : rules::resultText(result);
}

// A mate score is printed as the rules' move count to mate, and any other score is printed as a
// plain number; 32 bytes hold either form with any int.
std::string scoreText(int score) {
    char text[32];
    if (rules::isMateScore(score))
        std::snprintf(text, sizeof text, "mate %d", rules::mateInMoves(score));
    else
        std::snprintf(text, sizeof text, "cp %d", score);
    return text;
}

// One decimal place, so 12.345 becomes "12.3ms".
std::string millisecondsText(double ms) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1fms", ms);
    return text;
}

}  // namespace

// The fallback covers a value outside the named enumerators, which a cast can produce.
std::string_view stateName(HotSeatState state) {
    switch (state) {
        case HotSeatState::Idle: return "Idle";
        case HotSeatState::PieceSelected: return "PieceSelected";
        case HotSeatState::PromotionChoice: return "PromotionChoice";
        case HotSeatState::GameOver: return "GameOver";
    }
    return "unknown";
}

std::string_view gameEndText(GameEnd end) {
    switch (end) {
        case GameEnd::WhiteResigned: return "white resigned";
        case GameEnd::BlackResigned: return "black resigned";
        case GameEnd::Aborted: return "aborted";
    }
    return "unknown";
}

// Steps one rank at a time away from the promotion square, toward the promoting side's own back
// rank. For example, white promoting on 60 gives 60, 52, 44, 36, and black promoting on 4 gives 4,
// 12, 20, 28.
std::array<int, 4> choiceSquares(int to, bool blackToMove) {
    const int step = blackToMove ? 8 : -8;
    return {to, to + step, to + 2 * step, to + 3 * step};
}

// Width and height are kept at least 1 so the view's aspect ratio never divides by zero. The orbit
// comes from the start view before the camera is built from it. The state is refreshed last
// because the given game may already be finished.
HotSeat::HotSeat(PickSource* source, rules::Game initialGame, int w, int h)
    : pickSource(source), game(std::move(initialGame)), width(std::max(w, 1)), height(std::max(h, 1)) {
    refreshStartView();
    orbit = sideStartOrbit();
    refreshCameraAtStart();
    refreshState();
    if (game.result != GameResult::Ongoing) trace({"game-over ", rules::resultText(game.result)});
}

HotSeat::HotSeat(PickSource* source, const rules::Position& position, int w, int h)
    : HotSeat(source, rules::Game(position), w, h) {}

HotSeat::HotSeat(PickSource* source, int w, int h) : HotSeat(source, rules::Game(), w, h) {}

// Passes this board to the pick source, which returns the square under pixel (x, y) or -1.
int HotSeat::pickSquare(int x, int y) const { return pickSource->pick(*this, x, y); }

// Without an opponent side both colours are played at this board, so this is false and nothing
// waits on a search.
bool HotSeat::opponentToMove() const {
    return opponentSide && state != HotSeatState::GameOver && game.current.side == *opponentSide;
}

// The parts are joined with no separator, so callers put the spaces in themselves.
void HotSeat::trace(std::initializer_list<std::string_view> parts) {
    std::string line;
    for (std::string_view part : parts) line.append(part);
    if (echo) *echo << "hot-seat: " << line << "\n";
    traceLines.push_back(std::move(line));
}

// A square of -1 means no square is named, and only the code is traced.
void HotSeat::refuse(std::string_view code, int square) {
    if (square == -1) return trace({"ignore ", code});
    trace({"ignore ", code, " ", rules::squareName(square)});
}

// Expects targets and captures to be empty, which refreshTargets ensures. A promotion gives one
// legal move per piece to the same square, hence the duplicate check on targets. En passant lands
// on an empty square, so it is tested for by kind.
void HotSeat::computeTargets() {
    for (const Move& move : game.legalMoves()) {
        if (move.from != selected) continue;
        if (std::find(targets.begin(), targets.end(), move.to) == targets.end()) targets.push_back(move.to);
        if (!game.current.board[move.to].empty() || move.kind == MoveKind::EnPassant) captures.push_back(move.to);
    }
    // Sorting after the loop keeps targets ascending, as the header promises.
    std::sort(targets.begin(), targets.end());
}

void HotSeat::refreshTargets() {
    targets.clear();
    captures.clear();
    if (selected != -1) computeTargets();
}

void HotSeat::refreshState() {
    // A held GameEnd such as a resignation overrides a rules result that is still ongoing. Any
    // selection state falls back to Idle here, so callers clear the selection first.
    state = gameEnd || game.result != GameResult::Ongoing ? HotSeatState::GameOver : HotSeatState::Idle;
}

// Unlike deselect, this leaves the state unchanged and writes no trace; callers set the state
// afterwards.
void HotSeat::clearSelection() {
    selected = -1;
    targets.clear();
    captures.clear();
    promotionFrom = promotionTo = -1;
}

// Also used to switch from one own piece to another: the targets are rebuilt for the new square.
void HotSeat::select(int square) {
    selected = square;
    state = HotSeatState::PieceSelected;
    refreshTargets();
    trace({"select ", rules::squareName(square), " ", std::to_string(targets.size()), " moves"});
}

void HotSeat::deselect() {
    const int was = selected;
    selected = -1;
    targets.clear();
    captures.clear();
    state = HotSeatState::Idle;
    trace({"deselect ", rules::squareName(was)});
}

// selected is set to the pawn's square so its highlight stays while the piece is being chosen.
void HotSeat::openPromotion(int from, int to) {
    promotionFrom = selected = from;
    promotionTo = to;
    state = HotSeatState::PromotionChoice;
    trace({"promotion ", rules::squareName(to), " open"});
}

// Returns to the pawn's selection with its targets rebuilt, so the player can pick another square
// or piece.
void HotSeat::cancelPromotion() {
    trace({"promotion ", rules::squareName(promotionTo), " cancelled"});
    selected = promotionFrom;
    promotionFrom = promotionTo = -1;
    state = HotSeatState::PieceSelected;
    refreshTargets();
}

// The letter is looked up by the piece type's numeric value. If no legal move matches, nothing is
// played and the state stays PromotionChoice.
void HotSeat::choosePromotion(PieceType type) {
    static constexpr std::string_view kLetters[] = {"", "p", "n", "b", "r", "q", "k"};
    trace({"promotion ", rules::squareName(promotionTo), " ", kLetters[int(type)]});
    for (const Move& move : game.legalMoves())
        if (move.from == promotionFrom && move.to == promotionTo && move.promotion == type) {
            playMove(move);
            return;
        }
}

// The move text and the position before the move are taken before play changes the game. The
// animation uses the move as the game recorded it. It is active only when animationSeconds is
// positive; otherwise the move lands at once.
void HotSeat::playMove(Move move) {
    const std::string text = rules::moveText(move);
    const rules::Position before = game.current;
    game.play(move);
    thinkingSeconds = 0;
    clearSelection();
    refreshState();
    trace({"move ", text, " ", resultWord(game.result), " turn ", colourName(game.current.side)});
    if (game.result != GameResult::Ongoing) trace({"game-over ", rules::resultText(game.result)});
    animation = {before, game.moves.back(), 0, animationSeconds > 0};
}

// Requires at least one played move; every caller checks the move count first.
void HotSeat::undoPly() {
    const std::string text = rules::moveText(game.moves.back());
    game.undo();
    clearSelection();
    refreshState();
    trace({"undo ", text, " turn ", colourName(game.current.side)});
}

void HotSeat::clickSquare(int square) {
    // Out-of-range squares collapse to -1, so the board indexing below stays within 0..63.
    if (square < 0 || square > 63) square = -1;
    const rules::Position& position = game.current;
    const auto ownPiece = [&](int s) { return !position.board[s].empty() && position.board[s].color == position.side; };
    switch (state) {
        case HotSeatState::Idle:
            if (square == -1) return refuse("no-square");
            if (position.board[square].empty()) return refuse("empty-square", square);
            if (ownPiece(square)) return select(square);
            return refuse("opponent-piece", square);
        case HotSeatState::PieceSelected: {
            if (square == -1) return refuse("no-square");
            // Clicking the selected piece again drops the selection.
            if (square == selected) return deselect();
            if (ownPiece(square)) return select(square);
            // A promotion is not played directly, because four legal moves share its from and to
            // squares; the piece choice opens instead.
            for (const Move& move : game.legalMoves()) {
                if (move.from != selected || move.to != square) continue;
                if (move.kind == MoveKind::Promotion) return openPromotion(selected, square);
                return playMove(move);
            }
            return refuse("illegal-target", square);
        }
        case HotSeatState::PromotionChoice: {
            // A click on one of the four choice squares picks the piece at the same index in
            // kChoicePieces. For example, white promoting on 60 and clicking 52 chooses the rook.
            // Any other click, including one beside the board, cancels the choice.
            const auto choices = choiceSquares(promotionTo, position.side == Color::Black);
            for (int k = 0; k < 4; ++k)
                if (square != -1 && choices[k] == square) return choosePromotion(kChoicePieces[k]);
            return cancelPromotion();
        }
        case HotSeatState::GameOver: return refuse("game-over");
    }
}

// Letter keys choose a promotion piece only while a choice is open, and R resets the view
// otherwise. Esc does nothing in Idle or GameOver. U and F act in any state.
void HotSeat::command(Key key) {
    const bool choosing = state == HotSeatState::PromotionChoice;
    switch (key) {
        case Key::Esc:
            if (choosing)
                cancelPromotion();
            else if (state == HotSeatState::PieceSelected)
                deselect();
            break;
        case Key::Q:
            if (choosing) choosePromotion(PieceType::Queen);
            break;
        case Key::R:
            if (choosing)
                choosePromotion(PieceType::Rook);
            else
                resetView();
            break;
        case Key::B:
            if (choosing) choosePromotion(PieceType::Bishop);
            break;
        case Key::N:
            if (choosing) choosePromotion(PieceType::Knight);
            break;
        case Key::U: undo(); break;
        case Key::F: turnView(); break;
        case Key::CtrlQ: quitRequested = true; break;
    }
}

// A running animation blocks undo. With no opponent, one ply is taken back. Against an opponent,
// two plies are taken back during play, so the player is to move again, and undo is refused while
// the opponent is to move.
void HotSeat::undo() {
    if (animation.active) return refuse("animating");
    const std::size_t played = game.moves.size();
    if (!opponentSide) {
        if (state == HotSeatState::PromotionChoice) cancelPromotion();
        if (played == 0) return refuse("no-history");
        return undoPly();
    }
    const bool opponentMoves = game.current.side == *opponentSide;
    if (state != HotSeatState::GameOver) {
        if (opponentMoves) return refuse("thinking");
        if (state == HotSeatState::PromotionChoice) cancelPromotion();
        if (played < 2) return refuse("no-history");
        undoPly();
        return undoPly();
    }
    // A finished game: take back to the player's own turn.
    const std::size_t plies = opponentMoves ? 1 : 2;
    if (played < plies) return refuse("no-history");
    for (std::size_t i = 0; i < plies; ++i) undoPly();
}

// Clearing the press state makes a press begun before the load end without a click. Resetting
// gameEnd lets the loaded game's own result decide the state.
void HotSeat::loadGame(rules::Game newGame) {
    game = std::move(newGame);
    gameEnd.reset();
    animation.active = false;
    pressed = dragging = pressedWhileAnimating = false;
    pressedSquare = -1;
    clearSelection();
    thinkingSeconds = 0;
    refreshState();
    trace({"game loaded ", std::to_string(game.moves.size()), " moves"});
    if (state == HotSeatState::GameOver) trace({"game-over ", rules::resultText(game.result)});
}

// An open promotion choice is cancelled first so its closing appears in the trace.
bool HotSeat::endGame(GameEnd end) {
    if (state == HotSeatState::GameOver) {
        refuse("game-over");
        return false;
    }
    if (state == HotSeatState::PromotionChoice) cancelPromotion();
    gameEnd = end;
    clearSelection();
    state = HotSeatState::GameOver;
    trace({"game-over ", gameEndText(end)});
    return true;
}

// Returns true only if a move was added. Clearing any selection first makes the first click select
// from Idle. A refused first click, such as one in GameOver or on a piece not of the side to move,
// leaves the state off PieceSelected and returns false.
bool HotSeat::applyScriptedMove(Move move) {
    const std::size_t played = game.moves.size();
    if (state == HotSeatState::PromotionChoice) cancelPromotion();
    if (state == HotSeatState::PieceSelected) deselect();
    clickSquare(move.from);
    if (state != HotSeatState::PieceSelected) return false;
    clickSquare(move.to);
    if (state == HotSeatState::PromotionChoice) {
        // A promotion that names no piece is not a legal move: the choice is withdrawn.
        if (std::ranges::find(kChoicePieces, move.promotion) != kChoicePieces.end())
            choosePromotion(move.promotion);
        else
            cancelPromotion();
    }
    // An illegal target, or a withdrawn promotion, leaves the piece selected, so it is dropped
    // here.
    if (state == HotSeatState::PieceSelected) deselect();
    return game.moves.size() > played;
}

// Accepted only on the opponent's turn and never while a move is animating.
bool HotSeat::applyRemoteMove(Move move) {
    if (animation.active) {
        refuse("animating");
        return false;
    }
    if (!opponentToMove()) {
        refuse("not-opponent-turn");
        return false;
    }
    trace({"remote ", rules::moveText(move)});
    return applyScriptedMove(move);
}

// A failed replay is visible only in the trace, because the result of applyScriptedMove is not
// returned.
void HotSeat::applySearchResult(const rules::SearchResult& result) {
    if (animation.active) return refuse("animating");
    if (!opponentToMove() || !result.hasMove) return refuse("not-opponent-turn");
    trace({"engine ", rules::moveText(result.best), " score ", scoreText(result.score), " depth ",
           std::to_string(result.depth), " nodes ", std::to_string(result.nodes), " ",
           millisecondsText(result.elapsedMs), result.stoppedByTime ? " stopped-by-time" : ""});
    applyScriptedMove(result.best);
}

}  // namespace chess
