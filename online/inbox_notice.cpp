#include "online/inbox_notice.h"

namespace chess::net {

const char* noticeKindName(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::Challenge: return "challenge";
        case NoticeKind::Accepted: return "accepted";
        case NoticeKind::Moved: return "moved";
        case NoticeKind::Declined: return "declined";
        case NoticeKind::GameOver: return "game-over";
    }
    return "?";
}

}  // namespace chess::net
