#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace chess::net {

// An outside text (a service's code, status or id, a display name, a token claim, a callback
// value) as it may be shown or logged: without the characters that a terminal or a viewer
// takes as commands rather than text, so that it can neither break nor forge a log line nor
// turn the text around it. Removed are the C0 controls and DEL, the C1 controls
// (U+0080 to U+009F), the line and paragraph separators (U+2028, U+2029), the bidirectional
// embeddings and overrides (U+202A to U+202E) and isolates (U+2066 to U+2069), and every byte
// that is not part of well-formed UTF-8. Every other character stays as it was, so the result
// is well-formed UTF-8 and guarding it again changes nothing.
std::string withoutControlBytes(std::string_view text);

// A display name holds at most this many characters: more than any person's or player's name
// needs, and little enough that the token file always has room for it.
inline constexpr std::size_t kDisplayNameCharacters = 64;

// An outside display name as the game keeps it: guarded as above and cut after its first
// kDisplayNameCharacters characters, never inside one.
std::string displayNameText(std::string_view text);

}  // namespace chess::net
