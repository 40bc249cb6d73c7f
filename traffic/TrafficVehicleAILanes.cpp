// Lane changes of a traffic vehicle: overtaking to the left, returning to the right, the drift
// into a junction road's lane, and the sideways step that moves the visible vehicle.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineFollower.h"
#include "foundation/Utils.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficVehicleAI.h"

namespace Orvex {

// Makes this vehicle give way by dropping its delay to 0, so SwitchLanes returns it as soon as the
// right side is free. A change already under way is left alone. An emergency vehicle reacts only
// to a flash or horn.
void TrafficVehicleAI::WarnTrafficVehicleInFront(bool flashOrHorn) {
    if (aiState.overtaking || aiState.returning) return;
    if (flashOrHorn || !aiState.emergencyVehicle) aiState.returnDelay = 0.0f;
}

// Only starts the change; SwitchLanes moves the vehicle over the following steps. Without a lane
// to overtake in, nothing happens.
void TrafficVehicleAI::ForceOvertakeLane() {
    if (!initialized || !overtakeOffset) return;
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const TrafficSettings::VehicleOvertakingClass overtaking =
        manager ? manager->vehicleOvertaking : TrafficSettings::VehicleOvertakingClass();
    // The start of the change is remembered because SwitchLanes measures its progress from here.
    aiState.previousOffset = aiState.currentOffset;
    aiState.targetOffset = *overtakeOffset;
    aiState.overtaking = true;
    aiState.returning = false;
    accelerationModifier = overtaking.overtakeAccelerationIncrease;
    maxSpeedModifier = overtaking.overtakeSpeedIncrease;
    UpdateMaxSpeed();
    // Junction roads are tied to lanes, so a new target lane needs a new draw.
    GetNextRoad();
}

void TrafficVehicleAI::ForceReturnLane() {
    if (!initialized || !returnOffset) return;
    aiState.previousOffset = aiState.currentOffset;
    aiState.targetOffset = *returnOffset;
    aiState.overtaking = false;
    aiState.returning = true;
    GetNextRoad();
}

// Turns a running change round. Overtaking from 4 to 0 and now at 1, the vehicle gets target 4 and
// start 0, and is returning with a quarter of the way counted as done.
void TrafficVehicleAI::ForceContinueLane() {
    if (!initialized) return;
    std::swap(aiState.previousOffset, aiState.targetOffset);
    std::swap(aiState.overtaking, aiState.returning);
    GetNextRoad();
}

void TrafficVehicleAI::SwitchLanes() {
    if (!splineController || !currentTrafficRoad) return;
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const TrafficSettings::VehicleConfigClass fallback;
    const TrafficSettings::VehicleConfigClass& config = manager ? manager->vehicleConfig : fallback;
    const TrafficSettings::VehicleOvertakingClass overtaking =
        manager ? manager->vehicleOvertaking : TrafficSettings::VehicleOvertakingClass();
    const float v = splineController->speed();
    const bool leftFree = aiState.detectedVehiclesLeftSide.empty();
    const bool rightFree = aiState.detectedVehiclesRightSide.empty();
    const bool changing = aiState.overtaking || aiState.returning;
    // Adds up the time in which a neighbouring lane has stayed free; one blocked step starts it
    // again. With steps of 0.03 s a delay of 2 s takes 67 steps.
    if ((overtakeOffset && leftFree) || (returnOffset && rightFree))
        returnTimer += UPDATE_SPEED;
    else
        returnTimer = 0.0f;

    if (currentTrafficRoad->allowOvertake || !changing) {
        // A vehicle held up almost at a standstill tries to get round, first on the left and then
        // on the right.
        if (v <= 1.0f && aiState.braking && !changing) {
            if (overtakeOffset && leftFree && aiState.targetOffset != *overtakeOffset)
                ForceOvertakeLane();
            else if (returnOffset && rightFree && aiState.targetOffset != *returnOffset)
                ForceReturnLane();
        }
        const bool changingNow = aiState.overtaking || aiState.returning;
        if (currentTrafficRoad->isConnection && float(currentTrafficRoad->to) != aiState.targetOffset) {
            // On a junction road the lane is changed only past this share of its length. No flag
            // is set, so the plain drift below does it without turning the body.
            if (splineController->relativePosition() > START_SWITCH_POSITION)
                aiState.targetOffset = float(currentTrafficRoad->to);
        } else if (!changingNow && rightFree && returnTimer >= aiState.returnDelay) {
            ForceReturnLane();
        }
    } else {
        // A road without overtaking: the change is cut short into the nearest lane of the road.
        const std::vector<int>& lanes = currentTrafficRoad->laneOffsets;
        if (!lanes.empty()) {
            // With lanes 0 and 4 and an offset of 1.5 the distances are 1.5 and 2.5, so lane 0
            // wins; on a tie the earlier entry stays.
            int nearest = lanes.front();
            for (const int lane : lanes)
                if (std::abs(float(lane) - aiState.currentOffset) <
                    std::abs(float(nearest) - aiState.currentOffset))
                    nearest = lane;
            aiState.targetOffset = float(nearest);
        }
        aiState.overtaking = aiState.returning = false;
        GetNextRoad();
    }

    // No sideways movement while braking; the target and flags remain, so the change goes on
    // afterwards.
    if (aiState.crashed || aiState.braking || (manager && manager->enableForcedBrake) ||
        aiState.currentOffset == aiState.targetOffset)
        return;
    const float curve = config.laneChangeSpeed.Evaluate(v * 3.6f);
    // The share of the remaining distance covered in this step: a curve value of 0.6 gives 0.03 /
    // 0.6 = 0.05. A value of 0 or less would not divide usefully, so the step goes the whole way.
    switchSpeed = curve > 0.0f ? UPDATE_SPEED / curve : 1.0f;
    if (aiState.overtaking || aiState.returning) {
        aiState.currentOffset +=
            std::clamp(switchSpeed, 0.0f, 1.0f) * (aiState.targetOffset - aiState.currentOffset);
        const float span = aiState.targetOffset - aiState.previousOffset;
        // Runs from 0 to 1 and is stretched to -1 to 1 for the rotation curve, so the middle of
        // the change is read at 0. A span of 0 counts as finished.
        const float progress = span != 0.0f ? (aiState.currentOffset - aiState.previousOffset) / span : 1.0f;
        float yaw =
            config.laneChangeRotationMultiplier * config.laneChangeRotation.Evaluate(progress * 2.0f - 1.0f);
        if (aiState.overtaking) yaw = -yaw;
        if (vehicleContainer)
            vehicleContainer->SetLocalRotation(Quaternion::Euler(0.0f, Utils::FixRotationDegrees(yaw), 0.0f));
    } else {
        aiState.currentOffset += (aiState.targetOffset - aiState.currentOffset) *
                                 std::clamp(v * 3.6f * SWITCH_SPEED_MODIFIER * UPDATE_SPEED, 0.0f, 1.0f);
    }
    // Moving by a share of the rest only creeps towards the target, so the last 0.05 is closed
    // here and the change ends.
    if (std::abs(aiState.targetOffset - aiState.currentOffset) < 0.05f) {
        aiState.currentOffset = aiState.targetOffset;
        aiState.overtaking = aiState.returning = false;
        aiState.returnDelay = Random::Range(overtaking.returnDelayRange.x, overtaking.returnDelayRange.y);
        if (vehicleContainer) vehicleContainer->SetLocalRotation(Quaternion::identity);
        accelerationModifier = maxSpeedModifier = 1.0f;
        returnTimer = 0.0f;
        // Runs after the modifiers are back at 1, so the overtaking increase drops out of the
        // target speed.
        UpdateMaxSpeed();
        GetNextRoad();
        GetSideLanes();
    }
    if (vehicleContainer) {
        vehicleContainer->SetLocalPosition(Vector3::right * aiState.currentOffset);
        aiEvents.onLaneChanged.Raise(self(), vehicleContainer->localPosition(),
                                     vehicleContainer->localRotation());
    }
}

}  // namespace Orvex
