/*
 * Resolves the start and end vectors of a tween from either a stored value or a property of a
 * reference object. GetStart and GetEnd both pass their own method, value and reference to one
 * helper, so the two ends follow the same rules and can use different sources. Nothing is cached,
 * so a moving reference gives a new result on each call.
 */
#include "foundation/ExtensionTransformData.h"

#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

namespace {

Vector3 Read(Vector3GetMethod method, Vector3 value, const Ref<Transform>& reference,
             TransformDesiredProperty property) {
    // A stored value returns before the reference is looked at, so an empty reference is an error
    // only when the method is Transform.
    if (method == Vector3GetMethod::Value) return value;
    const Transform* t = reference.Get();
    if (t == nullptr) {
        Log::Error("AniMateExtension", "the reference object of a start or end value is missing; using zero");
        return Vector3::zero;
    }
    switch (property) {
        case TransformDesiredProperty::Position:
            return t->position();
        case TransformDesiredProperty::Rotation:
            return t->eulerAngles();
        case TransformDesiredProperty::Scale:
            return t->localScale();
        case TransformDesiredProperty::AnchoredPosition:
            // Only a RectTransform has an anchored position; for a plain Transform the cast gives
            // null and the error below is logged.
            if (const auto* rect = dynamic_cast<const RectTransform*>(t)) {
                const Vector2 anchored = rect->anchoredPosition();
                return {anchored.x, anchored.y, 0.0f};
            }
            Log::Error("AniMateExtension", "the reference object has no anchored position; using zero");
            return Vector3::zero;
    }
    // Reached only when the property holds a number outside the four named ones; the result is
    // zero with no log entry.
    return Vector3::zero;
}

}  // namespace

Vector3 ExtensionTransformData::GetStart(TransformDesiredProperty property) const {
    return Read(startGetMethod, start, startTransform, property);
}

Vector3 ExtensionTransformData::GetEnd(TransformDesiredProperty property) const {
    return Read(endGetMethod, end, endTransform, property);
}

void ExtensionTransformData::Reflect(TypeBuilder<ExtensionTransformData>& type) {
    type.Field("target", &ExtensionTransformData::target)
        .Field("startGetMethod", &ExtensionTransformData::startGetMethod)
        .Field("start", &ExtensionTransformData::start)
        .Field("startTransform", &ExtensionTransformData::startTransform)
        .Field("endGetMethod", &ExtensionTransformData::endGetMethod)
        .Field("end", &ExtensionTransformData::end)
        .Field("endTransform", &ExtensionTransformData::endTransform);
}

}  // namespace Orvex
