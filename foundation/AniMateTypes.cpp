#include "foundation/AniMateTypes.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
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
    auto tween = registry.Class<AniMate>("Orvex.AniMate");
    AniMate::Reflect(tween);
    auto transformData = registry.Class<ExtensionTransformData>("Orvex.ExtensionTransformData");
    ExtensionTransformData::Reflect(transformData);
    registry.Class<AniMateExtension>("Orvex.AniMateExtension")
        .Field("triggerState", &AniMateExtension::triggerState)
        .Field("duration", &AniMateExtension::duration)
        .Field("delay", &AniMateExtension::delay)
        .Field("ease", &AniMateExtension::ease)
        .Field("onStarted", &AniMateExtension::onStarted)
        .Field("onCompleted", &AniMateExtension::onCompleted);
    registry.Class<AniMateMoveExtension>("Orvex.AniMateMoveExtension")
        .Base<AniMateExtension>()
        .Field("positionsData", &AniMateMoveExtension::positionsData);
    registry.Class<AniMateScaleExtension>("Orvex.AniMateScaleExtension")
        .Base<AniMateExtension>()
        .Field("scalesData", &AniMateScaleExtension::scalesData);
    registry.Class<AniMateRotateExtension>("Orvex.AniMateRotateExtension")
        .Base<AniMateExtension>()
        .Field("rotationsData", &AniMateRotateExtension::rotationsData);
    registry.Class<AniMateAnchoredMoveExtension>("Orvex.AniMateAnchoredMoveExtension")
        .Base<AniMateExtension>()
        .Field("anchoredPositionData", &AniMateAnchoredMoveExtension::anchoredPositionData);
    registry.Class<AniMateController>("Orvex.AniMateController").Base<Behaviour>();
    registry.Class<AniMateComponent>("Orvex.AniMateComponent")
        .Base<Behaviour>()
        .Field("aniMateExtensions", &AniMateComponent::aniMateExtensions)
        .Method("ExecuteExtension", &AniMateComponent::ExecuteExtension);
    registry.Class<AnimateDebugger>("Orvex.AnimateDebugger")
        .Base<Behaviour>()
        .Field("targetPos", &AnimateDebugger::targetPos)
        .Method("StartMove", &AnimateDebugger::StartMove)
        .Method("Pause", &AnimateDebugger::Pause)
        .Method("Resume", &AnimateDebugger::Resume)
        .Method("Stop", &AnimateDebugger::Stop);
}

}  // namespace Orvex
