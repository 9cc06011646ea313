/*
 * Maps piece types to slots in per-type arrays, rejecting anything outside Pawn to King, and picks
 * a piece's model.
 */
#include "board/assets/model.h"

#include <stdexcept>
#include <string>

namespace chess {

int pieceSlot(rules::PieceType type) {
    const int number = int(type);
    if (number < int(rules::PieceType::Pawn) || number > int(rules::PieceType::King))
        throw std::runtime_error("no asset for piece type " + std::to_string(number));
    return number - 1;
}

// The +1 skips the board at models[0].
const ModelData& SceneModels::piece(rules::PieceType type) const { return models[std::size_t(pieceSlot(type)) + 1]; }

}  // namespace chess
