/*
 * Calendar arithmetic, the clock and time zone conversion over a single tick count. Dates go
 * through day numbers: the constructor and AddMonths turn year, month and day into days, and Civil
 * turns days back. The helpers count days from 1970 and DaysTo1970 shifts that to year 1, where
 * tick 0 lies. Local time is derived from UTC through the system's offset.
 */
#include "engine/core/DateTime.h"

#include <cmath>
#include <ctime>

namespace {

constexpr std::int64_t DaysTo1970 = 719162;  // days from 0001-01-01 to 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // 1970-01-01 then has year 1969, era 4, yoe 369, doy 306 and doe 135080, and the sum comes to
    // 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: it splits the day number into 400-year eras of 146097 days, then
// into a year and a day counted from 1 March.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so the last day of a leap year does not
    // spill into the next.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the following calendar year, undoing the shift in
    // DaysFromCivil.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::int64_t UtcOffsetSecondsAt(std::time_t utcSeconds) {
    std::tm local{};
    // When the system cannot convert the time, the offset is 0 and local time equals UTC.
    if (!localtime_r(&utcSeconds, &local)) return 0;
    return local.tm_gmtoff;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind(kind) {
    if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999) {
        ticks = 0;
        return;
    }
    const std::int64_t days = DaysFromCivil(year, month, day) + DaysTo1970;
    ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
            second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UtcNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t ticks =
        UnixEpochTicks + static_cast<std::int64_t>(now.tv_sec) * TimeSpan::TicksPerSecond + now.tv_nsec / 100;
    return DateTime(ticks, DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}
DateTime DateTime::Today() {
    return Now().Date();
}

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Checked before the table is indexed; a length of 0 admits no day.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

bool DateTime::IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

void DateTime::Civil(int& year, int& month, int& day) const {
    CivilFromDays(ticks / TimeSpan::TicksPerDay - DaysTo1970, year, month, day);
}

int DateTime::Year() const {
    int y, m, d;
    Civil(y, m, d);
    return y;
}

int DateTime::Month() const {
    int y, m, d;
    Civil(y, m, d);
    return m;
}

int DateTime::Day() const {
    int y, m, d;
    Civil(y, m, d);
    return d;
}

DayOfWeek DateTime::GetDayOfWeek() const {
    // Day 0 gives 1, which is Monday in the enum.
    return static_cast<DayOfWeek>((ticks / TimeSpan::TicksPerDay + 1) % 7);  // 0001-01-01 was a Monday
}

int DateTime::DayOfYear() const {
    const int year = Year();
    return static_cast<int>(ticks / TimeSpan::TicksPerDay - (DaysFromCivil(year, 1, 1) + DaysTo1970)) + 1;
}

DateTime DateTime::Date() const {
    return DateTime(ticks - ticks % TimeSpan::TicksPerDay, kind);
}

DateTime DateTime::Add(TimeSpan span) const {
    std::int64_t sum = 0;
    // On overflow the stored sum has wrapped, so the sign of the span picks the limit instead.
    if (__builtin_add_overflow(ticks, span.Ticks(), &sum)) sum = span.Ticks() > 0 ? MaxTicks : 0;
    return DateTime(sum, kind);  // the constructor clamps into range
}

DateTime DateTime::AddMonths(int months) const {
    int y, m, d;
    Civil(y, m, d);
    // Months are counted from year 0, so January of year 1 is 12. 2023-01-31 plus one month is
    // 24277, which splits into 2023 and February, and the day drops to 28.
    std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    if (total < 12) return DateTime(std::int64_t{0}, kind);
    if (total > 9999LL * 12 + 11) return DateTime(MaxTicks, kind);
    const int year = static_cast<int>(total / 12);
    const int month = static_cast<int>(total % 12) + 1;
    const int day = d > DaysInMonth(year, month) ? DaysInMonth(year, month) : d;
    const std::int64_t days = DaysFromCivil(year, month, day) + DaysTo1970;
    return DateTime(days * TimeSpan::TicksPerDay + ticks % TimeSpan::TicksPerDay, kind);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind == DateTimeKind::Utc) return *this;
    // Find the offset that maps back onto this local time; two passes settle daylight-saving edges.
    const std::int64_t localSeconds = (ticks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
    // The first pass reads the offset as if the local time were UTC; the second reads it at the
    // resulting estimate.
    std::int64_t guess = localSeconds - UtcOffsetSecondsAt(static_cast<std::time_t>(localSeconds));
    guess = localSeconds - UtcOffsetSecondsAt(static_cast<std::time_t>(guess));
    // Subtracting the offset from the ticks, not rebuilding them from seconds, keeps the fraction
    // of a second.
    return DateTime(ticks - (localSeconds - guess) * TimeSpan::TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind == DateTimeKind::Local) return *this;
    const std::int64_t utcSeconds = (ticks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
    const std::int64_t offset = UtcOffsetSecondsAt(static_cast<std::time_t>(utcSeconds));
    return DateTime(ticks + offset * TimeSpan::TicksPerSecond, DateTimeKind::Local);
}

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
    const DateTime utc = UnixEpoch.Add(TimeSpan::FromSeconds(seconds));
    // Local shifts the clock reading; the other kinds just relabel the UTC ticks.
    return kind == DateTimeKind::Local ? utc.ToLocalTime() : SpecifyKind(utc, kind);
}

double DateTime::ToUnixSeconds() const {
    // An Unspecified value is taken as UTC here, whereas ToUniversalTime takes it as local.
    const DateTime utc = kind == DateTimeKind::Local ? ToUniversalTime() : *this;
    return static_cast<double>(utc.ticks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
}
