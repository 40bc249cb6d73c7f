#pragma once
#include "multiplayer/transport/NetValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace Orvex::MP {

// The JSON forms in which command values are stored in the data store: numbers and flags as JSON
// numbers and literals, texts as strings, byte arrays as Base64, vectors, colours and rotations as
// objects of their components, JSON values as themselves.
namespace NetValueJson {

// The value's JSON text; "null" for a value without a JSON form.
std::string ToJsonText(const NetValue& value);

// Reads a stored value of the given type. A member named U+0001 "type" is removed first. Types
// without a JSON form give no value (monostate); unreadable text gives nothing.
std::optional<NetValue> FromJsonText(std::string_view text, ValueType type);

}  // namespace NetValueJson
}  // namespace Orvex::MP
