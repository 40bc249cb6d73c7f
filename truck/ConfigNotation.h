#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace Orvex {

// The notations inside the configuration texts: accessory pairs, "r-g-b" colours, user skin file
// names and ratio lists split by sign. Texts come from templates and mods, so each reader reports a
// text it cannot decode once (naming `field`) and gives nothing for it.
class ConfigNotation {
public:
    struct AccessoryPair {
        std::string type;  // the slot's name
        std::string item;  // the item to show; "None" empties the slot
    };
    struct SplitRatios {
        std::vector<float> forward;  // 0 and above, in list order
        std::vector<float> reverse;  // below 0, in list order
    };

    // "Type:Item,Type:Item"; an empty text is no pair. A pair without ":" is skipped with an error.
    static std::vector<AccessoryPair> ParseAccessories(std::string_view text, std::string_view field);
    // Three numbers 0..1 separated by "-", "," standing for the decimal point; alpha 1. Nothing
    // (after an error) for fewer than three parts or a part that is not a number; an empty text
    // gives nothing silently.
    // With error given, the reason is written there instead of being logged (for a caller that
    // reports one colour once however many parts it paints).
    static std::optional<Color> ParseColor(std::string_view text, std::string_view field,
                                           std::string* error = nullptr);
    // A skin value naming a user image: it contains ".png" in any case.
    static bool IsUserSkin(std::string_view skin);
    static SplitRatios SplitBySign(const std::vector<float>& ratios);
};

}  // namespace Orvex
