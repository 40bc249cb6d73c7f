/*
 * Implements lookup, access and conversion for described types: values and calls go through
 * function objects stored in each member, method or type, and this code adds the checks and error
 * reports around them. A derived class is a chain of type descriptions linked by base; walks along
 * it convert the object pointer with toBase at every step, since each level's functions expect a
 * pointer to their own class. The registry owns the descriptions and indexes them by name and by
 * C++ type. Bases have to be linked and members filled in before lookups can see them.
 */
#include "engine/scene/TypeRegistry.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/ReflectionCodec.h"

#include <algorithm>

// ---- MemberInfo -------------------------------------------------------------------------------

std::type_index MemberInfo::Type() const {
    return type;
}

// Needs writeJson to be set: calling an empty std::function throws. The object must already be a
// pointer to the declaring class, as for the other accessors here.
Json MemberInfo::Write(void* object, JsonWriteContext& context) const {
    return writeJson(object, context);
}

// An empty readJson is what marks a member read-only. That is tested before the permission, so a
// read-only member gives the same message whatever the origin of the input. Nothing is written to
// the object when either test fails.
bool MemberInfo::Read(void* object, const Json& json, JsonReadContext& context) const {
    if (!readJson) {
        context.Fail("\"" + name + "\" is read-only");
        return false;
    }
    if (!context.Permits(allow)) {
        context.Fail("\"" + name + "\" may not be written from this input");
        return false;
    }
    return readJson(object, json, context);
}

std::string MemberInfo::GetText(void* object) const {
    return getText(object);
}

// The text counterpart of Read, with the same order of checks, but read-only is decided by setText
// here rather than by readJson.
bool MemberInfo::SetText(void* object, std::string_view text, JsonReadContext& context) const {
    if (!setText) {
        context.Fail("\"" + name + "\" is read-only");
        return false;
    }
    if (!context.Permits(allow)) {
        context.Fail("\"" + name + "\" may not be written from this input");
        return false;
    }
    return setText(object, text, context);
}

// ---- MethodInfo -------------------------------------------------------------------------------

bool MethodInfo::Invoke(void* object, JsonReadContext& context) const {
    // Permission comes first, so a refused origin gets this message even when the argument is
    // missing as well.
    if (!context.Permits(allow)) {
        context.Fail("method \"" + name + "\" may not be called from this input");
        return false;
    }
    if (!callEmpty) {
        // Relies on a method without callEmpty having an argument codec, because argument is
        // dereferenced for the message.
        context.Fail("method \"" + name + "\" needs an argument of type " + argument->TypeName());
        return false;
    }
    callEmpty(object);
    return true;
}

bool MethodInfo::Invoke(void* object, const Json& value, JsonReadContext& context) const {
    if (!argument) {
        // JSON null stands for "no argument" only when the method takes none. The permission test
        // is left to the overload called here. For a method with an argument, null goes on to
        // callJson like any other value.
        if (value.is_null()) return Invoke(object, context);
        context.Fail("method \"" + name + "\" takes no argument");
        return false;
    }
    if (!context.Permits(allow)) {
        context.Fail("method \"" + name + "\" may not be called from this input");
        return false;
    }
    return callJson(object, value, context);
}

bool MethodInfo::InvokeText(void* object, std::string_view text, JsonReadContext& context) const {
    if (!argument) {
        // Empty text plays the part that null has for JSON. If the method does take an argument,
        // empty text is passed to callText as a value to convert.
        if (text.empty()) return Invoke(object, context);
        context.Fail("method \"" + name + "\" takes no argument");
        return false;
    }
    if (!context.Permits(allow)) {
        context.Fail("method \"" + name + "\" may not be called from this input");
        return false;
    }
    return callText(object, text, context);
}

// Needs no object and does not ask the context for permission, so true means that the value fits
// the method, not that Invoke will accept it from this origin.
bool MethodInfo::CheckArgument(const Json& value, JsonReadContext& context) const {
    if (!argument) {
        if (value.is_null()) return true;
        context.Fail("method \"" + name + "\" takes no argument");
        return false;
    }
    return checkJson(value, context);
}

// ---- EnumInfo ---------------------------------------------------------------------------------

std::optional<std::int64_t> EnumInfo::ValueOf(std::string_view memberName) const {
    // An exact, case-sensitive comparison; the first declared member with the name wins.
    for (const auto& member : members) {
        if (member.name == memberName) return member.value;
    }
    return std::nullopt;
}

const EnumInfo::Member* EnumInfo::Find(std::int64_t value) const {
    for (const auto& member : members) {
        if (member.value == value) return &member;
    }
    return nullptr;
}

bool EnumInfo::IsValid(std::int64_t value) const {
    if (Find(value)) return true;
    if (!flags) return false;
    std::int64_t all = 0;
    for (const auto& member : members) all |= member.value;
    // With flags 1, 2 and 4, all is 7: 5 passes because 5 & ~7 is 0, while 8 leaves 8 and fails.
    // Zero passes for every flags enum, even when no member declares it.
    return (value & ~all) == 0;
}

// ---- TypeInfo ---------------------------------------------------------------------------------

std::string_view TypeInfo::Name() const {
    const std::string_view full = fullName;
    const auto dot = full.rfind('.');
    // For "A.B.C" the last dot is at 3, so the view starts at 4 and gives "C". The view points
    // into fullName and must not outlive this TypeInfo.
    return dot == std::string_view::npos ? full : full.substr(dot + 1);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Types are compared by address, so a second description of the same class does not count as
    // the same type.
    for (const TypeInfo* level = this; level; level = level->base) {
        if (level == &other) return true;
    }
    return false;
}

// Collects the chain from derived to base, then walks it backwards to list the base first. A base
// member hidden by a derived one of the same name is still listed, so a name can occur twice. The
// pointers refer into the members vectors and would dangle if a level gained members later.
std::vector<const MemberInfo*> TypeInfo::Members() const {
    std::vector<const TypeInfo*> levels;
    for (const TypeInfo* level = this; level; level = level->base) levels.push_back(level);
    std::vector<const MemberInfo*> result;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        for (const auto& member : (*it)->members) result.push_back(&member);
    }
    return result;
}

// Searches from this type towards the base, so the first hit is the most derived. The owner tells
// the caller which level to convert the object to with CastTo before using the member; it is left
// unchanged when nothing is found.
const MemberInfo* TypeInfo::FindMember(std::string_view memberName, const TypeInfo** owner) const {
    for (const TypeInfo* level = this; level; level = level->base) {
        for (const auto& member : level->members) {
            if (member.Name() == memberName) {
                if (owner) *owner = level;
                return &member;
            }
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, const TypeInfo** owner) const {
    for (const TypeInfo* level = this; level; level = level->base) {
        for (const auto& method : level->methods) {
            if (method.Name() == methodName) {
                if (owner) *owner = level;
                return &method;
            }
        }
    }
    return nullptr;
}

// Applies toBase one level at a time, because a base subobject may lie at another address than the
// derived object. A target equal to this type returns the pointer unchanged; a target outside the
// chain runs off its end and gives null, as does a null object.
void* TypeInfo::CastTo(void* object, const TypeInfo& target) const {
    const TypeInfo* level = this;
    while (object && level && level != &target) {
        if (!level->toBase) return nullptr;
        object = level->toBase(object);
        level = level->base;
    }
    return level == &target ? object : nullptr;
}

std::shared_ptr<void> TypeInfo::CreateRecord() const {
    return createRecord ? createRecord() : nullptr;
}

Component* TypeInfo::AddComponent(GameObject& owner) const {
    return addComponent ? addComponent(owner) : nullptr;
}

void* TypeInfo::FromComponent(Component& component) const {
    return fromComponent ? fromComponent(component) : nullptr;
}

void TypeInfo::BeforeStore(void* object) const {
    // The nearest level with a hook: a hook found on a class is its own or an inherited one, so
    // calling it once covers the whole hierarchy.
    for (const TypeInfo* level = this; level && object; level = level->base) {
        if (level->beforeStore) {
            level->beforeStore(object);
            return;
        }
        // Moves the pointer together with the level; without a toBase it becomes null and the walk
        // ends.
        object = level->toBase ? level->toBase(object) : nullptr;
    }
}

// Picks the hook as BeforeStore does: only the nearest level that has one is called, with the
// pointer converted to that level.
void TypeInfo::AfterLoad(void* object) const {
    for (const TypeInfo* level = this; level && object; level = level->base) {
        if (level->afterLoad) {
            level->afterLoad(object);
            return;
        }
        object = level->toBase ? level->toBase(object) : nullptr;
    }
}

Json TypeInfo::WriteMembers(void* object, JsonWriteContext& context) const {
    Json out = Json::object();
    for (const TypeInfo* level = this; level && object; level = level->base) {
        for (const auto& member : level->members) {
            // Levels are visited from derived to base, so a name already in the object came from a
            // more derived class and must not be overwritten. Read-only members are left out,
            // since ReadMembers could not set them again.
            if (member.CanWrite() && !out.contains(member.Name()))
                out[member.Name()] = member.Write(object, context);
        }
        object = level->toBase ? level->toBase(object) : nullptr;
    }
    return out;
}

// Keeps going after a failed member so that one pass reports every problem. It does not roll back:
// members read successfully stay set even when the result is false.
bool TypeInfo::ReadMembers(void* object, const Json& json, JsonReadContext& context,
                           const std::set<std::string, std::less<>>& skipKeys) const {
    if (!json.is_object()) {
        context.Fail("expected an object of " + fullName + ", found " + DescribeJson(json));
        return false;
    }
    // Members are set base first and in declared order (not in the file's key order), so a
    // property that depends on another one sees the same order wherever the data came from.
    std::vector<std::pair<const TypeInfo*, void*>> levels;
    // Pairs each level with the object pointer converted for it, since conversion only goes from
    // derived to base while the members are read in the opposite direction.
    for (const TypeInfo* level = this; level && object; level = level->base) {
        levels.emplace_back(level, object);
        object = level->toBase ? level->toBase(object) : nullptr;
    }
    bool ok = true;
    std::set<std::string_view> used;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        for (const auto& member : it->first->members) {
            const auto found = json.find(member.Name());
            // A missing key is no error; the member keeps the value it had.
            if (found == json.end()) continue;
            // A derived member hides a base member of the same name: the most derived one reads.
            if (FindMember(member.Name()) != &member) continue;
            // Marked before reading, so a key whose value fails to convert is not reported a
            // second time as an unknown field.
            used.insert(member.Name());
            const auto scope = context.Enter(member.Name());
            // Read stands left of && on purpose: the other way round, the first failure would
            // short-circuit and skip all later members.
            ok = member.Read(it->second, *found, context) && ok;
        }
    }
    for (const auto& [key, value] : json.items()) {
        if (used.count(key) || skipKeys.count(key)) continue;
        const auto scope = context.Enter(key);
        context.Fail(fullName + " has no field \"" + key + "\"");
        ok = false;
    }
    return ok;
}

// ---- TypeRegistry -----------------------------------------------------------------------------

TypeRegistry& TypeRegistry::Global() {
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Use(void (*registration)(TypeRegistry&)) {
    // The function is recorded before it runs, so a registration that leads back to itself through
    // Use stops here instead of recursing.
    if (!registration || !used.insert(registration).second) return;
    registration(*this);
}

TypeInfo* TypeRegistry::AddType(std::string fullName, std::type_index type) {
    auto info = std::unique_ptr<TypeInfo>(new TypeInfo(fullName, type));
    TypeInfo* raw = info.get();
    // The vector holds unique_ptrs, so raw stays valid as it grows. Descriptions taken out of the
    // maps below also stay alive here, which keeps pointers handed out earlier valid.
    types.push_back(std::move(info));
    if (const auto described = typesByType.find(type); described != typesByType.end() &&
                                                       !typesByName.count(described->second->fullName) &&
                                                       !typesByName.count(fullName)) {
        // Described on first use by its Reflect function, now registered by name: the named one wins.
        typesByType.erase(described);
    }
    if (typesByName.count(fullName) || typesByType.count(type)) {
        // Kept (so the builder has something to fill) but not findable: the first registration wins.
        Log::Error("Reflection", fullName + " is registered twice; the first registration is kept");
        return raw;
    }
    typesByName.emplace(std::move(fullName), raw);
    typesByType.emplace(type, raw);
    return raw;
}

// Entered by C++ type only, so a lookup by name does not find it. If the type is already known,
// that description is returned and displayName is ignored.
TypeInfo& TypeRegistry::AddAnonymous(std::type_index type, std::string displayName) {
    if (auto found = typesByType.find(type); found != typesByType.end()) return *found->second;
    auto info = std::unique_ptr<TypeInfo>(new TypeInfo(std::move(displayName), type));
    TypeInfo* raw = info.get();
    types.push_back(std::move(info));
    typesByType.emplace(type, raw);
    return *raw;
}

EnumInfo* TypeRegistry::AddEnum(std::string fullName, std::type_index type) {
    auto info = std::unique_ptr<EnumInfo>(new EnumInfo(fullName, type));
    EnumInfo* raw = info.get();
    enums.push_back(std::move(info));
    // A clash in either name or type keeps the new enum out of both maps; the caller still gets an
    // object it can fill.
    if (enumsByName.count(fullName) || enumsByType.count(type)) {
        Log::Error("Reflection", fullName + " is registered twice; the first registration is kept");
        return raw;
    }
    enumsByName.emplace(std::move(fullName), raw);
    enumsByType.emplace(type, raw);
    return raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
    const auto found = typesByName.find(fullName);
    return found == typesByName.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    const auto found = typesByType.find(type);
    return found == typesByType.end() ? nullptr : found->second;
}

// Checks existence, then permission, then creatability, and reports only the first that fails.
// Creatable means the type has a record factory or a component factory.
const TypeInfo* TypeRegistry::FindCreatable(std::string_view fullName, JsonReadContext& context) const {
    const TypeInfo* info = Find(fullName);
    if (!info) {
        context.Fail("unknown type \"" + std::string(fullName) + "\"");
        return nullptr;
    }
    if (!context.Permits(info->AllowFlags())) {
        context.Fail("type \"" + std::string(fullName) + "\" may not be created from this input");
        return nullptr;
    }
    if (!info->CanCreate()) {
        context.Fail("type \"" + std::string(fullName) + "\" cannot be created");
        return nullptr;
    }
    return info;
}

const EnumInfo* TypeRegistry::FindEnum(std::string_view fullName) const {
    const auto found = enumsByName.find(fullName);
    return found == enumsByName.end() ? nullptr : found->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    const auto found = enumsByType.find(type);
    return found == enumsByType.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Component& component) const {
    // typeid on the reference yields the dynamic type, so a registered class is found with one
    // lookup and the scan below is left to unregistered ones.
    if (const TypeInfo* exact = Find(typeid(component))) return exact;
    // An unregistered subclass: the deepest registered component class it derives from.
    const TypeInfo* best = nullptr;
    // Starts below zero so that a matching type without a base, at depth 0, can still win.
    int bestDepth = -1;
    auto& mutableComponent = const_cast<Component&>(component);
    for (const auto& info : types) {
        if (!info->IsComponent() || !info->FromComponent(mutableComponent)) continue;
        int depth = 0;
        for (const TypeInfo* level = info->base; level; level = level->base) ++depth;
        // Depth counts the bases above a type: with C derived from B derived from A, A has 0, B 1
        // and C 2, so C is chosen if all three match. On a tie the earlier registration stays.
        if (depth > bestDepth) {
            best = info.get();
            bestDepth = depth;
        }
    }
    return best;
}

// A snapshot of the pointers; types added later do not appear in it. It also contains descriptions
// that lookups no longer find.
std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::vector<const TypeInfo*> result;
    result.reserve(types.size());
    for (const auto& info : types) result.push_back(info.get());
    return result;
}

std::vector<const EnumInfo*> TypeRegistry::Enums() const {
    std::vector<const EnumInfo*> result;
    result.reserve(enums.size());
    for (const auto& info : enums) result.push_back(info.get());
    return result;
}
