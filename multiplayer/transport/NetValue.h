#pragma once
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2Int.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "multiplayer/transport/Vector3Int.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Orvex::MP {

// A texture or material value: on the wire it is its command's ids alone.
struct TextureRef {
    bool operator==(const TextureRef&) const = default;
};
struct MaterialRef {
    bool operator==(const MaterialRef&) const = default;
};

// The parts of a mesh the packet format carries: vertices, triangle indices, texture coordinates.
struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<std::int32_t> triangles;
    std::vector<Vector2> uv;
};

// JSON values, told apart by their type names "JArray" and "JObject". Members keep the order in
// which they were added (a description is read by its key order), so the JSON type is the
// insertion-ordered one.
using OrderedJson = nlohmann::ordered_json;
struct JArray {
    OrderedJson value = OrderedJson::array();
    bool operator==(const JArray&) const = default;
};
struct JObject {
    OrderedJson value = OrderedJson::object();
    bool operator==(const JObject&) const = default;
};

// The kinds of command value, in the order of the alternatives of NetValue.
enum class ValueType : std::uint8_t {
    None,
    Int,
    IntArray,
    Float,
    FloatArray,
    Bool,
    BoolArray,
    String,
    StringArray,
    Byte,
    ByteArray,
    Vector2,
    Vector2Array,
    Vector2Int,
    Vector2IntArray,
    Vector3,
    Vector3Array,
    Vector3Int,
    Vector3IntArray,
    Vector4,
    Vector4Array,
    Color,
    ColorArray,
    Quaternion,
    QuaternionArray,
    Texture2D,
    Material,
    Mesh,
    JArray,
    JObject,
    MaterialArray,  // detected but never encoded
    MeshArray,      // detected but never encoded
};
inline constexpr int ValueTypeCount = static_cast<int>(ValueType::MeshArray) + 1;

// One command value of any type of the packet format; monostate is "no value".
using NetValue =
    std::variant<std::monostate, std::int32_t, std::vector<std::int32_t>, float, std::vector<float>, bool,
                 std::vector<bool>, std::string, std::vector<std::string>, std::uint8_t,
                 std::vector<std::uint8_t>, ::Vector2, std::vector<::Vector2>, ::Vector2Int,
                 std::vector<::Vector2Int>, ::Vector3, std::vector<::Vector3>, Vector3Int,
                 std::vector<Vector3Int>, ::Vector4, std::vector<::Vector4>, ::Color, std::vector<::Color>,
                 ::Quaternion, std::vector<::Quaternion>, TextureRef, MaterialRef, MeshData, JArray, JObject,
                 std::vector<MaterialRef>, std::vector<MeshData>>;
static_assert(std::variant_size_v<NetValue> == ValueTypeCount);

inline ValueType TypeOf(const NetValue& value) {
    return static_cast<ValueType>(value.index());
}

template <class T, std::size_t I = 0>
constexpr std::size_t IndexInNetValue() {
    if constexpr (I == std::variant_size_v<NetValue>) {
        return I;
    } else if constexpr (std::is_same_v<T, std::variant_alternative_t<I, NetValue>>) {
        return I;
    } else {
        return IndexInNetValue<T, I + 1>();
    }
}
// The value type of a C++ type that NetValue holds.
template <class T>
inline constexpr ValueType ValueTypeOf = static_cast<ValueType>(IndexInNetValue<T>());

// The protocol's type name ("int", "Vector2[]", "JObject"...); "Material[]" and "Mesh[]" for the two
// unsendable arrays; the empty text for no value.
std::string_view TypeName(ValueType type);

// The value type of a protocol type name; None for a name outside the table.
ValueType TypeFromName(std::string_view name);

// The type name of a value by its exact type (the codec's VariableDetectType).
inline std::string_view VariableDetectType(const NetValue& value) {
    return TypeName(TypeOf(value));
}

// Element count of an array value (vectors for arrays of vectors); 0 for every other value.
int ElementCount(const NetValue& value);

// True for arrays of the sendable array types.
bool IsArrayType(ValueType type);

}  // namespace Orvex::MP
