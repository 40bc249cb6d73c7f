/*
 * Prepares the sky component and gives the class's other methods their shared helpers. Awake finds
 * the dome and clock and keeps the dome's starting values before the first pass changes anything;
 * OnEnable then starts the coroutines that carry on the work. The lookup helpers return an empty
 * reference or zero when something in the scene is missing, so one test covers a whole chain of
 * lookups.
 */
#include "world/SkyValues.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/sky/RainEffect.h"
#include "engine/sky/SkyDome.h"
#include "engine/sky/SkyTime.h"
#include "engine/ui/Slider.h"
#include "game/GameManager.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"
#include "world/Lightning.h"
#include "world/MapMaterials.h"

namespace Orvex {

void WeatherContition::Reflect(TypeBuilder<WeatherContition>& type) {
    type.Field("condition", &WeatherContition::condition)
        .Field("probability", &WeatherContition::probability);
}

// Creation: the sky and its clock, the rendering set-up, a first pass and the lottery.
void SkyValues::Awake() {
    SetFrameSteps(FrameSteps::None);
    // Two wait objects, of 1 s and 0.05 s, are made once so that coroutines can reuse them.
    wfs = std::make_shared<const WaitForSeconds>(1.0f);
    wfsf = std::make_shared<const WaitForSeconds>(0.05f);
    // References set beforehand win; the component lookup on the same object fills in only the
    // empty ones.
    if (!sky) sky = GetComponent<ProceduralSky::SkyDome>();
    if (!time) time = GetComponent<ProceduralSky::SkyTime>();
    if (sky) {
        // The dome's own values are saved before anything below changes them; the two intervals in
        // particular are overwritten with 0 a few lines further on.
        defCloudCoverage = sky->cloudCoverage;
        defCloudColoring = sky->cloudColoring;
        defCloudAttenuation = sky->cloudAttenuation;
        _lUpdateInterval = sky->lightUpdateInterval;
        _aUpdateInterval = sky->ambientUpdateInterval;
    }
    SetUpRendering();
    if (sky) sky->lightUpdateInterval = sky->ambientUpdateInterval = 0.0f;
    UpdateSkyValues(false);
    BuildLottery();
    // SetNextWeather runs last, with the lottery built and the current weather known to be Clear.
    currentWeather = Condition::Clear;
    SetNextWeather();
}

void SkyValues::OnEnable() {
    // The dry-shader routine belongs to creation; the loop to every enable.
    if (!dryShaderStarted) {
        // Raised before the start, so switching the component off and on again does not run the
        // routine twice.
        dryShaderStarted = true;
        StartCoroutine(SetDryShader());
    }
    // With fastUptade set, every enable puts both intervals back to 0.
    if (fastUptade && sky) sky->lightUpdateInterval = sky->ambientUpdateInterval = 0.0f;
    StartCoroutine(UpdateValues());
}

// Asks the game manager on each call, so a change of truck is seen at once; empty without a game
// manager.
Ref<VehicleController> SkyValues::CurrentTruck() const {
    const Ref<GameManager> game = GameManager::Instance();
    return game ? RefCast<VehicleController>(game->currentPlayer) : Ref<VehicleController>();
}

// Empty without a truck; otherwise whatever trailer the truck holds now, which may also be empty.
Ref<TrailerController> SkyValues::CurrentTrailer() const {
    const Ref<VehicleController> truck = CurrentTruck();
    return truck ? truck->trailerController : Ref<TrailerController>();
}

Ref<GameObject> SkyValues::Scene(std::string_view path) const {
    return GameObject::Find(path);
}

// Returns 0 when the object or its slider is missing, which a caller cannot tell from a slider
// that stands at 0. The :: prefix is needed because this method's name hides the slider class
// inside SkyValues.
float SkyValues::Slider(std::string_view path) const {
    const Ref<GameObject> object = Scene(path);
    const Ref<::Slider> slider = object ? object->GetComponent<::Slider>() : Ref<::Slider>();
    return slider ? slider->value() : 0.0f;
}

// Moves the slider without raising its change event, so a value written from code does not trigger
// the handlers that react to the user.
void SkyValues::SetSlider(std::string_view path, float value) const {
    const Ref<GameObject> object = Scene(path);
    if (const Ref<::Slider> slider = object ? object->GetComponent<::Slider>() : Ref<::Slider>())
        slider->SetValueWithoutNotify(value);
}

// Evaluates one curve of the pair at the current hour, not at an hour passed in.
float SkyValues::Pick(const AnimationCurve& pp, const AnimationCurve& noPP) const {
    return (postProcessing ? pp : noPP).Evaluate(hourValue);
}

void SkyValues::SetCloudQuality(int quality, float opacity) {
    if (!sky) return;
    sky->cloudQuality = quality;
    sky->cloudOpacity = opacity;
}

// Whichever way the flag goes, lowRainDropsIntensity restarts from the current wetness.
void SkyValues::SetNoRainArea(bool inNoRain) {
    noRainArea = inNoRain;
    lowRainDropsIntensity = wetness;
}

// The strings are the names by which the members are reached, so they must stay fixed when a
// member is renamed: hourValue is registered as hour. Some of the members, rainIntensity and the
// lamp materials among them, are declared in the base roles and not in SkyValues.
void SkyValues::Reflect(TypeBuilder<SkyValues>& type) {
    type.Base<Behaviour>()
        .Field("sky", &SkyValues::sky)
        .Field("time", &SkyValues::time)
        .Field("hour", &SkyValues::hourValue)
        .Field("rainIntensity", &SkyValues::rainIntensity)
        .Field("mistIntensity", &SkyValues::mistIntensity)
        .Field("cloudIntensity", &SkyValues::cloudIntensity)
        .Field("weatherContitions", &SkyValues::weatherContitions)
        .Field("fastUptade", &SkyValues::fastUptade)
        .Field("weatherIntensity", &SkyValues::weatherIntensity)
        .Field("weatherChangeSpeed", &SkyValues::weatherChangeSpeed)
        .Field("weatherChangeCurve", &SkyValues::weatherChangeCurve)
        .Field("ray", &SkyValues::ray)
        .Field("mie", &SkyValues::mie)
        .Field("rayNoPP", &SkyValues::rayNoPP)
        .Field("mieNoPP", &SkyValues::mieNoPP)
        .Field("brightness", &SkyValues::brightness)
        .Field("contrast", &SkyValues::contrast)
        .Field("reflection", &SkyValues::reflection)
        .Field("truckReflection", &SkyValues::truckReflection)
        .Field("truckReflectionNoPP", &SkyValues::truckReflectionNoPP)
        .Field("rainAmbientMultiplier", &SkyValues::rainAmbientMultiplier)
        .Field("lightIntensity", &SkyValues::lightIntensity)
        .Field("ambientMultiplier", &SkyValues::ambientMultiplier)
        .Field("lightVisibilityMultiplier", &SkyValues::lightVisibilityMultiplier)
        .Field("planarReflection", &SkyValues::planarReflection)
        .Field("puddleReflection", &SkyValues::puddleReflection)
        .Field("roadReflection", &SkyValues::roadReflection)
        .Field("roadAmbient", &SkyValues::roadAmbient)
        .Field("roadAmbientRain", &SkyValues::roadAmbientRain)
        .Field("roadSmoothness", &SkyValues::roadSmoothness)
        .Field("roadMaterials", &SkyValues::roadMaterials)
        .Field("mistColor", &SkyValues::mistColor)
        .Field("terrainMaterials", &SkyValues::terrainMaterials)
        .Field("terrainSpecular", &SkyValues::terrainSpecular)
        .Field("terrainOcclusionValue", &SkyValues::terrainOcclusionValue)
        .Field("unlitTreeMultiplier", &SkyValues::unlitTreeMultiplier)
        .Field("unlitDecalMultiplier", &SkyValues::unlitDecalMultiplier)
        .Field("lightMapAmbient", &SkyValues::lightMapAmbient)
        .Field("lightning", &SkyValues::lightning)
        .Field("planarReflectionCamera", &SkyValues::planarReflectionCamera)
        .Field("MapTextMaterial", &SkyValues::MapTextMaterial)
        .Field("headlightLow", &SkyValues::headlightLow)
        .Field("headlightHigh", &SkyValues::headlightHigh)
        .Field("headlightFlare", &SkyValues::headlightFlare)
        .Field("brakeLight", &SkyValues::brakeLight)
        .Field("indicatorLight", &SkyValues::indicatorLight)
        .Field("reverseLight", &SkyValues::reverseLight)
        .Field("headLightColorR", &SkyValues::headLightColorR)
        .Field("headLightColorG", &SkyValues::headLightColorG)
        .Field("headLightColorB", &SkyValues::headLightColorB)
        .Field("headLightHighColorR", &SkyValues::headLightHighColorR)
        .Field("headLightHighColorG", &SkyValues::headLightHighColorG)
        .Field("headLightHighColorB", &SkyValues::headLightHighColorB)
        .Method("StartRain", &SkyValues::StartRain)
        .Method("StopRain", &SkyValues::StopRain)
        .Method("SetTime", &SkyValues::SetTime)
        .Method("SetRain", &SkyValues::SetRain)
        .Method("SetCloudy", &SkyValues::SetCloudy)
        .Method("SetMist", &SkyValues::SetMist)
        .Method("SetRealTimeReflection", &SkyValues::SetRealTimeReflection);
}

}  // namespace Orvex
