#pragma once

#include <string_view>

namespace chess::bench {

// One subcommand of zirn-bench: `zirn-bench <name> <args...>` prints its figures, one line
// each; timed figures as the min and median of several runs (bench/timing.h).
struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(int argc, char** argv);  // the arguments after the name
};

// Called from a static initialiser in each bench file.
bool registerCommand(const Command& command);

}  // namespace chess::bench
