#pragma once

#include <string_view>

namespace chess::net {

// A realm or issuer URL without its trailing slashes: the form in which two of them compare
// and from which the endpoints are built.
constexpr std::string_view realmBase(std::string_view url) {
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    return url;
}

}  // namespace chess::net
