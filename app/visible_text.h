#pragma once

#include <string>
#include <string_view>

namespace chess {

// Outside text as an echo shows it: bytes below 0x20 and 0x7F as "\xNN" (upper-case hex),
// so that a CR cannot hide what was refused nor an escape sequence reach the terminal;
// every other byte unchanged.
std::string visibleControlBytes(std::string_view text);

}  // namespace chess
