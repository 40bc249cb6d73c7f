#pragma once
#include "engine/scene/Behaviour.h"
#include "traffic/TrafficEnums.h"

template <class T>
class TypeBuilder;

namespace Physics {
class Collider;
}

namespace Orvex {

class PlayerInTraffic;
class TrafficVehicleAI;

// A sensor volume of a traffic vehicle or of a player truck: what it belongs to and its role.
// Created, it sizes its volume for its role; what enters and leaves it updates the sets of its
// owner (a player truck when `vehicleController` is set, else a traffic vehicle). The engine
// raises an exit at once for a collider disabled, deactivated or destroyed inside; an exit for a
// collider the sensor does not hold changes nothing.
class TrafficSensor : public Behaviour {
public:
    TrafficSensor() { SetFrameSteps(FrameSteps::None); }
    Ref<TrafficVehicleAI> trafficVehicleAI;  // on a traffic vehicle's sensors
    Ref<PlayerInTraffic> vehicleController;  // on a player truck's sensors
    TrafficEnums::SensorTypes sensorType = TrafficEnums::SensorTypes::LodSensor;
    int lodNumber = 0;
    Ref<Physics::Collider> triggerCollider;
    bool rightSideSensor = false;

    static void Reflect(TypeBuilder<TrafficSensor>& type);

    void Awake() override;
    void OnTriggerEnter(Ref<Physics::Collider> other) override;
    void OnTriggerExit(Ref<Physics::Collider> other) override;

private:
    bool lodValid = true;  // false: a level sensor without a usable "LOD n" stays idle
    void PlayerEnter(const Ref<Physics::Collider>& other);
    void PlayerExit(const Ref<Physics::Collider>& other);
    void VehicleEnter(const Ref<Physics::Collider>& other);
    void VehicleExit(const Ref<Physics::Collider>& other);
};

}  // namespace Orvex
