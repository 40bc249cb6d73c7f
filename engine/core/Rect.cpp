/*
 * Tests, maps and prints rectangles through their sorted extremes, so a negative width or height
 * still works; only ToString() shows the stored signs.
 */
#include "engine/core/Rect.h"

#include "engine/core/Invariant.h"

bool Rect::Contains(Vector2 point) const {
    return point.x >= XMin() && point.x < XMax() && point.y >= YMin() && point.y < YMax();
}

bool Rect::Overlaps(const Rect& other) const {
    // Strict comparisons mean rectangles that merely share an edge, such as x 0 to 10 and 10 to
    // 20, do not overlap.
    return other.XMax() > XMin() && other.XMin() < XMax() && other.YMax() > YMin() && other.YMin() < YMax();
}

Vector2 Rect::NormalizedToPoint(Vector2 normalized) const {
    return {Mathf::Lerp(XMin(), XMax(), normalized.x), Mathf::Lerp(YMin(), YMax(), normalized.y)};
}

Vector2 Rect::PointToNormalized(Vector2 point) const {
    return {Mathf::InverseLerp(XMin(), XMax(), point.x), Mathf::InverseLerp(YMin(), YMax(), point.y)};
}

std::string Rect::ToString() const {
    return "(x:" + Invariant::Fixed(x, 2) + ", y:" + Invariant::Fixed(y, 2) +
           ", width:" + Invariant::Fixed(width, 2) + ", height:" + Invariant::Fixed(height, 2) + ")";
}
