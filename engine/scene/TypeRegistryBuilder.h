#pragma once
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/ReflectionComponents.h"
#include "engine/scene/TypeRegistry.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace ReflectionDetail {

// The argument type of a registered method: a member function (const, noexcept or neither) with
// no parameter or one, or a callable taking the object and at most one argument.
template <class M>
struct MethodShape;
template <class R, class C>
struct MethodShape<R (C::*)()> {
    using Argument = void;
};
template <class R, class C>
struct MethodShape<R (C::*)() const> {
    using Argument = void;
};
template <class R, class C>
struct MethodShape<R (C::*)() noexcept> {
    using Argument = void;
};
template <class R, class C>
struct MethodShape<R (C::*)() const noexcept> {
    using Argument = void;
};
template <class R, class C, class A>
struct MethodShape<R (C::*)(A)> {
    using Argument = std::decay_t<A>;
};
template <class R, class C, class A>
struct MethodShape<R (C::*)(A) const> {
    using Argument = std::decay_t<A>;
};
template <class R, class C, class A>
struct MethodShape<R (C::*)(A) noexcept> {
    using Argument = std::decay_t<A>;
};
template <class R, class C, class A>
struct MethodShape<R (C::*)(A) const noexcept> {
    using Argument = std::decay_t<A>;
};

template <class Call>
struct CallableShape;
template <class R, class L, class Object>
struct CallableShape<R (L::*)(Object) const> {
    using Argument = void;
};
template <class R, class L, class Object, class A>
struct CallableShape<R (L::*)(Object, A) const> {
    using Argument = std::decay_t<A>;
};
template <class L>
requires requires {
    &L::operator();
}
struct MethodShape<L> : CallableShape<decltype(&L::operator())> {};

}  // namespace ReflectionDetail

// Describes one registered class; returned by TypeRegistry::Class<T>(name). See TypeRegistry.h.
template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry(registry), info(info) {
        // Engine objects are owned by the engine, never by a record pointer.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                      !std::is_base_of_v<Object, T>) {
            info.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        }
        if constexpr (IsComponentType<T>) {
            info.isComponent = true;
            DescribeComponent<T>(info.addComponent, info.fromComponent);
        }
        if constexpr (requires(T & object) { object.OnBeforeStore(); }) {
            info.beforeStore = [](void* object) { static_cast<T*>(object)->OnBeforeStore(); };
        }
        if constexpr (requires(T & object) { object.OnAfterLoad(); }) {
            info.afterLoad = [](void* object) { static_cast<T*>(object)->OnAfterLoad(); };
        }
    }

    // The registered base class; its members come first. Register the base before the class.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        info.base = registry.Find(typeid(B));
        if (!info.base) Log::Error("Reflection", info.fullName + ": base class is not registered");
        info.toBase = [](void* object) -> void* { return static_cast<B*>(static_cast<T*>(object)); };
        return *this;
    }

    // Input of the marked origins may create this type (mod files, network).
    TypeBuilder& Allow(::Allow flags) {
        info.allow = flags;
        return *this;
    }

    // A data member (of T or of a base class).
    template <class V, class C>
    TypeBuilder& Field(std::string name, V C::*member, ::Allow allow = ::Allow::None) {
        static_assert(std::is_base_of_v<C, T>);
        V T::*field = member;
        auto access = [field](void* object) -> V& { return static_cast<T*>(object)->*field; };
        MemberInfo& added = AddMember<V>(std::move(name), false, allow);
        added.writeJson = [access](void* object, JsonWriteContext& context) {
            return CodecOf<V>().Write(&access(object), context);
        };
        added.readJson = [access](void* object, const Json& json, JsonReadContext& context) {
            return CodecOf<V>().Read(&access(object), json, context);
        };
        added.getText = [access](void* object) { return CodecOf<V>().ToText(&access(object)); };
        added.setText = [access](void* object, std::string_view text, JsonReadContext& context) {
            return CodecOf<V>().FromText(&access(object), text, context);
        };
        SetReader<V>(added, access);
        added.setRaw = [access](void* object, const void* in) {
            access(object) = *static_cast<const V*>(in);
        };
        return *this;
    }

    // A property with a getter (member function or callable taking T&) and a setter (member
    // function or callable taking T& and the value).
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter, ::Allow allow = ::Allow::None) {
        using V = std::decay_t<std::invoke_result_t<G, T&>>;
        auto get = [getter](void* object) -> V { return std::invoke(getter, *static_cast<T*>(object)); };
        auto set = [setter](void* object, const V& value) {
            std::invoke(setter, *static_cast<T*>(object), value);
        };
        MemberInfo& added = AddReadOnly<V>(std::move(name), get, allow);
        added.readJson = [get, set](void* object, const Json& json, JsonReadContext& context) {
            V value = get(object);
            if (!CodecOf<V>().Read(&value, json, context)) return false;
            set(object, value);
            return true;
        };
        added.setText = [get, set](void* object, std::string_view text, JsonReadContext& context) {
            V value = get(object);
            if (!CodecOf<V>().FromText(&value, text, context)) return false;
            set(object, value);
            return true;
        };
        added.setRaw = [set](void* object, const void* in) { set(object, *static_cast<const V*>(in)); };
        return *this;
    }

    // A property that can be read only; it is not stored.
    template <class G>
    TypeBuilder& ReadOnlyProperty(std::string name, G getter) {
        using V = std::decay_t<std::invoke_result_t<G, T&>>;
        AddReadOnly<V>(
            std::move(name),
            [getter](void* object) -> V { return std::invoke(getter, *static_cast<T*>(object)); },
            ::Allow::None);
        return *this;
    }

    // A member function with no argument or one, or a callable taking (T&) or (T&, argument), for
    // example to pick one of several overloads; its result is ignored.
    template <class M>
    TypeBuilder& Method(std::string name, M method, ::Allow allow = ::Allow::None) {
        using A = typename ReflectionDetail::MethodShape<M>::Argument;
        MethodInfo& added = info.methods.emplace_back();
        added.name = std::move(name);
        added.allow = allow;
        if constexpr (std::is_void_v<A>) {
            added.callEmpty = [method](void* object) { std::invoke(method, *static_cast<T*>(object)); };
        } else {
            added.argument = &CodecOf<A>();
            added.argumentType = typeid(A);
            added.callRaw = [method](void* object, const void* argument) {
                std::invoke(method, *static_cast<T*>(object), *static_cast<const A*>(argument));
            };
            added.callJson = [method](void* object, const Json& json, JsonReadContext& context) {
                A argument{};
                if (!CodecOf<A>().Read(&argument, json, context)) return false;
                std::invoke(method, *static_cast<T*>(object), argument);
                return true;
            };
            added.checkJson = [](const Json& json, JsonReadContext& context) {
                A argument{};
                return CodecOf<A>().Read(&argument, json, context);
            };
            added.callText = [method](void* object, std::string_view text, JsonReadContext& context) {
                A argument{};
                if (!CodecOf<A>().FromText(&argument, text, context)) return false;
                std::invoke(method, *static_cast<T*>(object), argument);
                return true;
            };
        }
        return *this;
    }

    TypeInfo& Info() { return info; }

private:
    // The member's typed reader: inline with a plain function when small and trivially copyable
    // (member pointers, getters, lambdas over them), else through std::function.
    template <class V, class Read>
    static void SetReader(MemberInfo& member, const Read& read) {
        if constexpr (std::is_trivially_copyable_v<Read> && sizeof(Read) <= MemberInfo::AccessorSize &&
                      alignof(Read) <= alignof(std::max_align_t)) {
            ::new (static_cast<void*>(member.accessor)) Read(read);
            member.directRead = [](const unsigned char* accessor, void* object, void* out) {
                const Read& stored = *std::launder(reinterpret_cast<const Read*>(accessor));
                *static_cast<V*>(out) = stored(object);
            };
        } else {
            member.getRaw = [read](void* object, void* out) { *static_cast<V*>(out) = read(object); };
        }
    }

    template <class V>
    MemberInfo& AddMember(std::string name, bool isProperty, ::Allow allow) {
        MemberInfo& added = info.members.emplace_back();
        added.name = std::move(name);
        added.isProperty = isProperty;
        added.codec = &CodecOf<V>();
        added.type = typeid(V);
        added.allow = allow;
        return added;
    }

    template <class V, class Get>
    MemberInfo& AddReadOnly(std::string name, Get get, ::Allow allow) {
        MemberInfo& added = AddMember<V>(std::move(name), true, allow);
        added.writeJson = [get](void* object, JsonWriteContext& context) {
            V value = get(object);
            return CodecOf<V>().Write(&value, context);
        };
        added.getText = [get](void* object) {
            V value = get(object);
            return CodecOf<V>().ToText(&value);
        };
        SetReader<V>(added, get);
        return added;
    }

    TypeRegistry& registry;
    TypeInfo& info;
};

// Describes one registered enum; returned by TypeRegistry::Enum<E>(name).
template <class E>
class EnumBuilder {
public:
    explicit EnumBuilder(EnumInfo& info) : info(info) {}
    EnumBuilder& Value(std::string name, E value) {
        info.members.push_back({std::move(name), static_cast<std::int64_t>(value)});
        return *this;
    }
    // Values are bit sets: any combination of declared bits is valid.
    EnumBuilder& Flags() {
        info.flags = true;
        return *this;
    }

private:
    EnumInfo& info;
};

template <class T>
TypeBuilder<T> TypeRegistry::Class(std::string fullName) {
    TypeInfo* info = AddType(std::move(fullName), typeid(T));
    return TypeBuilder<T>(*this, *info);
}

template <class T>
void TypeRegistry::Register(std::string fullName) {
    // A Reflect inherited from a base takes the base's builder and does not match here.
    static_assert(
        requires(TypeBuilder<T> & builder) { T::Reflect(builder); },
        "Register<T> needs T to declare static void Reflect(TypeBuilder<T>&)");
    TypeBuilder<T> builder = Class<T>(std::move(fullName));
    T::Reflect(builder);
}

template <class E>
EnumBuilder<E> TypeRegistry::Enum(std::string fullName) {
    static_assert(std::is_enum_v<E>);
    return EnumBuilder<E>(*AddEnum(std::move(fullName), typeid(E)));
}
