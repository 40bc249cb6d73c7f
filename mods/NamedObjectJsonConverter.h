#pragma once
#include "mods/ModJsonConverter.h"

#include "engine/scene/Ref.h"

#include <vector>

namespace Orvex {

// Objects of one kind as their name, when they are in a configured list (render textures, cubemaps).
class NamedObjectJsonConverter : public ModJsonConverter {
public:
    // The name when the object is in the list; null when it is not.
    Json WriteObject(const Object& target, SerializerSettings& settings) const override;
    // The first object of the list whose name equals the text.
    Object* ReadObject(const std::string& text, SerializerSettings& settings) const override;

protected:
    virtual const std::vector<Ref<Object>>& List(SerializerSettings& settings) const = 0;
};

}  // namespace Orvex
