/*
 * Applies one headlight mode, 0 off, 1 low beam or 2 high beam, to the lamp and trailer materials,
 * the dashboard, the scene light and the sky. The cab panel stores the mode: stepping reads it
 * there and the setter writes it back. Whatever is absent is skipped and the rest is still
 * updated.
 */
#include <algorithm>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "truck/CabPanelRole.h"
#include "truck/Interior.h"
#include "truck/SkyLightsRole.h"
#include "truck/TrailerController.h"
#include "truck/TruckScene.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {
constexpr float LampOn = 2.0f;
}  // namespace

// Steps 0, 1, 2 and back to 0. Without a panel the old mode counts as 0, so the result is low
// beam.
void VehicleController::NextLightMode() {
    const Ref<CabPanelRole> panel = TruckScene::Panel();
    if (panel) panel->PlayClick();
    SetHeadlightsMode(((panel ? panel->lightStatus : 0) + 1) % 3);
}

void VehicleController::SetHeadlightsMode(int mode) {
    // Clamping comes before the narrowing cast, so -1 becomes 0 and not 255.
    mode = std::clamp(mode, 0, 2);
    const Ref<CabPanelRole> panel = TruckScene::Panel();
    if (panel) panel->lightStatus = std::uint8_t(mode);
    const float low = mode >= 1 ? LampOn : 0.0f;
    // High beam keeps the low lamps lit: mode 2 sets both values to 2.0, mode 1 only the low one.
    const float high = mode == 2 ? LampOn : 0.0f;
    if (lightsMaterial) {
        lightsMaterial->SetFloat("LowBeamIntensity", low);
        lightsMaterial->SetFloat("HighBeamIntensity", high);
    }
    if (interior) {
        interior->SetDashboardMaterial("LowBeamIntensity", low);
        interior->SetDashboardMaterial("HighBeamIntensity", high);
    }
    if (trailerController && trailerController->lightsTrailerMaterial)
        trailerController->lightsTrailerMaterial->SetFloat("LowBeamIntensity", low);
    const Ref<Transform> root = vehicleController ? vehicleController->transform() : transform();
    if (const Ref<Transform> headlight = root->Find("Lights/Headlight")) {
        headlight->gameObject()->SetActive(mode != 0);
        if (const Ref<Transform> spot = headlight->Find("Light"))
            if (const Ref<Light> light = spot->GetComponent<Light>(); light && mode != 0)
                light->range = mode == 2 ? 120.0f : 90.0f;
    }
    if (const Ref<SkyLightsRole> sky = TruckScene::Sky()) {
        sky->isHeadLightOn = mode != 0;
        if (mode != 0) sky->SetHeadlightIntensity(mode == 1, panel && panel->isInterior);
    }
}

void VehicleController::SetWiperSpeed(int speed) {
    wiperSpeed = std::clamp(speed, 0, 3);
}

}  // namespace Orvex
