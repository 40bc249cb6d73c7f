#include "foundation/Stat.h"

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
    return std::monostate{};
}

}  // namespace Orvex
