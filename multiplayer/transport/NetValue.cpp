/*
 * Maps value types to protocol names and back, and classifies and measures array values. The
 * functions rely on ValueType, the alternatives of NetValue and the name table sharing one order.
 */
#include "multiplayer/transport/NetValue.h"

#include <array>

namespace Orvex::MP {

namespace {
// The position is the numeric ValueType, so a new type needs its name at the matching place. A
// missing name would leave an empty text at the end without a compile error.
constexpr std::array<std::string_view, ValueTypeCount> Names = {
    "",           "int",       "int[]",      "float",        "float[]",
    "bool",       "bool[]",    "string",     "string[]",     "byte",
    "byte[]",     "Vector2",   "Vector2[]",  "Vector2Int",   "Vector2Int[]",
    "Vector3",    "Vector3[]", "Vector3Int", "Vector3Int[]", "Vector4",
    "Vector4[]",  "Color",     "Color[]",    "Quaternion",   "Quaternion[]",
    "Texture2D",  "Material",  "Mesh",       "JArray",       "JObject",
    "Material[]", "Mesh[]"};
}  // namespace

std::string_view TypeName(ValueType type) {
    return Names[static_cast<std::size_t>(type)];
}

// Matching is exact and case-sensitive, so "Int" gives None while "int" gives ValueType::Int.
ValueType TypeFromName(std::string_view name) {
    if (name.empty()) return ValueType::None;
    // The two unsendable arrays are not protocol names.
    for (int i = 1; i < static_cast<int>(ValueType::MaterialArray); ++i) {
        if (Names[static_cast<std::size_t>(i)] == name) return static_cast<ValueType>(i);
    }
    return ValueType::None;
}

bool IsArrayType(ValueType type) {
    switch (type) {
        case ValueType::IntArray:
        case ValueType::FloatArray:
        case ValueType::BoolArray:
        case ValueType::StringArray:
        case ValueType::ByteArray:
        case ValueType::Vector2Array:
        case ValueType::Vector2IntArray:
        case ValueType::Vector3Array:
        case ValueType::Vector3IntArray:
        case ValueType::Vector4Array:
        case ValueType::ColorArray:
        case ValueType::QuaternionArray:
            return true;
        default:
            return false;
    }
}

int ElementCount(const NetValue& value) {
    // This test also gives 0 for material and mesh arrays, although their vectors have a size.
    if (!IsArrayType(TypeOf(value))) return 0;
    return std::visit(
        [](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            // The lambda is compiled for every alternative, so types without size() need the other
            // branch; a string has size() but is no array.
            if constexpr (requires { v.size(); } && !std::is_same_v<T, std::string>) {
                return static_cast<int>(v.size());
            } else {
                return 0;
            }
        },
        value);
}

}  // namespace Orvex::MP
