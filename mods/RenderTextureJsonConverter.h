/*
 * Points the name-based converter at the render texture list of the registries, so that textures
 * are stored by name and found again by searching that list.
 */
#pragma once
#include "mods/ModRegistries.h"
#include "mods/NamedObjectJsonConverter.h"
#include "mods/SerializerSettings.h"

namespace Orvex {

// Render textures by name, among the configured render textures.
class RenderTextureJsonConverter final : public NamedObjectJsonConverter {
public:
    std::string_view Name() const override { return "RenderTextureJsonConverter"; }
    ModReferenceKind Handles() const override { return ModReferenceKind::RenderTexture; }

protected:
    const std::vector<Ref<Object>>& List(SerializerSettings& settings) const override {
        return settings.Registries().renderTextures;
    }
};

}  // namespace Orvex
