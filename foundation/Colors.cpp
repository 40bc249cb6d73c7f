/*
 * Converts colour texts to colours and back through one shared pool. Reading looks the text up and
 * parses it on a miss; writing searches the pool for an equal colour and formats a new text if
 * there is none. Both directions add what they produce, so the order of first use decides which
 * text a colour gets back.
 */
#include "foundation/Colors.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace Orvex {

namespace {

// The cache in insertion order (text to colour), with an index by text.
struct ColorPool {
    // Entries are appended and never removed or reordered, which keeps the positions held in
    // byText valid.
    std::vector<std::pair<std::string, Color>> entries;
    std::unordered_map<std::string, std::size_t> byText;

    // The pointer leads into the entries vector, so a later Add may invalidate it; copy the colour
    // before adding.
    const Color* Find(std::string_view text) const {
        const auto found = byText.find(std::string(text));
        return found == byText.end() ? nullptr : &entries[found->second].second;
    }
    void Add(std::string text, Color color) {
        if (byText.count(text) != 0) return;
        // The index is filled first: entries.size() is then the position the new entry will take,
        // and text has not been moved from yet.
        byText.emplace(text, entries.size());
        entries.emplace_back(std::move(text), color);
    }
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

ColorPool& Pool();

std::string WrittenForm(Color color) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const float component : {color.r, color.g, color.b, color.a}) {
        // NaN and infinities are written as 0, since converting them to int would be undefined.
        const float clamped = std::isfinite(component) ? std::clamp(component, 0.0f, 1.0f) : 0.0f;
        // nearbyint rounds halves to even in the default rounding mode.
        const int value = static_cast<int>(std::nearbyint(clamped * 255.0f));
        text += Digits[value >> 4];
        text += Digits[value & 15];
    }
    return text;
}

}  // namespace

// Writes to color only on success, so a caller's default survives a failed parse.
bool Colors::TryParseHex(std::string_view text, Color& color) {
    if (text.empty() || text[0] != '#') return false;
    const std::string_view digits = text.substr(1);
    const std::size_t count = digits.size();
    if (count != 3 && count != 4 && count != 6 && count != 8) return false;
    const bool shortForm = count <= 4;
    const std::size_t components = shortForm ? count : count / 2;
    // Alpha starts at 1, so texts with three components come out opaque.
    float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < components; ++i) {
        int value = 0;
        if (shortForm) {
            const int digit = HexDigit(digits[i]);
            if (digit < 0) return false;
            // Times 17 doubles the digit: A is 10, and 170 is AA.
            value = digit * 17;
        } else {
            const int high = HexDigit(digits[2 * i]);
            const int low = HexDigit(digits[2 * i + 1]);
            if (high < 0 || low < 0) return false;
            value = high * 16 + low;
        }
        values[i] = float(value) / 255.0f;
    }
    color = Color(values[0], values[1], values[2], values[3]);
    return true;
}

Colors::OrvexColor::OrvexColor(std::string_view text) : hex(text), color(GetColorFromPool(text)) {}

namespace {
// The named colours are part of the cache from the class's first use on.
ColorPool& Pool() {
    // Allocated once and never freed, so the pool can still be used while other statics are being
    // destroyed. It is filled through TryParseHex because GetColorFromPool would call Pool again
    // during its own initialisation.
    static auto& pool = *[] {
        auto* made = new ColorPool();
        for (const char* text : {"#ff3c3c", "#B2EBF2"}) {
            Color color;
            Colors::TryParseHex(text, color);
            made->Add(text, color);
        }
        return made;
    }();
    return pool;
}
}  // namespace

const Colors::OrvexColor& Colors::CoralRed() {
    static const auto& color = *new OrvexColor("#ff3c3c");
    return color;
}

const Colors::OrvexColor& Colors::LightCyan() {
    static const auto& color = *new OrvexColor("#B2EBF2");
    return color;
}

Color Colors::GetColorFromPool(std::string_view hexColor) {
    ColorPool& pool = Pool();
    // The key is the exact text, so "#fff" and "#FFF" are two entries with the same colour.
    if (const Color* cached = pool.Find(hexColor)) return *cached;
    Color color = Color::white;
    if (!TryParseHex(hexColor, color)) {
        Log::Error("Colors", "not a colour text: \"{0}\"", hexColor.substr(0, 64));
        color = Color::white;
    }
    // Failed texts are stored too, as white, which is why a bad text logs just once.
    pool.Add(std::string(hexColor), color);
    return color;
}

// Searches all entries in turn, comparing components exactly, so the cost grows with the pool.
std::string Colors::GetHexFromColor(Color color) {
    ColorPool& pool = Pool();
    // A colour already cached gives the text it was cached under (the first, in insertion order),
    // so asking twice gives the same text; a read text comes back as it was read.
    for (const auto& [text, cached] : pool.entries)
        if (cached.r == color.r && cached.g == color.g && cached.b == color.b && cached.a == color.a)
            return text;
    std::string hexColor = WrittenForm(color);
    // If the text is already there for a slightly different colour, Add keeps the earlier entry
    // and the text is still returned.
    pool.Add(hexColor, color);
    return hexColor;
}

std::string Colors::GetHexFromColor(Color32 color) {
    // Divides by 255 just as TryParseHex does, so equal bytes give equal floats: (255, 60, 60,
    // 255) finds the pooled "#ff3c3c".
    return GetHexFromColor(Color(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f));
}

}  // namespace Orvex
