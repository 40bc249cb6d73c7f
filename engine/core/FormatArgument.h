/*
 * Packs a value of any supported type into one tagged record, so that formatting code can walk a
 * plain array of arguments. The constructor chooses the kind at compile time and fills the fields
 * that belong to it, and Format later switches on the kind to read them. Text and objects are
 * referred to, not copied, so the source must outlive the argument.
 */
#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// One argument of a composite format ("{0}"), captured by reference for the length of the call:
// numbers, bools, text, and anything with a ToString() (or ToString(format)) member.
class FormatArgument {
public:
    enum class Kind { Signed, Unsigned, Single, Double, Bool, Char, Text, Object };

    template <typename T>
    FormatArgument(const T& value) {  // NOLINT: implicit by design, built from each variadic argument
        using V = std::remove_cvref_t<T>;
        // bool and char are integral types too, so they must be tested before the integer branches
        // or they would print as numbers. signed char and unsigned char do go to those branches.
        if constexpr (std::is_same_v<V, bool>) {
            kind = Kind::Bool;
            boolean = value;
        } else if constexpr (std::is_same_v<V, char>) {
            kind = Kind::Char;
            character = value;
        } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
            kind = Kind::Signed;
            signedValue = value;
            integerBytes = sizeof(V);
        } else if constexpr (std::is_integral_v<V>) {
            kind = Kind::Unsigned;
            unsignedValue = value;
            integerBytes = sizeof(V);
        } else if constexpr (std::is_same_v<V, float>) {
            kind = Kind::Single;
            // Widening to double loses nothing, which lets Format narrow a Single back to the same
            // float.
            floating = value;
        } else if constexpr (std::is_floating_point_v<V>) {
            kind = Kind::Double;
            floating = static_cast<double>(value);
        } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
            kind = Kind::Text;
            // Building a string_view from a null pointer is undefined, so null becomes empty text.
            text = value ? std::string_view(value) : std::string_view();
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            kind = Kind::Text;
            // Tested before the ToString branches, so a type that offers both is formatted as
            // text.
            text = std::string_view(value);
        } else if constexpr (requires(const V& v, std::string_view f) {
                                 { v.ToString(f) } -> std::convertible_to<std::string>;
                             }) {
            kind = Kind::Object;
            object = &value;
            // A lambda without captures converts to a plain function pointer, and its body still
            // knows V, so the cast from void* returns to the right type.
            formatter = [](const void* o, std::string_view f) {
                return std::string(static_cast<const V*>(o)->ToString(f));
            };
        } else if constexpr (requires(const V& v) {
                                 { v.ToString() } -> std::convertible_to<std::string>;
                             }) {
            kind = Kind::Object;
            object = &value;
            // Takes a format only to match the shared pointer type, and ignores it.
            formatter = [](const void* o, std::string_view) {
                return std::string(static_cast<const V*>(o)->ToString());
            };
        } else if constexpr (std::is_enum_v<V>) {
            // Enums are formatted by their numeric value, not by enumerator name.
            kind = Kind::Signed;
            signedValue = static_cast<std::int64_t>(value);
            integerBytes = sizeof(V);
        } else {
            // The condition depends on V so that it fires only when an unsupported type reaches
            // this branch.
            static_assert(sizeof(V) == 0,
                          "Invariant::Format takes numbers, bools, text and types with ToString()");
        }
    }

    // The argument's text under a format ("0.00", "N0", ...); text, bools and objects without a
    // format-taking ToString ignore the format.
    std::string Format(std::string_view format) const;

private:
    Kind kind = Kind::Text;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    double floating = 0.0;
    bool boolean = false;
    char character = 0;
    // Size of the source type in bytes, filled in only for integers and enums.
    int integerBytes = 4;
    std::string_view text;
    // Not owned, and set together with formatter, which knows the real type behind it.
    const void* object = nullptr;
    std::string (*formatter)(const void*, std::string_view) = nullptr;
};
