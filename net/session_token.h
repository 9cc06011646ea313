#pragma once

#include <cstdint>
#include <string>

namespace chess::net {

// An access token as a request takes it, with the session it belongs to: one sign-in (a login
// or a restore) until it ends. A renewal, and the retry it allows, stay within that session,
// so that a request made under one login is never sent again under the next.
struct SessionToken {
    std::string token;          // empty: none
    std::uint64_t session = 0;  // the account's count of sign-ins when the token was read
};

}  // namespace chess::net
