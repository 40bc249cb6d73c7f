#pragma once
#include "multiplayer/transport/NetValue.h"
#include "multiplayer/transport/WireNumbers.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace Orvex::MP {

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

// A number field: value 0 gives minLength zero bytes; otherwise its byte count of bytes of the
// magnitude, least significant first, then zeros up to minLength.
inline void AppendNumberField(std::vector<std::uint8_t>& out, std::uint32_t value, int minLength) {
    const int count = WireNumbers::ByteCount(value);
    AppendMagnitude(out, value, count);
    for (int i = count; i < minLength; ++i) out.push_back(0);
}

// ---- Pointer writers --------------------------------------------------------------------------
// Each writes at p, which has room for the largest form of what it writes (MaxBytes), and returns
// the end of what it wrote. A magnitude is stored as four bytes at once; the bytes past its count
// are zero, so they are also a number field's zero padding, and a later write covers the rest.

// The float fraction multiplier 10^p for a precision, 0 to 7 (others taken as the nearest).
inline float FractionScale(int precision) {
    const int p = precision < 0                                ? 0
                  : precision > WireNumbers::MaxFloatPrecision ? WireNumbers::MaxFloatPrecision
                                                               : precision;
    return static_cast<float>(WireNumbers::DecimalLength[p]);
}

inline void PutWord(std::uint8_t* p, std::uint32_t m) {
    p[0] = static_cast<std::uint8_t>(m);
    p[1] = static_cast<std::uint8_t>(m >> 8);
    p[2] = static_cast<std::uint8_t>(m >> 16);
    p[3] = static_cast<std::uint8_t>(m >> 24);
}

// A number field of 1 to 4 bytes at least (an id field): room for 4 bytes.
inline std::uint8_t* PutNumberField(std::uint8_t* p, std::uint32_t value, int minLength) {
    PutWord(p, value);
    const int count = WireNumbers::ByteCount(value);
    return p + (count > minLength ? count : minLength);
}

// Spec byte and magnitude of an integer: room for 5 bytes.
inline std::uint8_t* PutInt(std::uint8_t* p, std::int32_t n) {
    const std::uint32_t magnitude = WireNumbers::Magnitude(n);
    p[0] = WireNumbers::NumberSpecs(n);
    PutWord(p + 1, magnitude);
    return p + 1 + WireNumbers::ByteCount(magnitude);
}

// Spec byte, integer part and fraction part of a float with the fraction multiplier `scale`; zero
// (and NaN, which the format cannot carry) is a lone spec byte, magnitudes of 2^31 or more saturate
// with no fraction. The fraction is computed in single precision. Room for 9 bytes.
inline std::uint8_t* PutFloat(std::uint8_t* p, float x, float scale) {
    if (x == 0.0f || !(x == x)) {
        p[0] = 0;
        return p + 1;
    }
    const float a = x < 0.0f ? -x : x;
    std::uint32_t integerPart = 2147483647u;
    std::uint32_t fractionPart = 0;
    if (a < 2147483648.0f) {
        const auto whole = static_cast<std::int32_t>(a);
        integerPart = static_cast<std::uint32_t>(whole);
        fractionPart =
            static_cast<std::uint32_t>(static_cast<std::int32_t>((a - static_cast<float>(whole)) * scale));
    }
    const int integerBytes = WireNumbers::ByteCount(integerPart);
    const int fractionBytes = WireNumbers::ByteCount(fractionPart);
    p[0] = static_cast<std::uint8_t>((x < 0.0f ? 128 : 0) + 16 * integerBytes + fractionBytes);
    PutWord(p + 1, integerPart);
    PutWord(p + 1 + integerBytes, fractionPart);
    return p + 1 + integerBytes + fractionBytes;
}

inline std::uint8_t* PutValue(std::uint8_t* p, std::int32_t v, float) {
    return PutInt(p, v);
}
inline std::uint8_t* PutValue(std::uint8_t* p, float v, float scale) {
    return PutFloat(p, v, scale);
}
inline std::uint8_t* PutValue(std::uint8_t* p, bool v, float) {
    p[0] = v ? 128 : 0;
    return p + 1;
}
inline std::uint8_t* PutValue(std::uint8_t* p, const Vector2& v, float s) {
    return PutFloat(PutFloat(p, v.x, s), v.y, s);
}
inline std::uint8_t* PutValue(std::uint8_t* p, const Vector3& v, float s) {
    return PutFloat(PutFloat(PutFloat(p, v.x, s), v.y, s), v.z, s);
}
inline std::uint8_t* PutValue(std::uint8_t* p, const Vector4& v, float s) {
    return PutFloat(PutFloat(PutFloat(PutFloat(p, v.x, s), v.y, s), v.z, s), v.w, s);
}
inline std::uint8_t* PutValue(std::uint8_t* p, const Quaternion& v, float s) {
    return PutFloat(PutFloat(PutFloat(PutFloat(p, v.x, s), v.y, s), v.z, s), v.w, s);
}
inline std::uint8_t* PutValue(std::uint8_t* p, const Color& v, float s) {
    return PutFloat(PutFloat(PutFloat(PutFloat(p, v.r, s), v.g, s), v.b, s), v.a, s);
}
inline std::uint8_t* PutValue(std::uint8_t* p, const Vector2Int& v, float) {
    return PutInt(PutInt(p, v.x), v.y);
}
inline std::uint8_t* PutValue(std::uint8_t* p, const Vector3Int& v, float) {
    return PutInt(PutInt(PutInt(p, v.x), v.y), v.z);
}

// The largest form of a value that PutValue writes; 0 for types it does not write.
template <class T>
inline constexpr std::size_t MaxBytes =
    std::is_same_v<T, std::int32_t>                                                           ? 5
    : std::is_same_v<T, float>                                                                ? 9
    : std::is_same_v<T, bool>                                                                 ? 1
    : std::is_same_v<T, Vector2>                                                              ? 18
    : std::is_same_v<T, Vector3>                                                              ? 27
    : std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion> || std::is_same_v<T, Color> ? 36
    : std::is_same_v<T, Vector2Int>                                                           ? 10
    : std::is_same_v<T, Vector3Int>                                                           ? 15
                                                                                              : 0;
// Room a pointer writer may touch beyond the largest form: a final four-byte store.
inline constexpr std::size_t PutSlack = 4;

// Appends through a pointer writer: grows `out` by the largest form, writes, and trims.
template <class F>
inline void AppendWith(std::vector<std::uint8_t>& out, std::size_t maxBytes, F put) {
    const std::size_t old = out.size();
    out.resize(old + maxBytes + PutSlack);
    std::uint8_t* const end = put(out.data() + old);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// Spec byte and magnitude of an integer.
inline void AppendInt(std::vector<std::uint8_t>& out, std::int32_t n) {
    AppendWith(out, 5, [&](std::uint8_t* p) { return PutInt(p, n); });
}

// Spec byte, integer part and fraction part of a float at the given precision (see PutFloat).
inline void AppendFloat(std::vector<std::uint8_t>& out, float x, int precision) {
    const float scale = FractionScale(precision);
    AppendWith(out, 9, [&](std::uint8_t* p) { return PutFloat(p, x, scale); });
}

// In-place values.
template <class T>
requires(MaxBytes<T> > 0) void AppendValue(std::vector<std::uint8_t>& out, const T& v, int precision) {
    const float scale = FractionScale(precision);
    AppendWith(out, MaxBytes<T>, [&](std::uint8_t* p) { return PutValue(p, v, scale); });
}
void AppendValue(std::vector<std::uint8_t>& out, const MeshData& mesh, int p);
void AppendValue(std::vector<std::uint8_t>& out, const std::vector<bool>& values, int p);
template <class T>
requires(MaxBytes<T> > 0) void AppendValue(std::vector<std::uint8_t>& out, const std::vector<T>& values,
                                           int precision) {
    const float scale = FractionScale(precision);
    AppendWith(out, values.size() * MaxBytes<T>, [&](std::uint8_t* p) {
        for (const T& v : values) p = PutValue(p, v, scale);
        return p;
    });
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

// Indented JSON text in member order, invalid UTF-8 replaced rather than thrown on.
std::string JsonText(const OrderedJson& json);

}  // namespace ValueEncoder
}  // namespace Orvex::MP
