#pragma once

namespace chess {

// The 40-digit revision the program was built from (all zeros outside a git checkout),
// refreshed by the build on every build.
extern const char kBuildRevision[];

}  // namespace chess
