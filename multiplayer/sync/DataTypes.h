#pragma once
#include "engine/core/Result.h"
#include "multiplayer/transport/NetValue.h"

#include <nlohmann/json.hpp>

#include <string_view>

class TypeInfo;

namespace Orvex::MP {

// Received values by the name of their type: the packet format's own type names ("int", "Vector3",
// "JObject"...) and the registered records that the registry marks for the network. No other type
// of the program can be reached from the network. Any thread.
class DataTypes {
public:
    // `data` is a JSON text. A packet type name reads it as that type; a network record's name reads
    // a JSON object through the record's members (only members marked for the network, the value a
    // JObject of what the record kept); any other name reads it as an untyped JSON value (an integer,
    // float, text, bool, object or array). Fails on unreadable text, or on a value that does not fit
    // the named type.
    static Result<NetValue> ConvertDataType(std::string_view data, std::string_view typeName);
    // The same for a value already parsed; plain numbers, flags and texts skip the text round trip.
    static Result<NetValue> ConvertValue(const nlohmann::json& data, std::string_view typeName);
    // The untyped reading alone.
    static Result<NetValue> Untyped(std::string_view data);
    // The registered record of a full name when the registry marks it for the network, else null.
    // Found types are cached for good; a name not found is looked up again on its next use.
    static const TypeInfo* FindType(std::string_view qualifiedTypeName);
};

}  // namespace Orvex::MP
