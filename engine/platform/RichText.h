#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

// A text's characters with the colour and size its rich-text tags give them.
// - The tags are those TextMetrics removes (b, i, color, size, material, quad, u, s, sub, and
//   their closing forms); they are never drawn. color and size style what they enclose and nest;
//   a closing tag ends the innermost open one of its kind; the others are dropped unstyled.
// - Colours: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a name (red, green, blue, white, black,
//   yellow, cyan, magenta, grey, orange, purple, brown, lime, navy, maroon, olive, teal, silver);
//   quotes around a value are allowed. Sizes: font units ("20") or a percentage ("150%") of the
//   enclosing size, between 1 and 500 units. A tag with a value it cannot read styles nothing.
class RichText {
public:
    struct Char {
        char32_t code;
        Color color;
        float size;  // font units
    };
    // Without `rich` every character is plain, tags included.
    static std::vector<Char> Parse(std::u32string_view text, Color color, float size, bool rich);

    static bool ParseColor(std::u32string_view value, Color& out);
};
