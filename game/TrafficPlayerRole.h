#pragma once
#include "engine/scene/Behaviour.h"

namespace Orvex {

// The traffic's marker on a player truck, as the run core sees it; traffic implements it.
class TrafficPlayerRole : public Behaviour {
public:
    virtual void SetSpeedInKph(float speed) = 0;
};

}  // namespace Orvex
