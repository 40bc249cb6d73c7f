// The rendering pass of the sky: hour and weather intensities to the dome, fog, reflection,
// global shader values, the close mist, the chunks' day and night looks and the truck's rain.
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sky/RainEffect.h"
#include "engine/sky/SkyDome.h"
#include "engine/sky/SkyTime.h"
#include "foundation/Prefs.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"
#include "world/Lightning.h"
#include "world/MapMaterials.h"
#include "world/SkyValues.h"

namespace Orvex {

// Reads the quality settings, finds the probe and mist objects, and gives the materials and global
// shader values a dry starting state that RenderingPass later updates. The settings come first
// because ApplyRoadShader builds its shader names from realTimeReflection. A scene object that
// isn't found is skipped, and the pass tests the stored references before using them.
void SkyValues::SetUpRendering() {
    realTimeReflection = Prefs::RealTimeRainReflection();
    realTimeRainDrops = Prefs::RainDropsQuality() == "High";
    if (const Ref<GameObject> probe = Scene("Misc/Other/Probes/Reflection"))
        reflectionProbe = probe->GetComponent<ReflectionProbe>();
    SetPostProcess(Prefs::PostProcessing() == 1);
    if (const Ref<GameObject> follow = Scene("Misc/FollowPlayer")) {
        closeMistTransform = follow->transform()->Find("Mist");
        const Ref<Renderer> renderer =
            closeMistTransform ? closeMistTransform->GetComponent<Renderer>() : Ref<Renderer>();
        closeMist = renderer ? renderer->sharedMaterial() : Ref<Material>();
        const float grey = 1.2f * _ambientIntensity;
        // This grey and its alpha of 0.3 last until RenderingPass writes the colour from mistColor
        // and the alpha from closeMistIntensity.
        if (closeMist) closeMist->SetColor(Color(grey, grey, grey, 0.3f));
    }
    ApplyRoadShader(RoadShader::Transition);
    for (const Ref<Material>& material : roadMaterials) {
        if (!material) continue;
        // These writes go by property name because the ids are resolved further down.
        material->SetFloat("_DrySpecularIntensity", 0.5f);
        material->SetFloat("_Smoothness", 1.5f);
        material->SetFloat("_PlanarReflection", 0.0f);
        material->SetFloat("_RoadOcclusion", 1.0f);
        material->SetFloat("_Wetness", 0.0f);
        material->SetFloat("_Puddles", 1.0f);
    }
    // The ids have to be filled in before the global writes below, which address their properties
    // through them.
    UpdateShaderPropertyIds();
    Shader::SetGlobalFloat(ids.rainIntensity, 0.0f);
    Shader::SetGlobalFloat(ids.dryOcclusion, roadAmbient.Evaluate(hourValue));
    Shader::SetGlobalFloat(ids.unlitColorRainMultiplier, 1.0f);
    Shader::SetGlobalFloat(ids.roadOcclusion, 1.0f);
    Shader::SetGlobalFloat(ids.lightMapMultiplier, 0.0f);
}

// Samples the hour-driven curves once and reuses the result while neither the hour nor the
// post-processing flag changes, so the helpers of one pass can call it freely. It returns a
// reference to the single shared cache: a call with another hour rewrites the values behind
// references already held. The comparison is exact, so editing a curve shows only after the hour
// or the flag changes.
const SkyValues::HourCurves& SkyValues::CurvesAt(float h) {
    if (curves.hour == h && curves.postProcessing == postProcessing) return curves;
    curves.hour = h;
    curves.postProcessing = postProcessing;
    curves.ray = Pick(ray, rayNoPP);
    curves.mie = Pick(mie, mieNoPP);
    curves.brightness = brightness.Evaluate(h);
    curves.contrast = contrast.Evaluate(h);
    curves.ambient = ambientMultiplier.Evaluate(h);
    curves.rainAmbient = rainAmbientMultiplier.Evaluate(h);
    curves.visibility = lightVisibilityMultiplier.Evaluate(h);
    curves.light = lightIntensity.Evaluate(h);
    curves.unlitTree = unlitTreeMultiplier.Evaluate(h);
    curves.unlitDecal = unlitDecalMultiplier.Evaluate(h);
    curves.lightMapAmbient = lightMapAmbient.Evaluate(h);
    curves.terrainOcclusion = terrainOcclusionValue.Evaluate(h);
    curves.truckReflection = Pick(truckReflection, truckReflectionNoPP);
    curves.reflection = reflection.Evaluate(h);
    curves.roadSmoothness = roadSmoothness.Evaluate(h);
    curves.roadAmbient = roadAmbient.Evaluate(h);
    curves.roadAmbientRain = roadAmbientRain.Evaluate(h);
    // Sampled over 0 to 1 instead of 0 to 24, so hour 12 reads the middle at 0.5.
    curves.terrainSpecular = terrainSpecular.Evaluate(h / 24.0f);
    return curves;
}

// Pushes the day or night look to every map material set in the scene. The search covers the whole
// scene, so RenderingPass calls this only when the side changes or a refresh is forced. The
// headlight flag is raised here, before SetHeadLightValues runs later in the same pass.
void SkyValues::SwitchDayNight(bool day) {
    for (const Ref<MapMaterials>& set : FindObjectsOfType<MapMaterials>())
        if (set) set->Switch(day);
    isDaySet = day;
    Shader::SetGlobalFloat(ids.lightMapMultiplier, day ? 0.0f : 1.0f);
    Shader::SetGlobalInt(ids.isNight, day ? 0 : 1);
    updateHeadLightIntensity = true;
}

void SkyValues::SetCloseMistScale() {
    if (!closeMistTransform) return;
    // Denser mist draws closer: an intensity of 0.2 gives a width of 180, and 1 gives 100, while
    // the height stays at 20.
    const float width = 200.0f - 100.0f * closeMistIntensity;
    closeMistTransform->SetLocalScale(Vector3(width, 20.0f, width));
}

// Starts from the plain curve values of the hour, then lets cloud, mist and rain modify them in
// that order, and finally hands the results to truck, road and dome. ambientIntensity and
// lightInstensity are rebuilt from the curves on each pass, so reductions do not pile up. The last
// helpers must stay last because they read the finished values.
void SkyValues::RenderingPass(bool forced) {
    ProceduralSky::SkyDome* dome = sky.Get();
    // Without a time source the pass keeps working with the last known hour.
    if (time) hourValue = time->hour;
    const float h = hourValue;
    const float r = rainIntensity;
    const HourCurves& at = CurvesAt(h);
    // Terrain.
    const Color specular = at.terrainSpecular;
    float occlusion = at.terrainOcclusion;
    // Rain pulls the occlusion towards -0.1: at 0.9 with a rain of 0.5 it becomes 0.4.
    if (r > 0.0f) occlusion = Mathf::Lerp(occlusion, -0.1f, Mathf::Clamp01(r));
    for (const Ref<Material>& material : terrainMaterials) {
        if (!material) continue;
        material->SetColor(ids.specular, specular);
        material->SetFloat(ids.occlusion, occlusion);
    }
    // Day and night.
    isDayValue = h > 5.2f && h < 19.0f;
    if (isDayValue && (!isDaySet || forced))
        SwitchDayNight(true);
    else if (!isDayValue && (isDaySet || forced))
        SwitchDayNight(false);
    // Atmosphere.
    const float b = at.brightness;
    // _ambientIntensity keeps the pure curve value as a reference for later formulas, while
    // ambientIntensity is the copy that weather changes below.
    ambientIntensity = _ambientIntensity = at.ambient;
    _rainAmbientMultiplier = at.rainAmbient;
    if (dome) {
        dome->rayleighMultiplier = at.ray;
        dome->mieMultiplier = at.mie;
        dome->brightness =
            r > 0.0f ? Mathf::Clamp(b - 0.5f * r * (_rainAmbientMultiplier - 0.2f), 0.05f, 1.0f) : b;
    }
    // Light.
    const float coverage = dome ? dome->cloudCoverage : 0.0f;
    const float visibilityCurve = at.visibility;
    // Coverage up to 0.4 costs no visibility when the curve is at 0 or above. At 0.8 the result is
    // the curve value itself, and thicker cloud lowers it further.
    lightVisibility = Mathf::Clamp01(visibilityCurve + 1.0f - 2.5f * (coverage - 0.4f));
    lightInstensity = at.light * Mathf::Clamp(lightVisibility, 0.3f, 1.0f);
    SetHeadLightValues();
    if (dome) {
        dome->contrast = at.contrast;
        dome->moonMeshBrightness = 3.0f - 1.9f * b;
        // The halo appears only once brightness falls below 0.7, or 0.3 without post-processing:
        // at 0.2 with post-processing it is 7 x 0.5 = 3.5.
        dome->moonHaloBrightness = Mathf::Clamp(7.0f * ((postProcessing ? 0.7f : 0.3f) - b), 0.0f, 70.0f);
        dome->dayShadowStrength = Mathf::Clamp01(lightVisibility + 1.1f * visibilityCurve);
        dome->nightShadowStrength = dome->dayShadowStrength;
    }
    const float c = cloudIntensity;
    // Cloud goes before mist and rain because it stores the baseline coverage and attenuation that
    // both of them build on.
    if (c != _lastCloudIntensity) ApplyCloud(c);
    // Cloud above 0.6 dims the ambient light, by a fifth of the curve value at full cloud.
    if (c > 0.6f) ambientIntensity -= 0.5f * (c - 0.6f) * _ambientIntensity;
    const float m = mistIntensity;
    if (m != _lastMistIntensity) ApplyMist(m, c);
    if (m > 0.0f && m > 2.5f * (c - 0.6f)) ambientIntensity -= 0.2f * (m - c) * _ambientIntensity;
    // Rain.
    if (r > 0.0f) {
        // Reflection stays at zero up to a rain of 0.2 and reaches the full curve value at 1,
        // since 1.25 x 0.8 = 1.
        RenderSettings::Values().reflectionIntensity = Mathf::Clamp01(1.25f * (r - 0.2f) * at.reflection);
        fogginess = r * (postProcessing ? 0.5f : 0.77f);
        if (dome) dome->fogginess = Mathf::Max(0.2f * c, fogginess);
        if (r > 0.4f) {
            // Falls from 0.5 at an ambient of 0.505 or less to 0 at 0.605, so heavy rain takes
            // less light away when it is already dark. In full rain q is 0.996, leaving a light
            // factor of 0.504 in the dark and 0.004 in bright daylight.
            rainLightMultiplier = 0.5f - Mathf::Clamp(5.0f * (_ambientIntensity - 0.505f), 0.0f, 0.5f);
            const float q = 1.66f * (r - 0.4f);
            lightInstensity *= (1.0f - q) + rainLightMultiplier;
            ambientIntensity = Mathf::Lerp(ambientIntensity, _rainAmbientMultiplier, Mathf::Clamp01(q));
        }
        Shader::SetGlobalFloat(ids.unlitColorRainMultiplier, 1.0f - 0.07f * r);
    }
    // Unlit values.
    const float shade = 1.0f - Mathf::Max(1.0f - lightVisibility, m);
    Shader::SetGlobalFloat(ids.unlitTreeMultiplier, at.unlitTree * Mathf::Clamp(shade, 0.8f, 1.0f));
    _decalMultiplier = at.unlitDecal;
    Shader::SetGlobalFloat(ids.unlitDecalMultiplier, _decalMultiplier * Mathf::Clamp(shade, 0.7f, 1.0f));
    Shader::SetGlobalFloat(ids.lightMapAmbient, at.lightMapAmbient);
    if (MapTextMaterial)
        MapTextMaterial->SetColor(Material::ColorId(),
                                  Color(_decalMultiplier, _decalMultiplier, _decalMultiplier, 1.0f));
    if (rainIntensity != _lastRainIntensity) ApplyRainChange(rainIntensity, c);
    // Roofed zone: the windscreen drops fade out.
    if (noRainArea && r > 0.0f && lowRainDropsIntensity != 0.0f) {
        // The fade is proportional to the frame time: a frame of 0.05 s removes a fifth. Because
        // such a decay never quite reaches zero, values under 0.01 snap to 0, which also ends
        // these material writes.
        lowRainDropsIntensity *= 1.0f - Mathf::Clamp01(4.0f * Time::deltaTime());
        if (lowRainDropsIntensity < 0.01f) lowRainDropsIntensity = 0.0f;
        for (const Ref<Material>& window : rainWindows) {
            if (!window) continue;
            window->SetFloat(ids.drops, lowRainDropsIntensity);
            window->SetFloat(ids.intensity, lowRainDropsIntensity);
        }
    }
    // Close mist colour.
    _mistColor = mistColor.Evaluate(dome ? dome->brightness : b);
    if (closeMist) closeMist->SetColor(Color(_mistColor.r, _mistColor.g, _mistColor.b, closeMistIntensity));
    ApplyTruckReflection(r);
    ApplyRoad();
    ApplySkyLight();
    // Must follow ApplyTruckReflection, which sets reflectionInstensity.
    if (reflectionProbe) reflectionProbe->intensity = reflectionInstensity;
}

// Derives the dome's cloud look from c and stores coverage and attenuation as the baseline for
// ApplyMist and ApplyRainChange. Without a sky the baseline keeps its old values, but the fog
// distance still moves, from 1200 at no cloud to 1000 at full cloud.
void SkyValues::ApplyCloud(float c) {
    if (sky) {
        sky->fogginess = 0.2f * c;
        sky->cloudAttenuation = 0.7f * c;
        sky->cloudCoverage = c;
        sky->cloudBrightness = 0.3f * c + 1.3f;
        defCloudCoverage = sky->cloudCoverage;
        defCloudAttenuation = sky->cloudAttenuation;
    }
    RenderSettings::Values().fogEndDistance = 1000.0f + 200.0f * Mathf::Clamp01(1.0f - c);
    _lastCloudIntensity = c;
}

// Layers mist over the cloud baseline. While mist rises, a value is written only if it strengthens
// what is already there, so thicker fog or cloud from elsewhere survives. While it falls, the
// values are overwritten, or they could never come back down.
void SkyValues::ApplyMist(float m, float c) {
    const bool falling = m < _lastMistIntensity;
    RenderSettingsState& settings = RenderSettings::Values();
    if (sky && (falling || m > sky->fogginess)) sky->fogginess = Mathf::Max(0.2f * c, 0.98f * m);
    closeMistIntensity = 0.2f + 0.8f * Mathf::Clamp01(m);
    SetCloseMistScale();
    if (sky) {
        // Closes up to 40% of the gap to full coverage: a baseline of 0.5 under full mist becomes
        // 0.7.
        const float v = defCloudCoverage + 0.4f * m * (1.0f - defCloudCoverage);
        if (v > sky->cloudCoverage || falling) sky->cloudCoverage = v;
        const float a = defCloudAttenuation + 0.5f * m;
        if (a > sky->cloudAttenuation || falling) sky->cloudAttenuation = a;
    }
    // Runs from 1200 with no mist to 250 in full mist. The cloud's own limit still caps it below.
    const float f = 250.0f + 950.0f * Mathf::Clamp01(1.0f - m);
    if (f < settings.fogEndDistance || falling)
        settings.fogEndDistance = Mathf::Min(1000.0f + 200.0f * Mathf::Clamp01(1.0f - c), f);
    _lastMistIntensity = m;
}

// Applies a new rain strength to the dome, fog, particles and lightning. RenderingPass calls it
// only when the value differs from the last one applied, which is recorded at the end.
void SkyValues::ApplyRainChange(float r, float c) {
    if (sky) sky->rain = r;
    Shader::SetGlobalFloat(ids.unlitColorRainMultiplier, 1.0f - 0.3f * r);
    if (!isRainSet) SetRainItems(true);
    const float k = Mathf::Clamp01(r);
    if (sky) sky->contrast = 1.0f - 0.6f * maxRainCloudCoverage * k;
    closeMistIntensity = 0.2f + k * (maxCloseMist - 0.2f);
    SetCloseMistScale();
    if (rainParticles) rainParticles->intensity = r;
    if (lightning) lightning->rainIntensity = r;
    RenderSettings::Values().fogEndDistance = 1000.0f + 200.0f * Mathf::Clamp01(1.0f - Mathf::Max(c, r));
    // Clouds close faster than the rain grows: j is 0.5 at a rain of 0.2 and already 1 at 0.4.
    const float j = Mathf::Clamp01(2.5f * r);
    if (sky) {
        sky->cloudCoverage = defCloudCoverage + (1.0f - defCloudCoverage) * j * maxRainCloudCoverage;
        sky->cloudColoring = defCloudColoring - 0.4f * j;
        sky->cloudAttenuation = Mathf::Lerp(defCloudAttenuation, maxCloudDarkness, j);
    }
    // Emission rates follow the rain only while the wet road shaders are on.
    if (isRainMaterialSet) {
        if (puddlesEmission)
            puddlesEmission->emission.rateOverTime = MinMaxCurve(Mathf::Max(0.0f, 300.0f * (r - 0.5f)));
        if (splashEmission)
            splashEmission->emission.rateOverTime = MinMaxCurve(Mathf::Max(0.0f, 437.4f * (r - 0.3f)));
    }
    // The road's wetness follows the rain only while the coming weather is Rainy.
    if (nextWeather == Condition::Rainy) SetRoadWetness(r, false);
    if (r == 0.0f) {
        const float lift = 0.5f * (c - 0.6f) * CurvesAt(hourValue).ambient;
        if (lift > 0.0f) ambientIntensity -= lift;
        if (sky) sky->cloudCoverage = defCloudCoverage;
    }
    _lastRainIntensity = r;
}

// Scales the truck's reflection by the final ambient light and, as rain grows, blends it towards
// 0.4 of the curve value. With t at 1, ambient at 0.8 and a rain of 0.5 the result is 0.6. A
// metallic trailer gets its own slightly different values on its material.
void SkyValues::ApplyTruckReflection(float r) {
    const HourCurves& at = CurvesAt(hourValue);
    const float t = at.truckReflection;
    truckReflectionIntensity = t * ambientIntensity;
    if (r > 0.0f) truckReflectionIntensity = Mathf::Lerp(t * ambientIntensity, 0.4f * t, Mathf::Clamp01(r));
    reflectionInstensity = at.reflection;
    const float it = truckReflectionIntensity;
    Shader::SetGlobalFloat(ids.cubemapIntensity, 1.6f * it + 0.1f);
    Shader::SetGlobalFloat(ids.colorCubemapIntensity, 0.8f * it);
    Shader::SetGlobalFloat(ids.fresnelIntensity, 0.6f * it);
    Shader::SetGlobalFloat(ids.lightDirectionPower, 0.5f * it - 0.05f);
    const Ref<TrailerController> trailer = CurrentTrailer();
    if (trailer && trailer->isMetallic && trailer->ColorMaterial) {
        trailer->ColorMaterial->SetFloat(ids.cubemapIntensity, it - 0.1f);
        trailer->ColorMaterial->SetFloat(ids.lightDirectionPower, 0.6f * it - 0.05f);
    }
}

void SkyValues::ApplyRoad() {
    const HourCurves& at = CurvesAt(hourValue);
    // Rises from 1.5 at an ambient of 0.73 to its cap of 2.0 at 0.83.
    const float wetSmoothness = 1.5f + Mathf::Clamp(5.0f * (_ambientIntensity - 0.73f), 0.0f, 0.5f);
    // Under the wet shaders only the wet smoothness is updated, and the dry values stay as they
    // were.
    if (isRainMaterialSet) {
        Shader::SetGlobalFloat(ids.wetRoadSmoothness, wetSmoothness);
        return;
    }
    Shader::SetGlobalFloat(ids.drySmoothness, at.roadSmoothness * Mathf::Clamp(lightVisibility, 0.8f, 1.0f));
    Shader::SetGlobalFloat(ids.drySpecularIntensity, Mathf::Clamp(0.4f * lightInstensity, 0.0f, 0.4f));
    if (wetness > 0.0f) Shader::SetGlobalFloat(ids.wetRoadSmoothness, wetSmoothness);
    const float dry = at.roadAmbient;
    // The rain curve is blended in by wetness only with real-time reflection; otherwise a damp
    // road keeps the dry value.
    Shader::SetGlobalFloat(ids.dryOcclusion,
                           realTimeReflection && wetness > 0.0f
                               ? Mathf::Lerp(dry, at.roadAmbientRain, Mathf::Clamp01(wetness))
                               : dry);
}

void SkyValues::ApplySkyLight() {
    if (!sky) return;
    sky->dayAmbientMultiplier = ambientIntensity;
    if (isDayValue) {
        sky->dayLightIntensity = lightInstensity;
        // By day the night light eases out, losing about 1% in a frame of 0.03 s, instead of
        // dropping at once when dawn arrives.
        sky->nightLightIntensity -= sky->nightLightIntensity * Mathf::Clamp01(Time::deltaTime() / 3.0f);
        return;
    }
    sky->nightAmbientMultiplier =
        postProcessing ? Mathf::Clamp(ambientIntensity + 0.3f, 0.5f, 1.0f) : 0.6f * ambientIntensity;
    sky->nightLightIntensity = sky->dayLightIntensity = lightInstensity;
}

}  // namespace Orvex
