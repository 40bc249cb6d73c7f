#pragma once
#include "mods/ObjectDictionary.h"

#include "engine/scene/Ref.h"

#include <optional>
#include <string>
#include <utility>

class Object;

namespace Orvex {

// One entry of an ObjectDictionary: an id, the engine object registered under it, and a nested
// registry (for a scene object: its components, each under its component id).
struct IDObjectPair {
    std::optional<std::string> uniqueId;  // nothing is a null id, which only a null id matches
    Ref<Object> engineObject;
    std::string displayName;  // a label; nothing reads it
    ObjectDictionary children;
    bool hide = false;  // nothing reads it

    IDObjectPair() = default;
    IDObjectPair(std::optional<std::string> id, Ref<Object> object)
        : uniqueId(std::move(id)), engineObject(object) {}
};

}  // namespace Orvex
