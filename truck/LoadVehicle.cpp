/*
 * Assembles a vehicle from its configuration texts. Load parses them into records, hands these to
 * the driving layer, then selects the parts and sets up materials, lights and panel controls. The
 * helpers read the members Load has filled, so the records, the scene name and the truck object
 * must be in place before they run. isCLDVehicle decides whether the steps for configurable trucks
 * take place. The cab panel and the sky are shared by the scene and are written only for the
 * current truck.
 */
#include "truck/LoadVehicle.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "game/GameManager.h"
#include "truck/CabPanelRole.h"
#include "truck/ConfigNotation.h"
#include "truck/Interior.h"
#include "truck/SkyLightsRole.h"
#include "truck/TruckHierarchy.h"
#include "truck/TruckModelTable.h"
#include "truck/TruckScene.h"
#include "truck/VehicleController.h"
#include "truck/WheelInfo.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "LoadVehicle";

// The text resource at a path, or nothing (a path the resources refuse counts as missing).
std::optional<std::string> TextAt(const std::string& path) {
    // The paths contain brand, model folder and chassis names from the configuration texts, so
    // they are checked before the load.
    if (!Resources::CleanPath(path)) return std::nullopt;
    const Ref<TextAsset> text = Resources::Load<TextAsset>(path);
    if (!text) return std::nullopt;
    return text->text();
}

// Takes off every EventTrigger, as the component may be present more than once. Null is accepted
// because results of GameObject::Find are passed straight in.
void RemoveTouchHandlers(const Ref<GameObject>& object) {
    if (!object) return;
    for (const Ref<EventTrigger>& trigger : object->GetComponents<EventTrigger>())
        Object::DestroyImmediate(trigger);
}

}  // namespace

// Searches by the brand, model and year in jstrk, so the answer fits the truck only after Load has
// parsed truckInfo.
const TruckModelRule& LoadVehicle::Rule() const {
    return TruckModelTable::Find(jstrk.Brand, jstrk.Model, jstrk.Year);
}

// Load sets truck before it looks up the first part. Until then the component's own transform
// serves as the root.
Ref<Transform> LoadVehicle::Root() const {
    return truck ? truck->transform() : transform();
}

// Brand "A" and Path "B" give "Vehicle/Truck/A/B"; Load appends "/Conf" or "/Accessories/" and the
// chassis to it.
std::string LoadVehicle::ModelFolder() const {
    return "Vehicle/Truck/" + jstrk.Brand + "/" + jstrk.Path;
}

// Without a game manager or a current player the vehicle counts as the current one, so a scene
// that has neither still gets its panel and sky set. The cast makes the comparison one between
// role pointers, since a base's address can differ from that of the whole object. A null
// vehicleController never equals a player that is set.
bool LoadVehicle::IsCurrentTruck() const {
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager || !manager->currentPlayer) return true;
    return manager->currentPlayer.Get() == static_cast<TruckRole*>(vehicleController.Get());
}

void LoadVehicle::Load() {
    hasLoaded = true;
    // 1-2: the records.
    if (!vehicleController) vehicleController = GetComponent<VehicleController>();
    sceneName = TruckScene::ActiveSceneName();
    jstrk = JsonClasses::Vehicle::Parse(truckInfo);
    // Other vehicles use truckInfo alone; their remaining texts are not parsed here.
    if (isCLDVehicle) {
        jstrkDetail = JsonClasses::VehicleDetails::Parse(truckDetails);
        jstrkCondition = JsonClasses::VehicleCondition::Parse(truckCondition);
        jstrkGearbox = JsonClasses::VehicleGearBox::Parse(truckGearbox);
        wheels = Zqt::WheelsList::Parse(truckWheels);
        barList = Zqt::BarList::Parse(truckBars);
    }
    // Asked only after vehicleController has been looked up, because the comparison needs it. The
    // later steps use the answer to leave the player's panel and sky alone when another vehicle
    // loads.
    const bool current = IsCurrentTruck();
    const bool welcome = sceneName == TruckScene::Welcome;
    // 3-4: the driving layer keeps the records; the panel shows the power of the current truck.
    if (vehicleController) vehicleController->vehicleJSON = jstrk;
    if (isCLDVehicle) {
        if (const Ref<CabPanelRole> panel = TruckScene::Panel(); panel && current)
            panel->truckHp = float(jstrkDetail.Hp);
        if (vehicleController) vehicleController->vehicleDetailsJSON = jstrkDetail;
        // The path also serves as the field name given to Parse, so it tells which resource a
        // record came from. A chassis without a catalogue leaves accessoriesList as it was.
        const std::string catalogue = ModelFolder() + "/Accessories/" + jstrk.Chassis;
        if (const auto text = TextAt(catalogue))
            accessoriesList = Zqt::AccessoriesList::Parse(*text, catalogue);
    }
    // 5-6: the truck object, the part catalogue and the fuel offset of the chosen engine.
    truck = vehicleController ? vehicleController->gameObject() : gameObject();
    float fuelOffset = 0.0f;
    std::vector<Zqt::WheelData> defaultWheels;
    if (isCLDVehicle) {
        // Recorded before the selection steps below run, so it holds the height the cabin has at
        // the start of the assembly.
        if (const Ref<Transform> cabin = Root()->Find("Cabin")) cabinStartPos = cabin->localPosition().y;
        const std::string confPath = ModelFolder() + "/Conf";
        const auto conf = TextAt(confPath);
        // A missing catalogue becomes an empty TruckData and so ends in the same error branch as
        // one without an engine option.
        const Zqt::TruckData data = conf ? Zqt::TruckData::Parse(*conf, confPath) : Zqt::TruckData{};
        if (const auto lowest = data.LowestEngine()) {
            // The offset is the extra fuel of a stronger engine: never negative. A power below the
            // base engine is an error; one that did not read (0) was reported by the record reader.
            if (jstrkDetail.Hp >= lowest->Hp) {
                // With a lowest engine of 400 hp and a chosen one of 500 hp the offset is 100 *
                // FuelPerHp; the lowest engine itself gets 0.
                fuelOffset = float(jstrkDetail.Hp - lowest->Hp) * FuelPerHp;
            } else if (jstrkDetail.Hp != 0) {
                Log::Error(Tag, "{0}: Hp {1} is below the lowest engine option ({2} hp); no fuel offset",
                           truck->name(), jstrkDetail.Hp, lowest->Hp);
            }
            // Taken whatever the chosen power is: a power below the lowest engine costs the truck
            // its fuel offset but not its default wheels.
            defaultWheels = data.Wheels;
        } else {
            Log::Error(Tag,
                       "{0}: no part catalogue with an engine option at \"{1}\"; no fuel offset and no "
                       "default wheels",
                       truck->name(), confPath);
        }
        // The messages above use the object's earlier name, as the new one is set only here.
        truck->SetName(jstrk.Brand + "-" + jstrk.Model + "-" + jstrk.Chassis);
    }
    // 7: the showroom turns the wheels.
    if (welcome && vehicleController && vehicleController->standardInput)
        vehicleController->standardInput->SetExternalSteer(1.0f);
    // 8: the configurable truck.
    if (isCLDVehicle) {
        // The fallback of 1 means that a setting never stored counts as switched on.
        if (PlayerPrefs::GetInt("Traffic Skins", 1) == 1) _SetSkinShader(!jstrkDetail.Skin.empty());
        ApplyEngineAndGearbox(fuelOffset);
        // The retarder controls belong to the scene's UI and not to this truck, so the showroom
        // and vehicles other than the current one must not disable them.
        if (!jstrkGearbox.HasRetarder && !welcome && current) DisableRetarder();
        ApplyCondition();
        SelectModel();
        SelectCabin();
        SelectInterior();
        LoadWheels(defaultWheels);
        LoadAccessories();
        // Last of the part steps, because it visits the renderers present under Cabin and Chassis
        // at that moment. A part added afterwards would not get the anchor.
        SetReflectionAnchors();
    }
    // 9-12: every vehicle.
    if (const Ref<Transform> interiorObject = Root()->Find("Interior")) {
        if (const Ref<Interior> interior = interiorObject->GetComponent<Interior>()) {
            interior->brand = jstrk.Brand;
            interior->model = jstrk.Model;
            interior->modelYear = jstrk.Year;
        }
    }
    SetLightIntensities();
    if (isCLDVehicle) SetPanelControls();
    if (!welcome) {
        if (current) HandLightsToSky();
        SetStencilRefs();
    }
}

// Writes the chosen engine and gearbox into the physics vehicle. Without a driving layer or a
// physics vehicle nothing is set.
void LoadVehicle::ApplyEngineAndGearbox(float fuelOffset) {
    if (!vehicleController || !vehicleController->vehicleController) return;
    VehiclePhysics::Vehicle& vehicle = *vehicleController->vehicleController;
    VehiclePhysics::Engine& engine = vehicle.engine();
    engine.SetIdleRpmTorque(IdleTorqueShare * jstrkDetail.Torque);
    engine.SetPeakRpmTorque(jstrkDetail.Torque);
    // Added to the value the engine already has, unlike the torque and rpm, which are replaced. A
    // second call on the same engine would add the offset again.
    engine.SetMaxFuelPerRevolution(engine.maxFuelPerRevolution() + fuelOffset);
    engine.SetPeakRpm(jstrkDetail.Rpm);
    // With no ratios in the record the gearbox, the trailer gears and the maximum rpm keep their
    // present values. The torque, fuel and peak rpm above have been set by then.
    if (jstrkGearbox.Ratios.empty()) return;
    const auto solo = ConfigNotation::SplitBySign(jstrkGearbox.Ratios);
    const auto trailer = ConfigNotation::SplitBySign(jstrkGearbox.TrailerRatios);
    // The trailer ratios are only stored on the driving layer; the gearbox itself receives the
    // solo ratios below.
    vehicleController->trailergearRatios = trailer.forward;
    vehicleController->reverseTrailerGearRatios = trailer.reverse;
    vehicleController->trailerStartGear = jstrkGearbox.TrailerStartGear;
    VehiclePhysics::Gearbox& gearbox = vehicle.gearbox();
    gearbox.SetAutoInitialForwardGear(jstrkGearbox.StartGear);
    gearbox.SetFinalDriveRatio(jstrkGearbox.Differential);
    gearbox.SetForwardGearRatios(solo.forward);
    gearbox.SetReverseGearRatios(solo.reverse);
    engine.SetMaxRpm(float(jstrkGearbox.MaxRpm));
}

// Leaves the controls in place but without effect: the button stops reacting, the touch handlers
// go, the picture turns half transparent and the panel's flag is cleared. Each object is looked up
// separately, so a missing one does not stop the others.
void LoadVehicle::DisableRetarder() {
    if (const Ref<GameObject> activate = GameObject::Find("UI/Controller/Right/Retarder/Activate")) {
        if (const Ref<Button> button = activate->GetComponent<Button>()) button->SetInteractable(false);
        RemoveTouchHandlers(activate);
    }
    if (const Ref<GameObject> image = GameObject::Find("UI/Controller/Right/Retarder/Increase/Increase"))
        if (const Ref<Image> tinted = image->GetComponent<Image>()) tinted->color = Color(1, 1, 1, 0.5f);
    RemoveTouchHandlers(GameObject::Find("UI/Controller/Right/Retarder/Increase"));
    if (const Ref<CabPanelRole> panel = TruckScene::Panel()) panel->hasRetarder = false;
}

void LoadVehicle::ApplyCondition() {
    if (!vehicleController) return;
    VehicleController& layer = *vehicleController;
    layer.fuel = jstrkCondition.Fuel;
    // The record holds a share of the tank and fuelLeft the amount: 0.5 with a capacity of 600
    // gives 300.
    layer.fuelLeft = jstrkCondition.Fuel * layer.fuelTankCapacity;
    layer.health = jstrkCondition.Health;
    layer.dirtiness = jstrkCondition.Dirtiness;
    // Starts equal to dirtiness, so the loaded value remains available beside the one in use.
    layer.orgDirtiness = jstrkCondition.Dirtiness;
    layer.dustiness = jstrkCondition.Dustiness;
}

// Applies each pair in two passes that differ in the last argument; the second is reported as the
// LoD one. A failure is logged and the loop goes on, so one unknown item does not cost the truck
// its other accessories. SelectAccessory takes the item before the slot, the reverse of the order
// in the text.
void LoadVehicle::LoadAccessories() {
    for (const auto& pair :
         ConfigNotation::ParseAccessories(jstrkDetail.Accessories, "truckDetails.Accessories")) {
        if (!SelectAccessory(pair.item, pair.type, false))
            Log::Error(Tag, "Acc Error: " + pair.type + "-" + pair.item);
        if (!SelectAccessory(pair.item, pair.type, true))
            Log::Error(Tag, "LoD-Acc: " + pair.type + "-" + pair.item);
    }
}

void LoadVehicle::SetReflectionAnchors() {
    const Ref<Transform> reflection = TruckScene::ProbeAnchor(true);
    // The whole name must match, and a renderer without a material matches nothing.
    const auto named = [](const Ref<MeshRenderer>& renderer, std::string_view name) {
        const Ref<Material> material = renderer->sharedMaterial();
        return material && material->name() == name;
    };
    if (const Ref<Transform> cabin = Root()->Find("Cabin")) {
        for (const Ref<MeshRenderer>& renderer : cabin->GetComponentsInChildren<MeshRenderer>(true)) {
            // Only cabin glass also has its render queue set; cabin lights and both kinds on the
            // chassis just get the anchor.
            if (named(renderer, "Glass")) {
                renderer->material()->SetRenderQueue(2500);
                renderer->probeAnchor = reflection;
            } else if (named(renderer, "Lights")) {
                renderer->probeAnchor = reflection;
            }
        }
    }
    if (const Ref<Transform> chassis = Root()->Find("Chassis")) {
        for (const Ref<MeshRenderer>& renderer : chassis->GetComponentsInChildren<MeshRenderer>(true))
            if (named(renderer, "Glass") || named(renderer, "Lights")) renderer->probeAnchor = reflection;
    }
}

// Park light, low beam and high beam all start at 2 in the showroom and at 0 elsewhere. The choice
// relies on sceneName, which Load sets near its start.
void LoadVehicle::SetLightIntensities() {
    if (!vehicleController || !vehicleController->lightsMaterial) return;
    const float intensity = sceneName == TruckScene::Welcome ? 2.0f : 0.0f;
    for (const char* name : {"ParkIntensity", "LowBeamIntensity", "HighBeamIntensity"})
        vehicleController->lightsMaterial->SetFloat(name, intensity);
}

void LoadVehicle::SetPanelControls() {
    const bool welcome = sceneName == TruckScene::Welcome;
    const Ref<WheelInfo> wheelInfo = truck ? truck->GetComponent<WheelInfo>() : Ref<WheelInfo>();
    const bool liftable = wheelInfo && wheelInfo->hasLiftableWheel();
    // A truck without a WheelInfo counts as having no liftable wheel, so its lift button is
    // disabled too. The button is part of the scene's UI, hence the check for the current truck.
    if (!liftable && !welcome && IsCurrentTruck()) {
        if (const Ref<GameObject> ui = GameObject::Find("UI"))
            if (const Ref<Transform> lift = ui->transform()->Find("Controller/Right/Other/LiftAxle"))
                if (const Ref<Button> button = lift->GetComponent<Button>()) button->SetInteractable(false);
    }
    // Outside the showroom the object moves from the cabin to the root with its world position
    // kept, so from then on it no longer follows the cabin. The path "Cabin/Blake" does not find
    // it after that.
    if (const Ref<GameObject> blake = TruckHierarchy::Object(Root(), "Cabin/Blake")) {
        if (welcome)
            blake->SetActive(false);
        else
            blake->transform()->SetParent(Root(), /*worldPositionStays=*/true);
    }
}

// Looks the lamp materials up by path below this truck's root. A missing part or renderer yields
// null, which is assigned as well, so no material of an earlier truck stays behind in that field.
void LoadVehicle::HandLightsToSky() {
    const Ref<SkyLightsRole> sky = TruckScene::Sky();
    if (!sky) return;
    const auto shared = [this](std::string_view path) {
        const Ref<Transform> found = Root()->Find(path);
        const Ref<Renderer> renderer = found ? found->GetComponent<Renderer>() : Ref<Renderer>();
        return renderer ? renderer->sharedMaterial() : Ref<Material>();
    };
    sky->headlightLow = shared("Lights/Headlight/ProjectionLow");
    sky->headlightHigh = shared("Lights/Headlight/ProjectionHigh");
    sky->brakeLight = shared("Lights/Rear/Left");
    sky->indicatorLight = shared("Lights/Indicator/Left/Front");
    sky->reverseLight = shared("Lights/Reverse/Left");
    sky->headlightFlare = shared("Lights/Headlight/FlareLow/Left");
}

// Every lamp found gets a draw of its own. A missing object, renderer or material skips just that
// lamp.
void LoadVehicle::SetStencilRefs() {
    for (const char* path : {"Lights/Rear/Left", "Lights/Indicator/Left/Front",
                             "Lights/Indicator/Right/Front", "Lights/Reverse/Right"}) {
        const Ref<Transform> found = Root()->Find(path);
        const Ref<Renderer> renderer = found ? found->GetComponent<Renderer>() : Ref<Renderer>();
        if (!renderer || !renderer->sharedMaterial()) continue;
        renderer->material()->SetInt("_StencilRef", Random::Range(2, 100));  // 2 .. 99
    }
}

// The six configuration texts carry Allow::Mods, while the object references, the flags and the
// light colours are registered without it. A changed text takes effect through Load, which does
// the parsing.
void LoadVehicle::Reflect(TypeBuilder<LoadVehicle>& type) {
    type.Base<Behaviour>()
        .Field("isCLDVehicle", &LoadVehicle::isCLDVehicle)
        .Field("truckInfo", &LoadVehicle::truckInfo, Allow::Mods)
        .Field("truckDetails", &LoadVehicle::truckDetails, Allow::Mods)
        .Field("truckCondition", &LoadVehicle::truckCondition, Allow::Mods)
        .Field("truckGearbox", &LoadVehicle::truckGearbox, Allow::Mods)
        .Field("truckWheels", &LoadVehicle::truckWheels, Allow::Mods)
        .Field("truckBars", &LoadVehicle::truckBars, Allow::Mods)
        .Field("vehicleController", &LoadVehicle::vehicleController)
        .Field("truck", &LoadVehicle::truck)
        .Field("hasBars", &LoadVehicle::hasBars)
        .Field("hasLicensePlate", &LoadVehicle::hasLicensePlate)
        .Field("lightColors", &LoadVehicle::lightColors)
        .Method("Load", &LoadVehicle::Load)
        .Method("LoadBars", &LoadVehicle::LoadBars)
        .Method("CabinCombined", &LoadVehicle::CabinCombined)
        .Method("SetShadows", &LoadVehicle::SetShadows);
}

}  // namespace Orvex
