/*
 * Works in ring radii, where length 1 is the rim. RawOffset converts pixels to radii, and Value
 * and FollowShift apply their limits to that, returning zero for a zero length before they divide
 * by it.
 */
#include "engine/ui/JoystickMath.h"

#include <cmath>

namespace JoystickMath {

Vector2 RawOffset(Vector2 pointer, Vector2 centre, Vector2 radius, float canvasScale, AxisOptions axes) {
    const float scale = canvasScale > 0.0f ? canvasScale : 1.0f;
    Vector2 offset = pointer - centre;
    // With radius 50 and scale 2, a finger 60 pixels right of centre gives 60 / 100 = 0.6. An axis
    // without a radius gives 0.
    offset.x = radius.x > 0.0f ? offset.x / (radius.x * scale) : 0.0f;
    offset.y = radius.y > 0.0f ? offset.y / (radius.y * scale) : 0.0f;
    if (axes == AxisOptions::Horizontal) offset.y = 0.0f;
    if (axes == AxisOptions::Vertical) offset.x = 0.0f;
    return offset;
}

Vector2 Value(Vector2 pointer, Vector2 centre, Vector2 radius, float canvasScale, AxisOptions axes,
              float deadZone) {
    const Vector2 offset = RawOffset(pointer, centre, radius, canvasScale, axes);
    const float length = std::sqrt(offset.SqrMagnitude());
    if (length <= deadZone || length == 0.0f) return Vector2::zero;
    if (length > 1.0f) return offset / length;
    return offset;
}

Vector2 FollowShift(Vector2 rawOffset, Vector2 radius, float moveThreshold) {
    const float length = std::sqrt(rawOffset.SqrMagnitude());
    if (length <= moveThreshold || length == 0.0f) return Vector2::zero;
    const Vector2 direction = rawOffset / length;
    // Raw (1.5, 0) with threshold 1 and radius 50 moves the ring by 25.
    return Vector2::Scale(direction * (length - moveThreshold), radius);
}

}  // namespace JoystickMath
