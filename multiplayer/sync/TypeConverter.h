#pragma once
#include "engine/core/Result.h"
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Orvex::MP {

// Turns a shared value of whatever type it arrived as into the type its reader asks for. No state;
// any thread; nothing is logged (callers log and fall back to the default).
//
// - Targets: std::int32_t, float, bool, std::string, std::uint8_t, the seven vector kinds, the
//   references std::optional<TextureRef / MaterialRef / MeshData / JArray / JObject> (empty: none),
//   and std::vector of any of these. Any other target fails with "Cannot convert from X to Y".
// - An empty value (monostate) gives the target's default, supported or not.
// - Texts are read in the invariant culture: "1.5", "1,500.25"; vectors as "1,2,3" (split at every
//   ",", parts beyond the vector's size ignored, no brackets).
// - Integers take numbers rounded half to even; a number outside the target's range fails.
class TypeConverter {
public:
    template <class T>
    static Result<T> ConvertToType(const NetValue& data);
    // Element-wise conversion of any array value; an empty value gives an empty array, and a value that
    // is no array (a JSON array included) fails.
    template <class E>
    static Result<std::vector<E>> ParseArray(const NetValue& data);

    static Result<std::int32_t> ParseInt(const NetValue& data);
    static Result<std::uint8_t> ParseByte(const NetValue& data);
    static Result<float> ParseFloat(const NetValue& data);
    static Result<bool> ParseBool(const NetValue& data);
    static Result<std::string> ParseString(const NetValue& data);
    // The vector from its text form or from a value of exactly that type.
    static Result<Vector2> ParseVector2(const NetValue& data);
    static Result<Vector2Int> ParseVector2Int(const NetValue& data);
    static Result<Vector3> ParseVector3(const NetValue& data);
    static Result<Vector3Int> ParseVector3Int(const NetValue& data);
    static Result<Vector4> ParseVector4(const NetValue& data);
    static Result<Color> ParseColor(const NetValue& data);
    static Result<Quaternion> ParseQuaternion(const NetValue& data);
    // The value itself when it is of that kind, otherwise none; never fails.
    static std::optional<TextureRef> ParseTexture2D(const NetValue& data);
    static std::optional<MaterialRef> ParseMaterial(const NetValue& data);
    static std::optional<MeshData> ParseMesh(const NetValue& data);
    static std::optional<JArray> ParseJArray(const NetValue& data);
    static std::optional<JObject> ParseJObject(const NetValue& data);

    // The step-3 failure text: "Cannot convert from <value's type> to <target>".
    static std::string CannotConvert(const NetValue& data, const std::string& targetName);
    // A readable name of a C++ type, for failure texts.
    static std::string NameOf(const std::type_info& type);

private:
    template <class T>
    static constexpr bool IsScalarOrVector =
        std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
        std::is_same_v<T, std::string> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, Vector2> ||
        std::is_same_v<T, Vector2Int> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector3Int> ||
        std::is_same_v<T, Vector4> || std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>;
    template <class T>
    static constexpr bool IsReference =
        std::is_same_v<T, std::optional<TextureRef>> || std::is_same_v<T, std::optional<MaterialRef>> ||
        std::is_same_v<T, std::optional<MeshData>>;
    template <class T>
    struct ArrayOf : std::false_type {};
    template <class E>
    struct ArrayOf<std::vector<E>> : std::bool_constant<IsScalarOrVector<E> || IsReference<E>> {};

    template <class T>
    static Result<T> Convert(const NetValue& data);
};

template <class T>
Result<T> TypeConverter::Convert(const NetValue& data) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return ParseInt(data);
    } else if constexpr (std::is_same_v<T, float>) {
        return ParseFloat(data);
    } else if constexpr (std::is_same_v<T, bool>) {
        return ParseBool(data);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ParseString(data);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return ParseByte(data);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return ParseVector2(data);
    } else if constexpr (std::is_same_v<T, Vector2Int>) {
        return ParseVector2Int(data);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return ParseVector3(data);
    } else if constexpr (std::is_same_v<T, Vector3Int>) {
        return ParseVector3Int(data);
    } else if constexpr (std::is_same_v<T, Vector4>) {
        return ParseVector4(data);
    } else if constexpr (std::is_same_v<T, Color>) {
        return ParseColor(data);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return ParseQuaternion(data);
    } else if constexpr (std::is_same_v<T, std::optional<TextureRef>>) {
        return Result<T>::Success(ParseTexture2D(data));
    } else if constexpr (std::is_same_v<T, std::optional<MaterialRef>>) {
        return Result<T>::Success(ParseMaterial(data));
    } else if constexpr (std::is_same_v<T, std::optional<MeshData>>) {
        return Result<T>::Success(ParseMesh(data));
    } else if constexpr (std::is_same_v<T, std::optional<JArray>>) {
        return Result<T>::Success(ParseJArray(data));
    } else if constexpr (std::is_same_v<T, std::optional<JObject>>) {
        return Result<T>::Success(ParseJObject(data));
    } else if constexpr (ArrayOf<T>::value) {
        return ParseArray<typename T::value_type>(data);
    } else {
        return Result<T>::Failure(CannotConvert(data, NameOf(typeid(T))));
    }
}

template <class T>
Result<T> TypeConverter::ConvertToType(const NetValue& data) {
    if (std::holds_alternative<std::monostate>(data)) {
        // The default of a rotation is all zeros here, like every other vector kind.
        if constexpr (std::is_same_v<T, Quaternion>) return Result<T>::Success(Quaternion(0, 0, 0, 0));
        return Result<T>::Success(T{});
    }
    return Convert<T>(data);
}

template <class E>
Result<std::vector<E>> TypeConverter::ParseArray(const NetValue& data) {
    using Out = Result<std::vector<E>>;
    if (std::holds_alternative<std::monostate>(data)) return Out::Success({});
    if constexpr (!(IsScalarOrVector<E> || IsReference<E>)) {
        return Out::Failure(CannotConvert(data, NameOf(typeid(std::vector<E>))));
    } else {
        return std::visit(
            [&](const auto& value) -> Out {
                using V = std::decay_t<decltype(value)>;
                if constexpr (ArrayOf<V>::value || std::is_same_v<V, std::vector<MeshData>> ||
                              std::is_same_v<V, std::vector<MaterialRef>>) {
                    std::vector<E> converted;
                    converted.reserve(value.size());
                    for (std::size_t i = 0; i < value.size(); ++i) {
                        auto element = Convert<E>(NetValue(typename V::value_type(value[i])));
                        if (!element)
                            return Out::Failure("element " + std::to_string(i) + ": " + element.Error());
                        converted.push_back(std::move(element).Value());
                    }
                    return Out::Success(std::move(converted));
                } else {
                    return Out::Failure("a " + std::string(TypeName(TypeOf(data))) + " value is no array");
                }
            },
            data);
    }
}

}  // namespace Orvex::MP
