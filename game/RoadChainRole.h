#pragma once
#include "engine/scene/Ref.h"
#include "game/Enums.h"

namespace Orvex {

// What the run core and the new-game window use of the world's road chain; the world implements it.
class RoadChainRole {
public:
    virtual ~RoadChainRole() = default;
    virtual Enums::ChunkTheme theme() const = 0;
    virtual Enums::Time time() const = 0;
    virtual void SetTime(Enums::Time value) = 0;
    virtual Enums::Weather weather() const = 0;
    virtual void SetWeather(Enums::Weather value) = 0;
    // Road chunks between the two bases; 0 is endless.
    virtual int duration() const = 0;
    virtual void SetDuration(int value) = 0;
    // Ends a run: keeps the last (end base) chunk as the start of the next chain.
    virtual void ResetWorld() = 0;
    // Re-draws the chunk after the base while the route has not started.
    virtual void ChangeNextChunkAfterBase(Enums::ChunkTheme theme) = 0;
    virtual void UpdateSky(bool reset) = 0;
    // The object of the first record's chunk; empty while the chain is empty.
    virtual Ref<Object> FirstChunk() const = 0;
};

}  // namespace Orvex
