#pragma once
#include <optional>
#include <string>
#include <string_view>

class ValueCodec;

namespace Orvex {

// The declared-type texts of mod members, over the reflection registry's type names
// ("float", "Vector3", "List<Orvex.Stat>", "Map<string, float>", "Ref<Orvex.Wheel>", "Orvex.Gear").
class ModTypeName {
public:
    // "List<X>" gives "X"; nothing for other names. Likewise "Map<string, X>" and "Ref<X>".
    static std::optional<std::string_view> ListElement(std::string_view typeName);
    static std::optional<std::string_view> MapValue(std::string_view typeName);
    static std::optional<std::string_view> RefTarget(std::string_view typeName);

    // The qualified name stored in a member's "type": the type name, then its code module and
    // version, joined by ", " ("Vector3, Engine, Version=1.0.0.0"; game types are in "Orvex").
    static std::string Qualified(const ValueCodec& codec);
    static std::string Qualified(std::string_view typeName);
    // The type name of a qualified name (the part before the first ", "), when it names a type this
    // program knows: a scalar, a maths type, a registered class or enum, or a list, map or handle of
    // known types. Nothing otherwise.
    static std::optional<std::string> Resolve(std::string_view qualifiedName);
    static bool IsKnown(std::string_view typeName);
};

}  // namespace Orvex
