#pragma once

#include "board/model.h"
#include "board/pick_renderer.h"
#include "board/pick_source.h"

namespace chess {

// The square where the pointer's ray meets the board plane; no GPU. Pieces do not count:
// a piece's head over a neighbouring square names that square.
class PlanePick final : public PickSource {
public:
    int pick(const HotSeat& board, int x, int y) override;
};

// The square drawn under the pixel, pieces included: a piece's head names the piece's own
// square. Renders the index pass of the board as it is drawn this frame.
class ScenePick final : public PickSource {
public:
    explicit ScenePick(const SceneModels& models) : renderer_(models) {}
    int pick(const HotSeat& board, int x, int y) override;

private:
    PickRenderer renderer_;
};

}  // namespace chess
