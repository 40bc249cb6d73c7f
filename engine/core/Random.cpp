#include "engine/core/Random.h"

#include <sys/random.h>

#include <cmath>
#include <mutex>

namespace {

struct Generator {
    std::mutex mutex;
    Random::State state;
    bool seeded = false;
};

Generator& Shared() {
    static Generator generator;
    return generator;
}

Random::State StateFromSeed(std::uint32_t seed) {
    Random::State s;
    s.x = seed;
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    return s;
}

std::uint32_t SystemSeed() {
    std::uint32_t seed = 0;
    if (getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
        seed = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&seed));
    }
    return seed;
}

// Caller holds the mutex.
void EnsureSeeded(Generator& g) {
    if (g.seeded) return;
    g.state = StateFromSeed(SystemSeed());
    g.seeded = true;
}

std::uint32_t Next() {
    Generator& g = Shared();
    std::lock_guard lock(g.mutex);
    EnsureSeeded(g);
    Random::State& s = g.state;
    const std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

// [0, 1] inclusive with 23 bits of resolution.
float Unit() {
    return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

}  // namespace

void Random::InitState(int seed) {
    Generator& g = Shared();
    std::lock_guard lock(g.mutex);
    g.state = StateFromSeed(static_cast<std::uint32_t>(seed));
    g.seeded = true;
}

Random::State Random::GetState() {
    Generator& g = Shared();
    std::lock_guard lock(g.mutex);
    EnsureSeeded(g);
    return g.state;
}

void Random::SetState(const State& state) {
    Generator& g = Shared();
    std::lock_guard lock(g.mutex);
    g.state = state;
    // An all-zero state would stay zero for ever.
    if (state.x == 0 && state.y == 0 && state.z == 0 && state.w == 0) g.state = StateFromSeed(0);
    g.seeded = true;
}

int Random::Range(int min, int max) {
    if (min == max) return min;
    // Work in 64 bits: max - min can exceed the int range.
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    const std::uint64_t width = static_cast<std::uint64_t>(span < 0 ? -span : span);
    const std::uint64_t draw = Next() % width;
    return static_cast<int>(span > 0 ? min + static_cast<std::int64_t>(draw)
                                     : min - static_cast<std::int64_t>(draw));
}

float Random::Range(float min, float max) {
    return min + (max - min) * Unit();
}

float Random::Value() {
    return Unit();
}

Vector3 Random::OnUnitSphere() {
    // Uniform: z uniform in [-1, 1] and an angle uniform round the axis.
    const float z = Range(-1.0f, 1.0f);
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 Random::InsideUnitSphere() {
    return OnUnitSphere() * std::cbrt(Unit());
}

Vector2 Random::InsideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(Unit());
    return {r * std::cos(angle), r * std::sin(angle)};
}

Quaternion Random::Rotation() {
    // Shoemake's uniform random rotation.
    const float u1 = Unit();
    const float u2 = Range(0.0f, 2.0f * Mathf::PI);
    const float u3 = Range(0.0f, 2.0f * Mathf::PI);
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.Normalized();
}
