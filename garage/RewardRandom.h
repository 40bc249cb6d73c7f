#pragma once

namespace Orvex {

// The daily calendar's shuffle and the wheel's spin times draw from the shared generators
// (Utils::systemRandom for shuffle seeds, Random for ranges). The setting "rewards.randomSeed"
// (0, the default: not seeded) seeds both, so tests and tools see the same order and spins.
class RewardRandom {
public:
    static constexpr const char* SeedSetting = "rewards.randomSeed";
    // Seeds both generators when the setting is not 0; returns whether it did.
    static bool SeedFromSettings();
};

}  // namespace Orvex
