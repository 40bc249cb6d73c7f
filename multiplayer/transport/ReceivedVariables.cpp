/*
 * Sorts a decoded value into the one field that has exactly its type. The choice is made at
 * compile time for each alternative of the value, so a call runs a single assignment and leaves
 * the other fields as they were. Storing the int 7 and then the float 0.5, for example, leaves 7
 * readable in the int field.
 */
#include "multiplayer/transport/ReceivedVariables.h"

namespace Orvex::MP {

// Takes no lock, so a thread reading a field must not run alongside a Store that writes the same
// field.
void ReceivedVariables::Store(const NetValue& value) {
    // The visitor receives a const reference, so strings, arrays and JSON values are copied into
    // their field and the caller's value stays intact.
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Types must match exactly, without conversion: a std::uint8_t goes to the byte field
            // and not to the int one. The chain has no final else, so an alternative without a
            // branch compiles to nothing and is dropped silently. A new alternative that handlers
            // should read needs both a field and a branch here.
            if constexpr (std::is_same_v<T, std::int32_t>)
                ReceiveVariable_int = v;
            else if constexpr (std::is_same_v<T, float>)
                ReceiveVariable_float = v;
            else if constexpr (std::is_same_v<T, bool>)
                ReceiveVariable_bool = v;
            else if constexpr (std::is_same_v<T, std::string>)
                ReceiveVariable_string = v;
            else if constexpr (std::is_same_v<T, std::uint8_t>)
                ReceiveVariable_byte = v;
            else if constexpr (std::is_same_v<T, Vector2>)
                ReceiveVariable_Vector2 = v;
            else if constexpr (std::is_same_v<T, Vector2Int>)
                ReceiveVariable_Vector2Int = v;
            else if constexpr (std::is_same_v<T, Vector3>)
                ReceiveVariable_Vector3 = v;
            else if constexpr (std::is_same_v<T, Vector3Int>)
                ReceiveVariable_Vector3Int = v;
            else if constexpr (std::is_same_v<T, Vector4>)
                ReceiveVariable_Vector4 = v;
            else if constexpr (std::is_same_v<T, Color>)
                ReceiveVariable_Color = v;
            else if constexpr (std::is_same_v<T, Quaternion>)
                ReceiveVariable_Quaternion = v;
            else if constexpr (std::is_same_v<T, JArray>)
                ReceiveVariable_JArray = v;
            else if constexpr (std::is_same_v<T, JObject>)
                ReceiveVariable_JObject = v;
            else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>)
                ReceiveVariable_intS = v;
            else if constexpr (std::is_same_v<T, std::vector<float>>)
                ReceiveVariable_floatS = v;
            else if constexpr (std::is_same_v<T, std::vector<bool>>)
                ReceiveVariable_boolS = v;
            else if constexpr (std::is_same_v<T, std::vector<std::string>>)
                ReceiveVariable_stringS = v;
            else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>)
                ReceiveVariable_byteS = v;
            else if constexpr (std::is_same_v<T, std::vector<Vector2>>)
                ReceiveVariable_Vector2S = v;
            else if constexpr (std::is_same_v<T, std::vector<Vector2Int>>)
                ReceiveVariable_Vector2IntS = v;
            else if constexpr (std::is_same_v<T, std::vector<Vector3>>)
                ReceiveVariable_Vector3S = v;
            else if constexpr (std::is_same_v<T, std::vector<Vector3Int>>)
                ReceiveVariable_Vector3IntS = v;
            else if constexpr (std::is_same_v<T, std::vector<Vector4>>)
                ReceiveVariable_Vector4S = v;
            else if constexpr (std::is_same_v<T, std::vector<Color>>)
                ReceiveVariable_ColorS = v;
            else if constexpr (std::is_same_v<T, std::vector<Quaternion>>)
                ReceiveVariable_QuaternionS = v;
        },
        value);
}

}  // namespace Orvex::MP
