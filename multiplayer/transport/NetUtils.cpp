/*
 * Implements stateless helpers that digest bytes, recognise address texts, resolve host names and
 * print byte lists. The text digest forwards to the byte digest, and the resolver uses the address
 * check to skip a look-up.
 */
#include "multiplayer/transport/NetUtils.h"

#include "engine/core/Log.h"
#include "engine/crypto/Md5.h"
#include "engine/net/Dns.h"

#include <arpa/inet.h>

#include <cstdio>

namespace Orvex::MP {

std::string NetUtils::Md5(std::string_view text) {
    return Md5(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string NetUtils::Md5(std::span<const std::uint8_t> bytes) {
    return ::Md5::Hex(ByteSpan(bytes.data(), bytes.size()));
}

bool NetUtils::ValidateIP(std::string_view text) {
    // The length cap comes before the copy, which exists because inet_pton needs a terminated
    // string.
    if (text.empty() || text.size() > 64) return false;
    const std::string copy(text);
    // Sixteen bytes hold the larger of the two results, an IPv6 address; the parsed bytes are not
    // used.
    unsigned char buffer[16];
    return inet_pton(AF_INET, copy.c_str(), buffer) == 1 || inet_pton(AF_INET6, copy.c_str(), buffer) == 1;
}

Result<std::string> NetUtils::GetHostByName(std::string_view host) {
    if (ValidateIP(host)) return Result<std::string>::Success(std::string(host));
    NetResult result;
    const auto addresses = Dns::GetHostAddresses(host, &result);
    if (addresses.empty()) {
        const std::string why = Invariant::Format("{0}: no address", std::string(host));
        Log::Error("MultiPlayer", why);
        return Result<std::string>::Failure(why);
    }
    return Result<std::string>::Success(addresses.front());
}

std::string NetUtils::ByteArray2String(std::span<const std::uint8_t> bytes, bool hex) {
    std::string text = "new byte[] { ";
    char digits[8];
    for (const std::uint8_t byte : bytes) {
        // The longest piece, "255, ", takes six bytes with its terminator, so digits has room.
        // Byte 10 gives "10, " or, in hex, "A, ".
        std::snprintf(digits, sizeof digits, hex ? "%X, " : "%u, ", unsigned(byte));
        text += digits;
    }
    // The last ", " goes; with no bytes that is the opening space alone, so the text reads "{}".
    text.resize(bytes.empty() ? text.size() - 1 : text.size() - 2);
    text += "}";
    return text;
}

}  // namespace Orvex::MP
