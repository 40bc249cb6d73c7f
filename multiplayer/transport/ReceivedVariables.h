#pragma once
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex::MP {

// The typed fields of a codec's reader: each decoded value is also held in the field of its type,
// which keeps it until the next value of that type. Handlers on the main thread copy what they need
// while their command is current.
struct ReceivedVariables {
    std::int32_t ReceiveVariable_int = 0;
    float ReceiveVariable_float = 0.0f;
    bool ReceiveVariable_bool = false;
    std::string ReceiveVariable_string;
    std::uint8_t ReceiveVariable_byte = 0;
    Vector2 ReceiveVariable_Vector2{};
    Vector2Int ReceiveVariable_Vector2Int{};
    Vector3 ReceiveVariable_Vector3{};
    Vector3Int ReceiveVariable_Vector3Int{};
    Vector4 ReceiveVariable_Vector4{};
    Color ReceiveVariable_Color{};
    Quaternion ReceiveVariable_Quaternion{};
    JArray ReceiveVariable_JArray;
    JObject ReceiveVariable_JObject;

    std::vector<std::int32_t> ReceiveVariable_intS;
    std::vector<float> ReceiveVariable_floatS;
    std::vector<bool> ReceiveVariable_boolS;
    std::vector<std::string> ReceiveVariable_stringS;
    std::vector<std::uint8_t> ReceiveVariable_byteS;
    std::vector<Vector2> ReceiveVariable_Vector2S;
    std::vector<Vector2Int> ReceiveVariable_Vector2IntS;
    std::vector<Vector3> ReceiveVariable_Vector3S;
    std::vector<Vector3Int> ReceiveVariable_Vector3IntS;
    std::vector<Vector4> ReceiveVariable_Vector4S;
    std::vector<Color> ReceiveVariable_ColorS;
    std::vector<Quaternion> ReceiveVariable_QuaternionS;

    // Copies a decoded value into the field of its type; values without a field change nothing.
    void Store(const NetValue& value);
};

}  // namespace Orvex::MP
