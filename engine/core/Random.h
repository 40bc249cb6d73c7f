#pragma once
#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

// The engine-wide pseudo-random generator (xorshift128). Seeded from the system's random source at
// first use; InitState makes every following draw repeatable. Safe to call from any thread.
class Random {
public:
    struct State {
        std::uint32_t x = 0, y = 0, z = 0, w = 0;
    };

    static void InitState(int seed);
    static State GetState();
    static void SetState(const State& state);

    // An integer in [min, max): the maximum is excluded; min when the range is empty. With
    // max < min the result lies in (max, min].
    static int Range(int min, int max);
    // A float in [min, max]: both ends included.
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float Value();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
    // A uniformly distributed rotation.
    static Quaternion Rotation();
};
