#pragma once
#include <utility>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "foundation/SerializableDictionary.h"

template <class T>
class TypeBuilder;

namespace Physics {
class Collider;
}

namespace Orvex {

class TrafficRoad;
class TrafficVehicleAI;

// A trigger volume over a junction: traffic vehicles entering on its allowed roads stop and queue
// per road, and once a second, when nobody is crossing, one queued vehicle is let through, chosen
// by the roads' right of way (the lowest value first) with ties in random order.
class TrafficIntersection : public Behaviour {
public:
    using Queue = std::vector<Ref<TrafficVehicleAI>>;
    static constexpr float UPDATE_SPEED = 1.0f;  // seconds between release checks

    std::vector<Ref<TrafficRoad>> allowedRoads;
    int totalVehicles = 0;
    Ref<TrafficVehicleAI> allowedVehicle;
    SerializableDictionary<Ref<TrafficRoad>, Queue> roadVehiclesQueue;
    Queue allVehicles;
    float updateTime = 0.0f;

    static void Reflect(TypeBuilder<TrafficIntersection>& type);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(Ref<Physics::Collider> other) override;
    // Also raised at once when a queued collider is disabled, deactivated or destroyed inside; an
    // exit already handled changes nothing.
    void OnTriggerExit(Ref<Physics::Collider> other) override;

private:
    // The driver a collider leads to: the vehicle tag and a referencer on its object.
    static Ref<TrafficVehicleAI> Recognise(const Ref<Physics::Collider>& other);
    void Release();
    // Drops the queued vehicles that no longer exist, so the count never waits for them.
    void DropVanished();

    Ref<TrafficVehicleAI> _detectedAI;
    Ref<TrafficRoad> _temporaryRoad;
    std::vector<std::pair<Ref<TrafficRoad>, const Queue*>> _filteredRoads;
    // Each queued collider with the driver it queued: a destroyed vehicle's referencer may be gone
    // when its collider's exit arrives.
    std::vector<std::pair<Ref<Physics::Collider>, Ref<TrafficVehicleAI>>> queuedColliders;
};

}  // namespace Orvex
