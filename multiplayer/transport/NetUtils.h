#pragma once
#include "engine/core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Orvex::MP {

// The library's small stateless helpers: digests, address checks and byte-list text. Any thread.
class NetUtils {
public:
    // MD5 of the text's UTF-8 bytes (or of the bytes) as 32 lower-case hexadecimal digits.
    static std::string Md5(std::string_view text);
    static std::string Md5(std::span<const std::uint8_t> bytes);

    // True when the text is an IPv4 (dotted) or IPv6 address.
    static bool ValidateIP(std::string_view text);
    // The host itself when it is an address text (no look-up), else the first address the system
    // resolver gives. Blocking for a name: call it off the frame loop.
    static Result<std::string> GetHostByName(std::string_view host);

    // "new byte[] { 1, 2}" for the bytes 1 and 2 (hex: upper case without leading zeros),
    // "new byte[] {}" for none.
    static std::string ByteArray2String(std::span<const std::uint8_t> bytes, bool hex = false);
};

}  // namespace Orvex::MP
