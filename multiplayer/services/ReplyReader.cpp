/*
 * Parses reply text and converts its values without letting bad input throw. Parse yields the
 * document, Member finds an entry in it, and the lookups by name chain Member with the converter
 * for a single value. A missing member and one of the wrong kind both come back as nothing, so
 * callers cannot tell them apart.
 */
#include "multiplayer/services/ReplyReader.h"

#include <charconv>
#include <limits>

namespace Orvex::MP {

std::optional<ReplyReader::Json> ReplyReader::Parse(std::string_view text) {
    bool tooDeep = false;
    // The last argument turns off exceptions, so a syntax error yields a discarded value instead.
    Json parsed = Json::parse(
        text.begin(), text.end(),
        [&tooDeep](int depth, Json::parse_event_t, Json&) {
            // The outermost value has depth 0, so a value inside 33 nested arrays has depth 33 and
            // trips the limit. The flag stays set, which makes the parser drop everything that
            // follows.
            if (depth > MaxDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    // The flag needs its own test: a value dropped by the callback does not make the parsed result
    // count as discarded.
    if (tooDeep || parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// The pointer leads into object, so it is valid only while object lives and is not changed.
const ReplyReader::Json* ReplyReader::Member(const Json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(std::string(name));
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> ReplyReader::Text(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_float() || value.is_boolean()) return value.dump();
    return std::nullopt;
}

std::optional<std::int32_t> ReplyReader::Int(const Json& value) {
    std::int64_t number = 0;
    if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
    } else if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        number = static_cast<std::int64_t>(value.get<std::uint64_t>());
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // from_chars skips no blanks and stops at the first foreign character, so "12 " and "1.5"
        // fail on the end check.
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Text is parsed as 64 bits, so "3000000000" gets this far and is refused here.
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

std::optional<bool> ReplyReader::Bool(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_string()) {
        if (value == "true") return true;
        if (value == "false") return false;
    }
    return std::nullopt;
}

std::optional<std::string> ReplyReader::Text(const Json& object, std::string_view name) {
    const Json* member = Member(object, name);
    return member ? Text(*member) : std::nullopt;
}

std::optional<std::int32_t> ReplyReader::Int(const Json& object, std::string_view name) {
    const Json* member = Member(object, name);
    return member ? Int(*member) : std::nullopt;
}

std::optional<bool> ReplyReader::Bool(const Json& object, std::string_view name) {
    const Json* member = Member(object, name);
    return member ? Bool(*member) : std::nullopt;
}

}  // namespace Orvex::MP
