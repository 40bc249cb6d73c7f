/*
 * Converts bools, integers, floating point numbers, strings and layer masks to and from JSON and
 * plain text. The ReflectionText functions parse and print, and the ValueTraits specialisations
 * bind them to a type behind one common set of static functions, so generic code can treat these
 * types alike. A read that succeeds stores the value and returns true. A read that fails reports
 * through the context, returns false and leaves the target as it was, so a field with bad data
 * keeps its previous value.
 */
#pragma once
#include "engine/scene/LayerMask.h"
#include "engine/scene/ReflectionCodec.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Conversions of bool, integers, floating point numbers and text.
namespace ReflectionText {
// Shortest round-trip text of a number ("1500", "0.1"); "NaN", "Infinity", "-Infinity".
std::string FromDouble(double value);
std::string FromFloat(float value);
// The double whose shortest text equals the float's shortest text.
double FloatAsDouble(float value);
// An empty optional here and in the parsers below means the text did not convert. They take no
// context, so the traits that call them word the error.
std::optional<double> ToDouble(std::string_view text);
std::optional<std::int64_t> ToInt64(std::string_view text);
std::optional<std::uint64_t> ToUInt64(std::string_view text);
std::optional<bool> ToBool(std::string_view text);
std::string_view Trim(std::string_view text);
// The text in double quotes, for messages.
std::string Quote(std::string_view text);
// The integer a JSON value holds, if it holds one (integral floats such as 3.0 included).
std::optional<std::int64_t> JsonInt64(const Json& json);
// Needed beside JsonInt64 because integers above 9223372036854775807 fit only the unsigned form.
// Integer reads ask for both and use the one that matches the target's signedness.
std::optional<std::uint64_t> JsonUInt64(const Json& json);
// A JSON number, or one of the texts "NaN", "Infinity", "-Infinity" written for non-finite values.
std::optional<double> JsonDouble(const Json& json);
// JSON has no number for NaN or the infinities, which is why JsonDouble also accepts texts.
Json DoubleToJson(double value);
}  // namespace ReflectionText

template <>
struct ValueTraits<bool> {
    static ValueKind Kind() { return ValueKind::Bool; }
    static std::string Name() { return "bool"; }
    static Json Write(bool& value, JsonWriteContext&) { return value; }
    static bool Read(bool& value, const Json& json, JsonReadContext& context) {
        if (json.is_boolean()) {
            value = json.get<bool>();
            return true;
        }
        // The numbers 0 and 1 also count as bools, and so does 1.0, since JsonInt64 accepts
        // integral floats. A 2 is refused rather than taken as true.
        if (const auto number = ReflectionText::JsonInt64(json); number && (*number == 0 || *number == 1)) {
            value = *number == 1;
            return true;
        }
        context.Fail("expected a bool, found " + DescribeJson(json));
        return false;
    }
    static std::string ToText(bool& value) { return value ? "true" : "false"; }
    static bool FromText(bool& value, std::string_view text, JsonReadContext& context) {
        const auto parsed = ReflectionText::ToBool(text);
        if (!parsed) {
            context.Fail("expected a bool, found \"" + std::string(text) + "\"");
            return false;
        }
        value = *parsed;
        return true;
    }
};

// bool has its own traits above, and char is kept out so that it is not handled as a number.
// signed char and unsigned char still match, so 8-bit integers are covered.
template <class T>
concept ReflectedInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

template <ReflectedInteger T>
struct ValueTraits<T> {
    static ValueKind Kind() { return ValueKind::Integer; }
    static std::string Name() {
        // Built from signedness and width: a signed 4-byte type gives "int32", an unsigned 1-byte
        // type "uint8". Types of equal size and sign therefore share a name.
        return std::string(std::is_signed_v<T> ? "int" : "uint") + std::to_string(sizeof(T) * 8);
    }
    static Json Write(T& value, JsonWriteContext&) { return value; }
    static bool Read(T& value, const Json& json, JsonReadContext& context) {
        if (!json.is_number() && !json.is_string()) {
            context.Fail("expected an integer, found " + DescribeJson(json));
            return false;
        }
        // A number written as a text, such as "42", takes the same route as plain text input and
        // gets the same range check.
        if (json.is_string()) return FromText(value, json.get<std::string>(), context);
        return Store(value, ReflectionText::JsonInt64(json), ReflectionText::JsonUInt64(json), json.dump(),
                     context);
    }
    static std::string ToText(T& value) { return std::to_string(value); }
    static bool FromText(T& value, std::string_view text, JsonReadContext& context) {
        return Store(value, ReflectionText::ToInt64(text), ReflectionText::ToUInt64(text), std::string(text),
                     context);
    }

private:
    // The one range check behind both Read and FromText. The comparison is made at 64 bits before
    // the cast, so a value is never cut down silently: 300 for a uint8 exceeds 255 and fails with
    // "expected an integer that fits uint8, found 300". `shown` is the input as the user wrote it,
    // for that message.
    static bool Store(T& value, std::optional<std::int64_t> asSigned, std::optional<std::uint64_t> asUnsigned,
                      const std::string& shown, JsonReadContext& context) {
        // Only the candidate of T's own signedness is looked at. Comparing a signed value with an
        // unsigned limit would turn -1 into a huge number.
        if constexpr (std::is_signed_v<T>) {
            if (asSigned && *asSigned >= std::numeric_limits<T>::min() &&
                *asSigned <= std::numeric_limits<T>::max()) {
                value = static_cast<T>(*asSigned);
                return true;
            }
        } else {
            if (asUnsigned && *asUnsigned <= std::numeric_limits<T>::max()) {
                value = static_cast<T>(*asUnsigned);
                return true;
            }
        }
        context.Fail("expected an integer that fits " + Name() + ", found " + shown);
        return false;
    }
};

// Every size other than float's goes through double and is named "double".
template <std::floating_point T>
struct ValueTraits<T> {
    static ValueKind Kind() { return ValueKind::Float; }
    static std::string Name() { return sizeof(T) == sizeof(float) ? "float" : "double"; }
    // context.shortestFloats matters for floats only; when it is off, the float is widened exactly
    // and stored with all the digits that brings.
    static Json Write(T& value, JsonWriteContext& context) {
        if constexpr (sizeof(T) == sizeof(float)) {
            // Through the float's shortest text, so 0.1f is stored as 0.1 and not 0.10000000149011612.
            if (!context.shortestFloats) return ReflectionText::DoubleToJson(static_cast<double>(value));
            return ReflectionText::DoubleToJson(ReflectionText::FloatAsDouble(static_cast<float>(value)));
        } else {
            return ReflectionText::DoubleToJson(static_cast<double>(value));
        }
    }
    static bool Read(T& value, const Json& json, JsonReadContext& context) {
        const auto number = ReflectionText::JsonDouble(json);
        if (!number) {
            context.Fail("expected a number, found " + DescribeJson(json));
            return false;
        }
        // For a float the cast picks the nearest one, so a stored 0.1 comes back as 0.1f.
        value = static_cast<T>(*number);
        return true;
    }
    static std::string ToText(T& value) {
        if constexpr (sizeof(T) == sizeof(float)) {
            return ReflectionText::FromFloat(value);
        } else {
            return ReflectionText::FromDouble(static_cast<double>(value));
        }
    }
    static bool FromText(T& value, std::string_view text, JsonReadContext& context) {
        const auto number = ReflectionText::ToDouble(text);
        if (!number) {
            context.Fail("expected a number, found \"" + std::string(text) + "\"");
            return false;
        }
        value = static_cast<T>(*number);
        return true;
    }
};

template <>
struct ValueTraits<std::string> {
    static ValueKind Kind() { return ValueKind::Text; }
    static std::string Name() { return "string"; }
    static Json Write(std::string& value, JsonWriteContext&) { return value; }
    // Numbers and bools are not turned into text: a 5 where a text belongs is an error, not "5".
    static bool Read(std::string& value, const Json& json, JsonReadContext& context) {
        if (json.is_string()) {
            value = json.get<std::string>();
            return true;
        }
        if (json.is_null()) {  // a missing text stores as null in some writers: read as empty
            value.clear();
            return true;
        }
        context.Fail("expected a text, found " + DescribeJson(json));
        return false;
    }
    static std::string ToText(std::string& value) { return value; }
    // Cannot fail, and takes the text exactly as given, without trimming or removing quotes.
    static bool FromText(std::string& value, std::string_view text, JsonReadContext&) {
        value = std::string(text);
        return true;
    }
};

// A layer mask: stored as its bits; read also from a list of layer names (["Default", "UI"]).
template <>
struct ValueTraits<LayerMask> {
    static ValueKind Kind() { return ValueKind::Integer; }
    static std::string Name() { return "LayerMask"; }
    static Json Write(LayerMask& value, JsonWriteContext&) { return value.value; }
    static bool Read(LayerMask& value, const Json& json, JsonReadContext& context) {
        if (json.is_array()) {
            // Collected apart from the target, so an unknown name halfway through the list leaves
            // the mask unchanged. An empty list gives a mask of 0.
            std::int32_t bits = 0;
            for (const auto& name : json) {
                // An entry that is not a text gets -1 too and shares the unknown layer error, so
                // layer numbers are not accepted inside the list.
                const int layer = name.is_string() ? LayerMask::NameToLayer(name.get<std::string>()) : -1;
                if (layer < 0) {
                    context.Fail("unknown layer " + DescribeJson(name));
                    return false;
                }
                // Layers 0 and 5 give 1 | 32 = 33. The shift is unsigned because layer 31 sets the
                // top bit, which makes the stored number negative (-2147483648).
                bits |= std::int32_t(1u << layer);
            }
            value.value = bits;
            return true;
        }
        // Anything but a list must fit an int32: a mask with all 32 bits set is -1, while
        // 4294967295 is refused as too large.
        return ValueTraits<std::int32_t>::Read(value.value, json, context);
    }
    static std::string ToText(LayerMask& value) { return std::to_string(value.value); }
    static bool FromText(LayerMask& value, std::string_view text, JsonReadContext& context) {
        return ValueTraits<std::int32_t>::FromText(value.value, text, context);
    }
};
