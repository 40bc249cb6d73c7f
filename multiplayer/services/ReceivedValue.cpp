/*
 * Picks one value out of the codec's fields. Read maps the received type name to a ValueType and
 * copies the field belonging to it. Arrays go through FirstOf, which cuts them to the received
 * count, and textures, materials and meshes go through Delivered, which checks what Receive_Data
 * really holds. Read must run after a command is decoded and before the next one, because it takes
 * whatever the fields hold at that moment.
 */
#include "multiplayer/services/ReceivedValue.h"

#include "multiplayer/transport/NetworkPackageReader.h"

#include <algorithm>

namespace Orvex::MP {

namespace {
// The field may hold more or fewer elements than the count says, so the smaller number wins. With
// 8 items held, a count of 3 gives 3 elements, 10 gives 8, and -1 gives an empty array.
template <class T>
NetValue FirstOf(const std::vector<T>& items, std::int32_t count) {
    // A negative count is raised to 0 before the cast, since -1 as std::size_t would be huge and
    // let the whole field through.
    const std::size_t n = std::min<std::size_t>(items.size(), static_cast<std::size_t>(std::max(count, 0)));
    return std::vector<T>(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n));
}

// Covers a type name and a held value that disagree: get_if gives null when the variant holds
// another type, so the result is nothing instead of an exception.
template <class T>
std::optional<NetValue> Delivered(const NetValue& value) {
    if (const T* held = std::get_if<T>(&value)) return NetValue(*held);
    return std::nullopt;
}
}  // namespace

std::optional<NetValue> ReceivedValue::Read(const NetworkPackageReader& codec) {
    // Only the array cases use this count; the others take their value whole.
    const std::int32_t n = codec.Receive_DataLength;
    switch (TypeFromName(codec.Receive_DataType)) {
        case ValueType::Int:
            return NetValue(codec.ReceiveVariable_int);
        case ValueType::Float:
            return NetValue(codec.ReceiveVariable_float);
        case ValueType::Bool:
            return NetValue(codec.ReceiveVariable_bool);
        case ValueType::String:
            return NetValue(codec.ReceiveVariable_string);
        case ValueType::Byte:
            return NetValue(codec.ReceiveVariable_byte);
        case ValueType::Vector2:
            return NetValue(codec.ReceiveVariable_Vector2);
        case ValueType::Vector2Int:
            return NetValue(codec.ReceiveVariable_Vector2Int);
        case ValueType::Vector3:
            return NetValue(codec.ReceiveVariable_Vector3);
        case ValueType::Vector3Int:
            return NetValue(codec.ReceiveVariable_Vector3Int);
        case ValueType::Vector4:
            return NetValue(codec.ReceiveVariable_Vector4);
        case ValueType::Quaternion:
            return NetValue(codec.ReceiveVariable_Quaternion);
        case ValueType::Color:
            return NetValue(codec.ReceiveVariable_Color);
        case ValueType::IntArray:
            return FirstOf(codec.ReceiveVariable_intS, n);
        case ValueType::FloatArray:
            return FirstOf(codec.ReceiveVariable_floatS, n);
        case ValueType::BoolArray:
            return FirstOf(codec.ReceiveVariable_boolS, n);
        case ValueType::StringArray:
            return FirstOf(codec.ReceiveVariable_stringS, n);
        case ValueType::ByteArray:
            return FirstOf(codec.ReceiveVariable_byteS, n);
        case ValueType::Vector2Array:
            return FirstOf(codec.ReceiveVariable_Vector2S, n);
        case ValueType::Vector2IntArray:
            return FirstOf(codec.ReceiveVariable_Vector2IntS, n);
        case ValueType::Vector3Array:
            return FirstOf(codec.ReceiveVariable_Vector3S, n);
        case ValueType::Vector3IntArray:
            return FirstOf(codec.ReceiveVariable_Vector3IntS, n);
        case ValueType::Vector4Array:
            return FirstOf(codec.ReceiveVariable_Vector4S, n);
        case ValueType::QuaternionArray:
            return FirstOf(codec.ReceiveVariable_QuaternionS, n);
        case ValueType::ColorArray:
            return FirstOf(codec.ReceiveVariable_ColorS, n);
        case ValueType::JObject:
            return NetValue(codec.ReceiveVariable_JObject);
        case ValueType::JArray:
            return NetValue(codec.ReceiveVariable_JArray);
        case ValueType::Texture2D:
            // From here on a known type name is not enough: the result is also empty when
            // Receive_Data holds a different type.
            return Delivered<TextureRef>(codec.Receive_Data);
        case ValueType::Material:
            return Delivered<MaterialRef>(codec.Receive_Data);
        case ValueType::Mesh:
            return Delivered<MeshData>(codec.Receive_Data);
        default:
            return std::nullopt;  // no type, or the two arrays the format never sends
    }
}

}  // namespace Orvex::MP
