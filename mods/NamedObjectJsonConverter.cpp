/*
 * Writes a listed object as its name and reads it back by that name, using the list the derived
 * class supplies.
 */
#include "mods/NamedObjectJsonConverter.h"

#include "mods/SerializerSettings.h"

#include "engine/scene/Object.h"

namespace Orvex {

Json NamedObjectJsonConverter::WriteObject(const Object& target, SerializerSettings& settings) const {
    for (const auto& entry : List(settings)) {
        // Compares addresses, so an unlisted object gives null even if it shares a listed name.
        if (entry.Get() == &target) return target.name();
    }
    return nullptr;
}

Object* NamedObjectJsonConverter::ReadObject(const std::string& text, SerializerSettings& settings) const {
    for (const auto& entry : List(settings)) {
        if (Object* object = entry.Get(); object && object->name() == text) return object;
    }
    return nullptr;
}

}  // namespace Orvex
