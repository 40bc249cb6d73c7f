// The driving of TrafficVehicleAI: its set-up, the frame and physics steps, speed control, the
// choice of the next road, the end of a road, the reset of its state and the wheel animation.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Text.h"
#include "foundation/Utils.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficWheelData.h"

namespace Orvex {

namespace {

// Follower speeds are in metres per second, while limits and the label are in km/h; the two
// factors are reciprocals.
constexpr float KmhPerMs = 3.6f;
constexpr float MsPerKmh = 0.2777778f;
// Caps the bend and climb angles, in degrees, before they are looked up in the slow-down curve.
constexpr float MaxAngle = 90.0f;

// The wheel mesh: the wheel's first child (the steering pivot) holds it as its first child.
Ref<Transform> WheelPivot(const Ref<TrafficWheelData>& wheel) {
    // An empty reference stands for a wheel without a pivot, so callers test the result and skip
    // that wheel.
    if (!wheel || wheel->transform()->childCount() == 0) return {};
    return wheel->transform()->GetChild(0);
}
Ref<Transform> WheelMesh(const Ref<TrafficWheelData>& wheel) {
    const Ref<Transform> pivot = WheelPivot(wheel);
    if (!pivot || pivot->childCount() == 0) return {};
    return pivot->GetChild(0);
}

// An empty list never matches. That suits a list of prohibited categories, but a list of admitted
// ones must be tested for emptiness first, as GetNextRoad does.
bool Lists(const std::vector<TrafficEnums::VehicleCategory>& list, TrafficEnums::VehicleCategory category) {
    return std::ranges::find(list, category) != list.end();
}

}  // namespace

// Keeps the configured top speed and acceleration as base values. Acceleration() overwrites both
// fields in aiConfig on its steps, so this has to run before the first one, or a slowed value
// would become the base.
void TrafficVehicleAI::SetUpDriving(const Ref<TrafficManager>& manager) {
    aiState.targetSpeed = aiConfig.maxSpeed;
    resetOriginalMaxSpeed = aiConfig.maxSpeed;
    originalAccelerationSpeed = aiConfig.accelerationSpeed;
    if (splineController) {
        splineController->SetSpeed(0.0f);
        splineController->OnEndReached.AddListener(
            this, [this](Ref<Splines::SplineFollower> follower) { OnEndReached(follower); });
    }
    const TrafficSettings::VehicleSensorsClass sensors =
        manager ? manager->vehicleSensors : TrafficSettings::VehicleSensorsClass();
    const TrafficSettings::VehicleOvertakingClass overtaking =
        manager ? manager->vehicleOvertaking : TrafficSettings::VehicleOvertakingClass();
    if (aiSensors.frontSensor) {
        originalFrontSensorScale = aiSensors.frontSensor->transform()->localScale();
        originalFrontSensorScale.z +=
            Random::Range(1.0f - sensors.randomFrontSensorSize, 1.0f + sensors.randomFrontSensorSize);
    }
    // SwitchLanes compares this with returnTimer; a random draw keeps vehicles from all returning
    // after the same wait.
    aiState.returnDelay = Random::Range(overtaking.returnDelayRange.x, overtaking.returnDelayRange.y);
}

// Every wheel gets the suspension of the traffic and its collider's mass, spring and damper times
// the trailer multiplier; only a trailer keeps its wheel colliders on (a crash turns them on).
void TrafficVehicleAI::SetUpWheels(const Ref<TrafficManager>& manager) {
    const TrafficSettings::VehicleConfigClass config =
        manager ? manager->vehicleConfig : TrafficSettings::VehicleConfigClass();
    const LayerMask excluded = PlayerCollisionMask(manager);
    // Emptied first so that a repeated set-up does not list a steerable wheel twice.
    aiConfig.steerableWheels.clear();
    for (const Ref<TrafficWheelData>& wheel : aiConfig.wheels) {
        if (!wheel) continue;
        if (const Ref<Physics::WheelCollider> collider = wheel->wheelCollider) {
            collider->SetExcludeLayers(excluded);
            collider->SetSuspensionDistance(config.wheelSuspensionDistance);
            collider->SetMass(wheel->Mass() * config.trailerMassMultiplier);
            if (!aiConfig.isTrailer) collider->SetEnabled(false);
            // The whole spring is read, changed and written back, so what it holds besides the
            // spring and damper values survives.
            Physics::JointSpring spring = collider->suspensionSpring();
            spring.spring = wheel->Spring() * config.trailerMassMultiplier;
            spring.damper = wheel->Damper() * config.trailerMassMultiplier;
            collider->SetSuspensionSpring(spring);
        }
        // Outside the collider block on purpose of the steering: a wheel without a collider can
        // still be turned by RotateWheels.
        if (wheel->steerable) aiConfig.steerableWheels.push_back(wheel);
    }
}

void TrafficVehicleAI::InitializeDebugInfo() {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const bool debug = manager && manager->enableDebug;
    if (vehicleText) vehicleText->gameObject()->SetActive(debug);
    if (aiSensors.frontSensor) {
        const Ref<Transform> trigger = aiSensors.frontSensor->transform()->childCount() > 0
                                           ? aiSensors.frontSensor->transform()->GetChild(0)
                                           : Ref<Transform>();
        // Only the child below the trigger is switched; the trigger object itself keeps its state
        // whether debugging is on or off.
        if (trigger && trigger->childCount() > 0) trigger->GetChild(0)->gameObject()->SetActive(debug);
    }
}

float TrafficVehicleAI::SpeedKmh() const {
    return splineController ? splineController->speed() * KmhPerMs : 0.0f;
}

// Every vehicle's follower runs exactly while the traffic is not paused (a crashed one keeps its
// own); then a static vehicle has its 0.03 s step for its lights and engine volume, and a driving
// vehicle its driving step.
void TrafficVehicleAI::Update() {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const bool paused = manager && manager->enablePause;
    if (splineController && !aiState.crashed) splineController->SetEnabled(!paused);
    if (paused) return;
    // Counted after the pause check, so paused frames add nothing and no step falls due merely
    // because a pause was long.
    updateTime += Time::deltaTime();
    if (aiConfig.isStatic) {
        if (updateTime >= UPDATE_SPEED) updateTime = 0.0f;
        return;
    }
    if (aiConfig.isTrailer || !aiEnabled || !splineController) return;
    // Truncation makes anything below 1 m/s count as standing, so 0.9 runs the wait down and 1.2
    // does not. The wait set at a road's end therefore starts only once the vehicle has
    // practically stopped.
    if (std::trunc(splineController->speed()) == 0.0f) stopForSeconds -= Time::deltaTime();
    // Acceleration() brakes for as long as this is set, which holds the vehicle until the wait has
    // run out.
    waiting = stopForSeconds > 0.0f;
    // The sensors learn of a new vehicle in a physics step: until one has run since the activation
    // the vehicle would look as if no player were near.
    if (updateTime >= UPDATE_SPEED && physicsStepSinceActivation) DrivingStep(manager);
    UpdateDebugLabel(manager);
}

// One step of driving. The road comes first because the later calls read it, and the speed is set
// before the lanes, wheels and end check use it. The timer restarts at zero instead of keeping the
// excess, so a frame runs at most one step: at 60 frames per second a 0.03 s step falls on every
// second frame.
void TrafficVehicleAI::DrivingStep(const Ref<TrafficManager>& manager) {
    (void)manager;
    updateTime = 0.0f;
    // With no player detected the vehicle is reset instead of driven on.
    if (aiState.detectedPlayers.empty()) {
        ResetVehicle();
        return;
    }
    GetCurrentRoadAndInitialize();
    if (!currentTrafficRoad) return;
    Acceleration();
    UpdateSensors();
    SwitchLanes();
    RotateWheels();
    CheckEndReached();
    // Braking alone is not enough: the speed must also be under 1 km/h, about 0.28 m/s.
    aiState.parked = aiState.braking && SpeedKmh() < 1.0f;
}

void TrafficVehicleAI::UpdateDebugLabel(const Ref<TrafficManager>& manager) {
    if (!manager || !manager->enableDebug || !vehicleText) return;
    if (manager->mainCamera)
        vehicleText->transform()->SetRotation(manager->mainCamera->transform()->rotation());
    // A crashed vehicle shows only the crash text, without speed or direction.
    if (aiState.crashed) {
        vehicleText->SetText(CRASHED_TEXT);
        return;
    }
    // The fraction is cut off, not rounded: 7.9 m/s is 28.44 km/h and shows as 28.
    std::string text = Utils::GetStringFromPool(std::trunc(SpeedKmh()));
    text += SPEED_TEXT;
    if (aiState.braking || manager->enableForcedBrake) text += BRAKING_TEXT;
    if (nextTrafficRoad) {
        if (nextTrafficRoad->direction == TrafficEnums::Direction::Left) text += DIRECTION_LEFT_TEXT;
        if (nextTrafficRoad->direction == TrafficEnums::Direction::Right) text += DIRECTION_RIGHT_TEXT;
    }
    vehicleText->SetText(std::move(text));
}

void TrafficVehicleAI::FixedUpdate() {
    if (aiConfig.isStatic || aiConfig.isTrailer) return;
    // Set before the body is checked, so a vehicle without one is also released for its driving
    // steps in Update.
    physicsStepSinceActivation = true;
    if (!vehicleBody) return;
    const Vector3 position = vehicleBody->position();
    // Velocity comes from the distance covered since the last physics step: 0.4 m in a step of
    // 0.02 s gives 20 m/s.
    calculatedVelocity = (position - previousPositionForVelocity) / Time::fixedDeltaTime();
    previousPositionForVelocity = position;
}

// Does its work only when the follower's spline differs from the remembered one, so it can be
// called on every step and costs little between road changes. It runs again directly after
// OnEndReached moves the follower, so that the road fields match the new spline at once.
void TrafficVehicleAI::GetCurrentRoadAndInitialize() {
    if (aiState.crashed || !splineController || splineController->spline() == aiState.currentSpline) return;
    aiState.currentSpline = splineController->spline();
    // Replaced only by a real road, so crossing a spline without a TrafficRoad keeps the last
    // known one.
    if (currentTrafficRoad) previousTrafficRoad = currentTrafficRoad;
    currentTrafficRoad =
        aiState.currentSpline ? aiState.currentSpline->GetComponent<TrafficRoad>() : Ref<TrafficRoad>();
    // First road since the set-up or a reset: lane and paint are chosen here once, and ResetState
    // clears the flag to have them chosen again.
    if (!initialized) {
        initialized = true;
        const Ref<TrafficManager> manager = TrafficManager::Instance();
        if (currentTrafficRoad && !currentTrafficRoad->laneOffsets.empty()) {
            const std::vector<int>& lanes = currentTrafficRoad->laneOffsets;
            aiState.targetOffset = float(lanes[std::size_t(Random::Range(0, int(lanes.size())))]);
            const int category = int(aiConfig.category);
            // The mask holds categories as bits. With mask 6, category 2 matches and takes the
            // last lane of the list, while category 1 keeps its random lane.
            if (manager && (manager->trafficSpawning.rightLaneVehicleCategories & category) == category)
                aiState.targetOffset = float(lanes.back());
        }
        // Starting with both offsets equal puts the vehicle straight into its lane, with no
        // sideways drift.
        aiState.currentOffset = aiState.targetOffset;
        if (vehicleContainer) {
            vehicleContainer->SetLocalPosition(Vector3::right * aiState.currentOffset);
            aiEvents.onLaneChanged.Raise(self(), vehicleContainer->localPosition(),
                                         vehicleContainer->localRotation());
        }
        ForceRepaint(manager ? manager->enableSkins : true);
    }
    UpdateMaxSpeed();
    // Needs targetOffset to be settled, since a junction road may be open to one lane only.
    GetNextRoad();
    GetSideLanes();
}

// A custom speed other than 0 overrides the road; otherwise the lower of the road's limit and the
// vehicle's own base applies. The random factor and maxSpeedModifier come afterwards, so the
// result can exceed the road's limit: limit 80, base 120, draw 0.9 and modifier 1.2 give 86.4.
void TrafficVehicleAI::UpdateMaxSpeed() {
    if (aiConfig.customSpeed != 0.0f)
        aiState.targetSpeed = aiConfig.customSpeed;
    else if (currentTrafficRoad)
        aiState.targetSpeed = std::min(currentTrafficRoad->maxSpeed, resetOriginalMaxSpeed);
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const Vector2 range = manager ? manager->vehicleConfig.randomDefaultSpeedRange
                                  : TrafficSettings::VehicleConfigClass().randomDefaultSpeedRange;
    aiState.targetSpeed *= Random::Range(range.x, range.y);
    aiState.targetSpeed *= maxSpeedModifier;
}

// The result is used as a divisor, so it must stay above 0. Any other curve value, NaN included,
// is replaced by 1, which means no slowing. The error is logged once per vehicle, because this
// runs twice in a driving step.
float TrafficVehicleAI::SlowDownFactor(float angle) {
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const float factor = manager ? manager->vehicleConfig.roadCurveSlowDown.Evaluate(angle)
                                 : TrafficSettings::VehicleConfigClass().roadCurveSlowDown.Evaluate(angle);
    if (factor > 0.0f) return factor;
    if (!curveErrorLogged) {
        curveErrorLogged = true;
        Log::Error("Traffic", "The road curve slow-down curve gives " + std::to_string(factor) + " at " +
                                  std::to_string(angle) + " degrees for " + gameObject()->name() +
                                  "; a factor of 1 is used where it is not above 0");
    }
    return 1.0f;
}

// Serves as the measure of the bend: Acceleration slows by its size and RotateWheels steers by its
// sign and size. Without a sensor the road counts as straight.
float TrafficVehicleAI::FrontSensorYaw() const {
    if (!aiSensors.frontSensor) return 0.0f;
    return Utils::FixRotationDegrees(aiSensors.frontSensor->transform()->localEulerAngles().y);
}

// Works out one new speed from the follower's present one and hands it back. The changes are
// amounts per step, not scaled by elapsed time, so they rely on the pace at which Update runs the
// driving step.
void TrafficVehicleAI::Acceleration() {
    if (aiState.crashed || !splineController) return;
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const TrafficSettings::VehicleConfigClass fallback;
    const TrafficSettings::VehicleConfigClass& config = manager ? manager->vehicleConfig : fallback;
    const float v = splineController->speed();
    if (!aiState.overtaking && !aiState.returning)
        aiConfig.maxSpeed =
            aiState.targetSpeed / SlowDownFactor(std::min(std::abs(FrontSensorYaw()), MaxAngle));
    const float pitch = Utils::FixRotationDegrees(transform()->localEulerAngles().x);
    // A negative pitch is a climb. At -10 degrees the climb is 10, and at +10 it is clamped to 0,
    // so going downhill does not weaken the acceleration.
    const float climb = std::clamp(-pitch, 0.0f, MaxAngle);
    // Divided from the stored base each time; dividing the previous result would shrink it step by
    // step on a long climb.
    aiConfig.accelerationSpeed = originalAccelerationSpeed / SlowDownFactor(climb);
    // A limit of 0 (a road or a vehicle limited to 0) stops the vehicle: its speed ratio would be
    // infinite, so it brakes at full strength.
    const bool stopped = !(aiConfig.maxSpeed > 0.0f);
    const bool braking = aiState.braking || waiting || (manager && manager->enableForcedBrake) || stopped;
    float speed = v;
    if (braking) {
        // Below 0.1 m/s the vehicle is put fully to rest, so braking ends at exactly 0.
        if (v < 0.1f) {
            speed = 0.0f;
        } else {
            // The curve is read at the share of the limit being driven plus 0.1: 10 m/s is 36
            // km/h, which at a limit of 72 gives 0.5 + 0.1 = 0.6. The floor of 0.1 keeps some
            // braking even where the curve is at 0. The stopped case is split off first because it
            // would divide by zero.
            const float f =
                stopped
                    ? 1.0f
                    : std::clamp(config.decelerationCurve.Evaluate(v * KmhPerMs / aiConfig.maxSpeed + 0.1f),
                                 0.1f, 1.0f);
            speed = v - aiConfig.decelerationSpeed * f;
        }
    } else if (v * KmhPerMs < aiConfig.maxSpeed) {
        // At a standstill the curve is read at 0.1, and the floor of 0.1 on its result lets the
        // vehicle pull away even if the curve starts at 0.
        const float f = std::clamp(config.accelerationCurve.Evaluate(v * KmhPerMs / aiConfig.maxSpeed + 0.1f),
                                   0.1f, 1.0f);
        speed = v + aiConfig.accelerationSpeed * accelerationModifier * f;
    } else {
        // At or above the limit the speed is set to it in a single step: a limit of 54 km/h gives
        // 15 m/s, however fast the vehicle was.
        speed = aiConfig.maxSpeed * MsPerKmh;
    }
    splineController->SetSpeed(speed);
    if (!aiConfig.isStatic)
        aiEvents.onSpeedChanged.Raise(self(), splineController->speed(),
                                      splineController->absolutePosition());
}

// Draws the road that follows the current one and depends on targetOffset, so it is called again
// whenever the target lane changes. Both results are cleared first; if nothing suitable is found
// they stay empty, and OnEndReached then resets the vehicle.
void TrafficVehicleAI::GetNextRoad() {
    aiState.nextSpline = {};
    nextTrafficRoad = {};
    if (!aiState.currentSpline) return;
    const Ref<Splines::SplineControlPoint> last = aiState.currentSpline->LastVisibleControlPoint();
    const Ref<Splines::SplineConnection> connection =
        last ? last->connection() : Ref<Splines::SplineConnection>();
    if (!connection) return;
    segments.clear();
    const int lane = int(aiState.targetOffset);
    for (const Ref<Splines::SplineControlPoint>& point : connection->ControlPoints()) {
        if (!point) continue;
        const Ref<Splines::Spline> spline = point->spline();
        // A point that is the last of its own spline is where that road ends, so it cannot be
        // entered there. This also drops the end of the current road.
        if (!spline || spline->LastVisibleControlPoint() == point) continue;
        const Ref<TrafficRoad> candidate = spline->GetComponent<TrafficRoad>();
        if (!candidate || candidate == currentTrafficRoad) continue;
        // An empty list admits every category; a filled one admits only those it names.
        if (!candidate->specialVehicleCategories.empty() &&
            !Lists(candidate->specialVehicleCategories, aiConfig.category))
            continue;
        if (Lists(candidate->prohibitedVehicleCategories, aiConfig.category)) continue;
        // A junction road can be taken only from the lane it starts in.
        if (candidate->isConnection && candidate->from != lane) continue;
        // A road is entered once for each started tenth of its density, which weights the draw
        // below. Density 0.5 gives 5 entries and 1.0 gives 10, so the first is chosen one time in
        // three; 0.25 gives 3, and 0 keeps the road out.
        for (int i = 0; float(i) < candidate->density * 10.0f; ++i)
            segments.insert(segments.begin() + Random::Range(0, int(segments.size())), point);
    }
    if (segments.empty()) return;
    const Ref<Splines::SplineControlPoint> chosen =
        segments[std::size_t(Random::Range(0, int(segments.size())))];
    aiState.nextSpline = chosen->spline();
    nextTrafficRoad = aiState.nextSpline->GetComponent<TrafficRoad>();
    if (!aiConfig.isStatic) aiEvents.onRoadChanged.Raise(self(), currentTrafficRoad, nextTrafficRoad);
}

// Catches a follower that has speed but no longer advances. The position is noted, compared after
// a wait, and an unchanged one is treated as the end of the road. The stored handle keeps a second
// check from starting while one is pending.
void TrafficVehicleAI::CheckEndReached() {
    if (checkEndRoutine || !splineController || !(splineController->speed() > 0.0f) || aiState.braking ||
        aiState.crashed)
        return;
    previousSplinePosition = splineController->absolutePosition();
    checkEndRoutine = StartCoroutine(Utils::WaitAndDo(
        [this]() {
            // Speed, braking and crash are tested again because they may have changed during the
            // wait; a vehicle that has stopped for traffic must not be moved on.
            if (splineController && splineController->absolutePosition() == previousSplinePosition &&
                splineController->speed() > 0.0f && !aiState.braking && !aiState.crashed)
                OnEndReached(splineController);
            checkEndRoutine = {};
        },
        false, 1.0f));
}

// Reached from the follower's event and from the check for a stuck follower. Moves the vehicle to
// the start of the road chosen earlier, or resets it when there is none.
void TrafficVehicleAI::OnEndReached(Ref<Splines::SplineFollower> follower) {
    (void)follower;
    if (aiConfig.isStatic) return;
    // Read before the road changes, because the wait belongs to the road just finished; Update
    // counts it down.
    if (currentTrafficRoad) stopForSeconds = currentTrafficRoad->waitSecondsAtEnd;
    if (!aiState.nextSpline || aiState.nextSpline == aiState.currentSpline || !splineController) {
        ResetVehicle();
        return;
    }
    splineController->SetSpline(aiState.nextSpline);
    splineController->SetAbsolutePosition(0.0f);
    // Brings the current and previous road up to date now, as the lane check below compares
    // against the new road.
    GetCurrentRoadAndInitialize();
    // Arriving on a road without the lane driven: over to the nearest lane it has.
    if (!previousTrafficRoad || previousTrafficRoad->isConnection || !currentTrafficRoad) return;
    const std::vector<int>& lanes = currentTrafficRoad->laneOffsets;
    if (std::ranges::find(lanes, int(aiState.targetOffset)) != lanes.end()) return;
    // The return lane is preferred, and the overtaking lane is used only when there is none.
    const std::optional<float> lane = returnOffset ? returnOffset : overtakeOffset;
    if (!lane) return;
    aiState.previousOffset = aiState.currentOffset;
    aiState.returnDelay = 0.0f;
    aiState.targetOffset = *lane;
    // Exactly one of the two flags is set, so SwitchLanes carries this out as an ordinary lane
    // change.
    aiState.returning = returnOffset.has_value();
    aiState.overtaking = !aiState.returning;
    // The road drawn a moment ago was chosen for the old lane, so it is drawn again for the new
    // one.
    GetNextRoad();
}

// Returns the vehicle to its state before the first road, so that it can be used again. Clearing
// both currentSpline and initialized matters: the next GetCurrentRoadAndInitialize would otherwise
// return early on the same spline, or skip the choice of lane and paint.
void TrafficVehicleAI::ResetState(const Ref<TrafficManager>& manager) {
    const Vector2 delays = manager ? manager->vehicleOvertaking.returnDelayRange
                                   : TrafficSettings::VehicleOvertakingClass().returnDelayRange;
    aiState.crashed = false;
    aiState.braking = false;
    aiState.previousOffset = aiState.targetOffset = aiState.currentOffset = 0.0f;
    aiState.returnDelay = Random::Range(delays.x, delays.y);
    initialized = false;
    if (aiSensors.sensors) aiSensors.sensors->SetActive(true);
    for (LodData& level : lodData) level.detectedPlayers.clear();
    aiState.detectedPlayers.clear();
    aiState.detectedObstructions.clear();
    aiState.detectedVehiclesLeftSide.clear();
    aiState.detectedVehiclesRightSide.clear();
    aiState.overtaking = aiState.returning = false;
    returnTimer = 0.0f;
    accelerationModifier = maxSpeedModifier = 1.0f;
    aiState.currentSpline = aiState.nextSpline = {};
    previousTrafficRoad = currentTrafficRoad = nextTrafficRoad = {};
    previousBrakeState = 0;
    if (crashEffect) crashEffect->gameObject()->SetActive(false);
    const LayerMask excluded = PlayerCollisionMask(manager);
    for (const Ref<TrafficWheelData>& wheel : aiConfig.wheels) {
        if (!wheel || !wheel->wheelCollider) continue;
        wheel->wheelCollider->SetExcludeLayers(excluded);
        wheel->wheelCollider->SetEnabled(false);
        // After a crash the meshes follow the colliders in world space, so they are put back to
        // the centre of their pivots here.
        if (const Ref<Transform> mesh = WheelMesh(wheel))
            mesh->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
    }
    // A check still pending would otherwise report an end of road for the vehicle's next run.
    if (checkEndRoutine) checkEndRoutine.Stop();
    checkEndRoutine = {};
    previousLowestLOD = -1;
}

void TrafficVehicleAI::RotateWheels() {
    if (!rotateWheels) return;
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const TrafficSettings::VehicleConfigClass fallback;
    const TrafficSettings::VehicleConfigClass& config = manager ? manager->vehicleConfig : fallback;
    const float yaw = FrontSensorYaw();
    for (const Ref<TrafficWheelData>& wheel : aiConfig.steerableWheels) {
        const Ref<Transform> pivot = WheelPivot(wheel);
        if (!pivot) continue;
        // The ratio sets how strongly a wheel follows the bend: a yaw of 20 with ratio 0.5 asks
        // for 10 degrees, then the limit applies to either side.
        const float angle = std::clamp(yaw * wheel->ratio, -config.maxWheelRotation, config.maxWheelRotation);
        // Covers 3 percent of the remaining angle per step, so a turn from 0 towards 10 degrees
        // begins with about 0.3 and eases in.
        pivot->SetLocalRotation(
            Quaternion::Lerp(pivot->localRotation(), Quaternion::AngleAxis(angle, Vector3::up), 0.03f));
    }
    // A copy, because the trailer's wheels are appended and must not end up in this vehicle's own
    // list.
    std::vector<Ref<TrafficWheelData>> all = aiConfig.wheels;
    if (trailer) all.insert(all.end(), trailer->aiConfig.wheels.begin(), trailer->aiConfig.wheels.end());
    // Once crashed, physics moves the wheels: the colliders are braked and the meshes take their
    // world pose instead of being rolled by speed.
    if (aiState.crashed) {
        for (const Ref<TrafficWheelData>& wheel : all) {
            if (!wheel || !wheel->wheelCollider) continue;
            wheel->wheelCollider->SetBrakeTorque(config.brakeTorqueAfterCrash);
            Vector3 position;
            Quaternion rotation;
            wheel->wheelCollider->GetWorldPose(position, rotation);
            if (const Ref<Transform> mesh = WheelMesh(wheel))
                mesh->SetPositionAndRotation(position, rotation);
        }
        return;
    }
    const float speed = splineController ? splineController->speed() : 0.0f;
    if (speed < MINIMUM_SPEED) return;
    // The turn per step is simply the speed in km/h, so 10 m/s gives 36; the wheel's radius plays
    // no part.
    wheelRotationAmount = Vector3::right * (speed * KmhPerMs);
    for (const Ref<TrafficWheelData>& wheel : all)
        if (const Ref<Transform> mesh = WheelMesh(wheel)) mesh->Rotate(wheelRotationAmount, Space::Self);
}

}  // namespace Orvex
