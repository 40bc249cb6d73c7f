#include "engine/crypto/Base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t NotBase64 = -1;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = NotBase64;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto DecodeTable = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(ByteSpan bytes) {
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, out += 4) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out[0] = Alphabet[(group >> 18) & 63];
        out[1] = Alphabet[(group >> 12) & 63];
        out[2] = Alphabet[(group >> 6) & 63];
        out[3] = Alphabet[group & 63];
    }
    // The last one or two bytes; the "=" padding is already in place.
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        const std::uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out[0] = Alphabet[(group >> 18) & 63];
        out[1] = Alphabet[(group >> 12) & 63];
        if (rest == 2) out[2] = Alphabet[(group >> 6) & 63];
    }
    return text;
}

CryptoResult Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return CryptoResult::Failure("Base64 length is not a multiple of 4");
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    const std::size_t dataLength = text.size() - padding;
    Bytes bytes(dataLength * 6 / 8);
    std::size_t written = 0;
    std::uint32_t group = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataLength; ++i) {
        const std::int8_t value = DecodeTable[static_cast<unsigned char>(text[i])];
        if (value == NotBase64) {
            return CryptoResult::Failure(text[i] == '='
                                             ? "Base64 padding is misplaced"
                                             : "Base64 text holds a character outside the alphabet");
        }
        group = (group << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes[written++] = static_cast<std::uint8_t>((group >> bits) & 0xFF);
        }
    }
    // Leftover bits (4 with "==", 2 with "=") must be zero in a canonical encoding.
    if (bits > 0 && (group & ((1u << bits) - 1)) != 0) {
        return CryptoResult::Failure("Base64 text has non-zero bits before its padding");
    }
    return CryptoResult::Success(std::move(bytes));
}
