#pragma once

#include "board/assets/model.h"
#include "board/gl/pick_renderer.h"
#include "board/pick_source.h"

namespace chess {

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
