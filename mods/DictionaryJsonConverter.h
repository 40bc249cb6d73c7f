#pragma once
#include "mods/ModJsonConverter.h"

namespace Orvex {

// Writes a dictionary as one JSON string holding the two-space-indented text of
// {"keys": [...], "values": [...]}, where position i of both arrays holds the JSON texts of one
// entry's key and value (in the dictionary's order). The registry's maps are keyed by text.
class DictionaryJsonConverter final : public ModJsonConverter {
public:
    std::string_view Name() const override { return "DictionaryJsonConverter"; }
    bool CanConvert(std::string_view typeName) const override;
    Json Write(std::string_view typeName, const Json& engineValue,
               SerializerSettings& settings) const override;
    // None when the text is no object with both arrays; a key that reads as null is skipped with its
    // value; a key without a value, or a value that does not read, fails.
    ModValueRead Read(std::string_view typeName, const Json& modValue,
                      SerializerSettings& settings) const override;
};

}  // namespace Orvex
