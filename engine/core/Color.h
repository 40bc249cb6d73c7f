/*
 * A float colour that converts implicitly to and from Vector4, with named constants and
 * component-wise arithmetic. The operators treat alpha like the other three components and clamp
 * nothing, so sums may leave 0..1 and scaling a colour also scales its opacity. The compound
 * operators and the comparisons are built on the simpler ones.
 */
#pragma once
#include <string>

#include "engine/core/Vector4.h"

// A colour with float components, normally 0..1 (HDR values may exceed 1).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default colour is fully transparent, whereas the constructor taking three floats sets
    // alpha to 1.
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    // Left implicit, like the conversion below, so colours and vectors can stand in for each
    // other: x, y, z, w map to r, g, b, a.
    constexpr Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr operator Vector4() const { return {r, g, b, a}; }

    // Declared const here and defined constexpr after the struct, because the type is still
    // incomplete inside its own body.
    static const Color red, green, blue, white, black, yellow, cyan, magenta, gray, grey, clear;

    // Perceived brightness.
    constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // The largest of r, g and b; alpha is left out.
    float MaxColorComponent() const;
    // Same colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Components by index 0..3; any other index reads 0.
    float operator[](int index) const;
    // "RGBA(r, g, b, a)" with three decimals, invariant culture.
    std::string ToString() const;

    static Color Lerp(Color a, Color b, float t);
    static Color LerpUnclamped(Color a, Color b, float t);
    // Hue, saturation and value all in 0..1.
    static Color HSVToRGB(float h, float s, float v);
    // Writes through all three references; alpha is not reported, so a round trip through HSV
    // loses it.
    static void RGBToHSV(Color color, float& h, float& s, float& v);
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Multiplying by white leaves a colour unchanged, and multiplying by clear zeroes finite
// components, alpha included.
constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
// White times 0.5 gives (0.5, 0.5, 0.5, 0.5); use WithAlpha afterwards to keep the old opacity.
constexpr Color operator*(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr Color operator*(float s, Color c) {
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
// The divisor is not checked, so zero yields infinities or NaN.
constexpr Color operator/(Color c, float s) {
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
constexpr Color& operator+=(Color& x, Color y) {
    return x = x + y;
}
constexpr Color& operator*=(Color& x, Color y) {
    return x = x * y;
}
constexpr Color& operator*=(Color& x, float s) {
    return x = x * s;
}
// Approximate, like the vectors.
constexpr bool operator==(Color x, Color y) {
    return Vector4(x) == Vector4(y);
}
constexpr bool operator!=(Color x, Color y) {
    return !(x == y);
}
