/*
 * Formats values into composite strings and parses numbers and bools from text, with helpers for
 * trimming, letter case, splitting and replacing. FormatList splits a format into literal text and
 * items, reads each item's index and alignment with ParseInteger, and lets the argument render
 * itself before Align pads it. Parsing rests on std::from_chars and ASCII rules, so it does not
 * vary with the locale. Unreadable input gives an empty optional, while a broken format item is
 * logged and left in the output as written.
 */
#include "engine/core/Invariant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"

namespace Invariant {

namespace {

// A malformed format is a programming error; report each distinct one once so a per-frame
// label cannot flood the log.
void ReportBadFormat(std::string_view format, std::string_view why) {
    static std::mutex mutex;
    // Kept for the life of the process and capped at 256 formats, after which new ones go
    // unreported. The key is the format alone, so a second problem in the same format stays
    // silent.
    static std::set<std::string> reported;
    {
        // The lock covers only the set and is released before logging, so other threads do not
        // wait on the log.
        std::lock_guard lock(mutex);
        if (reported.size() >= 256 || !reported.insert(std::string(format)).second) return;
    }
    Log::Error("Invariant", std::string("format \"") + std::string(format) + "\": " + std::string(why));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text[0] == '+') {
        // std::from_chars refuses a leading plus, so it is dropped here. Without the check that
        // follows, "+-5" would then read as -5.
        text.remove_prefix(1);
        if (!text.empty() && text[0] == '-') return std::nullopt;  // "+-5"
    }
    if (text.empty() || text.size() > 64) return std::nullopt;
    T value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up, so "12a" fails, and so does a value outside T, such as
    // "3000000000" for a 32-bit int.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

template <typename T>
std::optional<T> ParseFloating(std::string_view text) {
    text = Trim(text);
    // Only these exact spellings count. "nan" and "inf", which std::from_chars would accept, are
    // stopped by the character check below.
    if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
    if (text == "Infinity" || text == "+Infinity") return std::numeric_limits<T>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<T>::infinity();
    if (text.empty() || text.size() > 128) return std::nullopt;
    // Collects the text without its group commas and leading plus, the form std::from_chars can
    // read.
    std::string number;
    size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        if (text[0] == '-') number += '-';
        i = 1;
    }
    // Groups may only stand between digits of the integer part.
    bool inInteger = true;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') {
            // A group is exactly three digits, so "1,5" (a comma used as decimal mark) is refused
            // instead of silently reading as 15.
            const bool threeDigits = i + 3 < text.size() && IsDigit(text[i + 1]) && IsDigit(text[i + 2]) &&
                                     IsDigit(text[i + 3]) && (i + 4 == text.size() || !IsDigit(text[i + 4]));
            // "1,234.5" passes and reads as 1234.5, while "1.5,000" fails because its comma comes
            // after the point.
            if (!inInteger || number.empty() || !IsDigit(number.back()) || !threeDigits) return std::nullopt;
            continue;
        }
        if (c == '.' || c == 'e' || c == 'E') inInteger = false;
        if (c == '-' || c == '+') {
            // A sign past the first character belongs to an exponent.
            if (number.empty() || (number.back() != 'e' && number.back() != 'E')) return std::nullopt;
        } else if (!IsDigit(c) && c != '.' && c != 'e' && c != 'E') {
            return std::nullopt;
        }
        number += c;
    }
    T value{};
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero, as the usual parsers do.
        const bool negative = !number.empty() && number[0] == '-';
        const size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string::npos && number.find('-', e) != std::string::npos;
        if (tiny) return negative ? -T(0) : T(0);
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    }
    // The loop above checks characters, not structure. "1.2.3" and "1e" get through it, but
    // std::from_chars stops early on them and they are refused here.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::string Align(std::string text, int alignment) {
    // A positive alignment pads on the left and a negative one on the right: "ab" gets three
    // spaces in front for 5 and three behind for -5. Width counts bytes, so a multi-byte UTF-8
    // character takes up more than one.
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    // Text that is already wide enough is never cut.
    if (text.size() >= width) return text;
    if (alignment > 0) return std::string(width - text.size(), ' ') + text;
    return text + std::string(width - text.size(), ' ');
}

}  // namespace

std::string ToString(float value) {
    // Takes the same path as the item "{0}", so both print a number alike.
    return FormatValue(FormatArgument(value), {});
}
std::string ToString(double value) {
    return FormatValue(FormatArgument(value), {});
}
std::string ToString(bool value) {
    return value ? "True" : "False";
}

std::string Fixed(float value, int decimals) {
    // The clamp keeps the precision to one or two digits without a sign, so -2 becomes "F0" and
    // 150 becomes "F99".
    return FormatValue(FormatArgument(value), "F" + std::to_string(decimals < 0    ? 0
                                                                   : decimals > 99 ? 99
                                                                                   : decimals));
}

std::string Fixed(double value, int decimals) {
    return FormatValue(FormatArgument(value), "F" + std::to_string(decimals < 0    ? 0
                                                                   : decimals > 99 ? 99
                                                                                   : decimals));
}

std::string FormatValue(const FormatArgument& value, std::string_view format) {
    return value.Format(format);
}

// Walks the format once, with i at the next unread character. An item is an index, then optionally
// a comma and alignment, then optionally a colon and a format.
std::string FormatList(std::string_view format, const FormatArgument* arguments, std::size_t count) {
    std::string out;
    // The 16 bytes per argument are only a starting guess to save reallocations; the string still
    // grows as needed.
    out.reserve(format.size() + 16 * count);
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') ++i;  // "}}" is one brace; a lone one is kept
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // The first closing brace ends the item, so an item's format cannot contain one.
        const size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            ReportBadFormat(format, "unclosed \"{\"");
            // The rest is copied unchanged and the walk ends, so "HP {0" comes out as it went in.
            out.append(format.substr(i));
            break;
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        // The colon is split off before the comma is looked for, so the comma in "{0:#,0}" belongs
        // to the format and is not read as an alignment. When either mark is absent, substr with
        // npos takes the whole remainder.
        const size_t colon = item.find(':');
        const std::string_view head = item.substr(0, colon);
        const std::string_view spec =
            colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        const size_t comma = head.find(',');
        // ParseInteger trims its input, so "{ 0 , 5 }" is valid, while "{}" has no index and is
        // refused.
        const auto index = ParseInteger<int>(head.substr(0, comma));
        // Stays 0 when there is no comma; a comma followed by something unreadable empties it, and
        // the item is rejected below.
        std::optional<int> alignment = 0;
        if (comma != std::string_view::npos) alignment = ParseInteger<int>(head.substr(comma + 1));
        // The alignment limit bounds how much padding one item can add, and keeps the negation in
        // Align from overflowing.
        if (!index || *index < 0 || !alignment || *alignment > 10000 || *alignment < -10000) {
            ReportBadFormat(format, "bad format item \"{" + std::string(item) + "}\"");
            out.append(format.substr(i, close - i + 1));
        } else if (static_cast<std::size_t>(*index) >= count) {
            ReportBadFormat(format,
                            "argument " + std::to_string(*index) + " of " + std::to_string(count) + " given");
            out.append(format.substr(i, close - i + 1));
        } else {
            out += Align(arguments[*index].Format(spec), *alignment);
        }
        // Good and bad items alike resume after the closing brace, so one bad item does not stop
        // the later ones.
        i = close + 1;
    }
    return out;
}

std::optional<int> ParseInt(std::string_view text) {
    return ParseInteger<int>(text);
}
std::optional<std::int64_t> ParseLong(std::string_view text) {
    return ParseInteger<std::int64_t>(text);
}
// The target type sets the range: "1e39" is infinity here but an ordinary value in ParseDouble.
std::optional<float> ParseFloat(std::string_view text) {
    return ParseFloating<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
    return ParseFloating<double>(text);
}

// Only the two words count, in any letter case and with blanks around them; "1" or "yes" gives
// nothing.
std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    if (EqualsIgnoreCase(text, "true")) return true;
    if (EqualsIgnoreCase(text, "false")) return false;
    return std::nullopt;
}

// The result is a view into the caller's characters, so it must not outlive them. Text made only
// of blanks gives an empty view.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only ASCII letters change; the bytes of other UTF-8 characters pass through untouched.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string ToUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Empty pieces are kept, so n separators give n + 1 pieces: "a,,b" splits into "a", "" and "b",
// and empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match at every position without moving start, and the loop would
    // never end.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(from, start);
        if (at == std::string_view::npos) break;
        out.append(text.substr(start, at - start));
        out.append(to);
        // The search resumes in the source after the match, so inserted text is not scanned again:
        // replacing "a" with "aa" in "aba" gives "aabaa".
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace Invariant
