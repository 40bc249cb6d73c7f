#include "foundation/StatHolder.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace Orvex {

Ref<RectTransform> StatHolder::rectTransform() {
    if (!_rectTransform) _rectTransform = GetComponent<RectTransform>();
    return _rectTransform;
}

}  // namespace Orvex
