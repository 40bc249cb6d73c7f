#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Gradient.h"
#include "engine/scene/Behaviour.h"
#include "game/SkyRole.h"
#include "game/SkySettingsRole.h"
#include "truck/SkyLightsRole.h"
#include "world/WeatherContition.h"

template <class T>
class TypeBuilder;
class GameObject;
class Material;
class ParticleSystem;
class ReflectionProbe;
class Transform;
struct WaitForSeconds;

namespace ProceduralSky {
class RainEffect;
class SkyDome;
class SkyTime;
}  // namespace ProceduralSky

namespace Orvex {

class Lightning;
class MapMaterials;
class TrailerController;
class VehicleController;

// The time of day and the weather of the "World" scene, on "SkyDome": a values loop that steps a
// weather machine (rain, cloud and mist intensities fading in and out, a wet road after rain),
// then turns hour and weather into the dome's sky, fog, light, the road's shaders and wetness,
// global shader values, the chunks' day and night objects, the rain rig around the player's truck
// and the tint of the trucks' lamp materials. The game manager holds it as its sky.
class SkyValues : public Behaviour, public SkyRole, public SkySettingsRole, public SkyLightsRole {
public:
    using Condition = SkyLightsRole::Condition;
    enum class RoadShader { Dry, Transition, Wet };

    // ---- State (weather and time of day) ----
    Ref<ProceduralSky::SkyDome> sky;
    Ref<ProceduralSky::SkyTime> time;
    float hourValue = 12.0f;  // reflected as "hour"
    float mistIntensity = 0.0f, cloudIntensity = 0.0f;
    float _lUpdateInterval = 0.0f, _aUpdateInterval = 0.0f;
    float wetness = 0.0f;
    std::vector<WeatherContition> weatherContitions;
    std::vector<Condition> shuffledWeather;
    bool isDayValue = true;  // reflected as "isDay"
    bool isDaySet = true;
    bool fastUptade = false;
    bool weatherChancing = false;
    float weatherIntensity = 1.0f;
    float weatherChangeSpeed = 7.0f;
    AnimationCurve weatherChangeCurve;
    bool afterRain = false;
    float _wtns = 0.0f;
    int timer = 0;
    bool noRainArea = false;
    float lowRainDropsIntensity = 0.0f;

    // ---- Rendering ----
    AnimationCurve ray, mie, rayNoPP, mieNoPP, brightness, contrast, reflection, truckReflection,
        truckReflectionNoPP, rainAmbientMultiplier, lightIntensity, ambientMultiplier,
        lightVisibilityMultiplier, planarReflection, puddleReflection, roadReflection, roadAmbient,
        roadAmbientRain, roadSmoothness, terrainOcclusionValue, unlitTreeMultiplier, unlitDecalMultiplier,
        lightMapAmbient;
    std::vector<Ref<Material>> roadMaterials;
    std::vector<Ref<Material>> terrainMaterials;
    Gradient mistColor;
    Gradient terrainSpecular;
    Ref<ProceduralSky::RainEffect> rainParticles;
    Ref<Lightning> lightning;
    Ref<ReflectionProbe> reflectionProbe;
    Ref<GameObject> planarReflectionCamera;
    float _lastMistIntensity = 0.0f, _lastCloudIntensity = 0.0f, _lastRainIntensity = 0.0f;
    float defCloudCoverage = 0.0f, defCloudColoring = 0.0f, defCloudAttenuation = 0.0f;
    float lightInstensity = 0.0f;
    float ambientIntensity = 0.0f, _ambientIntensity = 0.0f;
    float lightVisibility = 0.0f, truckReflectionIntensity = 0.0f, fogginess = 0.0f,
          rainLightMultiplier = 0.0f;
    float _decalMultiplier = 0.0f, reflectionInstensity = 0.0f;
    bool isRainSet = false;
    Color _mistColor;
    std::vector<Ref<MapMaterials>> mapMaterials;
    bool realTimeReflection = true;
    bool realTimeRainDrops = true;
    bool isRainMaterialSet = false;
    Ref<Transform> closeMistTransform;
    Ref<Material> closeMist;
    float _rainAmbientMultiplier = 0.0f;
    float closeMistIntensity = 0.2f;
    Ref<Material> MapTextMaterial;

    // ---- Rain rig and light materials ----
    bool isHeadLightOn = false, isReverse = false;
    float headLightIntensity = 0.0f;
    bool interiorLightOn = false;
    float interiorLightIntensity = 0.0f;
    float maxCloudDarkness = 0.0f, maxRainCloudCoverage = 0.0f, maxCloseMist = 0.0f;
    Ref<ParticleSystem> puddlesEmission, splashEmission;
    Ref<GameObject> rainSystem, dropWipers, tireParticles, puddles, tireParticless;

    // SkyRole, SkySettingsRole, SkyLightsRole.
    bool isDay() const override { return isDayValue; }
    float hour() const override { return hourValue; }
    void SetCloudQuality(int quality, float opacity) override;
    void SetPostProcess(bool isOn) override;
    void SetRainDrops(std::string_view quality) override;
    void SetNoRainArea(bool inNoRain) override;
    void SetTrailerRainParticles() override;

    // Weather and time of day.
    void UpdateSkyValues(bool forced);
    void SetNextWeather();
    static std::vector<int>& reshuffle(std::vector<int>& list);
    void ResetSky();
    void StartRain();
    void StopRain();
    void SetTime();
    void SetRain();
    void SetCloudy();
    void SetMist();
    // Builds the lottery from `weatherContitions` (logs once when it has no ticket).
    void BuildLottery();

    // Road wetness and shaders.
    void SetRoadWetness(float rain, bool instantly);
    void SetDryShaderInstantly();
    void SetMapMaterials(bool add, Ref<MapMaterials> mm);
    void SetRealTimeReflection(bool isOn);
    void UpdateShaderPropertyIds();
    // The shader name of a road material's kind for a state (transparent by its current shader).
    std::string RoadShaderName(const Material& material, RoadShader state) const;
    void ApplyRoadShader(RoadShader state);
    // Switches the chunks' day and night objects (and the globals that follow them).
    void SwitchDayNight(bool day);

    // Rain rig and light materials.
    void SetRainItems(bool enableRain);
    void SetHeadlightIntensity(bool isLowBeam, bool isInterior);
    void SetHeadLightValues();

    static void Reflect(TypeBuilder<SkyValues>& type);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    struct ShaderIds {
        int rainIntensity = 0, dryOcclusion = 0, drySmoothness = 0, wetRoadSmoothness = 0,
            drySpecularIntensity = 0, cubemapIntensity = 0, colorCubemapIntensity = 0, fresnelIntensity = 0,
            lightDirectionPower = 0, interiorLight = 0, driverEmissive = 0, unlitTreeMultiplier = 0,
            unlitDecalMultiplier = 0, unlitColorRainMultiplier = 0, lightMapAmbient = 0, isNight = 0,
            roadOcclusion = 0, lightMapMultiplier = 0;
        // Material values written at every pass.
        int wetness = 0, planarReflection = 0, puddles = 0, puddleDifference = 0, specular = 0, occlusion = 0,
            mist = 0, drops = 0, intensity = 0;
    };

    // Weather step and its ends.
    void WeatherStep();
    void FinishChange();
    void StepToward(float& value, float target, bool rising);
    void EndRain();
    void StepDrying();
    Coroutine UpdateValues();
    Coroutine SetDryShader();
    // Rendering pass, in its order.
    void RenderingPass(bool forced);
    void ApplyCloud(float c);
    void ApplyMist(float m, float c);
    void ApplyRainChange(float r, float c);
    void ApplyTruckReflection(float r);
    void ApplyRoad();
    void ApplySkyLight();
    void SetCloseMistScale();
    void SetUpRendering();
    void SetRoadValues(float rain, bool wet);
    // Rain rig parts.
    void BuildRainSystem(VehicleController* truck);
    void BuildTruckSpray(VehicleController& truck);
    void RemoveRainItems();
    void ApplyDaySet(float h);
    void ApplyNightSet();
    void ApplyLampColours(float h);
    Color LampColour(float r, float g, float b, float on, float off, float scale) const;
    void ActivateRainWindows(bool on);
    // Neighbours.
    Ref<VehicleController> CurrentTruck() const;
    Ref<TrailerController> CurrentTrailer() const;
    Ref<GameObject> Scene(std::string_view path) const;
    float Slider(std::string_view path) const;
    void SetSlider(std::string_view path, float value) const;
    float Pick(const AnimationCurve& pp, const AnimationCurve& noPP) const;

    // The hour curves' values at one hour (and post-processing setting): a pass at the same hour
    // (a stopped clock) reads them instead of evaluating every curve again.
    struct HourCurves {
        float hour = -1.0f;
        bool postProcessing = true;
        float ray = 0, mie = 0, brightness = 0, contrast = 0, ambient = 0, rainAmbient = 0, visibility = 0,
              light = 0, unlitTree = 0, unlitDecal = 0, lightMapAmbient = 0, terrainOcclusion = 0,
              truckReflection = 0, reflection = 0, roadSmoothness = 0, roadAmbient = 0, roadAmbientRain = 0;
        Color terrainSpecular;
    };
    const HourCurves& CurvesAt(float h);

    ShaderIds ids;
    HourCurves curves;
    std::shared_ptr<const WaitForSeconds> wfs, wfsf;
    RoadShader roadState = RoadShader::Transition;
    bool dryShaderStarted = false;
};

}  // namespace Orvex
