#pragma once
#include <functional>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "game/TrafficPlayerRole.h"
#include "game/TrafficVehicleRole.h"

class GameObject;

namespace Splines {
class Spline;
}

namespace Orvex {

// What the run core and the truck use of the traffic manager; traffic implements it.
class TrafficRole {
public:
    // Raised when a traffic vehicle hits an object: the vehicle, the object it hit, and what to
    // run once the hit has been dealt with.
    using CrashEvent = Event<Ref<TrafficVehicleRole>, Ref<GameObject>, std::function<void()>>;

    virtual ~TrafficRole() = default;
    virtual void SetEnableNightMode(bool on) = 0;
    virtual void SetEnablePause(bool on) = 0;
    // The player truck around which traffic is spawned; empty when none.
    virtual Ref<TrafficPlayerRole> managingPlayer() const = 0;
    // The vehicle alert: the chance (0 .. 1) that a traffic vehicle answers the player's horn, and
    // the seconds before it does. No traffic never answers.
    virtual float alertResponseChance() const { return 0.0f; }
    virtual float alertResponseDelay() const { return 0.0f; }
    virtual void SetManagingPlayer(Ref<TrafficPlayerRole> player) { (void)player; }
    // Starts (or restarts) the traffic around the managing player; `far` spawns it away from the
    // player rather than next to it.
    virtual void InitializeTraffic(bool far) { (void)far; }
    // The traffic has placed its first vehicles. These four read the traffic's fields of the same
    // names in lower case; capitalised, as the truck's role does, so that the fields keep them.
    virtual bool TrafficReady() const { return false; }
    // The configured number of traffic vehicles; 0 means no traffic at all.
    virtual int MaxVehicles() const { return 0; }
    virtual bool EnableSkins() const { return false; }
    virtual bool EnablePlayerCollision() const { return false; }
    // The crash event; null when the traffic raises none.
    virtual CrashEvent* onCrashed() { return nullptr; }
    // The roads a player truck is put back on, and every player truck's marker.
    virtual std::vector<Ref<Splines::Spline>> playerRespawnRoads() const { return {}; }
    virtual std::vector<Ref<TrafficPlayerRole>> players() const { return {}; }
    // Returns every traffic vehicle within the radius of the point to the pool.
    virtual void ResetTrafficInRadius(Vector3 point, float radius) {
        (void)point;
        (void)radius;
    }
};

}  // namespace Orvex
