// The reference converters' id and name lookups.
#include "mods/ComponentJsonConverter.h"
#include "mods/IDObjectPair.h"
#include "mods/ModRegistries.h"
#include "mods/NamedObjectJsonConverter.h"
#include "mods/RegistryJsonConverter.h"
#include "mods/SceneObjectJsonConverter.h"
#include "mods/SerializerSettings.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Orvex {

namespace {

// The cast just makes the pointer fit the handle type; the callers here use the handle to look up
// an id, not to change the object.
Ref<Object> HandleOf(const Object& target) {
    return Ref<Object>(const_cast<Object*>(&target));
}

Json IdJson(const ObjectDictionary::Id& id) {
    return id ? Json(*id) : Json(nullptr);
}

}  // namespace

Json SceneObjectJsonConverter::WriteObject(const Object& target, SerializerSettings& settings) const {
    return IdJson(settings.Registries().objectDictionary.IdOf(HandleOf(target)));
}

Object* SceneObjectJsonConverter::ReadObject(const std::string& text, SerializerSettings& settings) const {
    Object* found = settings.Registries().objectDictionary.Get(text).Get();
    // An unknown id gives a null pointer, which the cast passes on as null, and an id of another
    // kind of object also reads as none.
    return dynamic_cast<GameObject*>(found) ? found : nullptr;
}

Json ComponentJsonConverter::WriteObject(const Object& target, SerializerSettings& settings) const {
    const auto* component = dynamic_cast<const Component*>(&target);
    if (!component) return nullptr;
    // A component's id is kept in the child dictionary of its game object, so a component whose
    // owner has no such dictionary is written as null.
    const auto children =
        settings.Registries().objectDictionary.GetChildrenOf(Ref<Object>(component->gameObject()));
    if (!children) return nullptr;
    return IdJson(children->IdOf(HandleOf(target)));
}

Object* ComponentJsonConverter::ReadObject(const std::string& text, SerializerSettings& settings) const {
    if (text.empty()) return nullptr;
    // The text names no owner, so the children of the registered pairs are searched in order. The
    // first pair that knows the id decides: if its object is not a component, the search ends with
    // none.
    for (const auto& pair : settings.Registries().objectDictionary.Pairs()) {
        if (!pair->children.ContainsKey(text)) continue;
        Object* found = pair->children.Get(text).Get();
        return dynamic_cast<Component*>(found) ? found : nullptr;
    }
    return nullptr;
}

Json RegistryJsonConverter::WriteObject(const Object& target, SerializerSettings& settings) const {
    return IdJson(Registry(settings).IdOf(HandleOf(target)));
}

Object* RegistryJsonConverter::ReadObject(const std::string& text, SerializerSettings& settings) const {
    return Registry(settings).Get(text).Get();
}

Json NamedObjectJsonConverter::WriteObject(const Object& target, SerializerSettings& settings) const {
    for (const auto& entry : List(settings)) {
        // Writing compares identity but stores the name, so two entries with one name write the
        // same text, and reading it gives the earlier one.
        if (entry.Get() == &target) return target.name();
    }
    return nullptr;
}

Object* NamedObjectJsonConverter::ReadObject(const std::string& text, SerializerSettings& settings) const {
    for (const auto& entry : List(settings)) {
        // Empty handles in the list are skipped before their name is asked for.
        if (Object* object = entry.Get(); object && object->name() == text) return object;
    }
    return nullptr;
}

}  // namespace Orvex
