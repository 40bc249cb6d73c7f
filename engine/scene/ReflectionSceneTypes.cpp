/*
 * Tells a type registry which names stand for the engine's value types and the scene's own types,
 * and how to reach their members. RegisterSceneTypes is the way in: it enters the value types
 * first, then the game object, then the component types from base to derived. Plain data is
 * exposed through member pointers, while key lists go through a getter and a setter so that the
 * owning object takes part in each change.
 */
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

// Engine value types that components hold as fields. They live in engine/core, below the registry,
// so their member lists are kept here rather than in a Reflect of their own.
void RegisterValueTypes(TypeRegistry& registry) {
    registry.Class<Keyframe>("Keyframe")
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
    // The list is exchanged as a whole: a change to the keys takes effect through SetKeys, not by
    // editing what the getter returned.
    registry.Class<AnimationCurve>("AnimationCurve")
        .Property(
            "keys", [](AnimationCurve& curve) { return curve.Keys(); },
            [](AnimationCurve& curve, const std::vector<Keyframe>& keys) { curve.SetKeys(keys); });
    // Scene data holds enum values by these texts, so changing one breaks files already saved with
    // it.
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
                // SetKeys takes both lists at once, so each setter passes the other list's current
                // keys along. Loading colours and then alphas first pairs the new colours with the
                // old alphas, then the new colours with the new alphas.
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
    registry.Register<GameObject>("GameObject");
    // Entered without members, as the base that the component types after it build on.
    registry.Class<Component>("Component");
    registry.Register<Behaviour>("Behaviour");
    registry.Register<Transform>("Transform");
    registry.Register<RectTransform>("RectTransform");
}
