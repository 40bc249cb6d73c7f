/*
 * Copies the vehicle's telemetry and the driver's pedals into plain fields once a frame, then runs
 * the steps that tune the truck from them. The copying comes before those steps because they
 * compare speed, gear and pedals from the fields. A change of direction is a request that
 * ChangeGear leaves in gearChangeBrake and isReverseChange, and StepDirectionChange carries it out
 * over as many frames as the braking takes. Road grade, trailer angle and the manual gear reset
 * share a slower beat of 60 frames and apply to trucks alone.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "game/TrafficPlayerRole.h"
#include "truck/DrivingInputRole.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace Bus = VehiclePhysics::Bus;

void VehicleController::Update() {
    DrivingInputRole* input = drivingInput.Get().Get();
    VehiclePhysics::Vehicle* vehicle = vehicleController.Get();
    // 1: Enter recovers the truck (no adverts are shown before it).
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) RecoverVehicle();
    // 2: the telemetry and the pedals.
    if (vehicleToolkit) {
        // Without a toolkit the mirror keeps its last values, so the steps below still have
        // numbers to compare.
        gear = vehicleToolkit->engagedGear();
        engineLoad = vehicleToolkit->engineLoad();
        rpm = vehicleToolkit->engineRpm();
        speed = vehicleToolkit->speed();
        speedInKphValue = vehicleToolkit->speedInKph();
    }
    if (vehicle)
        isGearChanging =
            vehicle->bus().Get(Bus::VehicleStateChannel, Bus::VehicleState::GearboxShifting) == 1;
    if (input) {
        throttle = input->throttle();
        brake = input->brake();
        handBrake = input->handbrake();
    }
    // 3: released pedals hold the truck at a near stop; the player's parking brake and a truck's
    // trailer brake are merged in, as this is the one writer of the handbrake input. The result
    // reaches the bus at once.
    if (standardInput) {
        // The absolute speed makes the hold work while rolling backwards too: at -4 km/h with both
        // pedals at zero the handbrake goes to 1, whatever the parking lever says.
        const bool hold = throttle == 0.0f && brake == 0.0f && std::fabs(speedInKphValue) <= 5.0f;
        const bool trailerHold = input && isTruck() && input->trailerBrake();
        const float parking = trailerHold ? 1.0f : std::clamp(handBrake, 0.0f, 1.0f);
        (void)standardInput->SetExternalHandbrake(hold ? 1.0f : parking);
        standardInput->WriteBus();
    }
    // 4
    if (vehicle) {
        engineStarting = vehicle->bus().Get(Bus::VehicleStateChannel, Bus::VehicleState::EngineStarting);
        engineWorking = vehicle->bus().Get(Bus::VehicleStateChannel, Bus::VehicleState::EngineWorking);
    }
    // 6
    if (gearChangeBrake) StepDirectionChange(input);
    // 7
    if (isTruck() && Time::frameCount() % 60 == 0) {
        // The beat counts frames, not seconds, so at 60 frames a second these checks run about
        // once a second and less often at lower rates.
        StepManualGearReset();
        StepRoadGrade();
        StepTrailerAngle();
    }
    // 8
    if (isTruck()) StepCenterOfMass();
    // 10: the half-second tick (the traffic's warnings come with the traffic).
    halfSecondTimer += Time::deltaTime();
    if (halfSecondTimer >= 0.5f) {
        // Resetting to zero drops the overshoot: a tick reached at 0.51 s starts the next one from
        // 0, so ticks are never less than half a second apart.
        halfSecondTimer = 0.0f;
        if (playerInTraffic)
            for (const Ref<TrafficVehicleRole>& ahead : playerInTraffic->vehiclesInFront())
                if (ahead) ahead->WarnTrafficVehicleInFront(false);
    }
    // 11
    ShakeParts(rpm);
    // 13: a shift with the throttle pressed keeps a touch of throttle for the next step.
    if (isGearChanging && throttle != 0.0f && vehicle)
        vehicle->bus().Set(Bus::InputChannel, Bus::Input::Throttle, 100);
    // 14
    if (float(gear) != lastGear) StepGearChange();
    // Stored after the comparison, so StepGearChange runs once per change and not on the frames
    // between.
    lastGear = float(gear);
    // 16
    StepInertia();
    // 17
    SearchRespawnPoint();
    CheckWrongDirection();
    CheckFall();
}

// Records the request and leaves the work to StepDirectionChange. Neutral instead cancels a
// pending request and releases the brake, and it writes no gear to the bus.
void VehicleController::ChangeGear(bool isReverse, bool isNeutral) {
    if (isNeutral) {
        if (const Ref<DrivingInputRole> input = drivingInput.Get()) input->SetBrake(0.0f);
        gearChangeBrake = false;
        return;
    }
    gearChangeBrake = true;
    isReverseChange = isReverse;
}

void VehicleController::StepDirectionChange(DrivingInputRole* input) {
    // Brake to a near stop first.
    const bool moving = isReverseChange ? speedInKphValue > 3.0f : speedInKphValue < -3.0f;
    // Returning with gearChangeBrake still set repeats the braking next frame. With reverse asked
    // for at 20 km/h, the brake stays at 1 until the speed is 3 km/h or less, and then the gear is
    // written.
    if (moving) {
        if (input) input->SetBrake(1.0f);
        return;
    }
    if (vehicleController)
        vehicleController->bus().Set(
            Bus::InputChannel, Bus::Input::AutomaticGear,
            isReverseChange ? Bus::AutomaticGearValue::Reverse : Bus::AutomaticGearValue::Drive);
    if (isReverseChange && engineWorking == 1 && vehicleAudio && vehicleAudio->extras.reverse) {
        vehicleAudio->extras.reverse->SetEnabled(true);
        if (isTruck()) vehicleAudio->extras.reverse->Play();
    }
    // Releases the brake that the branch above pressed. Clearing the flag afterwards ends the
    // request, so the gear is written to the bus once.
    if (input) input->SetBrake(0.0f);
    gearChangeBrake = false;
}

void VehicleController::StepManualGearReset() {
    if (!isManualGear) return;
    // isManualGearReset is a latch. Stopping in gear 6 with a start gear of 3 sends 3 once, and a
    // gear the driver then picks at 7 km/h is left alone. Above 10 km/h the latch opens for the
    // next stop.
    if (!isManualGearReset) {
        if (gear >= 4 && speedInKphValue < 5.0f) {
            isManualGearReset = true;
            if (vehicleController)
                vehicleController->bus().Set(Bus::InputChannel, Bus::Input::ManualGear, currentStartGear);
        }
    } else if (speedInKphValue > 10.0f) {
        isManualGearReset = false;
    }
}

void VehicleController::StepRoadGrade() {
    if (!vehicleController) return;
    float pitch = vehicleController->transform()->eulerAngles().x;
    // The two lines bring the pitch into a signed range around zero: 355 becomes -5, while 5 stays
    // 5. Without this a slight tilt one way would read as a huge grade.
    if (pitch < 0.0f) pitch += 360.0f;
    if (pitch > 300.0f) pitch -= 360.0f;
    roadGrade = pitch;
    if (std::fabs(roadGrade) > 3.0f) {
        // Turns the slope in degrees into percent: 5 degrees gives about 8.7. Both the body's
        // pitch and the slope between the wheels must exceed their limit of 3, so a tilted body on
        // level ground doesn't start hill mode.
        grade = std::tan(ComputeSlope() * Mathf::Deg2Rad) * 100.0f;
        if (std::fabs(grade) > 3.0f && !hillMode) {
            isRoadGradeSet = true;
            // Both setters are called because each returns at once for the other truck type.
            SetHillModeForEuropeanTrucks(true);
            SetHillModeForAmericanTrucks(true);
        }
    } else if (hillMode) {
        SetHillModeForEuropeanTrucks(false);
        SetHillModeForAmericanTrucks(false);
        isRoadGradeSet = false;
    }
    // The clutch hold of a European truck stopped on a hill.
    if (truckType == TruckType::EUROPEAN && hillMode) {
        // The flag keeps the lock rpm from being written again on each check. Coming to rest
        // without throttle raises it to 2500, and the first check that sees throttle puts back
        // 900.
        if (clutchHillLockRpmSet && throttle > 0.0f) {
            (void)vehicleController->clutch().SetLockRpm(900.0f);
            clutchHillLockRpmSet = false;
        } else if (!clutchHillLockRpmSet && throttle == 0.0f && speedInKphValue < 3.0f) {
            (void)vehicleController->clutch().SetLockRpm(2500.0f);
            clutchHillLockRpmSet = true;
        }
    }
}

void VehicleController::StepTrailerAngle() {
    // Hill mode sets its own shift-up point, so this step stays out while it is on.
    if (!trailerController || hillMode || !vehicleController) return;
    const bool european = truckType == TruckType::EUROPEAN;
    const float angle = std::fabs(trailerController->angle);
    // Two limits with a flag between them: an angle of 0.3 at 10 km/h raises a European truck's
    // shift-up point from 1500 to 1700, and it returns once the truck passes 20 km/h or
    // straightens below 0.2.
    if (!isTrailerAngleSet) {
        if (angle > 0.2f && speedInKphValue < 20.0f) {
            isTrailerAngleSet = true;
            (void)vehicleController->gearbox().SetAutoShiftUpRpm(european ? 1700.0f : 2500.0f);
        }
    } else if (speedInKphValue > 20.0f || angle < 0.2f) {
        (void)vehicleController->gearbox().SetAutoShiftUpRpm(european ? 1500.0f : 2500.0f);
        isTrailerAngleSet = false;
    }
}

void VehicleController::StepCenterOfMass() {
    const float dt = Time::deltaTime();
    // The target is the speed divided by 125, capped by maxComSupport: 25 km/h gives 0.2, and a
    // cap of 0.3 is reached at 37.5 km/h.
    const float supportTarget = std::min(maxComSupport, std::fabs(speedInKphValue / 2.5f) / 50.0f);
    // Clamping the factor to 1 stops a long frame from overshooting: at 0.3 s the raw factor would
    // be 1.2.
    comY += (supportTarget - comY) * Mathf::Clamp01(4.0f * dt);
    if (brake > 0.1f && speedInKphValue > 2.0f) {
        // The share moved under full braking. A coupled trailer uses the sum of the two limits;
        // otherwise a damper below 0.6 scales it, so 0.4 gives 0.34, and a stiffer one keeps 0.5.
        float m = 0.5f;
        if (trailerController)
            m = maxBrakeZpos + maxBrakeZposTrailer;
        else if (truckDamper < 0.6f)
            m = truckDamper * 1.7f * 0.5f;
        comz += (brake * m - comz) * Mathf::Clamp01(2.0f * dt);
    } else if (speedInKphValue < 2.0f) {
        comz += (0.0f - comz) * Mathf::Clamp01(6.0f * dt);
    }
    // Built afresh from comPos, so the offsets never add up over frames. A larger comY lowers the
    // centre of mass as speed rises.
    if (com) com->SetLocalPosition({comPos.x, comPos.y - comY + truckStability, comPos.z + comz});
}

void VehicleController::StepGearChange() {
    if (!isEuropeanTruck() || !vehicleController) return;
    VehiclePhysics::Vehicle& vehicle = *vehicleController;
    if (gear < 0) {
        (void)vehicle.engine().SetMaxRpm(2500.0f);
        (void)vehicle.gearbox().SetAuto2ndGearMinSpeed(reverseAuto2ndGearMinSpeed);
    } else if (gear > 0) {
        (void)vehicle.engine().SetMaxRpm(maxRpm);
        // In hill mode this speed belongs to SetHillModeForEuropeanTrucks, so a forward shift must
        // not overwrite it.
        if (!hillMode) (void)vehicle.gearbox().SetAuto2ndGearMinSpeed(orgAuto2ndGearMinSpeed);
    } else if (nextGear == 0) {
        (void)vehicle.engine().SetMaxRpm(2500.0f);
        (void)vehicle.engine().SetFrictionTorque(friction);
    }
}

void VehicleController::StepInertia() {
    if (!isEuropeanTruck() || !changeInertia || !vehicleController) return;
    VehiclePhysics::Engine& engine = vehicleController->engine();
    const float inertia = engine.inertia();
    // Easing alone would approach the target ever more slowly, so the last unit is set in one go
    // and the flag cleared. From 10 towards 30, a 0.02 s frame adds 0.4 at first, and the jump to
    // 30 comes once 29 is reached.
    if (std::fabs(targetInertia - inertia) <= 1.0f) {
        (void)engine.SetInertia(targetInertia);
        changeInertia = false;
        return;
    }
    (void)engine.SetInertia(inertia + (targetInertia - inertia) * Mathf::Clamp01(Time::deltaTime()));
}

}  // namespace Orvex
