/*
 * Turns a 64-bit counter into scrambled bits, from which bounded integers come through Below() and
 * doubles straight from NextBits().
 */
#include "engine/core/SystemRandom.h"

#include <sys/random.h>

#include <chrono>

SystemRandom::SystemRandom() {
    std::uint64_t seed = 0;
    // If the system gives too few bytes, the clock alone decides the seed.
    if (getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) seed = 0;
    state = seed ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

SystemRandom::SystemRandom(int seed) : state(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed))) {}

std::uint64_t SystemRandom::NextBits() {
    // The increment is odd, so the counter passes through all 2^64 values before repeating.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uniform in [0, bound) without modulo bias.
std::uint64_t SystemRandom::Below(std::uint64_t bound) {
    // The limit is a multiple of bound, which must not be zero. For bound 10 it ends in 610, and
    // the draws ending in 610 to 615 are repeated.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t bits = NextBits();
    while (bits >= limit) bits = NextBits();
    return bits % bound;
}

int SystemRandom::Next() {
    return static_cast<int>(Below(2147483647u));
}

int SystemRandom::Next(int max) {
    return max <= 0 ? 0 : static_cast<int>(Below(static_cast<std::uint64_t>(max)));
}

int SystemRandom::Next(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t width = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Below(width)));
}

double SystemRandom::NextDouble() {
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
}
