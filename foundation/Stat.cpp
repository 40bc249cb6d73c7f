/*
 * Hands out the value that statType selects, boxed in a variant, and names the fields for data
 * loading.
 */
#include "foundation/Stat.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

Stat::Value Stat::GetValue() const {
    switch (statType) {
        case StatType::Int:
            return intValue;
        case StatType::Float:
            return floatValue;
        case StatType::String:
            return stringValue;
        case StatType::Object:
            return objectValue;
        case StatType::Bool:
            return boolValue;
        case StatType::Vector3:
            return vector3Value;
    }
    // Reached when statType holds a number outside the enum, such as 6.
    return std::monostate{};
}

void Stat::Reflect(TypeBuilder<Stat>& type) {
    // All value fields are registered whatever statType says, so the type choice takes effect on
    // reading.
    type.Field("statID", &Stat::statID)
        .Field("statType", &Stat::statType)
        .Field("intValue", &Stat::intValue)
        .Field("floatValue", &Stat::floatValue)
        .Field("stringValue", &Stat::stringValue)
        .Field("objectValue", &Stat::objectValue)
        .Field("boolValue", &Stat::boolValue)
        .Field("vector3Value", &Stat::vector3Value);
}

}  // namespace Orvex
