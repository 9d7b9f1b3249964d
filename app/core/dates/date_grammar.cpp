// Where a phrase may start and end, and the days named with words ("tomorrow", "next Friday",
// "March 5, 2026", "the 5th of May"); numeric dates, times of day and phrases counted from now
// are read in the files beside this one.
#include "app/core/dates/date_grammar.h"

#include <string_view>

#include "app/core/dates/date_grammar_words.h"

namespace velmora::app::dates {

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
    // These are symbols that join a number to what comes before it: separators, dashes, currency
    // signs and operators. Any other symbol, such as "(", lets the number start.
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
    // Records whether digits follow the symbol at once. Only then do '.', ',', ':' or '/' mean the
    // number goes on, so "at 5." ends cleanly but "5.5" does not.
    const bool continues = static_cast<bool>(number(i + 1, 1, 100));
    switch (after->symbol) {
        case U'.':
        case U',':
        case U':':
        case U'/':
            return !continues;
        case U'-':
        case U'\u2013':
            // With `allowDash`, a dash ends a day that starts a range ("March 5-7"). Without it, a
            // dash is a clean end only when no number follows, so "555-3" is rejected.
            return allowDash || !continues;
        case U'%':
        case U'$':
        case U'\u20AC':
        case U'\u00A3':
        case U'\u00A5':
            // A percent or currency sign right after the number always rules out a date.
            return false;
        default:
            return true;
    }
}

std::optional<std::pair<int, std::size_t>> Grammar::dayNumber(std::size_t i) const {
    // Accepts one or two digits from 1 to 31. Whether the month has that day is checked only when
    // the phrase is resolved.
    const Token* day = number(i, 1, 2);
    if (!day || day->value < 1 || day->value > 31) return std::nullopt;
    // An ordinal suffix is a separate word token ("5th" gives 5 and "th") and is skipped. It is
    // not matched to the number, so "5st" also passes.
    if (word(i + 1, "st") || word(i + 1, "nd") || word(i + 1, "rd") || word(i + 1, "th")) {
        return std::pair{static_cast<int>(day->value), i + 2};
    }
    return std::pair{static_cast<int>(day->value), i + 1};
}

std::optional<std::pair<int, std::size_t>> Grammar::year(std::size_t i) const {
    std::size_t j = i;
    if (symbol(j, U',')) ++j;
    j = spaces(j);
    // A year must follow a comma, spaces, or both ("March 5, 2026" or "March 5 2026"). With
    // neither, `j == i` and there is no year.
    if (j == i) return std::nullopt;
    const Token* found = number(j, 4, 4);
    if (!found || found->value < kFirstYear || found->value > kLastYear) return std::nullopt;
    // The dash is not allowed here, so "2026-" followed by digits gives no year.
    if (!endsCleanly(j + 1, false)) return std::nullopt;
    return std::pair{static_cast<int>(found->value), j + 1};
}

std::optional<DayPhrase> Grammar::monthFirst(std::size_t i) const {
    const Name* month = name(i, kMonths);
    if (!month) return std::nullopt;
    std::size_t j = i + 1;
    // The period after the month is skipped only when the name's `needsCapital` flag is set.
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
    // A leading "the" takes the place of the clean-start check on the number.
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
    // The phrase ends on a month word rather than a number, so no end check is needed when there
    // is no year.
    if (const auto y = year(phrase.next)) {
        phrase.date.year = y->first;
        phrase.next = y->second;
    }
    return phrase;
}

std::optional<DayPhrase> Grammar::explicitDate(std::size_t i) const {
    // The order sets precedence: ISO dates, numeric ranges, month-first, then day-first. The first
    // reading that matches wins, even if a later one would be longer.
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
    if (auto found = nearDay(j)) return found;
    DayPhrase phrase;
    // `later()` is tried only when there is no leading "on".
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
        // "next week" and "next month" exist only after "next". "this week" reaches the check
        // below where `w != j` with no weekday, so it yields none.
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
        // `connector` returns its argument unchanged when no connector follows.
        const std::size_t dateStart = connector(after);
        if (dateStart != after) {
            if (auto dated = explicitDate(dateStart)) return dated;
        }
        // A weekday name that cannot stand alone counts only when a time follows it.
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
    // A bare day of the month is read only after "on"; without "on", a lone number is not a day.
    if (j != i) return dayOfMonth(j);
    return std::nullopt;
}

}  // namespace velmora::app::dates
