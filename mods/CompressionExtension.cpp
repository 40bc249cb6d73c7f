/*
 * Packs text into gzip bytes and unpacks it under a size cap, which comes from the settings unless
 * the caller passes one.
 */
#include "mods/CompressionExtension.h"

#include "engine/crypto/Utf8.h"

#include "engine/crypto/Gzip.h"
#include "engine/store/Settings.h"

namespace Orvex {

CryptoResult CompressionExtension::Compress(std::string_view stringToCompress) {
    return Gzip::Compress(AsBytes(stringToCompress));
}

ModTextResult CompressionExtension::DecompressToString(ByteSpan compressedString) {
    return DecompressToString(compressedString, OutputCapBytes());
}

ModTextResult CompressionExtension::DecompressToString(ByteSpan compressedString,
                                                       std::size_t maxOutputBytes) {
    CryptoResult inflated = Gzip::Decompress(compressedString, maxOutputBytes);
    if (!inflated) return ModTextResult::Failure(inflated.error);
    // Sanitizing comes after the cap was applied, so replacement characters can make the text
    // longer than the cap.
    return ModTextResult::Success(Utf8::Sanitize(inflated.bytes));
}

std::size_t CompressionExtension::OutputCapBytes() {
    const long long configured =
        Settings::GetInt("mods.gzipOutputCapBytes", static_cast<long long>(DefaultOutputCapBytes));
    // Zero or a negative setting means the default; cast directly, -1 would become a huge cap.
    return configured > 0 ? static_cast<std::size_t>(configured) : DefaultOutputCapBytes;
}

}  // namespace Orvex
