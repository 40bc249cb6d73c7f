#pragma once
#include "mods/ObjectDictionary.h"

#include "engine/scene/Object.h"
#include "engine/scene/ReflectionContext.h"

namespace Orvex {

// Helpers of the reference converters: the handle of an object they were given by reference, and
// an id in the form the mod file writes it (null when the object has none).
inline Ref<Object> HandleOf(const Object& target) {
    return Ref<Object>(const_cast<Object*>(&target));
}

inline Json IdJson(const ObjectDictionary::Id& id) {
    return id ? Json(*id) : Json(nullptr);
}

}  // namespace Orvex
