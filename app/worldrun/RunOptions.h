#pragma once
#include <optional>
#include <string>

// The run options as the new-game window stores them: the seven preferences the road manager and
// the traffic read, and the chain's seed as the setting "world.randomSeed".
struct RunOptions {
    std::optional<long long> seed;
    std::optional<int> theme;
    std::optional<int> duration;
    std::optional<int> time;     // Enums::Time
    std::optional<int> weather;  // Enums::Weather

    // Writes every option (the given ones, the others as stored or by default).
    void Store() const;
};
