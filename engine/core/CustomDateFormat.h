#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Shared pieces of the custom date and time formats ("MM/dd/yyyy HH:mm:ss", "hh\:mm\:ss") that
// DateTime and TimeSpan write and read.
namespace CustomDateFormat {

// The value with at least width digits, the sign first.
std::string Padded(std::int64_t value, int width);

// The first count (at most 7) digits of a seven-digit tick fraction; "F" fields drop trailing zeros.
std::string FractionDigits(std::int64_t fraction, std::size_t count, bool dropTrailingZeros);

enum class TokenKind {
    Literal,         // one character of quoted text or after a "\"
    Field,           // a run of equal characters: a field letter, or other text written as it stands
    DanglingEscape,  // a "\" with nothing after it
};

struct Token {
    TokenKind kind;
    char c;
    std::size_t run;  // characters in a Field run; 1 otherwise
};

// Calls visit(token) for the tokens of a format in order, stopping when visit returns false; returns
// false when it stopped. Quoted text runs to the closing quote or to the end of the format.
template <class Visit>
bool ForEachToken(std::string_view format, Visit&& visit) {
    char quote = 0;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else if (!visit(Token{TokenKind::Literal, c, 1})) {
                return false;
            }
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            ++i;
            continue;
        }
        if (c == '\\') {
            const Token token = i + 1 < format.size() ? Token{TokenKind::Literal, format[i + 1], 1}
                                                      : Token{TokenKind::DanglingEscape, c, 1};
            if (!visit(token)) return false;
            i += 2;
            continue;
        }
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        if (!visit(Token{TokenKind::Field, c, run})) return false;
        i += run;
    }
    return true;
}

}  // namespace CustomDateFormat
