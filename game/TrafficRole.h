#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"
#include "game/TrafficPlayerRole.h"

namespace Splines {
class Spline;
}

namespace Orvex {

// What the run core and the truck use of the traffic manager; traffic implements it.
class TrafficRole {
public:
    virtual ~TrafficRole() = default;
    virtual void SetEnableNightMode(bool on) = 0;
    virtual void SetEnablePause(bool on) = 0;
    // The player truck around which traffic is spawned; empty when none.
    virtual Ref<TrafficPlayerRole> managingPlayer() const = 0;
    // The vehicle alert: the chance (0 .. 1) that a traffic vehicle answers the player's horn, and
    // the seconds before it does. No traffic never answers.
    virtual float alertResponseChance() const { return 0.0f; }
    virtual float alertResponseDelay() const { return 0.0f; }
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
