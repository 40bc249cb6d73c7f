#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Light;
class Material;

namespace ProceduralSky {

class SkyTime;

// A procedural sky over the scene: an atmosphere, a cloud layer, a sun and a moon. At each of its
// light and ambient intervals (0: every frame) it points its child "Light" at the sun for the
// clock's hour (rising at 6, highest at 12, setting at 18; the moon at night) and writes the
// scene's ambient and fog colours and its skybox material's values, which a backend draws.
// Deterministic; the same state with or without a window.
class SkyDome : public Behaviour {
public:
    // Atmosphere.
    float rayleighMultiplier = 1.0f;
    float mieMultiplier = 1.0f;
    float brightness = 1.5f;
    float contrast = 1.5f;
    float fogginess = 0.0f;
    float directionality = 0.75f;
    // Clouds.
    float cloudCoverage = 0.2f;
    float cloudColoring = 1.0f;
    float cloudAttenuation = 0.3f;
    float cloudBrightness = 1.3f;
    int cloudQuality = 2;  // 0 low .. 2 high
    float cloudOpacity = 1.0f;
    // Moon.
    float moonMeshBrightness = 1.0f;
    float moonHaloBrightness = 1.0f;
    // Day and night light.
    float dayShadowStrength = 1.0f;
    float dayLightIntensity = 1.0f;
    float dayAmbientMultiplier = 1.0f;
    float nightShadowStrength = 1.0f;
    float nightLightIntensity = 0.1f;
    float nightAmbientMultiplier = 0.5f;
    // Others.
    bool postProcessing = true;
    float rain = 0.0f;                   // 0 .. 1, greys the sky
    float lightUpdateInterval = 0.0f;    // s; 0 recomputes every frame
    float ambientUpdateInterval = 0.0f;  // s
    float latitude = 30.0f;              // degrees; the sun's highest elevation is 90 - latitude
    Ref<Material> skyboxMaterial;
    Ref<SkyTime> time;  // on the same object when not set
    Ref<Light> light;   // the child "Light" when not set

    // The sky's colours for a sun direction and a weather, before the ambient multiplier.
    struct Colors {
        Color zenith, horizon, ground;
    };

    // The clock's hour (12 without a clock).
    float hour() const;
    // The sun is above the horizon.
    bool isDay() const;
    // The unit direction toward the sun at an hour; the moon stands opposite.
    static Vector3 SunDirection(float hour, float latitudeDegrees);
    // The colours of a sky whose sun stands at `sunHeight` (the sine of its elevation).
    Colors ComputeColors(float sunHeight) const;

    // Recompute now, whatever the intervals.
    void UpdateLight();
    void UpdateAmbient();

    static void Reflect(TypeBuilder<SkyDome>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    float lightTimer = 0.0f;
    float ambientTimer = 0.0f;
};

}  // namespace ProceduralSky
