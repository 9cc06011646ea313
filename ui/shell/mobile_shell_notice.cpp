// The notice card: which notice is shown and where its buttons lie.
#include <string>

#include "ui/shell/mobile_shell.h"

namespace chess {
namespace {

// Keeps the notice card in step with the notice it is handed. onNotice compares the new notice
// with the one held, using sameNotice. On a change it stores the notice, lays the card out again
// with updateNotice and drops any press in progress on the card. Two empty notices count as the
// same, while an empty and a filled one differ.
bool sameNotice(const std::optional<NoticeView>& a, const std::optional<NoticeView>& b) {
    if (!a || !b) return !a && !b;
    return a->kind == b->kind && a->name == b->name && a->id == b->id && a->nameKnown == b->nameKnown;
}

}  // namespace

bool MobileShell::onNotice(const std::optional<NoticeView>& notice) {
    if (sameNotice(notice, notice_)) return false;
    notice_ = notice;
    updateNotice();
    noticePress_.pressed = false;
    noticePress_.stillInside = false;
    log(notice_ ? "ui notice " + std::string(noticeKindKey(notice_->kind)) + " shown" : "ui notice gone");
    return true;
}

void MobileShell::updateNotice() {
    noticeLayout_ = notice_ ? layOutNotice(*notice_, layout_, screen_.insets(), metrics_, *atlas_, screen_.width,
                                           screen_.height, screen_.uiScale)
                            : NoticeLayout{};
}

}  // namespace chess
