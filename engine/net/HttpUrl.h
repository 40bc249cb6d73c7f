#pragma once
#include <optional>
#include <string>
#include <string_view>

// An absolute http or https address split into its parts, plus the text helpers requests need.
// Parsing goes through libcurl's URL parser, the same one the transfers use, so what is checked here
// is what is fetched.
class HttpUrl {
public:
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // without brackets for IPv6
    int port = 0;        // the explicit port, else 80 or 443
    std::string path;    // "/" at least
    std::string query;   // without "?"; may hold secrets, so never logged

    // The parts of `text`, or nothing for a relative, malformed or non-http(s) address ("file:", "ftp:").
    static std::optional<HttpUrl> Parse(std::string_view text);
    // The scheme of `text` in lower case ("file"), empty when it has none.
    static std::string SchemeOf(std::string_view text);
    // The host of an address (no scheme, port or path); empty when it cannot be read.
    static std::string HostOf(std::string_view text);
    // HTML form encoding of UTF-8 text: letters, digits and "-._*" stay, a space becomes "+", every other
    // byte "%XX" with upper-case hex.
    static std::string FormEncode(std::string_view text);
    // Scheme, host, port and path only: the form of an address that logs and error texts show.
    static std::string ForLog(std::string_view text);

    std::string ForLog() const;
    // Same scheme, host and port.
    bool SameOrigin(const HttpUrl& other) const;
};
