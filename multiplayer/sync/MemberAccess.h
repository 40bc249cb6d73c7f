#pragma once
#include "engine/core/Result.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/MemberValue.h"
#include "multiplayer/transport/NetValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class Component;

namespace Orvex::MP {

// Reads, hashes and sets members of components by name, through the type registry, with caches that
// make repeated access cheap.
//
// - Member key text: the full registered name of the component's type, ".", the member name
// ("Ns.Mover.speed");
//   a nested member adds "." and its own name to its outer member's key. Keys depend on the type
//   only, so components of one type share every cache entry; nothing is keyed by a component's
//   address.
// - Caches (field, property, and the key memo by type and names) keep only members that were
//   found, so names that no member carries (a peer may send any number of them) cost a lookup each
//   time and leave the caches as they were.
// - Reads reach every registered member. Changes reach only members registered as writable from the
//   network (Allow::Network); anything else is refused.
// - A change that fails (refused, read-only, a value that does not convert) is a result the caller
//   tests; it is logged once per type and member. A name no member carries is logged once per type.
// - Nested operations: the outer name is a field or a readable property of the component holding a
//   record shared by reference (std::shared_ptr of a type made reachable with AllowNested), the
//   inner name a member of that record; the change works in place on the shared record.
// - Main thread, as the components are.
class MemberAccess {
public:
    explicit MemberAccess(const TypeRegistry& registry);
    MemberAccess();  // the process's registry

    // Makes fields of type std::shared_ptr<T> reachable by the nested operations.
    template <class T>
    void AllowNested();

    std::optional<NetValue> ReadField(Component& component, std::string_view fieldName);
    std::optional<NetValue> ReadProperty(Component& component, std::string_view propertyName);
    std::int32_t ReadFieldHashCode(Component& component, std::string_view fieldName);
    std::int32_t ReadPropertyHashCode(Component& component, std::string_view propertyName);
    Result<void> ChangeField(Component& component, std::string_view fieldName, const NetValue& newValue);
    Result<void> ChangeProperty(Component& component, std::string_view propertyName,
                                const NetValue& newValue);

    std::optional<NetValue> ReadField(Component& component, std::string_view classFieldName,
                                      std::string_view nestedFieldName);
    std::optional<NetValue> ReadProperty(Component& component, std::string_view className,
                                         std::string_view propertyName);
    std::int32_t ReadFieldHashCode(Component& component, std::string_view classFieldName,
                                   std::string_view nestedFieldName);
    std::int32_t ReadPropertyHashCode(Component& component, std::string_view className,
                                      std::string_view propertyName);
    Result<void> ChangeField(Component& component, std::string_view classFieldName,
                             std::string_view nestedFieldName, const NetValue& newValue);
    Result<void> ChangeProperty(Component& component, std::string_view className,
                                std::string_view propertyName, const NetValue& newValue);

    // The member key text; memoised only for members that exist.
    std::string GetPropertyAndFieldKey(Component& component, std::string_view name);
    std::string GetPropertyAndFieldKey(Component& component, std::string_view name,
                                       std::string_view nestedName);

    std::size_t FieldCacheSize() const { return fieldCache.size(); }
    std::size_t PropertyCacheSize() const { return propertyCache.size(); }
    std::size_t KeyCacheSize() const;

private:
    enum class Want : std::uint8_t { Field, Property };
    enum class Use : std::uint8_t { Read, Change };

    // A found member: its metadata, the type that declares it and its kind of value.
    struct Slot {
        const MemberInfo* member = nullptr;
        const TypeInfo* owner = nullptr;
        MemberValue::Kind kind = MemberValue::Kind::Other;
        MemberValue::ReferenceRead reference = nullptr;
        MemberValue::Hasher hash = nullptr;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using SlotMap = std::unordered_map<std::string, Slot, StringHash, std::equal_to<>>;
    // The memo of one type: names (a nested pair as "outer\nnested") to key text and cache entries.
    // Offsets are from the component to the object declaring the member, fixed per dynamic type.
    struct KeyEntry {
        std::string key;
        const Slot* field = nullptr;
        const Slot* property = nullptr;
        std::ptrdiff_t fieldOffset = 0;
        std::ptrdiff_t propertyOffset = 0;
    };
    using KeyMap = std::unordered_map<std::string, KeyEntry, StringHash, std::equal_to<>>;
    // A small front of the memo by where the caller's name text lies (the member tables are static
    // texts), checked against the memo's own text on every hit, so a reused buffer never misleads it.
    // It holds what a hit needs by itself (member, hasher, offset for each kind of member), so a
    // repeated read costs the probe, the text check and the member's own reader.
    struct Hit {
        const Slot* slot = nullptr;
        const MemberInfo* member = nullptr;
        MemberValue::Hasher hash = nullptr;
        std::ptrdiff_t offset = 0;
        bool networkWritable = false;
    };
    struct Front {
        const char* data = nullptr;
        std::size_t size = 0;
        const std::string* memo = nullptr;
        std::array<Hit, 2> hits{};  // by Want
    };
    static constexpr std::size_t FrontSize = 128;  // direct-mapped by the text's address, two probes
    struct TypeEntry {
        const std::type_info* type = nullptr;  // the component's dynamic type
        const TypeInfo* info = nullptr;
        KeyMap keys;
        std::array<Front, FrontSize> front{};
    };
    struct Found {
        const Slot* slot = nullptr;
        void* object = nullptr;  // the object declaring the member
    };
    // The front's entry for a read or change of `name` on the component's type, or null.
    const Hit* FrontHit(const TypeEntry& entry, std::string_view name, Want want, Use use) const;
    // A record held by a shared field: kept alive for the call, with its registered type.
    struct Held {
        std::shared_ptr<void> keep;
        void* object = nullptr;
        const TypeInfo* info = nullptr;
    };
    using Holder = std::function<Held(const MemberInfo& field, void* owner)>;

    TypeEntry* EntryOf(Component& component);
    void* ObjectOf(Component& component, const TypeEntry& entry, const Slot& slot) const;
    // The cached member of `name` on `info`, looked up (and cached when usable) on a miss.
    const Slot* Resolve(KeyMap& keys, const TypeInfo& info, std::string_view memo, std::string_view keyPrefix,
                        std::string_view name, Want want, Use use);
    // The component's member; nothing (after the one-per-type log for an unknown name) when absent.
    Found Member(Component& component, TypeEntry*& entry, std::string_view name, Want want, Use use);
    static std::size_t FrontIndex(std::string_view name);
    static const Front* FrontOf(const TypeEntry& entry, std::string_view name);
    // The record held by the component's shared field `outer`, and the nested member's slot on it.
    bool Nested(Component& component, std::string_view outer, std::string_view name, Want want, Use use,
                Held& held, const Slot*& slot);
    Result<void> Change(const Slot* slot, void* object, const TypeInfo& info, std::string_view name,
                        const NetValue& value);
    Result<void> Refuse(const std::string& key, std::string why);
    void LogUnknown(const TypeInfo& info, std::string_view name);
    void AddHolder(std::type_index fieldType, Holder holder);
    const TypeInfo* RecordType(std::type_index type) const;

    const TypeRegistry& registry;
    std::vector<std::unique_ptr<TypeEntry>> types;
    TypeEntry* lastType = nullptr;
    SlotMap fieldCache;
    SlotMap propertyCache;
    std::unordered_map<std::type_index, Holder> holders;
    std::unordered_set<std::string> loggedKeys;
    std::unordered_set<const TypeInfo*> loggedUnknown;
};

template <class T>
void MemberAccess::AllowNested() {
    AddHolder(typeid(std::shared_ptr<T>), [this](const MemberInfo& field, void* owner) -> Held {
        const auto value = field.template Get<std::shared_ptr<T>>(owner);
        if (!value || !*value) return {};
        return Held{*value, value->get(), RecordType(typeid(T))};
    });
}

}  // namespace Orvex::MP
