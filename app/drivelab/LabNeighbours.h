#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/SkyRole.h"
#include "game/TrafficPlayerRole.h"
#include "game/TrafficRole.h"
#include "truck/DrivingInputRole.h"
#include "truck/SkyLightsRole.h"

namespace VehiclePhysics {
class StandardInput;
}
namespace Splines {
class Spline;
}

namespace DriveLab {

// The lab's stand-ins for the truck's neighbours, each doing the one job the truck asks of it.

// The driving controls: the pedals and steering the steps set, written to the truck's standard
// input every frame (before the driving layer reads them), throttle and brake apart.
class LabPedals : public Behaviour, public Orvex::DrivingInputRole {
public:
    float throttleValue = 0.0f, brakeValue = 0.0f, handbrakeValue = 0.0f, steerValue = 0.0f;
    Ref<VehiclePhysics::StandardInput> target;
    float throttle() const override { return throttleValue; }
    float brake() const override { return brakeValue; }
    float handbrake() const override { return handbrakeValue; }
    bool trailerBrake() const override { return false; }  // the lab has no trailer-brake control
    void SetBrake(float value) override { brakeValue = value; }
    void SetBrakeTime(float) override {}  // the lab keeps no brake time

protected:
    void Update() override;
};

// The sky's weather as the steps set it.
class LabSky : public Behaviour, public Orvex::SkyRole, public Orvex::SkyLightsRole {
public:
    bool inNoRainArea = false;
    bool isDay() const override { return true; }
    void SetNoRainArea(bool inNoRain) override { inNoRainArea = inNoRain; }
};

// Another player's truck, parked where the command line put it.
class LabParked : public Behaviour, public Orvex::TrafficPlayerRole {
public:
    void SetSpeedInKph(float) override {}
};

// The traffic's respawn roads and the other players' markers; it counts the resets asked of it.
class LabTraffic : public Behaviour, public Orvex::TrafficRole {
public:
    std::vector<Ref<Splines::Spline>> roads;
    std::vector<Ref<Orvex::TrafficPlayerRole>> markers;
    struct Reset {
        Vector3 at;
        float radius;
    };
    std::vector<Reset> resets;
    void SetEnableNightMode(bool) override {}
    void SetEnablePause(bool) override {}
    Ref<Orvex::TrafficPlayerRole> managingPlayer() const override { return {}; }
    std::vector<Ref<Splines::Spline>> playerRespawnRoads() const override { return roads; }
    std::vector<Ref<Orvex::TrafficPlayerRole>> players() const override { return markers; }
    void ResetTrafficInRadius(Vector3 point, float radius) override { resets.push_back({point, radius}); }
};

}  // namespace DriveLab
