/*
 * Puts one mutex-guarded RandomGenerator behind the static Random calls. Draws go through Next(),
 * which locks, seeds on first use and takes one 32-bit value; Unit() scales it to a float, and the
 * float range, vectors and rotation are built on that. InitState and SetState mark the generator
 * as seeded, so a state set before the first draw is kept.
 */
#include "engine/core/Random.h"

#include "engine/core/RandomGenerator.h"

#include <sys/random.h>

#include <cmath>
#include <mutex>

namespace {

struct Generator {
    std::mutex mutex;
    RandomGenerator generator;
    bool seeded = false;
};

Generator& Shared() {
    static Generator generator;
    return generator;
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
    g.generator.InitState(static_cast<int>(SystemSeed()));
    g.seeded = true;
}

std::uint32_t Next() {
    Generator& g = Shared();
    // The mutex is not recursive, so a method that draws through here must not already hold it.
    std::lock_guard lock(g.mutex);
    EnsureSeeded(g);
    return g.generator.NextUInt();
}

// [0, 1] inclusive with 23 bits of resolution.
float Unit() {
    return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

}  // namespace

void Random::InitState(int seed) {
    Generator& g = Shared();
    std::lock_guard lock(g.mutex);
    g.generator.InitState(seed);
    g.seeded = true;
}

Random::State Random::GetState() {
    Generator& g = Shared();
    std::lock_guard lock(g.mutex);
    // Seeding first makes the returned state the one the next draw starts from.
    EnsureSeeded(g);
    const RandomGenerator::State& s = g.generator.state();
    return {s.x, s.y, s.z, s.w};
}

void Random::SetState(const State& state) {
    Generator& g = Shared();
    std::lock_guard lock(g.mutex);
    g.generator.SetState({state.x, state.y, state.z, state.w});
    g.seeded = true;
}

int Random::Range(int min, int max) {
    // An empty range returns before the modulo by a zero width, and consumes no draw.
    if (min == max) return min;
    // Work in 64 bits: max - min can exceed the int range.
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    const std::uint64_t width = static_cast<std::uint64_t>(span < 0 ? -span : span);
    const std::uint64_t draw = Next() % width;
    // With min 5 and max 2 the width is 3, so draws 0, 1 and 2 give 5, 4 and 3.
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
    // Volume grows with the cube of the radius, so the cube root spreads points evenly: a draw of
    // 0.125 gives radius 0.5.
    return OnUnitSphere() * std::cbrt(Unit());
}

Vector2 Random::InsideUnitCircle() {
    const float angle = Range(0.0f, 2.0f * Mathf::PI);
    // Area grows with the square of the radius, hence the square root: a draw of 0.25 gives radius
    // 0.5.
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
    // The squares of a and b sum to 1, so this is already a unit quaternion up to rounding.
    return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.Normalized();
}
