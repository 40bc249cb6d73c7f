#include "driving/UIButtons.h"
#include "engine/render/Light.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "game/GameManager.h"
#include "game/SkyRole.h"
#include "truck/BarLightAnimation.h"
#include "truck/SkyLightsRole.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {

SkyLightsRole* Lights() {
    const Ref<GameManager> manager = GameManager::Instance();
    return manager ? dynamic_cast<SkyLightsRole*>(manager->skyValues.Get()) : nullptr;
}

}  // namespace

// The truck's light switch plays the click and writes the new mode back here.
void UIButtons::Headlights() {
    if (controller) controller->NextLightMode();
}

void UIButtons::TurnOffLights() {
    lightStatus = 2;
    if (controller) controller->NextLightMode();
}

void UIButtons::SetInterior(bool interior) {
    isInterior = interior;
    if (lightStatus == 0 || !vehicle) return;
    const Ref<Transform> spot = vehicle->transform()->Find("Lights/Headlight/Light");
    const Ref<Light> light = spot ? spot->GetComponent<Light>() : Ref<Light>();
    if (!light) return;
    const bool high = lightStatus == 2;
    light->range = high ? 120.0f : 90.0f;
    light->intensity = interior ? (high ? 200.0f : 100.0f) : (high ? 100.0f : 50.0f);
}

// Only the player's truck's bar lamps: other players' trucks and the traffic keep their own.
void UIButtons::BeaconLights() {
    isBeaconOn = !isBeaconOn;
    if (controller)
        for (const Ref<BarLightAnimation>& bar : controller->GetComponentsInChildren<BarLightAnimation>(true))
            if (bar) bar->SetOn(isBeaconOn);
    Shader::SetGlobalFloat("_IsBeaconOn", isBeaconOn ? 1.0f : 0.0f);
}

void UIButtons::InteriorLight() {
    Click();
    interiorLightOn = !interiorLightOn;
    SkyLightsRole* sky = Lights();
    if (!interiorLightOn) {
        if (sky) {
            sky->interiorLightOn = false;
            sky->interiorLightIntensity = 1.0f;
        }
        Shader::SetGlobalFloat("_InteriorLight", 0.0f);
        Shader::SetGlobalFloat("_DriverEmissive", 0.0f);
        intLights.Set(0);
    } else {
        if (sky) sky->interiorLightOn = true;
        intLights.Set(1);
    }
    if (sky) sky->SetHeadLightValues();
    HideOtherButtons();
}

// Disabled after an activation (the controls hidden at the depot, the scene ending): the lights go
// off with the panel.
void UIButtons::OnDisable() {
    if (isSet && controller && controller->lightsMaterial) TurnOffLights();
}

}  // namespace Orvex
