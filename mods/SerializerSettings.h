#pragma once
#include "mods/ModJsonConverter.h"
#include "mods/PackedArray.h"

#include "engine/scene/ReflectionContext.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MemberInfo;
class Object;

namespace Orvex {

struct ModRegistries;

// The member-value settings of mod files: how the configured members of exported components are
// stored as JSON texts and read back. Compact JSON, every value written (absent ones as null),
// enumeration values as numbers, invariant numbers, and the converters in this order (the first
// that accepts a type handles it): SceneObject, Color, Vector3, Vector2, Quaternion, Component,
// Dictionary, PhysicMaterial, Material, RenderTexture.
//
// Values travel in the reflection registry's JSON form inside the engine and in the mod form in
// files; references travel as ids through the registries. Reading goes through the registry as
// input from a mod file, so only members (and "$type" records) marked for mods are written.
// Main thread only: the packing state and the working float list are shared by every call.
class SerializerSettings {
public:
    explicit SerializerSettings(ModRegistries& registries);
    ~SerializerSettings();
    SerializerSettings(const SerializerSettings&) = delete;
    SerializerSettings& operator=(const SerializerSettings&) = delete;

    const std::vector<std::unique_ptr<ModJsonConverter>>& Converters() const { return converters; }
    ModRegistries& Registries() { return registries; }
    PackedArray& Packer() { return packer; }
    std::vector<float>& FloatList() { return floatList; }

    // The JSON text of a member's current value, or nothing when it holds no value (an empty or
    // destroyed handle, a null record): the member's "value" is then null in the file. A list
    // member becomes an array of the texts of its elements (an element without value as null).
    // `object` points to an object of the member's declaring type.
    std::optional<std::string> OrvexSerializeObject(const MemberInfo& member, void* object);

    // A stored value read back into a member, as input from a mod file. A null text or a stored
    // type this program does not know sets the member to none (an empty handle, an empty list or
    // text); false with the reason in `error` when the text does not read as the member's type or
    // the registry refuses the write (the member or a "$type" is not marked for mods).
    bool SetMember(const MemberInfo& member, void* object, const std::optional<std::string>& serializedObject,
                   std::string_view qualifiedType, std::string& error);

    // The registry's JSON value of a stored member text of a qualified type: none for a null text
    // or an unknown type; a failure when the text does not read.
    ModValueRead OrvexDeserializeObject(const std::optional<std::string>& serializedObject,
                                        std::string_view qualifiedType);

    // One value of a declared type between the registry's JSON form and the mod form, with the
    // converters applied at every depth (record members, list elements, dictionary values).
    Json ToMod(std::string_view typeName, const Json& engineValue);
    ModValueRead FromMod(std::string_view typeName, const Json& modValue);

    // The id or name of an engine object through the first reference converter for its kind;
    // null when it has none.
    Json WriteReference(const Object& target);
    // The object of an id for a handle of the given target type name ("GameObject", a component's
    // full name, "Material"...), or null.
    Object* ResolveReference(const std::string& id, std::string_view targetTypeName,
                             bool (*matches)(Object&));

    // Self-test: logs and returns the text of {"testKey1": "testVal1", "testKey2": "testVal2",
    // "testKey3": "testVal3"} made with these settings.
    std::string TestNX();

private:
    class Writer;
    class Resolver;

    const ModJsonConverter* ValueConverterFor(std::string_view typeName) const;
    const ModJsonConverter* ReferenceConverterFor(ModReferenceKind kind) const;

    ModRegistries& registries;
    std::vector<std::unique_ptr<ModJsonConverter>> converters;
    PackedArray packer;
    std::vector<float> floatList;
};

}  // namespace Orvex
