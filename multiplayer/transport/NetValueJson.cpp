/*
 * Converts command values to JSON text for storage and back again. Writing visits the variant and
 * lets Of pick the JSON form from the C++ type. Reading cleans the text, checks its nesting,
 * parses it and then uses the requested ValueType to choose the variant alternative that Read
 * fills. Of and Read mirror each other, so a changed form has to be changed in both. A value of
 * the wrong shape is reported as an empty optional and no partly read value gets out.
 */
#include "multiplayer/transport/NetValueJson.h"

#include "engine/core/JsonNesting.h"
#include "multiplayer/transport/Utf8Text.h"
#include "multiplayer/transport/ValueDecoder.h"
#include "multiplayer/transport/ValueEncoder.h"

#include <cmath>
#include <limits>

namespace Orvex::MP::NetValueJson {

using Json = nlohmann::ordered_json;

namespace {
constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // Each started group of three bytes gives four characters: 4 bytes reserve (4 + 2) / 3 * 4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Packs up to three bytes into 24 bits, with zeros for absent ones. The single byte 77
        // gives the indices 19 and 16 and then two padding signs, "TQ==".
        const std::uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += Base64Alphabet[(n >> 18) & 63];
        out += Base64Alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? Base64Alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? Base64Alphabet[n & 63] : '=';
    }
    return out;
}

// Reads up to the first '=' or the end of the text, so padding may be absent. A character outside
// the alphabet, white space included, refuses the whole text. Left-over bits that do not fill a
// byte are dropped.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') break;
        // The length 64 leaves the array's terminating zero out of the search, so a zero character
        // is refused too.
        const char* at = std::char_traits<char>::find(Base64Alphabet, 64, c);
        if (at == nullptr) return std::nullopt;
        // Bits already written out stay in the upper part and eventually shift off the top, which
        // is well defined for an unsigned type. "TQ" gives 19 * 64 + 16 = 1232 with 12 bits
        // pending; shifting right by 4 yields 77.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(at - Base64Alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    return out;
}

// Picks the JSON form at compile time. The order of the branches matters: byte vectors must be
// caught before the general container branch, which would write them as arrays of numbers.
template <class T>
Json Of(const T& v) {
    if constexpr (std::is_same_v<T, Vector2>) {
        return Json{{"x", v.x}, {"y", v.y}};
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
    } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
        return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}};
    } else if constexpr (std::is_same_v<T, Color>) {
        return Json{{"r", v.r}, {"g", v.g}, {"b", v.b}, {"a", v.a}};
    } else if constexpr (std::is_same_v<T, Vector2Int>) {
        return Json{{"x", v.x}, {"y", v.y}};
    } else if constexpr (std::is_same_v<T, Vector3Int>) {
        return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
        return Base64Encode(v);
    } else if constexpr (std::is_same_v<T, JArray> || std::is_same_v<T, JObject>) {
        // Dumping with replacement and parsing again turns invalid UTF-8 inside the strings into
        // replacement characters, so the result holds valid text only.
        return Json::parse(v.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
        Json array = Json::array();
        for (const bool b : v) array.push_back(b);
        return array;
    } else if constexpr (requires { v.begin(); } && !std::is_same_v<T, std::string>) {
        Json array = Json::array();
        for (const auto& element : v) array.push_back(Of(element));
        return array;
    } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> ||
                         std::is_same_v<T, bool> || std::is_same_v<T, std::uint8_t> ||
                         std::is_same_v<T, std::string>) {
        return Json(v);
    } else {
        // No value, textures, materials and meshes end here and become null.
        return Json();
    }
}

bool ReadFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}

// Accepts JSON numbers with a fraction and cuts them towards zero: 2.9 gives 2 and -2.9 gives -2.
bool ReadInt(const Json& j, std::int32_t& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // The range is tested before the cast, since converting an out-of-range double to an integer
    // is undefined. The negated form also refuses NaN.
    if (!(d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    out = static_cast<std::int32_t>(d);
    return true;
}

bool Member(const Json& j, const char* name, float& out) {
    // The presence test has to come first, because operator[] on a const object requires the key
    // to exist.
    return j.is_object() && j.contains(name) && ReadFloat(j[name], out);
}
bool Member(const Json& j, const char* name, std::int32_t& out) {
    return j.is_object() && j.contains(name) && ReadInt(j[name], out);
}

// Fills out from j and returns false on a wrong shape. On failure out may be partly filled, and
// the array branches append, so callers pass a fresh value and drop it when the read fails. Extra
// object members are ignored.
template <class T>
bool Read(const Json& j, T& out) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return ReadInt(j, out);
    } else if constexpr (std::is_same_v<T, float>) {
        return ReadFloat(j, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        std::int32_t v = 0;
        // Goes through the 32-bit read so that 256 or -1 is refused instead of wrapping round.
        if (!ReadInt(j, v) || v < 0 || v > 255) return false;
        out = static_cast<std::uint8_t>(v);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return Member(j, "x", out.x) && Member(j, "y", out.y);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return Member(j, "x", out.x) && Member(j, "y", out.y) && Member(j, "z", out.z);
    } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
        return Member(j, "x", out.x) && Member(j, "y", out.y) && Member(j, "z", out.z) &&
               Member(j, "w", out.w);
    } else if constexpr (std::is_same_v<T, Color>) {
        return Member(j, "r", out.r) && Member(j, "g", out.g) && Member(j, "b", out.b) &&
               Member(j, "a", out.a);
    } else if constexpr (std::is_same_v<T, Vector2Int>) {
        return Member(j, "x", out.x) && Member(j, "y", out.y);
    } else if constexpr (std::is_same_v<T, Vector3Int>) {
        return Member(j, "x", out.x) && Member(j, "y", out.y) && Member(j, "z", out.z);
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
        if (!j.is_string()) return false;
        auto bytes = Base64Decode(j.get<std::string>());
        if (!bytes) return false;
        out = std::move(*bytes);
        return true;
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
        if (!j.is_array()) return false;
        for (const Json& e : j) {
            if (!e.is_boolean()) return false;
            out.push_back(e.get<bool>());
        }
        return true;
    } else if constexpr (requires { out.push_back(typename T::value_type{}); }) {
        if (!j.is_array()) return false;
        for (const Json& e : j) {
            typename T::value_type element{};
            // One bad element refuses the whole array; an empty array reads as an empty vector.
            if (!Read(e, element)) return false;
            out.push_back(std::move(element));
        }
        return true;
    } else {
        return false;
    }
}

template <std::size_t I>
std::optional<NetValue> ReadAlternative(const Json& j) {
    std::variant_alternative_t<I, NetValue> value{};
    if (!Read(j, value)) return std::nullopt;
    // Building by index keeps the exact alternative, with no choice left to conversions between
    // types such as bool, int and float.
    return NetValue(std::in_place_index<I>, std::move(value));
}

template <std::size_t... I>
std::optional<NetValue> ReadByIndex(const Json& j, std::size_t index, std::index_sequence<I...>) {
    std::optional<NetValue> result;
    ((index == I ? (result = ReadAlternative<I>(j), true) : false) || ...);
    return result;
}
}  // namespace

std::string ToJsonText(const NetValue& value) {
    Json json = std::visit([](const auto& v) { return Of(v); }, value);
    // Writes compact text and keeps non-ASCII characters as they are. Strings in a value may hold
    // invalid UTF-8, on which dump would throw without the replace handler.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<NetValue> FromJsonText(std::string_view text, ValueType type) {
    switch (type) {
        case ValueType::None:
        case ValueType::Texture2D:
        case ValueType::Material:
        case ValueType::Mesh:
        case ValueType::MaterialArray:
        case ValueType::MeshArray:
            // The text is not looked at for these types, so even malformed text gives a present
            // optional holding monostate, unlike the empty optional of a failed read.
            return NetValue{};
        default:
            break;
    }
    const std::string sanitized = Utf8Sanitize(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // Depth is measured on the text, before a tree is built, against the same limit that
    // ValueDecoder declares.
    if (JsonNestingDepth(sanitized) > ValueDecoder::MaxJsonDepth) return std::nullopt;
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line tests.
    Json json = Json::parse(sanitized, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    // Stored objects may carry the writer's type marker member; it is not part of the value.
    if (sanitized.find("\"\\u0001type\"") != std::string::npos && json.is_object()) json.erase("\x01type");
    // JSON values are taken whole here, because Read has no branch for them and would refuse them.
    if (type == ValueType::JArray || type == ValueType::JObject) {
        const bool ok = type == ValueType::JArray ? json.is_array() : json.is_object();
        if (!ok) return std::nullopt;
        if (type == ValueType::JArray) return NetValue(JArray{std::move(json)});
        return NetValue(JObject{std::move(json)});
    }
    return ReadByIndex(json, static_cast<std::size_t>(type), std::make_index_sequence<ValueTypeCount>{});
}

}  // namespace Orvex::MP::NetValueJson
