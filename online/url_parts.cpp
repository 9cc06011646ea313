/*
 * Encodes service-supplied ids and cursors for URLs and trims trailing slashes from the base URL.
 */
#include "online/url_parts.h"

#include "net/oidc_request.h"

namespace chess::net {

std::string pathSegment(std::string_view id) {
    // ".." becomes "%2E%2E"; an empty id is passed to percentEncode.
    if (!id.empty() && id.find_first_not_of('.') == std::string_view::npos) {
        std::string dots;
        for (std::size_t i = 0; i < id.size(); ++i) dots += "%2E";
        return dots;
    }
    return percentEncode(id);
}

std::string queryValue(std::string_view text) { return percentEncode(text); }

}  // namespace chess::net

namespace chess::net {

std::string withoutTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace chess::net
