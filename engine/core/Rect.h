#pragma once
#include <string>

#include "engine/core/Vector2.h"

// An axis-aligned 2D rectangle given by its minimum corner and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;
    static Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }
    // Extremes whatever the sign of the size.
    constexpr float XMin() const { return width < 0.0f ? x + width : x; }
    constexpr float XMax() const { return width < 0.0f ? x : x + width; }
    constexpr float YMin() const { return height < 0.0f ? y + height : y; }
    constexpr float YMax() const { return height < 0.0f ? y : y + height; }

    void SetCenter(Vector2 center) { x = center.x - width * 0.5f, y = center.y - height * 0.5f; }
    // Moving one edge keeps the opposite edge where it is.
    void SetXMin(float value) { width += x - value, x = value; }
    void SetYMin(float value) { height += y - value, y = value; }
    void SetXMax(float value) { width = value - x; }
    void SetYMax(float value) { height = value - y; }

    // Inside includes the minimum edges and excludes the maximum ones.
    bool Contains(Vector2 point) const;
    bool Overlaps(const Rect& other) const;
    // Point of the rectangle at normalised coordinates (0,0 = minimum corner), and the inverse (clamped).
    Vector2 NormalizedToPoint(Vector2 normalized) const;
    Vector2 PointToNormalized(Vector2 point) const;
    // "(x:0.00, y:0.00, width:0.00, height:0.00)".
    std::string ToString() const;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) {
    return !(a == b);
}
