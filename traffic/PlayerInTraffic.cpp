/*
 * Ties a player truck to the traffic: it joins the manager on Awake, copies its rigid body's
 * velocity on Update and leaves the manager on destruction. Without a body, currentVelocity keeps
 * its last value.
 */
#include "traffic/PlayerInTraffic.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Reflection.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficVehicleAI.h"

namespace Orvex {

void PlayerInTraffic::Awake() {
    body = gameObject()->GetComponent<Physics::Rigidbody>();
    // With no manager yet, the manager takes the marker when it is created.
    if (const Ref<TrafficManager> manager = TrafficManager::Instance())
        manager->AddPlayer(Ref<PlayerInTraffic>(this));
}

void PlayerInTraffic::Update() {
    if (body) currentVelocity = body->velocity();
}

void PlayerInTraffic::OnDestroy() {
    if (const Ref<TrafficManager> manager = TrafficManager::Instance())
        manager->RemovePlayer(Ref<PlayerInTraffic>(this));
}

// Empty references in the set are skipped; the order is arbitrary, since the set is unordered.
std::vector<Ref<TrafficVehicleRole>> PlayerInTraffic::vehiclesInFront() const {
    std::vector<Ref<TrafficVehicleRole>> list;
    for (const Ref<TrafficVehicleAI>& vehicle : trafficVehiclesInFront)
        if (vehicle) list.push_back(RefCast<TrafficVehicleRole>(vehicle));
    return list;
}

// The detected vehicles and the sensors are not listed, only the speed and the body.
void PlayerInTraffic::Reflect(TypeBuilder<PlayerInTraffic>& type) {
    type.Base<Behaviour>()
        .Field("speedInKph", &PlayerInTraffic::speedInKph)
        .Field("body", &PlayerInTraffic::body);
}

}  // namespace Orvex
