// All-day events in zones east and west of UTC, each starting at a moment of 31 December 2026
// on the zone's clock when UTC's date is still the 30th or already 1 January. Every store
// keeps the day the user saw: the local one.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/platform/calendar/calendar_store.h"
#include "ical_reader.h"

namespace velmora::testing {

struct AllDayZoneCase {
    const char* zone;
    // When the event starts on the zone's clock: midnight as proposed, or the time a timed
    // proposal kept when the user ticked "All day".
    QTime start;
};

inline const std::vector<AllDayZoneCase>& allDayZoneCases() {
    static const std::vector<AllDayZoneCase> cases = {
        {"Pacific/Auckland", QTime(0, 0)},      // 30 December 11:00 UTC
        {"Asia/Tokyo", QTime(8, 0)},            // 30 December 23:00 UTC
        {"America/Los_Angeles", QTime(20, 0)},  // 1 January 04:00 UTC
        {"Pacific/Honolulu", QTime(15, 0)},     // 1 January 01:00 UTC
    };
    return cases;
}

inline const QDate kAllDayDate(2026, 12, 31);

// The event of `c`: "Holiday", all day, on kAllDayDate in the zone's clock.
inline app::NewEvent allDayEvent(const AllDayZoneCase& c) {
    app::NewEvent event;
    event.title = QStringLiteral("Holiday");
    event.start = QDateTime(kAllDayDate, c.start, QTimeZone(c.zone));
    event.end = event.start;
    event.allDay = true;
    return event;
}

// What every store must have saved for allDayEvent(): that day on its own, nothing more.
inline void expectSavedAsTheAllDayEvent(const ParsedItem& item) {
    EXPECT_TRUE(item.start.is_date);
    EXPECT_TRUE(item.end.is_date);
    EXPECT_EQ(std::tuple(item.start.year, item.start.month, item.start.day),
              std::tuple(2026, 12, 31));
    EXPECT_EQ(std::tuple(item.end.year, item.end.month, item.end.day), std::tuple(2027, 1, 1));
    EXPECT_FALSE(item.has("DESCRIPTION"));
    EXPECT_FALSE(item.has("URL"));
}

}  // namespace velmora::testing
