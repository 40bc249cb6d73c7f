#pragma once
#include <array>
#include <optional>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

class Camera;
class RectTransform;

// Conversions between screen points and rectangles. Without a camera the rectangle is on a
// screen-space canvas, whose world space is screen pixels (see Canvas); with a camera (a
// world-space canvas) the screen point's view ray is cast onto the rectangle's plane.
namespace RectTransformUtility {

// The four corners of the rectangle in world space: bottom-left, top-left, top-right, bottom-right.
std::array<Vector3, 4> WorldCorners(const RectTransform& rect);
// The screen point of a world point (through the camera when given).
Vector2 WorldToScreenPoint(Ref<Camera> camera, Vector3 worldPoint);
// The point in the rectangle's local space (pivot at the origin) under the screen point; empty
// when the rectangle is seen edge-on (its plane contains the view direction).
std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                          Ref<Camera> camera = {});
// The world point on the rectangle's plane under the screen point.
std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                          Ref<Camera> camera = {});
// True when the screen point lies inside the rectangle (edges included).
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, Ref<Camera> camera = {});
// The rectangle's bounds on screen (axis-aligned around its corners).
Rect ScreenRect(const RectTransform& rect);
// The anchored position that puts the pivot of `child` (a child of `parent`) at the screen point.
std::optional<Vector2> ScreenPointToAnchoredPosition(const RectTransform& child, Vector2 screenPoint,
                                                     Ref<Camera> camera = {});

}  // namespace RectTransformUtility
