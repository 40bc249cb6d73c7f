#pragma once
#include "mods/ModMain.h"

#include <optional>
#include <string>
#include <string_view>

namespace Orvex {

// The JSON text of a mod file's root record, both ways.
// Writing: every member of every record in the file's order, nulls where a value is absent,
// invariant numbers, two spaces of indent per level, UTF-8 (invalid sequences become U+FFFD).
// Reading: any JSON layout; unknown members are ignored, missing or null ones keep the record's
// defaults; a member of the wrong kind, or nesting deeper than MaxModJsonDepth, fails the whole read.
class ModJson {
public:
    struct ReadResult {
        std::optional<ModMain> root;  // nothing on failure
        std::string error;            // why, naming the member ("objects[0].layer: expected an integer")
        explicit operator bool() const { return root.has_value(); }
    };

    static std::string Write(const ModMain& root);
    static ReadResult Read(std::string_view text);
};

}  // namespace Orvex
