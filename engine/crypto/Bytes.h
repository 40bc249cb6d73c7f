#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Byte buffers as the crypto, compression and encoding helpers take and give them.
using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// The bytes of a text, unchanged (a UTF-8 text gives its UTF-8 bytes).
inline ByteSpan AsBytes(std::string_view text) {
    return ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
inline Bytes BytesOf(std::string_view text) {
    const ByteSpan bytes = AsBytes(text);
    return Bytes(bytes.begin(), bytes.end());
}
// A text holding the bytes unchanged (no UTF-8 check; see Utf8::Sanitize for that).
inline std::string TextOf(ByteSpan bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
