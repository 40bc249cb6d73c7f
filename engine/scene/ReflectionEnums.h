/*
 * Converts enums through a signed 64-bit number, looking names up in the global `TypeRegistry` on
 * each call. Strings from JSON and plain text share `FromText`, which tries a member name first
 * and a number second. Numbers from either route end in `StoreNumber`, which checks them before
 * the value is touched, so a failed read leaves the enum as it was.
 */
#pragma once
#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/ReflectionScalars.h"
#include "engine/scene/TypeRegistry.h"

#include <type_traits>

// Enums are stored by member name and read by name or number; numbers must be declared values
// (or combinations of declared bits for a flags enum). An unregistered enum stores its number.
template <class E>
requires std::is_enum_v<E>
struct ValueTraits<E> {
    using Underlying = std::underlying_type_t<E>;

    static const EnumInfo* Info() { return TypeRegistry::Global().FindEnum(typeid(E)); }
    static ValueKind Kind() { return ValueKind::Enum; }
    static std::string Name() {
        const EnumInfo* info = Info();
        return info ? info->FullName() : std::string("enum");
    }
    static Json Write(E& value, JsonWriteContext&) {
        const auto number = static_cast<std::int64_t>(static_cast<Underlying>(value));
        if (const EnumInfo* info = Info()) {
            if (const auto* member = info->Find(number)) return member->name;
        }
        // Also taken by a registered enum when `Find` has no single member for the number, so the
        // value is still stored.
        return number;
    }
    static bool Read(E& value, const Json& json, JsonReadContext& context) {
        // A quoted number is therefore accepted too, by the fallback in `FromText`.
        if (json.is_string()) return FromText(value, json.get_ref<const std::string&>(), context);
        const auto number = ReflectionText::JsonInt64(json);
        if (!number) {
            context.Fail("expected a member of " + Name() + ", found " + DescribeJson(json));
            return false;
        }
        return StoreNumber(value, *number, context);
    }
    static std::string ToText(E& value) {
        JsonWriteContext context;
        const Json json = Write(value, context);
        // Takes the string itself, because `dump` would put quotes around the name.
        return json.is_string() ? json.get<std::string>() : json.dump();
    }
    static bool FromText(E& value, std::string_view text, JsonReadContext& context) {
        const std::string_view trimmed = ReflectionText::Trim(text);
        if (const EnumInfo* info = Info()) {
            if (const auto number = info->ValueOf(trimmed)) {
                value = static_cast<E>(static_cast<Underlying>(*number));
                return true;
            }
        }
        if (const auto number = ReflectionText::ToInt64(trimmed)) return StoreNumber(value, *number, context);
        context.Fail(ReflectionText::Quote(trimmed) + " is not a member of " + Name());
        return false;
    }

private:
    static bool StoreNumber(E& value, std::int64_t number, JsonReadContext& context) {
        const EnumInfo* info = Info();
        // The range is tested before the cast, which would otherwise wrap: 300 in an 8-bit
        // unsigned enum would turn into 44. The unsigned branch rules out negatives first and then
        // compares as 64-bit unsigned, since the maximum of a 64-bit type does not fit in a signed
        // number.
        const bool fits =
            std::is_signed_v<Underlying>
                ? number >= static_cast<std::int64_t>(std::numeric_limits<Underlying>::min()) &&
                      number <= static_cast<std::int64_t>(std::numeric_limits<Underlying>::max())
                : number >= 0 && static_cast<std::uint64_t>(number) <=
                                     static_cast<std::uint64_t>(std::numeric_limits<Underlying>::max());
        // Without registration there are no declared values to check, so any number that fits is
        // accepted.
        if (!fits || (info && !info->IsValid(number))) {
            context.Fail(std::to_string(number) + " is not a value of " + Name());
            return false;
        }
        value = static_cast<E>(static_cast<Underlying>(number));
        return true;
    }
};
