#pragma once
#include "engine/scene/ReflectionContext.h"

#include <string>
#include <string_view>

class Object;

namespace Orvex {

class SerializerSettings;

// What a member-value read produced: an engine-form JSON value (null for none), or a failure that
// ends the import.
struct ModValueRead {
    Json value;
    std::string error;
    bool ok = true;

    static ModValueRead None() { return ModValueRead{nullptr, {}, true}; }
    static ModValueRead Value(Json json) { return ModValueRead{std::move(json), {}, true}; }
    static ModValueRead Failure(std::string why) { return ModValueRead{nullptr, std::move(why), false}; }
};

// The kinds of engine object a reference converter turns into an id or a name.
enum class ModReferenceKind {
    None,
    SceneObject,
    Component,
    Material,
    PhysicMaterial,
    RenderTexture,
    Cubemap
};

// One member-value converter. Value converters change the registry's JSON form of a declared type
// into the mod file's form and back; reference converters turn engine objects into ids or names
// and back through the registries. The first converter of the settings' list that accepts wins.
class ModJsonConverter {
public:
    virtual ~ModJsonConverter() = default;
    virtual std::string_view Name() const = 0;

    // ---- value converters, chosen by the declared type's name ----
    virtual bool CanConvert(std::string_view typeName) const {
        (void)typeName;
        return false;
    }
    // engineValue is the registry's JSON of the value; the result is the mod file's JSON.
    virtual Json Write(std::string_view typeName, const Json& engineValue,
                       SerializerSettings& settings) const {
        (void)typeName;
        (void)settings;
        return engineValue;
    }
    virtual ModValueRead Read(std::string_view typeName, const Json& modValue,
                              SerializerSettings& settings) const {
        (void)typeName;
        (void)settings;
        return ModValueRead::Value(modValue);
    }

    // ---- reference converters, chosen by the kind of object ----
    virtual ModReferenceKind Handles() const { return ModReferenceKind::None; }
    // The id or name of the object (a JSON string), or null when it has none.
    virtual Json WriteObject(const Object& target, SerializerSettings& settings) const {
        (void)target;
        (void)settings;
        return nullptr;
    }
    // The object registered under the text, or null.
    virtual Object* ReadObject(const std::string& text, SerializerSettings& settings) const {
        (void)text;
        (void)settings;
        return nullptr;
    }
};

}  // namespace Orvex
