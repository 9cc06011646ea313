/*
 * Renders the pick image of a position off screen and writes it as PNG. It also prints the camera
 * view the board asked for and the one it uses. runPickOut prints the build line and runs the
 * render inside a try, so any thrown error becomes a FAIL line; PASS is printed only after the
 * image is written.
 */
#include "app/pick_out.h"

#include <cstdio>
#include <exception>
#include <iostream>

#include "app/run_options.h"
#include "board/assets/png.h"
#include "board/gl/headless_context.h"
#include "board/gl/pick_renderer.h"
#include "board/gl/scene.h"
#include "board/hot_seat.h"
#include "board/plane_pick.h"
#include "rules/notation.h"

namespace chess {
namespace {

// Everything of the run that holds GL objects, released in reverse order before the context.
int renderAndWrite(const PickOutRequest& request) {
    HeadlessContext context = createHeadlessContext();
    printGlLine();

    Scene scene(request.assets, {});
    PickRenderer renderer(scene.models());
    PlanePick plane;
    HotSeat board(&plane, request.start, request.width, request.height);
    // Only the scale changes, while the drag threshold stays as it is; a refused scale ends the
    // run with a FAIL line before anything renders.
    if (!board.setPointerMetrics(board.dragThreshold, request.scale)) {
        char scale[64];
        std::snprintf(scale, sizeof scale, "%f", double(request.scale));
        return printFail(std::string("--scale ") + scale + " is not a usable pointer scale");
    }
    // Key R resets the camera as in the window; for black the view then turns to black's side.
    board.command(Key::R);
    if (request.side == rules::Color::Black) board.setViewSide(rules::Color::Black);

    const StartView& start = board.startView();
    std::cout << "camera: requested start pitch " << double(start.pitch) << " yaw " << double(start.yaw) << " distance "
              << double(start.distance) << " m, smallest square " << double(start.smallestSquarePoints)
              << " points at scale " << double(board.pointerScale) << '\n';
    // Points are pixels divided by the pointer scale, e.g. 60 px at scale 1.5 prints as 40 points.
    const float pixels = smallestSquarePixels(board.orbit, board.width, board.height);
    std::cout << "camera: in use pitch " << double(board.orbit.pitch) << " yaw " << double(board.orbit.yaw)
              << " distance " << double(board.orbit.distance) << " m, smallest square "
              << double(pixels / board.pointerScale) << " points (" << double(pixels) << " px)\n";

    writePng(request.path, renderer.renderImage(board.camera, pieceInstances(board), request.width, request.height));
    return 0;
}

}  // namespace

int runPickOut(const PickOutRequest& request) {
    printBuildLine();
    try {
        // A nonzero result has already been reported, so it is returned as it is.
        if (int failed = renderAndWrite(request)) return failed;
    } catch (const std::exception& e) {
        return printFail(e.what());
    }
    std::cout << "zirn-chess: PASS pick " << request.path << ' ' << request.width << 'x' << request.height << " scale "
              << double(request.scale) << " fen " << rules::toFen(request.start) << '\n';
    return 0;
}

}  // namespace chess
