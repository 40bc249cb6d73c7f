/*
 * Component access, text, blending and HSV conversion for float colours. Lerp clamps its factor
 * and hands over to LerpUnclamped, and RGBToHSV takes its value from MaxColorComponent. The HSV
 * pair drops alpha: HSVToRGB returns alpha 1.
 */
#include "engine/core/Color.h"

#include <cmath>

#include "engine/core/Invariant.h"

float Color::MaxColorComponent() const {
    return Mathf::Max(Mathf::Max(r, g), b);
}

float Color::operator[](int index) const {
    switch (index) {
        case 0:
            return r;
        case 1:
            return g;
        case 2:
            return b;
        case 3:
            return a;
        default:
            return 0.0f;
    }
}

std::string Color::ToString() const {
    return "RGBA(" + Invariant::Fixed(r, 3) + ", " + Invariant::Fixed(g, 3) + ", " + Invariant::Fixed(b, 3) +
           ", " + Invariant::Fixed(a, 3) + ")";
}

Color Color::Lerp(Color a, Color b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Color Color::LerpUnclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    const float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
    // The remainder keeps the index in 0..5 should rounding lift sector to 6. Hue 0.5 gives sector
    // 3 and f 0, so with s and v at 1 the result is (0, 1, 1).
    const int i = static_cast<int>(std::floor(sector)) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

void Color::RGBToHSV(Color color, float& h, float& s, float& v) {
    const float max = color.MaxColorComponent();
    const float min = Mathf::Min(Mathf::Min(color.r, color.g), color.b);
    const float delta = max - min;
    v = max;
    // Black has no saturation; the test avoids dividing by zero.
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue and report 0; this return also protects the divisions by delta below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float hue;
    if (max == color.r) {
        hue = (color.g - color.b) / delta;
    } else if (max == color.g) {
        hue = 2.0f + (color.b - color.r) / delta;
    } else {
        hue = 4.0f + (color.r - color.g) / delta;
    }
    // The red branch can be negative: magenta gives -1, so -1/6 wraps to 5/6.
    h = Mathf::Repeat(hue / 6.0f, 1.0f);
}
