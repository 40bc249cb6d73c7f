#pragma once
#include <memory>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Action.h"
#include "engine/scene/Behaviour.h"
#include "engine/vehicle/ContactReport.h"
#include "engine/vehicle/DataBus.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/Telemetry.h"
#include "engine/vehicle/VehicleSettings.h"

template <class T>
class TypeBuilder;
class Transform;

namespace Physics {
class Rigidbody;
}

namespace VehiclePhysics {

class DrivenWheels;
class RollingFriction;
class VehicleWheel;
class WheelSet;
struct WheelState;

// A drivable vehicle: its settings objects, data bus, drivetrain and telemetry, stepped at every
// fixed step.
//
// - Each fixed step reads the bus's input channel, steps the drivetrain on the wheel set, advances
//   the wheels and writes the vehicle-state channel and the telemetry. A rigid body on
//   ground-contact wheels also feels the chassis's air drag.
// - Disabled, it applies no torques and keeps its state; paused, it does not step at all (the
//   engine, gearbox and body stay frozen) until un-paused. A body on ground-contact wheels is held
//   still (kinematic) while paused and gets its velocities back after; disabled, its wheels push
//   nothing.
// - It is initialised once it has a wheel set of two wheels per axle.
// - The rigid body is the Rigidbody on the same object, when there is one; the chassis inertia
//   bias scales its pitch and yaw inertia (a bias of 1 gives the body its own inertia back).
class Vehicle : public Behaviour {
public:
    Engine& engine() { return settings.engine; }
    Clutch& clutch() { return settings.clutch; }
    Gearbox& gearbox() { return settings.gearbox; }
    Differential& differential() { return settings.differential; }
    TractionControl& tractionControl() { return settings.tractionControl; }
    Brakes& brakes() { return settings.brakes; }
    Retarder& retarder() { return settings.retarder; }
    SpeedControl& speedControl() { return settings.speedControl; }
    Chassis& chassis() { return settings.chassis; }
    const VehicleSettings& allSettings() const { return settings; }
    const std::vector<Axle>& axles() const { return settings.axles; }
    // Refused (logged) when it has no axle, more than 16, or does not match the wheel set.
    Result<void> SetAxles(std::vector<Axle> value);

    DataBus& bus() { return dataBus; }
    const DataBus& bus() const { return dataBus; }
    const Telemetry& telemetry() const { return report; }
    const Drivetrain& drivetrain() const { return train; }

    // The wheels the drivetrain turns; refused (logged) when empty or not two per axle.
    Result<void> SetWheels(std::shared_ptr<DrivenWheels> value);
    bool initialized() const { return wheels != nullptr; }
    // Wheels on ground contacts for the rigid body on this object, in axle order, left first;
    // refused (logged) without a body or when a wheel is missing or not two per axle.
    Result<void> SetWheelColliders(std::vector<Ref<VehicleWheel>> value);
    // The wheel colliders given by scene data (axle order, left first), bound at creation through
    // SetWheelColliders, which may refuse them; later changes take effect at once.
    const std::vector<Ref<VehicleWheel>>& wheelColliders() const { return sceneWheels; }
    void SetWheelCollidersFromScene(std::vector<Ref<VehicleWheel>> value);
    // The ground-contact wheels, when the wheel set is made of them (else null).
    const WheelSet* wheelSet() const { return groundWheels.get(); }
    // One state per wheel, in axle order, left first; empty without ground-contact wheels.
    const std::vector<WheelState>& wheelStates() const;
    Ref<Physics::Rigidbody> body() const { return rigidbody; }

    // A transform (usually a child) that the body's centre of mass follows at every fixed step,
    // however the game moves it; empty leaves the body's own centre of mass alone.
    Ref<Transform> centerOfMass() const { return comTransform; }
    void SetCenterOfMass(Ref<Transform> value) { comTransform = std::move(value); }

    // The floating origin moved the world by -offset: world positions the vehicle keeps follow.
    void OnOriginShift(Vector3 offset);

    // The body's last impact and its current drag; onImpact is raised on each impact.
    const ContactReport& lastImpact() const { return contactReports.lastImpact(); }
    const ContactReport& currentDrag() const { return contactReports.currentDrag(); }
    ContactReports& contacts() { return contactReports; }
    Action<> onImpact;

    bool paused() const { return isPaused; }
    void SetPaused(bool value);

    // The engine starts through a starting phase (engine starting on the bus) and then works.
    void StartEngine() { train.StartEngine(); }
    void StopEngine() { train.StopEngine(); }
    void ToggleEngineStartStop();

    static void Reflect(TypeBuilder<Vehicle>& type);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnCollisionEnter(const Physics::Collision& collision) override;
    void OnCollisionStay(const Physics::Collision& collision) override;

private:
    float RollingCoefficient();
    void ApplyAirDrag();
    void ApplyInertiaBias();
    void FollowCenterOfMass();
    void Report();

    VehicleSettings settings;
    DataBus dataBus;
    Drivetrain train;
    Telemetry report;
    std::shared_ptr<DrivenWheels> wheels;
    std::shared_ptr<WheelSet> groundWheels;  // the same set when it is made of ground-contact wheels
    Ref<Physics::Rigidbody> rigidbody;
    Ref<RollingFriction> rollingFriction;
    Ref<Transform> comTransform;
    std::vector<Ref<VehicleWheel>> sceneWheels;
    bool created = false;
    ContactReports contactReports;
    bool isPaused = false;
    // The body's own inertia, kept while the chassis bias scales it.
    float appliedInertiaBias = 1.0f;
    Vector3 bodyInertia;
    bool bodyInertiaAutomatic = true;
    // The body's motion while a pause holds it.
    Vector3 heldVelocity;
    Vector3 heldSpin;
    bool heldKinematic = false;
};

}  // namespace VehiclePhysics
