#include "online/inbox_notice.h"

#include "ui/shell/notice.h"

namespace chess::net {

// The shell's names of the kinds, one table for both sides; each is a literal, so its view ends in
// a terminating zero.
const char* noticeKindName(NoticeKind kind) { return noticeKindKey(kind).data(); }

}  // namespace chess::net
