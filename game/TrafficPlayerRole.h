#pragma once

namespace Orvex {

// The traffic's marker on a player truck, as the run core sees it; traffic implements it.
class TrafficPlayerRole {
public:
    virtual ~TrafficPlayerRole() = default;
    virtual void SetSpeedInKph(float speed) = 0;
};

}  // namespace Orvex
