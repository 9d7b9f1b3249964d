// Wall-clock arithmetic in one time zone, for code that proposes dates (no Qt).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace velmora::app {

// Milliseconds since 1970-01-01 00:00 UTC, as ICU and the rest of the app count them.
using Instant = double;

struct CivilDate {
    int year = 0;
    int month = 0;  // 1...12
    int day = 0;    // 1...31
    bool operator==(const CivilDate&) const = default;
};

struct WallTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A Gregorian calendar in one time zone. A wall time that the zone skips (a clock moved forward)
// resolves to the next valid time; a repeated one (a clock moved back) to the first of the two.
class LocalCalendar {
  public:
    // `timeZoneId` is an IANA identifier; empty means the system's zone. An unknown identifier
    // gives UTC.
    explicit LocalCalendar(std::string_view timeZoneId = {});
    ~LocalCalendar();
    LocalCalendar(const LocalCalendar&) = delete;
    LocalCalendar& operator=(const LocalCalendar&) = delete;

    CivilDate dateOf(Instant instant) const;
    WallTime wallTimeOf(Instant instant) const;
    // 1 = Sunday ... 7 = Saturday.
    int weekdayOf(const CivilDate& date) const;
    CivilDate addingDays(const CivilDate& date, int days) const;
    Instant instantAt(const CivilDate& date, const WallTime& time) const;

    // Whether `date` names a day of the Gregorian calendar.
    static bool isValid(const CivilDate& date);

  private:
    std::unique_ptr<icu::Calendar> calendar_;
};

// The start of a proposal that names no date: `now` plus one day, at 09:00:00 local time.
Instant tomorrowAtNine(Instant now, const LocalCalendar& calendar);

// True when `instant` shows hour 0 and minute 0 on the local clock.
bool isLocalMidnight(Instant instant, const LocalCalendar& calendar);

}  // namespace velmora::app
