/*
 * Turns the bytes of one received value into the NetValue alternative that its ValueType selects.
 * Decode dispatches on the type; numeric kinds go through ReadParts, which takes one self-sized
 * number and moves a shared position forward, while ReadComponents and ReadGroups gather such
 * numbers into vectors, colors and quaternions. Text and JSON are made valid UTF-8 first. Array
 * kinds carry no element count of their own and run to the end of the region, so the caller must
 * pass exactly the bytes of the value. Failures return false with a message in `error`.
 */
#include "multiplayer/transport/ValueDecoder.h"

#include "engine/core/JsonNesting.h"
#include "multiplayer/transport/Utf8Text.h"
#include "multiplayer/transport/WireNumbers.h"

namespace Orvex::MP::ValueDecoder {

namespace W = WireNumbers;

namespace {
// Takes one number at `pos`: a spec byte, then the integer bytes it announces, then the fraction
// bytes if the caller wants them. The caller must have checked that `pos` is inside the region,
// since the spec byte is read at once. `pos` moves only on success.
[[gnu::always_inline]] inline bool ReadParts(std::span<const std::uint8_t> region, std::size_t& pos,
                                             bool withFraction, W::SpecParts& parts,
                                             std::uint32_t& integerPart, std::uint32_t& fractionPart,
                                             std::string& error) {
    parts = W::SplitSpec(region[pos]);
    // Each part has to fit the 32-bit integer it is read into. Both sizes are checked, even when
    // the fraction is not wanted.
    if (parts.integerBytes > 4 || parts.fractionBytes > 4) {
        error = "number spec byte " + std::to_string(region[pos]) + " announces a part of more than 4 bytes";
        return false;
    }
    // A spec with 2 integer bytes and 1 fraction byte needs 4 bytes as a float and 3 as an
    // integer.
    const std::size_t need = 1 + parts.integerBytes + (withFraction ? parts.fractionBytes : 0);
    // Compares with the bytes left, a subtraction that cannot wrap because `pos` is below the
    // size. This must come before the subspan calls, which require their range to lie inside the
    // region.
    if (region.size() - pos < need) {
        error = "number runs past the end of its value";
        return false;
    }
    integerPart = static_cast<std::uint32_t>(W::Byte2Int32(region.subspan(pos + 1, parts.integerBytes)));
    fractionPart = withFraction ? static_cast<std::uint32_t>(W::Byte2Int32(
                                      region.subspan(pos + 1 + parts.integerBytes, parts.fractionBytes)))
                                : 0u;
    pos += need;
    return true;
}

[[gnu::always_inline]] inline bool ReadIntInline(std::span<const std::uint8_t> region, std::size_t& pos,
                                                 std::int32_t& value, std::string& error) {
    if (pos >= region.size()) {
        error = "number missing";
        return false;
    }
    W::SpecParts parts;
    std::uint32_t integerPart = 0, fractionPart = 0;
    if (!ReadParts(region, pos, false, parts, integerPart, fractionPart, error)) return false;
    // Negated as unsigned, where wrapping is defined: 5 becomes 0xFFFFFFFB, which is -5 as signed,
    // and a magnitude of 0x80000000 gives the smallest int32 without signed overflow.
    value = static_cast<std::int32_t>(parts.negative ? 0u - integerPart : integerPart);
    return true;
}

[[gnu::always_inline]] inline bool ReadFloatInline(std::span<const std::uint8_t> region, std::size_t& pos,
                                                   int precision, float& value, std::string& error) {
    if (pos >= region.size()) {
        error = "number missing";
        return false;
    }
    W::SpecParts parts;
    std::uint32_t integerPart = 0, fractionPart = 0;
    if (!ReadParts(region, pos, true, parts, integerPart, fractionPart, error)) return false;
    // The fraction is a whole number scaled by the divisor, so its size depends on `precision`:
    // with a divisor of 100, integer part 3 and fraction 25 give 3.25, and fraction 5 gives 3.05.
    // `precision` must be a valid index of DecimalLength.
    const float divisor = static_cast<float>(W::DecimalLength[precision]);
    // The parts are read as 32-bit signed integers, as the sender's peers do.
    value = static_cast<float>(static_cast<std::int32_t>(integerPart)) +
            static_cast<float>(static_cast<std::int32_t>(fractionPart)) / divisor;
    // The sign is applied to the sum, so it covers the fraction too and survives an integer part
    // of 0, as in -0.5.
    if (parts.negative) value = -value;
    return true;
}

// Reuses the array a value already holds, so steady traffic keeps its capacity.
template <class T>
std::vector<T>& ArrayOf(NetValue& value) {
    // The returned reference points into `value` and ends when `value` takes another alternative.
    // Clearing at this point means that a decode failing later has already lost the old elements.
    if (auto* held = std::get_if<std::vector<T>>(&value)) {
        held->clear();
        return *held;
    }
    return value.emplace<std::vector<T>>();
}

// Reads numbers up to the end of the region, keeping the first N for the components of one value.
template <class T, std::size_t N>
bool ReadComponents(std::span<const std::uint8_t> region, int precision, T (&out)[N], std::string& error) {
    std::size_t pos = 0;
    std::size_t read = 0;
    // Each successful read consumes at least the spec byte, so the loop ends.
    while (pos < region.size()) {
        T v{};
        bool ok = false;
        if constexpr (std::is_same_v<T, float>) {
            ok = ReadFloatInline(region, pos, precision, v, error);
        } else {
            ok = ReadIntInline(region, pos, v, error);
        }
        if (!ok) return false;
        // Surplus numbers are still decoded, so a malformed one fails the value, but they are not
        // stored: five numbers for a Vector3 keep the first three.
        if (read < N) out[read] = v;
        ++read;
    }
    // An empty region ends here with 0 numbers read. `out` is completely filled only when the
    // function returns true, which is why callers can leave their arrays uninitialised.
    if (read < N) {
        error = "value has " + std::to_string(read) + " numbers, " + std::to_string(N) + " needed";
        return false;
    }
    return true;
}

// Reads numbers up to the end of the region in groups of N; a trailing short group is dropped.
template <class T, std::size_t N, class Element, class Make>
bool ReadGroups(std::span<const std::uint8_t> region, int precision, std::vector<Element>& out, Make make,
                std::string& error) {
    // With groups of 3, seven numbers make two elements and the seventh is dropped; an empty
    // region makes none and succeeds. A number that cannot be read fails the call even in a
    // trailing short group.
    std::size_t pos = 0;
    T group[N] = {};
    std::size_t filled = 0;
    while (pos < region.size()) {
        bool ok = false;
        if constexpr (std::is_same_v<T, float>) {
            ok = ReadFloatInline(region, pos, precision, group[filled], error);
        } else {
            ok = ReadIntInline(region, pos, group[filled], error);
        }
        if (!ok) return false;
        // The group buffer is reused without clearing, because every slot is overwritten before
        // the next element is made.
        if (++filled == N) {
            out.push_back(make(group));
            filled = 0;
        }
    }
    return true;
}

// The Make functions fix the order of components on the wire: x, y, z, w for vectors and
// quaternions, r, g, b, a for colors.
Vector2 MakeVector2(const float (&c)[2]) {
    Vector2 v;
    v.x = c[0];
    v.y = c[1];
    return v;
}
Vector3 MakeVector3(const float (&c)[3]) {
    Vector3 v;
    v.x = c[0];
    v.y = c[1];
    v.z = c[2];
    return v;
}
Vector4 MakeVector4(const float (&c)[4]) {
    Vector4 v;
    v.x = c[0];
    v.y = c[1];
    v.z = c[2];
    v.w = c[3];
    return v;
}
Quaternion MakeQuaternion(const float (&c)[4]) {
    Quaternion q;
    q.x = c[0];
    q.y = c[1];
    q.z = c[2];
    q.w = c[3];
    return q;
}
Color MakeColor(const float (&c)[4]) {
    Color col;
    col.r = c[0];
    col.g = c[1];
    col.b = c[2];
    col.a = c[3];
    return col;
}
Vector2Int MakeVector2Int(const std::int32_t (&c)[2]) {
    Vector2Int v;
    v.x = c[0];
    v.y = c[1];
    return v;
}
Vector3Int MakeVector3Int(const std::int32_t (&c)[3]) {
    return Vector3Int{c[0], c[1], c[2]};
}

// Parses the region as JSON and accepts it only if the root is of the wanted kind. An empty region
// fails, as empty text is not JSON.
bool ParseJson(std::span<const std::uint8_t> region, bool wantArray, OrderedJson& out, std::string& error) {
    const std::string text = Utf8Sanitize(region);
    // Measured on the text before parsing, so a value nested too deeply is refused without
    // building its tree.
    if (JsonNestingDepth(text) > MaxJsonDepth) {
        error = "JSON value nested deeper than " + std::to_string(MaxJsonDepth);
        return false;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check turns into an error.
    out = OrderedJson::parse(text, nullptr, false);
    if (out.is_discarded() || (wantArray ? !out.is_array() : !out.is_object())) {
        error = wantArray ? "value is not a JSON array" : "value is not a JSON object";
        return false;
    }
    return true;
}

// For the single-byte kinds, which read the first byte and ignore what follows.
bool NeedOneByte(std::span<const std::uint8_t> region, std::string& error) {
    if (!region.empty()) return true;
    error = "empty value";
    return false;
}
}  // namespace

// The callable form of the inlined reader, for reading several numbers in a row: `pos` is left on
// the byte after the number, and stays put on failure.
bool ReadInt(std::span<const std::uint8_t> region, std::size_t& pos, std::int32_t& value,
             std::string& error) {
    return ReadIntInline(region, pos, value, error);
}

bool ReadFloat(std::span<const std::uint8_t> region, std::size_t& pos, int precision, float& value,
               std::string& error) {
    return ReadFloatInline(region, pos, precision, value, error);
}

// `count` is the number of elements for the array kinds; it stays 0 for single values, for JSON
// and on failure. After a failure, single values and JSON leave `value` as it was, while an array
// may hold the elements read before the error.
bool Decode(ValueType type, std::span<const std::uint8_t> region, int precision, NetValue& value, int& count,
            std::string& error) {
    count = 0;
    switch (type) {
        case ValueType::Int: {
            std::size_t pos = 0;
            std::int32_t v = 0;
            if (!ReadIntInline(region, pos, v, error)) return false;
            // Assigned only after a successful read; bytes behind the first number are ignored.
            value = v;
            return true;
        }
        case ValueType::Float: {
            std::size_t pos = 0;
            float v = 0;
            if (!ReadFloatInline(region, pos, precision, v, error)) return false;
            value = v;
            return true;
        }
        case ValueType::IntArray: {
            auto& out = ArrayOf<std::int32_t>(value);
            std::size_t pos = 0;
            while (pos < region.size()) {
                std::int32_t v = 0;
                if (!ReadIntInline(region, pos, v, error)) return false;
                out.push_back(v);
            }
            count = static_cast<int>(out.size());
            return true;
        }
        case ValueType::FloatArray: {
            auto& out = ArrayOf<float>(value);
            std::size_t pos = 0;
            while (pos < region.size()) {
                float v = 0;
                if (!ReadFloatInline(region, pos, precision, v, error)) return false;
                out.push_back(v);
            }
            count = static_cast<int>(out.size());
            return true;
        }
        case ValueType::Bool:
            if (!NeedOneByte(region, error)) return false;
            // The high bit decides: 127 is false, 128 is true. BoolArray applies the same
            // threshold to each byte.
            value = region[0] >= 128;
            return true;
        case ValueType::BoolArray: {
            auto& out = ArrayOf<bool>(value);
            for (const std::uint8_t b : region) out.push_back(b > 127);
            count = static_cast<int>(out.size());
            return true;
        }
        case ValueType::String: {
            // A string already held is written in place to keep its capacity. An empty region is
            // valid and gives an empty text.
            auto* text = std::get_if<std::string>(&value);
            if (text == nullptr) text = &value.emplace<std::string>();
            Utf8SanitizeInto(region, *text);
            return true;
        }
        case ValueType::StringArray: {
            auto& out = ArrayOf<std::string>(value);
            // Each text is preceded by its length in bytes, low byte first: 0x2C 0x01 means 44 +
            // 256 = 300. The length counts the bytes received, before invalid sequences are
            // replaced.
            std::size_t pos = 0;
            while (pos < region.size()) {
                // A lone last byte is a count whose high byte is missing: zero padding reads as one
                // more empty text, anything else runs past the value.
                const std::size_t length =
                    region[pos] |
                    (pos + 1 < region.size() ? static_cast<std::size_t>(region[pos + 1]) << 8 : 0);
                pos += pos + 1 < region.size() ? 2 : 1;
                // `pos` already stands behind the length bytes and is at most the region's size,
                // so the subtraction cannot wrap.
                if (region.size() - pos < length) {
                    error = "text of a text array runs past the end of its value";
                    return false;
                }
                out.push_back(Utf8Sanitize(region.subspan(pos, length)));
                pos += length;
            }
            count = static_cast<int>(out.size());
            return true;
        }
        case ValueType::Byte:
            if (!NeedOneByte(region, error)) return false;
            value = region[0];
            return true;
        case ValueType::ByteArray: {
            auto& out = ArrayOf<std::uint8_t>(value);
            out.assign(region.begin(), region.end());
            count = static_cast<int>(out.size());
            return true;
        }
        case ValueType::Vector2: {
            float c[2];
            if (!ReadComponents(region, precision, c, error)) return false;
            value = MakeVector2(c);
            return true;
        }
        case ValueType::Vector3: {
            float c[3];
            if (!ReadComponents(region, precision, c, error)) return false;
            value = MakeVector3(c);
            return true;
        }
        case ValueType::Vector4: {
            float c[4];
            if (!ReadComponents(region, precision, c, error)) return false;
            value = MakeVector4(c);
            return true;
        }
        case ValueType::Color: {
            float c[4];
            if (!ReadComponents(region, precision, c, error)) return false;
            value = MakeColor(c);
            return true;
        }
        case ValueType::Quaternion: {
            float c[4];
            if (!ReadComponents(region, precision, c, error)) return false;
            value = MakeQuaternion(c);
            return true;
        }
        case ValueType::Vector2Int: {
            std::int32_t c[2];
            if (!ReadComponents(region, precision, c, error)) return false;
            value = MakeVector2Int(c);
            return true;
        }
        case ValueType::Vector3Int: {
            std::int32_t c[3];
            if (!ReadComponents(region, precision, c, error)) return false;
            value = MakeVector3Int(c);
            return true;
        }
// One case for each kind built from number groups. Element must be the alternative NetValue holds
// for that kind, and N must match the array size its Make function takes.
#define ORVEX_MP_GROUPS(Kind, T, N, Element, Make)                                      \
    case ValueType::Kind: {                                                             \
        auto& out = ArrayOf<Element>(value);                                            \
        if (!ReadGroups<T, N>(                                                          \
                region, precision, out, [](const T(&c)[N]) { return Make(c); }, error)) \
            return false;                                                               \
        count = static_cast<int>(out.size());                                           \
        return true;                                                                    \
    }
            ORVEX_MP_GROUPS(Vector2Array, float, 2, Vector2, MakeVector2)
            ORVEX_MP_GROUPS(Vector3Array, float, 3, Vector3, MakeVector3)
            ORVEX_MP_GROUPS(Vector4Array, float, 4, Vector4, MakeVector4)
            ORVEX_MP_GROUPS(ColorArray, float, 4, Color, MakeColor)
            ORVEX_MP_GROUPS(QuaternionArray, float, 4, Quaternion, MakeQuaternion)
            ORVEX_MP_GROUPS(Vector2IntArray, std::int32_t, 2, Vector2Int, MakeVector2Int)
            ORVEX_MP_GROUPS(Vector3IntArray, std::int32_t, 3, Vector3Int, MakeVector3Int)
#undef ORVEX_MP_GROUPS
        case ValueType::JArray: {
            // Parsed into a local first, so `value` is replaced only by a complete document.
            // `count` stays 0 even for a JSON array.
            OrderedJson json;
            if (!ParseJson(region, true, json, error)) return false;
            value = JArray{std::move(json)};
            return true;
        }
        case ValueType::JObject: {
            OrderedJson json;
            if (!ParseJson(region, false, json, error)) return false;
            value = JObject{std::move(json)};
            return true;
        }
        // Other types succeed with an empty value, and their bytes are not looked at.
        default:
            value = std::monostate{};
            return true;
    }
}

}  // namespace Orvex::MP::ValueDecoder
