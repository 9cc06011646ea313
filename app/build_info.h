#pragma once

namespace chess {

// The 40-digit revision the program was built from (all zeros outside a git checkout),
// refreshed by the build on every build.
extern const char kBuildRevision[];

// The version the player sees: --version, the menu's title line and the window's reports.
inline constexpr char kVersion[] = "1.6.2";

}  // namespace chess
