/*
 * Lets vectors, rectangles, rotations and colours be stored and read through one shared template.
 * A small shape struct per type pairs key names with member pointers, and ComponentValueTraits
 * does the conversions from it through an array of doubles. Reading JSON loads the current parts
 * into that array, parses over them and then stores the result, so the value changes only once its
 * input has been accepted in full. To add a type, write a shape and derive a ValueTraits
 * specialization from ComponentValueTraits.
 */
#pragma once
#include "engine/core/Color.h"
#include "engine/core/Color32.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2Int.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/ReflectionScalars.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Vectors, rotations and colours: stored as JSON objects of their components ({"x":1,"y":2}),
// read also from arrays ([1, 2]); text "(1, 2, 3)", read also without brackets or commas.
namespace ReflectionMathDetail {

// Reads the numbers of a JSON object (keys may be missing: those keep the value in `out`) or of
// an array of exactly `count` numbers; false after reporting.
bool ReadComponents(const Json& json, const char* const* keys, std::size_t count, double* out,
                    const std::string& typeName, JsonReadContext& context);
// Needs exactly `count` numbers, as text has no keys to tell which one is missing. On failure
// `out` may hold the numbers read so far.
bool ParseComponents(std::string_view text, std::size_t count, double* out, const std::string& typeName,
                     JsonReadContext& context);
// Gives text that ParseComponents accepts, such as "(1, 0.5)" for two values.
std::string ComponentsText(const double* values, std::size_t count);

}  // namespace ReflectionMathDetail

// Conversions of a value type with N numeric components described by Shape:
//   Type, Part (float or byte), kind, name, keys, members.
template <class Shape>
struct ComponentValueTraits {
    using T = typename Shape::Type;
    using C = typename Shape::Part;
    // Taken from `members`, so `keys` must have the same length and order: one index is used for
    // both.
    static constexpr std::size_t N = Shape::members.size();

    static ValueKind Kind() { return Shape::kind; }
    static std::string Name() { return Shape::name; }
    static Json Write(T& value, JsonWriteContext& context) {
        Json out = Json::object();
        for (std::size_t i = 0; i < N; ++i) {
            if constexpr (std::is_floating_point_v<C>) {
                // With shortestFloats a part of 0.1f is written as 0.1; the plain cast would give
                // 0.10000000149011612. DoubleToJson turns NaN and the infinities into strings,
                // which ReadComponents takes back through JsonDouble.
                const float part = value.*Shape::members[i];
                out[Shape::keys[i]] = ReflectionText::DoubleToJson(
                    context.shortestFloats ? ReflectionText::FloatAsDouble(part) : static_cast<double>(part));
            } else {
                // Whole parts go out as JSON integers, without passing through double.
                out[Shape::keys[i]] = value.*Shape::members[i];
            }
        }
        return out;
    }
    // A JSON null is an error here, since ReadComponents takes an array, a string or an object.
    static bool Read(T& value, const Json& json, JsonReadContext& context) {
        double parsed[N];
        // Loads the present parts first, so {"y": 5} read into (1, 2) gives (1, 5).
        Current(value, parsed);
        if (!ReflectionMathDetail::ReadComponents(json, Shape::keys.data(), N, parsed, Name(), context))
            return false;
        return Store(value, parsed, context);
    }
    static std::string ToText(T& value) {
        double values[N];
        Current(value, values);
        return ReflectionMathDetail::ComponentsText(values, N);
    }
    // No current parts are loaded here: ParseComponents succeeds only after filling all N entries.
    static bool FromText(T& value, std::string_view text, JsonReadContext& context) {
        double parsed[N];
        if (!ReflectionMathDetail::ParseComponents(text, N, parsed, Name(), context)) return false;
        return Store(value, parsed, context);
    }

private:
    static void Current(const T& value, double* out) {
        for (std::size_t i = 0; i < N; ++i) {
            if constexpr (std::is_floating_point_v<C>) {
                // ToText thus prints 0.1f as "0.1", without the extra digits that a widening cast
                // brings in.
                out[i] = ReflectionText::FloatAsDouble(value.*Shape::members[i]);
            } else {
                out[i] = static_cast<double>(value.*Shape::members[i]);
            }
        }
    }
    // Whole parts are checked in a first pass and assigned in a second, so one bad part leaves the
    // value as it was.
    static bool Store(T& value, const double* parsed, JsonReadContext& context) {
        if constexpr (!std::is_floating_point_v<C>) {
            constexpr double low = static_cast<double>(std::numeric_limits<C>::min());
            constexpr double high = static_cast<double>(std::numeric_limits<C>::max());
            for (std::size_t i = 0; i < N; ++i) {
                // Written as a negated range test so that NaN, which fails both comparisons, is
                // refused too. For Color32 the range is 0 to 255: 255 passes, 256 and 12.5 fail.
                if (!(parsed[i] >= low && parsed[i] <= high) || parsed[i] != std::trunc(parsed[i])) {
                    context.Fail(Name() + " components are whole numbers from " +
                                 ReflectionText::FromDouble(low) + " to " + ReflectionText::FromDouble(high));
                    return false;
                }
            }
        }
        for (std::size_t i = 0; i < N; ++i) value.*Shape::members[i] = static_cast<C>(parsed[i]);
        return true;
    }
};

namespace ReflectionMathDetail {

// The entries of `keys` and `members` pair up by position, and that position is also the order of
// the numbers in arrays and text.
struct Vector2Shape {
    using Type = Vector2;
    using Part = float;
    static constexpr ValueKind kind = ValueKind::Vector;
    static constexpr const char* name = "Vector2";
    static constexpr std::array<const char*, 2> keys{"x", "y"};
    static constexpr std::array<float Vector2::*, 2> members{&Vector2::x, &Vector2::y};
};
// The int part makes Store refuse fractions, so [1.5, 2] fails for this type but is accepted for
// Vector2.
struct Vector2IntShape {
    using Type = Vector2Int;
    using Part = int;
    static constexpr ValueKind kind = ValueKind::Vector;
    static constexpr const char* name = "Vector2Int";
    static constexpr std::array<const char*, 2> keys{"x", "y"};
    static constexpr std::array<int Vector2Int::*, 2> members{&Vector2Int::x, &Vector2Int::y};
};
// In arrays and text the position comes first, then the size: [10, 20, 300, 40] sets width to 300.
struct RectShape {
    using Type = Rect;
    using Part = float;
    static constexpr ValueKind kind = ValueKind::Vector;
    static constexpr const char* name = "Rect";
    static constexpr std::array<const char*, 4> keys{"x", "y", "width", "height"};
    static constexpr std::array<float Rect::*, 4> members{&Rect::x, &Rect::y, &Rect::width, &Rect::height};
};
struct Vector3Shape {
    using Type = Vector3;
    using Part = float;
    static constexpr ValueKind kind = ValueKind::Vector;
    static constexpr const char* name = "Vector3";
    static constexpr std::array<const char*, 3> keys{"x", "y", "z"};
    static constexpr std::array<float Vector3::*, 3> members{&Vector3::x, &Vector3::y, &Vector3::z};
};
struct Vector4Shape {
    using Type = Vector4;
    using Part = float;
    static constexpr ValueKind kind = ValueKind::Vector;
    static constexpr const char* name = "Vector4";
    static constexpr std::array<const char*, 4> keys{"x", "y", "z", "w"};
    static constexpr std::array<float Vector4::*, 4> members{&Vector4::x, &Vector4::y, &Vector4::z,
                                                             &Vector4::w};
};
// The four parts are stored as read, with no normalising, and w comes last.
struct QuaternionShape {
    using Type = Quaternion;
    using Part = float;
    static constexpr ValueKind kind = ValueKind::Vector;
    static constexpr const char* name = "Quaternion";
    static constexpr std::array<const char*, 4> keys{"x", "y", "z", "w"};
    static constexpr std::array<float Quaternion::*, 4> members{&Quaternion::x, &Quaternion::y,
                                                                &Quaternion::z, &Quaternion::w};
};
// Differs from the vectors in its kind. The float parts are not clamped, so a value above 1 is
// kept.
struct ColorShape {
    using Type = Color;
    using Part = float;
    static constexpr ValueKind kind = ValueKind::Color;
    static constexpr const char* name = "Color";
    static constexpr std::array<const char*, 4> keys{"r", "g", "b", "a"};
    static constexpr std::array<float Color::*, 4> members{&Color::r, &Color::g, &Color::b, &Color::a};
};
// Store holds the parts to the range of std::uint8_t. A fraction such as {"r": 0.5} is refused,
// not scaled to a byte.
struct Color32Shape {
    using Type = Color32;
    using Part = std::uint8_t;
    static constexpr ValueKind kind = ValueKind::Color;
    static constexpr const char* name = "Color32";
    static constexpr std::array<const char*, 4> keys{"r", "g", "b", "a"};
    static constexpr std::array<std::uint8_t Color32::*, 4> members{&Color32::r, &Color32::g, &Color32::b,
                                                                    &Color32::a};
};

}  // namespace ReflectionMathDetail

// These full specializations take precedence over the ValueTraits for class types in
// ReflectionRecords.h, which would otherwise treat a vector as a record of registered members.
// Each must be declared before the first use of ValueTraits with its type.
template <>
struct ValueTraits<Vector2> : ComponentValueTraits<ReflectionMathDetail::Vector2Shape> {};
template <>
struct ValueTraits<Vector2Int> : ComponentValueTraits<ReflectionMathDetail::Vector2IntShape> {};
template <>
struct ValueTraits<Rect> : ComponentValueTraits<ReflectionMathDetail::RectShape> {};
template <>
struct ValueTraits<Vector3> : ComponentValueTraits<ReflectionMathDetail::Vector3Shape> {};
template <>
struct ValueTraits<Vector4> : ComponentValueTraits<ReflectionMathDetail::Vector4Shape> {};
template <>
struct ValueTraits<Quaternion> : ComponentValueTraits<ReflectionMathDetail::QuaternionShape> {};
template <>
struct ValueTraits<Color> : ComponentValueTraits<ReflectionMathDetail::ColorShape> {};
template <>
struct ValueTraits<Color32> : ComponentValueTraits<ReflectionMathDetail::Color32Shape> {};
