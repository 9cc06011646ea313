/*
 * Checks how answerOutcome turns a net::ActionResult into an OnlineAnswer. The first test walks a
 * table from status, error code and game id to the expected outcome, and requires the game id to
 * come back as the answer's id in every row. The second requires the answer's request kind to
 * follow the action kind, with None giving OpenGame.
 */
#include "online/answer_outcome.h"

#include <gtest/gtest.h>

namespace chess {
namespace {

using net::OnlineActionKind;

// One row of the table: the answer's status, its error code and game id, and the outcome they must
// give.
struct OutcomeCase {
    int status;
    const char* error;
    const char* game;
    AnswerOutcome expected;
};

// Any 2xx is Done whatever its code. A 409 with open_game counts only when a game id comes along.
// A 404 is ChallengeOver with or without a code. A 429 is AlreadyReported only for that exact
// code. Status 0 is NoAnswer, and negative, 3xx, 401 and 5xx answers are Failed.
TEST(AnswerOutcome, StatusAndErrorCode) {
    const OutcomeCase cases[] = {
        {200, "", "", AnswerOutcome::Done},
        {201, "open_game", "g1", AnswerOutcome::Done},
        {299, "", "", AnswerOutcome::Done},
        {409, "open_game", "g7", AnswerOutcome::OpenGame},
        {409, "open_game", "", AnswerOutcome::Failed},
        {409, "already_challenged", "", AnswerOutcome::AlreadyChallenged},
        {409, "challenge_over", "", AnswerOutcome::ChallengeOver},
        {409, "challenge_over ", "", AnswerOutcome::Failed},  // a code matches only whole
        {409, "", "", AnswerOutcome::Failed},
        {404, "", "", AnswerOutcome::ChallengeOver},
        {404, "not_found", "", AnswerOutcome::ChallengeOver},
        {429, "already_reported", "", AnswerOutcome::AlreadyReported},
        {429, "already_reported_x", "", AnswerOutcome::TooMany},
        {429, "", "", AnswerOutcome::TooMany},
        {0, "", "", AnswerOutcome::NoAnswer},
        {-1, "", "", AnswerOutcome::Failed},
        {300, "", "", AnswerOutcome::Failed},
        {401, "", "", AnswerOutcome::Failed},
        {500, "open_game", "g1", AnswerOutcome::Failed},
    };
    for (const OutcomeCase& c : cases) {
        net::ActionResult result;
        // The kind is held at Challenge so that only status, code and game vary between rows.
        result.kind = OnlineActionKind::Challenge;
        result.status = c.status;
        result.error = c.error;
        result.game = c.game;
        const OnlineAnswer answer = answerOutcome(result);
        EXPECT_EQ(answer.outcome, c.expected) << c.status << " " << c.error << " " << c.game;
        // The id is passed through even in rows whose outcome is Failed.
        EXPECT_EQ(answer.id, c.game);
    }
}

TEST(AnswerOutcome, KindFromTheAction) {
    const std::pair<OnlineActionKind, OnlineRequestKind> cases[] = {
        {OnlineActionKind::Challenge, OnlineRequestKind::Challenge},
        {OnlineActionKind::Withdraw, OnlineRequestKind::Withdraw},
        {OnlineActionKind::Accept, OnlineRequestKind::Accept},
        {OnlineActionKind::Decline, OnlineRequestKind::Decline},
        {OnlineActionKind::DeclineAndBlock, OnlineRequestKind::DeclineAndBlock},
        {OnlineActionKind::Unblock, OnlineRequestKind::Unblock},
        {OnlineActionKind::Resign, OnlineRequestKind::Resign},
        {OnlineActionKind::Report, OnlineRequestKind::Report},
        {OnlineActionKind::None, OnlineRequestKind::OpenGame},
    };
    for (const auto& [action, request] : cases) {
        net::ActionResult result;
        result.kind = action;
        result.status = 200;
        EXPECT_EQ(answerOutcome(result).kind, request) << int(action);
    }
}

}  // namespace
}  // namespace chess
