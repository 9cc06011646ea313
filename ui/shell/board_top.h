#pragma once

namespace chess {

// The top of the board as drawn in its start view, in points from the top of a board area
// of width x height points at scale pixels per point: the highest of the board's outer
// corners and a king standing on any square. 0 for an empty area or a board reaching the
// area's top. A scale that is not finite and positive counts as 1.
float drawnBoardTop(float width, float height, float scale);

}  // namespace chess
