#pragma once

namespace Orvex {

// What the run core writes to the world's chunk streaming; the world implements it.
class WorldBuilderRole {
public:
    virtual ~WorldBuilderRole() = default;
    // Night lighting of streamed content.
    virtual void SetEnableNightMode(bool on) = 0;
    // Whether the physics keeps stepping while chunks and sectors load (the truck spawner sets it
    // once a truck is confirmed for a job).
    virtual void SetEnablePhysicsWhileLoading(bool on) = 0;
};

}  // namespace Orvex
