#pragma once
#include <functional>
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

namespace Orvex {

class TrafficPlayerRole;
class VehicleViewConfigRole;

// What the run core uses of the player's truck; the truck's driving layer implements it.
class TruckRole {
public:
    virtual ~TruckRole() = default;
    virtual float speedInKph() const = 0;
    // Pauses or resumes the truck's vehicle-physics controller.
    virtual void SetVehiclePhysicsPaused(bool paused) = 0;
    // The identity of the truck's configuration.
    virtual std::string Brand() const = 0;
    virtual std::string Model() const = 0;
    virtual int Year() const = 0;
    // The catalogue id of the truck (VehicleProperties::vehicleID); empty while the driving layer
    // does not tell it.
    virtual std::string VehicleID() const { return {}; }

    // Moves the truck (and its trailer unless ignored) to a pose; `callback` runs once it has
    // settled there. A truck that cannot move never runs it.
    virtual void Reposition(Vector3 position, Quaternion rotation, bool ignoreTrailer,
                            std::function<void()> callback) {
        (void)position;
        (void)rotation;
        (void)ignoreTrailer;
        (void)callback;
    }
    // Turns the automatic recovery (fall and wrong-way respawn) off or back on.
    virtual void SetDisableAutoRespawn(bool disabled) { (void)disabled; }
    // Activates or deactivates the truck's audio object.
    virtual void SetAudioActive(bool active) { (void)active; }
    // The truck's condition, 1 intact .. 0 wrecked.
    virtual float Health() const { return 1.0f; }
    virtual void SetHealth(float value) { (void)value; }
    // Added to a base spot's point when the truck is put there.
    virtual Vector3 SpawnPointOffset() const { return Vector3::zero; }
    // The traffic's marker on the truck; empty when it has none.
    virtual Ref<TrafficPlayerRole> PlayerInTraffic() const { return {}; }
    // The truck's view settings for the player camera; empty when it has none.
    virtual Ref<VehicleViewConfigRole> VehicleCameraConfig() const { return {}; }
    // Uncouples the coupled trailer; nothing without one.
    virtual void DisconnectTrailer() {}
};

}  // namespace Orvex
