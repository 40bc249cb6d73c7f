#pragma once
#include "mods/ModRegistries.h"
#include "mods/RegistryJsonConverter.h"
#include "mods/SerializerSettings.h"

namespace Orvex {

// Physic materials as the id of their entry in the physic material dictionary.
class PhysicMaterialJsonConverter final : public RegistryJsonConverter {
public:
    std::string_view Name() const override { return "PhysicMaterialJsonConverter"; }
    ModReferenceKind Handles() const override { return ModReferenceKind::PhysicMaterial; }

protected:
    ObjectDictionary& Registry(SerializerSettings& settings) const override {
        return settings.Registries().physicMaterialDictionary;
    }
};

}  // namespace Orvex
