/*
 * Turns a decoded command value into one line of text by visiting the variant and picking a
 * formatter from the type it holds. Single values go to an overload of One, arrays go to Many,
 * which formats its elements through One again, and an alternative that neither accepts becomes
 * "-".
 */
#include "app/mpdump/ValueText.h"

#include "engine/core/Invariant.h"

namespace Orvex::MP {

namespace {
std::string Quoted(const std::string& text) {
    // Invalid UTF-8 is written as the replacement character, where the default handler would
    // throw. Tabs and line breaks come out escaped, so the text stays on its line.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string One(std::int32_t v) {
    return std::to_string(v);
}
std::string One(float v) {
    return Invariant::ToString(v);
}
std::string One(bool v) {
    return v ? "true" : "false";
}
std::string One(std::uint8_t v) {
    return std::to_string(v);
}
std::string One(const std::string& v) {
    return Quoted(v);
}
std::string One(const Vector2& v) {
    return "(" + One(v.x) + ", " + One(v.y) + ")";
}
std::string One(const Vector3& v) {
    return "(" + One(v.x) + ", " + One(v.y) + ", " + One(v.z) + ")";
}
std::string One(const Vector4& v) {
    return "(" + One(v.x) + ", " + One(v.y) + ", " + One(v.z) + ", " + One(v.w) + ")";
}
std::string One(const Quaternion& v) {
    return "(" + One(v.x) + ", " + One(v.y) + ", " + One(v.z) + ", " + One(v.w) + ")";
}
std::string One(const Color& v) {
    return "RGBA(" + One(v.r) + ", " + One(v.g) + ", " + One(v.b) + ", " + One(v.a) + ")";
}
std::string One(const Vector2Int& v) {
    return "(" + One(v.x) + ", " + One(v.y) + ")";
}
std::string One(const Vector3Int& v) {
    return "(" + One(v.x) + ", " + One(v.y) + ", " + One(v.z) + ")";
}
std::string One(const JArray& v) {
    return v.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
std::string One(const JObject& v) {
    return v.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The constraint takes Many out of consideration for element types without a One, so the check in
// ValueText can fall through to "-" instead of failing to compile inside the body.
template <class T>
requires requires(const T& t) {
    One(t);
}
std::string Many(const std::vector<T>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        // The cast gives a plain T even if std::vector<bool> hands back a proxy object.
        text += One(static_cast<T>(values[i]));
    }
    return text + "]";
}
}  // namespace

std::string ValueText(const NetValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            // A new alternative needs only its own One overload to be printed here, alone or in a
            // vector.
            if constexpr (requires { One(v); }) {
                return One(v);
            } else if constexpr (requires { Many(v); }) {
                return Many(v);
            } else {
                return "-";
            }
        },
        value);
}

}  // namespace Orvex::MP
