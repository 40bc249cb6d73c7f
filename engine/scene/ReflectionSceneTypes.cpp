#include "engine/scene/ReflectionSceneTypes.h"

#include "engine/core/AnimationCurve.h"
#include "engine/core/Bounds.h"
#include "engine/core/Gradient.h"
#include "engine/core/Keyframe.h"

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace {

// Engine value types that components hold as fields.
void RegisterValueTypes(TypeRegistry& registry) {
    registry.Class<Keyframe>("Keyframe")
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
    registry.Class<AnimationCurve>("AnimationCurve")
        .Property(
            "keys", [](AnimationCurve& curve) { return curve.Keys(); },
            [](AnimationCurve& curve, const std::vector<Keyframe>& keys) { curve.SetKeys(keys); });
    registry.Enum<GradientMode>("GradientMode")
        .Value("Blend", GradientMode::Blend)
        .Value("Fixed", GradientMode::Fixed);
    registry.Class<GradientColorKey>("GradientColorKey")
        .Field("color", &GradientColorKey::color)
        .Field("time", &GradientColorKey::time);
    registry.Class<GradientAlphaKey>("GradientAlphaKey")
        .Field("alpha", &GradientAlphaKey::alpha)
        .Field("time", &GradientAlphaKey::time);
    registry.Class<Gradient>("Gradient")
        .Field("mode", &Gradient::mode)
        .Property(
            "colorKeys", [](Gradient& gradient) { return gradient.ColorKeys(); },
            [](Gradient& gradient, const std::vector<GradientColorKey>& keys) {
                gradient.SetKeys(keys, gradient.AlphaKeys());
            })
        .Property(
            "alphaKeys", [](Gradient& gradient) { return gradient.AlphaKeys(); },
            [](Gradient& gradient, const std::vector<GradientAlphaKey>& keys) {
                gradient.SetKeys(gradient.ColorKeys(), keys);
            });
    registry.Class<Bounds>("Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);
}

}  // namespace

void RegisterSceneTypes(TypeRegistry& registry) {
    RegisterValueTypes(registry);
    registry.Class<GameObject>("GameObject").Method("SetActive", &GameObject::SetActive);
    registry.Class<Component>("Component");
    registry.Class<Behaviour>("Behaviour")
        .Base<Component>()
        .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
    registry.Class<Transform>("Transform")
        .Base<Component>()
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale);
    // Anchors and pivot before the position and size that are measured against them.
    registry.Class<RectTransform>("RectTransform")
        .Base<Transform>()
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
}
