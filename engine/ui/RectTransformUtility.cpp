/*
 * Converts between screen points and rectangles by meeting a ray with the rectangle's plane.
 * ScreenPointToWorldPointInRectangle finds the meeting point, the local version moves it into the
 * rectangle's space, and the containment test and the anchored position build on that. When the
 * ray misses, the empty result passes upwards: containment turns it into false, the others return
 * it as empty.
 */
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Ray.h"
#include "engine/render/Camera.h"
#include "engine/scene/RectTransform.h"

namespace RectTransformUtility {

std::array<Vector3, 4> WorldCorners(const RectTransform& rect) {
    const Rect r = rect.rect();
    return {rect.TransformPoint({r.XMin(), r.YMin(), 0.0f}), rect.TransformPoint({r.XMin(), r.YMax(), 0.0f}),
            rect.TransformPoint({r.XMax(), r.YMax(), 0.0f}), rect.TransformPoint({r.XMax(), r.YMin(), 0.0f})};
}

Vector2 WorldToScreenPoint(Ref<Camera> camera, Vector3 worldPoint) {
    if (const Camera* c = camera.Get()) {
        const Vector3 screen = c->WorldToScreenPoint(worldPoint);
        return {screen.x, screen.y};
    }
    return {worldPoint.x, worldPoint.y};
}

std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                          Ref<Camera> camera) {
    // Without a camera the view looks along +z at the screen plane.
    Vector3 origin(screenPoint.x, screenPoint.y, 0.0f);
    Vector3 direction = Vector3::forward;
    if (const Camera* c = camera.Get()) {
        const Ray ray = c->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
        origin = ray.origin;
        direction = ray.direction;
    }
    const Vector3 normal = rect.rotation() * Vector3::forward;
    const float facing = Vector3::Dot(direction, normal);
    // Facing is the divisor of the next step and nears zero as the plane turns edge-on to the ray.
    if (std::fabs(facing) < 1e-6f) return std::nullopt;
    // The sign is not tested, so a plane behind the origin also gives a point. Without a camera,
    // an unrotated rectangle at z -5 gives distance -5 and is still found.
    const float distance = Vector3::Dot(rect.position() - origin, normal) / facing;
    return origin + direction * distance;
}

std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                          Ref<Camera> camera) {
    const std::optional<Vector3> world = ScreenPointToWorldPointInRectangle(rect, screenPoint, camera);
    if (!world) return std::nullopt;
    const Vector3 local = rect.InverseTransformPoint(*world);
    return Vector2(local.x, local.y);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, Ref<Camera> camera) {
    const std::optional<Vector2> local = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
    if (!local) return false;
    const Rect r = rect.rect();
    return local->x >= r.XMin() && local->x <= r.XMax() && local->y >= r.YMin() && local->y <= r.YMax();
}

Rect ScreenRect(const RectTransform& rect) {
    // No camera is involved: world corners are read directly as screen pixels, as on a
    // screen-space canvas. All four are compared because rotation can put an extreme at any
    // corner.
    const std::array<Vector3, 4> corners = WorldCorners(rect);
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector3& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    return Rect::MinMaxRect(minX, minY, maxX, maxY);
}

std::optional<Vector2> ScreenPointToAnchoredPosition(const RectTransform& child, Vector2 screenPoint,
                                                     Ref<Camera> camera) {
    const Ref<Transform> parentTransform = child.parent();
    const auto* parent = dynamic_cast<const RectTransform*>(parentTransform.Get());
    // With no rectangle as parent there are no anchors to measure from, so the screen point is
    // returned unchanged.
    if (parent == nullptr) return Vector2(screenPoint.x, screenPoint.y);
    const std::optional<Vector2> local = ScreenPointToLocalPointInRectangle(*parent, screenPoint, camera);
    if (!local) return std::nullopt;
    // The anchored position is measured from the anchor reference point inside the parent.
    const Rect parentRect = parent->rect();
    const Vector2 anchorMin = child.anchorMin();
    const Vector2 anchorMax = child.anchorMax();
    const Vector2 pivot = child.pivot();
    // The pivot picks a point between the two anchors. For parent x -100 and width 200, anchors 0
    // and 0.5 and pivot 0.5 give -100 + 200 * 0.25 = -50, so a local x of 30 becomes 80.
    const Vector2 anchorReference(
        parentRect.x + parentRect.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
        parentRect.y + parentRect.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y));
    return *local - anchorReference;
}

}  // namespace RectTransformUtility
