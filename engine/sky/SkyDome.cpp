/*
 * Turns the clock's hour, the latitude and the weather fields into a directional light, ambient
 * and fog colours and skybox material values. Awake fills in missing references, Start writes
 * everything once, and Update then repeats the light and the ambient part, each on its own timer.
 * Both parts derive the sun's direction afresh from the hour, so neither depends on the other
 * having run. Results go to the light, the material and the shared RenderSettings values, so a
 * second active dome would overwrite the first one's settings.
 */
#include "engine/sky/SkyDome.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Vector4.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/sky/SkyTime.h"

namespace ProceduralSky {

namespace {

// Reference colours of a clear sky at noon and of a moonless night; sunrise and sunset tint
// the horizon.
constexpr Color DayZenith{0.22f, 0.42f, 0.84f, 1.0f};
constexpr Color DayHorizon{0.66f, 0.79f, 0.96f, 1.0f};
constexpr Color DayGround{0.36f, 0.34f, 0.31f, 1.0f};
constexpr Color NightZenith{0.006f, 0.009f, 0.022f, 1.0f};
constexpr Color NightHorizon{0.025f, 0.03f, 0.045f, 1.0f};
constexpr Color NightGround{0.01f, 0.01f, 0.012f, 1.0f};
constexpr Color SunsetHorizon{0.95f, 0.55f, 0.32f, 1.0f};
constexpr Color LowSun{1.0f, 0.62f, 0.38f, 1.0f};
constexpr Color HighSun{1.0f, 0.97f, 0.92f, 1.0f};
constexpr Color MoonLight{0.62f, 0.72f, 1.0f, 1.0f};

// The weights add up to 1, so with `darken` at 1 a neutral grey keeps its brightness. A factor
// above 1 brightens instead, which the horizon's scattering step uses.
Color Grey(Color c, float darken) {
    const float grey = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * darken;
    return Color(grey, grey, grey, 1.0f);
}

// Callers scale whole colours by an exposure or a multiplier; setting alpha back to 1 keeps that
// scaling out of the opacity.
Color Opaque(Color c) {
    c.a = 1.0f;
    return c;
}

// Ticks a timer; true when the interval has run out (every frame for 0).
bool Due(float& timer, float interval) {
    // The timer restarts from 0 and drops any overshoot: with an interval of 1 s and frames of 0.4
    // s it fires after 1.2 s each time, not after 1 s on average.
    timer += Time::deltaTime();
    if (interval > 0.0f && timer < interval) return false;
    timer = 0.0f;
    return true;
}

}  // namespace

void SkyDome::Awake() {
    SetFrameSteps(FrameSteps::Update);
    // A reference already set is kept; the lookup only fills a gap. Either may still be null
    // afterwards, which hour() and UpdateLight() allow for.
    if (!time) time = GetComponent<SkyTime>();
    if (!light) {
        if (const Ref<Transform> child = transform()->Find("Light")) light = child->GetComponent<Light>();
    }
}

// Writes both parts at once, since with a long interval the scene would otherwise keep its earlier
// light and colours until the first timer ran out.
void SkyDome::Start() {
    UpdateLight();
    UpdateAmbient();
}

void SkyDome::Update() {
    if (Due(lightTimer, lightUpdateInterval)) UpdateLight();
    if (Due(ambientTimer, ambientUpdateInterval)) UpdateAmbient();
}

float SkyDome::hour() const {
    return time ? time->hour : 12.0f;
}

// A height of exactly 0, as at hour 6, counts as night.
bool SkyDome::isDay() const {
    return SunDirection(hour(), latitude).y > 0.0f;
}

// East is +x, up is +y and south is -z. At hour 12 and latitude 30 the angle is 90 degrees and the
// result is (0, 0.866, -0.5), an elevation of 60 degrees. The hour needs no wrapping, because sine
// and cosine repeat every 24 hours.
Vector3 SkyDome::SunDirection(float hour, float latitudeDegrees) {
    // The sun turns on a circle from the east (6) over the south (12) to the west (18), tilted
    // from the zenith toward the south by the latitude.
    const float angle = (hour - 6.0f) / 12.0f * Mathf::PI;
    const float tilt = latitudeDegrees * Mathf::Deg2Rad;
    const float up = Mathf::Sin(angle);
    return Vector3(Mathf::Cos(angle), up * Mathf::Cos(tilt), -up * Mathf::Sin(tilt)).Normalized();
}

SkyDome::Colors SkyDome::ComputeColors(float sunHeight) const {
    // Day weight: full once the sun is 12 degrees up; a twilight lasts until it is 14 degrees below.
    const float day = Mathf::Clamp01((sunHeight + 0.25f) / 0.45f);
    // Peaks near the horizon and is gone once the height is 0.25 or more either way. At height 0
    // the day weight is 0.25 / 0.45 = 0.56, so the horizon goes 0.56 * 0.6 = 0.33 of the way to
    // the sunset colour.
    const float sunset = day * Mathf::Clamp01(1.0f - Mathf::Abs(sunHeight) * 4.0f);
    Colors colors;
    colors.zenith = Color::Lerp(NightZenith, DayZenith, day);
    colors.horizon = Color::Lerp(Color::Lerp(NightHorizon, DayHorizon, day), SunsetHorizon, sunset * 0.6f);
    colors.ground = Color::Lerp(NightGround, DayGround, day);
    // Scattering: less Rayleigh washes the blue out, more Mie whitens the horizon.
    colors.zenith = Color::Lerp(Grey(colors.zenith, 1.0f), colors.zenith, Mathf::Clamp01(rayleighMultiplier));
    colors.horizon =
        Color::Lerp(colors.horizon, Grey(colors.horizon, 1.15f), Mathf::Clamp01(0.15f * mieMultiplier));
    // Clouds, rain and haze grey the whole sky and darken it.
    const float overcast =
        Mathf::Clamp01(Mathf::Max(1.25f * cloudCoverage - 0.25f, Mathf::Max(rain, fogginess)));
    // Coverage up to 0.2 adds no overcast and 0.6 gives 0.5, which darkens by a factor of 0.875.
    // The strongest of clouds, rain and fogginess counts, not their sum.
    const float darken = 1.0f - 0.25f * overcast;
    colors.zenith = Color::Lerp(colors.zenith, Grey(colors.zenith, darken), overcast);
    colors.horizon = Color::Lerp(colors.horizon, Grey(colors.horizon, darken), overcast);
    colors.ground = colors.ground * (1.0f - 0.2f * overcast);
    // A brightness of 1.5 is neutral and the factor stops at 2, reached at 3. The ground colour
    // does not take part in it.
    const float exposure = Mathf::Clamp(brightness / 1.5f, 0.0f, 2.0f);
    colors.zenith = Opaque(colors.zenith * exposure);
    colors.horizon = Opaque(colors.horizon * exposure);
    colors.ground = Opaque(colors.ground);
    return colors;
}

void SkyDome::UpdateLight() {
    const Vector3 sun = SunDirection(hour(), latitude);
    const bool day = sun.y > 0.0f;
    const Vector3 toward = day ? sun : -sun;  // the moon stands opposite the sun
    if (light) {
        // The light shines away from the sun or moon, so it looks along the negated direction.
        light->transform()->SetRotation(Quaternion::LookRotation(-toward));
        // The sun's colour reaches its high value at a height of 1/3, about 19 degrees up.
        light->color = day ? Color::Lerp(LowSun, HighSun, Mathf::Clamp01(sun.y * 3.0f)) : MoonLight;
        light->intensity = day ? dayLightIntensity : nightLightIntensity;
        light->shadowStrength = day ? dayShadowStrength : nightShadowStrength;
        // The same light stands in for the moon, so it is published as the sun at night too.
        RenderSettings::Values().sun = light;
    }
    if (skyboxMaterial) {
        skyboxMaterial->SetVector("_SunDirection", Vector4(sun.x, sun.y, sun.z, 0.0f));
        skyboxMaterial->SetVector("_MoonDirection", Vector4(-sun.x, -sun.y, -sun.z, 0.0f));
    }
}

void SkyDome::UpdateAmbient() {
    const Colors colors = ComputeColors(SunDirection(hour(), latitude).y);
    const float multiplier = isDay() ? dayAmbientMultiplier : nightAmbientMultiplier;
    RenderSettingsState& settings = RenderSettings::Values();
    settings.ambientSkyColor = Opaque(colors.zenith * multiplier);
    settings.ambientEquatorColor = Opaque(colors.horizon * multiplier);
    settings.ambientGroundColor = Opaque(colors.ground * multiplier);
    // Fog takes the horizon without the ambient multiplier, the same value the material gets
    // below, so distant objects fade into the sky's own colour.
    settings.fogColor = colors.horizon;
    // Without a material the ambient and fog colours are still written, and the scene's current
    // skybox is left alone.
    if (!skyboxMaterial) return;
    settings.skybox = skyboxMaterial;
    Material& sky = *skyboxMaterial;
    sky.SetColor("_SkyTint", colors.zenith);
    sky.SetColor("_HorizonColor", colors.horizon);
    sky.SetColor("_GroundColor", colors.ground);
    // Brightness is already multiplied into the zenith and horizon colours, so this stays at 1 to
    // avoid applying it twice.
    sky.SetFloat("_Exposure", 1.0f);
    sky.SetFloat("_SunSize", postProcessing ? 0.04f : 0.05f);
    sky.SetFloat("_MoonBrightness", moonMeshBrightness);
    sky.SetFloat("_MoonHalo", moonHaloBrightness);
    sky.SetFloat("_CloudCoverage", Mathf::Clamp01(cloudCoverage));
    sky.SetFloat("_CloudOpacity", cloudOpacity);
    const float cloudShade = Mathf::Clamp01(cloudColoring) * (1.0f - 0.6f * Mathf::Clamp01(cloudAttenuation));
    // The zenith's blue serves as the measure of daylight, after weather and exposure. The floor
    // of 0.04 keeps clouds faintly visible at night as long as cloudBrightness is above 0.
    const float lit = Mathf::Clamp01(cloudBrightness / 1.6f) *
                      Mathf::Lerp(0.04f, 1.0f, Mathf::Clamp01(colors.zenith.b * 1.3f));
    // With the default colouring of 1 and attenuation of 0.3 the shade is 0.82, so red and green
    // are 0.892 times `lit` and blue is 0.912 times, a slightly cool tint.
    sky.SetColor("_CloudColor", Color(lit * (0.4f + 0.6f * cloudShade), lit * (0.4f + 0.6f * cloudShade),
                                      lit * (0.42f + 0.6f * cloudShade), 1.0f));
}

void SkyDome::Reflect(TypeBuilder<SkyDome>& type) {
    type.Base<Behaviour>()
        .Field("rayleighMultiplier", &SkyDome::rayleighMultiplier)
        .Field("mieMultiplier", &SkyDome::mieMultiplier)
        .Field("brightness", &SkyDome::brightness)
        .Field("contrast", &SkyDome::contrast)
        .Field("fogginess", &SkyDome::fogginess)
        .Field("directionality", &SkyDome::directionality)
        .Field("cloudCoverage", &SkyDome::cloudCoverage)
        .Field("cloudColoring", &SkyDome::cloudColoring)
        .Field("cloudAttenuation", &SkyDome::cloudAttenuation)
        .Field("cloudBrightness", &SkyDome::cloudBrightness)
        .Field("cloudQuality", &SkyDome::cloudQuality)
        .Field("cloudOpacity", &SkyDome::cloudOpacity)
        .Field("moonMeshBrightness", &SkyDome::moonMeshBrightness)
        .Field("moonHaloBrightness", &SkyDome::moonHaloBrightness)
        .Field("dayShadowStrength", &SkyDome::dayShadowStrength)
        .Field("dayLightIntensity", &SkyDome::dayLightIntensity)
        .Field("dayAmbientMultiplier", &SkyDome::dayAmbientMultiplier)
        .Field("nightShadowStrength", &SkyDome::nightShadowStrength)
        .Field("nightLightIntensity", &SkyDome::nightLightIntensity)
        .Field("nightAmbientMultiplier", &SkyDome::nightAmbientMultiplier)
        .Field("postProcessing", &SkyDome::postProcessing)
        .Field("rain", &SkyDome::rain)
        .Field("lightUpdateInterval", &SkyDome::lightUpdateInterval)
        .Field("ambientUpdateInterval", &SkyDome::ambientUpdateInterval)
        .Field("latitude", &SkyDome::latitude)
        .Field("skyboxMaterial", &SkyDome::skyboxMaterial)
        .Field("time", &SkyDome::time)
        .Field("light", &SkyDome::light);
}

}  // namespace ProceduralSky
