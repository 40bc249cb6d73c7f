#include "mods/SceneObjectJsonConverter.h"

#include "mods/ModRegistries.h"
#include "mods/SerializerSettings.h"

#include "engine/scene/GameObject.h"

namespace Orvex {

namespace {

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
    return dynamic_cast<GameObject*>(found) ? found : nullptr;
}

}  // namespace Orvex
