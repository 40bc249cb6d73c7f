#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Orvex::MP::ReplyFields {

// A member the reply must hold, of the form asked; anything else rejects the reply.
inline const nlohmann::json& Member(const nlohmann::json& reply, const char* key) {
    const auto found = reply.find(key);
    if (found == reply.end()) throw std::invalid_argument(std::string("no \"") + key + "\"");
    return *found;
}
inline bool BoolOf(const nlohmann::json& reply, const char* key) {
    const nlohmann::json& v = Member(reply, key);
    if (!v.is_boolean()) throw std::invalid_argument(std::string("\"") + key + "\" is not a bool");
    return v.get<bool>();
}
inline std::int32_t IntOf(const nlohmann::json& reply, const char* key) {
    const nlohmann::json& v = Member(reply, key);
    if (!v.is_number_integer()) throw std::invalid_argument(std::string("\"") + key + "\" is not an integer");
    return v.get<std::int32_t>();
}
// Texts are taken as the value's text, also when it is a number.
inline std::string TextOf(const nlohmann::json& v, const char* key) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return v.dump();
    throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
}
inline std::string TextOf(const nlohmann::json& reply, const char* key, bool) {
    return TextOf(Member(reply, key), key);
}
inline const nlohmann::json& ObjectOf(const nlohmann::json& reply, const char* key) {
    const nlohmann::json& v = Member(reply, key);
    if (!v.is_object()) throw std::invalid_argument(std::string("\"") + key + "\" is not an object");
    return v;
}

}  // namespace Orvex::MP::ReplyFields
