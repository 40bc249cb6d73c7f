#include "app/vehiclelab/DriveRig.h"

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Engine.h"
#include "engine/vehicle/RollingFriction.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleInputClone.h"
#include "engine/vehicle/VehicleJoint.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "engine/vehicle/VehicleWheel.h"

using namespace VehiclePhysics;

namespace VehicleLab {
namespace {

constexpr float WheelRadius = 0.5f;
constexpr float TrackHalf = 1.0f;  // wheel centre from the body's middle, m
constexpr float CouplingHeight = 1.45f;
constexpr float GroundHalfWidth = 100.0f;
constexpr float GroundBehind = 200.0f;
constexpr float GroundAhead = 8000.0f;
constexpr float GroundCell = 20.0f;

struct AxleAt {
    float z;
    float springRate;
    float damperRate;
};

Ref<GameObject> Child(const std::string& name, const Ref<GameObject>& parent, Vector3 local) {
    Ref<GameObject> child = GameObject::Create(name, parent->transform());
    child->transform()->SetLocalPosition(local);
    return child;
}

// A body with a box collider and its centre of mass where asked (object space).
RigVehicle Body(const std::string& name, Vector3 position, float mass, Vector3 boxCentre, Vector3 boxSize,
                Vector3 centreOfMass) {
    RigVehicle rig;
    rig.object = GameObject::Create(name);
    rig.object->transform()->SetPosition(position);
    rig.body = rig.object->AddComponent<Physics::Rigidbody>();
    (void)rig.body->SetMass(mass);
    Ref<GameObject> chassis = Child("Chassis", rig.object, boxCentre);
    auto box = chassis->AddComponent<Physics::BoxCollider>();
    box->SetSize(boxSize);
    (void)rig.body->SetCenterOfMass(centreOfMass);
    rig.vehicle = rig.object->AddComponent<Vehicle>();
    rig.object->AddComponent<RollingFriction>();
    return rig;
}

void AddWheels(RigVehicle& rig, const std::vector<AxleAt>& axles) {
    for (std::size_t a = 0; a < axles.size(); ++a) {
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? -TrackHalf : TrackHalf;
            Ref<GameObject> object = Child(std::string(side == 0 ? "WheelL" : "WheelR") + std::to_string(a),
                                           rig.object, {x, WheelRadius, axles[a].z});
            auto wheel = object->AddComponent<VehicleWheel>();
            (void)wheel->SetRadius(WheelRadius);
            (void)wheel->SetSpringRate(axles[a].springRate);
            (void)wheel->SetDamperRate(axles[a].damperRate);
            (void)wheel->SetSuspensionDistance(0.3f);
            rig.wheels.push_back(wheel);
        }
    }
    (void)rig.vehicle->SetWheelColliders(rig.wheels);
}

}  // namespace

DriveRig DriveRig::Build(bool withTrailer) {
    DriveRig rig;
    // Flat ground as a grid of triangles: rays against triangles hit the surface exactly, and
    // cells of moderate size keep the contacts of bodies lying on it precise.
    rig.ground = GameObject::Create("Ground");
    Ref<Mesh> plane = Mesh::Create("Ground");
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const int across = int(2.0f * GroundHalfWidth / GroundCell);
    const int along = int((GroundAhead + GroundBehind) / GroundCell);
    for (int j = 0; j <= along; ++j)
        for (int i = 0; i <= across; ++i)
            vertices.push_back(
                {-GroundHalfWidth + float(i) * GroundCell, 0.0f, -GroundBehind + float(j) * GroundCell});
    for (int j = 0; j < along; ++j) {
        for (int i = 0; i < across; ++i) {
            const int a = j * (across + 1) + i;
            const int b = a + 1;
            const int c = a + across + 1;
            const int d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    }
    plane->SetVertices(std::move(vertices));
    (void)plane->SetTriangles(triangles);
    (void)rig.ground->AddComponent<Physics::MeshCollider>()->SetSharedMesh(plane);

    // Truck: 18 t, wheelbase 4 m, the fifth wheel 0.5 m ahead of the driven rear axle.
    rig.truck = Body("Truck", {0.0f, 0.0f, 0.0f}, 18000.0f, {0.0f, 1.0f, 0.0f}, {2.4f, 0.8f, 6.5f},
                     {0.0f, 1.0f, 0.3f});
    rig.truck.input = rig.truck.object->AddComponent<StandardInput>();
    rig.truck.object->AddComponent<VehicleToolkit>();
    (void)rig.truck.vehicle->SetAxles({{SteeringMode::Steered, BrakeCircuit::Service, false},
                                       {SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, true}});
    AddWheels(rig.truck, {{2.0f, 500000.0f, 40000.0f}, {-2.0f, 900000.0f, 60000.0f}});
    // A 500 hp engine: 2550 N m from 1000 to 1300 rpm, 368 kW at 1900 rpm, governed at 2300.
    Engine& engine = rig.truck.vehicle->engine();
    (void)engine.SetIdleRpmTorque(1450.0f);
    (void)engine.SetPeakRpmTorque(2550.0f);
    (void)engine.SetPeakRpm(1000.0f);
    (void)engine.SetPlateauEndRpm(1300.0f);
    (void)engine.SetRatedRpm(1900.0f);
    (void)engine.SetRatedPower(368.0f);
    (void)engine.SetMaxRpm(2300.0f);
    // Full-throttle shifts near the top of the plateau, where the engine gives its power.
    (void)rig.truck.vehicle->gearbox().SetAutoShiftUpRpm(1800.0f);
    rig.fifthWheel = Child("TrailerAnchor", rig.truck.object, {0.0f, CouplingHeight, -1.5f});
    if (!withTrailer) return rig;

    // Trailer: 22 t on three axles at the rear and the kingpin 6 m ahead of its middle.
    rig.trailer = Body("Trailer", {0.0f, 0.0f, -7.5f}, 22000.0f, {0.0f, 2.2f, 0.0f}, {2.5f, 1.5f, 12.0f},
                       {0.0f, 1.8f, -1.0f});
    (void)rig.trailer.vehicle->SetAxles({{SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, false},
                                         {SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, false},
                                         {SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, false}});
    AddWheels(rig.trailer,
              {{-3.0f, 450000.0f, 35000.0f}, {-4.3f, 450000.0f, 35000.0f}, {-5.6f, 450000.0f, 35000.0f}});
    // The truck's cab takes the wind; the trailer behind it only adds its sides and wake.
    (void)rig.trailer.vehicle->chassis().SetDragCoefficient(0.15f);
    rig.kingpin = Child("Anchor", rig.trailer.object, {0.0f, CouplingHeight, 6.0f});
    rig.joint = rig.trailer.object->AddComponent<VehicleJoint>();
    rig.joint->SetAnchor(rig.kingpin->transform());
    rig.joint->SetOtherAnchor(rig.fifthWheel->transform());
    auto clone = rig.trailer.object->AddComponent<VehicleInputClone>();
    clone->SetBaseVehicle(rig.truck.vehicle);
    return rig;
}

void DriveRig::SetGrade(float percent) {
    constexpr float G = 9.81f;
    const float angle = std::atan(percent / 100.0f);
    (void)Physics::SetGravity({0.0f, -G * std::cos(angle), -G * std::sin(angle)});
}

float DriveRig::KingpinSeparation() const {
    return joint ? joint->Separation() : 0.0f;
}

}  // namespace VehicleLab
