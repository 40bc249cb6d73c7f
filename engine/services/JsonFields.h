#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// Non-throwing reads of fields of a parsed JSON object: a missing or mistyped field reads as the fallback.
namespace JsonFields {

inline std::string String(const nlohmann::json& object, std::string_view key, std::string fallback = {}) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

inline std::int64_t Integer(const nlohmann::json& object, std::string_view key, std::int64_t fallback = 0) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

inline bool Bool(const nlohmann::json& object, std::string_view key, bool fallback = false) {
    if (!object.is_object()) return fallback;
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace JsonFields
