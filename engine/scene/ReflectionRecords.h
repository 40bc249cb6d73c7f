/*
 * Stores and reads class objects member by member, using a TypeInfo for the class. TypeInfoOf
 * supplies that description; the two ValueTraits specializations run its hooks before writing and
 * after reading and let it handle the members. A record held by value is read in place, while a
 * shared one is created anew, filled and then put in the pointer. The shared form also stores
 * which class to create, so it can hold derived classes.
 */
#pragma once
#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <type_traits>

// The registered description of a class: by registration, or built on first use from a static
//   static void Reflect(TypeBuilder<T>& type);
// Null for a class that has neither.
template <class T>
const TypeInfo* TypeInfoOf() {
    // An existing registration wins, so Reflect is not run for a class that already has one.
    if (const TypeInfo* info = TypeRegistry::Global().Find(typeid(T))) return info;
    if constexpr (requires(TypeBuilder<T> & builder) { T::Reflect(builder); }) {
        // The static runs the lambda once per T and keeps the pointer from then on, so the
        // registry entry must stay at its address.
        static const TypeInfo* described = [] {
            TypeInfo& info = TypeRegistry::Global().AddAnonymous(typeid(T), typeid(T).name());
            TypeBuilder<T> builder(TypeRegistry::Global(), info);
            T::Reflect(builder);
            return &info;
        }();
        return described;
    }
    return nullptr;
}

// A plain record held by value: a JSON object of its writable members.
template <class T>
requires std::is_class_v<T>
struct ValueTraits<T> {
    static ValueKind Kind() { return ValueKind::Record; }
    static std::string Name() {
        const TypeInfo* info = TypeInfoOf<T>();
        return info ? info->FullName() : std::string("unregistered record");
    }
    static Json Write(T& value, JsonWriteContext& context) {
        const TypeInfo* info = TypeInfoOf<T>();
        if (!info) return Json::object();
        // The hook runs first, so that whatever it changes in the record is what gets written.
        info->BeforeStore(&value);
        return info->WriteMembers(&value, context);
    }
    static bool Read(T& value, const Json& json, JsonReadContext& context) {
        const TypeInfo* info = TypeInfoOf<T>();
        if (!info) {
            context.Fail(std::string("record type ") + typeid(T).name() + " is not registered");
            return false;
        }
        // Null leaves the record as it is and counts as success, unlike the shared form below,
        // where null empties the pointer.
        if (json.is_null()) return true;
        if (context.TooDeep()) return false;
        const bool ok = info->ReadMembers(&value, json, context);
        // Runs even when ReadMembers returned false, so a hook must cope with a partly loaded
        // record.
        info->AfterLoad(&value);
        return ok;
    }
};

// A shared record of one of several registered classes derived from B, stored as its members
// plus "$type": its registered full name. Without "$type" the record is a B.
template <class B>
struct ValueTraits<std::shared_ptr<B>> {
    static ValueKind Kind() { return ValueKind::Polymorphic; }
    static std::string Name() {
        const TypeInfo* info = TypeInfoOf<B>();
        return "Ref<" + (info ? info->FullName() : std::string("unregistered record")) + ">";
    }
    static Json Write(std::shared_ptr<B>& value, JsonWriteContext& context) {
        if (!value) return nullptr;
        const TypeInfo* info = nullptr;
        void* object = value.get();
        if constexpr (std::is_polymorphic_v<B>) {
            // Looks up the object's run-time class. dynamic_cast<void*> then gives the start of
            // the complete object, which can differ from the address of its B part.
            info = TypeRegistry::Global().Find(typeid(*value));
            if (info) object = dynamic_cast<void*>(value.get());
        }
        if (!info) {
            // A derived class the registry does not know, or a B without virtual functions, is
            // written through B's description, and "$type" then names B.
            info = TypeInfoOf<B>();
            object = value.get();
        }
        if (!info) return nullptr;
        info->BeforeStore(object);
        Json json = info->WriteMembers(object, context);
        json["$type"] = info->FullName();
        return json;
    }
    static bool Read(std::shared_ptr<B>& value, const Json& json, JsonReadContext& context) {
        if (json.is_null()) {
            value.reset();
            return true;
        }
        const TypeInfo* baseInfo = TypeInfoOf<B>();
        if (!baseInfo) {
            context.Fail(std::string("record type ") + typeid(B).name() + " is not registered");
            return false;
        }
        if (!json.is_object()) {
            context.Fail("expected a record of " + baseInfo->FullName() + ", found " + DescribeJson(json));
            return false;
        }
        if (context.TooDeep()) return false;
        const TypeInfo* info = baseInfo;
        if (const auto found = json.find("$type"); found != json.end()) {
            const auto scope = context.Enter("$type");
            if (!found->is_string()) {
                context.Fail("expected a type name, found " + DescribeJson(*found));
                return false;
            }
            info = TypeRegistry::Global().FindCreatable(found->get_ref<const std::string&>(), context);
            if (!info) return false;
            // Checked before anything is created, since the cast to B at the end relies on it.
            if (!info->IsA(*baseInfo)) {
                context.Fail(info->FullName() + " is not a " + baseInfo->FullName());
                return false;
            }
        } else if (!context.Permits(baseInfo->AllowFlags())) {
            // This path does not go through FindCreatable, so B's own flags are tested against the
            // context here.
            context.Fail(baseInfo->FullName() + " may not be created from this input");
            return false;
        }
        std::shared_ptr<void> created = info->CreateRecord();
        if (!created) {
            context.Fail(info->FullName() + " cannot be created");
            return false;
        }
        const bool ok = info->ReadMembers(created.get(), json, context, {"$type"});
        info->AfterLoad(created.get());
        // The new pointer shares ownership with `created` but points at the B part, whose address
        // CastTo works out. It is assigned even when a member failed, so a false result can come
        // with a new, partly loaded object.
        value = std::shared_ptr<B>(created, static_cast<B*>(info->CastTo(created.get(), *baseInfo)));
        return ok;
    }
};
