// Wall-clock arithmetic in one time zone, for code that proposes dates (no Qt).
#pragma once

#include <functional>
#include <string_view>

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

// The proleptic Gregorian calendar in one time zone. A wall time that the zone skips (a clock
// moved forward) resolves to the next valid time; a repeated one (a clock moved back) to the
// first of the two.
class LocalCalendar {
  public:
    // Milliseconds by which the zone's clocks are ahead of UTC at an instant.
    using OffsetAt = std::function<double(Instant)>;

    // The zone as ICU's own copy of the time-zone database knows it. `timeZoneId` is an IANA
    // identifier; empty means the system's zone. An unknown identifier gives UTC.
    explicit LocalCalendar(std::string_view timeZoneId = {});
    // The zone that `offsetAt` describes, for callers that read the system's time-zone
    // database: ICU's copy may be older, and the rest of the desktop reads the system's.
    explicit LocalCalendar(OffsetAt offsetAt);

    CivilDate dateOf(Instant instant) const;
    WallTime wallTimeOf(Instant instant) const;
    // 1 = Sunday ... 7 = Saturday.
    int weekdayOf(const CivilDate& date) const;
    CivilDate addingDays(const CivilDate& date, int days) const;
    Instant instantAt(const CivilDate& date, const WallTime& time) const;

    // Whether `date` names a day of the Gregorian calendar.
    static bool isValid(const CivilDate& date);

  private:
    OffsetAt offsetAt_;
};

// The start of a proposal that names no date: `now` plus one day, at 09:00:00 local time.
Instant tomorrowAtNine(Instant now, const LocalCalendar& calendar);

// True when `instant` shows hour 0 and minute 0 on the local clock.
bool isLocalMidnight(Instant instant, const LocalCalendar& calendar);

}  // namespace velmora::app
