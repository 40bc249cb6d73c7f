#pragma once
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Vector3.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// One typed stat row of a catalogue record (trucks, jobs, cards): an id and the value field that
// statType names. Registered for data by RegisterStatTypes (StatTypes.h).
struct Stat {
    enum class StatType { Int = 0, Float = 1, String = 2, Object = 3, Bool = 4, Vector3 = 5 };

    // The boxed value GetValue() gives: empty (monostate) for a type number outside the list.
    using Value = std::variant<std::monostate, int, float, std::string, Ref<::Object>, bool, ::Vector3>;

    std::string statID;
    StatType statType = StatType::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    Ref<::Object> objectValue;
    bool boolValue = false;
    ::Vector3 vector3Value;

    bool IsInt() const { return statType == StatType::Int; }
    bool IsFloat() const { return statType == StatType::Float; }
    bool IsString() const { return statType == StatType::String; }
    bool IsObject() const { return statType == StatType::Object; }
    bool IsBool() const { return statType == StatType::Bool; }
    bool IsVector3() const { return statType == StatType::Vector3; }

    Value GetValue() const;
    // The field that matches T, whatever statType says; the empty T for any other type (a more
    // specific asset handle included).
    template <class T>
    T GetValue() const {
        if constexpr (std::is_same_v<T, int>)
            return intValue;
        else if constexpr (std::is_same_v<T, float>)
            return floatValue;
        else if constexpr (std::is_same_v<T, std::string>)
            return stringValue;
        else if constexpr (std::is_same_v<T, Ref<::Object>>)
            return objectValue;
        else if constexpr (std::is_same_v<T, bool>)
            return boolValue;
        else if constexpr (std::is_same_v<T, ::Vector3>)
            return vector3Value;
        else
            return T{};
    }

    static void Reflect(TypeBuilder<Stat>& type);
};

}  // namespace Orvex
