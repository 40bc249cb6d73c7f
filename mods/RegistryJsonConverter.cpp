#include "mods/RegistryJsonConverter.h"

#include "mods/ObjectDictionary.h"
#include "mods/SerializerSettings.h"

#include "engine/scene/Object.h"

namespace Orvex {

namespace {

Ref<Object> HandleOf(const Object& target) {
    return Ref<Object>(const_cast<Object*>(&target));
}

Json IdJson(const ObjectDictionary::Id& id) {
    return id ? Json(*id) : Json(nullptr);
}

}  // namespace

Json RegistryJsonConverter::WriteObject(const Object& target, SerializerSettings& settings) const {
    return IdJson(Registry(settings).IdOf(HandleOf(target)));
}

Object* RegistryJsonConverter::ReadObject(const std::string& text, SerializerSettings& settings) const {
    return Registry(settings).Get(text).Get();
}

}  // namespace Orvex
