#pragma once

#include <unistd.h>

#include <string>

namespace chess::testing {

// The Python 3 that tests run: Debian's own first, as a python3 found on PATH may be a
// version manager's shim that takes seconds to start.
inline std::string python3() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

}  // namespace chess::testing
