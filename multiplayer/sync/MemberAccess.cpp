/*
 * Reads, hashes and changes registered members of a component by name, either directly or one
 * level down inside a record that the component holds. A call finds the entry for the component's
 * dynamic type, then looks for the member in a small table keyed by the address of the name text,
 * next in the type's key map, and last in the type registry. What it finds is a Slot, which
 * MemberValue uses to do the actual work. Failed changes end in Change, which works out the
 * reason. Reads fill the caches as well, and nothing here locks, so calls on one instance must not
 * overlap.
 */
#include "multiplayer/sync/MemberAccess.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"

#include <cstring>

namespace Orvex::MP {

namespace {

constexpr std::string_view Tag = "MemberAccess";

// Nested members share the key map with direct ones, and the newline marks where the outer name
// ends: "ab" with "c" and "a" with "bc" would otherwise both give "abc".
std::string NestedMemo(std::string_view outer, std::string_view name) {
    std::string memo;
    memo.reserve(outer.size() + 1 + name.size());
    memo.append(outer).append(1, '\n').append(name);
    return memo;
}

}  // namespace

MemberAccess::MemberAccess(const TypeRegistry& registry) : registry(registry) {}
MemberAccess::MemberAccess() : MemberAccess(TypeRegistry::Global()) {}

// Counts remembered names, not slots: a name reached both as a field and as a property counts
// once, and nested names count under the component's type.
std::size_t MemberAccess::KeyCacheSize() const {
    std::size_t total = 0;
    for (const auto& type : types) total += type->keys.size();
    return total;
}

// Registering the same type again replaces the earlier holder. Nested picks the holder by the
// outer member's type and has it open the record.
void MemberAccess::AddHolder(std::type_index fieldType, Holder holder) {
    holders[fieldType] = std::move(holder);
}

const TypeInfo* MemberAccess::RecordType(std::type_index type) const {
    return registry.Find(type);
}

// Entries are kept per dynamic type, since typeid looks through the Component reference. Comparing
// type_info addresses is enough: a type that had two of them would merely get two entries, each
// complete in itself.
MemberAccess::TypeEntry* MemberAccess::EntryOf(Component& component) {
    const std::type_info& type = typeid(component);
    // Calls tend to come in runs on one type, and this saves them the linear search.
    if (lastType && lastType->type == &type) return lastType;
    for (const auto& entry : types) {
        if (entry->type == &type) return lastType = entry.get();
    }
    const TypeInfo* info = registry.TypeOf(component);
    if (!info) return nullptr;  // an unregistered component has no members to reach
    // Each entry is allocated on its own, so `lastType` and the pointers handed out stay valid
    // when `types` grows.
    auto entry = std::make_unique<TypeEntry>();
    entry->type = &type;
    entry->info = info;
    lastType = entry.get();
    types.push_back(std::move(entry));
    return lastType;
}

// Goes from the Component to the registered type, then to the base that declares the member,
// because a member inherited from a base has to be applied to that base's part of the object. Null
// means that one of the two steps failed.
void* MemberAccess::ObjectOf(Component& component, const TypeEntry& entry, const Slot& slot) const {
    void* object = entry.info->FromComponent(component);
    return object ? entry.info->CastTo(object, *slot.owner) : nullptr;
}

// `keys` belongs to the component's entry, while `info` is the type searched, which for a nested
// member is the record's type. Only successes are remembered; an unknown name, the wrong kind or a
// refused use returns null and goes through the registry again next time.
const MemberAccess::Slot* MemberAccess::Resolve(KeyMap& keys, const TypeInfo& info, std::string_view memo,
                                                std::string_view keyPrefix, std::string_view name, Want want,
                                                Use use) {
    // A change needs a member writable from the network, also when a read cached it first.
    const auto usable = [use](const MemberInfo& member) {
        return use == Use::Read || (member.CanWrite() && HasAllow(member.AllowFlags(), Allow::Network));
    };
    const auto known = keys.find(memo);
    if (known != keys.end()) {
        // An entry may hold just a key, or a slot of the other kind only. Then the search goes on
        // below and completes that same entry.
        const Slot* cached = want == Want::Field ? known->second.field : known->second.property;
        if (cached) return usable(*cached->member) ? cached : nullptr;
    }
    const TypeInfo* owner = nullptr;
    const MemberInfo* member = info.FindMember(name, &owner);
    if (!member) return nullptr;
    if (member->IsProperty() != (want == Want::Property)) return nullptr;
    // A property joins the cache once usable: readable for reads (every registered property is),
    // writable from the network for changes.
    if (!usable(*member)) return nullptr;
    std::string key = known != keys.end() ? known->second.key : std::string();
    if (key.empty()) key.append(keyPrefix).append(1, '.').append(name);
    // Slots are stored by full key, and try_emplace keeps one that is already there. KeyEntry,
    // Front and Hit hold plain addresses into these maps, so the map types must leave their
    // elements in place as they grow.
    SlotMap& cache = want == Want::Field ? fieldCache : propertyCache;
    const Slot& slot =
        cache
            .try_emplace(key, Slot{member, owner, MemberValue::Classify(*member),
                                   MemberValue::ReferenceReader(*member), MemberValue::HasherOf(*member)})
            .first->second;
    KeyEntry& entry = known != keys.end() ? known->second : keys.try_emplace(std::string(memo)).first->second;
    // The cache copied the key above, so the text can be moved only now.
    entry.key = std::move(key);
    (want == Want::Field ? entry.field : entry.property) = &slot;
    return &slot;
}

namespace {

// memcpy allows a load from any address, aligned or not. Byte order is irrelevant, as the words
// are only tested for equality.
std::uint64_t Load8(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}
std::uint32_t Load4(const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

// Equal texts. Member names are short, so up to 32 bytes they are compared with a few overlapping
// loads and one branch on the length's class instead of a library call.
bool SameText(const std::string& memo, std::string_view name) {
    const std::size_t size = name.size();
    if (memo.size() != size) return false;
    const char* a = memo.data();
    const char* b = name.data();
    // With 11 bytes the loads cover 0 to 7 and 3 to 10; comparing the middle twice does no harm
    // and avoids a loop over the tail.
    if (size >= 8 && size <= 16)
        return ((Load8(a) ^ Load8(b)) | (Load8(a + size - 8) ^ Load8(b + size - 8))) == 0;
    // With 20 bytes the loads start at 0, 8, 4 and 12, which together cover 0 to 19.
    if (size > 16 && size <= 32) {
        return ((Load8(a) ^ Load8(b)) | (Load8(a + 8) ^ Load8(b + 8)) |
                (Load8(a + size - 16) ^ Load8(b + size - 16)) |
                (Load8(a + size - 8) ^ Load8(b + size - 8))) == 0;
    }
    if (size >= 4 && size < 8)
        return ((Load4(a) ^ Load4(b)) | (Load4(a + size - 4) ^ Load4(b + size - 4))) == 0;
    // Left for lengths below 4 and above 32.
    return std::memcmp(a, b, size) == 0;
}

}  // namespace

// Hashes where the text lies, not what it says, so the name is not read. At address 0x1000, length
// 4 gives 0x1000 ^ 0x20 ^ 0x20 = 4096 and length 5 gives 0x1000 ^ 0x20 ^ 0x28 = 4104, before the
// remainder. Equal texts at different addresses may therefore take separate places.
std::size_t MemberAccess::FrontIndex(std::string_view name) {
    const auto where = reinterpret_cast<std::uintptr_t>(name.data());
    return (where ^ (where >> 7) ^ (name.size() << 3)) % FrontSize;
}

// Looks in the two neighbouring places that Member may fill, the second wrapping round to 0 at the
// end of the table.
const MemberAccess::Front* MemberAccess::FrontOf(const TypeEntry& entry, std::string_view name) {
    const std::size_t index = FrontIndex(name);
    for (const std::size_t probe : {index, (index + 1) % FrontSize}) {
        const Front& front = entry.front[probe];
        if (front.data == name.data() && front.size == name.size()) {
            // The same address and length do not prove the same name, since a caller may have
            // reused its buffer. The text is therefore checked against the memo, which the key map
            // owns; the stored address is only compared, never read through.
            return SameText(*front.memo, name) ? &front : nullptr;
        }
    }
    return nullptr;
}

const MemberAccess::Hit* MemberAccess::FrontHit(const TypeEntry& entry, std::string_view name, Want want,
                                                Use use) const {
    const Front* front = FrontOf(entry, name);
    if (!front) return nullptr;
    const Hit& hit = front->hits[static_cast<std::size_t>(want)];
    // A place can be known for one kind and still be empty for the other. A change that may not be
    // made also counts as a miss, which sends it on to Resolve and from there to a reported
    // reason.
    if (!hit.slot || (use == Use::Change && !hit.networkWritable)) return nullptr;
    return &hit;
}

// `entry` is set even when no member is found, and stays null only for an unregistered type. The
// callers rely on this to tell the two failures apart.
MemberAccess::Found MemberAccess::Member(Component& component, TypeEntry*& entry, std::string_view name,
                                         Want want, Use use) {
    entry = EntryOf(component);
    if (!entry) return {};
    char* const base = reinterpret_cast<char*>(&component);
    // The entry is for one dynamic type, whose layout is the same in every instance, so a distance
    // measured once serves them all: an offset of 64 leads from a component at 0x5000 to 0x5040.
    if (const Hit* hit = FrontHit(*entry, name, want, use)) return {hit->slot, base + hit->offset};
    const Slot* slot = Resolve(entry->keys, *entry->info, name, entry->info->FullName(), name, want, use);
    if (!slot) {
        // Only a name that does not exist is logged here. A member of the other kind, or one
        // refused for a change, is left to the caller.
        if (!entry->info->FindMember(name)) LogUnknown(*entry->info, name);
        return {};
    }
    void* object = ObjectOf(component, *entry, *slot);
    if (!object) return {};
    const auto known = entry->keys.find(name);  // Resolve memoised it
    const std::ptrdiff_t offset = static_cast<char*>(object) - base;
    (want == Want::Field ? known->second.fieldOffset : known->second.propertyOffset) = offset;
    // The first of its two slots that is free or already holds this text, else the first.
    const std::size_t index = FrontIndex(name);
    // Overwriting is fine when both places are taken by other texts: the evicted name is still in
    // the key map and gets a place again on its next use.
    Front* place = &entry->front[index];
    Front& second = entry->front[(index + 1) % FrontSize];
    if (place->data && place->data != name.data() && (!second.data || second.data == name.data()))
        place = &second;
    // A place that already stands for this name is kept, so that resolving it as a property does
    // not drop its field hit. Any other place is reset whole, or the old name's hits would answer
    // for the new one.
    if (place->data != name.data() || place->size != name.size() || place->memo != &known->first)
        *place = Front{name.data(), name.size(), &known->first, {}};
    const MemberInfo& member = *slot->member;
    // The write permission is worked out on reads as well, so a later change of the same member
    // can be served from this table.
    place->hits[static_cast<std::size_t>(want)] =
        Hit{slot, &member, slot->hash, offset,
            member.CanWrite() && HasAllow(member.AllowFlags(), Allow::Network)};
    return {slot, object};
}

// `held` is filled only once the outer member was found and its type has a holder. After a false
// result, the change methods use `held.info` to tell a missing record from a nested member that
// could not be reached.
bool MemberAccess::Nested(Component& component, std::string_view outer, std::string_view name, Want want,
                          Use use, Held& held, const Slot*& slot) {
    TypeEntry* entry = nullptr;
    // The outer record may be registered as a field or as a property (a getter handing out the
    // shared record, as NetworkObject.specs is).
    Found outerField = Member(component, entry, outer, Want::Field, Use::Read);
    // The first try logs nothing for a name that exists as a property, so falling back leaves no
    // false report. Without an entry the type is unregistered and a second try would be pointless.
    if (!outerField.slot && entry) outerField = Member(component, entry, outer, Want::Property, Use::Read);
    if (!outerField.slot) return false;
    const auto holder = holders.find(outerField.slot->member->Type());
    if (holder == holders.end()) return false;
    // The holder is asked on every call, because the component may hold a different record by now;
    // the record's address is never cached.
    held = holder->second(*outerField.slot->member, outerField.object);
    if (!held.object || !held.info) return false;
    const std::string memo = NestedMemo(outer, name);
    const auto known = entry->keys.find(std::string_view(memo));
    const Slot* cached = nullptr;
    if (known != entry->keys.end())
        cached = want == Want::Field ? known->second.field : known->second.property;
    if (cached) {
        slot = cached;
        return true;
    }
    // The nested key is the outer member's key, ".", the nested name.
    const std::string outerKey = entry->info->FullName() + "." + std::string(outer);
    slot = Resolve(entry->keys, *held.info, memo, outerKey, name, want, use);
    if (!slot && !held.info->FindMember(name)) LogUnknown(*held.info, name);
    return slot != nullptr;
}

// ----- single members -----

std::optional<NetValue> MemberAccess::ReadField(Component& component, std::string_view fieldName) {
    TypeEntry* entry = nullptr;
    const Found found = Member(component, entry, fieldName, Want::Field, Use::Read);
    if (!found.slot) return std::nullopt;
    return MemberValue::Read(*found.slot->member, found.slot->kind, found.object, found.slot->reference);
}

std::optional<NetValue> MemberAccess::ReadProperty(Component& component, std::string_view propertyName) {
    TypeEntry* entry = nullptr;
    const Found found = Member(component, entry, propertyName, Want::Property, Use::Read);
    if (!found.slot) return std::nullopt;
    return MemberValue::Read(*found.slot->member, found.slot->kind, found.object, found.slot->reference);
}

// Gives 0 when the member cannot be reached, which a caller cannot tell from a real hash of 0;
// ReadField makes that difference with an empty optional.
std::int32_t MemberAccess::ReadFieldHashCode(Component& component, std::string_view fieldName) {
    // The front table is asked directly first, since a Hit carries the hasher and the offset and
    // the Slot need not be touched. After a miss, Member does the full lookup and fills the table
    // for the next call.
    if (const TypeEntry* known = EntryOf(component)) {
        if (const Hit* hit = FrontHit(*known, fieldName, Want::Field, Use::Read))
            return hit->hash(*hit->member, reinterpret_cast<char*>(&component) + hit->offset);
    }
    TypeEntry* entry = nullptr;
    const Found found = Member(component, entry, fieldName, Want::Field, Use::Read);
    if (!found.slot) return 0;
    return found.slot->hash(*found.slot->member, found.object);
}

std::int32_t MemberAccess::ReadPropertyHashCode(Component& component, std::string_view propertyName) {
    if (const TypeEntry* known = EntryOf(component)) {
        if (const Hit* hit = FrontHit(*known, propertyName, Want::Property, Use::Read))
            return hit->hash(*hit->member, reinterpret_cast<char*>(&component) + hit->offset);
    }
    TypeEntry* entry = nullptr;
    const Found found = Member(component, entry, propertyName, Want::Property, Use::Read);
    if (!found.slot) return 0;
    return found.slot->hash(*found.slot->member, found.object);
}

Result<void> MemberAccess::ChangeField(Component& component, std::string_view fieldName,
                                       const NetValue& newValue) {
    TypeEntry* entry = nullptr;
    const Found found = Member(component, entry, fieldName, Want::Field, Use::Change);
    if (!entry) return Result<void>::Failure("the component's type is not registered");
    // A null slot is passed on deliberately: Change then looks the name up again to say why it was
    // refused.
    return Change(found.slot, found.object, *entry->info, fieldName, newValue);
}

Result<void> MemberAccess::ChangeProperty(Component& component, std::string_view propertyName,
                                          const NetValue& newValue) {
    TypeEntry* entry = nullptr;
    const Found found = Member(component, entry, propertyName, Want::Property, Use::Change);
    if (!entry) return Result<void>::Failure("the component's type is not registered");
    return Change(found.slot, found.object, *entry->info, propertyName, newValue);
}

// ----- nested members -----

std::optional<NetValue> MemberAccess::ReadField(Component& component, std::string_view classFieldName,
                                                std::string_view nestedFieldName) {
    Held held;
    const Slot* slot = nullptr;
    if (!Nested(component, classFieldName, nestedFieldName, Want::Field, Use::Read, held, slot))
        return std::nullopt;
    // The slot was resolved on the record's type, so the record, not the component, is cast to the
    // type that declares the member.
    return MemberValue::Read(*slot->member, slot->kind, held.info->CastTo(held.object, *slot->owner));
}

std::optional<NetValue> MemberAccess::ReadProperty(Component& component, std::string_view className,
                                                   std::string_view propertyName) {
    Held held;
    const Slot* slot = nullptr;
    if (!Nested(component, className, propertyName, Want::Property, Use::Read, held, slot))
        return std::nullopt;
    return MemberValue::Read(*slot->member, slot->kind, held.info->CastTo(held.object, *slot->owner));
}

std::int32_t MemberAccess::ReadFieldHashCode(Component& component, std::string_view classFieldName,
                                             std::string_view nestedFieldName) {
    Held held;
    const Slot* slot = nullptr;
    if (!Nested(component, classFieldName, nestedFieldName, Want::Field, Use::Read, held, slot)) return 0;
    return slot->hash(*slot->member, held.info->CastTo(held.object, *slot->owner));
}

std::int32_t MemberAccess::ReadPropertyHashCode(Component& component, std::string_view className,
                                                std::string_view propertyName) {
    Held held;
    const Slot* slot = nullptr;
    if (!Nested(component, className, propertyName, Want::Property, Use::Read, held, slot)) return 0;
    return slot->hash(*slot->member, held.info->CastTo(held.object, *slot->owner));
}

Result<void> MemberAccess::ChangeField(Component& component, std::string_view classFieldName,
                                       std::string_view nestedFieldName, const NetValue& newValue) {
    Held held;
    const Slot* slot = nullptr;
    if (!Nested(component, classFieldName, nestedFieldName, Want::Field, Use::Change, held, slot)) {
        // Without `info` there is no type to search, so the message can name just the outer
        // member. With it, Change can explain what is wrong with the nested one.
        if (!held.info) return Result<void>::Failure(std::string(classFieldName) + " holds no shared record");
        return Change(nullptr, nullptr, *held.info, nestedFieldName, newValue);
    }
    return Change(slot, held.info->CastTo(held.object, *slot->owner), *held.info, nestedFieldName, newValue);
}

Result<void> MemberAccess::ChangeProperty(Component& component, std::string_view className,
                                          std::string_view propertyName, const NetValue& newValue) {
    Held held;
    const Slot* slot = nullptr;
    if (!Nested(component, className, propertyName, Want::Property, Use::Change, held, slot)) {
        if (!held.info) return Result<void>::Failure(std::string(className) + " holds no shared record");
        return Change(nullptr, nullptr, *held.info, propertyName, newValue);
    }
    return Change(slot, held.info->CastTo(held.object, *slot->owner), *held.info, propertyName, newValue);
}

// ----- keys -----

std::string MemberAccess::GetPropertyAndFieldKey(Component& component, std::string_view name) {
    TypeEntry* entry = EntryOf(component);
    if (!entry) return std::string(name);
    if (const auto known = entry->keys.find(name); known != entry->keys.end()) return known->second.key;
    const TypeInfo* owner = nullptr;
    const MemberInfo* member = entry->info->FindMember(name, &owner);
    std::string key = entry->info->FullName() + "." + std::string(name);
    // Only names of real members are remembered, so arbitrary names cannot make the map grow. The
    // entry has no slot yet; Resolve adds one later and reuses this key.
    if (member) entry->keys.try_emplace(std::string(name)).first->second.key = key;
    return key;
}

// For an unregistered component the result is just the two names joined, "specs.id" for instance,
// without a type in front.
std::string MemberAccess::GetPropertyAndFieldKey(Component& component, std::string_view name,
                                                 std::string_view nestedName) {
    TypeEntry* entry = EntryOf(component);
    const std::string outer = GetPropertyAndFieldKey(component, name);
    std::string key = outer + "." + std::string(nestedName);
    if (!entry) return key;
    const std::string memo = NestedMemo(name, nestedName);
    if (const auto known = entry->keys.find(std::string_view(memo)); known != entry->keys.end())
        return known->second.key;
    return key;  // memoised when the nested member is first reached
}

// ----- changes and their reports -----

Result<void> MemberAccess::Change(const Slot* slot, void* object, const TypeInfo& info, std::string_view name,
                                  const NetValue& value) {
    // This key is for messages and for logging once. For a nested member it starts with the
    // record's type, not with the component's as in GetPropertyAndFieldKey.
    const std::string key = info.FullName() + "." + std::string(name);
    if (!slot) {
        const MemberInfo* member = info.FindMember(name);
        // Not passed to Refuse: the name comes from the caller, and remembering each unknown one
        // would let `loggedKeys` grow without limit.
        if (!member) return Result<void>::Failure(key + " does not exist");
        if (!member->CanWrite()) return Refuse(key, key + " is read-only");
        if (!HasAllow(member->AllowFlags(), Allow::Network))
            return Refuse(key, key + " may not be written from the network");
        // Reached when the member exists and may be written, but was asked for as a field while
        // being a property, or the other way round.
        return Refuse(key, key + " is not a member of that kind");
    }
    if (!object) return Result<void>::Failure(key + ": the component does not hold it");
    Result<void> done = MemberValue::Set(*slot->member, slot->kind, object, value);
    if (!done) return Refuse(key, key + ": " + done.Error());
    return done;
}

// Each key is logged once, whatever the reason: a member first refused for a bad value stays
// silent in the log if it fails differently later. The caller still gets the reason every time.
Result<void> MemberAccess::Refuse(const std::string& key, std::string why) {
    // Bounded: only members that exist reach here.
    if (loggedKeys.insert(key).second) Log::Error(Tag, why);
    return Result<void>::Failure(std::move(why));
}

// Remembers the type, not the name, which bounds the set by the number of types. A second unknown
// name on the same type is therefore not logged.
void MemberAccess::LogUnknown(const TypeInfo& info, std::string_view name) {
    if (!loggedUnknown.insert(&info).second) return;
    Log::Error(Tag, "{0} has no member \"{1}\"; names no member carries are ignored (logged once per type)",
               info.FullName(), std::string(name));
}

}  // namespace Orvex::MP
