/*
 * Finds, sets and erases entries in the shared data stores, reports the type of a value and
 * converts a value to the number of an enum member. The list-like Store is searched from the
 * front, the manager's map by key, and both lookups return a pointer into the store or null. Enum
 * conversion first tries a cache shared under one lock and asks the type registry only on a miss.
 */
#include "multiplayer/services/SharedValues.h"

#include "engine/core/Invariant.h"

#include <cmath>

namespace Orvex::MP {

namespace {
// EnumCacheDict: per enum type, each name or number already found, kept apart so that a text and a
// number never share an entry.
struct EnumKey {
    // The text "3" becomes (true, 0, "3") and the number 3 becomes (false, 3, no name), so the two
    // differ in the first field.
    bool text = false;
    std::int64_t number = 0;
    std::string name;
    bool operator<(const EnumKey& other) const {
        return std::tie(text, number, name) < std::tie(other.text, other.number, other.name);
    }
};
std::mutex enumCacheLock;
// Callers must hold enumCacheLock for as long as they use the returned map.
std::unordered_map<std::type_index, std::map<EnumKey, std::int64_t>>& EnumCacheDict() {
    static std::unordered_map<std::type_index, std::map<EnumKey, std::int64_t>> cache;
    return cache;
}

// Gives the text used for enum names and failure messages: 7 gives "7" and true gives "True".
// Kinds not listed fall back to the result of VariableDetectType.
std::string ValueText(const NetValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* b = std::get_if<std::uint8_t>(&value)) return std::to_string(*b);
    if (const auto* f = std::get_if<float>(&value)) return Invariant::Format("{0}", *f);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
    return std::string(VariableDetectType(value));
}
}  // namespace

Result<std::int64_t> SharedValues::EnumValue(std::type_index type, const NetValue& value) {
    EnumKey key;
    if (const auto* text = std::get_if<std::string>(&value)) {
        key.text = true;
        key.name = *text;
    } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
        // A byte 2 and an int 2 make the same key and so share one cache entry.
        key.number = *i;
    } else if (const auto* b = std::get_if<std::uint8_t>(&value)) {
        key.number = *b;
    } else {
        // Other kinds are looked up by their text, so a bool true asks for a member named "True".
        key.text = true;
        key.name = ValueText(value);
    }
    {
        // The lock covers only the cache lookup, so the registry is searched without it.
        std::lock_guard guard(enumCacheLock);
        auto& cache = EnumCacheDict()[type];
        if (const auto hit = cache.find(key); hit != cache.end())
            return Result<std::int64_t>::Success(hit->second);
    }
    const EnumInfo* info = TypeRegistry::Global().FindEnum(type);
    // Keeps what follows the last dot: "A.B.Mode" gives "Mode". Without a dot rfind returns npos,
    // adding 1 wraps to 0 and the whole name stays.
    const std::string typeName = info ? std::string(info->FullName().substr(info->FullName().rfind('.') + 1))
                                      : std::string(type.name());
    std::optional<std::int64_t> member;
    if (info && key.text) {
        member = info->ValueOf(key.name);
    } else if (info && info->Find(key.number)) {
        member = key.number;
    }
    // Failures are not cached, so an enum registered later can still be found.
    if (!member)
        return Result<std::int64_t>::Failure(
            Invariant::Format("Invalid value '{0}' for enum type '{1}'", ValueText(value), typeName));
    std::lock_guard guard(enumCacheLock);
    // If another thread has added the same key meanwhile, emplace leaves that entry in place.
    EnumCacheDict()[type].emplace(std::move(key), *member);
    return Result<std::int64_t>::Success(*member);
}

const NetValue* SharedValues::Find(const Store& store, std::string_view name) {
    for (const auto& [key, value] : store) {
        // The pointer is good only until the store changes, so callers copy the value while they
        // hold the lock that guards it.
        if (key == name) return &value;
    }
    return nullptr;
}

const NetValue* SharedValues::Find(const std::map<std::string, NetValue>& store, std::string_view name) {
    const auto found = store.find(std::string(name));
    return found == store.end() ? nullptr : &found->second;
}

void SharedValues::Set(Store& store, std::string_view name, NetValue value) {
    for (auto& [key, stored] : store) {
        if (key == name) {
            // A known name keeps its place and a new one goes to the end, so adding through Set
            // never stores a name twice.
            stored = std::move(value);
            return;
        }
    }
    store.emplace_back(std::string(name), std::move(value));
}

bool SharedValues::Erase(Store& store, std::string_view name) {
    return std::erase_if(store, [&](const auto& entry) { return entry.first == name; }) > 0;
}

std::optional<ValueType> SharedValues::TypeOfValue(const NetValue& value) {
    // Null has no type, yet Find still returns it as a stored value.
    if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
    return TypeOf(value);
}

}  // namespace Orvex::MP
