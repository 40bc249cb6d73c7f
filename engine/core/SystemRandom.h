#pragma once
#include <cstdint>

// A pseudo-random generator instance with its own seed (splitmix64), for repeatable sequences such
// as a seeded shuffle. Not shared between threads.
class SystemRandom {
public:
    // Seeded from the clock and the system's random source.
    SystemRandom();
    explicit SystemRandom(int seed);

    // A non-negative integer below 2147483647.
    int Next();
    // An integer in [0, max); 0 when max <= 0.
    int Next(int max);
    // An integer in [min, max); min when max <= min.
    int Next(int min, int max);
    // A double in [0, 1).
    double NextDouble();

private:
    std::uint64_t NextBits();
    std::uint64_t Below(std::uint64_t bound);

    std::uint64_t state = 0;
};
