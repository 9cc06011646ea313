#pragma once

// Texts from the service's answers placed into request URLs. Ids and cursors come from outside:
// unencoded, an id holding "/", "..", "?" or "#" would send the player's bearer token to another
// resource, so each is encoded as one path segment or one query value.
#include <string>
#include <string_view>

namespace chess::net {

// The id as one path segment: every byte but A-Z a-z 0-9 - . _ ~ as %XX, and an id made of dots
// only ("." or "..") with its dots encoded too, since URL resolution folds such segments.
std::string pathSegment(std::string_view id);
// The text as one query value: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string queryValue(std::string_view text);

}  // namespace chess::net

namespace chess::net {

// The API base URL with every trailing "/" removed, so that each path is appended to it.
std::string withoutTrailingSlashes(std::string url);

}  // namespace chess::net
