#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orvex::MP {

// Reads the services server's JSON replies, which are outside input: nesting is capped, members are
// looked up without throwing, and every read says whether it worked.
//
// - Text: a string as it is, a number in decimal, a bool as "true"/"false"; anything else fails.
// - Int: an integral number within 32 bits, or a decimal text of one.
// - Bool: a JSON bool, or the texts "true"/"false".
class ReplyReader {
public:
    static constexpr int MaxDepth = 32;
    using Json = nlohmann::ordered_json;

    // The reply as JSON (member order kept), nothing when unreadable or nested deeper than MaxDepth.
    static std::optional<Json> Parse(std::string_view text);

    static const Json* Member(const Json& object, std::string_view name);
    static std::optional<std::string> Text(const Json& object, std::string_view name);
    static std::optional<std::int32_t> Int(const Json& object, std::string_view name);
    static std::optional<bool> Bool(const Json& object, std::string_view name);

    static std::optional<std::string> Text(const Json& value);
    static std::optional<std::int32_t> Int(const Json& value);
    static std::optional<bool> Bool(const Json& value);
};

}  // namespace Orvex::MP
