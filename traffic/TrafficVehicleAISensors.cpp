// What a traffic vehicle's sensors do: the side sensors' reach, the front sensor aimed along the
// lane ahead and stretched with speed, braking for what it holds, and the neighbouring lanes.
#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficSensor.h"
#include "traffic/TrafficVehicleAI.h"

namespace Orvex {

namespace {

// Climbs from the collider's own object through its parents and returns the first marker met, so
// the nearest one wins. The result is empty when the chain ends without one. The collider itself
// must not be null.
Ref<PlayerInTraffic> MarkerOf(const Ref<Physics::Collider>& other) {
    for (Ref<Transform> at = other->transform(); at; at = at->parent())
        if (const Ref<PlayerInTraffic> player = at->gameObject()->GetComponent<PlayerInTraffic>())
            return player;
    return {};
}

// Sets only the box's length and its centre along z; the other two axes keep their values. A range
// of (-10, 4) gives a length of 14 centred at -3, so the box reaches from -10 to 4. The box
// matches the range in this way when its ends lie on opposite sides of zero.
void SizeAlong(const Ref<Physics::BoxCollider>& box, Vector2 range) {
    if (!box) return;
    Vector3 size = box->size();
    Vector3 center = box->center();
    size.z = std::abs(range.x) + std::abs(range.y);
    center.z = (range.x + range.y) * 0.5f;
    box->SetSize(size);
    box->SetCenter(center);
}

}  // namespace

// The right sensor gets the range for the return lane and the left one that for the overtaking
// lane, the same sides GetSideLanes uses. Without a manager the settings class's own defaults
// apply.
void TrafficVehicleAI::InitializeSideSensors() {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const TrafficSettings::VehicleOvertakingClass overtaking =
        manager ? manager->vehicleOvertaking : TrafficSettings::VehicleOvertakingClass();
    SizeAlong(aiSensors.rightSideSensor, overtaking.returnLaneCheckRange);
    SizeAlong(aiSensors.leftSideSensor, overtaking.overtakeLaneCheckRange);
}

// Aims the front sensor first and resizes it last, so the aim of one call works with the length
// left by the call before. It does nothing for a crashed vehicle or one without a front sensor or
// spline controller.
void TrafficVehicleAI::UpdateSensors() {
    if (aiState.crashed || !aiSensors.frontSensor || !splineController) return;
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const Ref<Transform> sensor = aiSensors.frontSensor->transform();
    const bool changing = aiState.overtaking || aiState.returning;
    // A parked vehicle that is not changing lane keeps its last aim, but its sensor is still
    // resized below.
    if (!aiState.parked || changing) {
        const float reach = sensor->localPosition().z + sensor->localScale().z;
        lookTargetAbsolutePosition = splineController->absolutePosition() + reach;
        bool aimed = false;
        Vector3 aim;
        // A target at or beyond the end of the current spline is looked up on the next one. With
        // neither available nothing is aimed, and the sensor keeps its rotation.
        if (aiState.currentSpline && lookTargetAbsolutePosition < aiState.currentSpline->Length()) {
            aim = aiState.currentSpline->GetPointAtDistance(lookTargetAbsolutePosition);
            aimed = true;
        } else if (aiState.nextSpline) {
            aim = aiState.nextSpline->GetPointAtDistance(reach);
            aimed = true;
        }
        // The spline point is shifted sideways by the target offset, not the current one, so
        // during a lane change the sensor already looks into the lane being entered. A zero vector
        // stands for no aim and skips LookAt.
        targetLookRotation = aimed ? aim + sensor->right() * aiState.targetOffset : Vector3::zero;
        if (targetLookRotation != Vector3::zero) sensor->LookAt(targetLookRotation);
    }
    const float multiplier = manager
                                 ? manager->vehicleSensors.frontSensorSizeBySpeedMultiplier
                                 : TrafficSettings::VehicleSensorsClass().frontSensorSizeBySpeedMultiplier;
    // A target speed of 0 (a road or a vehicle limited to 0) keeps the sensor at its base length.
    const float f = aiState.targetSpeed > 0.0f
                        ? multiplier * splineController->speed() * 3.6f / aiState.targetSpeed
                        : 0.0f;
    // The factor 3.6 above turns metres per second into km/h, the unit of the target speed. With a
    // multiplier of 1, a speed of 10 (36 km/h) and a target of 72, f is 0.5 and the factor 1.0,
    // the original length. At standstill half of that length remains.
    float factor = 0.5f + f;
    if (changing) {
        // Both differences carry a sign, so progress runs from 0 to 1 in either direction: from 0
        // towards -4, an offset of -1 gives 0.25.
        const float span = aiState.targetOffset - aiState.previousOffset;
        // Equal offsets: the change is over before it began.
        const float progress = span != 0.0f ? (aiState.currentOffset - aiState.previousOffset) / span : 1.0f;
        const float half = manager ? manager->vehicleOvertaking.minSensorSizeDuringLaneSwitch
                                   : TrafficSettings::VehicleOvertakingClass().minSensorSizeDuringLaneSwitch;
        // Until progress has passed the threshold the sensor stays at half length whatever the
        // speed.
        if (!(progress > half)) factor = 0.5f;
    }
    // Scaled from the stored original, since scaling the current value would compound the factor
    // with every call.
    Vector3 scale = originalFrontSensorScale;
    scale.z *= factor;
    sensor->SetLocalScale(scale);
}

// True when `self` is further ahead of `target`, measured along the target's heading, than
// `target` is ahead of `self` along its own. With both facing +z, self at 10 and target at 0, it
// compares 10 with -10 and holds; swapped, it fails.
bool TrafficVehicleAI::HasVehicleInFront(const Ref<Transform>& self, const Ref<Transform>& target) {
    return Vector3::Dot(self->position() - target->position(), target->forward()) >
           Vector3::Dot(target->position() - self->position(), self->forward());
}

// Decides by tag whether the collider's object is an obstruction and adds it to the held set; the
// vehicle brakes while that set has entries, and Move takes them out again. Being a set, it counts
// an object once however often it is met.
void TrafficVehicleAI::Stop(Ref<Physics::Collider> other, Ref<TrafficVehicleAI> detectedAI) {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const TrafficManager::TrafficTagsLayersClass tags =
        manager ? manager->tagsAndLayers() : TrafficManager::TrafficTagsLayersClass();
    const Ref<GameObject> object = other->gameObject();
    if (object->CompareTag(tags.playerTag) || object->CompareTag(tags.otherPlayerTag)) {
        aiState.detectedObstructions.insert(object);
        alertPlayerDetected = MarkerOf(other);
    } else if (object->CompareTag(tags.trafficObstructionTag)) {
        // An obstruction without a driver behind it is a plain obstacle and is held at once. One
        // with a driver is another vehicle's sensor, and the code below works out which of the two
        // yields.
        const Ref<TrafficSensor> sensor = object->GetComponent<TrafficSensor>();
        const Ref<TrafficVehicleAI> x = sensor ? sensor->trafficVehicleAI : Ref<TrafficVehicleAI>();
        if (!x) {
            aiState.detectedObstructions.insert(object);
        } else if (!x->aiState.parked && !x->aiState.emergencyVehicle) {
            const Ref<TrafficRoad> mine = currentTrafficRoad;
            const Ref<TrafficRoad> theirs = x->currentTrafficRoad;
            // A vehicle on a road that is not straight yields to one on a straight road whose
            // right of way is at least equal, by the order of the enum's values. Emergency
            // vehicles are exempt from this rule.
            giveWayForStraightRoad = !aiState.emergencyVehicle && mine &&
                                     mine->direction != TrafficEnums::Direction::Straight && theirs &&
                                     theirs->direction == TrafficEnums::Direction::Straight &&
                                     int(theirs->rightOfWay) >= int(mine->rightOfWay);
            const bool sameDirection =
                (!mine && !theirs) || (mine && theirs && mine->direction == theirs->direction);
            const bool samePriority =
                (!mine && !theirs) || (mine && theirs && mine->rightOfWay == theirs->rightOfWay);
            // Position decides only between vehicles whose roads can be compared: same direction,
            // same priority, or either road marked Same. Two vehicles that both have no road count
            // as alike.
            const bool comparable = giveWayForStraightRoad || sameDirection || samePriority ||
                                    (mine && mine->rightOfWay == TrafficEnums::RightOfWay::Same) ||
                                    (theirs && theirs->rightOfWay == TrafficEnums::RightOfWay::Same);
            // The front sensor's first child carries the trigger, so trigger is compared with
            // trigger. Without it the rule about who is in front cannot apply.
            const Ref<Transform> own =
                aiSensors.frontSensor && aiSensors.frontSensor->transform()->childCount() > 0
                    ? aiSensors.frontSensor->transform()->GetChild(0)
                    : Ref<Transform>();
            // The other sensor is passed as `self`, so this holds when the other one is ahead. The
            // test is strict and mirrored for the other driver, so for the same positions it
            // cannot hold for both and make each wait for the other.
            giveWayForVehiclesInFront = comparable && own && HasVehicleInFront(sensor->transform(), own);
            if (sensor->sensorType == TrafficEnums::SensorTypes::FrontSensor && x != self() &&
                (giveWayForStraightRoad || giveWayForVehiclesInFront))
                aiState.detectedObstructions.insert(object);
        }
    } else if (object->CompareTag(tags.trafficVehicleTag)) {
        // The vehicle's own colliders and its trailer's are ignored. What is held is the driver's
        // object, not the collider's, so a vehicle with several colliders is one entry and Move
        // can find it by the same key.
        if (initialized && detectedAI && detectedAI != self() && detectedAI != trailer) {
            aiState.detectedObstructions.insert(detectedAI->gameObject());
            // A trailer in front stands for the vehicle towing it.
            const Ref<TrafficVehicleAI> ahead = detectedAI->towVehicle ? detectedAI->towVehicle : detectedAI;
            const TrafficSettings::VehicleOvertakingClass overtaking =
                manager ? manager->vehicleOvertaking : TrafficSettings::VehicleOvertakingClass();
            const bool mayOvertake = currentTrafficRoad && currentTrafficRoad->allowOvertake;
            // An emergency vehicle clears its way: the vehicle ahead is sent back to the return
            // lane, or made faster when that side is occupied.
            if (mayOvertake && aiState.emergencyVehicle && !ahead->aiState.overtaking &&
                !ahead->aiState.returning) {
                if (!ahead->aiState.detectedVehiclesRightSide.empty()) {
                    // The check stops the boost from being applied again. With an increase of 1.2
                    // the modifier becomes 1.44, which is above 1.2, so the next call leaves it
                    // alone.
                    if (ahead->maxSpeedModifier <= overtaking.overtakeSpeedIncrease) {
                        ahead->accelerationModifier = overtaking.overtakeAccelerationIncrease;
                        ahead->maxSpeedModifier =
                            overtaking.overtakeSpeedIncrease * overtaking.overtakeSpeedIncrease;
                        ahead->UpdateMaxSpeed();
                    }
                } else {
                    ahead->ForceReturnLane();
                }
            }
            if (mayOvertake && !aiState.overtaking && !aiState.returning && overtakeOffset &&
                aiState.detectedVehiclesLeftSide.empty() && aiState.targetOffset != *overtakeOffset) {
                // A vehicle without a spline controller is overtaken with no speed check.
                // Otherwise it must have exactly this vehicle's offset and be slow enough: with a
                // maximum of 100 and a difference of 0.2, one at 22 m/s (79.2 km/h) leaves 20.8,
                // which reaches the 20 required.
                if (!ahead->splineController) {
                    ForceOvertakeLane();
                } else if (ahead->aiState.currentOffset == aiState.currentOffset &&
                           aiConfig.maxSpeed - ahead->splineController->speed() * 3.6f >=
                               aiConfig.maxSpeed * overtaking.overtakeAtSpeedDifference) {
                    ForceOvertakeLane();
                }
            }
        }
    }
    // The whole set counts here, so an object ignored above still leads to braking while another
    // is held.
    if (aiState.detectedObstructions.empty()) return;
    aiState.braking = true;
    if (!aiConfig.isStatic) aiEvents.onBrakeChanged.Raise(self(), true);
}

// Undoes Stop for one object, using the same tags and keys. Brakes are released only by the exit
// that empties the set, so with two obstructions held the first to leave changes nothing.
void TrafficVehicleAI::Move(Ref<Physics::Collider> other, Ref<TrafficVehicleAI> detectedAI) {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const TrafficManager::TrafficTagsLayersClass tags =
        manager ? manager->tagsAndLayers() : TrafficManager::TrafficTagsLayersClass();
    const Ref<GameObject> object = other->gameObject();
    std::unordered_set<Ref<GameObject>>& held = aiState.detectedObstructions;
    // A collider this sensor does not hold changes nothing: a second exit raises no second release.
    bool removed = false;
    if (object->CompareTag(tags.playerTag) || object->CompareTag(tags.otherPlayerTag)) {
        removed = held.erase(object) > 0;
        alertPlayerDetected = {};
    } else if (object->CompareTag(tags.trafficObstructionTag)) {
        removed = held.erase(object) > 0;
    } else if (object->CompareTag(tags.trafficVehicleTag)) {
        // Without a driver there is no key to look up, so entries whose reference has become empty
        // are cleared out instead; they would otherwise keep the brakes on.
        if (detectedAI)
            removed = held.erase(detectedAI->gameObject()) > 0;
        else
            removed = std::erase_if(held, [](const Ref<GameObject>& entry) { return !entry; }) > 0;
    }
    if (!removed || !held.empty()) return;
    aiState.braking = false;
    if (!aiConfig.isStatic) aiEvents.onBrakeChanged.Raise(self(), false);
}

// Finds the nearest lane on each side of the current offset. With lanes -4, 0 and 4 and an offset
// of 0, overtaking leads to -4 and returning to 4; an offset of 4 leaves no return lane.
void TrafficVehicleAI::GetSideLanes() {
    overtakeOffset.reset();
    returnOffset.reset();
    sortedLaneOffsets = nullptr;
    if (!currentTrafficRoad) return;
    std::vector<int>& lanes = currentTrafficRoad->laneOffsets;
    // Sorts the road's own list in place, and the pointer kept below refers to that list, so it is
    // valid only as long as the road's vector.
    std::ranges::sort(lanes);
    sortedLaneOffsets = &lanes;
    for (const int lane : lanes) {
        // In ascending order the last smaller lane overwrites the earlier ones and is the nearest
        // below, while the first larger lane is kept as the nearest above.
        if (float(lane) < aiState.currentOffset) overtakeOffset = float(lane);
        if (float(lane) > aiState.currentOffset && !returnOffset) returnOffset = float(lane);
    }
}

}  // namespace Orvex
