#pragma once
#include <cstdint>

// One xorshift128 generator as a value: the same draws, bit for bit, as the engine-wide Random
// (which keeps one shared instance of it). Code whose draws must not depend on what else draws
// (a road laid while spawners roll their chances) keeps a generator of its own.
class RandomGenerator {
public:
    struct State {
        std::uint32_t x = 0, y = 0, z = 0, w = 0;
    };

    RandomGenerator() { InitState(0); }
    explicit RandomGenerator(int seed) { InitState(seed); }

    void InitState(int seed);
    const State& state() const { return current; }
    // An all-zero state (which would stay zero) is taken as seed 0.
    void SetState(const State& value);

    std::uint32_t NextUInt();
    // An integer in [min, max): the maximum is excluded; min when the range is empty. With
    // max < min the result lies in (max, min].
    int Range(int min, int max);
    // A float in [min, max]: both ends included.
    float Range(float min, float max);
    // A float in [0, 1], both ends included.
    float Value();

private:
    State current;
};
