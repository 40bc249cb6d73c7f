/*
 * Sets a vehicle up for driving and applies the player's stored settings to it. Awake collects
 * components, loads a sound template and strengthens a truck's brakes. Start goes on only in the
 * World scene, where it runs the assembly, colours the materials and, for trucks, calls
 * StartTruck. StartTruck records the cab joint's own values, which SetCabinSuspension uses as the
 * base for its offsets. Reflect registers fields by name.
 */
#include "truck/VehicleController.h"

#include <filesystem>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/vehicle/CabJoint.h"
#include "engine/vehicle/RollingFriction.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "foundation/Colors.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "game/TrafficPlayerRole.h"
#include "game/VehicleViewConfigRole.h"
#include "truck/Interior.h"
#include "truck/LoadVehicle.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"

namespace Orvex {

void VehicleController::Awake() {
    // The table is only filled when empty, so texts set beforehand stay.
    if (wrongDirectionGUID.empty()) {
        for (int count = 0; count <= 6; ++count) wrongDirectionGUID[count] = "WRONG DIRECTION!";
        // Counts 7 to 11 show the seconds left, from 5 at 7 down to 1 at 11.
        for (int count = 7; count <= 11; ++count)
            wrongDirectionGUID[count] =
                "WRONG DIRECTION! \n(Respawning in " + std::to_string(12 - count) + " seconds)";
    }
    // 1: the library's components on the same object.
    if (!playerInTraffic) playerInTraffic = GetComponent<TrafficPlayerRole>();
    // Each lookup runs only for an empty reference, so one set beforehand wins over the component
    // found here.
    if (!body) body = GetComponent<Physics::Rigidbody>();
    if (!vehicleController) vehicleController = GetComponent<VehiclePhysics::Vehicle>();
    if (!standardInput) standardInput = GetComponent<VehiclePhysics::StandardInput>();
    if (!vehicleToolkit) vehicleToolkit = GetComponent<VehiclePhysics::VehicleToolkit>();
    if (!rollingFrictionComponent)
        rollingFrictionComponent = GetComponentInChildren<VehiclePhysics::RollingFriction>(true);
    if (standardInput)
        standardInput->SetThrottleAndBrakeMode(
            VehiclePhysics::ThrottleAndBrakeMode::AutomaticForwardAndReverse);
    // 2: the cab interior (no navigation display yet).
    if (!interior) interior = GetComponentInChildren<Interior>(/*includeInactive=*/true);
    // 3: the sound template, when the model has one.
    if (!vehicleAudio) {
        const std::string sound = "Vehicle/Truck/" + brand + "/" + model + "-" + year + "/Common/Sound";
        // The template is optional: without a brand or a file for it, nothing is instantiated and
        // the children are searched instead.
        if (!brand.empty() && std::filesystem::exists(Resources::Folder() / (sound + ".json"))) {
            if (const Ref<GameObject> copy = AssetSystem::Instantiate(sound, transform()))
                vehicleAudio = copy->GetComponent<VehicleAudio>();
        }
        if (!vehicleAudio) vehicleAudio = GetComponentInChildren<VehicleAudio>(/*includeInactive=*/true);
    }
    // 5: trucks get more engine braking and stronger brakes, once per copy (the template's values
    // are the base of every copy).
    if (isTruck()) {
        friction = 600.0f;
        if (vehicleController) {
            // The factor applies to the current torque, so a second pass would compound: 10000
            // becomes 15000, then 22500.
            VehiclePhysics::Brakes& brakes = vehicleController->brakes();
            (void)brakes.SetMaxBrakeTorque(brakes.maxBrakeTorque() * 1.5f);
            (void)brakes.SetHandbrakeTorque(brakes.handbrakeTorque() * 1.5f);
        }
    }
}

void VehicleController::Start() {
    // 1: trucks shown outside the world do not drive.
    if (SceneManager::GetActiveScene().name() != "World") {
        // Leaving here skips the assembly, the colour and the truck set-up, so a truck shown in
        // another scene has no values from StartTruck.
        SetEnabled(false);
        return;
    }
    // 2: the assembly, once, then the stored body colour.
    if (const Ref<LoadVehicle> loader = GetComponent<LoadVehicle>(); loader && !loader->loaded())
        loader->Load();
    LoadCustomizationPrefs();
    // 4: the wheel bumps stay silent until the wheels settle; traffic headlights draw late.
    if (vehicleAudio) {
        // With both limits at 0 each bump comes out at volume 0, which PlayOneTime rejects before
        // it creates an object.
        vehicleAudio->minBumpVolume = 0.0f;
        vehicleAudio->maxBumpVolume = 0.0f;
    }
    if (const Ref<GameManager> manager = GameManager::Instance(); manager && manager->TrafficHeadlight)
        manager->TrafficHeadlight->SetRenderQueue(2550);
    // 5
    if (isTruck()) StartTruck();
}

void VehicleController::StartTruck() {
    if (!vehicleController) return;
    VehiclePhysics::Vehicle& vehicle = *vehicleController;
    maxRpm = vehicle.engine().maxRpm();
    // Read here as well because SetCabinSuspension reads it only for European trucks with a joint.
    truckDamper = Prefs::TruckDamper();
    if (const Ref<Transform> cab = transform()->Find("Cabin")) {
        joint = cab->GetComponent<VehiclePhysics::CabJoint>();
        if (joint) {
            // These must be saved before SetCabinSuspension runs, since it writes the joint's
            // settings as offsets from them; saved afterwards, they would already hold an offset.
            orgLinearSpring = joint->linearSpring();
            orgLinearDamper = joint->linearDamper();
            orgAngularXSpring = joint->angularXSpring();
            orgAngularXDamper = joint->angularXDamper();
            orgAngularZSpring = joint->angularZSpring();
            orgAngularZDamper = joint->angularZDamper();
            SetCabinSuspension();
        }
    }
    // The centre of mass is taken from this component, then from the vehicle, then from the
    // model's pivot, which is handed to the vehicle when found.
    if (!com) com = vehicle.centerOfMass();
    if (!com) {
        com = transform()->Find("Pivots/CoM");
        if (com) vehicle.SetCenterOfMass(com);
    }
    if (com) comPos = com->localPosition();
    SetStability();
    gearRatios = vehicle.gearbox().forwardGearRatios();
    reverseGearRatios = vehicle.gearbox().reverseGearRatios();
    startGear = vehicle.gearbox().autoInitialForwardGear();
    currentStartGear = startGear;
    orgAuto2ndGearMinSpeed = vehicle.gearbox().auto2ndGearMinSpeed();
    // A shorter chassis gives a larger value: a length of 7.2 gives 0.8, while 6 is capped at 1.35
    // and 7.9 is raised to 0.3.
    maxBrakeZpos = Mathf::Clamp(8.0f - vehicle.chassis().length(), 0.3f, 1.35f);
    if (rollingFrictionComponent) (void)rollingFrictionComponent->SetCoefficient(rollingFriction);
    orgInertiaBias = vehicle.chassis().inertiaBias();
}

void VehicleController::SetVehiclePhysicsPaused(bool paused) {
    if (vehicleController) vehicleController->SetPaused(paused);
}

void VehicleController::LoadCustomizationPrefs() {
    // The default colour is turned into hex so that stored and default colours go through the same
    // lookup. The key carries the vehicle's id, so each id has its own colour.
    const std::string stored =
        PlayerPrefs::GetString(vehicleIDValue + " VehicleColor", Colors::GetHexFromColor(defaultColor));
    currentColor = Colors::GetColorFromPool(stored);
    // A model need not fill all six slots; empty ones are passed over.
    for (const Ref<Material>& material : {colorMaterial, colorSkinMaterial, partsMaterial, partsSkinMaterial,
                                          parts2Material, parts2SkinMaterial})
        if (material) material->SetColor("ChassisColor", currentColor);
}

void VehicleController::SetCabinSuspension() {
    if (!isEuropeanTruck() || !joint) return;
    // 0.5 is the neutral setting and leaves the saved values as they are. At 0.7, c is 0.2, which
    // adds 20000 to each spring and 100, 1000 and 2000 to the linear, X and Z dampers. Each call
    // starts from the saved values, so repeated calls don't add up.
    const float c = Prefs::CabinDamper() - 0.5f;
    (void)joint->SetLinearSpring(orgLinearSpring + c * 100000.0f);
    (void)joint->SetAngularXSpring(orgAngularXSpring + c * 100000.0f);
    (void)joint->SetAngularZSpring(orgAngularZSpring + c * 100000.0f);
    (void)joint->SetLinearDamper(orgLinearDamper + c * 500.0f);
    (void)joint->SetAngularXDamper(orgAngularXDamper + c * 5000.0f);
    (void)joint->SetAngularZDamper(orgAngularZDamper + c * 10000.0f);
    (void)joint->SetInertiaMatching(cabinInertia);
    truckDamper = Prefs::TruckDamper();
}

void VehicleController::SetStability() {
    // A setting of 0.5 gives 0, 1 gives -0.35 and 0 gives 0.35, so a higher preference lowers the
    // value.
    if (isTruck()) truckStability = (Prefs::TruckStability() - 0.5f) * -0.7f;
}

// The strings are the names the fields are registered under and need not match the members:
// vehicleID maps to vehicleIDValue. The values StartTruck saves from the joint and gearbox are not
// registered here, as it takes them afresh from the vehicle.
void VehicleController::Reflect(TypeBuilder<VehicleController>& type) {
    type.Base<Behaviour>()
        .Field("vehicleID", &VehicleController::vehicleIDValue)
        .Field("brand", &VehicleController::brand)
        .Field("model", &VehicleController::model)
        .Field("year", &VehicleController::year)
        .Field("vehicleType", &VehicleController::vehicleType)
        .Field("truckType", &VehicleController::truckType)
        .Field("trailerAnchor", &VehicleController::trailerAnchor)
        .Field("vehicleController", &VehicleController::vehicleController)
        .Field("standardInput", &VehicleController::standardInput)
        .Field("vehicleToolkit", &VehicleController::vehicleToolkit)
        .Field("com", &VehicleController::com)
        .Field("interior", &VehicleController::interior)
        .Field("vehicleAudio", &VehicleController::vehicleAudio)
        .Field("vehicleCameraConfig", &VehicleController::vehicleCameraConfig)
        .Field("spawnPointOffset", &VehicleController::spawnPointOffset)
        .Field("maxComSupport", &VehicleController::maxComSupport)
        .Field("maxBrakeZposTrailer", &VehicleController::maxBrakeZposTrailer)
        .Field("cabinInertia", &VehicleController::cabinInertia)
        .Field("rollingFriction", &VehicleController::rollingFriction)
        .Field("reverseAuto2ndGearMinSpeed", &VehicleController::reverseAuto2ndGearMinSpeed)
        .Field("health", &VehicleController::health)
        .Field("fuel", &VehicleController::fuel)
        .Field("fuelLeft", &VehicleController::fuelLeft)
        .Field("fuelTankCapacity", &VehicleController::fuelTankCapacity)
        .Field("dirtiness", &VehicleController::dirtiness)
        .Field("dustiness", &VehicleController::dustiness)
        .Field("lightsMaterial", &VehicleController::lightsMaterial)
        .Field("colorMaterial", &VehicleController::colorMaterial)
        .Field("colorSkinMaterial", &VehicleController::colorSkinMaterial)
        .Field("partsMaterial", &VehicleController::partsMaterial)
        .Field("partsSkinMaterial", &VehicleController::partsSkinMaterial)
        .Field("parts2Material", &VehicleController::parts2Material)
        .Field("parts2SkinMaterial", &VehicleController::parts2SkinMaterial)
        .Field("sideWindowsExterior", &VehicleController::sideWindowsExterior)
        .Field("sideWindows", &VehicleController::sideWindows)
        .Field("sideWindowsRainHigh", &VehicleController::sideWindowsRainHigh)
        .Field("sideWindowsRainLow", &VehicleController::sideWindowsRainLow)
        .Field("wiperSpeed", &VehicleController::wiperSpeed)
        .Field("defaultColor", &VehicleController::defaultColor)
        .Field("disableAutoRespawn", &VehicleController::disableAutoRespawn)
        .Field("trafficDespawnRadiusAtRecover", &VehicleController::trafficDespawnRadiusAtRecover);
}

}  // namespace Orvex
