/*
 * Remembers how far the shell's output has been printed: a count of log lines, the id of the shown
 * notice, the control row and the last menu lines. Each printChanges call compares the shell
 * against these and prints only the difference.
 */
#include "app/status_report.h"

#include <ostream>

#include "ui/shell/layout_report.h"
#include "ui/shell/mobile_shell.h"

namespace chess {

void printLines(const std::vector<std::string>& lines, std::ostream& out) {
    for (const std::string& line : lines) out << line << '\n';
}

StatusReport::StatusReport(const MobileShell& shell, std::string_view version)
    : version_(version), controls_(shell.slotControls()) {}

void StatusReport::printChanges(const MobileShell& shell, std::ostream& out) {
    const std::vector<std::string>& log = shell.uiLog();
    for (; printedUiLines_ < log.size(); ++printedUiLines_) out << log[printedUiLines_] << '\n';

    if (const auto& notice = shell.notice()) {
        // A different notice id counts as a change even while a notice is already shown, so a
        // replaced notice prints its lines again.
        if (!noticeShown_ || notice->id != noticeId_) {
            noticeId_ = notice->id;
            noticeShown_ = true;
            printLines(describeNotice(shell), out);
        }
    } else if (noticeShown_) {
        noticeShown_ = false;
        printLines(describeNotice(shell), out);
    }

    if (shell.slotControls() != controls_) {
        controls_ = shell.slotControls();
        printLines(describeLayout(shell), out);
    }

    // Clearing the stored lines on close makes the next opening print the menu in full, even when
    // it is unchanged.
    if (!shell.menuOpen()) {
        menuLines_.clear();
    } else if (std::vector<std::string> lines = describeMenu(shell, version_); lines != menuLines_) {
        printLines(lines, out);
        menuLines_ = std::move(lines);
    }
}

}  // namespace chess
