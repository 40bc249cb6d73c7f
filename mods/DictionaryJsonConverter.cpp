/*
 * Converts maps to a JSON text with parallel key and value arrays, and back. Each key and value is
 * itself a JSON text inside its array, so reading parses twice: first the outer text, then each
 * element. The settings convert the values by the map's value type, which lets nested types use
 * their own converters.
 */
#include "mods/DictionaryJsonConverter.h"

#include "mods/JsonDepth.h"
#include "mods/ModTypeName.h"
#include "mods/SerializerSettings.h"

namespace Orvex {

namespace {

// A JSON text inside the dictionary's arrays, parsed with the nesting cap.
std::optional<Json> ParseText(const Json& element) {
    if (!element.is_string()) return std::nullopt;
    const std::string& text = element.get_ref<const std::string&>();
    // The depth is checked on the raw text, before the parser builds a tree from it.
    if (!JsonDepthWithin(text)) return std::nullopt;
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace

bool DictionaryJsonConverter::CanConvert(std::string_view typeName) const {
    return ModTypeName::MapValue(typeName).has_value();
}

Json DictionaryJsonConverter::Write(std::string_view typeName, const Json& engineValue,
                                    SerializerSettings& settings) const {
    if (!engineValue.is_object()) return nullptr;
    // Dereferenced unchecked: the type name must be one that CanConvert accepts.
    const std::string_view valueType = *ModTypeName::MapValue(typeName);
    Json keys = Json::array();
    Json values = Json::array();
    for (const auto& [key, value] : engineValue.items()) {
        // Dumping keeps the quotes, so the key wheel is stored as "wheel" with its quotes as part
        // of the text.
        keys.push_back(Json(key).dump());
        values.push_back(settings.ToMod(valueType, value).dump());
    }
    Json object = Json::object();
    object["keys"] = std::move(keys);
    object["values"] = std::move(values);
    return object.dump(2, ' ', false, Json::error_handler_t::replace);
}

ModValueRead DictionaryJsonConverter::Read(std::string_view typeName, const Json& modValue,
                                           SerializerSettings& settings) const {
    if (!modValue.is_string()) return ModValueRead::None();
    const auto object = ParseText(modValue);
    if (!object) return ModValueRead::Failure("dictionary: not a JSON text");
    if (!object->is_object()) return ModValueRead::None();
    const auto keys = object->find("keys");
    const auto values = object->find("values");
    if (keys == object->end() || values == object->end() || !keys->is_array() || !values->is_array()) {
        return ModValueRead::None();
    }
    const std::string_view valueType = *ModTypeName::MapValue(typeName);
    Json result = Json::object();
    // The keys set the count; surplus values are ignored.
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const auto key = ParseText((*keys)[i]);
        if (!key)
            return ModValueRead::Failure("dictionary: key " + std::to_string(i) + " is not a JSON text");
        // Tested before the value is looked up, so a null key needs no value.
        if (key->is_null()) continue;
        if (!key->is_string())
            return ModValueRead::Failure("dictionary: key " + std::to_string(i) + " is not a text");
        if (i >= values->size()) {
            return ModValueRead::Failure("dictionary: key " + std::to_string(i) + " has no value");
        }
        const auto value = ParseText((*values)[i]);
        if (!value)
            return ModValueRead::Failure("dictionary: value " + std::to_string(i) + " is not a JSON text");
        ModValueRead read = settings.FromMod(valueType, *value);
        // One unreadable value fails the whole map; entries already read are dropped.
        if (!read.ok) return read;
        // If a key occurs twice, the later value wins.
        result[key->get<std::string>()] = std::move(read.value);
    }
    return ModValueRead::Value(std::move(result));
}

}  // namespace Orvex
