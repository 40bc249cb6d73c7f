#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/TrafficPlayerRole.h"
#include "game/TrafficRole.h"
#include "game/TrafficVehicleRole.h"

namespace Orvex {

// The traffic as the horn and the headlight flash see it: a vehicle that counts its warnings and
// horns, the player's marker with the vehicles ahead, and traffic that always answers after 0.5 s.
class CountingVehicle : public Behaviour, public TrafficVehicleRole {
public:
    int warnings = 0, horns = 0;
    void WarnTrafficVehicleInFront(bool warn) override { warnings += warn ? 1 : 0; }
    void PlayHorn() override { ++horns; }
};
class AheadOfPlayer : public Behaviour, public TrafficPlayerRole {
public:
    std::vector<Ref<TrafficVehicleRole>> ahead;
    Ref<TrafficVehicleRole> responder;
    void SetSpeedInKph(float) override {}
    std::vector<Ref<TrafficVehicleRole>> vehiclesInFront() const override { return ahead; }
    Ref<TrafficVehicleRole> availableResponderForAlert() const override { return responder; }
};
class AlwaysAnswers : public Behaviour, public TrafficRole {
public:
    void SetEnableNightMode(bool) override {}
    void SetEnablePause(bool) override {}
    Ref<TrafficPlayerRole> managingPlayer() const override { return {}; }
    float alertResponseChance() const override { return 1.1f; }
    float alertResponseDelay() const override { return 0.5f; }
};

}  // namespace Orvex
