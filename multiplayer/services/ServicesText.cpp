/*
 * Small stateless text helpers: the host part of an address, random alphanumeric strings and
 * Base64 in both directions.
 */
#include "multiplayer/services/ServicesText.h"

#include "engine/crypto/Base64.h"
#include "engine/net/HttpUrl.h"

#include <random>

namespace Orvex::MP {

std::string ServicesText::GetDomainFromUrl(std::string_view url) {
    return HttpUrl::HostOf(url);
}

std::string ServicesText::RandomString(std::size_t length) {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 generator(seed());
    // Both bounds are inclusive, hence the minus one: the 62 characters have indexes 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) text += alphabet[pick(generator)];
    return text;
}

std::string ServicesText::Base64Encode(std::string_view plainText) {
    // The length is passed explicitly, so zero bytes inside the text are encoded too.
    return Base64::Encode(
        ByteSpan(reinterpret_cast<const std::uint8_t*>(plainText.data()), plainText.size()));
}

Result<std::string> ServicesText::Base64Decode(std::string_view base64EncodedData) {
    CryptoResult decoded = Base64::Decode(base64EncodedData);
    // Malformed input becomes a failed Result carrying the decoder's error text, so callers must
    // test it before taking the value.
    if (!decoded) return Result<std::string>::Failure("not Base64: " + decoded.error);
    return Result<std::string>::Success(std::string(decoded.bytes.begin(), decoded.bytes.end()));
}

}  // namespace Orvex::MP
