// The per-frame half of the board controller: move animation and the thinking time.
#include <cmath>

#include "board/hot_seat.h"
#include "rules/notation.h"

namespace chess {
namespace {

constexpr float kPulsePeriodSeconds = 1.2f;
constexpr float kTwoPi = 6.28318530717959f;

}  // namespace

void HotSeat::update(float dt) {
    if (!(dt > 0)) dt = 0;  // NaN too: a stuck clock must not freeze the animation forever
    if (animation.active) {
        animation.elapsed += dt;
        if (!(animation.elapsed < animationSeconds)) {
            animation.active = false;
            trace({"arrive ", rules::moveText(animation.move)});
        }
    } else if (opponentToMove()) {
        thinkingSeconds += dt;
    }
}

float HotSeat::animationProgress() const {
    if (!animation.active || animationSeconds <= 0) return 1;
    const float u = animation.elapsed / animationSeconds;
    if (u < 0) return 0;
    if (u > 1) return 1;
    return (3 - 2 * u) * u * u;
}

float HotSeat::thinkingPulse() const {
    return (std::cos(kTwoPi * thinkingSeconds / kPulsePeriodSeconds) * 0.5f + 0.5f) * 0.25f + 0.75f;
}

int HotSeat::checkSquare() const {
    if (state == HotSeatState::GameOver) return -1;
    const rules::Position& position = game.current;
    const int king = position.kings[int(position.side)];
    if (king < 0 || king > 63 || !position.inCheck()) return -1;
    return king;
}

}  // namespace chess
