#pragma once
#include "engine/scene/Ref.h"
#include "game/TrafficPlayerRole.h"

namespace Orvex {

// What the run core uses of the traffic manager; traffic implements it.
class TrafficRole {
public:
    virtual ~TrafficRole() = default;
    virtual void SetEnableNightMode(bool on) = 0;
    virtual void SetEnablePause(bool on) = 0;
    // The player truck around which traffic is spawned; empty when none.
    virtual Ref<TrafficPlayerRole> managingPlayer() const = 0;
};

}  // namespace Orvex
