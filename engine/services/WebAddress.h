#pragma once
#include <string_view>

// Checks of web addresses that come from outside (files, settings, servers).
namespace WebAddress {

// True for "http://host..." or "https://host..." (scheme in any letter case) with a non-empty host
// and no white space or control characters anywhere.
bool IsHttpOrHttps(std::string_view url);

}  // namespace WebAddress
