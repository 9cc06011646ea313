/*
 * Converts between text and the rules types: piece letters, square names, coordinate move text and
 * FEN. parseFen splits the text into fields, fills an empty position from the placement, and
 * checks the kings, piece counts and pawn ranks. It then reads the side to move, checks each
 * castling right against the king and rook squares and the en passant square against a pawn that
 * could just have double-pushed, and reads the optional clocks. Finally it rejects positions where
 * the side not to move is in check. Errors go through fail, which writes a message only when a
 * pointer is given, and findMove turns coordinate text into a legal move.
 */
#include "rules/notation.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace chess::rules {
namespace {

// Indexed by the PieceType value; the letters are lowercase (Black), and the leading space stands
// for no piece.
constexpr std::string_view kPieceLetters = " pnbrqk";

// Splits at single spaces; runs of spaces and leading or trailing spaces make no fields.
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) fields.push_back(text.substr(start, i - start));
    }
    return fields;
}

struct CastlingRightSquares {
    char letter;
    std::uint8_t bit;
    Color color;
    int king;
    int rook;
};

// In KQkq order, which is the order toFen writes the letters; the king and rook squares are the
// home squares that parseFen requires for each right.
constexpr CastlingRightSquares kCastlingRights[4] = {
    {'K', kWhiteKingside, Color::White, 4, 7},
    {'Q', kWhiteQueenside, Color::White, 4, 0},
    {'k', kBlackKingside, Color::Black, 60, 63},
    {'q', kBlackQueenside, Color::Black, 60, 56},
};

// Returns nullopt, so each check can end parsing in one statement.
std::optional<Position> fail(std::string* message, std::string text) {
    if (message) *message = std::move(text);
    return std::nullopt;
}

Position emptyPosition() {
    Position p{};
    for (Piece& cell : p.board) cell = kEmpty;
    p.side = Color::White;
    p.castling = 0;
    p.enPassant = -1;
    p.halfmoveClock = 0;
    p.fullmoveNumber = 1;
    // Kings stay -1 until the placement names them.
    p.kings[0] = p.kings[1] = -1;
    return p;
}

}  // namespace

char pieceLetter(Piece piece) {
    const int index = int(piece.type);
    // Any type outside the table prints as a space.
    if (index < 0 || index >= int(kPieceLetters.size())) return ' ';
    const char letter = kPieceLetters[index];
    // White gets the uppercase letter; the space for no piece is left as it is.
    return piece.color == Color::White && letter != ' ' ? char(letter - 'a' + 'A') : letter;
}

std::optional<Piece> parsePieceLetter(char letter) {
    // Starts at 1, so a space never parses as a piece.
    for (int t = 1; t <= 6; ++t) {
        if (letter == kPieceLetters[t]) return Piece{PieceType(t), Color::Black};
        if (letter == kPieceLetters[t] - 'a' + 'A') return Piece{PieceType(t), Color::White};
    }
    return std::nullopt;
}

std::string squareName(int square) {
    // Out-of-range squares give "-", which is also how toFen writes a missing en passant square
    // (-1).
    if (square < 0 || square > 63) return "-";
    return {char('a' + fileOf(square)), char('1' + rankOf(square))};
}

std::optional<int> parseSquare(std::string_view text) {
    // For example "e4" gives makeSquare(4, 3).
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return std::nullopt;
    return makeSquare(text[0] - 'a', text[1] - '1');
}

std::optional<int> parseNumber(std::string_view field) {
    // One leading minus is allowed; an empty field or a lone "-" has no digits and fails.
    std::size_t digits = !field.empty() && field[0] == '-' ? 1 : 0;
    if (field.size() == digits) return std::nullopt;
    for (std::size_t i = digits; i < field.size(); ++i)
        if (field[i] < '0' || field[i] > '9') return std::nullopt;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Values beyond int32 make from_chars report an error, so they fail rather than wrap; callers
    // check the range of the result themselves.
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

std::string moveText(Move move) {
    std::string text = squareName(move.from) + squareName(move.to);
    // The promotion letter is written in lowercase, as in e7e8q.
    if (move.promotion != PieceType::None) text += pieceLetter({move.promotion, Color::Black});
    return text;
}

std::optional<Move> Position::findMove(std::string_view text) const {
    // Only four or five characters can be coordinate text, with the fifth naming the promotion.
    if (text.size() != 4 && text.size() != 5) return std::nullopt;
    const auto from = parseSquare(text.substr(0, 2));
    const auto to = parseSquare(text.substr(2, 2));
    if (!from || !to) return std::nullopt;
    PieceType promotion = PieceType::None;
    if (text.size() == 5) {
        const auto piece = parsePieceLetter(text[4]);
        // The promotion letter must be lowercase and must be neither a pawn nor a king.
        if (!piece || piece->color != Color::Black || piece->type == PieceType::Pawn || piece->type == PieceType::King)
            return std::nullopt;
        promotion = piece->type;
    }
    // The kind is left Normal because sameMove ignores it; the returned move carries the kind that
    // generation gave it.
    const Move wanted{std::int8_t(*from), std::int8_t(*to), MoveKind::Normal, promotion};
    for (Move m : legalMoves(*this))
        if (sameMove(m, wanted)) return m;
    return std::nullopt;
}

std::string toFen(const Position& position) {
    std::string fen;
    // Ranks are written from 8 down to 1 and files from a to h, with runs of empty squares written
    // as one digit.
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Piece piece = position.board[makeSquare(file, rank)];
            if (piece.empty()) {
                ++empty;
                continue;
            }
            // A piece ends a run of empty squares, so the count is written before its letter.
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += pieceLetter(piece);
        }
        if (empty) fen += char('0' + empty);
        if (rank > 0) fen += '/';
    }
    fen += position.side == Color::White ? " w " : " b ";
    std::size_t before = fen.size();
    for (const auto& right : kCastlingRights)
        if (position.castling & right.bit) fen += right.letter;
    // No rights at all is written as "-".
    if (fen.size() == before) fen += '-';
    fen += ' ' + squareName(position.enPassant);
    fen += ' ' + std::to_string(position.halfmoveClock) + ' ' + std::to_string(position.fullmoveNumber);
    return fen;
}

// Dereferences without checking, so it relies on kStartFen always parsing.
Position startPosition() { return *parseFen(kStartFen, nullptr); }

std::optional<Position> parseFen(std::string_view text, std::string* message) {
    const std::vector<std::string_view> fields = splitFields(text);
    // With four fields the clocks keep the values from emptyPosition, 0 and 1.
    if (fields.size() != 6 && fields.size() != 4)
        return fail(message, "expected 6 fields (or 4 without the clocks), got " + std::to_string(fields.size()));

    Position p = emptyPosition();

    // Rank counts down from 8 and files counts squares filled on the current rank; a slash when
    // rank is 1 would start a ninth rank.
    int rank = 8, files = 0;
    for (char c : fields[0]) {
        if (c == '/') {
            if (files != 8)
                return fail(message, "rank " + std::to_string(rank) + " has " + std::to_string(files) + " files");
            if (rank == 1) return fail(message, "more than 8 ranks");
            --rank;
            files = 0;
        } else if (c >= '1' && c <= '8') {
            files += c - '0';
            if (files > 8) return fail(message, "rank " + std::to_string(rank) + " has more than 8 files");
        } else if (auto piece = parsePieceLetter(c)) {
            // A piece after eight filled squares would fall onto the next rank.
            if (files == 8) return fail(message, "rank " + std::to_string(rank) + " has more than 8 files");
            p.board[makeSquare(files, rank - 1)] = *piece;
            ++files;
        } else {
            return fail(message, std::string("unknown character '") + c + "' in the placement");
        }
    }
    // The last rank has no closing slash, so its width and the rank count are checked here.
    if (rank != 1 || files != 8) return fail(message, "the placement needs 8 ranks of 8 files");

    int pieces[2] = {}, kingCount[2] = {}, pawns[2] = {};
    for (int sq = 0; sq < 64; ++sq) {
        const Piece piece = p.board[sq];
        if (piece.empty()) continue;
        const int c = int(piece.color);
        ++pieces[c];
        if (piece.type == PieceType::King) {
            ++kingCount[c];
            p.kings[c] = sq;
        } else if (piece.type == PieceType::Pawn) {
            // A pawn can never stand on the first or last rank.
            if (rankOf(sq) == 0 || rankOf(sq) == 7) return fail(message, "pawn on " + squareName(sq));
            ++pawns[c];
        }
    }
    for (int c = 0; c < 2; ++c) {
        const std::string colour = c == 0 ? "white" : "black";
        if (kingCount[c] != 1) return fail(message, colour + " has " + std::to_string(kingCount[c]) + " kings");
        if (pieces[c] > 16) return fail(message, colour + " has more than 16 pieces");
        if (pawns[c] > 8) return fail(message, colour + " has more than 8 pawns");
    }

    if (fields[1] == "w")
        p.side = Color::White;
    else if (fields[1] == "b")
        p.side = Color::Black;
    else
        return fail(message, "side to move must be w or b, got " + std::string(fields[1]));

    if (fields[2] != "-") {
        for (char c : fields[2]) {
            const CastlingRightSquares* right = nullptr;
            for (const auto& r : kCastlingRights)
                if (r.letter == c) right = &r;
            if (!right) return fail(message, std::string("unknown castling letter '") + c + "'");
            if (p.castling & right->bit) return fail(message, std::string("castling letter '") + c + "' twice");
            // Each right needs its king and rook on their home squares.
            if (p.board[right->king] != Piece{PieceType::King, right->color} ||
                p.board[right->rook] != Piece{PieceType::Rook, right->color})
                return fail(message, std::string("castling right '") + c + "' without the king on " +
                                         squareName(right->king) + " and the rook on " + squareName(right->rook));
            p.castling |= right->bit;
        }
    }

    if (fields[3] != "-") {
        const auto square = parseSquare(fields[3]);
        if (!square) return fail(message, "en passant square must be a square or -, got " + std::string(fields[3]));
        const int file = fileOf(*square), rank = rankOf(*square);
        // The pawn of the side not to move went from its second rank over its third to its fourth.
        const Color mover = opposite(p.side);
        const Piece pusher{PieceType::Pawn, mover};
        // For example, after e2e4 with Black to move, e3 is on White's third rank, e3 and e2 are
        // empty, and a white pawn stands on e4.
        if (rank != relativeRank(mover, 2) || !p.board[*square].empty() ||
            !p.board[makeSquare(file, relativeRank(mover, 1))].empty() ||
            p.board[makeSquare(file, relativeRank(mover, 3))] != pusher)
            return fail(message,
                        "en passant square " + squareName(*square) + " has no pawn that just double-pushed past it");
        p.enPassant = *square;
    }

    if (fields.size() == 6) {
        const auto halfmove = parseNumber(fields[4]);
        const auto fullmove = parseNumber(fields[5]);
        // The half-move clock may be 0 or more, and the full-move number starts at 1.
        if (!halfmove || *halfmove < 0)
            return fail(message, "half-move clock must be a number >= 0, got " + std::string(fields[4]));
        if (!fullmove || *fullmove < 1)
            return fail(message, "full-move number must be a number >= 1, got " + std::string(fields[5]));
        p.halfmoveClock = *halfmove;
        p.fullmoveNumber = *fullmove;
    }

    // The side to move attacks the other king, so that king could be taken, and the position
    // cannot come from a legal game.
    if (p.isAttacked(p.kings[int(opposite(p.side))], p.side)) return fail(message, "the side not to move is in check");
    return p;
}

}  // namespace chess::rules
