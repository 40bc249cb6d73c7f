#include "app/drivelab/LabTrailer.h"

#include <string>
#include <vector>

#include "driving/TrailerViewConfig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/RollingFriction.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleInputClone.h"
#include "engine/vehicle/VehicleJoint.h"
#include "engine/vehicle/VehicleWheel.h"
#include "truck/TrailerController.h"
#include "truck/TrailerScene.h"

namespace DriveLab {

namespace {

// The camera deltas of a 12 m trailer: the chase views step back over it and rise, the orbit keeps
// its distance from the trailer's rear rather than from the cab.
Ref<Orvex::TrailerViewConfig> ChaseViewsOverTheTrailer(GameObject& trailer) {
    const Ref<Orvex::TrailerViewConfig> view = trailer.AddComponent<Orvex::TrailerViewConfig>();
    for (Orvex::TrailerViewConfig::PerOrientation<Orvex::TrailerViewConfig::SmoothFollowDelta>* follow :
         {&view->smoothFollow1, &view->smoothFollow2})
        for (Orvex::TrailerViewConfig::SmoothFollowDelta* delta : {&follow->portrait, &follow->landscape}) {
            delta->distance = 12.0f;
            delta->height = 2.0f;
        }
    for (Orvex::TrailerViewConfig::TouchOrbitDelta* delta :
         {&view->touchOrbit.portrait, &view->touchOrbit.landscape}) {
        delta->minDistance = 10.0f;
        delta->maxDistance = 15.0f;
        delta->height = 1.0f;
    }
    return view;
}

using namespace VehiclePhysics;

constexpr float WheelRadius = 0.5f;
constexpr float TrackHalf = 1.0f;
constexpr float KingpinAhead = 6.0f;  // of the trailer's middle, m
constexpr float Length = 13.6f;       // of the park collider, m
constexpr float AxleZ[] = {-3.0f, -4.3f, -5.6f};
constexpr float LegsAt = 3.5f;              // the landing legs, ahead of the trailer's middle, m
constexpr float FifthWheelPressure = 1.2f;  // the truck's rear springs stiffen by this while coupled
// Springs and dampers for 22 t on three axles, scaled with the load.
constexpr float SpringPerKg = 450000.0f / 22000.0f;
constexpr float DamperPerKg = 35000.0f / 22000.0f;

Ref<GameObject> Child(const std::string& name, const Ref<GameObject>& parent, Vector3 local) {
    Ref<GameObject> child = GameObject::Create(name, parent->transform());
    child->transform()->SetLocalPosition(local);
    return child;
}

}  // namespace

Ref<Orvex::TrailerController> LabTrailer::Build(const Ref<GameObject>& truck, float kilograms) {
    const Ref<Transform> anchor = truck->transform()->Find(Orvex::TrailerScene::TruckAnchorPath);
    const Ref<Vehicle> truckVehicle = truck->GetComponent<Vehicle>();
    if (!anchor || !truckVehicle || !(kilograms > 0.0f)) return {};
    const Ref<Transform> cab = truck->transform();
    Ref<GameObject> trailer = GameObject::Create("Lab Trailer");
    // Created inactive, so the controller wakes with its body, vehicle and joint in place.
    trailer->SetActive(false);
    // The kingpin as high over the trailer's origin as the fifth wheel over the truck's, so the
    // trailer stands level behind a truck standing on the same ground.
    const Vector3 kingpinAt = anchor->position();
    const float kingpinHeight = kingpinAt.y - cab->position().y;
    trailer->transform()->SetPositionAndRotation({kingpinAt.x, cab->position().y, kingpinAt.z},
                                                 cab->rotation());
    trailer->transform()->SetPosition(trailer->transform()->position() -
                                      cab->rotation() * Vector3(0.0f, 0.0f, KingpinAhead));
    const Ref<Physics::Rigidbody> body = trailer->AddComponent<Physics::Rigidbody>();
    (void)body->SetMass(kilograms);
    Ref<GameObject> chassis = Child("Chassis", trailer, {0.0f, 2.2f, 0.0f});
    (void)chassis->AddComponent<Physics::BoxCollider>()->SetSize({2.5f, 1.5f, 12.0f});
    (void)body->SetCenterOfMass({0.0f, 1.8f, -1.0f});
    Ref<GameObject> park = Child("Collider", trailer, {});
    Ref<GameObject> parkBox = Child("ParkCollider", park, {0.0f, 2.2f, 0.0f});
    const Ref<Physics::BoxCollider> parkCollider = parkBox->AddComponent<Physics::BoxCollider>();
    (void)parkCollider->SetSize({2.5f, 1.5f, Length});
    parkCollider->SetIsTrigger(true);
    const Ref<Vehicle> vehicle = trailer->AddComponent<Vehicle>();
    trailer->AddComponent<RollingFriction>();
    (void)vehicle->SetAxles({{SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, false},
                             {SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, false},
                             {SteeringMode::Disabled, BrakeCircuit::ServiceAndHandbrake, false}});
    std::vector<Ref<VehicleWheel>> wheels;
    for (std::size_t a = 0; a < std::size(AxleZ); ++a)
        for (int side = 0; side < 2; ++side) {
            Ref<GameObject> object =
                Child(std::string(side == 0 ? "WheelL" : "WheelR") + std::to_string(a), trailer,
                      {side == 0 ? -TrackHalf : TrackHalf, WheelRadius, AxleZ[a]});
            const Ref<VehicleWheel> wheel = object->AddComponent<VehicleWheel>();
            (void)wheel->SetRadius(WheelRadius);
            (void)wheel->SetSpringRate(SpringPerKg * kilograms);
            (void)wheel->SetDamperRate(DamperPerKg * kilograms);
            (void)wheel->SetSuspensionDistance(0.3f);
            wheels.push_back(wheel);
        }
    (void)vehicle->SetWheelColliders(wheels);
    // The truck's cab takes the wind; the trailer behind it only adds its sides and wake.
    (void)vehicle->chassis().SetDragCoefficient(0.15f);
    // The landing legs: a box whose foot rests on the ground; coupling raises it clear.
    Ref<GameObject> brace = Child("Brace", trailer, {0.0f, 0.1f, LegsAt});
    (void)brace->AddComponent<Physics::BoxCollider>()->SetSize({2.0f, 0.2f, 0.3f});
    Ref<GameObject> pivots = Child("Pivots", trailer, {});
    Ref<GameObject> kingpin = Child("Anchor", pivots, {0.0f, kingpinHeight, KingpinAhead});
    Child("CoM", pivots, {0.0f, 1.8f, -1.0f});
    const Ref<VehicleJoint> joint = trailer->AddComponent<VehicleJoint>();
    joint->SetAnchor(kingpin->transform());
    joint->SetEnabled(false);  // until the trailer couples
    trailer->AddComponent<VehicleInputClone>()->SetBaseVehicle(truckVehicle);
    const Ref<Orvex::TrailerController> controller = trailer->AddComponent<Orvex::TrailerController>();
    controller->truck5wheelPressure = FifthWheelPressure;
    controller->trailerViewConfig = ChaseViewsOverTheTrailer(*trailer);
    trailer->SetActive(true);
    return controller;
}

}  // namespace DriveLab
