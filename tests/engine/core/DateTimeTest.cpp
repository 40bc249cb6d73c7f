/*
 * Checks calendar arithmetic, text in both directions, time zone conversion and durations at a
 * resolution of 100 ns ticks. Expected values are fixed dates, apart from one round trip that
 * starts at the current time. The local-time test depends on the process's TZ setting, which
 * ZoneScope replaces for the length of the test and then restores. Parsing reports bad text
 * through an empty optional, while arithmetic beyond the range stops at the smallest or largest
 * value.
 */
#include "engine/core/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Runs a test body in a fixed time zone and puts the old one back.
class ZoneScope {
public:
    // Copies the old value before setenv, which may invalidate the pointer from getenv. hadOld
    // keeps an unset variable apart from one set to an empty value. The environment belongs to the
    // whole process, so other threads must not use local time meanwhile.
    explicit ZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        hadOld = old != nullptr;
        if (hadOld) oldZone = old;
        setenv("TZ", zone, 1);
        // The C library takes the zone from TZ when tzset runs, so the change is applied here
        // before any conversion.
        tzset();
    }
    // Being a destructor, this also runs when a failed ASSERT returns from the test early, so
    // later tests see the former zone.
    ~ZoneScope() {
        if (hadOld) {
            setenv("TZ", oldZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadOld = false;
    std::string oldZone;
};

TEST(DateTime, CalendarComponentsAndArithmetic) {
    const DateTime t(2024, 2, 29, 13, 45, 30, 250);
    EXPECT_EQ(t.Year(), 2024);
    EXPECT_EQ(t.Month(), 2);
    EXPECT_EQ(t.Day(), 29);
    EXPECT_EQ(t.Hour(), 13);
    EXPECT_EQ(t.Minute(), 45);
    EXPECT_EQ(t.Second(), 30);
    EXPECT_EQ(t.Millisecond(), 250);
    EXPECT_EQ(t.GetDayOfWeek(), DayOfWeek::Thursday);
    // January has 31 days, and 31 + 29 = 60.
    EXPECT_EQ(t.DayOfYear(), 60);
    EXPECT_EQ(t.AddDays(1).Month(), 3);
    EXPECT_EQ(t.AddYears(1).Day(), 28) << "Feb 29 plus a year clamps to Feb 28";
    // February has no 31st, so the day clamps to the month's last, the 29th in a leap year.
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 1), TimeSpan::FromDays(29));
    EXPECT_EQ(t.Date(), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(1, 1, 1).GetDayOfWeek(), DayOfWeek::Monday);
    EXPECT_EQ(DateTime(2023, 2, 29), DateTime::MinValue) << "an impossible date";
    EXPECT_EQ(DateTime::MaxValue.AddDays(1), DateTime::MaxValue) << "saturates";
    EXPECT_EQ(DateTime::MinValue - TimeSpan::FromDays(1), DateTime::MinValue);
}

TEST(DateTime, WritesTheInvariantFormAndReadsTheAcceptedForms) {
    const DateTime expected(2024, 3, 5, 14, 30, 9);
    EXPECT_EQ(expected.ToString(), "03/05/2024 14:30:09");
    struct Case {
        const char* text;
        DateTimeKind kind;
    };
    // Slashed dates put the month first. A text with an offset is converted to UTC: 16:30:09 at
    // +02:00 and 09:30:09 at -0500 both become 14:30:09.
    const Case accepted[] = {
        {"03/05/2024 14:30:09", DateTimeKind::Unspecified},
        {"3/5/2024 2:30:09 PM", DateTimeKind::Unspecified},
        {"3/5/2024 14:30:09", DateTimeKind::Unspecified},
        {"2024-03-05T14:30:09", DateTimeKind::Unspecified},
        {"2024-03-05 14:30:09", DateTimeKind::Unspecified},
        {"2024-03-05T14:30:09Z", DateTimeKind::Utc},
        {"2024-03-05T16:30:09+02:00", DateTimeKind::Utc},
        {"2024-03-05T09:30:09-0500", DateTimeKind::Utc},
        {"  03/05/2024 14:30:09 ", DateTimeKind::Unspecified},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateTime::Parse(c.text);
        ASSERT_TRUE(parsed.has_value());
        // Equality compares the time and not the kind: Utc and Unspecified results both match the
        // same expected value, which is why the kind is checked separately.
        EXPECT_EQ(*parsed, expected);
        EXPECT_EQ(parsed->Kind(), c.kind);
    }
    // On the 12-hour clock 12 AM is hour 0 and 12 PM is hour 12, so adding 12 for every PM would
    // be wrong.
    EXPECT_EQ(DateTime::Parse("3/5/2024 12:00:00 AM"), DateTime(2024, 3, 5, 0, 0, 0));
    EXPECT_EQ(DateTime::Parse("3/5/2024 12:00:00 PM"), DateTime(2024, 3, 5, 12, 0, 0));
    // Seven fraction digits match the tick exactly, so .1234567 is 1234567 ticks past the second.
    EXPECT_EQ(DateTime::Parse("2024-03-05T14:30:09.1234567Z")->Ticks() % TimeSpan::TicksPerSecond, 1234567);
    EXPECT_EQ(DateTime::Parse("2024-03-05"), DateTime(2024, 3, 5));
    for (const char* bad :
         {"", "13/05/2024 14:30:09", "02/30/2024 10:00:00", "03/05/2024 24:00:00", "3/5/2024 13:00:00 PM",
          "2024-03-05T14:30:09+25:00", "yesterday", "03/05/2024 14:30:09x"}) {
        EXPECT_FALSE(DateTime::Parse(bad).has_value()) << bad;
    }
    // Whatever the writer wrote, the reader reads back.
    const DateTime now = DateTime::UtcNow();
    // The default text ends at whole seconds, so the fraction is removed first; otherwise the
    // value read back would differ.
    const DateTime wholeSeconds(now.Ticks() - now.Ticks() % TimeSpan::TicksPerSecond);
    EXPECT_EQ(DateTime::Parse(wholeSeconds.ToString()), wholeSeconds);
}

TEST(DateTime, CustomFormatsAndExactReading) {
    const DateTime t(2026, 7, 4, 9, 5, 3, 42);
    EXPECT_EQ(t.ToString("yyyy-MM-dd-HH-mm-ss"), "2026-07-04-09-05-03");
    // The run length selects the form: dddd is the day's name and d its number without padding,
    // while MMM is the short month name.
    EXPECT_EQ(t.ToString("dddd d MMM yy, h:mm tt"), "Saturday 4 Jul 26, 9:05 AM");
    EXPECT_EQ(t.ToString("HH:mm:ss.fff"), "09:05:03.042");
    EXPECT_EQ(DateTime::SpecifyKind(t, DateTimeKind::Utc).ToString("o"), "2026-07-04T09:05:03.0420000Z");
    EXPECT_EQ(t.ToString("'day' d"), "day 4");
    EXPECT_EQ(DateTime::ParseExact("26-07-04 09:05:03", "yy-MM-dd HH:mm:ss"), DateTime(2026, 7, 4, 9, 5, 3));
    EXPECT_FALSE(DateTime::ParseExact("26-7-04 09:05:03", "yy-MM-dd HH:mm:ss").has_value())
        << "MM needs two digits";
    EXPECT_FALSE(DateTime::ParseExact("26-07-04 09:05", "yy-MM-dd HH:mm:ss").has_value());
}

TEST(DateTime, ConvertsThroughTheTimeZoneAndUnixSeconds) {
    // A POSIX rule: five hours behind UTC, with daylight saving from the second Sunday in March to
    // the first in November. It spells the changes out, so no zone database is needed.
    ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
    const DateTime winterUtc(2024, 1, 15, 12, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(winterUtc.ToLocalTime(), DateTime(2024, 1, 15, 7, 0, 0));
    EXPECT_EQ(winterUtc.ToLocalTime().Kind(), DateTimeKind::Local);
    const DateTime summerUtc(2024, 7, 15, 12, 0, 0, 0, DateTimeKind::Utc);
    // In July the offset is four hours, so 12:00 UTC is 08:00 local.
    EXPECT_EQ(summerUtc.ToLocalTime(), DateTime(2024, 7, 15, 8, 0, 0)) << "daylight saving";
    EXPECT_EQ(summerUtc.ToLocalTime().ToUniversalTime(), summerUtc);
    EXPECT_EQ(summerUtc.ToLocalTime().ToString("zzz"), "-04:00");
    EXPECT_EQ(DateTime::FromUnixSeconds(0), DateTime::UnixEpoch);
    // 86400 seconds are one day, and the remaining 0.5 shows as the single f digit.
    EXPECT_EQ(DateTime::FromUnixSeconds(86400.5).ToString("yyyy-MM-dd HH:mm:ss.f"), "1970-01-02 00:00:00.5");
    EXPECT_EQ(DateTime::FromUnixSeconds(1700000000, DateTimeKind::Local).ToUnixSeconds(), 1700000000.0);
    // Local midnight in January is 05:00 UTC, so ten seconds later is 18010 seconds after the
    // epoch.
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 10, 0, DateTimeKind::Local).ToUnixSeconds(), 5.0 * 3600 + 10);
}

TEST(TimeSpan, TextAndTotals) {
    struct Case {
        TimeSpan span;
        const char* text;
    };
    // Three arguments are hours, minutes and seconds; a fourth puts days in front. The sign
    // applies to the whole span, and a fraction is written with all seven digits.
    const Case cases[] = {
        {TimeSpan(1, 2, 3), "01:02:03"},
        {TimeSpan(2, 0, 0, 5), "2.00:00:05"},
        {-TimeSpan::FromMilliseconds(1500), "-00:00:01.5000000"},
        {TimeSpan::FromTicks(1), "00:00:00.0000001"},
        {TimeSpan::Zero, "00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.span.ToString(), c.text);
        EXPECT_EQ(TimeSpan::Parse(c.text), c.span);
    }
    const TimeSpan span = TimeSpan::FromMinutes(90.5);
    // Totals express the whole span in one unit, 5430 / 3600 hours here, while Hours, Minutes and
    // Seconds are its separate parts: 1, 30 and 30.
    EXPECT_DOUBLE_EQ(span.TotalHours(), 1.5083333333333333);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 5430.0);
    EXPECT_EQ(span.Hours(), 1);
    EXPECT_EQ(span.Minutes(), 30);
    EXPECT_EQ(span.Seconds(), 30);
    EXPECT_EQ(span.ToString("mm\\:ss"), "30:30");
    EXPECT_EQ(span.ToString("hh':'mm"), "01:30");
    // Two parts read as hours and minutes, and a lone number as days.
    EXPECT_EQ(TimeSpan::Parse("1:2"), TimeSpan(1, 2, 0));
    EXPECT_EQ(TimeSpan::Parse("3"), TimeSpan::FromDays(3));
    // Hours stop at 23 in text; a longer span needs the day part, as in 1.01:00:00.
    EXPECT_FALSE(TimeSpan::Parse("25:00:00").has_value());
    EXPECT_FALSE(TimeSpan::Parse("1:60").has_value());
    EXPECT_FALSE(TimeSpan::Parse("99999999.00:00:00").has_value()) << "beyond the range";
    EXPECT_EQ(TimeSpan::MaxValue + TimeSpan(1), TimeSpan::MaxValue) << "saturates";
    EXPECT_EQ(TimeSpan::FromSeconds(1e300), TimeSpan::MaxValue);
    // The lowest two's complement integer has no positive counterpart, so the negation ends at the
    // maximum.
    EXPECT_EQ(-TimeSpan::MinValue, TimeSpan::MaxValue);
}

}  // namespace
