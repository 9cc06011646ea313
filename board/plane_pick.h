#pragma once

#include "board/pick_source.h"

namespace chess {

// The square where the pointer's ray meets the board plane; no GPU. Pieces do not count:
// a piece's head over a neighbouring square names that square.
class PlanePick final : public PickSource {
public:
    int pick(const HotSeat& board, int x, int y) override;
};

}  // namespace chess
