/*
 * Provides an integer 2D vector with exact arithmetic and equality, plus a hash so that it can key
 * unordered containers. It converts implicitly to the float Vector2, while the way back goes
 * through an explicit choice of floor, ceiling or rounding.
 */
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/Vector2.h"

// A 2D grid coordinate (chunk indices, cell positions, pixel sizes).
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x, int y) : x(x), y(y) {}
    // A float holds every integer exactly only up to 16777216 in size; larger components may be
    // rounded.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    static const Vector2Int zero, one, up, down, left, right;

    float Magnitude() const;
    // Computed in int, so the sum must fit: components up to 32767 in size do, as 2 * 32767 *
    // 32767 is 2147352578.
    constexpr int SqrMagnitude() const { return x * x + y * y; }
    void Set(int newX, int newY) { x = newX, y = newY; }
    // "(x, y)".
    std::string ToString() const;

    static float Distance(Vector2Int a, Vector2Int b);
    static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    static constexpr Vector2Int Scale(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2Int FloorToInt(Vector2 v);
    static Vector2Int CeilToInt(Vector2 v);
    static Vector2Int RoundToInt(Vector2 v);
};

// The constants are defined outside the struct because its type is still incomplete inside its own
// body.
inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2Int operator-(Vector2Int v) {
    return {-v.x, -v.y};
}
constexpr Vector2Int operator*(Vector2Int a, Vector2Int b) {
    return {a.x * b.x, a.y * b.y};
}
constexpr Vector2Int operator*(Vector2Int v, int s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2Int operator*(int s, Vector2Int v) {
    return {v.x * s, v.y * s};
}
constexpr Vector2Int& operator+=(Vector2Int& a, Vector2Int b) {
    return a = a + b;
}
constexpr Vector2Int& operator-=(Vector2Int& a, Vector2Int b) {
    return a = a - b;
}
// Exact, unlike the tolerant comparison of Vector2. Hashing relies on this, since equal keys must
// have equal hashes.
constexpr bool operator==(Vector2Int a, Vector2Int b) {
    return a.x == b.x && a.y == b.y;
}
constexpr bool operator!=(Vector2Int a, Vector2Int b) {
    return !(a == b);
}

// Lets std::unordered_map and std::unordered_set use grid coordinates as keys without naming a
// hasher.
template <>
struct std::hash<Vector2Int> {
    std::size_t operator()(Vector2Int v) const noexcept {
        // Going through unsigned keeps a negative component from sign-extending into a wider
        // size_t: -1 becomes 4294967295.
        const auto ux = static_cast<std::size_t>(static_cast<unsigned>(v.x));
        const auto uy = static_cast<std::size_t>(static_cast<unsigned>(v.y));
        // Different multipliers make the order of the components count, so (1, 2) and (2, 1) do
        // not collide by symmetry. Multiplication binds tighter than ^, and the added constant
        // makes (0, 0) hash to 0x9e3779b9 instead of 0.
        return ux * 73856093u ^ (uy * 19349663u + 0x9e3779b9u);
    }
};
