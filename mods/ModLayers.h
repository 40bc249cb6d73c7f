#pragma once
#include "mods/ModLayer.h"
#include "mods/ModMain.h"
#include "mods/ModTextResult.h"

#include <optional>
#include <string>
#include <string_view>

namespace Orvex {

// The layers around a mod file's JSON: optionally gzip with Base64, then optionally AES with Base64.
// A file carries no marker of its layers: the reader undoes them by its own settings and key text,
// in reverse order, and a file reads only with the settings it was written with.
class ModLayers {
public:
    struct Options {
        bool compression = true;
        bool encryption = true;
        std::string keyText;  // the AES key text (GameKeyText); never logged
    };

    struct Unpacked {
        std::string text;  // the JSON text when ok
        ModLayer failedLayer = ModLayer::None;
        std::string error;   // "Decryption failed!" for the encryption layer
        std::string detail;  // the lower-level reason, for logs and tools
        bool ok = false;
        explicit operator bool() const { return ok; }
    };

    struct Read {
        std::optional<ModMain> root;
        ModLayer failedLayer = ModLayer::None;
        std::string error;
        std::string detail;
        explicit operator bool() const { return root.has_value(); }
    };

    // The file text of a JSON text. Fails only when a layer's library cannot run at all.
    static ModTextResult Pack(std::string_view json, const Options& options);
    // The JSON text of a file text, or the first layer that failed.
    static Unpacked Unpack(std::string_view fileText, const Options& options);
    // Unpack, then parse the root record; nothing is built from a text that fails any step.
    static Read ReadMod(std::string_view fileText, const Options& options);
};

}  // namespace Orvex
