#pragma once
#include <functional>

namespace Orvex {

// A roadside sector spawner as the run core sees it; the world implements it.
class SectorSpawnerRole {
public:
    virtual ~SectorSpawnerRole() = default;
    // Whether the spawner has already placed its sectors.
    virtual bool IsLoaded() const = 0;
    // Runs `listener` once after the spawner's next sector is placed.
    virtual void AddSectorPlacedListener(std::function<void()> listener) = 0;
};

}  // namespace Orvex
