#pragma once
// The reflection registry: every type that scene data, templates, mod files or the network may
// name, with its members, methods and enums.
//
// Registration rule. Types are registered by an explicit function of the folder that declares
// them, never by static initialisers (the linker drops unreferenced objects of a static library,
// and their registrations with them). Each folder offers one function
//     void Register<Folder>Types(TypeRegistry& registry);
// and whoever needs the types (the game executable, a test's SetUp) runs it through
//     TypeRegistry::Global().Use(RegisterUiTypes);   // runs once per function, later calls do nothing
// Records used only as field values (plain structs, class templates such as a dictionary) may
// instead declare   static void Reflect(TypeBuilder<Self>& type)   and are described on first use;
// a class must still be registered by name when data names it ("$type", component "type").
//
// Example. A class declares its description at the end of its public part and defines it in its
// own .cpp (with engine/scene/Reflection.h included there):
//     class Image : public MaskableGraphic {
//     public:
//         ...
//         static void Reflect(TypeBuilder<Image>& type);
//     };
//     void Image::Reflect(TypeBuilder<Image>& type) {
//         type.Base<MaskableGraphic>()                  // the base must be registered first
//             .Field("sprite", &Image::sprite)          // Ref<Sprite>: a path or an asset id
//             .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount)
//             .Method("SetNativeSize", &Image::SetNativeSize)
//             .Allow(Allow::Mods);                      // mod files may add this component
//     }
// (the header forward-declares   template <class T> class TypeBuilder;). The folder's function is
// then a list, bases first; its enums are registered in it or by a helper of the folder
// (ui/UiTypeEnums.cpp), and a type without members or base needs no Reflect:
//     void RegisterUiTypes(TypeRegistry& registry) {
//         RegisterUiEnums(registry);   // registry.Enum<Image::FillMethod>("Image.FillMethod").Value(...)
//         registry.Register<MaskableGraphic>("MaskableGraphic");
//         registry.Register<Image>("Image");
//         registry.Class<Sprite>("Sprite");
//     }
// Register every field that scene data sets or that a copy (Instantiate) must keep: unregistered
// fields start at their defaults in copies.
// Members are stored and listed base first, then in the order they were declared here. A member
// or type is reachable from mod files or the network only with Allow(...) (default deny); static
// members are never registered.
// Threads: register on the main thread before other threads start; lookups and conversions are
// then safe anywhere, except that a record described by Reflect joins the registry on its first
// use, so register such records by name when another thread may be the first to convert one.

#include "engine/scene/ReflectionContext.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

class Component;
class GameObject;
class ValueCodec;
class TypeInfo;

template <class T>
class TypeBuilder;
template <class E>
class EnumBuilder;

// One field or property of a registered type. Object pointers passed in point to an object of
// the type that declares the member (TypeInfo::CastTo gives one from a derived object).
class MemberInfo {
public:
    const std::string& Name() const { return name; }
    bool IsProperty() const { return isProperty; }
    bool CanWrite() const { return static_cast<bool>(readJson); }
    const ValueCodec& Codec() const { return *codec; }
    std::type_index Type() const;
    Allow AllowFlags() const { return allow; }

    Json Write(void* object, JsonWriteContext& context) const;
    // Reports through the context and returns false when the value does not convert, the member
    // is read-only, or the context's origin is not allowed to write it.
    bool Read(void* object, const Json& json, JsonReadContext& context) const;
    std::string GetText(void* object) const;
    bool SetText(void* object, std::string_view text, JsonReadContext& context) const;

    // Typed access; empty or false when V is not exactly the member's type.
    template <class V>
    std::optional<V> Get(void* object) const {
        if (Type() != typeid(V)) return std::nullopt;
        V value{};
        ReadRaw(object, &value);
        return value;
    }
    // The direct read path for callers that checked Type() once (when they cached the member) and
    // read it every frame: no type test and no std::function on the way, one plain call of the
    // accessor kept in the member itself. V must be exactly the member's type.
    template <class V>
    V GetUnchecked(void* object) const {
        V value{};
        ReadRaw(object, &value);
        return value;
    }
    // Copies the value into *out, an object of exactly the member's type.
    void ReadRaw(void* object, void* out) const {
        if (directRead != nullptr) {
            directRead(accessor, object, out);
        } else {
            getRaw(object, out);
        }
    }
    template <class V>
    bool Set(void* object, const V& value) const {
        if (Type() != typeid(V) || !setRaw) return false;
        setRaw(object, &value);
        return true;
    }

private:
    template <class T>
    friend class TypeBuilder;

    // The reader of a field (its member pointer) or of a property (its getter) when it is a small
    // trivially copyable callable, kept inline and called through a plain function pointer.
    static constexpr std::size_t AccessorSize = 4 * sizeof(void*);
    using DirectRead = void (*)(const unsigned char* accessor, void* object, void* out);

    std::string name;
    bool isProperty = false;
    const ValueCodec* codec = nullptr;
    std::type_index type = typeid(void);
    Allow allow = Allow::None;
    DirectRead directRead = nullptr;
    alignas(std::max_align_t) unsigned char accessor[AccessorSize] = {};
    std::function<Json(void*, JsonWriteContext&)> writeJson;
    std::function<bool(void*, const Json&, JsonReadContext&)> readJson;
    std::function<std::string(void*)> getText;
    std::function<bool(void*, std::string_view, JsonReadContext&)> setText;
    std::function<void(void*, void*)> getRaw;        // the reader when it does not fit inline
    std::function<void(void*, const void*)> setRaw;  // copies *in into the member
};

// One method callable by name with no argument or one.
class MethodInfo {
public:
    const std::string& Name() const { return name; }
    // The argument's codec, or null for a method without argument.
    const ValueCodec* Argument() const { return argument; }
    Allow AllowFlags() const { return allow; }

    // Calls with no argument; false (after reporting) when the method needs one.
    bool Invoke(void* object, JsonReadContext& context) const;
    // Calls with an argument converted from JSON or text; false when it does not convert.
    bool Invoke(void* object, const Json& argument, JsonReadContext& context) const;
    bool InvokeText(void* object, std::string_view argument, JsonReadContext& context) const;
    // True when the JSON converts to the argument's type (no call is made).
    bool CheckArgument(const Json& argument, JsonReadContext& context) const;
    // Calls with a typed argument; false when A is not exactly the argument's type.
    template <class A>
    bool InvokeWith(void* object, const A& value) const {
        if (!argument || argumentType != typeid(A)) return false;
        callRaw(object, &value);
        return true;
    }

private:
    template <class T>
    friend class TypeBuilder;

    std::string name;
    const ValueCodec* argument = nullptr;
    std::type_index argumentType = typeid(void);
    Allow allow = Allow::None;
    std::function<void(void*)> callEmpty;
    std::function<void(void*, const void*)> callRaw;
    std::function<bool(void*, const Json&, JsonReadContext&)> callJson;
    std::function<bool(void*, std::string_view, JsonReadContext&)> callText;
    std::function<bool(const Json&, JsonReadContext&)> checkJson;
};

// A registered enum: its full name and members in declared order.
class EnumInfo {
public:
    struct Member {
        std::string name;
        std::int64_t value;
    };
    const std::string& FullName() const { return fullName; }
    std::type_index Type() const { return type; }
    const std::vector<Member>& Members() const { return members; }
    bool IsFlags() const { return flags; }

    std::optional<std::int64_t> ValueOf(std::string_view memberName) const;
    // The first member with this value, or null.
    const Member* Find(std::int64_t value) const;
    // A declared value, or any combination of declared bits for a flags enum.
    bool IsValid(std::int64_t value) const;

private:
    template <class E>
    friend class EnumBuilder;
    friend class TypeRegistry;

    EnumInfo(std::string fullName, std::type_index type) : fullName(std::move(fullName)), type(type) {}

    std::string fullName;
    std::type_index type;
    std::vector<Member> members;
    bool flags = false;
};

// A registered class: component, behaviour or plain record.
class TypeInfo {
public:
    const std::string& FullName() const { return fullName; }
    // The part after the last '.' ("GameManager" of "Orvex.GameManager").
    std::string_view Name() const;
    std::type_index Type() const { return type; }
    const TypeInfo* Base() const { return base; }
    // True for this type and every type derived from it.
    bool IsA(const TypeInfo& other) const;
    bool IsComponent() const { return isComponent; }
    bool CanCreate() const { return static_cast<bool>(createRecord) || static_cast<bool>(addComponent); }
    Allow AllowFlags() const { return allow; }

    // Fields and properties, base first, each level in declared order.
    std::vector<const MemberInfo*> Members() const;
    const std::vector<MemberInfo>& OwnMembers() const { return members; }
    const std::vector<MethodInfo>& OwnMethods() const { return methods; }
    // The most derived member of that name, with the type that declares it.
    const MemberInfo* FindMember(std::string_view name, const TypeInfo** owner = nullptr) const;
    const MethodInfo* FindMethod(std::string_view name, const TypeInfo** owner = nullptr) const;

    // Converts a pointer to an object of this type into one to its ancestor `target`.
    void* CastTo(void* object, const TypeInfo& target) const;

    // Plain records: a new default object, owned by the returned pointer. Null if not creatable.
    std::shared_ptr<void> CreateRecord() const;
    // Components: adds a new one to the object (inside a construction scope, its awake waits).
    Component* AddComponent(GameObject& owner) const;
    // The most derived object of a component, as a pointer of the component's own type.
    void* FromComponent(Component& component) const;

    // Store hooks; each level of the hierarchy that declares one is called once.
    void BeforeStore(void* object) const;
    void AfterLoad(void* object) const;

    // Writes every writable member into a JSON object; reads the keys of one, reporting unknown
    // keys, members the context may not write, and values that do not convert.
    Json WriteMembers(void* object, JsonWriteContext& context) const;
    bool ReadMembers(void* object, const Json& json, JsonReadContext& context,
                     const std::set<std::string, std::less<>>& skipKeys = {}) const;

private:
    template <class T>
    friend class TypeBuilder;
    friend class TypeRegistry;

    TypeInfo(std::string fullName, std::type_index type) : fullName(std::move(fullName)), type(type) {}

    std::string fullName;
    std::type_index type;
    const TypeInfo* base = nullptr;
    std::function<void*(void*)> toBase;
    Allow allow = Allow::None;
    bool isComponent = false;
    std::vector<MemberInfo> members;
    std::vector<MethodInfo> methods;
    std::function<std::shared_ptr<void>()> createRecord;
    std::function<Component*(GameObject&)> addComponent;
    std::function<void*(Component&)> fromComponent;
    std::function<void(void*)> beforeStore;
    std::function<void(void*)> afterLoad;
};

class TypeRegistry {
public:
    // The process's registry.
    static TypeRegistry& Global();

    // Runs a registration function once; later calls with the same function do nothing.
    void Use(void (*registration)(TypeRegistry&));

    // Registers a class or enum under its full name (see the example at the top).
    template <class T>
    TypeBuilder<T> Class(std::string fullName);
    template <class E>
    EnumBuilder<E> Enum(std::string fullName);
    // Registers a class under its full name and describes it with the class's own
    //     static void Reflect(TypeBuilder<T>& type);   // declared in T, defined beside it
    // so that each class keeps its member list next to it and a folder's registration function
    // is a plain list of its types: registry.Register<Image>("Image");
    template <class T>
    void Register(std::string fullName);

    const TypeInfo* Find(std::string_view fullName) const;
    const TypeInfo* Find(std::type_index type) const;
    // Finds a type that input of this origin may create (allow flags checked); otherwise null
    // after reporting why through the context.
    const TypeInfo* FindCreatable(std::string_view fullName, JsonReadContext& context) const;
    const EnumInfo* FindEnum(std::string_view fullName) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    // The registered type of a component's dynamic type, or its nearest registered base.
    const TypeInfo* TypeOf(const Component& component) const;

    // Records described by a static Reflect function: registered without a name on first use.
    TypeInfo& AddAnonymous(std::type_index type, std::string displayName);

    // Every type (records described on first use included) and every enum, in registration order,
    // for tools and checks that list what is registered.
    std::vector<const TypeInfo*> Types() const;
    std::vector<const EnumInfo*> Enums() const;

private:
    TypeInfo* AddType(std::string fullName, std::type_index type);
    EnumInfo* AddEnum(std::string fullName, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types;
    std::vector<std::unique_ptr<EnumInfo>> enums;
    std::map<std::string, TypeInfo*, std::less<>> typesByName;
    std::unordered_map<std::type_index, TypeInfo*> typesByType;
    std::map<std::string, EnumInfo*, std::less<>> enumsByName;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType;
    std::set<void (*)(TypeRegistry&)> used;
};
