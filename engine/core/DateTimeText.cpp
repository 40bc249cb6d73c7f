// Text of DateTime: the invariant writer and the readers.
#include <cstdlib>
#include <ctime>

#include "engine/core/CustomDateFormat.h"
#include "engine/core/DateTime.h"
#include "engine/core/Invariant.h"

namespace {

// Indexed by month minus one. The three-letter names are cut from these, both when writing and
// when reading.
constexpr const char* MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
// In the order of DayOfWeek, whose value serves directly as the index.
constexpr const char* DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};

using CustomDateFormat::Padded;

// The invariant culture's one-letter standard patterns.
std::string_view StandardPattern(std::string_view format) {
    // Longer text is already a custom format. A single letter without a pattern also comes back
    // unchanged and is then read as a custom field, so "H" is the hour.
    if (format.size() != 1) return format;
    switch (format[0]) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'M':
        case 'm':
            return "MMMM dd";
        case 'Y':
        case 'y':
            return "yyyy MMMM";
        case 'o':
        case 'O':
            // The quotes make the separators and the T plain text; the unquoted K at the end
            // writes the zone according to the kind.
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'R':
        case 'r':
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        default:
            return format;
    }
}

std::string OffsetText(const DateTime& value, bool withColon) {
    std::int64_t offsetSeconds = 0;
    if (value.Kind() == DateTimeKind::Local) {
        // The same instant in local and UTC ticks differs by exactly the offset. For other kinds
        // it stays 0, written as "+00:00".
        offsetSeconds = (value - value.ToUniversalTime()).Ticks() / TimeSpan::TicksPerSecond;
    }
    const char sign = offsetSeconds < 0 ? '-' : '+';
    // The sign is taken off first so that both divisions work on a positive number: -12600 seconds
    // is 210 minutes, giving "-03:30".
    const std::int64_t minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
    return sign + Padded(minutes / 60, 2) + (withColon ? ":" : "") + Padded(minutes % 60, 2);
}

// A reader over the text for ParseExact.
struct Reader {
    // What is still unread. Each method removes what it matched from the front and leaves this
    // untouched on failure, so callers can try alternatives one after another.
    std::string_view text;
    // Reads between minDigits and maxDigits decimal digits. Stopping at the maximum lets fields
    // stand side by side: "20240305" under "yyyyMMdd" splits into 2024, 3 and 5. value is
    // overwritten even when the read fails.
    bool Number(int minDigits, int maxDigits, int& value) {
        int count = 0;
        value = 0;
        while (count < maxDigits && count < static_cast<int>(text.size()) && text[count] >= '0' &&
               text[count] <= '9') {
            value = value * 10 + (text[count] - '0');
            ++count;
        }
        if (count < minDigits) return false;
        text.remove_prefix(count);
        return true;
    }
    bool Literal(char c) {
        if (text.empty() || text[0] != c) return false;
        text.remove_prefix(1);
        return true;
    }
    // Matches the entire word or nothing, ignoring case.
    bool Word(std::string_view word) {
        if (text.size() < word.size() || !Invariant::EqualsIgnoreCase(text.substr(0, word.size()), word))
            return false;
        text.remove_prefix(word.size());
        return true;
    }
};

}  // namespace

std::string DateTime::ToString() const {
    return ToString("G");
}

std::string DateTime::ToString(std::string_view format) const {
    // The default is set before the standard patterns are looked up, since "G" is itself one of
    // the letters to expand.
    if (format.empty()) format = "G";
    format = StandardPattern(format);
    int year, month, day;
    Civil(year, month, day);
    const int hour = Hour();
    // Ticks within the second, 0 to 9999999, which is the seven-digit number FractionDigits
    // expects.
    const std::int64_t fraction = ticks % TimeSpan::TicksPerSecond;
    std::string out;
    CustomDateFormat::ForEachToken(format, [&](const CustomDateFormat::Token& token) {
        // Quoted and escaped characters are copied as they are; a lone backslash at the end writes
        // nothing. Returning true keeps the walk going.
        if (token.kind != CustomDateFormat::TokenKind::Field) {
            if (token.kind == CustomDateFormat::TokenKind::Literal) out += token.c;
            return true;
        }
        const char c = token.c;
        const size_t run = token.run;
        const int width = static_cast<int>(run);
        switch (c) {
            case 'y':
                // Two letters keep the last two digits, 2024 as "24"; other widths write the whole
                // year, padded to the run's length.
                out += width == 2 ? Padded(year % 100, 2) : Padded(year, width);
                break;
            case 'M':
                if (width >= 4) {
                    out += MonthNames[month - 1];
                } else if (width == 3) {
                    out += std::string(MonthNames[month - 1]).substr(0, 3);
                } else {
                    out += Padded(month, width);
                }
                break;
            case 'd':
                if (width >= 4) {
                    out += DayNames[static_cast<int>(GetDayOfWeek())];
                } else if (width == 3) {
                    out += std::string(DayNames[static_cast<int>(GetDayOfWeek())]).substr(0, 3);
                } else {
                    out += Padded(day, width);
                }
                break;
            case 'H':
                // Runs longer than two still give two digits.
                out += Padded(hour, width >= 2 ? 2 : 1);
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                out += Padded(hour % 12 == 0 ? 12 : hour % 12, width >= 2 ? 2 : 1);
                break;
            case 'm':
                out += Padded(Minute(), width >= 2 ? 2 : 1);
                break;
            case 's':
                out += Padded(Second(), width >= 2 ? 2 : 1);
                break;
            case 'f':
            case 'F':
                // Digits are cut, not rounded: 1230000 ticks give "123" for "fff" and "12" for
                // "ff", while "FFFF" drops the zero from "1230".
                out += CustomDateFormat::FractionDigits(fraction, run, c == 'F');
                break;
            case 't':
                out += width >= 2 ? (hour < 12 ? "AM" : "PM") : (hour < 12 ? "A" : "P");
                break;
            case 'K':
                // An Unspecified value writes no zone at all.
                if (kind == DateTimeKind::Utc) out += 'Z';
                if (kind == DateTimeKind::Local) out += OffsetText(*this, true);
                break;
            case 'z':
                // A single z keeps the first three characters, the sign and the hours, so "+0530"
                // becomes "+05"; three or more letters put a colon before the minutes.
                out += OffsetText(*this, width >= 3).substr(0, width == 1 ? 3 : std::string::npos);
                break;
            default:
                // Other characters, such as the slash, colon and space, are written as often as
                // they occur.
                out.append(run, c);
                break;
        }
        return true;
    });
    return out;
}

// Walks the format and consumes the text in step with it. Fields are collected in local variables
// and checked once everything has matched, because a day may come before the year that decides
// whether it exists.
std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view format,
                                             DateTimeKind kind) {
    format = StandardPattern(format);
    Reader reader{Invariant::Trim(text)};
    // These stand for fields the format leaves out, so a time alone lands on 0001-01-01; Parse
    // relies on this when it reads the clock part separately.
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;
    int meridiem = -1;  // -1 none, 0 AM, 1 PM
    bool twelveHour = false;
    // The first token that does not fit returns false, which ends the walk and makes matched
    // false.
    const bool matched = CustomDateFormat::ForEachToken(format, [&](const CustomDateFormat::Token& token) {
        if (token.kind == CustomDateFormat::TokenKind::Literal) return reader.Literal(token.c);
        if (token.kind == CustomDateFormat::TokenKind::DanglingEscape) return false;
        const char c = token.c;
        const size_t run = token.run;
        const int width = static_cast<int>(run);
        // One letter reads one or two digits; a doubled letter exactly two.
        const int minDigits = width >= 2 ? 2 : 1;
        const int maxDigits = 2;
        bool ok = true;
        switch (c) {
            case 'y':
                if (width == 2) {
                    // Exactly two digits are taken, so "24" becomes 2024.
                    ok = reader.Number(2, 2, year);
                    year += 2000;
                } else {
                    ok = reader.Number(width > 4 ? width : 4, width > 4 ? width : 4, year);
                }
                break;
            case 'M':
                if (width >= 3) {
                    ok = false;
                    // A failed Word consumes nothing, so each name is tried at the same place
                    // until one fits.
                    for (int m = 0; m < 12 && !ok; ++m) {
                        const std::string name =
                            width == 3 ? std::string(MonthNames[m]).substr(0, 3) : MonthNames[m];
                        if (reader.Word(name)) {
                            month = m + 1;
                            ok = true;
                        }
                    }
                } else {
                    ok = reader.Number(minDigits, maxDigits, month);
                }
                break;
            case 'd':
                if (width >= 3) {
                    ok = false;
                    // The day name has to be one of the seven but is not stored; the date comes
                    // from the other fields.
                    for (int d = 0; d < 7 && !ok; ++d) {
                        const std::string name =
                            width == 3 ? std::string(DayNames[d]).substr(0, 3) : DayNames[d];
                        ok = reader.Word(name);
                    }
                } else {
                    ok = reader.Number(minDigits, maxDigits, day);
                }
                break;
            case 'H':
                ok = reader.Number(minDigits, maxDigits, hour);
                break;
            case 'h':
                ok = reader.Number(minDigits, maxDigits, hour);
                // Noted for later, since the AM or PM mark may stand before or after the hour.
                twelveHour = true;
                break;
            case 'm':
                ok = reader.Number(minDigits, maxDigits, minute);
                break;
            case 's':
                ok = reader.Number(minDigits, maxDigits, second);
                break;
            case 'f':
            case 'F': {
                // "f" digits must be there, "F" digits may stop early; either way scale to 7 digits.
                const size_t wanted = run > 7 ? 7 : run;
                size_t read = 0;
                int digit = 0;
                // One digit at a time, so reading stops by itself at the first other character.
                while (read < wanted && reader.Number(1, 1, digit)) {
                    fraction = fraction * 10 + digit;
                    ++read;
                }
                if (c == 'f' && read < wanted) ok = false;
                // "25" is read as 25 with two digits and then multiplied by ten five times, giving
                // 2500000 ticks or a quarter of a second.
                for (; read < 7; ++read) fraction *= 10;
                break;
            }
            case 't':
                if (reader.Word(width >= 2 ? "AM" : "A")) {
                    meridiem = 0;
                } else if (reader.Word(width >= 2 ? "PM" : "P")) {
                    meridiem = 1;
                } else {
                    ok = false;
                }
                break;
            default:
                for (size_t k = 0; k < run && ok; ++k) ok = reader.Literal(c);
                break;
        }
        return ok;
    });
    // Text left over after the format ends is a mismatch too; Parse depends on this to tell its
    // formats apart.
    if (!matched || !reader.text.empty()) return std::nullopt;
    if (twelveHour || meridiem >= 0) {
        if (twelveHour && (hour < 1 || hour > 12)) return std::nullopt;
        // Covers a 24-hour field combined with a mark: "13 PM" is refused.
        if (meridiem >= 0 && hour > 12) return std::nullopt;
        // 12 AM is midnight and becomes 0, 12 PM stays 12, and 3 PM becomes 15.
        if (meridiem == 0 && hour == 12) hour = 0;
        if (meridiem == 1 && hour < 12) hour += 12;
    }
    // Tested here because the constructor would turn bad parts into MinValue, which a caller could
    // not tell from a real date. Negative values cannot occur, as Number accepts digits alone.
    if (!IsValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const DateTime whole(year, month, day, hour, minute, second, 0, kind);
    // The constructor goes no finer than milliseconds, so the tick fraction is added afterwards.
    return DateTime(whole.Ticks() + fraction, kind);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    text = Invariant::Trim(text);
    // Empty or overlong text is refused before any format is tried.
    if (text.empty() || text.size() > 64) return std::nullopt;
    // Written form and the US form with a 12-hour clock; one-letter fields also take two digits.
    for (const char* format :
         {"M/d/yyyy H:mm:ss", "M/d/yyyy h:mm:ss tt", "M/d/yyyy H:mm", "M/d/yyyy h:mm tt", "M/d/yyyy"}) {
        // "3/5/2024 2:30:00 PM" fails the first format because " PM" is left over, then matches
        // the second. Were leftovers accepted, it would be read as 2:30 in the morning.
        if (auto value = ParseExact(text, format)) return value;
    }
    // ISO 8601: date, "T" or a space, time with optional fraction, then optional "Z" or an offset.
    if (text.size() < 10) return std::nullopt;
    const auto date = ParseExact(text.substr(0, 10), "yyyy-MM-dd");
    if (!date) return std::nullopt;
    std::string_view rest = text.substr(10);
    // A date alone means midnight with kind Unspecified.
    if (rest.empty()) return date;
    if (rest[0] != 'T' && rest[0] != ' ') return std::nullopt;
    rest.remove_prefix(1);
    // Searched after the date has been removed, so its hyphens are not mistaken for an offset
    // sign. Without a match the whole rest is the clock.
    size_t zone = rest.find_first_of("Z+-");
    const std::string_view clock = rest.substr(0, zone);
    const std::string_view suffix = zone == std::string_view::npos ? std::string_view() : rest.substr(zone);
    std::optional<DateTime> time;
    const size_t point = clock.find('.');
    const std::string_view whole = clock.substr(0, point);
    // The length picks the format: five characters are hours and minutes, anything else must
    // include seconds.
    time = ParseExact(whole, whole.size() == 5 ? "HH:mm" : "HH:mm:ss");
    if (!time) return std::nullopt;
    std::int64_t fraction = 0;
    if (point != std::string_view::npos) {
        const std::string_view digits = clock.substr(point + 1);
        if (digits.empty() || digits.size() > 7) return std::nullopt;
        // Runs seven times whatever the number of digits, so missing ones count as zeros: "5" ends
        // as 5000000 ticks, half a second.
        for (size_t k = 0; k < 7; ++k) {
            fraction *= 10;
            if (k < digits.size()) {
                if (digits[k] < '0' || digits[k] > '9') return std::nullopt;
                fraction += digits[k] - '0';
            }
        }
    }
    // The clock part was parsed onto a date of its own, so just its time of day is added.
    const std::int64_t ticks = date->Ticks() + time->TimeOfDay().Ticks() + fraction;
    if (suffix.empty()) return DateTime(ticks);
    if (suffix == "Z") return DateTime(ticks, DateTimeKind::Utc);
    // "+hh:mm", "+hhmm" or "+hh": the value is moved to UTC.
    Reader offset{suffix.substr(1)};
    int hours = 0, minutes = 0;
    if (!offset.Number(2, 2, hours)) return std::nullopt;
    // The result is ignored because the colon is optional.
    offset.Literal(':');
    // With the minutes absent they stay 0, so "+02" equals "+02:00".
    if (!offset.text.empty() && !offset.Number(2, 2, minutes)) return std::nullopt;
    if (!offset.text.empty() || hours > 14 || minutes > 59) return std::nullopt;
    const std::int64_t shift = (hours * 60LL + minutes) * TimeSpan::TicksPerMinute;
    // A positive offset is ahead of UTC and is subtracted: 14:30 at "+02:00" becomes 12:30.
    return DateTime(suffix[0] == '+' ? ticks - shift : ticks + shift, DateTimeKind::Utc);
}
