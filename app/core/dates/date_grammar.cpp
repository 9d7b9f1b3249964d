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

namespace {

// Years a date may name. Earlier ones are history rather than plans, and the calendar, the
// confirmation window and the stored event could not all agree on them: before 1582 the
// calendar would shift the day, before 1752 the window could not show it.
constexpr long kFirstYear = 1900;
constexpr long kLastYear = 2199;

// The time a part of the day stands for when the text names no other.
constexpr WallTime kMorning{9, 0, 0};
constexpr WallTime kAfternoon{15, 0, 0};
constexpr WallTime kEvening{19, 0, 0};
constexpr WallTime kNight{20, 0, 0};

// Words that may follow a bare hour after "at" ("at 7 tomorrow", "at 5 for dinner"); any other
// word makes it a count ("at 3 stores").
constexpr std::array<std::string_view, 24> kAfterBareHour = {
    "tomorrow", "today", "tonight", "on",   "this", "next",   "in",    "at",
    "sharp",    "for",   "with",    "and",  "or",   "to",     "then",  "please",
    "o",        "until", "till",    "from", "by",   "before", "after", "so",
};

// "in 2 hours": the unit's seconds, or for days and weeks its days (negative).
struct Unit {
    std::string_view word;
    long seconds;
    int days;
};
constexpr std::array kUnits = {
    Unit{"minute", 60, 0}, Unit{"minutes", 60, 0}, Unit{"min", 60, 0},   Unit{"mins", 60, 0},
    Unit{"hour", 3600, 0}, Unit{"hours", 3600, 0}, Unit{"hr", 3600, 0},  Unit{"hrs", 3600, 0},
    Unit{"day", 0, 1},     Unit{"days", 0, 1},     Unit{"week", 0, 7},   Unit{"weeks", 0, 7},
};
// Counts beyond these are not plans: "in 99999 days".
constexpr long kMostLaterSeconds = 10L * 366 * 86400;
constexpr long kMostLaterDays = 10L * 366;

int secondsOf(const WallTime& time) { return time.hour * 3600 + time.minute * 60 + time.second; }

WallTime wallTime(const Clock& clock, Meridiem meridiem) {
    if (clock.noon) return {12, 0, 0};
    if (clock.midnight) return {0, 0, 0};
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

std::optional<std::size_t> Grammar::oclock(std::size_t i) const {
    const std::size_t j = spaces(i);
    if (word(j, "o") && (symbol(j + 1, U'\'') || symbol(j + 1, U'\u2019')) && word(j + 2, "clock")) {
        return j + 3;
    }
    return std::nullopt;
}

std::optional<std::size_t> Grammar::halfAfterTime(std::size_t i, Meridiem& result) const {
    const auto j = afterSpace(i);
    if (!j) return std::nullopt;
    if (word(*j, "in")) {
        const auto the = afterSpace(*j + 1);
        if (!the || !word(*the, "the")) return std::nullopt;
        const auto part = afterSpace(*the + 1);
        if (!part) return std::nullopt;
        if (word(*part, "morning")) {
            result = Meridiem::am;
        } else if (word(*part, "afternoon") || word(*part, "evening")) {
            result = Meridiem::pm;
        } else {
            return std::nullopt;
        }
        return *part + 1;
    }
    if (word(*j, "at")) {
        const auto night = afterSpace(*j + 1);
        if (!night || !word(*night, "night")) return std::nullopt;
        result = Meridiem::pm;
        return *night + 1;
    }
    return std::nullopt;
}

bool Grammar::mayFollowBareHour(std::size_t i) const {
    const Token* after = at(i);
    if (!after) return true;
    if (after->kind != TokenKind::space) return endsCleanly(i, false);
    const Token* next = at(i + 1);
    if (!next || next->kind != TokenKind::word) return !next || next->kind == TokenKind::symbol;
    for (const std::string_view allowed : kAfterBareHour) {
        if (next->text == allowed) return true;
    }
    return static_cast<bool>(name(i + 1, kWeekdays));
}

std::optional<Clock> Grammar::clock(std::size_t i) const {
    Clock clock;
    if (word(i, "noon") || word(i, "midday")) {
        clock.hour = 12;
        clock.noon = true;
        clock.next = i + 1;
        return clock;
    }
    if (word(i, "midnight")) {
        clock.midnight = true;
        clock.next = i + 1;
        return clock;
    }
    const Token* hour = number(i, 1, 2);
    if (!hour) return std::nullopt;
    clock.hour = static_cast<int>(hour->value);
    clock.paddedHour = hour->text.size() == 2 && hour->text[0] == '0';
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
    if (const auto after = meridiem(j, clock.meridiem)) {
        j = *after;
    } else if (!clock.hasMinutes) {
        if (const auto after = oclock(j)) {
            clock.oclock = true;
            j = *after;
        }
    }
    if (clock.oclock && (clock.hour < 1 || clock.hour > 12)) return std::nullopt;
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
    Clock single = *first;
    if (!single.complete() && (lead != Lead::at || !mayFollowBareHour(single.next))) {
        return std::nullopt;
    }
    const bool endsWithNumber = single.meridiem == Meridiem::none && !single.noon &&
                                !single.midnight && !single.oclock;
    if (endsWithNumber && !endsCleanly(single.next, false)) return std::nullopt;
    if (single.halfUnsaid()) {
        if (const auto after = halfAfterTime(single.next, single.meridiem)) single.next = *after;
    }
    TimePhrase phrase;
    phrase.start = wallTime(single, single.meridiem);
    phrase.halfUnsaid = single.halfUnsaid();
    phrase.likelyAfternoon =
        phrase.halfUnsaid && single.hour <= 7 && (lead == Lead::at || single.oclock);
    phrase.next = single.next;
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
    // "2026-03-05T14:30" carries its time; one with its zone ("...Z", "...+01:00") names a
    // moment, which the local clock may show at another hour or even on another day. A zone
    // that cannot be read leaves the date alone.
    if (word(phrase.next, "t")) {
        const auto timeOfDay = clock(phrase.next + 1);
        if (timeOfDay && timeOfDay->hasMinutes && timeOfDay->meridiem == Meridiem::none) {
            std::size_t after = timeOfDay->next;
            if (symbol(after, U'.') && number(after + 1, 1, 9)) after += 2;
            const Token* next = at(after);
            const bool zoned = (next && next->kind == TokenKind::word) || symbol(after, U'+') ||
                               symbol(after, U'-');
            std::optional<int> zone;
            std::size_t end = after;
            if (word(after, "z")) {
                zone = 0;
                end = after + 1;
            } else if (symbol(after, U'+') || symbol(after, U'-')) {
                const int sign = symbol(after, U'+') ? 1 : -1;
                if (const Token* hhmm = number(after + 1, 4, 4)) {
                    zone = sign * static_cast<int>(hhmm->value / 100 * 60 + hhmm->value % 100);
                    end = after + 2;
                } else if (const Token* hh = number(after + 1, 2, 2)) {
                    int minutes = 0;
                    end = after + 2;
                    if (symbol(end, U':') && number(end + 1, 2, 2)) {
                        minutes = static_cast<int>(at(end + 1)->value);
                        end += 2;
                    }
                    zone = sign * static_cast<int>(hh->value * 60 + minutes);
                }
                if (zone && (*zone > 18 * 60 || *zone < -18 * 60)) zone.reset();
            }
            if (zone && endsCleanly(end, false)) {
                phrase.time = wallTime(*timeOfDay, Meridiem::none);
                phrase.zoneMinutes = zone;
                phrase.next = end;
            } else if (!zoned && endsCleanly(after, false)) {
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

namespace {

// Whether month and day name a day in some year (February 29 included).
bool couldBeDate(int month, int day) { return LocalCalendar::isValid({2000, month, day}); }

}  // namespace

// "3/15", "15/04/2026", "04.05.26", "12-24-2026": day and month in the locale's order, or the
// other one where the first number cannot be what the locale puts first.
std::optional<DayPhrase> Grammar::numericDate(std::size_t i, bool ending) const {
    const Token* a = number(i, 1, 2);
    if (!a) return std::nullopt;
    const Token* separator = at(i + 1);
    if (!separator || separator->kind != TokenKind::symbol) return std::nullopt;
    const char32_t mark = separator->symbol;
    if (mark != U'/' && mark != U'.' && mark != U'-') return std::nullopt;
    const Token* b = number(i + 2, 1, 2);
    if (!b) return std::nullopt;
    std::size_t next = i + 3;
    long y = 0;
    bool fourDigitYear = false;
    if (symbol(next, mark)) {
        if (const Token* year = number(next + 1, 2, 4); year && year->text.size() != 3) {
            fourDigitYear = year->text.size() == 4;
            y = fourDigitYear ? year->value : 2000 + year->value;
            next += 2;
        } else {
            return std::nullopt;
        }
    }
    if (y != 0 && (y < kFirstYear || y > kLastYear)) return std::nullopt;
    const bool twoDigitParts = a->text.size() == 2 && b->text.size() == 2;
    if (mark != U'/') {
        // Without a year, "15.30" is a price and "3-2" a score; with a short one, "1.5.10" is a
        // version.
        if (y == 0 || (!fourDigitYear && !twoDigitParts)) return std::nullopt;
    } else if (y == 0) {
        // "1/2" is a fraction; "24/7" means always.
        if (a->text.size() == 1 && b->text.size() == 1 && !ending) return std::nullopt;
        if (a->value == 24 && b->value == 7) return std::nullopt;
    }
    if (!endsCleanly(next, mark == U'/')) return std::nullopt;
    const int first = static_cast<int>(a->value);
    const int second = static_cast<int>(b->value);
    const bool monthFirstFits = couldBeDate(first, second);
    const bool dayFirstFits = couldBeDate(second, first);
    bool monthFirst = order_ == DateOrder::monthFirst;
    if (monthFirst ? !monthFirstFits : !dayFirstFits) monthFirst = !monthFirst;
    if (monthFirst ? !monthFirstFits : !dayFirstFits) return std::nullopt;
    DayPhrase phrase;
    phrase.kind = DayPhrase::Kind::date;
    phrase.date = monthFirst ? CivilDate{static_cast<int>(y), first, second}
                             : CivilDate{static_cast<int>(y), second, first};
    if (y != 0 && !LocalCalendar::isValid(phrase.date)) return std::nullopt;
    phrase.next = next;
    return phrase;
}

// A numeric date, or two joined by a dash: "12/24-12/26", "12/24/2026 - 12/26/2026".
std::optional<DayPhrase> Grammar::numericRange(std::size_t i) const {
    if (!startsCleanly(i)) return std::nullopt;
    auto phrase = numericDate(i);
    if (!phrase) return std::nullopt;
    const std::size_t k = spaces(phrase->next);
    if (!dash(k)) return phrase;
    const auto last = numericDate(spaces(k + 1), true);
    if (!last || (last->date.year == 0) != (phrase->date.year == 0)) return phrase;
    phrase->lastDate = last->date;
    phrase->next = last->next;
    return phrase;
}

// "on the 1st": the next such day of a month. Only with its ordinal ending, and not before a
// word that makes it something else ("on the 5th floor").
std::optional<DayPhrase> Grammar::dayOfMonth(std::size_t i) const {
    if (!word(i, "the")) return std::nullopt;
    const auto j = afterSpace(i + 1);
    if (!j) return std::nullopt;
    const auto day = dayNumber(*j);
    if (!day || day->second != *j + 2) return std::nullopt;
    const std::size_t next = day->second;
    const Token* after = at(next);
    if (after && after->kind == TokenKind::word) return std::nullopt;
    if (after && after->kind == TokenKind::space && !mayFollowBareHour(next)) return std::nullopt;
    if (!endsCleanly(next, false)) return std::nullopt;
    DayPhrase phrase;
    phrase.kind = DayPhrase::Kind::date;
    phrase.date = {0, 0, day->first};
    phrase.next = next;
    return phrase;
}

// "in 10 minutes", "in an hour", "in half an hour", "in 3 days", "in 2 weeks".
std::optional<DayPhrase> Grammar::later(std::size_t i) const {
    if (!word(i, "in")) return std::nullopt;
    const auto j = afterSpace(i + 1);
    if (!j) return std::nullopt;
    long count = 0;
    std::size_t unitAt = 0;
    bool half = false;
    if (const Token* n = number(*j, 1, 4)) {
        if (!startsCleanly(*j) || !endsCleanly(*j + 1, false)) return std::nullopt;
        count = n->value;
        const auto u = afterSpace(*j + 1);
        if (!u) return std::nullopt;
        unitAt = *u;
    } else {
        std::size_t article = *j;
        if (word(article, "half")) {
            half = true;
            const auto k = afterSpace(article + 1);
            if (!k) return std::nullopt;
            article = *k;
        }
        if (!word(article, "a") && !word(article, "an")) return std::nullopt;
        const auto u = afterSpace(article + 1);
        if (!u) return std::nullopt;
        count = 1;
        unitAt = *u;
    }
    const Token* unitWord = at(unitAt);
    if (!unitWord || unitWord->kind != TokenKind::word) return std::nullopt;
    for (const Unit& unit : kUnits) {
        if (unit.word != unitWord->text) continue;
        if (half && unit.seconds != 3600) return std::nullopt;
        DayPhrase phrase;
        phrase.next = unitAt + 1;
        if (unit.seconds > 0) {
            if (count * unit.seconds > kMostLaterSeconds) return std::nullopt;
            phrase.kind = DayPhrase::Kind::later;
            phrase.seconds = half ? unit.seconds / 2 : count * unit.seconds;
        } else {
            if (count * unit.days > kMostLaterDays) return std::nullopt;
            phrase.kind = DayPhrase::Kind::relative;
            phrase.days = static_cast<int>(count * unit.days);
        }
        return phrase;
    }
    return std::nullopt;
}

std::size_t Grammar::partOfDay(std::size_t i, DayPhrase& phrase) const {
    const auto j = afterSpace(i);
    if (!j) return i;
    if (word(*j, "morning")) {
        phrase.half = HalfOfDay::morning;
        phrase.partTime = kMorning;
    } else if (word(*j, "afternoon")) {
        phrase.half = HalfOfDay::afternoon;
        phrase.partTime = kAfternoon;
    } else if (word(*j, "evening")) {
        phrase.half = HalfOfDay::afternoon;
        phrase.partTime = kEvening;
    } else if (word(*j, "night")) {
        phrase.half = HalfOfDay::afternoon;
        phrase.partTime = kNight;
    } else {
        return i;
    }
    return *j + 1;
}

std::optional<DayPhrase> Grammar::explicitDate(std::size_t i) const {
    if (auto found = isoDate(i)) return found;
    if (auto found = numericRange(i)) return found;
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
        phrase.next = partOfDay(j + 1, phrase);
        return phrase;
    }
    if (word(j, "tonight")) {
        phrase.half = HalfOfDay::afternoon;
        phrase.partTime = kNight;
        phrase.next = j + 1;
        return phrase;
    }
    if (j == i) {
        if (auto found = later(i)) return found;
    }
    std::size_t w = j;
    bool afterToday = false;
    if (word(j, "next") || word(j, "this")) {
        afterToday = word(j, "next");
        const auto after = afterSpace(j + 1);
        if (!after) return std::nullopt;
        w = *after;
        if (afterToday && (word(w, "week") || word(w, "month"))) {
            phrase.kind = word(w, "week") ? DayPhrase::Kind::nextWeek : DayPhrase::Kind::nextMonth;
            phrase.next = w + 1;
            return phrase;
        }
        if (!afterToday) {
            // "this morning", "this evening": today.
            if (const std::size_t end = partOfDay(j + 1, phrase); end != j + 1) {
                phrase.next = end;
                return phrase;
            }
        }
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
        phrase.next = partOfDay(w + 1, phrase);
        return phrase;
    }
    if (w != j) return std::nullopt;
    if (auto found = explicitDate(j)) return found;
    if (j != i) return dayOfMonth(j);
    return std::nullopt;
}

}  // namespace velmora::app::dates
