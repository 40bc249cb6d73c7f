/*
 * Finds a stat row's own rectangle on demand and registers its widget references for data.
 */
#include "foundation/StatHolder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Orvex {

Ref<RectTransform> StatHolder::rectTransform() {
    // Looked up again while the reference is empty, so a failed lookup is not kept.
    if (!_rectTransform) _rectTransform = GetComponent<RectTransform>();
    return _rectTransform;
}

void StatHolder::Reflect(TypeBuilder<StatHolder>& type) {
    // The cached rectangle is not registered.
    type.Base<Behaviour>()
        .Field("header", &StatHolder::header)
        .Field("value", &StatHolder::value)
        .Field("line", &StatHolder::line)
        .Field("canvasGroup", &StatHolder::canvasGroup)
        .Field("shinyEffect", &StatHolder::shinyEffect);
}

}  // namespace Orvex
