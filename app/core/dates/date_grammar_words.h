// What the parts of the date grammar share: the names of months and weekdays, the clock a time
// reads as, and the limits every reader keeps. Only the grammar's own files include this.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "app/core/dates/date_grammar.h"
#include "app/core/dates/date_tokens.h"
#include "app/core/dates/local_calendar.h"

namespace velmora::app::dates {

struct Name {
    std::string_view word;
    int number;
    // Names that are also common English words ("may", "sun") count only when capitalised.
    bool needsCapital;
    // Names too common to stand alone ("Sun", "Sat") count only before a date or a time.
    bool standsAlone = true;
};

inline constexpr std::array kMonths = {
    Name{"january", 1, false},  Name{"february", 2, false},  Name{"march", 3, true},
    Name{"april", 4, false},    Name{"may", 5, true},        Name{"june", 6, false},
    Name{"july", 7, false},     Name{"august", 8, false},    Name{"september", 9, false},
    Name{"october", 10, false}, Name{"november", 11, false}, Name{"december", 12, false},
    Name{"jan", 1, true},       Name{"feb", 2, true},        Name{"mar", 3, true},
    Name{"apr", 4, true},       Name{"jun", 6, true},        Name{"jul", 7, true},
    Name{"aug", 8, true},       Name{"sep", 9, true},        Name{"sept", 9, true},
    Name{"oct", 10, true},      Name{"nov", 11, true},       Name{"dec", 12, true},
};

// Numbered as the calendar numbers them: 1 = Sunday.
inline constexpr std::array kWeekdays = {
    Name{"sunday", 1, false},    Name{"monday", 2, false},    Name{"tuesday", 3, false},
    Name{"wednesday", 4, false}, Name{"thursday", 5, false},  Name{"friday", 6, false},
    Name{"saturday", 7, false},  Name{"sun", 1, true, false}, Name{"mon", 2, true},
    Name{"tue", 3, true},        Name{"tues", 3, true},       Name{"wed", 4, true},
    Name{"thu", 5, true},        Name{"thur", 5, true},       Name{"thurs", 5, true},
    Name{"fri", 6, true},        Name{"sat", 7, true, false},
};

// Years a date may name. Earlier ones are history rather than plans, and the calendar, the
// confirmation window and the stored event could not all agree on them: before 1582 the
// calendar would shift the day, before 1752 the window could not show it.
inline constexpr long kFirstYear = 1900;
inline constexpr long kLastYear = 2199;

enum class Meridiem { none, am, pm };

struct Clock {
    int hour = 0;
    int minute = 0;
    int second = 0;
    Meridiem meridiem = Meridiem::none;
    bool hasMinutes = false;
    bool noon = false;
    bool midnight = false;
    bool oclock = false;
    // "07:30": a leading zero is the 24-hour clock, never the afternoon.
    bool paddedHour = false;
    std::size_t next = 0;

    // A time that names itself; a bare hour ("3") only counts inside a range that names its end,
    // or after "at" ("at 7 tomorrow").
    bool complete() const {
        return meridiem != Meridiem::none || hasMinutes || noon || midnight || oclock;
    }
    bool halfUnsaid() const {
        return meridiem == Meridiem::none && !noon && !midnight && !paddedHour && hour >= 1 &&
               hour <= 12;
    }
};

// The wall time a clock shows in the given half of the day.
WallTime wallTime(const Clock& clock, Meridiem meridiem);

template <class Names>
const Name* Grammar::name(std::size_t i, const Names& names) const {
    const Token* token = at(i);
    if (!token || token->kind != TokenKind::word) return nullptr;
    for (const Name& candidate : names) {
        if (candidate.word != token->text) continue;
        if (candidate.needsCapital && !token->capitalized) return nullptr;
        return &candidate;
    }
    return nullptr;
}

}  // namespace velmora::app::dates
