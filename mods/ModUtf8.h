#pragma once
#include "engine/crypto/Bytes.h"

#include <string>
#include <string_view>

namespace Orvex {

// UTF-8 checks on whole mod texts, which are megabytes of mostly ASCII JSON and Base64.
class ModUtf8 {
public:
    // True when the bytes are valid UTF-8. ASCII is skipped a word at a time; since a multi-byte
    // sequence never holds a byte below 0x80, each run of high bytes is checked on its own.
    static bool IsValid(ByteSpan bytes);
    // The bytes as text; each invalid sequence becomes U+FFFD.
    static std::string ToText(ByteSpan bytes);
};

}  // namespace Orvex
