/*
 * Turns a component reference into an id and back through the object dictionary. Writing looks
 * only under the component's own scene object, while reading has just the id and searches the
 * entries in turn.
 */
#include "mods/ComponentJsonConverter.h"

#include "mods/IDObjectPair.h"
#include "mods/ModRegistries.h"
#include "mods/ReferenceIds.h"
#include "mods/SerializerSettings.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Orvex {

Json ComponentJsonConverter::WriteObject(const Object& target, SerializerSettings& settings) const {
    const auto* component = dynamic_cast<const Component*>(&target);
    if (!component) return nullptr;
    const auto children =
        settings.Registries().objectDictionary.GetChildrenOf(Ref<Object>(component->gameObject()));
    // Without a children registry for the scene object there is no id to write, so the reference
    // becomes JSON null.
    if (!children) return nullptr;
    return IdJson(children->IdOf(HandleOf(target)));
}

Object* ComponentJsonConverter::ReadObject(const std::string& text, SerializerSettings& settings) const {
    if (text.empty()) return nullptr;
    for (const auto& pair : settings.Registries().objectDictionary.Pairs()) {
        if (!pair->children.ContainsKey(text)) continue;
        Object* found = pair->children.Get(text).Get();
        // The cast is only a test; the pointer returned is the one registered.
        return dynamic_cast<Component*>(found) ? found : nullptr;
    }
    return nullptr;
}

}  // namespace Orvex
