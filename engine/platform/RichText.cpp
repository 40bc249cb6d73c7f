/*
 * Turns marked-up text into one entry per drawn character, with the colour and size in force at
 * that point. Parse walks the text once, keeping a stack of colours and a stack of sizes that
 * opening tags push and closing tags pop; ParseColor and ParseSize read the tag values. Text in
 * angle brackets that names no known tag stays as plain characters.
 */
#include "engine/platform/RichText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// Matched exactly, case included, so "<B>" is drawn as text. A tag missing here would show up in
// the output.
constexpr std::array<std::u32string_view, 9> Tags = {U"b",    U"i", U"color", U"size", U"material",
                                                     U"quad", U"u", U"s",     U"sub"};

struct Named {
    std::u32string_view name;
    Color color;
};
constexpr Named Names[] = {
    {U"red", Color(1, 0, 0, 1)},
    {U"green", Color(0, 0.5f, 0, 1)},
    {U"blue", Color(0, 0, 1, 1)},
    {U"white", Color(1, 1, 1, 1)},
    {U"black", Color(0, 0, 0, 1)},
    {U"yellow", Color(1, 1, 0, 1)},
    {U"cyan", Color(0, 1, 1, 1)},
    {U"magenta", Color(1, 0, 1, 1)},
    {U"grey", Color(0.5f, 0.5f, 0.5f, 1)},
    {U"gray", Color(0.5f, 0.5f, 0.5f, 1)},
    {U"orange", Color(1, 0.647f, 0, 1)},
    {U"purple", Color(0.5f, 0, 0.5f, 1)},
    {U"brown", Color(0.647f, 0.165f, 0.165f, 1)},
    {U"lime", Color(0, 1, 0, 1)},
    {U"navy", Color(0, 0, 0.5f, 1)},
    {U"maroon", Color(0.5f, 0, 0, 1)},
    {U"olive", Color(0.5f, 0.5f, 0, 1)},
    {U"teal", Color(0, 0.5f, 0.5f, 1)},
    {U"silver", Color(0.753f, 0.753f, 0.753f, 1)},
};

// -1 marks a character that is no hex digit; ParseColor rejects the whole value then.
int Hex(char32_t c) {
    if (c >= U'0' && c <= U'9') return int(c - U'0');
    if (c >= U'a' && c <= U'f') return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return int(c - U'A') + 10;
    return -1;
}

// Strips one pair of quotes only when both ends match, so a lone quote stays and makes the value
// unreadable.
std::u32string_view Unquote(std::u32string_view v) {
    if (v.size() >= 2 && (v.front() == U'"' || v.front() == U'\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Leaves out untouched on failure. A percentage scales the enclosing size: "150%" inside 20 gives
// 30, and "0" is raised to 1.
bool ParseSize(std::u32string_view v, float enclosing, float& out) {
    v = Unquote(v);
    const bool percent = !v.empty() && v.back() == U'%';
    if (percent) v.remove_suffix(1);
    if (v.empty() || v.size() > 8) return false;
    std::string digits;
    for (char32_t c : v) {
        if ((c < U'0' || c > U'9') && c != U'.') return false;
        digits.push_back(char(c));
    }
    const float number = std::strtof(digits.c_str(), nullptr);
    const float size = percent ? enclosing * number / 100.0f : number;
    if (!std::isfinite(size)) return false;
    out = std::clamp(size, 1.0f, 500.0f);
    return true;
}

}  // namespace

bool RichText::ParseColor(std::u32string_view v, Color& out) {
    v = Unquote(v);
    if (!v.empty() && v.front() == U'#') {
        v.remove_prefix(1);
        const std::size_t n = v.size();
        if (n != 3 && n != 4 && n != 6 && n != 8) return false;
        // Short forms repeat each digit: 8 becomes 0x88, which is 8 * 17 = 136. "#f80" reads as 1,
        // 136 / 255 = 0.533 and 0, with alpha left at 1.
        const bool shortForm = n <= 4;
        const std::size_t channels = shortForm ? n : n / 2;
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < channels; ++i) {
            const int hi = Hex(v[shortForm ? i : 2 * i]), lo = Hex(v[shortForm ? i : 2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            c[i] = float(shortForm ? hi * 17 : hi * 16 + lo) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    for (const Named& named : Names)
        if (named.name == v) {
            out = named.color;
            return true;
        }
    return false;
}

std::vector<RichText::Char> RichText::Parse(std::u32string_view text, Color color, float size, bool rich) {
    std::vector<Char> out;
    out.reserve(text.size());
    // Tag colours fade with the text's own alpha (which carries its group's); the text's colour
    // has it already.
    struct Style {
        Color color;
        bool tagged;
    };
    // The bottom entry is the text's own style and is never popped, so back() stays valid however
    // many stray closing tags come.
    std::vector<Style> colors{{color, false}};
    std::vector<float> sizes{size};
    std::size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == U'<') {
            const std::size_t close = text.find(U'>', i + 1);
            if (close != std::u32string_view::npos) {
                std::u32string_view inner = text.substr(i + 1, close - i - 1);
                const bool closing = !inner.empty() && inner.front() == U'/';
                if (closing) inner.remove_prefix(1);
                // "color=red" splits into the name "color" and the value "red"; after a space
                // instead of "=" the value is empty and does not read.
                const std::size_t split = inner.find_first_of(U"= ");
                const std::u32string_view name = inner.substr(0, split);
                if (std::find(Tags.begin(), Tags.end(), name) != Tags.end()) {
                    const std::u32string_view value =
                        split != std::u32string_view::npos && inner[split] == U'=' ? inner.substr(split + 1)
                                                                                   : std::u32string_view();
                    Color c;
                    float s = 0.0f;
                    if (name == U"color" && closing && colors.size() > 1) colors.pop_back();
                    // A value that does not read repeats the enclosing style, so its closing tag
                    // still ends the right one.
                    if (name == U"color" && !closing)
                        colors.push_back(ParseColor(value, c) ? Style{c, true} : colors.back());
                    if (name == U"size" && closing && sizes.size() > 1) sizes.pop_back();
                    if (name == U"size" && !closing)
                        sizes.push_back(ParseSize(value, sizes.back(), s) ? s : sizes.back());
                    i = close + 1;
                    continue;
                }
            }
        }
        Color c = colors.back().color;
        // A tag alpha of 0.5 in text at alpha 0.5 comes out at 0.25; untagged characters skip
        // this, or the alpha would be applied twice.
        if (colors.back().tagged) c.a *= color.a;
        // An unknown tag or a "<" with no ">" ends up here too: the bracket is output and the scan
        // resumes one character on.
        out.push_back({text[i], c, sizes.back()});
        ++i;
    }
    return out;
}
