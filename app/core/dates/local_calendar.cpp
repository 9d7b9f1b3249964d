/*
 * Converts between instants and local dates and clock times by day arithmetic. Its only link to
 * the zone is one function that gives the zone's UTC offset at an instant: the name constructor
 * wraps an ICU zone in it, and the other constructor takes it from the caller. dateOf and
 * wallTimeOf shift the instant by its offset and split it into whole days and milliseconds.
 * addingDays and weekdayOf work on day counts since 1970-01-01. instantAt goes the other way, so
 * it must probe the zone's offset on both sides of the wall time.
 */
#include "app/core/dates/local_calendar.h"

#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace velmora::app {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// An empty id takes ICU's default zone. An id ICU does not know compares equal to its unknown zone
// and is replaced by a copy of GMT, so the offset function always has a zone to read.
std::shared_ptr<const icu::TimeZone> makeZone(std::string_view id) {
    if (id.empty()) return std::shared_ptr<const icu::TimeZone>(icu::TimeZone::createDefault());
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(std::string(id))));
    if (*zone == icu::TimeZone::getUnknown()) {
        return std::shared_ptr<const icu::TimeZone>(icu::TimeZone::getGMT()->clone());
    }
    return zone;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Howard Hinnant's algorithms).
std::int64_t daysFromCivil(const CivilDate& date) {
    // Years are counted from March, so a leap day falls at the end of the counted year; 146097 is
    // the number of days in 400 Gregorian years. Traced for 1970-01-01: y = 1969, era = 4,
    // yearOfEra = 369, dayOfYear = 306, dayOfEra = 135080, and 4 × 146097 + 135080 = 719468, so
    // the last subtraction makes that date day 0.
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear =
        (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const auto month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const auto year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// Rounds toward negative infinity for a positive divisor, where plain division rounds toward zero.
// For example, -1 / 86400000 gives 0, which is corrected to -1, so one millisecond before midnight
// UTC belongs to the previous day.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

}  // namespace

LocalCalendar::LocalCalendar(std::string_view timeZoneId) {
    // The lambda holds the zone through a shared_ptr, so copies of the calendar share one zone.
    // The false argument makes ICU read the instant as UTC, and a failed lookup counts as offset
    // 0.
    offsetAt_ = [zone = makeZone(timeZoneId)](Instant instant) {
        int32_t raw = 0;
        int32_t daylight = 0;
        UErrorCode status = U_ZERO_ERROR;
        zone->getOffset(instant, false, raw, daylight, status);
        return U_SUCCESS(status) ? static_cast<double>(raw + daylight) : 0.0;
    };
}

LocalCalendar::LocalCalendar(OffsetAt offsetAt) : offsetAt_(std::move(offsetAt)) {}

CivilDate LocalCalendar::dateOf(Instant instant) const {
    // std::floor runs before the cast so that fractional instants before 1970 round down, not
    // toward zero.
    const auto local = static_cast<std::int64_t>(std::floor(instant + offsetAt_(instant)));
    return civilFromDays(floorDivide(local, kDayMs));
}

WallTime LocalCalendar::wallTimeOf(Instant instant) const {
    const auto local = static_cast<std::int64_t>(std::floor(instant + offsetAt_(instant)));
    // floorDivide keeps this count of milliseconds since local midnight within 0 to 86399999, so
    // the hour stays within 0 to 23.
    const auto seconds = static_cast<int>((local - floorDivide(local, kDayMs) * kDayMs) / 1000);
    return {seconds / 3600, seconds / 60 % 60, seconds % 60};
}

int LocalCalendar::weekdayOf(const CivilDate& date) const {
    // 1970-01-01 was a Thursday: day 0 is weekday 5.
    const std::int64_t fromSunday = daysFromCivil(date) + 4;
    return static_cast<int>(fromSunday - floorDivide(fromSunday, 7) * 7) + 1;
}

CivilDate LocalCalendar::addingDays(const CivilDate& date, int days) const {
    return civilFromDays(daysFromCivil(date) + days);
}

Instant LocalCalendar::instantAt(const CivilDate& date, const WallTime& time) const {
    // The wall time read as if it were UTC; the zone's offsets a day either side of it are the
    // ones in force before and after any change of the clocks around it.
    const auto local = static_cast<double>(daysFromCivil(date) * kDayMs + time.hour * 3'600'000LL +
                                           time.minute * 60'000LL + time.second * 1000LL);
    // Example, for a zone going from +1 h to +2 h at 01:00 UTC: wall time 02:30 gives early =
    // 01:30 UTC, which shows +2 h, and late = 00:30 UTC, which shows +1 h. Neither shows 02:30, so
    // the search below runs. When the clocks go back the other way, both show it.
    const double before = offsetAt_(local - kDayMs);
    const double after = offsetAt_(local + kDayMs);
    const Instant early = local - before;
    const Instant late = local - after;
    const bool earlyShows = offsetAt_(early) == before;
    const bool lateShows = offsetAt_(late) == after;
    // Shown twice (the clocks went back): the first of the two.
    if (earlyShows && lateShows) return std::min(early, late);
    if (earlyShows) return early;
    if (lateShows) return late;
    // Skipped (the clocks went forward): the moment they moved, the next valid time.
    auto from = static_cast<std::int64_t>(std::min(early, late));
    auto to = static_cast<std::int64_t>(std::max(early, late));
    const double moved = offsetAt_(static_cast<Instant>(to));
    // Narrows the range to one millisecond, moving `to` whenever the middle already shows the
    // offset found at `to`. It ends on the first millisecond of that offset: in the example, 01:00
    // UTC, which shows 03:00.
    while (to - from > 1) {
        const std::int64_t middle = from + (to - from) / 2;
        if (offsetAt_(static_cast<Instant>(middle)) == moved) {
            to = middle;
        } else {
            from = middle;
        }
    }
    return static_cast<Instant>(to);
}

bool LocalCalendar::isValid(const CivilDate& date) {
    if (date.month < 1 || date.month > 12 || date.day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    const int last = date.month == 2 && leap ? 29 : kDays[date.month - 1];
    return date.day <= last;
}

Instant tomorrowAtNine(Instant now, const LocalCalendar& calendar) {
    // Adds a day to the local date rather than 24 hours to the instant, so a day with a clock
    // change still lands on 09:00.
    const CivilDate tomorrow = calendar.addingDays(calendar.dateOf(now), 1);
    return calendar.instantAt(tomorrow, {9, 0, 0});
}

bool isLocalMidnight(Instant instant, const LocalCalendar& calendar) {
    const WallTime time = calendar.wallTimeOf(instant);
    return time.hour == 0 && time.minute == 0;
}

}  // namespace velmora::app
