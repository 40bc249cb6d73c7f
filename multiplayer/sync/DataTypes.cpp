#include "multiplayer/sync/DataTypes.h"

#include "multiplayer/transport/NetValueJson.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace Orvex::MP {

Result<NetValue> DataTypes::Untyped(std::string_view data) {
    const nlohmann::json value = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (value.is_discarded()) return Result<NetValue>::Failure("not a JSON value");
    if (value.is_boolean()) return Result<NetValue>::Success(value.get<bool>());
    if (value.is_string()) return Result<NetValue>::Success(value.get<std::string>());
    if (value.is_number_integer() || value.is_number_unsigned()) {
        const double number = value.get<double>();
        if (number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max())
            return Result<NetValue>::Success(static_cast<std::int32_t>(value.get<std::int64_t>()));
        return Result<NetValue>::Success(static_cast<float>(number));
    }
    if (value.is_number_float()) return Result<NetValue>::Success(value.get<float>());
    if (value.is_object()) return Result<NetValue>::Success(JObject{value});
    if (value.is_array()) return Result<NetValue>::Success(JArray{value});
    return Result<NetValue>::Success(NetValue{});  // null
}

Result<NetValue> DataTypes::ConvertDataType(std::string_view data, std::string_view typeName) {
    const ValueType type = TypeFromName(typeName);
    if (type == ValueType::None) return Untyped(data);
    auto value = NetValueJson::FromJsonText(data, type);
    if (!value) return Result<NetValue>::Failure("the value does not fit the type " + std::string(typeName));
    return Result<NetValue>::Success(std::move(*value));
}

Result<NetValue> DataTypes::ConvertValue(const nlohmann::json& data, std::string_view typeName) {
    switch (TypeFromName(typeName)) {
        case ValueType::String:
            if (data.is_string()) return Result<NetValue>::Success(data.get<std::string>());
            break;
        case ValueType::Float:
            if (data.is_number()) return Result<NetValue>::Success(data.get<float>());
            break;
        case ValueType::Bool:
            if (data.is_boolean()) return Result<NetValue>::Success(data.get<bool>());
            break;
        case ValueType::Int:
            if (data.is_number_integer() &&
                data.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                data.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max())
                return Result<NetValue>::Success(data.get<std::int32_t>());
            break;
        default:
            break;
    }
    const std::string text = data.dump();
    return ConvertDataType(std::string_view(text), typeName);
}

}  // namespace Orvex::MP
