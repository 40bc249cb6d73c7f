/*
 * Converts durations to and from text and floating-point amounts, and does arithmetic that
 * saturates instead of overflowing. The From methods share FromAmount(), which rounds to whole
 * ticks. ToString() splits an unsigned magnitude into fields and handles the sign apart, while
 * Parse() consumes its view from the front with ReadNumber() and joins the fields into ticks at
 * the end.
 */
#include "engine/core/TimeSpan.h"

#include <cmath>

#include "engine/core/CustomDateFormat.h"
#include "engine/core/Invariant.h"

namespace {

TimeSpan FromAmount(double amount, std::int64_t ticksPerUnit) {
    if (std::isnan(amount)) return TimeSpan::Zero;
    const double ticks = std::round(amount * static_cast<double>(ticksPerUnit));
    // The bounds lie just inside the 64-bit range of about 9.223e18, so the cast below cannot
    // overflow. Amounts beyond them become the extreme values.
    if (ticks >= 9.2e18) return TimeSpan::MaxValue;
    if (ticks <= -9.2e18) return TimeSpan::MinValue;
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

using CustomDateFormat::Padded;

// Magnitude in unsigned arithmetic so that MinValue stays defined.
std::uint64_t Magnitude(std::int64_t ticks) {
    // For INT64_MIN a plain negation would overflow; inverting the bits and adding 1 gives 2^63.
    return ticks < 0 ? ~static_cast<std::uint64_t>(ticks) + 1u : static_cast<std::uint64_t>(ticks);
}

// Takes up to maxDigits leading digits off the front of text. Further digits stay there for the
// caller to reject: "123" with a maximum of 2 yields 12 and leaves "3". When there are too few
// digits text is left as it was, though value may have changed. The callers ask for 8 digits at
// most, so value cannot overflow.
bool ReadNumber(std::string_view& text, int minDigits, int maxDigits, std::int64_t& value) {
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

}  // namespace

TimeSpan TimeSpan::FromDays(double days) {
    return FromAmount(days, TicksPerDay);
}
TimeSpan TimeSpan::FromHours(double hours) {
    return FromAmount(hours, TicksPerHour);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return FromAmount(minutes, TicksPerMinute);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return FromAmount(seconds, TicksPerSecond);
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return FromAmount(milliseconds, TicksPerMillisecond);
}

TimeSpan TimeSpan::Duration() const {
    // Negation saturates, so the duration of MinValue is MaxValue.
    return ticks < 0 ? -*this : *this;
}

std::string TimeSpan::ToString() const {
    return ToString("c");
}

std::string TimeSpan::ToString(std::string_view format) const {
    // Each field is a remainder within the next larger unit: 90,061 seconds split into 1 day, 1
    // hour, 1 minute and 1 second. The fraction is in ticks, from 0 to 9,999,999.
    const std::uint64_t magnitude = Magnitude(ticks);
    const std::uint64_t days = magnitude / TicksPerDay;
    const std::uint64_t hours = magnitude / TicksPerHour % 24;
    const std::uint64_t minutes = magnitude / TicksPerMinute % 60;
    const std::uint64_t seconds = magnitude / TicksPerSecond % 60;
    const std::uint64_t fraction = magnitude % TicksPerSecond;
    const std::string sign = ticks < 0 ? "-" : "";
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        std::string text = sign;
        if (days > 0) text += std::to_string(days) + '.';
        text += Padded(hours, 2) + ':' + Padded(minutes, 2) + ':' + Padded(seconds, 2);
        // The fraction needs its leading zeros, since 5 ticks are ".0000005" and not ".5".
        if (fraction > 0) text += '.' + Padded(fraction, 7);
        return text;
    }
    if (format == "g" || format == "G") {
        std::string text = sign;
        // "G" writes every field at full width, while "g" leaves out zero days and the hour's
        // leading zero: 90 minutes give "0:01:30:00.0000000" and "1:30:00".
        if (format == "G" || days > 0) text += std::to_string(days) + ':';
        text += (format == "G" ? Padded(hours, 2) : std::to_string(hours)) + ':' + Padded(minutes, 2) + ':' +
                Padded(seconds, 2);
        if (format == "G") {
            text += '.' + Padded(fraction, 7);
        } else if (fraction > 0) {
            // The fraction is above zero here, so trimming stops at a nonzero digit: 5,000,000
            // ticks become ".5".
            std::string digits = Padded(fraction, 7);
            while (digits.back() == '0') digits.pop_back();
            text += '.' + digits;
        }
        return text;
    }
    // Custom format: the sign is only written by a literal, as the usual custom formats do.
    std::string out;
    CustomDateFormat::ForEachToken(format, [&](const CustomDateFormat::Token& token) {
        if (token.kind != CustomDateFormat::TokenKind::Field) {
            if (token.kind == CustomDateFormat::TokenKind::Literal) out += token.c;
            return true;
        }
        const char c = token.c;
        const size_t run = token.run;
        switch (c) {
            case 'd':
                out += Padded(days, static_cast<int>(run));
                break;
            case 'h':
                // Hours are those within the day, so 26 hours under "hh" read "02"; the whole day
                // shows only through a d field.
                out += Padded(hours, run >= 2 ? 2 : 1);
                break;
            case 'm':
                out += Padded(minutes, run >= 2 ? 2 : 1);
                break;
            case 's':
                out += Padded(seconds, run >= 2 ? 2 : 1);
                break;
            case 'f':
            case 'F':
                out += CustomDateFormat::FractionDigits(fraction, run, c == 'F');
                break;
            default:
                // A field letter without a meaning for durations is copied as often as it was
                // written.
                out.append(run, c);
                break;
        }
        return true;
    });
    return out;
}

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
    text = Invariant::Trim(text);
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    std::int64_t first = 0;
    // The first number may be days or hours; what follows it decides. "7" is seven days, "7:30" is
    // seven hours and thirty minutes, and "7.12:30" is seven days and twelve and a half hours.
    if (!ReadNumber(text, 1, 8, first)) return std::nullopt;
    std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    if (text.empty()) {
        days = first;
    } else {
        if (text[0] == '.') {
            days = first;
            text.remove_prefix(1);
            if (!ReadNumber(text, 1, 2, hours)) return std::nullopt;
        } else {
            hours = first;
        }
        if (text.empty() || text[0] != ':') return std::nullopt;
        text.remove_prefix(1);
        if (!ReadNumber(text, 1, 2, minutes)) return std::nullopt;
        if (!text.empty() && text[0] == ':') {
            text.remove_prefix(1);
            if (!ReadNumber(text, 1, 2, seconds)) return std::nullopt;
            if (!text.empty() && text[0] == '.') {
                text.remove_prefix(1);
                const size_t length = text.size();
                if (!ReadNumber(text, 1, 7, fraction)) return std::nullopt;
                // Scales the digits read up to seven places, which makes them ticks: ".5" has one
                // digit, so 5 is multiplied by ten six times to give 5,000,000.
                for (size_t i = length - text.size(); i < 7; ++i) fraction *= 10;
            }
        }
        // Leftover characters fail here too, as do out-of-range fields: "24:00" is refused, while
        // "1.00:00" is accepted.
        if (!text.empty() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    }
    // Eight digits of days reach about 8.64e19 ticks, more than 64 bits hold, so the sum is made
    // in 128 bits and checked before narrowing.
    const __int128 ticks = static_cast<__int128>(days) * TicksPerDay + hours * TicksPerHour +
                           minutes * TicksPerMinute + seconds * TicksPerSecond + fraction;
    if (ticks > INT64_MAX) return std::nullopt;
    return TimeSpan(static_cast<std::int64_t>(negative ? -ticks : ticks));
}

TimeSpan operator+(TimeSpan a, TimeSpan b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a.Ticks(), b.Ticks(), &sum))
        return b.Ticks() > 0 ? TimeSpan::MaxValue : TimeSpan::MinValue;
    return TimeSpan(sum);
}

TimeSpan operator-(TimeSpan a, TimeSpan b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a.Ticks(), b.Ticks(), &difference)) {
        // A difference overflows only when the signs differ, so a negative b means the result was
        // too large.
        return b.Ticks() < 0 ? TimeSpan::MaxValue : TimeSpan::MinValue;
    }
    return TimeSpan(difference);
}

TimeSpan operator-(TimeSpan a) {
    // INT64_MIN has no positive counterpart in 64 bits, so its negation is held at MaxValue.
    return a.Ticks() == INT64_MIN ? TimeSpan::MaxValue : TimeSpan(-a.Ticks());
}
