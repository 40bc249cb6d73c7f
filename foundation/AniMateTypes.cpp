/*
 * Gives the tween enums and classes the names by which scene data refers to them.
 * RegisterAniMateTypes brings in the scene types first, then the enums, then the classes. The
 * strings are written by hand and not derived from the C++ names, so renaming a class leaves its
 * registered name alone, while changing a string breaks data that uses the old one.
 */
#include "foundation/AniMateTypes.h"

#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "foundation/AniMate.h"
#include "foundation/AniMateAnchoredMoveExtension.h"
#include "foundation/AniMateComponent.h"
#include "foundation/AniMateController.h"
#include "foundation/AniMateMoveExtension.h"
#include "foundation/AniMateRotateExtension.h"
#include "foundation/AniMateScaleExtension.h"
#include "foundation/AnimateDebugger.h"
#include "foundation/ExtensionTransformData.h"

namespace Orvex {

namespace {

void RegisterEnums(TypeRegistry& registry) {
    // The easing enum belongs to Utils; registered here unless its owner already did.
    if (!registry.FindEnum(typeid(Utils::Easings))) {
        // Each easing is listed by hand, so a new enumerator has no name in this registration
        // until it gets its own Value entry.
        registry.Enum<Utils::Easings>("Orvex.Utils.Easings")
            .Value("Linear", Utils::Easings::Linear)
            .Value("EaseInSine", Utils::Easings::EaseInSine)
            .Value("EaseOutSine", Utils::Easings::EaseOutSine)
            .Value("EaseInCubic", Utils::Easings::EaseInCubic)
            .Value("EaseOutCubic", Utils::Easings::EaseOutCubic)
            .Value("EaseInCirc", Utils::Easings::EaseInCirc)
            .Value("EaseOutCirc", Utils::Easings::EaseOutCirc)
            .Value("EaseInExpo", Utils::Easings::EaseInExpo)
            .Value("EaseOutExpo", Utils::Easings::EaseOutExpo)
            .Value("EaseInBack", Utils::Easings::EaseInBack)
            .Value("EaseOutBack", Utils::Easings::EaseOutBack);
    }
    // A nested enum is named with dots through its owner, as Orvex.AniMate.LoopType.
    registry.Enum<AniMate::LoopType>("Orvex.AniMate.LoopType")
        .Value("None", AniMate::LoopType::None)
        .Value("Loop", AniMate::LoopType::Loop)
        .Value("PingPong", AniMate::LoopType::PingPong);
    registry.Enum<TriggerState>("Orvex.TriggerState")
        .Value("Enable", TriggerState::Enable)
        .Value("Disable", TriggerState::Disable)
        .Value("Start", TriggerState::Start)
        .Value("Call", TriggerState::Call);
    registry.Enum<Vector3GetMethod>("Orvex.Vector3GetMethod")
        .Value("Transform", Vector3GetMethod::Transform)
        .Value("Value", Vector3GetMethod::Value);
    // The move, rotate and scale extensions pass these values as constants when they ask their
    // transform data for start and end.
    registry.Enum<TransformDesiredProperty>("Orvex.TransformDesiredProperty")
        .Value("Position", TransformDesiredProperty::Position)
        .Value("Rotation", TransformDesiredProperty::Rotation)
        .Value("Scale", TransformDesiredProperty::Scale)
        .Value("AnchoredPosition", TransformDesiredProperty::AnchoredPosition);
}

}  // namespace

void RegisterAniMateTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    RegisterEnums(registry);
    registry.Register<AniMate>("Orvex.AniMate");
    registry.Register<ExtensionTransformData>("Orvex.ExtensionTransformData");
    // The base goes before its kinds, whose Reflect functions name it through Base and add only
    // their own data field.
    registry.Register<AniMateExtension>("Orvex.AniMateExtension");
    registry.Register<AniMateMoveExtension>("Orvex.AniMateMoveExtension");
    registry.Register<AniMateScaleExtension>("Orvex.AniMateScaleExtension");
    registry.Register<AniMateRotateExtension>("Orvex.AniMateRotateExtension");
    registry.Register<AniMateAnchoredMoveExtension>("Orvex.AniMateAnchoredMoveExtension");
    // The host on which AniMateSequence runs its timeline coroutine.
    registry.Register<AniMateController>("Orvex.AniMateController");
    registry.Register<AniMateComponent>("Orvex.AniMateComponent");
    registry.Register<AnimateDebugger>("Orvex.AnimateDebugger");
}

}  // namespace Orvex
