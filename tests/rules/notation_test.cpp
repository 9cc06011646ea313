/*
 * Exercises the text forms of the rules layer: reading and writing FEN, naming squares and pieces,
 * reading numbers, and turning moves to and from coordinate text. parseFen returns an optional
 * Position. When given a non-null string pointer, it writes one exact message on refusal. The
 * tests check both pointer forms, and check that a success leaves the string alone. Squares are
 * numbered rank times eight plus file from a1 = 0, so e1 = 4, e4 = 28 and h8 = 63; many
 * expectations below are such indexes.
 */
#include "rules/notation.h"

#include <gtest/gtest.h>

#include <string>

namespace chess::rules {
namespace {

TEST(Fen, StartPositionRoundTrips) {
    const Position start = startPosition();
    EXPECT_EQ(toFen(start), kStartFen);
    // Index 0 holds the white king: 4 is e1, and 60 = 7 * 8 + 4 is e8.
    EXPECT_EQ(start.kings[0], 4);
    EXPECT_EQ(start.kings[1], 60);
    EXPECT_EQ(start.castling, 15);
    // -1 is the en passant value for no square.
    EXPECT_EQ(start.enPassant, -1);

    // Without the clocks: 0 and 1; extra spaces make no fields.
    const auto short4 = parseFen("  rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR   w KQkq -  ", nullptr);
    ASSERT_TRUE(short4);
    // Equality covers the whole Position, clocks included, so the four-field form must match the
    // six-field start exactly.
    EXPECT_EQ(*short4, start);
}

// toFen writes the square behind any double push, e3 here. The repetition key keeps that square
// only when a capture is possible, so here it reads -1.
TEST(Fen, WritesEnPassantSquareEvenWhenNoPawnCanCapture) {
    Position p = startPosition();
    p.makeMove(*p.findMove("e2e4"));
    EXPECT_EQ(toFen(p), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(PositionKey(p).enPassant, -1);
}

TEST(Fen, RefusesWithExactMessages) {
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
    // Each refusal pairs a FEN with its whole message. The cases also fix which check wins when
    // several apply: the black-to-move FEN without a white king still reports the white king
    // count. Ranks are counted from the eighth downward as FEN lists them, so the second rank
    // field is named rank 7. 2147483648 is one past the largest int.
    const struct {
        std::string fen;
        std::string message;
    } cases[] = {
        {"", "expected 6 fields (or 4 without the clocks), got 0"},
        {start + " w KQkq - 0", "expected 6 fields (or 4 without the clocks), got 5"},
        {"8/8/8/8/8/8/8/8/8 w - - 0 1", "more than 8 ranks"},
        {"8/8/8/8/8/8/8 w - - 0 1", "the placement needs 8 ranks of 8 files"},
        {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 7 has 7 files"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "the placement needs 8 ranks of 8 files"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1", "rank 1 has more than 8 files"},
        {start + "/ w KQkq - 0 1", "more than 8 ranks"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "unknown character '9' in the placement"},
        {"rnbqkbnr/pppppppp/0/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "unknown character '0' in the placement"},
        {"rnbqkbnr/pppppppp/54/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rank 6 has more than 8 files"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNx w KQkq - 0 1", "unknown character 'x' in the placement"},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "pawn on a1"},
        {"4k2p/8/8/8/8/8/8/P3K3 w - - 0 1", "pawn on a1"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", "white has 0 kings"},
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "white has 2 kings"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "black has 0 kings"},
        {"4k3/8/8/8/8/8/8/8 b - - 0 1", "white has 0 kings"},
        {"4k3/8/8/8/8/QQQQQQQQ/QQQQQQQQ/1QQQK3 w - - 0 1", "white has more than 16 pieces"},
        {"4k3/8/P7/P7/P7/P7/PPPPPPPP/4K3 w - - 0 1", "white has more than 8 pawns"},
        {start + " x KQkq - 0 1", "side to move must be w or b, got x"},
        {start + " white KQkq - 0 1", "side to move must be w or b, got white"},
        {start + " w KQkx - 0 1", "unknown castling letter 'x'"},
        {start + " w K- - 0 1", "unknown castling letter '-'"},
        {"4k3/8/8/8/8/8/8/4K2R w KK - 0 1", "castling letter 'K' twice"},
        {"4k3/8/8/8/8/8/8/4K3 w KK - 0 1", "castling right 'K' without the king on e1 and the rook on h1"},
        {"4k3/8/8/8/8/8/8/R3K3 w q - 0 1", "castling right 'q' without the king on e8 and the rook on a8"},
        {start + " w KQkq e9 0 1", "en passant square must be a square or -, got e9"},
        {start + " w KQkq E6 0 1", "en passant square must be a square or -, got E6"},
        {start + " w KQkq e6 0 1", "en passant square e6 has no pawn that just double-pushed past it"},
        {start + " b KQkq e3 0 1", "en passant square e3 has no pawn that just double-pushed past it"},
        {start + " w KQkq - -1 1", "half-move clock must be a number >= 0, got -1"},
        {start + " w KQkq - x 1", "half-move clock must be a number >= 0, got x"},
        {start + " w KQkq - +1 1", "half-move clock must be a number >= 0, got +1"},
        {start + " w KQkq - 2147483648 1", "half-move clock must be a number >= 0, got 2147483648"},
        {start + " w KQkq - 0 0", "full-move number must be a number >= 1, got 0"},
        {start + " w KQkq - 0 1x", "full-move number must be a number >= 1, got 1x"},
        {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "the side not to move is in check"},
    };
    for (const auto& c : cases) {
        // The sentinel shows whether parseFen wrote anything; a refusal must overwrite it.
        std::string message = "untouched";
        EXPECT_FALSE(parseFen(c.fen, &message)) << c.fen;
        EXPECT_EQ(message, c.message) << c.fen;
        // A null message pointer must give the same refusal without writing anywhere.
        EXPECT_FALSE(parseFen(c.fen, nullptr)) << c.fen;
    }
}

// The clocks go through parseNumber and only the value is range-checked, so '007' is 7 and '-0' is
// 0.
TEST(Fen, AcceptsWhatTheRulesAllow) {
    const struct {
        std::string fen;
        // enPassant is the square index the parsed position keeps. 20 = 2 * 8 + 4 is e3, kept
        // because the black pawn on d4 can take.
        int halfmove, fullmove, enPassant;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 007 2147483647", 7, 2147483647, -1},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 2", 0, 2, 20},
        {"4k3/8/8/8/8/8/8/4K3 w - - -0 1", 0, 1, -1},
    };
    for (const auto& c : cases) {
        std::string message = "untouched";
        const auto p = parseFen(c.fen, &message);
        ASSERT_TRUE(p) << c.fen << ": " << message;
        // A successful parse must not write the message.
        EXPECT_EQ(message, "untouched");
        EXPECT_EQ(p->halfmoveClock, c.halfmove);
        EXPECT_EQ(p->fullmoveNumber, c.fullmove);
        EXPECT_EQ(p->enPassant, c.enPassant);
    }
}

// Clocks at the top of their range saturate rather than overflow, so the position
// still writes a FEN that reads back.
TEST(Fen, ClocksSaturateAtTheirMaximum) {
    // Black is to move with both clocks at 2147483647. e8d8 is a quiet king move by black, which
    // would raise both the half-move clock and the full-move number past the int maximum.
    auto p = parseFen("4k3/8/8/8/8/8/8/4K2R b - - 2147483647 2147483647", nullptr);
    ASSERT_TRUE(p);
    p->makeMove(*p->findMove("e8d8"));
    EXPECT_EQ(p->halfmoveClock, 2147483647);
    EXPECT_EQ(p->fullmoveNumber, 2147483647);
    // The saturated values must still pass parseFen's range checks on the way back in.
    const auto reread = parseFen(toFen(*p), nullptr);
    ASSERT_TRUE(reread);
    EXPECT_EQ(*reread, *p);
}

TEST(Notation, SquaresLettersAndNumbers) {
    EXPECT_EQ(squareName(0), "a1");
    EXPECT_EQ(squareName(28), "e4");
    EXPECT_EQ(squareName(63), "h8");
    // Any index outside 0 to 63 is written as '-', the same text FEN uses for no en passant
    // square.
    EXPECT_EQ(squareName(64), "-");
    EXPECT_EQ(squareName(-1), "-");
    EXPECT_EQ(parseSquare("e4"), 28);
    // Only a lowercase file a to h followed by a rank 1 to 8, exactly two characters, is a square.
    for (const char* bad : {"E4", "i1", "a9", "a0", "e", "e44", ""}) EXPECT_FALSE(parseSquare(bad)) << bad;

    EXPECT_EQ(pieceLetter(kEmpty), ' ');
    EXPECT_EQ(pieceLetter({PieceType::Knight, Color::White}), 'N');
    EXPECT_EQ(pieceLetter({PieceType::Queen, Color::Black}), 'q');
    EXPECT_EQ(parsePieceLetter('K'), (Piece{PieceType::King, Color::White}));
    EXPECT_EQ(parsePieceLetter('p'), (Piece{PieceType::Pawn, Color::Black}));
    EXPECT_FALSE(parsePieceLetter('x'));
    EXPECT_FALSE(parsePieceLetter(' '));

    // Leading zeros and a minus sign are accepted over the full int range. A plus sign,
    // surrounding spaces, values past that range, and exponent or hex forms are refused.
    EXPECT_EQ(parseNumber("007"), 7);
    EXPECT_EQ(parseNumber("-12"), -12);
    EXPECT_EQ(parseNumber("2147483647"), 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    EXPECT_EQ(parseNumber("-2147483648"), -2147483647 - 1);
    for (const char* bad : {"", "-", "+1", " 1", "1 ", "2147483648", "1e3", "0x1"}) EXPECT_FALSE(parseNumber(bad)) << bad;

    // The default Move runs from square 0 to square 0 and prints a1a1. A promotion adds its
    // lowercase piece letter: 52 is e7 and 60 is e8.
    EXPECT_EQ(moveText(kNoMove), "--");
    EXPECT_EQ(moveText(Move{}), "a1a1");
    EXPECT_EQ(moveText({52, 60, MoveKind::Promotion, PieceType::Knight}), "e7e8n");
}

TEST(Notation, FindMoveReadsOnlyLegalCoordinateText) {
    // The pawn on e7 faces the black king on e8, so no promotion is legal in this position.
    const Position p = *parseFen("4k3/4P3/8/8/8/8/8/4K2R w K - 0 1", nullptr);
    const auto promotion = p.findMove("e7e8q");
    ASSERT_FALSE(promotion);  // e8 is occupied by the king: the pawn cannot advance
    const auto parsed = parseFen("k7/4P3/8/8/8/8/8/4K2R w K - 0 1", nullptr);
    ASSERT_TRUE(parsed);
    const Position q = *parsed;
    const auto queen = q.findMove("e7e8q");
    ASSERT_TRUE(queen);
    EXPECT_EQ(queen->kind, MoveKind::Promotion);
    EXPECT_EQ(queen->promotion, PieceType::Queen);
    // findMove returns only a legal move whose text matches exactly. Promotions need the lowercase
    // letter q, r, b or n; shorter, longer or uppercase text is refused.
    for (const char* bad : {"e7e8", "e7e8Q", "e7e8k", "e7e8p", "E7e8q", "e7e8qq", "e7", "h1h9"})
        EXPECT_FALSE(q.findMove(bad)) << bad;
    // The king's two-square step reads as kingside castling when the K right and a clear,
    // unattacked path allow it.
    const auto castle = q.findMove("e1g1");
    ASSERT_TRUE(castle);
    EXPECT_EQ(castle->kind, MoveKind::CastleKingside);
}

}  // namespace
}  // namespace chess::rules
