#pragma once
#include "engine/crypto/Bytes.h"

#include <string>
#include <utility>

// The outcome of an operation that can fail on its input: the bytes, or the reason there are none.
struct CryptoResult {
    Bytes bytes;        // empty unless ok
    std::string error;  // empty when ok; never holds key material

    bool ok = false;
    explicit operator bool() const { return ok; }

    static CryptoResult Success(Bytes value) { return CryptoResult{std::move(value), {}, true}; }
    static CryptoResult Failure(std::string why) { return CryptoResult{{}, std::move(why), false}; }
};
