#pragma once
#include "mods/ModJsonConverter.h"

namespace Orvex {

// Components as the id of their entry in the children registry of their scene object's entry.
class ComponentJsonConverter final : public ModJsonConverter {
public:
    std::string_view Name() const override { return "ComponentJsonConverter"; }
    ModReferenceKind Handles() const override { return ModReferenceKind::Component; }
    Json WriteObject(const Object& target, SerializerSettings& settings) const override;
    // The first object-dictionary entry, in order, whose children hold the id decides; the object
    // registered there counts only when it is a component. An empty id is none.
    Object* ReadObject(const std::string& text, SerializerSettings& settings) const override;
};

}  // namespace Orvex
