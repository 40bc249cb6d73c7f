#pragma once
#include "mods/ModJsonConverter.h"

namespace Orvex {

// Scene objects as the id of their entry in the object dictionary.
class SceneObjectJsonConverter final : public ModJsonConverter {
public:
    std::string_view Name() const override { return "SceneObjectJsonConverter"; }
    ModReferenceKind Handles() const override { return ModReferenceKind::SceneObject; }
    Json WriteObject(const Object& target, SerializerSettings& settings) const override;
    // The object registered under the id when it is a scene object.
    Object* ReadObject(const std::string& text, SerializerSettings& settings) const override;
};

}  // namespace Orvex
