#pragma once
#include "mods/ModTextResult.h"

#include "engine/crypto/Bytes.h"
#include "engine/crypto/CryptoResult.h"

#include <cstddef>
#include <string_view>

namespace Orvex {

// The gzip layer of mod files: a UTF-8 text to one gzip member and back. The Base64 step
// around it belongs to the callers (ModLayers).
class CompressionExtension {
public:
    // Default cap of a decompressed text; the setting "mods.gzipOutputCapBytes" overrides it.
    // A large vehicle mod (hundreds of objects, tens of meshes and textures) is a few tens of MiB.
    static constexpr std::size_t DefaultOutputCapBytes = 64u * 1024u * 1024u;

    // One gzip member (deflate at the default level) holding the text's bytes.
    // Fails only when the compressor cannot start.
    static CryptoResult Compress(std::string_view stringToCompress);

    // The decompressed text (invalid UTF-8 sequences become U+FFFD). Fails on bytes that are not
    // gzip, a damaged member, or output past the cap, without keeping any of it.
    static ModTextResult DecompressToString(ByteSpan compressedString);
    static ModTextResult DecompressToString(ByteSpan compressedString, std::size_t maxOutputBytes);

    // The configured cap of decompressed texts (and of mod file sizes).
    static std::size_t OutputCapBytes();
};

}  // namespace Orvex
