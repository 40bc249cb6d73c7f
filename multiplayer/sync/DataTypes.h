#pragma once
#include "engine/core/Result.h"
#include "multiplayer/transport/NetValue.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace Orvex::MP {

// Received values by the name of their type. Only the packet format's own type names ("int",
// "Vector3", "JObject"...) are looked up: no other type of the program can be reached from the
// network. Any thread; no state.
class DataTypes {
public:
    // `data` is a JSON text. A known type name reads it as that type; an unknown one reads it as an
    // untyped JSON value (an integer, float, text, bool, object or array). Fails on unreadable
    // text, or on a value that does not fit the named type.
    static Result<NetValue> ConvertDataType(std::string_view data, std::string_view typeName);
    // The same for a value already parsed; plain numbers, flags and texts skip the text round trip.
    static Result<NetValue> ConvertValue(const nlohmann::json& data, std::string_view typeName);
    // The untyped reading alone.
    static Result<NetValue> Untyped(std::string_view data);
};

}  // namespace Orvex::MP
