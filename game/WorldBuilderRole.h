#pragma once

namespace Orvex {

// What the run core writes to the world's chunk streaming; the world implements it.
class WorldBuilderRole {
public:
    virtual ~WorldBuilderRole() = default;
    // Night lighting of streamed content.
    virtual void SetEnableNightMode(bool on) = 0;
};

}  // namespace Orvex
