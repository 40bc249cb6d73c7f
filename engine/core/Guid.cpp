/*
 * Creates, reads and prints 16-byte identifiers. NewGuid fills the bytes from the system random
 * source and then stamps the version and variant bits. Parse and ToString walk the bytes in the
 * same order, so each form that ToString writes can be read back to the same value.
 */
#include "engine/core/Guid.h"

#include <sys/random.h>

#include <cerrno>

#include "engine/core/Log.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Guid Guid::NewGuid() {
    std::array<std::uint8_t, 16> bytes{};
    size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
    // carries on from what is already filled.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // No strong source: refuse to hand out a guessable id that claims to be random.
            Log::Error("Guid", "the system random source failed; returning the empty id");
            return Empty;
        }
        filled += static_cast<size_t>(got);
    }
    // Keeps the low four bits and sets the high ones to 4: 0xAB becomes 0x4B.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Guid(bytes);
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    // 36 characters plus two braces. What is left must have its hyphens, so 32 bare digits in
    // braces are refused.
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') return std::nullopt;
        text = text.substr(1, 36);
    }
    const bool hyphens = text.size() == 36;
    if (!hyphens && text.size() != 32) return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    size_t digit = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Here i counts characters while digit counts only hex digits, so hyphens do not shift the
        // bytes.
        if (hyphens && (i == 8 || i == 13 || i == 18 || i == 23)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        const int value = HexValue(text[i]);
        if (value < 0) return std::nullopt;
        // The first digit of a pair is the high half: "a7" stores 0xA0, then adds 7.
        bytes[digit / 2] =
            static_cast<std::uint8_t>(bytes[digit / 2] | (digit % 2 == 0 ? value << 4 : value));
        ++digit;
    }
    return Guid(bytes);
}

std::string Guid::ToString(std::string_view format) const {
    static constexpr char digits[] = "0123456789abcdef";
    const bool plain = format == "N" || format == "n";
    const bool braces = format == "B" || format == "b";
    std::string text;
    text.reserve(38);
    if (braces) text += '{';
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Here i counts bytes, two digits each, so breaks after 4, 6, 8 and 10 bytes give
        // 8-4-4-4-12.
        if (!plain && (i == 4 || i == 6 || i == 8 || i == 10)) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    if (braces) text += '}';
    return text;
}
