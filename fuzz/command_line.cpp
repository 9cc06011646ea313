// The command line walk and the position it names, as main reads them. Input: the
// arguments, separated by NUL bytes.
#include "app/command_line.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/visible_text.h"
#include "rules/notation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        args.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    chess::CommandLine options;
    if (chess::parseCommandLine(args, options)) return 0;
    if (options.fen) {
        std::string message;
        if (!chess::rules::parseFen(*options.fen, &message)) chess::visibleControlBytes(message);
    }
    return 0;
}
