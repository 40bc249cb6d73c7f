#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/TimeSpan.h"

enum class DateTimeKind { Unspecified, Utc, Local };
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A calendar date and time of day in ticks of 100 ns since 0001-01-01 00:00:00, with a kind.
//
// Arithmetic and comparison use the ticks only (the kind is carried, not compared), and saturate at
// MinValue / MaxValue. Text is invariant: ToString() writes "MM/dd/yyyy HH:mm:ss"; Parse also reads
// "M/d/yyyy h:mm:ss tt" and ISO 8601, so stored times survive a change of locale.
class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks(ticks < 0          ? 0
                : ticks > MaxTicks ? MaxTicks
                                   : ticks),
          kind(kind) {}
    // Out-of-range components give MinValue (see IsValidDate to check first).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static const DateTime MinValue, MaxValue, UnixEpoch;

    static DateTime UtcNow();
    static DateTime Now();
    static DateTime Today();
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    static bool IsValidDate(int year, int month, int day);

    constexpr std::int64_t Ticks() const { return ticks; }
    constexpr DateTimeKind Kind() const { return kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks / TimeSpan::TicksPerMillisecond % 1000); }
    DayOfWeek GetDayOfWeek() const;
    int DayOfYear() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(ticks % TimeSpan::TicksPerDay); }

    DateTime Add(TimeSpan span) const;
    DateTime AddTicks(std::int64_t value) const { return Add(TimeSpan(value)); }
    DateTime AddMilliseconds(double value) const { return Add(TimeSpan::FromMilliseconds(value)); }
    DateTime AddSeconds(double value) const { return Add(TimeSpan::FromSeconds(value)); }
    DateTime AddMinutes(double value) const { return Add(TimeSpan::FromMinutes(value)); }
    DateTime AddHours(double value) const { return Add(TimeSpan::FromHours(value)); }
    DateTime AddDays(double value) const { return Add(TimeSpan::FromDays(value)); }
    // Calendar steps: the day is clamped to the target month's length (Jan 31 + 1 month = Feb 28/29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(years * 12); }

    // Conversions through the machine's time zone. A Utc value is unchanged by ToUniversalTime and a
    // Local one by ToLocalTime; Unspecified counts as local for ToUniversalTime and as UTC for ToLocalTime.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks, kind); }
    // Seconds since 1970-01-01 00:00:00 UTC; local values are converted first.
    static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Utc);
    double ToUnixSeconds() const;

    // "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // Custom formats: yyyy, yy, MMMM, MMM, MM, M, dddd, ddd, dd, d, HH, H, hh, h, mm, m, ss, s, f..., F...,
    // tt, t, K, zzz, quoted literals, backslash escapes; one-letter standard forms d D t T g G o s u.
    std::string ToString(std::string_view format) const;
    // The tolerant reader: "MM/dd/yyyy HH:mm:ss", "M/d/yyyy h:mm:ss tt", a date alone, and ISO 8601
    // ("2024-03-05T14:30:00", with optional fraction and "Z" or "+hh:mm", which give a Utc value).
    static std::optional<DateTime> Parse(std::string_view text);
    // Exactly the given custom format ("yy-MM-dd HH:mm:ss"); two-digit years are of the 2000s.
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format,
                                              DateTimeKind kind = DateTimeKind::Unspecified);

    constexpr bool operator==(const DateTime& other) const { return ticks == other.ticks; }
    constexpr auto operator<=>(const DateTime& other) const { return ticks <=> other.ticks; }

private:
    void Civil(int& year, int& month, int& day) const;

    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
};

inline constexpr DateTime DateTime::MinValue{std::int64_t{0}};
inline constexpr DateTime DateTime::MaxValue{DateTime::MaxTicks};
inline constexpr DateTime DateTime::UnixEpoch{DateTime::UnixEpochTicks, DateTimeKind::Utc};

inline DateTime operator+(DateTime a, TimeSpan b) {
    return a.Add(b);
}
inline DateTime operator-(DateTime a, TimeSpan b) {
    return a.Add(-b);
}
inline TimeSpan operator-(DateTime a, DateTime b) {
    return TimeSpan(a.Ticks() - b.Ticks());
}
inline DateTime& operator+=(DateTime& a, TimeSpan b) {
    return a = a + b;
}
inline DateTime& operator-=(DateTime& a, TimeSpan b) {
    return a = a - b;
}
