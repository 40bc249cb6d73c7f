/*
 * Runs the life cycle of a trailer: Awake collects the components on its own object, Start
 * measures it against the player's current truck and creates its sound object, and Update picks
 * one coupling branch per frame. Update stays idle until Start has reached its end, which started
 * records. Values that are later shifted, such as the brace height and the centre of mass, are
 * stored beside their original so that offsets have a fixed base.
 */
#include "truck/TrailerController.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleJoint.h"
#include "engine/vehicle/VehicleWheel.h"
#include "game/GameManager.h"
#include "truck/CargoSlotRole.h"
#include "truck/SkyLightsRole.h"
#include "truck/TrailerAudio.h"
#include "truck/TrailerScene.h"
#include "truck/TruckScene.h"
#include "truck/VehicleController.h"
#include "truck/WheelInfo.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "TrailerController";
constexpr const char* SoundTemplate = "Vehicle/Trailer/Common/Sound";
// Applied to both the service brake and the handbrake: a torque of 1000 becomes 1500.
constexpr float BrakeScale = 1.5f;

// Z size of a box collider, 0 (after one logged error) when it is missing or has no length, so the
// trailer's length never divides by zero.
float BoxLength(const Ref<Physics::BoxCollider>& box, std::string_view what) {
    // A missing box is treated as zero length, so both cases share the error path below.
    const float z = box ? box->size().z : 0.0f;
    if (z > 0.0f) return z;
    Log::Error(Tag, "{0}: the park collider is missing or has no length", what);
    return 0.0f;
}

}  // namespace

// The result is empty without a game manager as well as without a truck, so callers have to test
// it, as Start does throughout.
Ref<VehicleController> TrailerController::CurrentTruck() {
    const Ref<GameManager> manager = GameManager::Instance();
    return manager ? RefCast<VehicleController>(manager->currentPlayer) : Ref<VehicleController>();
}

void TrailerController::Awake() {
    body = GetComponent<Physics::Rigidbody>();
    vehicleController = GetComponent<VehiclePhysics::Vehicle>();
    // Read once; a later change of the body's mass does not reach this field by itself.
    mass = body ? body->mass() : 0.0f;
    cargoSpawner = GetComponentInChildren<CargoSlotRole>(true);
    joint = GetComponent<VehiclePhysics::VehicleJoint>();
}

void TrailerController::Start() {
    // Leaving here also keeps started false, so Update does nothing for such a trailer.
    if (isForSS) return;
    const Ref<Transform> self = transform();
    if (const Ref<Transform> shadow = self->Find("BlobShadow")) shadow->gameObject()->SetActive(false);
    brace = self->Find("Brace");
    if (brace) {
        for (const Ref<Renderer>& renderer : brace->GetComponents<Renderer>())
            renderer->reflectionProbeUsage = ReflectionProbeUsage::Off;
        // bracePosY is the working height, orgbracePosY the rest height it began with.
        bracePosY = orgbracePosY = brace->localPosition().y;
    }
    const Ref<VehicleController> truck = CurrentTruck();
    // This is the truck's wheel component, not one of the trailer's; it stays empty when there is
    // no truck.
    wheelInfo = truck ? truck->GetComponent<WheelInfo>() : Ref<WheelInfo>();
    trailerController = vehicleController;
    SetLightsMaterial();
    dirtDriedHour = TrailerScene::SkyHour();
    // A trailer that begins with dirtiness 0.5 counts as rained on; at exactly 0.4 the flag is
    // left as it was.
    if (dirtiness > 0.4f) rained = true;
    if (vehicleController && !brakesScaled) {
        // Once per instance: a trailer started again (re-enabled) keeps its brakes.
        brakesScaled = true;
        // Both torques are scaled from their current values, so a second pass would give 1.5 x 1.5
        // = 2.25 times the original.
        VehiclePhysics::Brakes& brakes = vehicleController->brakes();
        (void)brakes.SetMaxBrakeTorque(brakes.maxBrakeTorque() * BrakeScale);
        (void)brakes.SetHandbrakeTorque(brakes.handbrakeTorque() * BrakeScale);
    }
    // A template, so a copy through the asset system (a plain load of it as an object finds nothing);
    // a game without the template's file plays no trailer sounds.
    if (const Ref<GameObject> copy = Resources::Load<Template>(SoundTemplate)
                                         ? AssetSystem::Instantiate(SoundTemplate, self)
                                         : nullptr) {
        copy->SetName("Sound");
        // Places the sound object 7 units behind the trailer's origin along its z axis.
        copy->transform()->SetLocalPosition({0.0f, 0.0f, -7.0f});
        trailerAudio = copy->GetComponent<TrailerAudio>();
    }
    com = self->Find("Pivots/CoM");
    // The original position has to be stored before SetStability runs, since that method computes
    // from it.
    if (com) orgComPos = com->localPosition();
    SetStability();
    if (wheelInfo)
        for (const WheelInfo::SpringSetting& set : wheelInfo->springs) {
            // Looks for the first rear set that cannot be lifted: with front, liftable rear and
            // fixed rear sets, the third is used. Its first wheel gives the truck's rear height,
            // stored both as the working and the original value.
            if (!set.isRear || set.liftable) continue;
            if (!set.wheels.empty() && set.wheels.front())
                orgTruckRearWheelPos = truckRearWheelPos = set.wheels.front()->transform()->localPosition().y;
            // The search ends at the first matching set even if that set has no usable wheel; the
            // heights then keep their previous values.
            break;
        }
    anchorTruck = truck ? truck->transform()->Find(TrailerScene::TruckAnchorPath) : Ref<Transform>();
    anchorTrailer = self->Find(TrailerScene::KingpinPath);
    const Ref<Transform> park = self->Find("Collider/ParkCollider");
    // The length must be known before the truck's brake offset is derived from it below.
    length = BoxLength(park ? park->GetComponent<Physics::BoxCollider>() : Ref<Physics::BoxCollider>(),
                       "Collider/ParkCollider");
    if (isDouble)
        for (std::size_t i = 0; i < connectedTrailers.size(); ++i)
            length += BoxLength(parkCollider, "parkCollider");
    // A length of 12.5 gives -10 / 12.5 = -0.8, and a shorter trailer gives a larger negative
    // value. A length of 20 or more, or of 0 after a failed measurement, gives 0, which also
    // avoids dividing by zero.
    if (truck) truck->maxBrakeZposTrailer = length > 0.0f && length < 20.0f ? -10.0f / length : 0.0f;
    if (const Ref<Text> text = TrailerScene::UiComponent<Text>("Other/TowTruck/Text"))
        text->SetText(Localization::Get("TowToRoad"));
    // Set last, so Update never works with anchors, lengths or sounds that are only partly set up.
    started = true;
}

void TrailerController::Update() {
    if (!started) return;
    // Runs before the branches, so the paint is updated even in a frame that detaches the trailer.
    MetallicPaintStep();
    // A disconnect asked for by the user takes priority over isAttached and skips the guide line
    // step for that frame.
    if (userDisconnect) {
        DetachBranch();
        return;
    }
    if (isAttached)
        CoupledBranch();
    else
        CouplingBranch();
    NavStep();
}

void TrailerController::OnDisable() {
    // There is no check of started here, so a trailer that left Start early has its lights turned
    // off too.
    TurnOffLights();
}

void TrailerController::SetStability() {
    // The offset is added to the stored original and not to the current position, so repeated
    // calls do not add up: an original height of 1.0 with a stability of -0.2 gives 0.8 each time.
    if (com) com->SetLocalPosition(orgComPos + Vector3{0.0f, trailerStability, 0.0f});
}

void TrailerController::Track(CoroutineHandle handle) {
    // Handles that test false are dropped before the new one is added, which keeps the list from
    // growing over a long run.
    std::erase_if(routines, [](const CoroutineHandle& h) { return !h; });
    if (handle) routines.push_back(handle);
}

// Lists the fields that data can set by name. Working values that Start finds, such as the anchors
// and the length, are left out. Although vehicleController, body and mass are listed, Awake
// overwrites them from the object's own components.
void TrailerController::Reflect(TypeBuilder<TrailerController>& type) {
    type.Base<Behaviour>()
        .Field("vehicleController", &TrailerController::vehicleController)
        .Field("body", &TrailerController::body)
        .Field("mass", &TrailerController::mass)
        .Field("trailerViewConfig", &TrailerController::trailerViewConfig)
        .Field("hasSelfSteeringWheels", &TrailerController::hasSelfSteeringWheels)
        .Field("isMetallic", &TrailerController::isMetallic)
        .Field("isDouble", &TrailerController::isDouble)
        .Field("connectedTrailers", &TrailerController::connectedTrailers)
        .Field("parkCollider", &TrailerController::parkCollider)
        .Field("ColorMaterial", &TrailerController::ColorMaterial)
        .Field("lightsTrailerMaterial", &TrailerController::lightsTrailerMaterial)
        .Field("playAirLater", &TrailerController::playAirLater)
        .Field("rainSplashLeft", &TrailerController::rainSplashLeft)
        .Field("rainSplashRight", &TrailerController::rainSplashRight)
        .Field("rainMist", &TrailerController::rainMist)
        .Field("isRaining", &TrailerController::isRaining)
        .Field("rained", &TrailerController::rained)
        .Field("dried", &TrailerController::dried)
        .Field("dirtiness", &TrailerController::dirtiness)
        .Field("dustiness", &TrailerController::dustiness)
        .Field("trailerStability", &TrailerController::trailerStability)
        .Field("isForSS", &TrailerController::isForSS)
        .Field("truck5wheelPressure", &TrailerController::truck5wheelPressure)
        .Field("pin", &TrailerController::pin)
        .Field("plate", &TrailerController::plate)
        .Field("plateMaterial", &TrailerController::plateMaterial)
        .Field("loadArea", &TrailerController::loadArea)
        .Field("orgSpringRates", &TrailerController::orgSpringRates)
        .Field("ownedTrailer", &TrailerController::ownedTrailer)
        .Field("showNav", &TrailerController::showNav)
        .Field("navStartPoint", &TrailerController::navStartPoint)
        .Field("navMidPoint", &TrailerController::navMidPoint)
        .Field("navEndPoint", &TrailerController::navEndPoint)
        .Field("isAttached", &TrailerController::isAttached)
        .Field("raiseLegs", &TrailerController::raiseLegs)
        .Field("plateIsShown", &TrailerController::plateIsShown)
        .Field("parkPercentage", &TrailerController::parkPercentage)
        .Field("fill", &TrailerController::fill)
        .Field("barWith", &TrailerController::barWith)
        .Field("angle", &TrailerController::angle);
}

}  // namespace Orvex
