/*
 * Accepts a pointer hit only inside the object's rectangle less its padding, compared in the
 * rectangle's local space so that rotation and scale are accounted for.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/RectTransformUtility.h"

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& eventCamera) const {
    const Ref<RectTransform> rect = GetComponent<RectTransform>();
    if (!rect) return true;
    const std::optional<Vector2> local =
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera);
    if (!local) return false;
    const Rect r = rect->rect();
    // With x running from -50 to 50 and padding.x 10, hits begin at -40.
    return local->x >= r.XMin() + padding.x && local->x <= r.XMax() - padding.z &&
           local->y >= r.YMin() + padding.y && local->y <= r.YMax() - padding.w;
}

void RectMask2D::Reflect(TypeBuilder<RectMask2D>& type) {
    type.Base<Behaviour>().Field("padding", &RectMask2D::padding);
}
