/*
 * Gives each notice button its label. A value outside the enum falls past the switch and returns
 * an empty view.
 */
#include "ui/shell/shell_requests.h"

namespace chess {

std::string_view noticeButtonName(NoticeButton button) {
    switch (button) {
        case NoticeButton::Accept: return "Accept";
        case NoticeButton::Decline: return "Decline";
        case NoticeButton::DeclineAndBlock: return "Decline and block";
        case NoticeButton::Open: return "Open";
        case NoticeButton::Later: return "Later";
        case NoticeButton::Close: return "Close";
    }
    return {};
}

}  // namespace chess
