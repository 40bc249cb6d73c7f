#include "foundation/StatTypes.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/DisplayableStat.h"
#include "foundation/StatHolder.h"

namespace Orvex {

void RegisterStatTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    registry.Enum<Stat::StatType>("Orvex.Stat.StatType")
        .Value("Int", Stat::StatType::Int)
        .Value("Float", Stat::StatType::Float)
        .Value("String", Stat::StatType::String)
        .Value("Object", Stat::StatType::Object)
        .Value("Bool", Stat::StatType::Bool)
        .Value("Vector3", Stat::StatType::Vector3);
    registry.Class<Stat>("Orvex.Stat")
        .Field("statID", &Stat::statID)
        .Field("statType", &Stat::statType)
        .Field("intValue", &Stat::intValue)
        .Field("floatValue", &Stat::floatValue)
        .Field("stringValue", &Stat::stringValue)
        .Field("objectValue", &Stat::objectValue)
        .Field("boolValue", &Stat::boolValue)
        .Field("vector3Value", &Stat::vector3Value);
    registry.Class<DisplayableStat>("Orvex.DisplayableStat")
        .Base<Stat>()
        .Field("showInStats", &DisplayableStat::showInStats)
        .Field("displayName", &DisplayableStat::displayName)
        .Field("suffix", &DisplayableStat::suffix);
    registry.Class<StatHolder>("Orvex.StatHolder")
        .Base<Behaviour>()
        .Field("header", &StatHolder::header)
        .Field("value", &StatHolder::value)
        .Field("line", &StatHolder::line)
        .Field("canvasGroup", &StatHolder::canvasGroup)
        .Field("shinyEffect", &StatHolder::shinyEffect);
}

}  // namespace Orvex
