// Steering, springs, the truck's rear height, repositioning, removal and the job's small
// operations (part of TrailerController).
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/DataBus.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleWheel.h"
#include "engine/vehicle/WheelSet.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "truck/TrailerController.h"
#include "truck/TrailerScene.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"
#include "truck/WheelInfo.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "TrailerController";

// The wheels of a vehicle in axle order, left first.
std::vector<Ref<VehiclePhysics::VehicleWheel>> WheelsOf(const VehiclePhysics::Vehicle& vehicle) {
    // Without a wheel set the child search supplies the wheels, inactive ones included, and
    // SetSpringRate still takes every two neighbours as the left and right wheel of one axle.
    if (const VehiclePhysics::WheelSet* set = vehicle.wheelSet()) return set->wheels();
    return vehicle.gameObject()->GetComponentsInChildren<VehiclePhysics::VehicleWheel>(true);
}

void SetBusInput(VehiclePhysics::Vehicle& vehicle, int id, float value) {
    (void)vehicle.bus().Set(VehiclePhysics::Bus::InputChannel, id, VehiclePhysics::DataBus::ToBus(value));
}

// Runs on the game manager, so stopping the trailer's routines does not end it; it holds only
// handles, so a target or trailer gone by the second step is skipped and the callback still runs.
Coroutine RepositionSteps(Ref<Behaviour> target, Ref<Physics::Rigidbody> trailerBody, Vector3 position,
                          Quaternion rotation, std::function<void()> callback) {
    if (target) {
        // Stays off through the move and until the frame ends; the last step then enables it
        // whatever its state was before.
        target->SetEnabled(false);
        target->transform()->SetPositionAndRotation(position, rotation);
    }
    // Hands the new placement to physics before the velocities are cleared, so the body is at rest
    // in its new place.
    Physics::SyncTransforms();
    if (trailerBody) {
        (void)trailerBody->SetVelocity(Vector3());
        (void)trailerBody->SetAngularVelocity(Vector3());
    }
    co_await WaitForEndOfFrame{};
    if (target) target->SetEnabled(true);
    if (callback) callback();
}

Coroutine EnableCargoCollidersLater(Ref<TrailerController> trailer, Ref<Transform> cargo) {
    // The cargo or the trailer may be destroyed during these ten seconds, so each handle is tested
    // after the wait; cargoPath is cleared even when the cargo has gone.
    co_await WaitForSeconds(10.0f);
    if (cargo)
        for (const Ref<Physics::BoxCollider>& box :
             cargo->GetComponentsInChildren<Physics::BoxCollider>(true))
            box->SetIsTrigger(false);
    if (trailer) trailer->cargoPath = {};
}

}  // namespace

// Steers the trailer by the yaw between it and the truck and passes the truck's brakes on. At
// speeds from -1 to 1 the angle keeps its last value and no steer input is written, while brake
// and handbrake still are.
void TrailerController::UpdateSteer() {
    if (!trailerController) return;
    const Ref<VehicleController> truck = CurrentTruck();
    if (!truck) return;
    if (std::fabs(speed) > 1.0f) {
        // Brings the difference into the range -180 to 180, so crossing 0 degrees does not flip
        // the steering: trailer 10 and truck 350 differ by 20, trailer 350 and truck 10 by 340,
        // which becomes -20.
        float yaw = Mathf::Repeat(transform()->eulerAngles().y - truck->transform()->eulerAngles().y, 360.0f);
        if (yaw > 180.0f) yaw -= 360.0f;
        // A difference of 90 degrees maps to 1.12, one of 20 degrees to about 0.25.
        const float target = yaw / 90.0f * 1.12f;
        // Share of the remaining gap closed in this frame: 2.7 per second below speed 3, reversing
        // included, then 0.9 times the speed, which also gives 2.7 at 3 and stops growing at 9
        // from speed 10. At speed 10 a frame of 0.02 s closes 0.18 of the gap; the clamp keeps a
        // long frame from passing the target.
        const float rate = Time::deltaTime() * (speed < 3.0f ? 2.7f : std::min(speed, 10.0f) * 0.9f);
        angle = Mathf::Lerp(angle, target, Mathf::Clamp01(rate));
        SetBusInput(*trailerController, VehiclePhysics::Bus::Input::Steer, angle);
    }
    SetBusInput(*trailerController, VehiclePhysics::Bus::Input::Brake, truck->brake);
    SetBusInput(*trailerController, VehiclePhysics::Bus::Input::Handbrake, truck->handBrake);
}

// Scales each axle's spring rate by the load and derives the damper rate from the result. The
// factor comes from this trailer's own axle count, but is applied to the connected trailers as
// well.
void TrailerController::SetSpringRate(float weight) {
    if (!vehicleController) return;
    const std::vector<Ref<VehiclePhysics::VehicleWheel>> own = WheelsOf(*vehicleController);
    const std::size_t axles = own.size() / 2;
    if (axles == 0) {
        Log::Error(Tag, "{0}: the trailer vehicle has no axles; spring rates unchanged",
                   gameObject()->name());
        return;
    }
    // A double spreads the weight evenly over this trailer and the connected ones: 20 with one
    // connected trailer becomes 10.
    if (isDouble) weight /= float(connectedTrailers.size() + 1);
    // Weight 20 on three axles gives 20 * 9 / 6 = 30, so a base rate of 1000 becomes a spring rate
    // of 30000.
    const float factor = weight * 9.0f / (2.0f * float(axles));
    const float setting = Prefs::TruckDamper();
    // The setting raises the damper share from 0.6 at 0 to 1.0 at 1 and above; a negative setting
    // counts as 0. At 0.5 the share is 0.8.
    const float d = setting >= 0.0f ? 0.6f + 0.4f * std::min(setting, 1.0f) : 0.6f;
    // Runs on across the connected trailers, so orgSpringRates must list this trailer's axles
    // first and then theirs in the order of connectedTrailers.
    std::size_t pair = 0;
    // An owned trailer with a stored rate for the pair is scaled from that rate, so repeated calls
    // give the same result. Both wheels of a pair get the left wheel's base; a pair without a left
    // wheel is skipped but still counted, which keeps later pairs on their own stored rates.
    auto apply = [&](const std::vector<Ref<VehiclePhysics::VehicleWheel>>& wheels) {
        for (std::size_t i = 0; i + 1 < wheels.size(); i += 2, ++pair) {
            const Ref<VehiclePhysics::VehicleWheel>& left = wheels[i];
            const Ref<VehiclePhysics::VehicleWheel>& right = wheels[i + 1];
            if (!left) continue;
            // Based on the current rate, so a second call compounds.
            const float base =
                ownedTrailer && pair < orgSpringRates.size() ? orgSpringRates[pair] : left->springRate();
            const float spring = factor * base;
            for (const Ref<VehiclePhysics::VehicleWheel>& wheel : {left, right}) {
                if (!wheel) continue;
                (void)wheel->SetSpringRate(spring);
                (void)wheel->SetDamperRate(spring / 23.0f * d);
            }
        }
    };
    apply(own);
    for (const Ref<VehiclePhysics::Vehicle>& next : connectedTrailers)
        if (next) apply(WheelsOf(*next));
}

// Moves only the rear wheels of a European truck, and only in local height. Liftable wheels are
// left alone while lifted, since writing the height would bring them down.
void TrailerController::SetRearWheelPosY(float pos) {
    const Ref<VehicleController> truck = CurrentTruck();
    if (!truck || !wheelInfo || truck->vehicleType != VehicleController::VehicleType::TRUCK ||
        truck->truckType != VehicleController::TruckType::EUROPEAN)
        return;
    for (const WheelInfo::SpringSetting& set : wheelInfo->springs) {
        if (!set.isRear || (set.liftable && wheelInfo->lifted)) continue;
        for (const Ref<VehiclePhysics::VehicleWheel>& wheel : set.wheels) {
            if (!wheel) continue;
            Vector3 local = wheel->transform()->localPosition();
            local.y = pos;
            wheel->transform()->SetLocalPosition(local);
        }
    }
}

void TrailerController::Reposition(Ref<Behaviour> target, Ref<Transform> targetTransform,
                                   std::function<void()> callback) {
    // Without a target transform nothing is started and the callback does not run. Otherwise the
    // placement is read now, so later movement of that transform has no effect.
    if (!targetTransform) return;
    Reposition(std::move(target), targetTransform->position(), targetTransform->rotation(),
               std::move(callback));
}

void TrailerController::Reposition(Ref<Behaviour> target, Vector3 position, Quaternion rotation,
                                   std::function<void()> callback) {
    Ref<Behaviour> host = GameManager::Instance();
    // Without a game manager the trailer itself runs the steps, and they then share its lifetime.
    // The body brought to rest is this trailer's, whichever target is moved.
    if (!host) host = Ref<Behaviour>(this);
    host->StartCoroutine(RepositionSteps(std::move(target), body, position, rotation, std::move(callback)));
}

// Lines the trailer up with the given rotation and sets it on the truck's anchor at once, with the
// vehicle disabled and the body at rest while the transform changes.
void TrailerController::StraightTrailerPostion(Quaternion rotation) {
    if (vehicleController) vehicleController->SetEnabled(false);
    if (body) {
        (void)body->SetVelocity(Vector3());
        (void)body->SetAngularVelocity(Vector3());
    }
    const Ref<Transform> self = transform();
    // Must come before the position, because the kingpin offset below is turned by the yaw read
    // back from this transform.
    self->SetRotation(rotation);
    if (anchorTruck) {
        const Vector3 kingpin = anchorTrailer ? anchorTrailer->localPosition() : Vector3();
        // The half turn makes a trailer yaw of 180 leave the offset unturned. With a kingpin at
        // height -1.1 and z 5 the trailer then sits 1.2 below the anchor and 5 along z; the
        // kingpin's x is ignored.
        const Quaternion yaw = Quaternion::Euler(0.0f, self->eulerAngles().y - 180.0f, 0.0f);
        self->SetPosition(anchorTruck->position() +
                          yaw * Vector3{0.0f, std::fabs(kingpin.y) - 2.3f, kingpin.z});
    }
    // Connected trailers are only turned; their positions are not touched here.
    if (isDouble)
        for (const Ref<VehiclePhysics::Vehicle>& next : connectedTrailers)
            if (next) next->transform()->SetRotation(rotation);
    if (vehicleController) vehicleController->SetEnabled(true);
}

// Undoes the coupling on the truck, restores the UI and then removes the trailer object. The truck
// is looked up first, while its link to this trailer still stands; the removal comes last because
// the steps before it read this object's fields.
void TrailerController::DestroyTrailer() {
    const Ref<VehicleController> truck = CurrentTruck();
    if (truck && truck->vehicleAudio) {
        truck->vehicleAudio->hasTrailer = false;
        truck->vehicleAudio->trailerAudio = {};
    }
    if (wheelInfo) wheelInfo->TrailerConnectionChange(false);
    if (truck) {
        truck->trailerController = {};
        truck->ChangeGearType(VehicleController::GearTypes::SimpleGear, 0.0f);
    }
    TurnOffLights();
    TrailerScene::SetButtonInteractable(TrailerScene::DetachButton, true);
    if (wheelInfo && wheelInfo->isTaglift)
        TrailerScene::SetButtonInteractable(TrailerScene::LiftAxleButton, true);
    // Gives the rear wheels back the height kept in orgTruckRearWheelPos.
    SetRearWheelPosY(orgTruckRearWheelPos);
    if (const Ref<GameObject> plateUi = TrailerScene::Ui("Other/TrailerPlate")) plateUi->SetActive(false);
    if (const Ref<GameObject> render = TrailerScene::Under("Misc", "UIRender/PlateRender"))
        render->SetActive(false);
    if (const Ref<GameObject> detach = TrailerScene::Ui("Other/DetachTrailer")) Object::Destroy(detach);
    if (const Ref<GameObject> job = TrailerScene::Ui("Job")) {
        const Ref<Transform> complete = job->transform()->Find("Complete");
        // The job panel survives while its "Complete" child is switched on, so a finished job's
        // message outlives the trailer.
        if (!complete || !complete->gameObject()->activeSelf()) Object::Destroy(job);
    }
    if (const Ref<Text> text = TrailerScene::UiComponent<Text>("Other/TowTruck/Text"))
        text->SetText(Localization::Get("TowToClosestCity"));
    Object::Destroy(gameObject());
}

void TrailerController::SetTrailerCargoOptions(const std::string& trailer, const std::string& cargo) {
    // Only this one pairing of trailer and cargo loses its platform; any other leaves the model as
    // it is.
    if (trailer != "KassbohrerHeavy6" || cargo != "MachineParts") return;
    if (const Ref<Transform> platform = transform()->Find("Chassis/Platform"))
        Object::Destroy(platform->gameObject());
}

void TrailerController::DestroyCargo() {
    const Ref<Transform> cargo = transform()->Find("Cargo");
    if (!cargo) return;
    // Renamed as well as hidden, so that a later Find("Cargo") meets the copy of the empty holders
    // made below and not the delivered load.
    cargo->gameObject()->SetName("CargoDelivered");
    cargo->gameObject()->SetActive(false);
    if (const Ref<Transform> holders = transform()->Find("CargoHolders")) {
        const Ref<GameObject> copy = Instantiate(holders->gameObject(), transform());
        if (copy) copy->SetName("Cargo");
    }
}

void TrailerController::enableCargoCollider(Ref<Transform> t) {
    // Not tracked: coupling stops the trailer's other routines, but this wait must run out.
    StartCoroutine(EnableCargoCollidersLater(Ref<TrailerController>(this), std::move(t)));
}

// Puts the legs back at their original height and turns their collider on; bracePosY is reset too,
// so the stored height matches the placed one.
void TrailerController::ResetBrace() {
    if (const Ref<Transform> legs = brace) {
        if (const Ref<Physics::BoxCollider> collider = legs->GetComponent<Physics::BoxCollider>())
            collider->SetEnabled(true);
        bracePosY = orgbracePosY;
        PlaceBrace(bracePosY);
    }
}

void TrailerController::SetInterior(bool /*isIn*/) {
    if (vehicleController) (void)vehicleController->chassis().SetInertiaBias(1.0f);
}

// Together with LoadAreaRoutine this polls once a second until areasLoaded is set. The routine is
// tracked, so stopping the trailer's routines also ends the polling.
void TrailerController::SetLoadArea() {
    if (!areasLoaded) Track(StartCoroutine(LoadAreaRoutine()));
}

Coroutine TrailerController::LoadAreaRoutine() {
    co_await WaitForSeconds(1.0f);
    SetLoadArea();
}

Coroutine TrailerController::PlaySound(float seconds, Ref<AudioSource> source) {
    co_await WaitForSeconds(seconds);
    // The source may have been destroyed during the wait; the sound is then dropped.
    if (source) source->Play();
}

}  // namespace Orvex
