#pragma once
#include "mods/ModRegistries.h"
#include "mods/NamedObjectJsonConverter.h"
#include "mods/SerializerSettings.h"

namespace Orvex {

// Cubemaps by name, among the configured cubemaps. Not in the settings' converter list, so
// cubemap members are not converted by it; kept for callers that convert cubemaps on purpose.
class CubemapJsonConverter final : public NamedObjectJsonConverter {
public:
    std::string_view Name() const override { return "CubemapJsonConverter"; }
    ModReferenceKind Handles() const override { return ModReferenceKind::Cubemap; }

protected:
    const std::vector<Ref<Object>>& List(SerializerSettings& settings) const override {
        return settings.Registries().cubemaps;
    }
};

}  // namespace Orvex
