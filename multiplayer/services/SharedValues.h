#pragma once
#include "engine/core/Result.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/TypeConverter.h"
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

    // The value as T through the typed conversion, or T's default when it does not convert.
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
    // The member's value for a name or number of the enum, or the failure text.
    static Result<std::int64_t> EnumValue(std::type_index type, const NetValue& value);
};

template <class T>
T SharedValues::Object2GenericType(const NetValue& data) {
    return TypeConverter::ConvertToType<T>(data).ValueOr(T{});
}

template <class E>
Result<E> SharedValues::GetEnum(const NetValue& value) {
    static_assert(std::is_enum_v<E>);
    Result<std::int64_t> found = EnumValue(std::type_index(typeid(E)), value);
    if (!found) return Result<E>::Failure(found.Error());
    return Result<E>::Success(static_cast<E>(found.Value()));
}

}  // namespace Orvex::MP
