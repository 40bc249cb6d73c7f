/*
 * Runs a vehicle's fixed step: it reads the driver's input from the data bus, steps the drivetrain
 * against the wheels, lets the wheels integrate, and publishes the result as telemetry and on the
 * bus's state channel. Wheels come either as a ready DrivenWheels set or as wheel colliders
 * wrapped in a WheelSet; steering, air drag and origin shifts apply to the second kind alone. The
 * setters keep two wheels per axle, which the step relies on. Colliders given before Awake wait
 * until the Rigidbody has been looked up.
 */
#include "engine/vehicle/Vehicle.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Find.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/DrivenWheels.h"
#include "engine/vehicle/GroundMaterialManager.h"
#include "engine/vehicle/RollingFriction.h"
#include "engine/vehicle/VehicleWheel.h"
#include "engine/vehicle/WheelSet.h"

namespace VehiclePhysics {
namespace {
constexpr std::size_t MaxAxles = 16;
constexpr float KphPerMetrePerSecond = 3.6f;
constexpr float AirDensity = 1.225f;  // kg/m^3
}  // namespace

Result<void> Vehicle::SetAxles(std::vector<Axle> value) {
    if (value.empty() || value.size() > MaxAxles) {
        Log::Error("Vehicle", "{0}: refused {1} axles, a vehicle has 1 to {2}", name(), value.size(),
                   MaxAxles);
        return Result<void>::Failure("axle count out of range");
    }
    // With wheels in place the axle count has to match them: 3 axles are refused for 4 wheels.
    // Without wheels any count up to the maximum is taken, and SetWheels checks the match later.
    if (wheels && std::size_t(wheels->WheelCount()) != value.size() * 2) {
        Log::Error("Vehicle", "{0}: refused {1} axles for {2} wheels", name(), value.size(),
                   wheels->WheelCount());
        return Result<void>::Failure("axles do not match the wheels");
    }
    settings.axles = std::move(value);
    return Result<void>::Success();
}

Result<void> Vehicle::SetWheels(std::shared_ptr<DrivenWheels> value) {
    if (!value || std::size_t(value->WheelCount()) != settings.axles.size() * 2) {
        Log::Error("Vehicle", "{0}: refused a wheel set of {1} wheels for {2} axles", name(),
                   value ? value->WheelCount() : 0, settings.axles.size());
        return Result<void>::Failure("the wheels are not two per axle");
    }
    wheels = std::move(value);
    // Empty when the set is some other kind of DrivenWheels. The rest of the class tests this
    // pointer to know whether the wheels act on the Rigidbody.
    groundWheels = std::dynamic_pointer_cast<WheelSet>(wheels);
    return Result<void>::Success();
}

Result<void> Vehicle::SetWheelColliders(std::vector<Ref<VehicleWheel>> value) {
    // This can run before Awake has looked the body up, so it is fetched here when needed.
    if (!rigidbody) rigidbody = GetComponent<Physics::Rigidbody>();
    if (!rigidbody) {
        Log::Error("Vehicle", "{0}: refused wheel colliders, the object has no Rigidbody", name());
        return Result<void>::Failure("no rigid body for the wheels");
    }
    // All entries are checked before anything is built, so a refusal leaves the current wheels as
    // they are. The count is checked at the end by SetWheels.
    for (const Ref<VehicleWheel>& wheel : value) {
        if (!wheel) {
            Log::Error("Vehicle", "{0}: refused wheel colliders, one of them is missing", name());
            return Result<void>::Failure("a wheel collider is missing");
        }
    }
    auto set = std::make_shared<WheelSet>(rigidbody, std::move(value));
    // The scene's ground table, looked for again at most once a second while there is none: a
    // search of the scene per wheel and step would cost more than the wheels themselves.
    struct TableCache {
        Ref<GroundMaterialManager> table;
        // Below any game time, so the first lookup searches at once. If a search at 10.0 s finds
        // nothing, the next one happens at 11.0 s or later.
        double nextSearch = -1.0;
    };
    // The lookup owns the cache through a shared pointer, so copies of it share one table and one
    // search time, and it holds no pointer to the vehicle.
    auto cache = std::make_shared<TableCache>();
    set->SetMaterialLookup([cache](const Ref<Physics::Collider>& collider, GroundMaterial& out) {
        if (!cache->table && Time::timeAsDouble() >= cache->nextSearch) {
            cache->table = FindObjectOfType<GroundMaterialManager>(false);
            cache->nextSearch = Time::timeAsDouble() + 1.0;
        }
        const GroundMaterialManager* table = cache->table.Get();
        // The active state is tested at each lookup, so switching the table off takes effect at
        // once without losing the cached reference.
        return table != nullptr && table->isActiveAndEnabled() && table->Find(collider, out);
    });
    return SetWheels(std::move(set));
}

const std::vector<WheelState>& Vehicle::wheelStates() const {
    // Returned by reference, so the empty list has to outlive the call.
    static const std::vector<WheelState> none;
    return groundWheels ? groundWheels->states() : none;
}

void Vehicle::SetPaused(bool value) {
    // A repeated pause must stop here: it would save the held body's state over the real one, and
    // resuming would then leave the body kinematic.
    if (isPaused == value) return;
    isPaused = value;
    Physics::Rigidbody* body = groundWheels ? rigidbody.Get() : nullptr;
    if (body == nullptr) return;
    if (value) {
        // The motion is saved before the body is made kinematic, because that switch may not keep
        // it.
        heldVelocity = body->velocity();
        heldSpin = body->angularVelocity();
        heldKinematic = body->isKinematic();
        body->SetIsKinematic(true);
    } else {
        // The kinematic flag goes back before the velocities. A body that was kinematic before the
        // pause stays so and gets no velocities.
        body->SetIsKinematic(heldKinematic);
        if (!heldKinematic) {
            (void)body->SetVelocity(heldVelocity);
            (void)body->SetAngularVelocity(heldSpin);
        }
    }
}

void Vehicle::ToggleEngineStartStop() {
    // An engine that is still starting is not off, so toggling then stops it.
    if (train.engineState() == EngineState::Off)
        train.StartEngine();
    else
        train.StopEngine();
}

void Vehicle::SetWheelCollidersFromScene(std::vector<Ref<VehicleWheel>> value) {
    sceneWheels = std::move(value);
    // Before Awake the list is only stored, so axles set after the wheels still count when the two
    // are compared. An empty list leaves the wheels in use unchanged.
    if (created && !sceneWheels.empty()) (void)SetWheelColliders(sceneWheels);
}

void Vehicle::Awake() {
    rigidbody = GetComponent<Physics::Rigidbody>();
    created = true;
    if (!sceneWheels.empty()) (void)SetWheelColliders(sceneWheels);
}

void Vehicle::FixedUpdate() {
    // Contact reporting begins its step even while paused; the rest of the step is skipped, so
    // telemetry and the bus keep their last values.
    contactReports.BeginStep();
    if (isPaused) return;
    // These two act on the body and are applied even when the vehicle has no wheels.
    ApplyInertiaBias();
    FollowCenterOfMass();
    if (!wheels) return;
    const float dt = Time::deltaTime();
    const DrivetrainInput input = DrivetrainInput::FromBus(dataBus);
    // The order matters from here: steering is set before the drivetrain steps, the drivetrain
    // acts on the wheels before they integrate, and the report comes last so that it reads the
    // speed after this step.
    if (groundWheels) groundWheels->SetSteer(input.steer, settings.axles);
    train.Step(settings, RollingCoefficient(), input, *wheels, dt);
    ApplyAirDrag();
    wheels->Integrate(dt);
    Report();
}

// Wheels stepped by a physics world keep the last torques they were given: take them back.
void Vehicle::OnDisable() {
    if (!wheels) return;
    for (int i = 0; i < wheels->WheelCount(); ++i) wheels->SetWheelTorques(i, 0.0f, 0.0f);
}

void Vehicle::OnCollisionEnter(const Physics::Collision& collision) {
    // The event fires only when the contact report says this collision counts as an impact.
    // Staying in contact updates the report and never fires it.
    if (contactReports.OnEnter(collision, *transform())) onImpact.Invoke();
}

void Vehicle::OnCollisionStay(const Physics::Collision& collision) {
    contactReports.OnStay(collision, *transform());
}

void Vehicle::FollowCenterOfMass() {
    const Transform* com = comTransform.Get();
    Physics::Rigidbody* body = rigidbody.Get();
    if (com == nullptr || body == nullptr) return;
    // The marker is a world position and the body wants its own space. The centre is set again
    // only when it has moved more than about a micrometre (1e-6 m squared is 1e-12), so a marker
    // at rest costs no update.
    const Vector3 local = body->transform()->InverseTransformPoint(com->position());
    // Only the compound's child offsets move; nothing is rebuilt.
    if ((local - body->centerOfMass()).SqrMagnitude() > 1e-12f) (void)body->SetCenterOfMass(local);
}

void Vehicle::OnOriginShift(Vector3 offset) {
    if (groundWheels) groundWheels->Shift(offset);
}

// The chassis's air drag on a rigid body, against its motion through still air.
void Vehicle::ApplyAirDrag() {
    Physics::Rigidbody* body = groundWheels ? rigidbody.Get() : nullptr;
    if (body == nullptr || body->isKinematic()) return;
    const float dragArea = settings.chassis.dragCoefficient() * settings.chassis.frontalArea();
    if (!(dragArea > 0.0f)) return;
    const Vector3 velocity = body->velocity();
    // Drag grows with the square of the speed: the velocity gives the direction and one factor,
    // its magnitude the other. A drag area of 2 m^2 at 20 m/s gives 0.5 x 1.225 x 2 x 20 x 20 =
    // 490 N backwards.
    body->AddForce(velocity * (-0.5f * AirDensity * dragArea * velocity.Magnitude()));
}

void Vehicle::ApplyInertiaBias() {
    const float bias = settings.chassis.inertiaBias();
    if (!rigidbody || bias == appliedInertiaBias) return;
    // An applied bias of 1 means the tensor is still the body's own, so this is the moment to save
    // it. Later biases scale the saved tensor and do not pile up: from 1000, a bias of 1.2 gives
    // 1200, and a change to 1.5 gives 1500, not 1800.
    if (appliedInertiaBias == 1.0f) {
        bodyInertia = rigidbody->inertiaTensor();
        bodyInertiaAutomatic = rigidbody->automaticInertiaTensor();
    }
    appliedInertiaBias = bias;
    if (bias != 1.0f) {
        // Pitch about x and yaw about y; roll keeps the body's own inertia.
        (void)rigidbody->SetInertiaTensor(Vector3(bodyInertia.x * bias, bodyInertia.y * bias, bodyInertia.z));
    } else if (bodyInertiaAutomatic) {
        // Going back to a bias of 1 restores the mode as well as the numbers: a body that computed
        // its own tensor does so again.
        rigidbody->SetAutomaticInertiaTensor(true);
    } else {
        (void)rigidbody->SetInertiaTensor(bodyInertia);
    }
}

float Vehicle::RollingCoefficient() {
    // Searched for at each step until one is found, then kept. A disabled component counts as no
    // rolling friction but stays cached, so enabling it again works at once.
    if (!rollingFriction) rollingFriction = GetComponentInChildren<RollingFriction>();
    return rollingFriction && rollingFriction->isActiveAndEnabled() ? rollingFriction->coefficient() : 0.0f;
}

void Vehicle::Report() {
    report.engagedGear = train.engagedGear();
    report.engineLoad = train.engineLoad();
    report.engineRpm = train.engineRpm();
    report.fuelRate = train.fuelRate();
    report.speed = wheels->ForwardSpeed();
    // A speed of 25 m/s reads as 90 km/h.
    report.speedInKph = report.speed * KphPerMetrePerSecond;
    report.isShifting = train.isShifting();
    report.engineStarting = train.engineState() == EngineState::Starting;
    report.engineWorking = train.engineState() == EngineState::Working;

    using namespace Bus;
    // Other writers can put any number on the bus, so the steering is limited to -1 .. 1 before it
    // is published as the aided steer.
    const float steer = std::clamp(DataBus::FromBus(dataBus.Get(InputChannel, Input::Steer)), -1.0f, 1.0f);
    dataBus.Set(VehicleStateChannel, VehicleState::GearboxShifting, report.isShifting ? 1 : 0);
    dataBus.Set(VehicleStateChannel, VehicleState::EngineStarting, report.engineStarting ? 1 : 0);
    dataBus.Set(VehicleStateChannel, VehicleState::EngineWorking, report.engineWorking ? 1 : 0);
    dataBus.Set(VehicleStateChannel, VehicleState::EngagedGear, report.engagedGear);
    // The bus carries integers, so the fraction is cut off: 1499.9 rpm is sent as 1499.
    dataBus.Set(VehicleStateChannel, VehicleState::EngineRpm, int(report.engineRpm));
    dataBus.Set(VehicleStateChannel, VehicleState::AidedSteer, DataBus::ToBus(steer));
}

// Axles and wheels go through setters of the vehicle, since their counts have to agree. A refused
// list has already been logged there, so the result is dropped.
void Vehicle::Reflect(TypeBuilder<Vehicle>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    // Each settings object reads and writes as a whole record; its own setters check each value.
    type.Base<Behaviour>()
        .Property(
            "engine", [](Vehicle& v) { return v.settings.engine; },
            [](Vehicle& v, const Engine& value) { v.settings.engine = value; }, outside)
        .Property(
            "clutch", [](Vehicle& v) { return v.settings.clutch; },
            [](Vehicle& v, const Clutch& value) { v.settings.clutch = value; }, outside)
        .Property(
            "gearbox", [](Vehicle& v) { return v.settings.gearbox; },
            [](Vehicle& v, const Gearbox& value) { v.settings.gearbox = value; }, outside)
        .Property(
            "differential", [](Vehicle& v) { return v.settings.differential; },
            [](Vehicle& v, const Differential& value) { v.settings.differential = value; }, outside)
        .Property(
            "tractionControl", [](Vehicle& v) { return v.settings.tractionControl; },
            [](Vehicle& v, const TractionControl& value) { v.settings.tractionControl = value; }, outside)
        .Property(
            "brakes", [](Vehicle& v) { return v.settings.brakes; },
            [](Vehicle& v, const Brakes& value) { v.settings.brakes = value; }, outside)
        .Property(
            "retarder", [](Vehicle& v) { return v.settings.retarder; },
            [](Vehicle& v, const Retarder& value) { v.settings.retarder = value; }, outside)
        .Property(
            "speedControl", [](Vehicle& v) { return v.settings.speedControl; },
            [](Vehicle& v, const SpeedControl& value) { v.settings.speedControl = value; }, outside)
        .Property(
            "chassis", [](Vehicle& v) { return v.settings.chassis; },
            [](Vehicle& v, const Chassis& value) { v.settings.chassis = value; }, outside)
        .Property(
            "axles", [](Vehicle& v) { return v.settings.axles; },
            [](Vehicle& v, const std::vector<Axle>& value) { (void)v.SetAxles(value); }, outside)
        .Property("wheels", &Vehicle::wheelColliders, &Vehicle::SetWheelCollidersFromScene)
        .Property("centerOfMass", &Vehicle::centerOfMass, &Vehicle::SetCenterOfMass)
        .Property("paused", &Vehicle::paused, &Vehicle::SetPaused)
        .ReadOnlyProperty("initialized", &Vehicle::initialized)
        .Method("StartEngine", &Vehicle::StartEngine)
        .Method("StopEngine", &Vehicle::StopEngine)
        .Method("ToggleEngineStartStop", &Vehicle::ToggleEngineStartStop)
        .Allow(Allow::Mods);
}

}  // namespace VehiclePhysics
