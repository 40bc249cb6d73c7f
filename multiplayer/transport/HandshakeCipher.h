#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Orvex::MP {

// The cipher of the connect handshake's payload: AES-CBC with PKCS#7 padding over UTF-8, Base64 on
// the wire. The session server derives the same key and IV from the same two texts.
//
// - Key text: the key string itself when it is exactly 32 characters long, else the 32 lower-case hex
//   digits of its MD5. Its UTF-8 bytes are the key (AES-256 for one-byte characters).
// - IV text: the IV string when it is exactly 16 characters long, else the first 16 hex digits of its
//   MD5. Its UTF-8 bytes are the IV.
// - Lengths count 16-bit text units, as the server does. A text whose UTF-8 form is not 32 (16)
//   bytes long cannot be used: the call fails.
// - A failure writes one line to stderr (the reason only; keys, IVs and texts are never written)
//   and returns nothing.
class HandshakeCipher {
public:
    static std::optional<std::string> EncryptString(std::string_view message, std::string_view keyString,
                                                    std::string_view ivString);
    static std::optional<std::string> DecryptString(std::string_view message, std::string_view keyString,
                                                    std::string_view ivString);

    // The texts whose UTF-8 bytes become the key and the IV.
    static std::string KeyText(std::string_view keyString);
    static std::string IvText(std::string_view ivString);
};

}  // namespace Orvex::MP
