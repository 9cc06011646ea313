#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "ui/shell/controls.h"

namespace chess {

class MobileShell;

// Prints what changed in the shell since the last call: its new "ui " log lines, the notice
// lines when a notice comes, changes or goes, the layout lines when the control row switches
// between the local and the online row, and the menu lines while the open menu changes.
class StatusReport {
public:
    // The control row in force now counts as reported; nothing else does.
    StatusReport(const MobileShell& shell, std::string_view version);

    void printChanges(const MobileShell& shell, std::ostream& out);

private:
    std::string version_;
    std::uint64_t printedUiLines_ = 0;
    unsigned noticeId_ = 0;
    bool noticeShown_ = false;
    std::array<Control, 4> controls_;
    std::vector<std::string> menuLines_;  // empty while the menu is closed
};

// Each line with a newline.
void printLines(const std::vector<std::string>& lines, std::ostream& out);

}  // namespace chess
