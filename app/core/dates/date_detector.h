// Finds the first date or time that English text names: "tomorrow at 3pm", "Friday",
// "March 5, 2026", "5th of March", "2026-03-05", "15:30", "noon", "3-5 pm",
// "from 2pm to 4pm". Prices, versions, phone numbers and bare numbers are not dates.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "app/core/dates/date_grammar.h"
#include "app/core/dates/local_calendar.h"

namespace velmora::app {

struct DateMatch {
    // The phrase, in UTF-16 units of the text searched: [location, location + length).
    std::size_t location = 0;
    std::size_t length = 0;
    // When it starts. A date without a time starts at local midnight.
    Instant date = 0;
    // Seconds from start to end for a range ("3-5 pm"); 0 when the phrase names one moment.
    double duration = 0;
    // Whether the phrase names a time of day. A day alone starts at its first moment, which is
    // not midnight where the clocks skip midnight.
    bool namesTime = false;
};

using dates::DateOrder;

// The order of day and month in the short numeric dates of an ICU locale ("en_US", "en_GB").
DateOrder dateOrderOf(std::string_view localeId);

class DateDetector {
  public:
    // Dates are read in `calendar`'s time zone; it must outlive the detector. `order` is how the
    // user's locale writes numeric dates.
    explicit DateDetector(const LocalCalendar& calendar, DateOrder order = DateOrder::monthFirst)
        : calendar_(calendar), order_(order) {}

    // The leftmost phrase of `text` that names a date or a time, relative to `now`:
    // - a day without a year is the next such day from today on (today included);
    // - a weekday is the next such day from today on ("next Friday": after today);
    // - a time without a day is today's when it is still to come, else tomorrow's;
    // - a part of today without a time ("tonight", "this morning", "this afternoon", "this
    //   evening") is at its own hour (20:00, 09:00, 15:00, 19:00) when that is still to come;
    //   once it has passed, at the first full hour from now on while that part lasts (the night
    //   until midnight, the morning until 12:00, the afternoon until 18:00, the evening until
    //   22:00), and after that at the part's own hour tomorrow: "tonight" said at 21:30 is
    //   22:00, said at 23:10 it is 20:00 tomorrow; a weekday that is today with a part of the
    //   day ("Friday evening" on a Friday) is read the same way, except that once the part is
    //   over it is the next week's.
    // None when the text names no date.
    std::optional<DateMatch> firstMatch(std::u16string_view text, Instant now) const;

  private:
    const LocalCalendar& calendar_;
    DateOrder order_;
};

}  // namespace velmora::app
