/*
 * Splits http and https addresses with libcurl's URL parser and prepares text for requests and
 * logs. Parse and SchemeOf both go through ParseAny, which refuses what libcurl cannot read; Parse
 * then narrows the result to http or https and fills in a port and a path. HostOf and ForLog work
 * from those parts.
 */
#include "engine/net/HttpUrl.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <memory>

namespace {

using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One part of a parsed address; empty when absent.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK || !value) return {};
    std::string text(value);
    // libcurl allocates the text, so it is copied first and then released with curl_free.
    curl_free(value);
    return text;
}

CurlUrl ParseAny(std::string_view text) {
    CurlUrl url(curl_url(), &curl_url_cleanup);
    if (!url) return url;
    // Control characters and spaces are never valid in an address; curl would reject most anyway.
    for (const char c : text) {
        // The unsigned cast matters: a UTF-8 byte such as 0xC3 would be negative as a signed char
        // and be refused here as a control character.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return CurlUrl(nullptr, &curl_url_cleanup);
    }
    // A string_view need not end in a zero byte, but libcurl reads up to one.
    const std::string copy(text);
    // The flag lets libcurl accept schemes it cannot transfer, so SchemeOf can name them; Parse
    // does its own http/https check.
    if (curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return CurlUrl(nullptr, &curl_url_cleanup);
    return url;
}

}  // namespace

std::optional<HttpUrl> HttpUrl::Parse(std::string_view text) {
    const CurlUrl url = ParseAny(text);
    if (!url) return std::nullopt;
    HttpUrl parts;
    parts.scheme = Lower(Part(url.get(), CURLUPART_SCHEME));
    if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;
    parts.host = Part(url.get(), CURLUPART_HOST);
    // "[::1]" becomes "::1".
    if (parts.host.size() > 2 && parts.host.front() == '[' && parts.host.back() == ']')
        parts.host = parts.host.substr(1, parts.host.size() - 2);
    if (parts.host.empty()) return std::nullopt;
    // With the flag, an https address without a port yields "443" instead of nothing.
    const std::string port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), parts.port);
    if (error != std::errc() || end != port.data() + port.size()) return std::nullopt;
    parts.path = Part(url.get(), CURLUPART_PATH);
    if (parts.path.empty()) parts.path = "/";
    parts.query = Part(url.get(), CURLUPART_QUERY);
    return parts;
}

std::string HttpUrl::SchemeOf(std::string_view text) {
    const CurlUrl url = ParseAny(text);
    if (url) return Lower(Part(url.get(), CURLUPART_SCHEME));
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return {};
    for (const char c : text.substr(0, colon)) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    return Lower(std::string(text.substr(0, colon)));
}

std::string HttpUrl::HostOf(std::string_view text) {
    const auto parts = Parse(text);
    return parts ? parts->host : std::string();
}

std::string HttpUrl::FormEncode(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '*') {
            encoded += c;
        } else if (c == ' ') {
            // A literal plus falls to the branch below, so the two stay distinct: "a+b c" becomes
            // "a%2Bb+c".
            encoded += '+';
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0x0f];
        }
    }
    return encoded;
}

std::string HttpUrl::ForLog(std::string_view text) {
    if (const auto parts = Parse(text)) return parts->ForLog();
    const std::string scheme = SchemeOf(text);
    // Text that does not parse is not echoed; at most its scheme is shown.
    return scheme.empty() ? std::string("(not an address)") : scheme + ": address";
}

std::string HttpUrl::ForLog() const {
    const bool defaultPort = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    const bool ipv6 = host.find(':') != std::string::npos;
    std::string text = scheme + "://" + (ipv6 ? "[" + host + "]" : host);
    if (!defaultPort) text += ":" + std::to_string(port);
    return text + path;
}

bool HttpUrl::SameOrigin(const HttpUrl& other) const {
    return scheme == other.scheme && port == other.port && Lower(host) == Lower(other.host);
}
