#pragma once

// Where content sits inside a rectangle: text alignment and the child alignment of layout groups.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left, 0.5 centre, 1 right.
constexpr float HorizontalAlignment(TextAnchor anchor) {
    return static_cast<int>(anchor) % 3 * 0.5f;
}
// 0 top, 0.5 middle, 1 bottom (layout groups measure down from the top).
constexpr float VerticalAlignment(TextAnchor anchor) {
    return static_cast<int>(anchor) / 3 * 0.5f;
}
