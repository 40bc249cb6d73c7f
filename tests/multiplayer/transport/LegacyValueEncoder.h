#pragma once
#include "multiplayer/transport/NetValue.h"
#include "tests/multiplayer/transport/LegacyWireNumbers.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvex::MP::Legacy {

// Writes command values in the byte forms of the packet format. "In place" values are appended to the
// command's bytes; "extra" values (texts, bytes, JSON) are handed over as a byte span beside them.
namespace ValueEncoder {

enum class Placement { InPlace, Extra, IdsOnly, NotEncoded };
constexpr Placement PlacementOf(ValueType type) {
    switch (type) {
        case ValueType::String:
        case ValueType::StringArray:
        case ValueType::Byte:
        case ValueType::ByteArray:
        case ValueType::JArray:
        case ValueType::JObject:
            return Placement::Extra;
        case ValueType::Texture2D:
        case ValueType::Material:
            return Placement::IdsOnly;
        case ValueType::None:
        case ValueType::MaterialArray:
        case ValueType::MeshArray:
            return Placement::NotEncoded;
        default:
            return Placement::InPlace;
    }
}

// The count low bytes of a magnitude, least significant first.
inline void AppendMagnitude(std::vector<std::uint8_t>& out, std::uint32_t magnitude, int count) {
    for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(magnitude >> (8 * i)));
}

// The number writers below run several times per command: they are inline so that a command's
// fields are written without a call per number.

// A number field: value 0 gives minLength zero bytes; otherwise its byte count of bytes of the
// magnitude, least significant first, then zeros up to minLength.
inline void AppendNumberField(std::vector<std::uint8_t>& out, std::uint32_t value, int minLength) {
    const int count = WireNumbers::ByteCount(value);
    AppendMagnitude(out, value, count);
    for (int i = count; i < minLength; ++i) out.push_back(0);
}

// Spec byte and magnitude of an integer.
inline void AppendInt(std::vector<std::uint8_t>& out, std::int32_t n) {
    const std::uint32_t magnitude = WireNumbers::Magnitude(n);
    out.push_back(WireNumbers::NumberSpecs(n));
    AppendMagnitude(out, magnitude, WireNumbers::ByteCount(magnitude));
}

// Spec byte, integer part and fraction part of a float at the given precision; zero is a lone spec
// byte. NaN is sent as zero and magnitudes of 2^31 or more saturate: the format has no form for them.
inline void AppendFloat(std::vector<std::uint8_t>& out, float x, int precision) {
    if (x == 0.0f || !(x == x)) {
        out.push_back(0);
        return;
    }
    const auto integerPart = static_cast<std::uint32_t>(WireNumbers::Number2Int(x));
    const auto fractionPart = static_cast<std::uint32_t>(WireNumbers::Number2Fraction2Int(x, precision));
    const int integerBytes = WireNumbers::ByteCount(integerPart);
    const int fractionBytes = WireNumbers::ByteCount(fractionPart);
    out.push_back(static_cast<std::uint8_t>((x < 0.0f ? 128 : 0) + 16 * integerBytes + fractionBytes));
    AppendMagnitude(out, integerPart, integerBytes);
    AppendMagnitude(out, fractionPart, fractionBytes);
}

// In-place values.
inline void AppendValue(std::vector<std::uint8_t>& out, std::int32_t v, int) {
    AppendInt(out, v);
}
inline void AppendValue(std::vector<std::uint8_t>& out, float v, int p) {
    AppendFloat(out, v, p);
}
inline void AppendValue(std::vector<std::uint8_t>& out, bool v, int) {
    out.push_back(v ? 128 : 0);
}
void AppendValue(std::vector<std::uint8_t>& out, const Vector2& v, int p);
void AppendValue(std::vector<std::uint8_t>& out, const Vector3& v, int p);
void AppendValue(std::vector<std::uint8_t>& out, const Vector4& v, int p);
void AppendValue(std::vector<std::uint8_t>& out, const Quaternion& v, int p);
void AppendValue(std::vector<std::uint8_t>& out, const Color& v, int p);
void AppendValue(std::vector<std::uint8_t>& out, const Vector2Int& v, int p);
void AppendValue(std::vector<std::uint8_t>& out, const Vector3Int& v, int p);
void AppendValue(std::vector<std::uint8_t>& out, const MeshData& mesh, int p);
void AppendValue(std::vector<std::uint8_t>& out, const std::vector<bool>& values, int p);
template <class T>
requires requires(std::vector<std::uint8_t>& o, const T& t) {
    AppendValue(o, t, 0);
}
void AppendValue(std::vector<std::uint8_t>& out, const std::vector<T>& values, int p) {
    for (const T& v : values) AppendValue(out, v, p);
}

// Extra values: texts and byte arrays are viewed where they are; text arrays, single bytes and JSON
// are assembled in storage. False when the value cannot be expressed (a "string[]" element over
// 65535 bytes).
bool ExtraValue(const std::string& v, std::string& storage, std::span<const std::uint8_t>& bytes);
bool ExtraValue(const std::vector<std::string>& v, std::string& storage,
                std::span<const std::uint8_t>& bytes);
bool ExtraValue(std::uint8_t v, std::string& storage, std::span<const std::uint8_t>& bytes);
bool ExtraValue(const std::vector<std::uint8_t>& v, std::string& storage,
                std::span<const std::uint8_t>& bytes);
bool ExtraValue(const JArray& v, std::string& storage, std::span<const std::uint8_t>& bytes);
bool ExtraValue(const JObject& v, std::string& storage, std::span<const std::uint8_t>& bytes);

// The value bytes of any encodable value, in place and extra alike (tools and tests).
bool ValueBytes(const NetValue& value, int precision, std::vector<std::uint8_t>& out);

// Indented JSON text, invalid UTF-8 replaced rather than thrown on.
std::string JsonText(const nlohmann::json& json);

}  // namespace ValueEncoder
}  // namespace Orvex::MP::Legacy
