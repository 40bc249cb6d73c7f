#pragma once
#include "engine/crypto/Bytes.h"
#include "engine/crypto/CryptoResult.h"

#include <cstddef>

// Gzip (RFC 1952) compression of byte buffers.
// - Decompress reads one or more concatenated gzip members, from this code or any other gzip writer
//   (optional name, comment and extra header fields included), and checks each member's CRC and length.
// - Decompress never produces more than maxOutputBytes: a stream that would inflate past the cap fails
//   cleanly instead of exhausting memory. Truncated, corrupt and non-gzip input fail with a reason.
class Gzip {
public:
    static constexpr int DefaultLevel = -1;  // zlib's default (6)

    // level: 0 (store) to 9 (smallest), or DefaultLevel.
    static CryptoResult Compress(ByteSpan data, int level = DefaultLevel);
    static CryptoResult Decompress(ByteSpan data, std::size_t maxOutputBytes);
};
