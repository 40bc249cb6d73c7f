/*
 * Decides by plain text checks, without resolving anything, whether a string is a web address with
 * a host; addresses over 8192 bytes fail.
 */
#include "engine/services/WebAddress.h"

#include <algorithm>

#include "engine/core/Invariant.h"

bool WebAddress::IsHttpOrHttps(std::string_view url) {
    if (url.size() > 8192) return false;
    const bool badCharacter = std::any_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
    if (badCharacter) return false;
    const auto colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    const auto scheme = Invariant::ToLower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") return false;
    const auto rest = url.substr(colon + 3);
    const auto hostEnd = rest.find_first_of("/?#");
    auto authority = rest.substr(0, hostEnd);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    return !authority.empty() && authority.front() != ':';
}
