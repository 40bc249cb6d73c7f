#pragma once
#include <unordered_set>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "game/TrafficPlayerRole.h"

template <class T>
class TypeBuilder;

namespace Physics {
class Rigidbody;
}

namespace Orvex {

class TrafficSensor;
class TrafficVehicleAI;

// The traffic's marker on a player truck: registers the truck with the traffic manager and keeps
// what the traffic reads of it (speed, velocity, the vehicles its sensors hold).
class PlayerInTraffic : public Behaviour, public TrafficPlayerRole {
public:
    float speedInKph = 0.0f;
    std::unordered_set<Ref<PlayerInTraffic>> detectedPlayers;
    std::unordered_set<Ref<TrafficVehicleAI>> trafficVehiclesInFront;
    Ref<TrafficVehicleAI> availableResponderForAlert;
    Ref<TrafficSensor> trafficSensor;            // the truck's sensor of nearby traffic
    std::vector<Ref<TrafficSensor>> lodSensors;  // its level-of-detail sensors
    Ref<Physics::Rigidbody> body;
    Vector3 currentVelocity;

    // TrafficPlayerRole.
    void SetSpeedInKph(float speed) override { speedInKph = speed; }
    std::vector<Ref<TrafficVehicleRole>> vehiclesInFront() const override;

    static void Reflect(TypeBuilder<PlayerInTraffic>& type);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Orvex
