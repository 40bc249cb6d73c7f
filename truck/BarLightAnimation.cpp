/*
 * Animates one lamp model by turning reflectors or by flashing two LED groups through their
 * materials. Start finds the parts by name below the component's transform, and Update advances
 * them while isOn holds. SetOn changes isOn and puts the parts into a matching state. Both kinds
 * of animation use the same time counter.
 */
#include "truck/BarLightAnimation.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "truck/SkyLightsRole.h"
#include "truck/TruckHierarchy.h"
#include "truck/TruckScene.h"

namespace Orvex {

namespace {

// Gives null for a missing part, renderer or material. SetBeaconOn accepts that, so a model with
// only one LED group still flashes it.
Ref<Material> OwnMaterialOf(const Ref<Transform>& part) {
    const Ref<Renderer> renderer = part ? part->GetComponent<Renderer>() : Ref<Renderer>();
    return renderer && renderer->sharedMaterial() ? renderer->material() : Ref<Material>();
}

}  // namespace

void BarLightAnimation::Start() {
    const Ref<Transform> self = transform();
    switch (type) {
        case AnimationType::LedStrobe:
            lsl = OwnMaterialOf(TruckHierarchy::FindDeep(self, "LedStrobe_L_Lights"));
            lsr = OwnMaterialOf(TruckHierarchy::FindDeep(self, "LedStrobe_R_Lights"));
            break;
        case AnimationType::BeaconLight2:
            rotateLight1 = TruckHierarchy::FindDeep(self, "BeaconLight2_Metal1");
            rotateLight2 = TruckHierarchy::FindDeep(self, "BeaconLight2_Metal2");
            rotateLight3 = TruckHierarchy::FindDeep(self, "BeaconLight2_Metal3");
            rotateLight4 = TruckHierarchy::FindDeep(self, "BeaconLight2_Metal4");
            break;
        case AnimationType::BeaconLight:
            rotateLight1 = TruckHierarchy::FindDeep(self, "BeaconLight_Metal");
            // Spreads the first turn of neighbouring beacons: a start at -0.4 waits for more than
            // 0.45 s, while a start at 0.3 turns on the next frame.
            time = Random::Range(-BeaconPhaseSeconds, BeaconPhaseSeconds);
            break;
    }
}

void BarLightAnimation::Update() {
    if (!isOn) return;
    const float dt = Time::deltaTime();
    if (type == AnimationType::LedStrobe) {
        StepStrobe(dt);
        return;
    }
    time += dt;
    // At most one turn happens per frame and the remainder is dropped. With frames of 0.02 s the
    // turn comes at 0.06 s, the first sum above 0.05.
    if (time > StepSeconds) {
        TurnReflectors();
        time = 0.0f;
    }
}

void BarLightAnimation::TurnReflectors() {
    // Start fills only the reflectors its type has, so the others stay null and are passed over.
    for (const Ref<Transform>& reflector : {rotateLight1, rotateLight2, rotateLight3, rotateLight4})
        if (reflector) reflector->Rotate(Vector3::forward, speed, Space::Self);
}

void BarLightAnimation::StepStrobe(float dt) {
    time += dt;
    time2 += dt;
    if (time > StepSeconds) {
        isLedOn = !isLedOn;
        SetBeaconOn(forLeft ? lsl : lsr, isLedOn);
        time = 0.0f;
    }
    // The toggling may have left the current side lit, and it will not be touched again until its
    // next turn, so both sides go dark before the turn passes over.
    if (time2 > StrobeSideSeconds) {
        SetBeaconOn(lsl, false);
        SetBeaconOn(lsr, false);
        time2 = 0.0f;
        forLeft = !forLeft;
    }
}

void BarLightAnimation::SetBeaconOn(const Ref<Material>& side, bool on) {
    if (side) side->SetFloat("_IsBeaconOn", on ? 1.0f : 0.0f);
}

void BarLightAnimation::SetOn(bool on) {
    isOn = on;
    // Both sides go dark in either direction. Once isOn is false Update returns early and nothing
    // else would put out a lit LED; when switched on, the next steps light them again.
    if (type == AnimationType::LedStrobe) {
        SetBeaconOn(lsl, false);
        SetBeaconOn(lsr, false);
    } else if (type == AnimationType::BeaconLight) {
        if (const Ref<SkyLightsRole> sky = TruckScene::Sky()) sky->updateHeadLightIntensity = true;
        if (const Ref<Transform> projection = transform()->Find("Projection"))
            projection->gameObject()->SetActive(on);
        time = Random::Range(-BeaconPhaseSeconds, BeaconPhaseSeconds);
    }
}

void BarLightAnimation::Reflect(TypeBuilder<BarLightAnimation>& type) {
    type.Base<Behaviour>()
        .Field("type", &BarLightAnimation::type)
        .Field("speed", &BarLightAnimation::speed)
        .Field("isOn", &BarLightAnimation::isOn)
        .Method("SetOn", &BarLightAnimation::SetOn);
}

}  // namespace Orvex
