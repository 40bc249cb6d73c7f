/*
 * Turns a mod's JSON text into file text and back. Pack compresses first and encrypts last, so
 * Unpack has to decrypt first and inflate last, and both follow the same Options. ReadMod runs
 * Unpack and hands its text to ModJson::Read. A failure at a step ends the run and is reported
 * with its layer, a message and the lower-level reason.
 */
#include "mods/ModLayers.h"

#include "engine/crypto/Utf8.h"
#include "mods/CompressionExtension.h"
#include "mods/EncryptionExtension.h"
#include "mods/ModJson.h"

#include "engine/crypto/Base64.h"

namespace Orvex {

namespace {

// Leaves text empty and ok at its default of false, so the result tests as failed.
ModLayers::Unpacked Failed(ModLayer layer, std::string error, std::string detail) {
    ModLayers::Unpacked result;
    result.failedLayer = layer;
    result.error = std::move(error);
    result.detail = std::move(detail);
    return result;
}

}  // namespace

ModTextResult ModLayers::Pack(std::string_view json, const Options& options) {
    std::string text(json);
    if (options.compression) {
        const CryptoResult packed = CompressionExtension::Compress(text);
        if (!packed) return ModTextResult::Failure("compression failed: " + packed.error);
        // Gzip output is binary, so it becomes Base64 text before it is encrypted or returned.
        text = Base64::Encode(packed.bytes);
    }
    if (options.encryption) {
        ModTextResult encrypted = EncryptionExtension::AESEncryption(text, options.keyText);
        if (!encrypted) return ModTextResult::Failure("encryption failed: " + encrypted.error);
        text = std::move(encrypted.text);
    }
    return ModTextResult::Success(std::move(text));
}

ModLayers::Unpacked ModLayers::Unpack(std::string_view fileText, const Options& options) {
    // The decrypted bytes stay bytes when the gzip layer follows: its Base64 step checks them.
    CryptoResult decrypted;
    // Editors add a final newline: white space around a Base64 text is no part of it.
    if (options.encryption || options.compression) {
        // For " QUJD\n" first is 1 and the last kept index is 4, so substr(1, 4) gives "QUJD".
        // Text that is all white space becomes an empty view, as there is no last index to compute
        // with.
        const auto first = fileText.find_first_not_of(" \t\r\n");
        fileText = first == std::string_view::npos
                       ? std::string_view()
                       : fileText.substr(first, fileText.find_last_not_of(" \t\r\n") - first + 1);
    }
    std::string_view text = fileText;
    if (options.encryption) {
        decrypted = EncryptionExtension::AESDecryptionBytes(fileText, options.keyText);
        if (!decrypted) return Failed(ModLayer::Encryption, "Decryption failed!", decrypted.error);
        // This view points into decrypted.bytes, which is why decrypted is declared at function
        // level: it must outlive the Base64 step below.
        text =
            std::string_view(reinterpret_cast<const char*>(decrypted.bytes.data()), decrypted.bytes.size());
    }
    Unpacked result;
    if (options.compression) {
        const CryptoResult packed = Base64::Decode(text);
        if (!packed) return Failed(ModLayer::Compression, "gzip layer failed: not Base64 text", packed.error);
        ModTextResult inflated = CompressionExtension::DecompressToString(packed.bytes);
        if (!inflated)
            return Failed(ModLayer::Compression, "gzip layer failed: " + inflated.error, inflated.error);
        result.text = std::move(inflated.text);
    } else if (options.encryption) {
        result.text = Utf8::Sanitize(decrypted.bytes);
    } else {
        // With both layers off the text was not trimmed and passes through unchanged.
        result.text = std::string(fileText);
    }
    result.ok = true;
    return result;
}

ModLayers::Read ModLayers::ReadMod(std::string_view fileText, const Options& options) {
    Read result;
    Unpacked unpacked = Unpack(fileText, options);
    if (!unpacked) {
        result.failedLayer = unpacked.failedLayer;
        result.error = std::move(unpacked.error);
        result.detail = std::move(unpacked.detail);
        return result;
    }
    ModJson::ReadResult parsed = ModJson::Read(unpacked.text);
    if (!parsed) {
        result.failedLayer = ModLayer::Json;
        result.error = "JSON layer failed: " + parsed.error;
        // The line above still reads parsed.error, so the move has to come second.
        result.detail = std::move(parsed.error);
        return result;
    }
    result.root = std::move(parsed.root);
    return result;
}

}  // namespace Orvex
