/*
 * Steps a four-word xorshift state and maps its 32-bit output to integer and float ranges. The
 * ranges and Value() each take one NextUInt() draw, except an empty integer range, which takes
 * none.
 */
#include "engine/core/RandomGenerator.h"

void RandomGenerator::InitState(int seed) {
    State s;
    s.x = static_cast<std::uint32_t>(seed);
    // The added 1 keeps the state from being all zero: seed 0 gives x = 0 but y = 1.
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    current = s;
}

void RandomGenerator::SetState(const State& value) {
    if (value.x == 0 && value.y == 0 && value.z == 0 && value.w == 0) {
        InitState(0);
        return;
    }
    current = value;
}

std::uint32_t RandomGenerator::NextUInt() {
    State& s = current;
    // From x = 1 and the rest 0, t is 2049 and the new w is 2049 ^ 8 = 2057.
    const std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int RandomGenerator::Range(int min, int max) {
    if (min == max) return min;
    // Work in 64 bits: max - min can exceed the int range.
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    const std::uint64_t width = static_cast<std::uint64_t>(span < 0 ? -span : span);
    const std::uint64_t draw = NextUInt() % width;
    return static_cast<int>(span > 0 ? min + static_cast<std::int64_t>(draw)
                                     : min - static_cast<std::int64_t>(draw));
}

float RandomGenerator::Range(float min, float max) {
    return min + (max - min) * Value();
}

float RandomGenerator::Value() {
    // [0, 1] inclusive with 23 bits of resolution.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}
