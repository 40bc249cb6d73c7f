/*
 * Swaps game objects for their ids in the object dictionary and back. Reading checks the kind of
 * the object found, so the id of anything but a game object gives null.
 */
#include "mods/SceneObjectJsonConverter.h"

#include "mods/ModRegistries.h"
#include "mods/ReferenceIds.h"
#include "mods/SerializerSettings.h"

#include "engine/scene/GameObject.h"

namespace Orvex {

Json SceneObjectJsonConverter::WriteObject(const Object& target, SerializerSettings& settings) const {
    return IdJson(settings.Registries().objectDictionary.IdOf(HandleOf(target)));
}

Object* SceneObjectJsonConverter::ReadObject(const std::string& text, SerializerSettings& settings) const {
    Object* found = settings.Registries().objectDictionary.Get(text).Get();
    return dynamic_cast<GameObject*>(found) ? found : nullptr;
}

}  // namespace Orvex
