/*
 * Writes a number held as decimal digits out as text. Apply sends an empty format to the default
 * text, a letter with up to two digits to Standard, and anything else to Custom, which picks a
 * section, has Scan count its placeholders and lets ApplyPattern walk the same characters again to
 * print. The two walks must agree on quotes, escapes and placeholders, or digits land in the wrong
 * slots. The digits are rounded before any are read and before the sign is decided, so a negative
 * value that rounds to zero prints without a minus.
 */
#include "engine/core/NumberFormat.h"

#include <cctype>
#include <vector>

namespace {

// Puts a comma after a digit when the count of digits still to come is a positive multiple of
// three: in "1234567" that holds with 6 and 3 left, giving "1,234,567". Expects bare digits, so
// callers add the sign themselves.
std::string Grouped(const std::string& integerDigits) {
    std::string out;
    const size_t n = integerDigits.size();
    for (size_t i = 0; i < n; ++i) {
        out += integerDigits[i];
        const size_t remaining = n - i - 1;
        if (remaining > 0 && remaining % 3 == 0) out += ',';
    }
    return out;
}

// Pads the exponent with zeros up to minDigits but doesn't cut a longer one: 5 with three digits
// gives "E+005".
std::string Exponent(char letter, int exponent, int minDigits, bool alwaysSign) {
    std::string text(1, letter);
    if (exponent < 0) {
        text += '-';
        exponent = -exponent;
    } else if (alwaysSign) {
        text += '+';
    }
    std::string digits = std::to_string(exponent);
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return text + digits;
}

// d.ddd...E+xxx with the given digits after the point (-1: as many as the value has).
std::string Scientific(DecimalDigits value, int decimals, char letter, int exponentDigits) {
    // One digit stands before the point, hence decimals + 1 significant ones. The exponent is read
    // after this, because rounding can carry 9.99 up to 10 and raise it.
    if (decimals >= 0) value.RoundToSignificant(decimals + 1);
    const int exponent = value.IsZero() ? 0 : value.pointPosition - 1;
    std::string mantissa = value.IsZero() ? "0" : value.digits;
    std::string text;
    if (value.negative && !value.IsZero()) text += '-';
    text += mantissa[0];
    std::string rest = mantissa.substr(1);
    // Fills up missing places with zeros: 1.5 with three decimals has "5" left here, which becomes
    // "500".
    if (decimals >= 0) rest.resize(static_cast<size_t>(decimals), '0');
    if (!rest.empty()) text += '.' + rest;
    return text + Exponent(letter, exponent, exponentDigits, true);
}

// Accepts one of the listed letters in either case, followed by at most two digits. Whatever fails
// here is treated as a custom pattern, so "F123" or an unlisted letter is printed through
// ApplyPattern and raises no error.
bool IsStandard(std::string_view format) {
    if (format.empty() || format.size() > 3 || !std::isalpha(static_cast<unsigned char>(format[0])))
        return false;
    for (size_t i = 1; i < format.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(format[i]))) return false;
    }
    switch (std::toupper(static_cast<unsigned char>(format[0]))) {
        case 'D':
        case 'E':
        case 'F':
        case 'G':
        case 'N':
        case 'P':
        case 'R':
        case 'X':
            return true;
        default:
            return false;
    }
}

std::string Hex(const NumberFormat::Number& number, int minDigits, bool upper) {
    std::uint64_t bits = number.bits;
    // Cuts the sign extension off narrower integers: -1 in 4 bytes gives FFFFFFFF, not sixteen
    // digits. Eight bytes skip the mask because shifting a 64-bit value by 64 is undefined.
    if (number.integerBytes < 8) bits &= (std::uint64_t{1} << (number.integerBytes * 8)) - 1;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // Takes the lowest four bits each round and puts their digit in front. Running the body before
    // the test gives "0" for zero.
    do {
        text.insert(text.begin(), alphabet[bits & 15]);
        bits >>= 4;
    } while (bits != 0);
    if (static_cast<int>(text.size()) < minDigits) text.insert(0, minDigits - text.size(), '0');
    return text;
}

// Expects a format that passed IsStandard: format[0] must exist, and with at most two digits after
// it std::stoi can neither fail nor overflow. A precision of -1 means none was given, which lets
// each letter choose its own default and makes the padding tests for D and X do nothing.
std::string Standard(const NumberFormat::Number& number, std::string_view format) {
    const char letter = format[0];
    const bool hasPrecision = format.size() > 1;
    const int precision = hasPrecision ? std::stoi(std::string(format.substr(1))) : -1;
    DecimalDigits value = number.value;
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'D': {
            value.RoundToDecimals(0);
            std::string digits = value.IntegerDigits();
            if (digits.empty()) digits = "0";
            if (static_cast<int>(digits.size()) < precision) digits.insert(0, precision - digits.size(), '0');
            return (value.negative && !value.IsZero() ? "-" : "") + digits;
        }
        case 'X':
            if (!number.isInteger) return NumberFormat::General(value);
            return Hex(number, precision, letter == 'X');
        case 'E':
            return Scientific(value, hasPrecision ? precision : 6, letter, 3);
        case 'F':
            return NumberFormat::Fixed(value, hasPrecision ? precision : 2, false);
        case 'N':
            return NumberFormat::Fixed(value, hasPrecision ? precision : 2, true);
        case 'P':
            value.Shift(2);
            return NumberFormat::Fixed(value, hasPrecision ? precision : 2, true) + " %";
        case 'G':
            // The exponent is taken from the rounded value: 1234 under "G3" becomes 1230 with
            // exponent 3, which is not below the precision, so it prints as "1.23E+03". "G" and
            // "G0" skip this and use the general text.
            if (precision > 0) {
                value.RoundToSignificant(precision);
                const int exponent = value.pointPosition - 1;
                if (!value.IsZero() && (exponent >= precision || exponent < -5)) {
                    return Scientific(value, -1, letter == 'g' ? 'e' : 'E', 2);
                }
            }
            return NumberFormat::General(value);
        default:
            return NumberFormat::General(value);
    }
}

// One section of a custom pattern, pre-scanned.
struct Pattern {
    // A view into the caller's format text, so the pattern must not outlive it.
    std::string_view text;
    int integerPlaceholders = 0;
    // Counts from the first "0" to the last integer placeholder, "#" included: "#0#0" requires 3
    // digits.
    int minIntegerDigits = 0;
    // The position of the last "0" after the point, so "0.0#0" requires 3 decimals.
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouped = false;
    // Commas directly before the point, or left over at the end when there is no point; each
    // divides the value by 1000.
    int scaleThousands = 0;
    int percent = 0;
    bool hasPoint = false;
};

// Splits a pattern into its ";" sections, minding quotes and escapes.
std::vector<std::string_view> Sections(std::string_view format) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            // Steps over the escaped character, so that an escaped ";" or quote has no effect
            // here.
            ++i;
        } else if (c == ';' && sections.size() < 2) {
            // At most two splits are made, so a further ";" stays in the third section and is
            // printed as a literal. The push after the loop means there is at least one section,
            // even for empty text.
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

Pattern Scan(std::string_view text) {
    Pattern p;
    p.text = text;
    char quote = 0;
    bool seenZero = false;
    int pendingCommas = 0;  // commas right after the last integer placeholder
    bool anyPlaceholder = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        switch (c) {
            case '\'':
            case '"':
                quote = c;
                break;
            case '\\':
                ++i;
                break;
            case '0':
            case '#':
                if (p.hasPoint) {
                    ++p.maxDecimals;
                    if (c == '0') p.minDecimals = p.maxDecimals;
                } else {
                    // A comma counts as grouping once another integer placeholder follows it. In
                    // "#,##0," the first comma groups, while the last stays pending and becomes a
                    // scale of one thousand.
                    if (pendingCommas > 0 && anyPlaceholder) p.grouped = true;
                    pendingCommas = 0;
                    ++p.integerPlaceholders;
                    if (c == '0') seenZero = true;
                    if (seenZero) ++p.minIntegerDigits;
                    anyPlaceholder = true;
                }
                break;
            case ',':
                if (!p.hasPoint && anyPlaceholder) ++pendingCommas;
                break;
            case '.':
                if (!p.hasPoint) {
                    p.hasPoint = true;
                    p.scaleThousands = pendingCommas;
                    pendingCommas = 0;
                }
                break;
            case '%':
                ++p.percent;
                break;
            default:
                break;
        }
    }
    if (!p.hasPoint) p.scaleThousands = pendingCommas;
    return p;
}

std::string ApplyPattern(const Pattern& p, DecimalDigits value, bool signFromSection) {
    // Scaling comes before rounding so that the decimals apply to the number as shown: 1234567
    // under "0.0,," has no scale, but under "0,,.0" it is shifted by -6 to 1.234567 and prints as
    // "1.2".
    value.Shift(2 * p.percent - 3 * p.scaleThousands);
    value.RoundToDecimals(p.maxDecimals);
    std::string integerDigits = value.IntegerDigits();
    if (static_cast<int>(integerDigits.size()) < p.minIntegerDigits) {
        integerDigits.insert(0, p.minIntegerDigits - integerDigits.size(), '0');
    }
    int fractionCount = value.FractionLength();
    if (fractionCount > p.maxDecimals) fractionCount = p.maxDecimals;
    // Shows as many decimals as the value has, within the limits of the pattern: 1.5 gives "1.50"
    // under "0.00#" and "1.5" under "0.##".
    if (fractionCount < p.minDecimals) fractionCount = p.minDecimals;
    const std::string fraction = value.FractionDigits(fractionCount);

    std::string out;
    // A section chosen for negative values writes its own sign, such as parentheses, so no minus
    // is added then. Otherwise the minus goes before any literal: -5 under "$0" gives "-$5".
    if (value.negative && !value.IsZero() && !signFromSection) out += '-';
    const int n = static_cast<int>(integerDigits.size());
    int placeholder = 0;  // integer placeholders seen so far
    int fractionIndex = 0;
    bool inFraction = false;
    char quote = 0;
    // Counts the remaining digits over the whole integer part, so commas fall in the right places
    // even when the digits are printed in several calls.
    auto emitInteger = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            out += integerDigits[i];
            const int remaining = n - i - 1;
            if (p.grouped && remaining > 0 && remaining % 3 == 0) out += ',';
        }
    };
    for (size_t i = 0; i < p.text.size(); ++i) {
        const char c = p.text[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else {
                out += c;
            }
            continue;
        }
        switch (c) {
            case '\'':
            case '"':
                quote = c;
                break;
            case '\\':
                if (i + 1 < p.text.size()) out += p.text[++i];
                break;
            case '0':
            case '#':
                if (inFraction) {
                    if (fractionIndex < fractionCount) out += fraction[fractionIndex];
                    ++fractionIndex;
                } else {
                    // Digits fill the placeholders from the right; the first one takes any excess.
                    const int slotFromRight = p.integerPlaceholders - placeholder;  // 1-based
                    const int digitIndex = n - slotFromRight;
                    // With 12345 under "0-00" the first placeholder has digitIndex 2 and prints
                    // "123", then the others print "4" and "5", giving "123-45". A negative index
                    // means the number is too short for that slot, and nothing is printed.
                    if (placeholder == 0) {
                        emitInteger(0, digitIndex + 1 > 0 ? digitIndex + 1 : 0);
                    } else if (digitIndex >= 0) {
                        emitInteger(digitIndex, digitIndex + 1);
                    }
                    ++placeholder;
                }
                break;
            case '.':
                if (!inFraction) {
                    if (p.integerPlaceholders == 0) emitInteger(0, n);  // ".00" still shows 1.50
                    inFraction = true;
                    // The point is dropped when no decimals remain, so 3 under "0.##" gives "3".
                    if (fractionCount > 0) out += '.';
                }
                break;
            case ',':
                break;  // grouping and scaling were taken care of by the scan
            default:
                // The percent sign also arrives here and is printed where it stands; its factor of
                // 100 was applied by the shift above.
                out += c;
                break;
        }
    }
    return out;
}

std::string Custom(const NumberFormat::Number& number, std::string_view format) {
    const std::vector<std::string_view> sections = Sections(format);
    const DecimalDigits& value = number.value;
    std::string_view chosen = sections[0];
    bool signFromSection = false;
    // An empty negative or zero section falls back to the first one. signFromSection then stays
    // false, so a negative value keeps its minus.
    if (value.negative && !value.IsZero() && sections.size() >= 2 && !sections[1].empty()) {
        chosen = sections[1];
        signFromSection = true;
    } else if (value.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
        chosen = sections[2];
    }
    return ApplyPattern(Scan(chosen), value, signFromSection);
}

}  // namespace

std::string NumberFormat::General(const DecimalDigits& value) {
    if (value.IsZero()) return "0";
    const int exponent = value.pointPosition - 1;
    // Plain notation covers exponents -4 to 14: 0.0001 stays as it is, while 0.00001 becomes
    // "1E-05".
    if (exponent >= 15 || exponent < -4) return Scientific(value, -1, 'E', 2);
    return Fixed(value, value.FractionLength(), false);
}

std::string NumberFormat::Fixed(DecimalDigits value, int decimals, bool grouped) {
    if (decimals < 0) decimals = 0;
    value.RoundToDecimals(decimals);
    std::string integerDigits = value.IntegerDigits();
    if (integerDigits.empty()) integerDigits = "0";
    std::string text;
    if (value.negative && !value.IsZero()) text += '-';
    text += grouped ? Grouped(integerDigits) : integerDigits;
    if (decimals > 0) text += '.' + value.FractionDigits(decimals);
    return text;
}

std::string NumberFormat::Apply(const Number& number, std::string_view format) {
    if (format.empty()) return number.isInteger ? Fixed(number.value, 0, false) : General(number.value);
    if (IsStandard(format)) return Standard(number, format);
    return Custom(number, format);
}
