/*
 * Packs an object's named number components into one Base64 float text and unpacks them again.
 * Both directions walk the derived converter's Keys() up to Count(), so a float's place in the
 * array decides which component it is. Both use the packer of the settings, and reading also
 * borrows their float list, so one conversion has to finish before the next begins.
 */
#include "mods/PackedJsonConverter.h"

#include "mods/ModNumberText.h"
#include "mods/PackedArray.h"
#include "mods/SerializerSettings.h"

#include <vector>

namespace Orvex {

Json PackedJsonConverter::Write(std::string_view, const Json& engineValue,
                                SerializerSettings& settings) const {
    if (!engineValue.is_object()) return nullptr;
    std::vector<float> values;
    values.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i) {
        const auto found = engineValue.find(Keys()[i]);
        const bool number = found != engineValue.end() && found->is_number();
        // A missing or non-number component is packed as 0, so the block keeps its full length: 4
        // components give 1 + 4 * 4 = 17 bytes before Base64.
        values.push_back(number ? static_cast<float>(found->get<double>()) : 0.0f);
    }
    return settings.Packer().ConvertValueToBase64<float>(values, ArrayType::Float, 1,
                                                         &PackedArray::ConvertFromFloat);
}

ModValueRead PackedJsonConverter::Read(std::string_view, const Json& modValue,
                                       SerializerSettings& settings) const {
    if (!modValue.is_string()) {
        return ModValueRead::Failure(std::string(TypeName()) + ": expected a packed array text");
    }
    std::vector<float>& floats = settings.FloatList();
    if (!settings.Packer().ConvertBase64ToValue<float>(modValue.get_ref<const std::string&>(), floats,
                                                       ArrayType::Float, 1, &PackedArray::ConvertToFloat)) {
        return ModValueRead::Failure(std::string(TypeName()) + ": not a packed array");
    }
    // Extra floats are ignored and just a short array fails, which also keeps floats[i] below in
    // range.
    if (floats.size() < Count()) {
        return ModValueRead::Failure(std::string(TypeName()) + ": the packed array holds " +
                                     std::to_string(floats.size()) + " floats, " + std::to_string(Count()) +
                                     " are needed");
    }
    Json value = Json::object();
    for (std::size_t i = 0; i < Count(); ++i) value[Keys()[i]] = ModNumberText::ShortestDouble(floats[i]);
    return ModValueRead::Value(std::move(value));
}

}  // namespace Orvex
