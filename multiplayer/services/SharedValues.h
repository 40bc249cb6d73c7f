#pragma once
#include "engine/core/Result.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/transport/NetValue.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvex::MP {

// Typed read-back of shared values and the small store helpers the shared-data readers use. Readers
// never throw: a value that does not convert reads as the default of the asked type.
class SharedValues {
public:
    using Store = std::vector<std::pair<std::string, NetValue>>;  // a player's data, in insertion order

    // The value as T, or T's default when it does not convert: the exact type, numbers between
    // int, float, byte and bool (integers rounded half to even, out of range fails), and numbers and
    // flags read from text in the invariant culture ("True"/"False" in any letter case).
    template <class T>
    static T Object2GenericType(const NetValue& data);

    // An enum member from its name or number; T must be registered with the registry. The cache of
    // each enum type keeps what it found for the life of the program. Anything that names no member
    // fails with "Invalid value '{0}' for enum type '{1}'".
    template <class E>
    static Result<E> GetEnum(const NetValue& value);

    static const NetValue* Find(const Store& store, std::string_view name);
    static const NetValue* Find(const std::map<std::string, NetValue>& store, std::string_view name);
    static void Set(Store& store, std::string_view name, NetValue value);  // replaces in place or appends
    static bool Erase(Store& store, std::string_view name);

    // The run-time type of a stored value; none for a null value.
    static std::optional<ValueType> TypeOfValue(const NetValue& value);

private:
    static std::optional<double> Number(const NetValue& data);  // numbers, flags and numeric texts
    static std::optional<bool> Flag(const NetValue& data);
    // The member's value for a name or number of the enum, or the failure text.
    static Result<std::int64_t> EnumValue(std::type_index type, const NetValue& value);
};

template <class T>
T SharedValues::Object2GenericType(const NetValue& data) {
    if constexpr (IndexInNetValue<T>() < std::variant_size_v<NetValue>) {
        if (const T* exact = std::get_if<T>(&data)) return *exact;
    }
    if constexpr (std::is_same_v<T, bool>) {
        return Flag(data).value_or(false);
    } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint8_t>) {
        const std::optional<double> number = Number(data);
        if (!number) return T{};
        const double rounded = std::nearbyint(*number);  // half to even in the default rounding mode
        if (rounded < double(std::numeric_limits<T>::min()) ||
            rounded > double(std::numeric_limits<T>::max()))
            return T{};
        return static_cast<T>(rounded);
    } else if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(Number(data).value_or(0.0));
    } else {
        return T{};
    }
}

template <class E>
Result<E> SharedValues::GetEnum(const NetValue& value) {
    static_assert(std::is_enum_v<E>);
    Result<std::int64_t> found = EnumValue(std::type_index(typeid(E)), value);
    if (!found) return Result<E>::Failure(found.Error());
    return Result<E>::Success(static_cast<E>(found.Value()));
}

}  // namespace Orvex::MP
