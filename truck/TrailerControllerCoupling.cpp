// Coupling, the coupled frame step and detaching (part of TrailerController).
#include <algorithm>
#include <cmath>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleInputClone.h"
#include "engine/vehicle/VehicleJoint.h"
#include "truck/SkyLightsRole.h"
#include "truck/TrailerAudio.h"
#include "truck/TrailerController.h"
#include "truck/TrailerScene.h"
#include "truck/TruckScene.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"
#include "truck/WheelInfo.h"

namespace Orvex {

namespace {

// The coupling window and the coupling test, in metres of the kingpin frame.
constexpr float FarDistance = 10.0f;   // beyond: the truck is not approaching
constexpr float DriftDistance = 6.0f;  // below: the rear height follows the kingpin
// Applied per call and multiplied by the distance: at 3 m the rear height moves by 0.0006 each
// time.
constexpr float DriftPerMetre = 0.0002f;
constexpr float RearHeightMin = -0.65f, RearHeightMax = -0.35f;
constexpr float LegsLift = 0.3f;           // raised legs above their resting height
constexpr float LegsDone = 0.002f;         // legs this close to their target have arrived
constexpr float CoupledWorkDelay = 0.06f;  // seconds coupled before the running work starts
constexpr float SlowStep = 0.5f;
constexpr float RollLockKph = 80.0f;
// Compared with a squared length, so the real distance is about 1.73 m.
constexpr float RecoupleSquaredDistance = 3.0f;

void PlayIfPresent(const Ref<AudioSource>& source) {
    if (source) source->Play();
}

Ref<Physics::BoxCollider> BraceCollider(const Ref<Transform>& brace) {
    return brace ? brace->GetComponent<Physics::BoxCollider>() : Ref<Physics::BoxCollider>();
}

}  // namespace

// Gives the fifth wheel's position in the kingpin's local frame, turned by the rotation between
// the two. With equal rotations the turn is the identity and the plain local offset remains. A
// rotation keeps length, so the distance in ComputeDiff does not depend on the angle between truck
// and trailer.
Vector3 TrailerController::KingpinOffset(const Transform& kingpin, const Transform& fifthWheel) {
    // World rotations are unit quaternions: the conjugate is the inverse, without its division.
    const Quaternion wheel = fifthWheel.rotation();
    const Quaternion turn = kingpin.rotation() * Quaternion{-wheel.x, -wheel.y, -wheel.z, wheel.w};
    return turn * kingpin.InverseTransformPoint(fifthWheel.position());
}

// Both anchors must be set, as they are dereferenced here; CouplingBranch checks them first.
void TrailerController::ComputeDiff() {
    diff = KingpinOffset(*anchorTrailer, *anchorTruck);
    distance = diff.Magnitude();
}

void TrailerController::PlaceBrace(float y) {
    if (!brace) return;
    Vector3 local = brace->localPosition();
    local.y = y;
    brace->SetLocalPosition(local);
}

// The frame step before coupling. It measures the offset and, by range, puts the truck's rear
// height back (10 m or more), eases it back (6 to 10 m) or makes it follow the kingpin (under 6
// m). Close in, it also draws the trailer into line and finally calls Connect. The anchors are
// looked up when first needed and then kept.
void TrailerController::CouplingBranch() {
    const Ref<VehicleController> truck = CurrentTruck();
    if (!anchorTruck && truck) anchorTruck = truck->transform()->Find(TrailerScene::TruckAnchorPath);
    if (!anchorTrailer) anchorTrailer = transform()->Find(TrailerScene::KingpinPath);
    if (!anchorTruck || !anchorTrailer || !truck) return;
    ComputeDiff();
    const float dt = Time::deltaTime();
    if (distance >= FarDistance) {
        PlateStep(false);
        if (truckRearWheelPos != orgTruckRearWheelPos) {
            truckRearWheelPos =
                Mathf::Lerp(truckRearWheelPos, orgTruckRearWheelPos, std::min(dt * 5.0f, 1.0f));
            SetRearWheelPosY(truckRearWheelPos);
        }
        return;
    }
    // This is the wide window. The sideways pull and the actual coupling below each narrow it
    // further, so neither can happen outside it.
    canConnect = std::fabs(diff.y) < 0.15f && std::fabs(diff.x) < 0.3f && diff.z > -0.1f && diff.z < 1.3f;
    if (distance < DriftDistance) {
        // Height differences within 0.01 change nothing, which keeps the truck from hunting up and
        // down around the right height.
        if (diff.y > 0.01f)
            truckRearWheelPos += DriftPerMetre * distance;
        else if (diff.y < -0.01f)
            truckRearWheelPos -= DriftPerMetre * distance;
    } else {
        truckRearWheelPos = Mathf::Lerp(truckRearWheelPos, orgTruckRearWheelPos, std::min(dt * 1.1f, 1.0f));
    }
    if (canConnect && diff.z > -0.1f && diff.z < 0.4f) {
        // Draws the kingpin sideways onto the fifth wheel as the truck backs, faster the faster it goes.
        const Vector3 left = anchorTruck->rotation() * Vector3::left;
        // With a sideways offset of 0.2 and a speed of 5 the pull is -0.4 * 0.2 * 0.5 = -0.04, a
        // shift of 0.04 towards the truck's right. A standing truck gives no pull, and from a
        // speed of 10 on it no longer grows.
        const float pull = -0.4f * diff.x * std::min(std::fabs(truck->speed) / 10.0f, 1.0f);
        transform()->SetPosition(transform()->position() + left * pull);
        Vector3 euler = transform()->eulerAngles();
        euler.y += 0.1f * diff.x;
        transform()->SetLocalEulerAngles(euler);
    }
    // Together with canConnect this leaves z between -0.1 and 0.05. The engine must run and the
    // gear be neutral or reverse, so driving forward through the spot does not couple.
    if (canConnect && diff.x >= -0.15f && diff.x <= 0.15f && diff.z <= 0.05f && truck->engineWorking == 1 &&
        truck->gear <= 0) {
        // Must be set before Connect, which reads it to choose between a gradual lift with sound
        // and legs that are up at once.
        raiseLegs = true;
        Connect();
    }
    // The drift above has no bounds of its own, so the height is limited here before it reaches
    // the wheels.
    truckRearWheelPos = Mathf::Clamp(truckRearWheelPos, RearHeightMin, RearHeightMax);
    SetRearWheelPosY(truckRearWheelPos);
}

// Moves the trailer so that its kingpin lands on newPos, keeping the trailer's own height. The
// half turn makes the offset point backwards from the kingpin: at a heading of 180 the yaw is 0,
// so a kingpin 4 ahead of the origin puts the origin at z + 4, and the kingpin falls back on
// newPos.
void TrailerController::PlaceTrailerAtAnchor(float kingpinHeight) {
    const Ref<Transform> self = transform();
    const float height = self->position().y;
    const Vector3 kingpin = anchorTrailer ? anchorTrailer->localPosition() : Vector3();
    const Quaternion yaw = Quaternion::Euler(0.0f, self->eulerAngles().y - 180.0f, 0.0f);
    Vector3 placed = newPos + yaw * Vector3{0.0f, kingpinHeight, kingpin.z};
    placed.y = height;
    self->SetPosition(placed);
}

// Links truck and trailer in both directions, places the trailer, and only then enables the joint,
// so the joint does not start with the anchors apart. Gearing, lamps and rain particles follow
// once the link stands. Without a current truck nothing changes.
void TrailerController::Connect() {
    const Ref<VehicleController> truck = CurrentTruck();
    if (!truck) return;
    // Every routine of the trailer but the cargo-collider wait, which must outlive coupling.
    for (const CoroutineHandle& routine : routines)
        if (routine) StopCoroutine(routine);
    routines.clear();
    if (truck->vehicleAudio) {
        truck->vehicleAudio->trailerAudio = trailerAudio;
        truck->vehicleAudio->hasTrailer = true;
    }
    truck->trailerController = Ref<TrailerController>(this);
    // The clone is added only if absent, so coupling again does not stack a second one. Trailers
    // with self-steering wheels go without it.
    if (!hasSelfSteeringWheels && !GetComponent<VehiclePhysics::VehicleInputClone>())
        gameObject()->AddComponent<VehiclePhysics::VehicleInputClone>()->SetBaseVehicle(
            truck->vehicleController);
    if (wheelInfo && wheelInfo->isTaglift)
        TrailerScene::SetButtonInteractable(TrailerScene::LiftAxleButton, false);
    if (!anchorTruck) anchorTruck = truck->transform()->Find(TrailerScene::TruckAnchorPath);
    if (!anchorTrailer) anchorTrailer = transform()->Find(TrailerScene::KingpinPath);
    if (anchorTruck) {
        // 0.02 off the world x whatever the heading: the fifth wheel's pin sits that far aside.
        newPos = anchorTruck->position() - Vector3{0.02f, 0.0f, 0.0f};
        PlaceTrailerAtAnchor(anchorTrailer ? -anchorTrailer->localPosition().y : 0.0f);
    }
    // With raiseLegs set, RaiseLegsStep lifts the legs over the next frames and enables the detach
    // button when they are up. Otherwise both are done here at once.
    if (raiseLegs) {
        if (trailerAudio) {
            PlayIfPresent(trailerAudio->connect);
            PlayIfPresent(trailerAudio->legs);
        }
    } else {
        bracePosY = orgbracePosY + LegsLift;
        PlaceBrace(bracePosY);
        TrailerScene::SetButtonInteractable(TrailerScene::DetachButton, true);
    }
    isAttached = true;
    if (wheelInfo) wheelInfo->TrailerConnectionChange(true);
    if (joint) {
        // The anchor is set before the joint is enabled, so the joint never becomes active without
        // its counterpart.
        joint->SetOtherAnchor(anchorTruck);
        joint->SetEnabled(true);
    }
    // The truck's gearing is given the rigid body's mass, or the stored mass when there is no
    // body.
    truck->ChangeGearType(VehicleController::GearTypes::ExtendedGear, body ? body->mass() : mass);
    if (truck->engineWorking != 1) playAirLater = true;
    HandLightsToPanel(*truck);
    if (truck->isRaining)
        if (const Ref<SkyLightsRole> sky = TruckScene::Sky()) sky->SetTrailerRainParticles();
    TrailerScene::RefreshCamera(truck->gameObject());
}

// The frame step while coupled. The running work starts after a short delay and then runs each
// frame, as volumeSetTime is not reset here. Roll lock and dirt run at the slower half-second
// pace.
void TrailerController::CoupledBranch() {
    PlateStep(true);
    if (raiseLegs) RaiseLegsStep();
    const float dt = Time::deltaTime();
    volumeSetTime += dt;
    if (volumeSetTime >= CoupledWorkDelay) {
        const Ref<VehicleController> truck = CurrentTruck();
        // Refreshed before the calls below and also read by RollLockStep, so it has to come first.
        speed = truck ? truck->speedInKphValue : 0.0f;
        ChainAndSwing();
        BounceSound();
        WheelBumps();
        UpdateSteer();
        BrakePuffs();
    }
    time += dt;
    if (time >= SlowStep) {
        RollLockStep();
        const Ref<VehicleController> truck = CurrentTruck();
        DirtStep(truck ? truck->speedInKphValue : 0.0f);
        time = 0.0f;
    }
}

// Lifts the legs and brings the truck's rear height back together, each call covering a share
// equal to the frame time. The gap shrinks exponentially: from 0.3 to 0.002 takes about 5 seconds.
// The last call sets both to their exact targets, since the easing alone would never quite arrive.
void TrailerController::RaiseLegsStep() {
    const float target = orgbracePosY + LegsLift;
    if (target - bracePosY > LegsDone) {
        const float t = std::min(Time::deltaTime(), 1.0f);
        truckRearWheelPos = Mathf::Lerp(truckRearWheelPos, orgTruckRearWheelPos, t);
        bracePosY = Mathf::Lerp(bracePosY, target, t);
        PlaceBrace(bracePosY);
        SetRearWheelPosY(truckRearWheelPos);
        return;
    }
    truckRearWheelPos = orgTruckRearWheelPos;
    SetRearWheelPosY(truckRearWheelPos);
    raiseLegs = false;
    if (trailerAudio) PlayIfPresent(trailerAudio->connectAir);
    // Detaching becomes possible only now, so DetachBranch does not begin lowering legs that are
    // still on their way up.
    TrailerScene::SetButtonInteractable(TrailerScene::DetachButton, true);
    bracePosY = target;
    PlaceBrace(bracePosY);
    // Raised legs no longer need to collide; UserDisconnect turns the collider on again before
    // they come down.
    if (const Ref<Physics::BoxCollider> collider = BraceCollider(brace)) collider->SetEnabled(false);
}

// The joint is touched only when the state changes: above 80 the roll is locked, below 80 it is
// freed. Without a joint lockedZ stays as it is, so flag and joint do not drift apart.
void TrailerController::RollLockStep() {
    if (!joint) return;
    // Exactly the limit keeps the state either way.
    if (lockedZ && speed < RollLockKph) {
        joint->SetRollLocked(false);
        lockedZ = false;
    } else if (!lockedZ && speed > RollLockKph) {
        joint->SetRollLocked(true);
        lockedZ = true;
    }
}

// Only records the request and prepares the legs; DetachBranch lowers them and calls Disconnect
// when they are down.
void TrailerController::UserDisconnect() {
    userDisconnect = true;
    if (trailerAudio) PlayIfPresent(trailerAudio->legs);
    if (const Ref<Physics::BoxCollider> collider = BraceCollider(brace)) collider->SetEnabled(true);
}

// Here raiseLegs tells two phases apart: false while the legs are coming down, true once they have
// landed and Disconnect has been called. In the second phase userDisconnect is cleared when the
// anchors are far enough apart, and it stays set if either anchor is missing.
void TrailerController::DetachBranch() {
    if (!raiseLegs) {
        bracePosY = Mathf::Lerp(bracePosY, orgbracePosY, std::min(Time::deltaTime(), 1.0f));
        // The factor 3.33 is roughly one over the 0.3 lift: fully raised legs give 0.001, half
        // lowered ones about 0.5, and legs at rest 1.
        disconnectPerc = 1.0f - 3.33f * (bracePosY - orgbracePosY);
        if (parkPercentage)
            parkPercentage->SetOffsetMax(
                {-Mathf::Clamp(barWith * (1.0f - disconnectPerc), 7.0f, barWith), 0.0f});
        // The first half blends red to yellow and the second yellow to green, so 0.25 is midway in
        // the first blend and 0.75 midway in the second.
        if (fill)
            fill->color = disconnectPerc < 0.5f
                              ? Color::Lerp(red, yellow, Mathf::Clamp01(2.0f * disconnectPerc))
                              : Color::Lerp(yellow, green, Mathf::Clamp01(2.0f * (disconnectPerc - 0.5f)));
        PlaceBrace(bracePosY);
        if (bracePosY - orgbracePosY < LegsDone) {
            raiseLegs = true;
            bracePosY = orgbracePosY;
            if (parkPercentage) parkPercentage->SetOffsetMax({-5.0f, -5.0f});
            PlaceBrace(bracePosY);
            Disconnect();
        }
        return;
    }
    if (anchorTruck && anchorTrailer &&
        (anchorTruck->position() - anchorTrailer->position()).SqrMagnitude() > RecoupleSquaredDistance)
        userDisconnect = false;
}

// Undoes what Connect set on the truck: the audio link, the back reference and the gearing with
// its mass.
void TrailerController::UnlinkTruck(VehicleController& truck) {
    if (truck.vehicleAudio) {
        truck.vehicleAudio->hasTrailer = false;
        truck.vehicleAudio->trailerAudio = {};
    }
    // Cleared only if it still points to this trailer, so a reference to another one survives.
    if (truck.trailerController == Ref<TrailerController>(this)) truck.trailerController = {};
    truck.ChangeGearType(VehicleController::GearTypes::SimpleGear, 0.0f);
}

// Frees the joint first, then the truck, and releases the trailer's instance after both, so the
// truck no longer refers to the trailer by then.
void TrailerController::Disconnect() {
    isAttached = false;
    if (joint) {
        joint->SetOtherAnchor({});
        joint->SetEnabled(false);
    }
    if (wheelInfo) wheelInfo->TrailerConnectionChange(false);
    const Ref<VehicleController> truck = CurrentTruck();
    // The truck lets go of the trailer and its gearing as well, not only the joint.
    if (truck) UnlinkTruck(*truck);
    (void)AssetSystem::ReleaseInstance(gameObject());
    // The truck is held in a local Ref taken before the release, so this call does not need the
    // trailer's own state.
    if (truck) TrailerScene::RefreshCamera(truck->gameObject());
}

}  // namespace Orvex
