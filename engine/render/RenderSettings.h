#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/scene/Ref.h"

class Material;
class Cubemap;
class Light;

enum class FogMode : std::uint8_t { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode : std::uint8_t { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };

// The scene's lighting environment: fog, ambient light, skybox and reflections.
// Engine::Reset puts every value back to its default.
struct RenderSettingsState {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    float fogDensity = 0.01f;
    AmbientMode ambientMode = AmbientMode::Skybox;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1.0f};
    Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1.0f};
    Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1.0f};
    float ambientIntensity = 1.0f;
    Ref<Material> skybox;
    Ref<Light> sun;
    float reflectionIntensity = 1.0f;
    int reflectionBounces = 1;
    Ref<Cubemap> customReflection;
};

class RenderSettings {
public:
    // The current values, read and written directly: RenderSettings::Values().fogEndDistance = 800.
    static RenderSettingsState& Values();
};
