// The trailer's lights, metallic paint, dirt and dust, rain emitters, coupling plate, guide line
// and wheel dressing (part of TrailerController).
#include <algorithm>
#include <cmath>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleWheel.h"
#include "engine/vehicle/WheelSet.h"
#include "truck/CabPanelRole.h"
#include "truck/ConfigNotation.h"
#include "truck/TrailerController.h"
#include "truck/TrailerScene.h"
#include "truck/TruckScene.h"
#include "truck/VehicleController.h"
#include "truck/WheelsList.h"

namespace Orvex {

namespace {

constexpr const char* WheelParts = "Vehicle/Trailer/Common/Wheels/Parts/";
// These five floats are driven on the lamp material. LightObjects lists the scene objects that go
// with them, and there are only four because low beam and brake share Lights/Rear.
constexpr const char* LampValues[] = {"LowBeamIntensity", "BrakeIntensity", "ReverseIntensity",
                                      "LeftIndicatorIntensity", "RightIndicatorIntensity"};
constexpr const char* LightObjects[] = {"Lights/Rear", "Lights/Reverse", "Lights/Indicator/Left",
                                        "Lights/Indicator/Right"};
// The order matters: SetNavPoints takes these as start, middle and end of the guide line.
constexpr const char* NavPoints[] = {"UIRender/TrailerNav/Spline/CP0000", "UIRender/TrailerNav/Spline/CP0001",
                                     "UIRender/TrailerNav/Spline/CP0002"};
constexpr float LampOn = 2.0f;

// A global shader float is a single value shared by all materials that read the name, so the last
// trailer to publish its dirt sets it for all of them.
void Publish(const char* name, float value) {
    Shader::SetGlobalFloat(name, value);
}

// The root must not be null. A missing path gives an empty Ref, which SetActiveIfPresent ignores,
// so callers can chain the two without a check.
Ref<GameObject> ChildObject(const Ref<Transform>& root, std::string_view path) {
    const Ref<Transform> found = root->Find(path);
    return found ? found->gameObject() : Ref<GameObject>();
}

void SetActiveIfPresent(const Ref<GameObject>& object, bool value) {
    if (object) object->SetActive(value);
}

// "_Metallic" and, with a colour text, "_BaseColor" on the renderer's own material.
void Paint(const Ref<Transform>& part, float metallic, const std::string& colour, std::string_view field) {
    const Ref<Renderer> renderer = part ? part->GetComponent<Renderer>() : Ref<Renderer>();
    if (!renderer || !renderer->sharedMaterial()) return;
    // The existence test above reads the shared material, while the writes go to the renderer's
    // own one, so other wheels using the same shared material keep their paint.
    const Ref<Material> own = renderer->material();
    own->SetFloat("_Metallic", metallic);
    // Text that does not parse leaves the base colour as it was; the metallic value has been set
    // by then either way.
    if (const auto parsed = ConfigNotation::ParseColor(colour, field)) own->SetColor("_BaseColor", *parsed);
}

// Gives an empty Ref when the model root or the path is missing, so the caller must test the
// result before using it.
Ref<GameObject> CopyChild(const Ref<Transform>& models, std::string_view path, const Ref<Transform>& parent,
                          std::string name) {
    const Ref<Transform> model = models ? models->Find(path) : Ref<Transform>();
    if (!model) return {};
    const Ref<GameObject> copy = Instantiate(model->gameObject(), parent);
    if (copy) copy->SetName(std::move(name));
    return copy;
}

}  // namespace

// Lights -----------------------------------------------------------------------------------------

void TrailerController::SetLightsMaterial() {
    const Ref<Transform> chassis = transform()->Find("Chassis");
    if (!chassis) return;
    for (const Ref<Renderer>& renderer : chassis->GetComponentsInChildren<Renderer>(true))
        for (const Ref<Material>& material : renderer->sharedMaterials())
            if (material && material->name() == "Lights") {
                lightsTrailerMaterial = material;
                return;
            }
}

// Any mode other than 0 gives the same full low beam; the mode number makes no further difference
// here.
void TrailerController::SetLightsMode(int lightsMode) {
    SetActiveIfPresent(ChildObject(transform(), "Lights/Rear"), lightsMode != 0);
    if (lightsTrailerMaterial)
        lightsTrailerMaterial->SetFloat("LowBeamIntensity", lightsMode != 0 ? LampOn : 0.0f);
}

// Clears both halves of each lamp, the material glow and the projector object, since either would
// keep showing by itself.
void TrailerController::TurnOffLights() {
    if (lightsTrailerMaterial)
        for (const char* value : LampValues) lightsTrailerMaterial->SetFloat(value, 0.0f);
    for (const char* path : LightObjects) SetActiveIfPresent(ChildObject(transform(), path), false);
}

// Called from Connect once the joint is set. The panel receives the projector objects so that it
// can switch them itself, and a lamp the trailer lacks arrives there as an empty Ref. The last two
// blocks bring the lamps in line with the state the truck is already in.
void TrailerController::HandLightsToPanel(VehicleController& truck) {
    const Ref<Transform> self = transform();
    const Ref<CabPanelRole> panel = TruckScene::Panel();
    if (panel) {
        panel->trailerBrakeProjector = ChildObject(self, "Lights/Rear");
        panel->trailerReverseProjector = ChildObject(self, "Lights/Reverse");
        panel->trailerIndicatorLeftProjector = ChildObject(self, "Lights/Indicator/Left");
        panel->trailerIndicatorRightProjector = ChildObject(self, "Lights/Indicator/Right");
    }
    // Each lamp group gets its own stencil value so overlapping projections of two trailers never
    // mix; one draw per renderer.
    for (const char* path : {"Lights/Rear/Left", "Lights/Reverse/Left", "Lights/Indicator/Left"}) {
        const Ref<Transform> lamp = self->Find(path);
        const Ref<Renderer> renderer = lamp ? lamp->GetComponent<Renderer>() : Ref<Renderer>();
        if (!renderer) continue;
        // The value sits in a per-renderer property block, so the material shared with other
        // renderers is not changed.
        MaterialPropertyBlock block;
        block.SetInt("_StencilRef", Random::Range(2, 100));
        renderer->SetPropertyBlock(block);
    }
    // CouplingBranch couples with the gear at 0 or below, so the truck is often already in reverse
    // here and the reverse lamp has to be lit now.
    if (truck.gear == -1 && truck.engineWorking == 1) {
        if (lightsTrailerMaterial) lightsTrailerMaterial->SetFloat("ReverseIntensity", LampOn);
        SetActiveIfPresent(ChildObject(self, "Lights/Reverse"), true);
    }
    if (panel && panel->lightStatus != 0) {
        if (lightsTrailerMaterial) lightsTrailerMaterial->SetFloat("LowBeamIntensity", LampOn);
        SetActiveIfPresent(panel->trailerBrakeProjector, true);
    }
}

// Paint and dirt ---------------------------------------------------------------------------------

void TrailerController::MetallicPaintStep() {
    if (!isMetallic) return;
    const Ref<VehicleController> truck = CurrentTruck();
    // The angle advances on each call in proportion to speed: a speed of 30 turns it by -0.9
    // degrees. Without a truck it stands still.
    materialRotationVal += (truck ? truck->speed : 0.0f) * -0.03f;
    // A full turn looks the same as none, so the angle restarts at 0 once it passes 360 either way
    // and stays bounded.
    if (materialRotationVal < -360.0f || materialRotationVal > 360.0f) materialRotationVal = 0.0f;
    materialRotation = Quaternion::AngleAxis(materialRotationVal, Vector3::up);
    materialMatrix = Matrix4x4::TRS(Vector3(), materialRotation, Vector3::one);
    if (ColorMaterial) ColorMaterial->SetMatrix("_Rotation", materialMatrix);
}

// CoupledBranch calls this about every half second with the speed in km/h, so the rates below are
// per step, not per second. Three phases exclude each other by early return: rain, drying after
// rain, and dry running. Dry running begins only after the wait that follows drying. Changed
// values are published to the shaders at once.
void TrailerController::DirtStep(float s) {
    if (isRaining) {
        const bool wasLow = dirtiness <= 0.5f;
        const float v = Mathf::Clamp(s, 5.0f, 120.0f);
        // In rain the dirt settles around 0.5 from either side. At 60 km/h a value of 0.5 rises by
        // 0.0024 to 0.5024, and the next step takes off 0.006, giving 0.4964. The clamp keeps a
        // standing trailer changing at the 5 km/h rate.
        dirtiness += dirtiness > 0.5f ? -v * 0.0001f : v * 0.00004f;
        Publish("_TrailerDirtiness", dirtiness);
        if (dustiness > 0.0f) {
            // Rain washes dust off by 0.06 per step at 60 km/h and by 0.005 below 5 km/h, never
            // under zero.
            dustiness = std::max(0.0f, dustiness - (s >= 5.0f ? std::min(s, 120.0f) * 0.001f : 0.005f));
            Publish("_TrailerDustiness", dustiness);
        }
        // The base value follows the dirt only on steps that started at 0.5 or below, so the steps
        // that wash dirt off do not lower it.
        if (wasLow) orgDirtiness = dirtiness;
        return;
    }
    // After rain the dirt climbs to exactly 1. From 0.5 that takes 334 steps, close to three
    // minutes at two steps a second. Reaching 1 ends the phase and notes the sky hour from which
    // the drying wait is measured.
    if (rained && dirtiness < 1.0f) {
        dirtiness += 0.0015f;
        if (dirtiness >= 1.0f) {
            dirtiness = 1.0f;
            rained = false;
            dirtDriedHour = TrailerScene::SkyHour();
        }
        Publish("_TrailerDirtiness", dirtiness);
        if (dustiness > 0.0f) {
            dustiness = std::max(0.0f, dustiness - 0.1f);
            Publish("_TrailerDustiness", dustiness);
        }
        orgDirtiness = dirtiness;
        return;
    }
    if (!dried) {
        // Half an hour of sky time, across midnight too.
        if (Mathf::Repeat(TrailerScene::SkyHour() - dirtDriedHour, 24.0f) <= 0.5f) return;
        dried = true;
    }
    // Dust gathers only while moving, by 0.003 per step at 60 km/h, and stops growing once it is
    // past 1.5.
    if (dustiness <= 1.5f && s > 1.0f) {
        dustiness += s * 0.00005f;
        Publish("_TrailerDustiness", dustiness);
    }
    if (dirtiness > 0.9f) {
        // The dirt is worked out afresh from the base, so repeated steps do not add up. With a
        // base of 1, dust of 0.5 gives 0.96; at dust of about 1.25 the dirt reaches 0.9 and this
        // adjustment stops.
        dirtiness = orgDirtiness - dustiness / 12.5f;
        Publish("_TrailerDirtiness", dirtiness);
    }
}

// Rain emitters, plate and guide -----------------------------------------------------------------

void TrailerController::SetRainSplashPosition(bool /*isFront*/) {
    if (!rainSplashLeft || !rainSplashRight) return;
    const VehiclePhysics::WheelSet* set = vehicleController ? vehicleController->wheelSet() : nullptr;
    const std::size_t count = set ? set->wheels().size() : 0;
    const Ref<VehiclePhysics::VehicleWheel> left =
        count >= 2 ? set->wheels()[count - 2] : Ref<VehiclePhysics::VehicleWheel>();
    const Ref<VehiclePhysics::VehicleWheel> right =
        count >= 2 ? set->wheels()[count - 1] : Ref<VehiclePhysics::VehicleWheel>();
    if (!left || !right) return;
    // The emitters are off while they move and come back on only when both, and the mist, are in
    // place.
    rainSplashLeft->gameObject()->SetActive(false);
    rainSplashRight->gameObject()->SetActive(false);
    for (const auto& [splash, wheel] : {std::pair{rainSplashLeft, left}, std::pair{rainSplashRight, right}}) {
        splash->SetPosition(wheel->transform()->position());
        Vector3 local = splash->localPosition();
        // The wheel supplies x and z; the height is fixed at 0.5 in the parent's frame, whatever
        // the wheel's own height.
        local.y = 0.5f;
        splash->SetLocalPosition(local);
    }
    if (rainMist) {
        Vector3 local = rainMist->localPosition();
        local.y = 0.5f;
        // The mist keeps its own x and takes its z from the left splash, so this has to follow the
        // loop that places it.
        local.z = rainSplashLeft->localPosition().z;
        rainMist->SetLocalPosition(local);
    }
    rainSplashLeft->gameObject()->SetActive(true);
    rainSplashRight->gameObject()->SetActive(true);
}

// Shrinks the coupling plate over several frames and hides it once, after which plateIsShown stops
// further work. CoupledBranch calls it with true, and CouplingBranch with false when the truck is
// far away, which shrinks it at half the rate.
void TrailerController::PlateStep(bool attached) {
    if (!plateIsShown) return;
    const float rate = attached ? 10.0f : 5.0f;
    // Each call covers a share of what is left. Attached at 0.02 s per frame the share is 0.2, so
    // a size of 1 goes to 0.8, 0.64 and so on, and falls below 0.1 on the eleventh call. Capping
    // the share at 1 prevents overshoot on a long frame.
    plateSize = Mathf::Lerp(plateSize, 0.0f, std::min(Time::deltaTime() * rate, 1.0f));
    if (plate) plate->SetLocalScale(Vector3::one * plateSize);
    if (plateSize >= 0.1f) return;
    if (!attached && plateMaterial) plateMaterial->SetColor("_Color", Color{1.0f, 0.0f, 0.0f, 1.0f});
    SetActiveIfPresent(TrailerScene::Under("Misc", "UIRender/PlateRender"), false);
    SetActiveIfPresent(TrailerScene::Ui("Other/TrailerPlate"), false);
    if (plate) plate->gameObject()->SetActive(false);
    if (attached) plateSize = 0.0f;
    plateIsShown = false;
}

// The argument serves as a yes or no: when set, the line ends at this trailer's own transform,
// otherwise at loadArea. The three points are looked up once and stored only if all are found, so
// the code below can use them unchecked.
void TrailerController::SetNavPoints(Ref<Transform> toTrailer) {
    if (!navStartPoint || !navMidPoint || !navEndPoint) {
        const Ref<GameObject> points[] = {TrailerScene::Under("Misc", NavPoints[0]),
                                          TrailerScene::Under("Misc", NavPoints[1]),
                                          TrailerScene::Under("Misc", NavPoints[2])};
        for (const Ref<GameObject>& point : points)
            if (!point) return;
        navStartPoint = points[0]->transform();
        navMidPoint = points[1]->transform();
        navEndPoint = points[2]->transform();
    }
    const Ref<VehicleController> truck = CurrentTruck();
    const Ref<Transform> end = toTrailer ? transform() : loadArea;
    if (end) navEndPoint->SetPosition(end->position());
    if (truck) navStartPoint->SetPosition(truck->transform()->position());
    navMidPoint->SetPosition((navStartPoint->position() + navEndPoint->position()) * 0.5f);
    Track(StartCoroutine(NavEndRoutine(std::move(toTrailer))));
}

// Sets the end point again after a second, so a target that moved in the meantime is followed.
// NavStep moves the start and middle but not the end.
Coroutine TrailerController::NavEndRoutine(Ref<Transform> toTrailer) {
    co_await WaitForSeconds(1.0f);
    const Ref<Transform> end = toTrailer ? transform() : loadArea;
    if (end && navEndPoint) navEndPoint->SetPosition(end->position());
}

void TrailerController::NavStep() {
    if (!showNav) return;
    stime += Time::deltaTime();
    if (stime < 0.3f) return;
    // The timer restarts before the null checks, so a missing truck or point is tried again only
    // after another 0.3 s.
    stime = 0.0f;
    const Ref<VehicleController> truck = CurrentTruck();
    if (!truck || !navStartPoint || !navMidPoint || !navEndPoint) return;
    const Ref<Transform> cab = truck->transform();
    // The line starts 5 units behind the cab's origin, and its middle is shifted up and to the
    // world's left to give it a bend.
    navStartPoint->SetPosition(cab->position() - cab->forward() * 5.0f);
    navMidPoint->SetPosition((navStartPoint->position() + navEndPoint->position()) * 0.5f +
                             Vector3::up * 5.0f + Vector3::left * 5.0f);
}

// Wheels -----------------------------------------------------------------------------------------

void TrailerController::LoadWheel(Ref<Transform> parent, Ref<Transform> wheelModels,
                                  const Zqt::WheelData& data) {
    if (!parent || !wheelModels) return;
    const Ref<GameObject> rim = CopyChild(wheelModels, data.Name, parent, "Rim");
    const Ref<GameObject> tyre = CopyChild(wheelModels, "Tyres/" + data.Tyre, parent, "Tyre");
    const Ref<GameObject> shadow =
        CopyChild(wheelModels, "Tyres.LOD/" + data.Tyre + ".LOD", parent, "TyreShadowCaster");
    if (!rim || !tyre || !shadow) {
        Log::Error("TrailerController", "the wheel models have no \"{0}\" rim or \"{1}\" tyre", data.Name,
                   data.Tyre);
        return;
    }
    for (int i = 0; i < shadow->transform()->childCount(); ++i) {
        const Ref<Transform> child = shadow->transform()->GetChild(i);
        // The low-detail copy casts the shadow but is not drawn itself, so it does not show
        // through the visible tyre.
        for (const Ref<Renderer>& renderer : child->GetComponents<Renderer>())
            renderer->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
        child->gameObject()->SetLayer(0);
    }
    shadow->SetActive(true);
    // Variants are gathered first and destroyed afterwards, because immediate destruction would
    // shift the child indices during the loop.
    std::vector<Ref<GameObject>> unused;
    for (int i = 0; i < tyre->transform()->childCount(); ++i) {
        const Ref<GameObject> variant = tyre->transform()->GetChild(i)->gameObject();
        if (variant->name() != data.Tyre && !variant->name().starts_with("Items")) unused.push_back(variant);
    }
    for (const Ref<GameObject>& variant : unused) Object::DestroyImmediate(variant);
    const Quaternion turn =
        parent->localPosition().x < 0.0f ? Quaternion::Euler(0, 180, 0) : Quaternion::identity;
    for (const Ref<GameObject>& part : {rim, tyre, shadow}) part->transform()->SetLocalRotation(turn);
    Paint(rim->transform()->Find("Main"), data.MetallicMiddle, data.ColorMiddle, "WheelData.ColorMiddle");
    Paint(rim->transform()->Find("Frame"), data.MetallicFrame, data.ColorFrame, "WheelData.ColorFrame");
    for (const Zqt::WheelDetails& detail : data.Details) {
        const Ref<Transform> slot = detail.Name == "TyreItems"
                                        ? tyre->transform()->Find("Items")
                                        : rim->transform()->Find("Items/" + detail.Name);
        Ref<Transform> item;
        // Nuts and hubs already belong to the rim model, for example under Items/Nuts/Nuts, so
        // they are just painted. Other selections are loaded as assets into their slot, and
        // without a slot nothing is made.
        if (detail.Selected == "Nuts" || detail.Selected == "Hubs") {
            item = rim->transform()->Find("Items/" + detail.Selected + "/" + detail.Selected);
        } else if (slot) {
            const Ref<GameObject> made = AssetSystem::Instantiate(WheelParts + detail.Selected, slot);
            if (made) {
                // The rename comes before the placeholder search below, so a search for the
                // selected name finds the placeholder and not this new copy.
                made->SetName("SelectedItem");
                item = made->transform();
                if (detail.Name == "HubCovers")
                    if (const Ref<Transform> placeholder = slot->Find(detail.Selected))
                        item->SetPositionAndRotation(placeholder->position(), placeholder->rotation());
            }
        }
        if (item) Paint(item, detail.Metallic, detail.Color, "WheelDetails.Color");
    }
}

}  // namespace Orvex
