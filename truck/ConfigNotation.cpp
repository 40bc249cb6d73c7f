/*
 * Decodes the short notations used inside configuration texts. The functions keep no state and do
 * not depend on each other. Unreadable pairs and colours are reported with the caller's field
 * name, and ParseColor can hand its message to the caller instead of the log.
 */
#include "truck/ConfigNotation.h"

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"

namespace Orvex {

namespace {
constexpr const char* Tag = "TruckConfig";
}

std::vector<ConfigNotation::AccessoryPair> ConfigNotation::ParseAccessories(std::string_view text,
                                                                            std::string_view field) {
    std::vector<AccessoryPair> pairs;
    if (text.empty()) return pairs;
    for (const std::string& pair : Invariant::Split(text, ',')) {
        // The first colon separates, so "Horn:A:B" gives the slot "Horn" and the item "A:B". A
        // pair with an empty side still passes: "Horn:" gives an empty item.
        const auto colon = pair.find(':');
        if (colon == std::string::npos) {
            Log::Error(Tag, "{0}: the accessory \"{1}\" has no \":\" between slot and item; skipped",
                       std::string(field), pair);
            continue;
        }
        pairs.push_back({pair.substr(0, colon), pair.substr(colon + 1)});
    }
    return pairs;
}

std::optional<Color> ConfigNotation::ParseColor(std::string_view text, std::string_view field,
                                                std::string* error) {
    if (text.empty()) return std::nullopt;
    const auto fail = [&](std::string_view why) -> std::optional<Color> {
        const std::string message = Invariant::Format("{0}: the colour \"{1}\" {2}", std::string(field),
                                                      std::string(text), std::string(why));
        if (error) {
            *error = message;
        } else {
            Log::Error(Tag, message);
        }
        return std::nullopt;
    };
    const std::vector<std::string> parts = Invariant::Split(text, '-');
    // Parts after the third are ignored, so "1-0-0-1" reads as red. "0,5-0-1" becomes 0.5, 0 and 1
    // once the comma is replaced.
    if (parts.size() < 3) return fail("has fewer than three parts");
    float rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto value = Invariant::ParseFloat(Invariant::Replace(parts[i], ",", "."));
        if (!value) return fail("has a part that is not a number");
        rgb[i] = *value;
    }
    return Color(rgb[0], rgb[1], rgb[2], 1.0f);
}

bool ConfigNotation::IsUserSkin(std::string_view skin) {
    return Invariant::ToLower(skin).find(".png") != std::string::npos;
}

ConfigNotation::SplitRatios ConfigNotation::SplitBySign(const std::vector<float>& ratios) {
    SplitRatios split;
    // Reverse ratios keep their sign: {-4, 0, 3.5} gives forward {0, 3.5} and reverse {-4}.
    for (const float ratio : ratios) (ratio >= 0.0f ? split.forward : split.reverse).push_back(ratio);
    return split;
}

}  // namespace Orvex
