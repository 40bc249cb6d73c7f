/*
 * Switches the truck's drivetrain between sets of values for the load, for power mode and for
 * hills, and measures the slope from the wheels' contact points. Power mode and European hill mode
 * write the same gearbox, clutch, traction and torque settings, so the last call wins, and leaving
 * hill mode has to apply power mode again. StepRoadGrade calls ComputeSlope and turns hill mode on
 * or off from the result. The start gear chosen here is also kept in currentStartGear for the
 * manual gear reset.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/WheelState.h"
#include "foundation/Prefs.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"

namespace Orvex {

void VehicleController::ChangeGearType(GearTypes type, float tonne) {
    if (!isEuropeanTruck() || !vehicleController) return;
    VehiclePhysics::Vehicle& vehicle = *vehicleController;
    gearType = type;
    if (type == GearTypes::ExtendedGear) {
        // Maps the peak torque to 0 at 1900 and 1 at 3500. A torque of 2700 gives 0.5, hence a
        // friction of 900 and a target inertia of 20.
        const float t = Mathf::Clamp01((vehicle.engine().peakRpmTorque() - 1900.0f) / 1600.0f);
        friction = 400.0f + 1000.0f * t;
        targetInertia = 10.0f + 20.0f * t;
        // The inertia isn't written here; the flag lets StepInertia ease it over the following
        // frames.
        if (vehicle.engine().inertia() != targetInertia) changeInertia = true;
        (void)vehicle.gearbox().SetForwardGearRatios(trailergearRatios);
        (void)vehicle.gearbox().SetReverseGearRatios(reverseTrailerGearRatios);
        (void)vehicle.gearbox().SetAutoInitialForwardGear(trailerStartGear);
        currentStartGear = trailerStartGear;
        // The flat 1.1 meets the formula at 20000, so there is no jump. 40000 gives 1.2, and the
        // cap at 200000 holds the result at 2.
        trailerMassMultiplier =
            tonne < 20000.0f ? 1.1f : std::min(tonne, 200000.0f) / 10000.0f * 0.05f + 1.0f;
    } else {
        (void)vehicle.gearbox().SetForwardGearRatios(gearRatios);
        (void)vehicle.gearbox().SetReverseGearRatios(reverseGearRatios);
        (void)vehicle.gearbox().SetAutoInitialForwardGear(startGear);
        currentStartGear = startGear;
        targetInertia = 10.0f;
        if (vehicle.engine().inertia() != 10.0f) changeInertia = true;
        friction = 600.0f;
        trailerMassMultiplier = 1.0f;
        (void)vehicle.chassis().SetInertiaBias(orgInertiaBias);
    }
    (void)vehicle.engine().SetFrictionTorque(friction);
}

// Callers must have checked vehicleController, as it is dereferenced here without a test.
void VehicleController::ApplyPowerTorque(float peakFactor) {
    VehiclePhysics::Engine& engine = vehicleController->engine();
    const float peak = engine.peakRpmTorque();
    // Derived from the peak torque and not from the current idle torque, so repeated calls don't
    // compound. With six forward gears a peak of 1600 gives 2560 and one of 2000 stops at 3000;
    // other gearboxes take 0.8 of the peak for a factor of 0.8.
    const float idle = vehicleController->gearbox().forwardGearRatios().size() == 6
                           ? Mathf::Clamp(peak * 1.6f, 0.0f, 3000.0f)
                           : peak * peakFactor;
    (void)engine.SetIdleRpmTorque(idle);
}

void VehicleController::SetPowerMode(bool isPowerMode) {
    if (!isEuropeanTruck() || !vehicleController) return;
    VehiclePhysics::Vehicle& vehicle = *vehicleController;
    // Stored because hill mode reads it for its shift-up point and on its way out.
    powerMode = isPowerMode;
    if (isPowerMode) {
        (void)vehicle.gearbox().SetAutoShiftUpRpm(1900.0f);
        ApplyPowerTorque(0.8f);
        (void)vehicle.clutch().SetLockRatioBias(0.99f);
        (void)vehicle.tractionControl().SetCustomSlip(1.0f);
    } else {
        (void)vehicle.gearbox().SetAutoShiftUpRpm(1500.0f);
        (void)vehicle.tractionControl().SetCustomSlip(1.5f);
        (void)vehicle.engine().SetIdleRpmTorque(vehicle.engine().peakRpmTorque() * 0.57f);
        (void)vehicle.clutch().SetLockRpm(900.0f);
        (void)vehicle.clutch().SetLockRatioBias(0.8f);
    }
}

void VehicleController::SetHillModeForEuropeanTrucks(bool isHill) {
    if (!isEuropeanTruck() || !vehicleController) return;
    VehiclePhysics::Vehicle& vehicle = *vehicleController;
    VehiclePhysics::Gearbox& gearbox = vehicle.gearbox();
    const bool withTrailer = bool(trailerController);
    const int baseGear = withTrailer ? trailerStartGear : startGear;
    if (isHill) {
        hillMode = true;
        (void)gearbox.SetAutoShiftUpRpm(powerMode ? 1900.0f : 1700.0f);
        // One gear below the usual start, but not under 1: a base gear of 3 gives 2. The gear mode
        // preference forces 1.
        int gearNow = Prefs::GearMode() ? 1 : std::max(1, baseGear - 1);
        if (withTrailer) (void)gearbox.SetAuto2ndGearMinSpeed(orgAuto2ndGearMinSpeed - 1.0f);
        // Replaces the choice above, counting down from the gearbox's present start gear: 5
        // becomes 3. Since that gear is written back below, a second call with isHill true would
        // lower it again; StepRoadGrade avoids this by testing hillMode first.
        if (gearbox.forwardGearRatios().size() > 13) gearNow = gearbox.autoInitialForwardGear() - 2;
        const bool lowStarter = (vehicleJSON.Brand == "Scania" && vehicleJSON.Year == 2016) ||
                                (vehicleJSON.Brand == "Volvo" && vehicleJSON.Year == 2012);
        // Comes last because it overrides both earlier choices of gear and the minimum speed set
        // for a trailer.
        if (lowStarter && trailerStartGear == 3) {
            gearNow = 1;
            (void)gearbox.SetAuto2ndGearMinSpeed(1.0f);
        }
        // Kept equal to the gearbox's start gear, since StepManualGearReset sends this field to
        // the bus.
        currentStartGear = gearNow;
        (void)gearbox.SetAutoInitialForwardGear(gearNow);
        ApplyPowerTorque(0.8f);
        (void)vehicle.clutch().SetLockRatioBias(0.99f);
        (void)vehicle.tractionControl().SetCustomSlip(1.0f);
    } else {
        hillMode = false;
        isRoadGradeSet = false;
        // The lock rpm and the shift-up point go back to 900 and 1500 below, so the flags that
        // record a clutch hold or a trailer-angle change must be cleared with them. Otherwise
        // their steps would take the old values to be still in place.
        clutchHillLockRpmSet = false;
        isTrailerAngleSet = false;
        currentStartGear = baseGear;
        (void)gearbox.SetAutoInitialForwardGear(baseGear);
        (void)gearbox.SetAutoShiftUpRpm(1500.0f);
        (void)gearbox.SetAuto2ndGearMinSpeed(orgAuto2ndGearMinSpeed);
        (void)vehicle.tractionControl().SetCustomSlip(1.5f);
        (void)vehicle.engine().SetIdleRpmTorque(vehicle.engine().peakRpmTorque() * 0.57f);
        (void)vehicle.clutch().SetLockRpm(900.0f);
        (void)vehicle.clutch().SetLockRatioBias(0.8f);
        // Must follow the resets above, which have just overwritten power mode's values; the
        // shift-up point goes from 1500 back to 1900.
        if (powerMode) SetPowerMode(true);
    }
}

void VehicleController::SetHillModeForAmericanTrucks(bool isHill) {
    if (!isTruck() || truckType != TruckType::AMERICAN || !vehicleController) return;
    VehiclePhysics::Vehicle& vehicle = *vehicleController;
    // Torques and start gear for one truck, first with hill mode on and then with it off.
    struct Row {
        const char* id;
        float onIdle, onPeak;
        int onGear;
        float offIdle, offPeak;
        int offGear;
    };
    static constexpr Row rows[] = {{"mack_r_4x2", 800.0f, 1600.0f, 1, 400.0f, 1200.0f, 3},
                                   {"mack_r_6x2", 900.0f, 2000.0f, 1, 500.0f, 1500.0f, 3}};
    for (const Row& row : rows) {
        // A truck whose id has no row keeps its torques and start gear and gets just the clutch
        // and traction changes below.
        if (vehicleIDValue != row.id) continue;
        (void)vehicle.engine().SetIdleRpmTorque(isHill ? row.onIdle : row.offIdle);
        (void)vehicle.engine().SetPeakRpmTorque(isHill ? row.onPeak : row.offPeak);
        (void)vehicle.gearbox().SetAutoInitialForwardGear(isHill ? row.onGear : row.offGear);
    }
    // The hill state is kept as for a European truck, so an American truck leaves hill mode too.
    hillMode = isHill;
    if (isHill) {
        (void)vehicle.clutch().SetLockRatioBias(0.99f);
        (void)vehicle.tractionControl().SetCustomSlip(1.0f);
    } else {
        isRoadGradeSet = false;
        clutchHillLockRpmSet = false;
        isTrailerAngleSet = false;
        (void)vehicle.clutch().SetLockRpm(900.0f);
        (void)vehicle.clutch().SetLockRatioBias(0.8f);
        (void)vehicle.tractionControl().SetCustomSlip(1.5f);
    }
}

int VehicleController::GetGroundedWheelIndex(int axle) const {
    if (!vehicleController) return -1;
    const std::vector<VehiclePhysics::WheelState>& states = vehicleController->wheelStates();
    // Wheels are stored in pairs, so axle 1 owns indices 2 and 3. A negative axle wraps to a
    // meaningless index here, which does no harm because the next line rejects it before any
    // access.
    const std::size_t left = std::size_t(axle) * 2;
    if (axle < 0 || left + 1 >= states.size()) return -1;
    // The first wheel of the pair is preferred; -1 means that neither touches the ground.
    if (states[left].grounded) return int(left);
    if (states[left + 1].grounded) return int(left + 1);
    return -1;
}

float VehicleController::ComputeSlope() const {
    if (!vehicleController || !vehicleController->initialized()) return 0.0f;
    const std::vector<VehiclePhysics::WheelState>& states = vehicleController->wheelStates();
    const int axles = int(states.size() / 2);
    if (axles == 0) return 0.0f;
    const int front = GetGroundedWheelIndex(0);
    const int rear = GetGroundedWheelIndex(axles - 1);
    // With either end axle off the ground there is no line to measure. The zero makes
    // StepRoadGrade's grade zero, so a hop doesn't start hill mode.
    if (front < 0 || rear < 0) return 0.0f;
    const Ref<Transform> self = vehicleController->transform();
    const Vector3 normal = self->right();
    const Vector3 origin = self->position();
    // Removes the part of a point that lies along the truck's right axis. The front and rear
    // wheels found may be on opposite sides, and the width between them would otherwise distort
    // the slope.
    auto project = [&](Vector3 p) { return p - normal * Vector3::Dot(p - origin, normal); };
    const Vector3 line =
        project(states[std::size_t(front)].contactPoint) - project(states[std::size_t(rear)].contactPoint);
    // Points less than a millionth of a unit apart give no usable direction for the angle below.
    if (line.SqrMagnitude() < 1e-12f) return 90.0f;
    return 90.0f - Vector3::Angle(line, Vector3::up);
}

}  // namespace Orvex
