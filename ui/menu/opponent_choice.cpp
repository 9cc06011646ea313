/*
 * Maps the menu's opponent and strength choices to names, colours and search limits. For the three
 * choices, opponentColour and opponentChoiceOf are inverses, with no colour standing for Nobody.
 */
#include "ui/menu/opponent_choice.h"

namespace chess {

std::string_view opponentName(OpponentChoice choice) {
    switch (choice) {
        case OpponentChoice::Nobody: return "Nobody";
        case OpponentChoice::White: return "White";
        case OpponentChoice::Black: return "Black";
    }
    return {};
}

std::optional<rules::Color> opponentColour(OpponentChoice choice) {
    switch (choice) {
        case OpponentChoice::White: return rules::Color::White;
        case OpponentChoice::Black: return rules::Color::Black;
        // Nobody and any value outside the enum both give no colour.
        default: return std::nullopt;
    }
}

OpponentChoice opponentChoiceOf(std::optional<rules::Color> side) {
    if (!side) return OpponentChoice::Nobody;
    return *side == rules::Color::White ? OpponentChoice::White : OpponentChoice::Black;
}

std::string_view strengthName(Strength strength) {
    switch (strength) {
        case Strength::Gentle: return "Gentle";
        case Strength::Steady: return "Steady";
        case Strength::Strong: return "Strong";
    }
    return {};
}

rules::SearchLimits searchLimitsFor(Strength strength) {
    switch (strength) {
        case Strength::Gentle: return {2, 1000, nullptr};
        case Strength::Steady: return {4, 1000, nullptr};
        case Strength::Strong: return {6, 2000, nullptr};
    }
    // This is reached only by values outside the enum; the braces fill SearchLimits in field
    // order, with a null third field in every case.
    return {4, 0, nullptr};
}

}  // namespace chess
