#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

class Transform;
template <class T>
class TypeBuilder;

namespace Orvex {

// Where a start or end value of a tween extension comes from.
enum class Vector3GetMethod { Transform = 0, Value = 1 };

// What is read from a reference object.
enum class TransformDesiredProperty {
    Position = 0,          // world position
    Rotation = 1,          // world Euler angles, degrees
    Scale = 2,             // local scale
    AnchoredPosition = 3,  // anchored position of a user-interface rectangle, as (x, y, 0)
};

// The target of a tween extension and where its start and end values come from; set in the scene.
struct ExtensionTransformData {
    Ref<Transform> target;
    Vector3GetMethod startGetMethod = Vector3GetMethod::Transform;
    Vector3 start;
    Ref<Transform> startTransform;
    Vector3GetMethod endGetMethod = Vector3GetMethod::Transform;
    Vector3 end;
    Ref<Transform> endTransform;

    // The stored value, or the property read from the reference object now. A missing reference
    // object (or a plain transform asked for an anchored position) reads as zero, with an error.
    Vector3 GetStart(TransformDesiredProperty property) const;
    Vector3 GetEnd(TransformDesiredProperty property) const;

    static void Reflect(TypeBuilder<ExtensionTransformData>& type);
};

}  // namespace Orvex
