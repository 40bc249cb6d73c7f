#pragma once

namespace Orvex {

// A cargo slot among a trailer's children (the world's cargo spawner implements it); the trailer
// only holds the first one it finds when it is created.
class CargoSlotRole {
public:
    virtual ~CargoSlotRole() = default;
};

}  // namespace Orvex
