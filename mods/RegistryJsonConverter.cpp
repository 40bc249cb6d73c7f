/*
 * Swaps an object for its id and back through the dictionary that the derived class picks in
 * Registry; an object without an id is written as null.
 */
#include "mods/RegistryJsonConverter.h"

#include "mods/ObjectDictionary.h"
#include "mods/ReferenceIds.h"
#include "mods/SerializerSettings.h"

#include "engine/scene/Object.h"

namespace Orvex {

Json RegistryJsonConverter::WriteObject(const Object& target, SerializerSettings& settings) const {
    return IdJson(Registry(settings).IdOf(HandleOf(target)));
}

Object* RegistryJsonConverter::ReadObject(const std::string& text, SerializerSettings& settings) const {
    return Registry(settings).Get(text).Get();
}

}  // namespace Orvex
