/*
 * Converts member values between the engine's JSON and the texts of mod files. On export the codec
 * writes engine JSON while a Writer turns handles into ids, ToMod rewrites that JSON by type name,
 * and the result is dumped as text. On import the text is parsed, FromMod rebuilds engine JSON,
 * and the codec reads it while a Resolver turns ids into objects. Value and reference converters
 * share one ordered list, and types without a converter follow the general rules for lists,
 * records and enums.
 */
#include "mods/SerializerSettings.h"

#include "mods/ColorJsonConverter.h"
#include "mods/ComponentJsonConverter.h"
#include "mods/DictionaryJsonConverter.h"
#include "mods/JsonDepth.h"
#include "mods/MaterialJsonConverter.h"
#include "mods/ModRegistries.h"
#include "mods/ModTypeName.h"
#include "mods/PhysicMaterialJsonConverter.h"
#include "mods/QuaternionJsonConverter.h"
#include "mods/RenderTextureJsonConverter.h"
#include "mods/SceneObjectJsonConverter.h"
#include "mods/Vector2JsonConverter.h"
#include "mods/Vector3JsonConverter.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/TypeRegistry.h"

namespace Orvex {

namespace {

// Written by the reference writer for an object that exists but has no id; stored as null.
constexpr const char* NoIdKey = "$noId";

// The marker has to be the sole key, so a record that holds this key beside others is still taken
// as data.
bool IsNoId(const Json& json) {
    return json.is_object() && json.size() == 1 && json.contains(NoIdKey);
}

// Replaces every no-id marker left in places the converters did not walk (unregistered records).
void DropNoIdMarkers(Json& json) {
    if (IsNoId(json)) {
        json = nullptr;
        return;
    }
    if (json.is_structured()) {
        // Iterating a JSON object visits its values, so this one loop serves arrays and records
        // alike.
        for (auto& element : json) DropNoIdMarkers(element);
    }
}

// Registered names of the engine asset kinds that reference converters handle.
struct NamedKind {
    std::string_view typeName;
    ModReferenceKind kind;
};
constexpr NamedKind AssetKinds[] = {
    {"PhysicMaterial", ModReferenceKind::PhysicMaterial},
    {"Material", ModReferenceKind::Material},
    {"RenderTexture", ModReferenceKind::RenderTexture},
    {"Cubemap", ModReferenceKind::Cubemap},
};

// Climbs from the type to its bases, so a derived asset type gets the kind of its nearest listed
// ancestor. A null type, as from a failed lookup, gives None.
ModReferenceKind KindOfTypeInfo(const TypeInfo* info) {
    for (; info != nullptr; info = info->Base()) {
        if (info->Type() == typeid(GameObject)) return ModReferenceKind::SceneObject;
        if (info->IsComponent()) return ModReferenceKind::Component;
        for (const auto& asset : AssetKinds) {
            if (info->FullName() == asset.typeName) return asset.kind;
        }
    }
    return ModReferenceKind::None;
}

// The casts come before the registry lookup, so a game object or component gets its kind even when
// its exact type is not registered.
ModReferenceKind KindOfObject(const Object& target) {
    if (dynamic_cast<const GameObject*>(&target)) return ModReferenceKind::SceneObject;
    if (dynamic_cast<const Component*>(&target)) return ModReferenceKind::Component;
    return KindOfTypeInfo(TypeRegistry::Global().Find(std::type_index(typeid(target))));
}

ModReferenceKind KindOfTarget(std::string_view targetTypeName) {
    if (targetTypeName == "GameObject") return ModReferenceKind::SceneObject;
    return KindOfTypeInfo(TypeRegistry::Global().Find(targetTypeName));
}

// True when the object can be held by a handle of that target type name.
bool FitsTarget(Object& object, std::string_view targetTypeName) {
    // Object accepts whatever it is given, while a type name the registry does not know accepts
    // nothing.
    if (targetTypeName == "Object") return true;
    if (targetTypeName == "GameObject") return dynamic_cast<GameObject*>(&object) != nullptr;
    const TypeInfo* target = TypeRegistry::Global().Find(targetTypeName);
    if (!target) return false;
    const TypeInfo* actual = nullptr;
    if (auto* component = dynamic_cast<Component*>(&object)) {
        actual = TypeRegistry::Global().TypeOf(*component);
    } else {
        actual = TypeRegistry::Global().Find(std::type_index(typeid(object)));
    }
    return actual != nullptr && actual->IsA(*target);
}

std::optional<Json> ParseValueText(std::string_view text) {
    // The depth is checked on the raw text, before the parser builds the value that FromMod then
    // walks recursively.
    if (!JsonDepthWithin(text)) return std::nullopt;
    // The last argument turns exceptions off, so bad text comes back as a discarded value and is
    // tested for below.
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace

// Turns handles into ids while the registry writes a member.
class SerializerSettings::Writer final : public ReferenceWriter {
public:
    explicit Writer(SerializerSettings& settings) : settings(settings) {}
    Json Write(const Object& target) override {
        Json id = settings.WriteReference(target);
        // A plain null would look like an empty handle, for which OrvexSerializeObject returns no
        // value. The marker keeps the two apart: an object without an id ends up as the text null.
        if (id.is_null()) return Json{{NoIdKey, true}};
        return id;
    }

private:
    SerializerSettings& settings;
};

// Turns {"$id": text} back into objects while the registry reads a member.
class SerializerSettings::Resolver final : public ReferenceResolver {
public:
    explicit Resolver(SerializerSettings& settings) : settings(settings) {}
    bool Resolve(const Json& stored, const ReferenceRequest& request, JsonReadContext& context,
                 Object*& found) override {
        // Expects the form that FromMod builds for handles. Anything else fails the read, unlike
        // an unknown id, which leaves the handle empty.
        const auto id = stored.find("$id");
        if (id == stored.end() || !id->is_string()) {
            context.Fail("a mod file refers to objects by id only");
            return false;
        }
        // A request for a game object wins over the type name, and a request with neither becomes
        // Object, which FitsTarget accepts for any object.
        const std::string target = request.wantsGameObject    ? std::string("GameObject")
                                   : request.typeName.empty() ? std::string("Object")
                                                              : request.typeName;
        // An id that no registry knows (for this kind of object) reads as none.
        found = settings.ResolveReference(id->get<std::string>(), target, request.matches);
        return true;
    }

private:
    SerializerSettings& settings;
};

// The order counts when a handle's type names no kind: ResolveReference then asks the converters
// in this order. An id known both to the scene objects and to the materials gives the scene
// object, if the handle can hold it.
SerializerSettings::SerializerSettings(ModRegistries& registries) : registries(registries) {
    converters.push_back(std::make_unique<SceneObjectJsonConverter>());
    converters.push_back(std::make_unique<ColorJsonConverter>());
    converters.push_back(std::make_unique<Vector3JsonConverter>());
    converters.push_back(std::make_unique<Vector2JsonConverter>());
    converters.push_back(std::make_unique<QuaternionJsonConverter>());
    converters.push_back(std::make_unique<ComponentJsonConverter>());
    converters.push_back(std::make_unique<DictionaryJsonConverter>());
    converters.push_back(std::make_unique<PhysicMaterialJsonConverter>());
    converters.push_back(std::make_unique<MaterialJsonConverter>());
    converters.push_back(std::make_unique<RenderTextureJsonConverter>());
}

SerializerSettings::~SerializerSettings() = default;

// The first converter that accepts the name wins; null sends the caller on to the general rules.
const ModJsonConverter* SerializerSettings::ValueConverterFor(std::string_view typeName) const {
    for (const auto& converter : converters) {
        if (converter->CanConvert(typeName)) return converter.get();
    }
    return nullptr;
}

const ModJsonConverter* SerializerSettings::ReferenceConverterFor(ModReferenceKind kind) const {
    // None is turned away here, so it cannot match a converter that handles no kind of reference.
    if (kind == ModReferenceKind::None) return nullptr;
    for (const auto& converter : converters) {
        if (converter->Handles() == kind) return converter.get();
    }
    return nullptr;
}

// Null means either that no converter serves this kind or that the object has no id; the Writer
// treats both alike.
Json SerializerSettings::WriteReference(const Object& target) {
    const ModJsonConverter* converter = ReferenceConverterFor(KindOfObject(target));
    return converter ? converter->WriteObject(target, *this) : Json(nullptr);
}

Object* SerializerSettings::ResolveReference(const std::string& id, std::string_view targetTypeName,
                                             bool (*matches)(Object&)) {
    const ModReferenceKind kind = KindOfTarget(targetTypeName);
    // An object found under the id still has to fit the handle. The caller's own test decides when
    // there is one, otherwise the type name does, and a misfit counts as not found.
    auto accept = [&](Object* found) -> Object* {
        if (!found) return nullptr;
        if (matches ? !matches(*found) : !FitsTarget(*found, targetTypeName)) return nullptr;
        return found;
    };
    if (kind != ModReferenceKind::None) {
        const ModJsonConverter* converter = ReferenceConverterFor(kind);
        return converter ? accept(converter->ReadObject(id, *this)) : nullptr;
    }
    // A handle of a type that no converter names: the first converter, in order, that knows the id.
    for (const auto& converter : converters) {
        if (converter->Handles() == ModReferenceKind::None) continue;
        // An object that does not fit does not end the search; a later converter may know the same
        // id for a fitting one.
        if (Object* found = accept(converter->ReadObject(id, *this))) return found;
    }
    return nullptr;
}

// The rules are tried in a fixed order: value converter, list, no-id marker, record, enum. A value
// that none of them claims is returned unchanged.
Json SerializerSettings::ToMod(std::string_view typeName, const Json& engineValue) {
    if (const ModJsonConverter* converter = ValueConverterFor(typeName)) {
        return converter->Write(typeName, engineValue, *this);
    }
    if (const auto element = ModTypeName::ListElement(typeName)) {
        // A list member may hold something other than an array, such as null, which passes through
        // as it is.
        if (!engineValue.is_array()) return engineValue;
        Json out = Json::array();
        for (const auto& value : engineValue) out.push_back(ToMod(*element, value));
        return out;
    }
    if (IsNoId(engineValue)) return nullptr;
    const TypeInfo* record = nullptr;
    if (engineValue.is_object()) {
        // A $type entry names the value's actual type and so wins over the declared one. Without
        // it, an object under a handle type is not taken for a record of the handle's target.
        if (const auto type = engineValue.find("$type"); type != engineValue.end() && type->is_string()) {
            record = TypeRegistry::Global().Find(type->get<std::string>());
        } else if (!ModTypeName::RefTarget(typeName)) {
            record = TypeRegistry::Global().Find(typeName);
        }
    }
    if (record) {
        Json out = engineValue;
        // Works on a copy and converts the members that are present, so missing members are not
        // added and keys such as $type stay as they are.
        for (const MemberInfo* member : record->Members()) {
            if (const auto value = out.find(member->Name()); value != out.end()) {
                *value = ToMod(member->Codec().TypeName(), *value);
            }
        }
        return out;
    }
    if (const EnumInfo* enumeration = TypeRegistry::Global().FindEnum(typeName);
        enumeration && engineValue.is_string()) {
        // An enum name becomes its number; a name the enum does not know falls through and stays
        // text.
        if (const auto number = enumeration->ValueOf(engineValue.get<std::string>())) return *number;
    }
    return engineValue;
}

// Undoes ToMod by the same order of rules, but can fail: the first element or member that fails
// ends the whole read, and no partly converted value is returned.
ModValueRead SerializerSettings::FromMod(std::string_view typeName, const Json& modValue) {
    if (const ModJsonConverter* converter = ValueConverterFor(typeName)) {
        return converter->Read(typeName, modValue, *this);
    }
    if (const auto element = ModTypeName::ListElement(typeName)) {
        // Null is no value rather than an error, so it stays distinct from an empty list, which
        // comes back as an empty array.
        if (modValue.is_null()) return ModValueRead::None();
        if (!modValue.is_array()) return ModValueRead::Failure(std::string(typeName) + ": expected a list");
        Json out = Json::array();
        for (const auto& value : modValue) {
            ModValueRead read = FromMod(*element, value);
            if (!read.ok) return read;
            out.push_back(std::move(read.value));
        }
        return ModValueRead::Value(std::move(out));
    }
    if (const auto target = ModTypeName::RefTarget(typeName); target && !modValue.is_object()) {
        // A handle: an id that the registries know, or none.
        if (!modValue.is_string()) return ModValueRead::None();
        const std::string& id = modValue.get_ref<const std::string&>();
        // The lookup serves as a test here, so an unknown or misfitting id reads as none. The JSON
        // keeps the id, and the Resolver looks the object up again when the codec reads the
        // member.
        if (!ResolveReference(id, *target, nullptr)) return ModValueRead::None();
        return ModValueRead::Value(Json{{"$id", id}});
    }
    const TypeInfo* record = nullptr;
    if (modValue.is_object()) {
        if (const auto type = modValue.find("$type"); type != modValue.end() && type->is_string()) {
            record = TypeRegistry::Global().Find(type->get<std::string>());
        } else if (!ModTypeName::RefTarget(typeName)) {
            record = TypeRegistry::Global().Find(typeName);
        }
    }
    if (record) {
        Json out = modValue;
        // Mirrors the record step of ToMod: members absent from the file stay absent, and entries
        // that match no member are carried along unchanged.
        for (const MemberInfo* member : record->Members()) {
            if (const auto value = out.find(member->Name()); value != out.end()) {
                ModValueRead read = FromMod(member->Codec().TypeName(), *value);
                if (!read.ok) return read;
                *value = std::move(read.value);
            }
        }
        return ModValueRead::Value(std::move(out));
    }
    if (const EnumInfo* enumeration = TypeRegistry::Global().FindEnum(typeName);
        enumeration && modValue.is_number_integer()) {
        // A number without a matching enum member falls through and is passed on as a number,
        // leaving it to the codec to take or refuse.
        if (const EnumInfo::Member* member = enumeration->Find(modValue.get<std::int64_t>())) {
            return ModValueRead::Value(member->name);
        }
    }
    return ModValueRead::Value(modValue);
}

// Returns no value for an empty handle, a null record or an empty text; other members give a JSON
// text, which may itself be the text null.
std::optional<std::string> SerializerSettings::OrvexSerializeObject(const MemberInfo& member, void* object) {
    Writer writer(*this);
    JsonWriteContext context;
    // The context keeps a plain pointer to the writer, so the writer is declared first and
    // outlives it.
    context.references = &writer;
    const Json engineValue = member.Write(object, context);
    const ValueKind kind = member.Codec().Kind();
    if (engineValue.is_null() && (kind == ValueKind::Reference || kind == ValueKind::Polymorphic)) {
        return std::nullopt;  // an empty or destroyed handle, a null record: no value
    }
    const std::string typeName = member.Codec().TypeName();
    // A text holds no null here: a stored null reads back as "", so "" is written as null again
    // and a file's null member stays null through an import and a re-export.
    if (typeName == "string" && engineValue.is_string() &&
        engineValue.get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    // A list is stored as an array of texts, each element dumped on its own and the array dumped
    // again. A list of the numbers 3 and 4 becomes ["3","4"], the form that OrvexDeserializeObject
    // expects.
    if (const auto element = ModTypeName::ListElement(typeName); element && engineValue.is_array()) {
        Json texts = Json::array();
        for (const auto& value : engineValue) {
            if (value.is_null()) {
                texts.push_back(nullptr);  // an element without value
                continue;
            }
            Json modValue = ToMod(*element, value);
            DropNoIdMarkers(modValue);
            // Bytes that are not valid UTF-8 are replaced in the output; with the default handler
            // dump would throw on them.
            texts.push_back(modValue.dump(-1, ' ', false, Json::error_handler_t::replace));
        }
        return texts.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    Json modValue = ToMod(typeName, engineValue);
    DropNoIdMarkers(modValue);
    return modValue.dump(-1, ' ', false, Json::error_handler_t::replace);
}

ModValueRead SerializerSettings::OrvexDeserializeObject(const std::optional<std::string>& serializedObject,
                                                        std::string_view qualifiedType) {
    const auto typeName = ModTypeName::Resolve(qualifiedType);
    // A type name that cannot be resolved or a missing text counts as no value, so it raises no
    // error.
    if (!typeName || !serializedObject) return ModValueRead::None();
    const auto parsed = ParseValueText(*serializedObject);
    if (!parsed) return ModValueRead::Failure("the stored value is not JSON text (or nests too deep)");
    if (const auto element = ModTypeName::ListElement(*typeName)) {
        // A list member: an array of the texts of its elements, each read by the same rules.
        if (parsed->is_null()) return ModValueRead::None();
        if (!parsed->is_array()) return ModValueRead::Failure(*typeName + ": expected a list of texts");
        Json out = Json::array();
        for (const auto& text : *parsed) {
            // A null element keeps its place, so the elements after it do not move up.
            if (text.is_null()) {
                out.push_back(nullptr);
                continue;
            }
            if (!text.is_string()) return ModValueRead::Failure(*typeName + ": expected a list of texts");
            // This function takes a qualified type name and resolves it itself, so the plain
            // element name is qualified again before the call.
            ModValueRead elementRead =
                OrvexDeserializeObject(text.get<std::string>(), ModTypeName::Qualified(*element));
            if (!elementRead.ok) return elementRead;
            out.push_back(std::move(elementRead.value));
        }
        return ModValueRead::Value(std::move(out));
    }
    return FromMod(*typeName, *parsed);
}

bool SerializerSettings::SetMember(const MemberInfo& member, void* object,
                                   const std::optional<std::string>& serializedObject,
                                   std::string_view qualifiedType, std::string& error) {
    const auto storedType = ModTypeName::Resolve(qualifiedType);
    // A known stored type has to equal the declared one exactly, and the check comes before the
    // value is parsed. An unresolved type passes here and then reads as no value.
    if (storedType && *storedType != member.Codec().TypeName()) {
        error = member.Name() + ": stored as " + *storedType + ", declared as " + member.Codec().TypeName();
        return false;
    }
    ModValueRead read = OrvexDeserializeObject(serializedObject, qualifiedType);
    if (!read.ok) {
        error = member.Name() + ": " + read.error;
        return false;
    }
    Resolver resolver(*this);
    // Marks the input as coming from a mod file; the member's allow flags are tested against this
    // context.
    JsonReadContext context(InputOrigin::Mod);
    context.references = &resolver;
    // This branch does not look at the result of Read, so the permission is tested beforehand and
    // gets its own message.
    if (read.value.is_null()) {
        // None: handles, records, lists and texts read null as empty; other kinds keep their value.
        if (!context.Permits(member.AllowFlags())) {
            error = member.Name() + ": not writable from mod files";
            return false;
        }
        member.Read(object, nullptr, context);
        return true;
    }
    if (!member.Read(object, read.value, context)) {
        error = context.ErrorText();
        // The codec may refuse a value without giving a reason; this text ensures that a refusal
        // comes with an error message.
        if (error.empty()) error = member.Name() + ": the value was refused";
        return false;
    }
    return true;
}

// Sends a fixed map of three text pairs through ToMod, then logs and returns the dumped result,
// which shows what the converter chosen for a map type writes.
std::string SerializerSettings::TestNX() {
    const Json dictionary = {{"testKey1", "testVal1"}, {"testKey2", "testVal2"}, {"testKey3", "testVal3"}};
    const std::string text = ToMod("Map<string, string>", dictionary).dump();
    Debug::Log(text);
    return text;
}

}  // namespace Orvex
