/*
 * Turns an action's result into what the shell shows. requestKind maps the action kind one to one,
 * outcome sorts the status and error code, and answerOutcome pairs both with the result's game id.
 * serviceVerdict separately tells whether the service itself judged the action.
 */
#include "online/answer_outcome.h"

namespace chess {
namespace {

OnlineRequestKind requestKind(net::OnlineActionKind kind) {
    using A = net::OnlineActionKind;
    using R = OnlineRequestKind;
    switch (kind) {
        case A::Challenge: return R::Challenge;
        case A::Withdraw: return R::Withdraw;
        case A::Accept: return R::Accept;
        case A::Decline: return R::Decline;
        case A::DeclineAndBlock: return R::DeclineAndBlock;
        case A::Unblock: return R::Unblock;
        case A::Resign: return R::Resign;
        case A::Report: return R::Report;
        // Any kind without its own case, such as a reset view's empty result, reads as OpenGame.
        default: return R::OpenGame;  // the empty answer of a view that was just reset
    }
}

AnswerOutcome outcome(const net::ActionResult& result) {
    const int status = result.status;
    if (status >= 200 && status <= 299) return AnswerOutcome::Done;
    if (status == 409) {
        // An "open_game" conflict needs the game's id to open it; without one it counts as a
        // failure.
        if (result.error == "open_game") return result.game.empty() ? AnswerOutcome::Failed : AnswerOutcome::OpenGame;
        if (result.error == "already_challenged") return AnswerOutcome::AlreadyChallenged;
        if (result.error == "challenge_over") return AnswerOutcome::ChallengeOver;
        return AnswerOutcome::Failed;
    }
    // A 404 is read as a challenge that no longer exists.
    if (status == 404) return AnswerOutcome::ChallengeOver;
    if (status == 429)
        return result.error == "already_reported" ? AnswerOutcome::AlreadyReported : AnswerOutcome::TooMany;
    if (status == 0) return AnswerOutcome::NoAnswer;
    // Every other status, negative ones included, ends as Failed.
    return AnswerOutcome::Failed;
}

}  // namespace

bool serviceVerdict(const net::ActionResult& result) {
    const int status = result.status;
    // For example, a 409 with "open_game" counts as a verdict, while a 404 with an empty error or
    // a 503 does not.
    return (status >= 200 && status <= 299) || (status >= 400 && status <= 499 && !result.error.empty());
}

OnlineAnswer answerOutcome(const net::ActionResult& result) {
    return OnlineAnswer{requestKind(result.kind), outcome(result), result.game};
}

}  // namespace chess
