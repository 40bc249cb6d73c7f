#pragma once
#include "mods/ModRegistries.h"
#include "mods/RegistryJsonConverter.h"
#include "mods/SerializerSettings.h"

namespace Orvex {

// Materials as the id of their entry in the material dictionary.
class MaterialJsonConverter final : public RegistryJsonConverter {
public:
    std::string_view Name() const override { return "MaterialJsonConverter"; }
    ModReferenceKind Handles() const override { return ModReferenceKind::Material; }

protected:
    ObjectDictionary& Registry(SerializerSettings& settings) const override {
        return settings.Registries().materialDictionary;
    }
};

}  // namespace Orvex
