/*
 * Accepts a pointer hit when the screen point lies in the object's own rectangle, edges included.
 */
#include "engine/ui/Mask.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/RectTransformUtility.h"

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Ref<Camera>& eventCamera) const {
    const Ref<RectTransform> rect = GetComponent<RectTransform>();
    // With no RectTransform there is no shape to test, so the point passes.
    return !rect || RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

void Mask::Reflect(TypeBuilder<Mask>& type) {
    type.Base<Behaviour>().Field("showMaskGraphic", &Mask::showMaskGraphic);
}
