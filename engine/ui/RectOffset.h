/*
 * Holds whole-number padding for four sides and sums it per axis: left 4 and right 6 give a
 * horizontal() of 10.
 */
#pragma once

template <class T>
class TypeBuilder;

// Padding inside a rectangle, in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
    constexpr bool operator==(const RectOffset&) const = default;

    static void Reflect(TypeBuilder<RectOffset>& type);
};
