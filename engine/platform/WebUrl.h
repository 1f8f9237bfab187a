#pragma once
// The link checks the HTTP clients (desktop and browser) and the link opener share.

#include <string_view>

namespace engine {

// `prefix` is lower case; the text's letters are compared without case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// An http:// or https:// link, the only kind the game fetches.
bool IsWebUrl(std::string_view url);

}  // namespace engine
