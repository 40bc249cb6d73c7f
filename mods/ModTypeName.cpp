/*
 * Builds and reads the type texts stored with mod members. Qualified appends a module and a
 * version to a type name; Resolve cuts them off again and returns the rest if IsKnown accepts it.
 * IsKnown peels list, map and handle wrappers with Inside, then checks the built-in names and the
 * type registry.
 */
#include "mods/ModTypeName.h"

#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/TypeRegistry.h"

#include <array>

namespace Orvex {

namespace {

constexpr std::string_view GameModule = "Orvex";
constexpr std::string_view EngineModule = "Engine";
constexpr std::string_view Version = "Version=1.0.0.0";

constexpr std::array<std::string_view, 18> BuiltInNames = {
    "bool",  "int8",   "int16",  "int32",   "int64",   "uint8",   "uint16",     "uint32", "uint64",
    "float", "double", "string", "Vector2", "Vector3", "Vector4", "Quaternion", "Color",  "Color32",
};

// The result is a view into typeName, so the caller's text must outlive it. "List<float>" with
// "List<" gives 11 - 5 - 1 = 5 characters, "float"; "List<>" fails the size test and gives
// nothing.
std::optional<std::string_view> Inside(std::string_view typeName, std::string_view prefix) {
    if (typeName.size() <= prefix.size() + 1 || typeName.substr(0, prefix.size()) != prefix ||
        typeName.back() != '>') {
        return std::nullopt;
    }
    return typeName.substr(prefix.size(), typeName.size() - prefix.size() - 1);
}

}  // namespace

std::optional<std::string_view> ModTypeName::ListElement(std::string_view typeName) {
    return Inside(typeName, "List<");
}

std::optional<std::string_view> ModTypeName::MapValue(std::string_view typeName) {
    return Inside(typeName, "Map<string, ");
}

std::optional<std::string_view> ModTypeName::RefTarget(std::string_view typeName) {
    return Inside(typeName, "Ref<");
}

std::string ModTypeName::Qualified(const ValueCodec& codec) {
    return Qualified(codec.TypeName());
}

std::string ModTypeName::Qualified(std::string_view typeName) {
    // Searches the whole text, so "List<Orvex.Stat>" counts as a game type although the prefix
    // sits inside the brackets.
    const bool game = typeName.find("Orvex.") != std::string_view::npos;
    std::string text(typeName);
    text += ", ";
    text += game ? GameModule : EngineModule;
    text += ", ";
    text += Version;
    return text;
}

std::optional<std::string> ModTypeName::Resolve(std::string_view qualifiedName) {
    // The separator inside "Map<string, X>" is not the module separator: skip past brackets.
    size_t depth = 0;
    // Stays npos when no separator is found; substr then takes the whole text, so a bare "Vector3"
    // resolves too.
    size_t cut = std::string_view::npos;
    for (size_t i = 0; i < qualifiedName.size(); ++i) {
        const char c = qualifiedName[i];
        if (c == '<') ++depth;
        if (c == '>' && depth > 0) --depth;
        if (depth == 0 && c == ',' && i + 1 < qualifiedName.size() && qualifiedName[i + 1] == ' ') {
            cut = i;
            break;
        }
    }
    const std::string_view name = qualifiedName.substr(0, cut);
    if (!IsKnown(name)) return std::nullopt;
    return std::string(name);
}

bool ModTypeName::IsKnown(std::string_view typeName) {
    if (typeName.empty()) return false;
    for (const auto builtIn : BuiltInNames) {
        if (builtIn == typeName) return true;
    }
    if (const auto element = ListElement(typeName)) return IsKnown(*element);
    if (const auto value = MapValue(typeName)) return IsKnown(*value);
    // Handle targets do not recurse: a class in the registry or "Object" is accepted, with no look
    // at enums or BuiltInNames.
    if (const auto target = RefTarget(typeName)) {
        return *target == "Object" || TypeRegistry::Global().Find(*target) != nullptr;
    }
    return TypeRegistry::Global().Find(typeName) != nullptr ||
           TypeRegistry::Global().FindEnum(typeName) != nullptr;
}

}  // namespace Orvex
