#pragma once
#include <vector>

#include "engine/vehicle/DrivetrainInput.h"

namespace VehiclePhysics {

class DrivenWheels;
class Gearbox;
class SpeedControl;
struct VehicleSettings;

enum class EngineState { Off, Starting, Working };
// What the automatic gearbox was last told to do.
enum class GearSelection { Neutral, Drive, Reverse };

// The engine, clutch, gearbox, differential and brakes of one vehicle, stepped at a fixed rate.
//
// - The engine's full-throttle torque follows its curve (Engine::FullThrottleTorque: a rise to
//   the peak torque, a plateau, a fall to the rated power and to zero at the maximum rpm);
//   friction brakes it in proportion to rpm with the throttle closed; an idle governor holds it
//   at idle rpm; it turns with its inertia.
// - The automatic clutch opens at idle rpm and locks from the lock rpm; a locked clutch ties the
//   engine to the driven wheels (solved implicitly, so any inertia or ratio is stable). It never
//   passes more torque than the driven tyres can pass to the road, so engaging a gear does not
//   spin the wheels up.
// - The automatic gearbox chooses gears on road speed (the body's), never on a spinning wheel.
// - Gears and the final drive multiply the torque to the driven wheels; the differential shares
//   it; service brake, handbrake, retarder and rolling resistance act as brake torques. The
//   service brake's pressure builds up over the brakes' build-up time, and with anti-lock a
//   wheel that starts to lock gets its pressure eased until it turns with the road again.
// - A shift opens the clutch and cuts the throttle for the gearbox's shift time.
class Drivetrain {
public:
    // One step of dt seconds: reads the wheels, sets their torques and advances the engine and
    // gearbox. It does not integrate the wheels (the caller does, or a physics world).
    void Step(const VehicleSettings& settings, float rollingCoefficient, const DrivetrainInput& input,
              DrivenWheels& wheels, float dt);

    void StartEngine();
    void StopEngine();

    EngineState engineState() const { return state; }
    float engineRpm() const;
    float engineLoad() const { return load; }           // 0 .. 1, throttle the engine works with
    float throttle() const { return appliedThrottle; }  // after cruise, traction control and cuts
    // Litres per second: the engine burns up to its fuel per revolution, in proportion to load.
    float fuelRate() const { return fuel; }
    float clutchTorque() const { return clutchTorqueValue; }
    int engagedGear() const { return gear; }
    bool isShifting() const { return shiftTimer > 0.0f; }
    GearSelection selection() const { return gearSelection; }
    // 0 .. 1: the service brake's pressure as it has built up.
    float brakePressure() const { return pressure; }

    // Full-throttle torque of the engine at an rpm (N m), zero at and above the maximum rpm.
    static float FullThrottleTorque(const VehicleSettings& settings, float rpm);

private:
    struct WheelSums {
        float inertia = 0.0f;  // of the driven wheels
        float omega = 0.0f;    // inertia-weighted mean angular speed of the driven wheels
        float maxSlip = 0.0f;  // largest slip speed of a driven wheel
        float radius = 0.0f;   // mean radius of the driven wheels
        float grip = 0.0f;     // N m the driven tyres can pass to the road together
        int driven = 0;
    };

    WheelSums ReadWheels(const VehicleSettings& settings, const DrivenWheels& wheels) const;
    void UpdateEngineState(const VehicleSettings& settings, float dt);
    void UpdateGears(const Gearbox& gearbox, const DrivetrainInput& input, float shaftOmega, float speed,
                     float dt);
    int AutomaticGear(const Gearbox& gearbox, int current, float shaftRpm, float speed) const;
    float ChooseThrottle(const VehicleSettings& settings, const DrivetrainInput& input, float speed,
                         float maxSlip) const;
    float CruiseThrottle(const SpeedControl& cruise, float speed) const;
    void UpdateCruise(const SpeedControl& cruise, const DrivetrainInput& input, float speed, float dt);
    float EngineTorque(const VehicleSettings& settings, float rpm, float throttleValue);
    void UpdateBrakes(const VehicleSettings& settings, const DrivetrainInput& input,
                      const DrivenWheels& wheels, float dt);
    void SetTorques(const VehicleSettings& settings, float rollingCoefficient, const DrivetrainInput& input,
                    DrivenWheels& wheels, const WheelSums& sums, float wheelTorque, float speed,
                    float dt) const;
    void BeginShift(int target, float seconds);

    EngineState state = EngineState::Off;
    GearSelection gearSelection = GearSelection::Neutral;
    float omega = 0.0f;  // engine, rad/s
    float startTimer = 0.0f;
    float load = 0.0f;
    float fuel = 0.0f;
    float appliedThrottle = 0.0f;
    float clutchTorqueValue = 0.0f;
    int gear = 0;
    int pendingGear = 0;
    float shiftTimer = 0.0f;
    float timeInGear = 0.0f;
    int lastGearShift = 0;
    bool cruising = false;
    float cruiseIntegral = 0.0f;  // throttle the cruise control has learnt to need
    float pressure = 0.0f;        // service brake, 0 .. 1
    std::vector<float> antiLock;  // per wheel: the share of the pressure the anti-lock lets through
};

// Signed overall ratio of a gear without the final drive: forward positive, reverse negative,
// neutral and gears outside the lists 0.
float GearRatio(const Gearbox& gearbox, int gear);

}  // namespace VehiclePhysics
