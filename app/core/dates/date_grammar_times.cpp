// Times of day and their ranges: "3pm", "15:30", "noon", "at 7", "3-5 pm", "from 2pm to 4pm".
#include "app/core/dates/date_grammar.h"

#include <array>
#include <string_view>

#include "app/core/dates/date_grammar_words.h"

namespace velmora::app::dates {
namespace {

// Words that may follow a bare hour after "at" ("at 7 tomorrow", "at 5 for dinner"); any other
// word makes it a count ("at 3 stores").
constexpr std::array<std::string_view, 24> kAfterBareHour = {
    "tomorrow", "today", "tonight", "on",   "this", "next",   "in",    "at",
    "sharp",    "for",   "with",    "and",  "or",   "to",     "then",  "please",
    "o",        "until", "till",    "from", "by",   "before", "after", "so",
};

// Seconds since midnight, so that times within a day can be compared.
int secondsOf(const WallTime& time) { return time.hour * 3600 + time.minute * 60 + time.second; }

Meridiem opposite(Meridiem meridiem) {
    return meridiem == Meridiem::am ? Meridiem::pm : Meridiem::am;
}

}  // namespace

// Turns a 12-hour clock into 24-hour time: "12 am" gives 0, "3 pm" gives 15, and "12 pm" stays 12.
// With no meridiem the hour stands as read ("15:30" gives 15).
WallTime wallTime(const Clock& clock, Meridiem meridiem) {
    if (clock.noon) return {12, 0, 0};
    if (clock.midnight) return {0, 0, 0};
    int hour = clock.hour;
    if (meridiem == Meridiem::am && hour == 12) hour = 0;
    if (meridiem == Meridiem::pm && hour != 12) hour += 12;
    return {hour, clock.minute, clock.second};
}

// Spaces may come before the meridiem ("3pm", "3 pm"). Returns the index after it, and sets
// `result` only on a match.
std::optional<std::size_t> Grammar::meridiem(std::size_t i, Meridiem& result) const {
    const std::size_t j = spaces(i);
    if (word(j, "am") || word(j, "pm")) {
        result = word(j, "am") ? Meridiem::am : Meridiem::pm;
        return j + 1;
    }
    // "a.m." and "p.m."; a lone "a" is an article ("3 a day").
    if ((word(j, "a") || word(j, "p")) && symbol(j + 1, U'.') && word(j + 2, "m")) {
        result = word(j, "a") ? Meridiem::am : Meridiem::pm;
        // The final dot may be missing ("p.m").
        return symbol(j + 3, U'.') ? j + 4 : j + 3;
    }
    return std::nullopt;
}

// Both straight and curly apostrophes count, and spaces may come before "o'clock".
std::optional<std::size_t> Grammar::oclock(std::size_t i) const {
    const std::size_t j = spaces(i);
    if (word(j, "o") && (symbol(j + 1, U'\'') || symbol(j + 1, U'\u2019')) &&
        word(j + 2, "clock")) {
        return j + 3;
    }
    return std::nullopt;
}

// Needs a space before the phrase. "in the morning" gives am; "in the afternoon", "in the evening"
// and "at night" give pm. Any other text leaves `result` unchanged.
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

// The end of the text allows a bare hour, and a symbol directly after the hour must end cleanly.
// After a space, the end of the text or a symbol allows it, while a number does not ("at 3 5"). A
// word must be on the list or name a weekday, capitalised where that name needs it.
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

// Reads "noon", "midday" or "midnight" as words, or else an hour of one or two digits with
// optional ":MM" and ":MM:SS", then am/pm or, only without minutes, "o'clock". Ranges are checked
// last: "13pm" and "25" fail, while "0:30" stands on the 24-hour clock.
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
        // The meridiem is only checked for here; the read after the minutes stores it in the
        // clock.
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
    // "at" and "@" may touch the time ("@7"), but "from" and "between" need a space after them.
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
    // "and" joins a range only after "between".
    const bool separator = dash(k) || word(k, "to") || word(k, "until") || word(k, "till") ||
                           word(k, "til") || (lead == Lead::between && word(k, "and"));
    if (separator) {
        const auto second = clock(spaces(k + 1));
        const bool secondNamesHalf = second && (second->meridiem != Meridiem::none || second->noon);
        // The end must name itself. The start may be a bare hour only when the end names its half
        // ("3-5 pm"), and an end without a half must end cleanly. A range that fails falls through
        // to reading the first time alone.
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
                // Example: "11-1 pm" first gives 23:00, which is not before 13:00, so 11:00 is
                // taken. "3-5 pm" keeps 15:00.
                if (secondsOf(phrase.start) >= secondsOf(*phrase.end)) {
                    const WallTime other = wallTime(*first, opposite(half));
                    if (secondsOf(other) < secondsOf(*phrase.end)) phrase.start = other;
                }
            } else if (first->complete()) {
                phrase.start = wallTime(*first, first->meridiem);
            } else {
                // A start that is a bare hour outside 1 to 12 ("13-5 pm", "0-5 pm") cannot take
                // the end's half and is rejected.
                return std::nullopt;
            }
            // "10pm-2am" ends at 2:00, before its 22:00 start, so it ends the next day.
            phrase.endsNextDay = secondsOf(*phrase.end) < secondsOf(phrase.start);
            phrase.next = second->next;
            return phrase;
        }
    }
    // "from 3pm" without an end is found again from its time, without the "from".
    if (lead == Lead::from || lead == Lead::between) return std::nullopt;
    Clock single = *first;
    // A bare hour stands only after "at" and before an allowed follower: "at 7 tomorrow" reads as
    // a time, while "at 3 stores" and a lone "3" do not.
    if (!single.complete() && (lead != Lead::at || !mayFollowBareHour(single.next))) {
        return std::nullopt;
    }
    const bool endsWithNumber =
        single.meridiem == Meridiem::none && !single.noon && !single.midnight && !single.oclock;
    // A time ending in its digits ("15:30", "at 7") must end cleanly, with no dash allowed.
    if (endsWithNumber && !endsCleanly(single.next, false)) return std::nullopt;
    // Only an hour from 1 to 12 with no half looks for "in the morning". A match sets the
    // meridiem, so the halfUnsaid read just below is then false.
    if (single.halfUnsaid()) {
        if (const auto after = halfAfterTime(single.next, single.meridiem)) single.next = *after;
    }
    TimePhrase phrase;
    phrase.start = wallTime(single, single.meridiem);
    phrase.halfUnsaid = single.halfUnsaid();
    // "at 3:15" and "5 o'clock" are likely afternoon; "at 9", "10 o'clock" and a bare "3:15" are
    // not.
    phrase.likelyAfternoon =
        phrase.halfUnsaid && single.hour <= 7 && (lead == Lead::at || single.oclock);
    phrase.next = single.next;
    return phrase;
}

}  // namespace velmora::app::dates
