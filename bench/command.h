#pragma once

#include <string_view>

namespace chess::bench {

// One subcommand of zirn-bench: `zirn-bench <name> <args...>` prints one line of figures.
struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(int argc, char** argv);  // the arguments after the name
};

// Called from a static initialiser in each bench file.
bool registerCommand(const Command& command);

}  // namespace chess::bench
