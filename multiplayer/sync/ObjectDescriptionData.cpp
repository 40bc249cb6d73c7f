/*
 * Converts shared-data values into the JSON that goes on the wire and gives the type name for each
 * kind of value. DataValue looks at which alternative the variant holds and passes it to a
 * matching Json overload; lists go through a template that calls the element overloads again.
 * ManagerData runs DataValue over a whole table, while ShortTypeName uses the alternative's index
 * and leaves the content alone.
 */
#include "engine/scene/ReflectionScalars.h"
#include "multiplayer/sync/ObjectDescription.h"

#include <type_traits>

namespace Orvex::MP {
namespace {

// Plain widening would expose the single's rounding: 0.1f as a double prints as
// 0.10000000149011612.
OrderedJson Json(float v) {
    return ReflectionText::FloatAsDouble(v);
}
OrderedJson Json(std::int32_t v) {
    return v;
}
OrderedJson Json(std::uint8_t v) {
    return v;
}
OrderedJson Json(bool v) {
    return v;
}
OrderedJson Json(const std::string& v) {
    return v;
}
OrderedJson Json(::Vector2 v) {
    return {{"x", Json(v.x)}, {"y", Json(v.y)}};
}
OrderedJson Json(::Vector2Int v) {
    return {{"x", v.x}, {"y", v.y}};
}
OrderedJson Json(::Vector3 v) {
    return {{"x", Json(v.x)}, {"y", Json(v.y)}, {"z", Json(v.z)}};
}
OrderedJson Json(Vector3Int v) {
    return {{"x", v.x}, {"y", v.y}, {"z", v.z}};
}
OrderedJson Json(::Vector4 v) {
    return {{"x", Json(v.x)}, {"y", Json(v.y)}, {"z", Json(v.z)}, {"w", Json(v.w)}};
}
OrderedJson Json(::Quaternion v) {
    return {{"x", Json(v.x)}, {"y", Json(v.y)}, {"z", Json(v.z)}, {"w", Json(v.w)}};
}
OrderedJson Json(::Color v) {
    return {{"r", Json(v.r)}, {"g", Json(v.g)}, {"b", Json(v.b)}, {"a", Json(v.a)}};
}
OrderedJson Json(const JArray& v) {
    return v.value;
}
OrderedJson Json(const JObject& v) {
    return v.value;
}
// Both arrays are created before their loops, so a mesh without vertices or uv still writes []
// there instead of null.
OrderedJson Json(const MeshData& mesh) {
    OrderedJson out = OrderedJson::object();
    out["vertices"] = OrderedJson::array();
    for (const ::Vector3& v : mesh.vertices) out["vertices"].push_back(Json(v));
    out["triangles"] = mesh.triangles;
    out["uv"] = OrderedJson::array();
    for (const ::Vector2& v : mesh.uv) out["uv"].push_back(Json(v));
    return out;
}
// A texture or material is only its command's ids on the wire: nothing to describe.
OrderedJson Json(TextureRef) {
    return nullptr;
}
OrderedJson Json(MaterialRef) {
    return nullptr;
}
// Keep this below the element overloads: for element types such as float or ::Vector3, an overload
// declared later would not be found from here.
template <class T>
OrderedJson Json(const std::vector<T>& values) {
    OrderedJson out = OrderedJson::array();
    for (const T& v : values) out.push_back(Json(v));
    return out;
}

}  // namespace

OrderedJson ObjectDescription::DataValue(const NetValue& value) {
    return std::visit(
        [](const auto& v) -> OrderedJson {
            using T = std::decay_t<decltype(v)>;
            // An unset value becomes null, so its key still appears in ManagerData's output.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
                // vector<bool> packs its elements into bits, so the loop copies each one out as a
                // plain bool.
                OrderedJson out = OrderedJson::array();
                for (bool b : v) out.push_back(b);
                return out;
            } else {
                return Json(v);
            }
        },
        value);
}

OrderedJson ObjectDescription::ManagerData(const std::map<std::string, NetValue>& managerData) {
    // Starting from an object makes an empty table give {"data": {}} and not {"data": null}.
    OrderedJson data = OrderedJson::object();
    for (const auto& [key, value] : managerData) data[key] = DataValue(value);
    OrderedJson out = OrderedJson::object();
    out["data"] = std::move(data);
    return out;
}

std::string_view ObjectDescription::ShortTypeName(const NetValue& value) {
    // In the order of NetValue's alternatives.
    static constexpr std::string_view names[] = {
        "",           "Int32",     "Int32[]",    "Single",       "Single[]",
        "Boolean",    "Boolean[]", "String",     "String[]",     "Byte",
        "Byte[]",     "Vector2",   "Vector2[]",  "Vector2Int",   "Vector2Int[]",
        "Vector3",    "Vector3[]", "Vector3Int", "Vector3Int[]", "Vector4",
        "Vector4[]",  "Color",     "Color[]",    "Quaternion",   "Quaternion[]",
        "Texture2D",  "Material",  "Mesh",       "JArray",       "JObject",
        "Material[]", "Mesh[]"};
    // This checks the count alone. A new alternative fails to build until a name is added, but two
    // swapped names would still compile and mislabel values.
    static_assert(std::size(names) == std::variant_size_v<NetValue>);
    return names[value.index()];
}

}  // namespace Orvex::MP
