/*
 * Dispatches zirn-bench's command line to commands that the bench files register through static
 * initializers calling registerCommand. main matches argv[1] against each registered name and
 * hands that command the remaining arguments; no name or an unknown one prints usage and returns
 * 2.
 */
#include <cstdio>
#include <string_view>
#include <vector>

#include "bench/command.h"

namespace chess::bench {
namespace {

std::vector<Command>& commands() {
    // A function-local static, so registrations running during other files' static initialization
    // find the list already built.
    static std::vector<Command> all;
    return all;
}

int usage() {
    std::fprintf(stderr, "usage:\n");
    for (const Command& c : commands())
        std::fprintf(stderr, "  zirn-bench %.*s %.*s\n", int(c.name.size()), c.name.data(), int(c.usage.size()),
                     c.usage.data());
    return 2;
}

}  // namespace

bool registerCommand(const Command& command) {
    commands().push_back(command);
    return true;
}

}  // namespace chess::bench

int main(int argc, char** argv) {
    using namespace chess::bench;
    if (argc < 2) return usage();
    std::string_view name = argv[1];
    for (const Command& c : commands())
        if (c.name == name) return c.run(argc - 2, argv + 2);
    return usage();
}
