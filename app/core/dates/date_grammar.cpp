#include "app/core/dates/date_grammar.h"

#include <array>
#include <string_view>

namespace velmora::app::dates {

struct Name {
    std::string_view word;
    int number;
    // Names that are also common English words ("may", "sun") count only when capitalised.
    bool needsCapital;
    // Names too common to stand alone ("Sun", "Sat") count only before a date or a time.
    bool standsAlone = true;
};

constexpr std::array kMonths = {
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
constexpr std::array kWeekdays = {
    Name{"sunday", 1, false},    Name{"monday", 2, false},    Name{"tuesday", 3, false},
    Name{"wednesday", 4, false}, Name{"thursday", 5, false},  Name{"friday", 6, false},
    Name{"saturday", 7, false},  Name{"sun", 1, true, false}, Name{"mon", 2, true},
    Name{"tue", 3, true},        Name{"tues", 3, true},       Name{"wed", 4, true},
    Name{"thu", 5, true},        Name{"thur", 5, true},       Name{"thurs", 5, true},
    Name{"fri", 6, true},        Name{"sat", 7, true, false},
};

enum class Meridiem { none, am, pm };

struct Clock {
    int hour = 0;
    int minute = 0;
    int second = 0;
    Meridiem meridiem = Meridiem::none;
    bool hasMinutes = false;
    bool noon = false;
    std::size_t next = 0;

    // A time that names itself; a bare hour ("3") only counts inside a range that names its end.
    bool complete() const { return meridiem != Meridiem::none || hasMinutes || noon; }
};

namespace {

// Years a date may name. Earlier ones are history rather than plans, and the calendar, the
// confirmation window and the stored event could not all agree on them: before 1582 the
// calendar would shift the day, before 1752 the window could not show it.
constexpr long kFirstYear = 1900;
constexpr long kLastYear = 2199;

int secondsOf(const WallTime& time) { return time.hour * 3600 + time.minute * 60 + time.second; }

WallTime wallTime(const Clock& clock, Meridiem meridiem) {
    if (clock.noon) return {12, 0, 0};
    int hour = clock.hour;
    if (meridiem == Meridiem::am && hour == 12) hour = 0;
    if (meridiem == Meridiem::pm && hour != 12) hour += 12;
    return {hour, clock.minute, clock.second};
}

Meridiem opposite(Meridiem meridiem) {
    return meridiem == Meridiem::am ? Meridiem::pm : Meridiem::am;
}

}  // namespace

// A number that begins a phrase must not continue something else: a price ("$3pm"), a version
// ("1.3pm"), a code ("A3 pm"), a phone number ("555-3pm") or another number ("1,300").
bool Grammar::startsCleanly(std::size_t i) const {
    const Token* before = i == 0 ? nullptr : at(i - 1);
    if (!before) return true;
    switch (before->kind) {
        case TokenKind::space:
            return true;
        case TokenKind::word:
        case TokenKind::number:
            return false;
        case TokenKind::symbol:
            break;
    }
    static constexpr std::u32string_view kJoined =
        U".,:/-\u2013\u2014+#$\u20AC\u00A3\u00A5\u20B9\u00A2%_=\\^&*";
    return kJoined.find(before->symbol) == std::u32string_view::npos;
}

// A number that ends a phrase must not go on as a decimal ("15:30.5"), a longer time
// ("12:30:45:10"), a fraction, a percentage, or letters ("5x"). A day may be followed by a
// dash ("March 5-7").
bool Grammar::endsCleanly(std::size_t i, bool allowDash) const {
    const Token* after = at(i);
    if (!after || after->kind == TokenKind::space) return true;
    if (after->kind != TokenKind::symbol) return false;
    const bool continues = static_cast<bool>(number(i + 1, 1, 100));
    switch (after->symbol) {
        case U'.':
        case U',':
        case U':':
        case U'/':
            return !continues;
        case U'-':
        case U'\u2013':
            return allowDash || !continues;
        case U'%':
        case U'$':
        case U'\u20AC':
        case U'\u00A3':
        case U'\u00A5':
            return false;
        default:
            return true;
    }
}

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

std::optional<std::size_t> Grammar::meridiem(std::size_t i, Meridiem& result) const {
    const std::size_t j = spaces(i);
    if (word(j, "am") || word(j, "pm")) {
        result = word(j, "am") ? Meridiem::am : Meridiem::pm;
        return j + 1;
    }
    // "a.m." and "p.m."; a lone "a" is an article ("3 a day").
    if ((word(j, "a") || word(j, "p")) && symbol(j + 1, U'.') && word(j + 2, "m")) {
        result = word(j, "a") ? Meridiem::am : Meridiem::pm;
        return symbol(j + 3, U'.') ? j + 4 : j + 3;
    }
    return std::nullopt;
}

std::optional<Clock> Grammar::clock(std::size_t i) const {
    Clock clock;
    if (word(i, "noon") || word(i, "midday")) {
        clock.hour = 12;
        clock.noon = true;
        clock.next = i + 1;
        return clock;
    }
    const Token* hour = number(i, 1, 2);
    if (!hour) return std::nullopt;
    clock.hour = static_cast<int>(hour->value);
    std::size_t j = i + 1;
    if (symbol(j, U':') && number(j + 1, 2, 2)) {
        clock.minute = static_cast<int>(at(j + 1)->value);
        clock.hasMinutes = true;
        j += 2;
        if (symbol(j, U':') && number(j + 1, 2, 2)) {
            clock.second = static_cast<int>(at(j + 1)->value);
            j += 2;
        }
    } else if (symbol(j, U'.') && number(j + 1, 2, 2)) {
        // "3.30pm" only with its meridiem: "3.30" alone is a price or a version.
        Meridiem found = Meridiem::none;
        if (!meridiem(j + 2, found)) return std::nullopt;
        clock.minute = static_cast<int>(at(j + 1)->value);
        clock.hasMinutes = true;
        j += 2;
    }
    if (const auto after = meridiem(j, clock.meridiem)) j = *after;
    if (clock.minute > 59 || clock.second > 59) return std::nullopt;
    if (clock.meridiem != Meridiem::none) {
        if (clock.hour < 1 || clock.hour > 12) return std::nullopt;
    } else if (clock.hour > 23) {
        return std::nullopt;
    }
    clock.next = j;
    return clock;
}

std::optional<TimePhrase> Grammar::time(std::size_t i) const {
    enum class Lead { none, at, from, between } lead = Lead::none;
    std::size_t j = i;
    if (word(i, "at") || symbol(i, U'@')) {
        lead = Lead::at;
        j = spaces(i + 1);
    } else if (word(i, "from") || word(i, "between")) {
        lead = word(i, "from") ? Lead::from : Lead::between;
        const auto after = afterSpace(i + 1);
        if (!after) return std::nullopt;
        j = *after;
    }
    if (lead == Lead::none && !startsCleanly(i)) return std::nullopt;
    const auto first = clock(j);
    if (!first) return std::nullopt;

    const std::size_t k = spaces(first->next);
    const bool separator = dash(k) || word(k, "to") || word(k, "until") || word(k, "till") ||
                           word(k, "til") || (lead == Lead::between && word(k, "and"));
    if (separator) {
        const auto second = clock(spaces(k + 1));
        const bool secondNamesHalf = second && (second->meridiem != Meridiem::none || second->noon);
        if (second && second->complete() && (first->complete() || secondNamesHalf) &&
            (second->meridiem != Meridiem::none || second->noon ||
             endsCleanly(second->next, false))) {
            TimePhrase phrase;
            phrase.end = wallTime(*second, second->meridiem);
            const bool inherits = first->meridiem == Meridiem::none && !first->noon &&
                                  first->hour >= 1 && first->hour <= 12 && secondNamesHalf;
            if (inherits) {
                // "3-5 pm": the start takes the end's half of the day, unless that puts it
                // after the end ("11-1 pm", "9:00 - 5pm").
                const Meridiem half = second->noon ? Meridiem::pm : second->meridiem;
                phrase.start = wallTime(*first, half);
                if (secondsOf(phrase.start) >= secondsOf(*phrase.end)) {
                    const WallTime other = wallTime(*first, opposite(half));
                    if (secondsOf(other) < secondsOf(*phrase.end)) phrase.start = other;
                }
            } else if (first->complete()) {
                phrase.start = wallTime(*first, first->meridiem);
            } else {
                return std::nullopt;
            }
            phrase.endsNextDay = secondsOf(*phrase.end) < secondsOf(phrase.start);
            phrase.next = second->next;
            return phrase;
        }
    }
    // "from 3pm" without an end is found again from its time, without the "from".
    if (lead == Lead::from || lead == Lead::between) return std::nullopt;
    if (!first->complete()) return std::nullopt;
    const bool endsWithNumber = first->meridiem == Meridiem::none && !first->noon;
    if (endsWithNumber && !endsCleanly(first->next, false)) return std::nullopt;
    TimePhrase phrase;
    phrase.start = wallTime(*first, first->meridiem);
    phrase.next = first->next;
    return phrase;
}

std::optional<std::pair<int, std::size_t>> Grammar::dayNumber(std::size_t i) const {
    const Token* day = number(i, 1, 2);
    if (!day || day->value < 1 || day->value > 31) return std::nullopt;
    if (word(i + 1, "st") || word(i + 1, "nd") || word(i + 1, "rd") || word(i + 1, "th")) {
        return std::pair{static_cast<int>(day->value), i + 2};
    }
    return std::pair{static_cast<int>(day->value), i + 1};
}

std::optional<std::pair<int, std::size_t>> Grammar::year(std::size_t i) const {
    std::size_t j = i;
    if (symbol(j, U',')) ++j;
    j = spaces(j);
    if (j == i) return std::nullopt;
    const Token* found = number(j, 4, 4);
    if (!found || found->value < kFirstYear || found->value > kLastYear) return std::nullopt;
    if (!endsCleanly(j + 1, false)) return std::nullopt;
    return std::pair{static_cast<int>(found->value), j + 1};
}

std::optional<DayPhrase> Grammar::isoDate(std::size_t i) const {
    const Token* y = number(i, 4, 4);
    if (!y || y->value < kFirstYear || y->value > kLastYear || !startsCleanly(i)) {
        return std::nullopt;
    }
    if (!symbol(i + 1, U'-') || !number(i + 2, 2, 2)) return std::nullopt;
    if (!symbol(i + 3, U'-') || !number(i + 4, 2, 2)) return std::nullopt;
    DayPhrase phrase;
    phrase.kind = DayPhrase::Kind::date;
    phrase.date = {static_cast<int>(y->value), static_cast<int>(at(i + 2)->value),
                   static_cast<int>(at(i + 4)->value)};
    if (!LocalCalendar::isValid(phrase.date)) return std::nullopt;
    phrase.next = i + 5;
    // "2026-03-05T14:30" carries its time; one with a zone ("...Z", "...+01:00") is read as a
    // date only, since the local clock would name a different hour.
    if (word(phrase.next, "t")) {
        const auto timeOfDay = clock(phrase.next + 1);
        if (timeOfDay && timeOfDay->hasMinutes && timeOfDay->meridiem == Meridiem::none) {
            const std::size_t after = timeOfDay->next;
            const Token* next = at(after);
            const bool zoned = (next && next->kind == TokenKind::word) || symbol(after, U'+') ||
                               symbol(after, U'-');
            if (!zoned && endsCleanly(after, false)) {
                phrase.time = wallTime(*timeOfDay, Meridiem::none);
                phrase.next = after;
            }
        }
        return phrase;
    }
    if (!endsCleanly(phrase.next, false)) return std::nullopt;
    return phrase;
}

std::optional<DayPhrase> Grammar::monthFirst(std::size_t i) const {
    const Name* month = name(i, kMonths);
    if (!month) return std::nullopt;
    std::size_t j = i + 1;
    if (symbol(j, U'.') && month->needsCapital) ++j;
    const auto dayStart = afterSpace(j);
    if (!dayStart) return std::nullopt;
    const auto day = dayNumber(*dayStart);
    if (!day) return std::nullopt;
    DayPhrase phrase;
    phrase.kind = DayPhrase::Kind::date;
    phrase.date = {0, month->number, day->first};
    phrase.next = day->second;
    if (const auto y = year(phrase.next)) {
        phrase.date.year = y->first;
        phrase.next = y->second;
    } else if (!endsCleanly(phrase.next, true)) {
        return std::nullopt;
    }
    return phrase;
}

std::optional<DayPhrase> Grammar::dayFirst(std::size_t i) const {
    std::size_t j = i;
    if (word(i, "the")) {
        const auto after = afterSpace(i + 1);
        if (!after) return std::nullopt;
        j = *after;
    } else if (!startsCleanly(i)) {
        return std::nullopt;
    }
    const auto day = dayNumber(j);
    if (!day) return std::nullopt;
    const auto monthStart = afterSpace(day->second);
    if (!monthStart) return std::nullopt;
    std::size_t m = *monthStart;
    if (word(m, "of")) {
        const auto after = afterSpace(m + 1);
        if (!after) return std::nullopt;
        m = *after;
    }
    const Name* month = name(m, kMonths);
    if (!month) return std::nullopt;
    DayPhrase phrase;
    phrase.kind = DayPhrase::Kind::date;
    phrase.date = {0, month->number, day->first};
    phrase.next = m + 1;
    if (const auto y = year(phrase.next)) {
        phrase.date.year = y->first;
        phrase.next = y->second;
    }
    return phrase;
}

std::optional<DayPhrase> Grammar::explicitDate(std::size_t i) const {
    if (auto found = isoDate(i)) return found;
    if (auto found = monthFirst(i)) return found;
    return dayFirst(i);
}

std::optional<DayPhrase> Grammar::day(std::size_t i) const {
    std::size_t j = i;
    if (word(i, "on")) {
        const auto after = afterSpace(i + 1);
        if (!after) return std::nullopt;
        j = *after;
    }
    DayPhrase phrase;
    if (word(j, "today") || word(j, "tomorrow")) {
        phrase.days = word(j, "today") ? 0 : 1;
        phrase.next = j + 1;
        return phrase;
    }
    std::size_t w = j;
    bool afterToday = false;
    if (word(j, "next") || word(j, "this")) {
        afterToday = word(j, "next");
        const auto after = afterSpace(j + 1);
        if (!after) return std::nullopt;
        w = *after;
    }
    if (const Name* weekday = name(w, kWeekdays)) {
        // A weekday followed by its date ("Friday, March 7") names that date.
        std::size_t after = w + 1;
        if (weekday->needsCapital && symbol(after, U'.')) ++after;
        const std::size_t dateStart = connector(after);
        if (dateStart != after) {
            if (auto dated = explicitDate(dateStart)) return dated;
        }
        if (!weekday->standsAlone) {
            const std::size_t timeStart = connector(w + 1);
            if (timeStart == w + 1 || !time(timeStart)) return std::nullopt;
        }
        phrase.kind = DayPhrase::Kind::weekday;
        phrase.weekday = weekday->number;
        phrase.afterToday = afterToday;
        phrase.next = w + 1;
        return phrase;
    }
    if (w != j) return std::nullopt;
    return explicitDate(j);
}

}  // namespace velmora::app::dates
