#pragma once
#include "engine/core/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvex::MP {

// Small text helpers of the services client. Any thread.
class ServicesText {
public:
    // The host of an address: no scheme, port or path; empty when it cannot be read.
    static std::string GetDomainFromUrl(std::string_view url);
    // `length` characters drawn uniformly from A-Z, a-z and 0-9 by a freshly seeded generator.
    static std::string RandomString(std::size_t length);
    // Standard Base64 of the text's bytes, and back; decoding fails on anything that is not Base64.
    static std::string Base64Encode(std::string_view plainText);
    static Result<std::string> Base64Decode(std::string_view base64EncodedData);
};

}  // namespace Orvex::MP
