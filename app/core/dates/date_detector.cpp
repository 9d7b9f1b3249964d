#include "app/core/dates/date_detector.h"

#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "app/core/dates/date_grammar.h"
#include "app/core/dates/date_tokens.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>
#include <string>

namespace velmora::app {
namespace {

using dates::DayPhrase;
using dates::Grammar;
using dates::TimePhrase;
using dates::Token;
using dates::TokenKind;

// Resolves a phrase against today; none when it names no real day.
std::optional<CivilDate> resolveDay(const DayPhrase& phrase, const CivilDate& today,
                                    const LocalCalendar& calendar) {
    switch (phrase.kind) {
        case DayPhrase::Kind::relative:
            return calendar.addingDays(today, phrase.days);
        case DayPhrase::Kind::weekday: {
            int ahead = (phrase.weekday - calendar.weekdayOf(today) + 7) % 7;
            if (ahead == 0 && phrase.afterToday) ahead = 7;
            return calendar.addingDays(today, ahead);
        }
        case DayPhrase::Kind::nextWeek: {
            // The Monday that starts the coming week.
            const int ahead = (2 - calendar.weekdayOf(today) + 7) % 7;
            return calendar.addingDays(today, ahead == 0 ? 7 : ahead);
        }
        case DayPhrase::Kind::nextMonth:
            return today.month == 12 ? CivilDate{today.year + 1, 1, 1}
                                     : CivilDate{today.year, today.month + 1, 1};
        case DayPhrase::Kind::later:
            return today;
        case DayPhrase::Kind::date:
            break;
    }
    if (phrase.date.month == 0) {
        // A day of the month: the next month from this one on that has it.
        CivilDate candidate{today.year, today.month, phrase.date.day};
        for (int i = 0; i < 12; ++i) {
            const bool past = i == 0 && candidate.day < today.day;
            if (!past && LocalCalendar::isValid(candidate)) return candidate;
            candidate = candidate.month == 12
                            ? CivilDate{candidate.year + 1, 1, phrase.date.day}
                            : CivilDate{candidate.year, candidate.month + 1, phrase.date.day};
        }
        return std::nullopt;
    }
    if (phrase.date.year != 0) {
        if (!LocalCalendar::isValid(phrase.date)) return std::nullopt;
        return phrase.date;
    }
    // The next such day from today on; February 29 waits for its leap year.
    for (int year = today.year; year <= today.year + 8; ++year) {
        const CivilDate candidate{year, phrase.date.month, phrase.date.day};
        if (!LocalCalendar::isValid(candidate)) continue;
        const bool past = candidate.month < today.month ||
                          (candidate.month == today.month && candidate.day < today.day);
        if (year == today.year && past) continue;
        return candidate;
    }
    return std::nullopt;
}

// The last day of a range that starts on `first`. Without its year it is in the start's year,
// or in the next one when its month comes before the start's ("12/30 - 1/1"). None when it
// names no real day, or comes before the start ("12/24-12/23"): that is no range.
std::optional<CivilDate> lastDayOfRange(const CivilDate& first, CivilDate last) {
    if (last.year == 0) last.year = last.month < first.month ? first.year + 1 : first.year;
    if (!LocalCalendar::isValid(last)) return std::nullopt;
    if (std::tie(last.year, last.month, last.day) < std::tie(first.year, first.month, first.day)) {
        return std::nullopt;
    }
    return last;
}

// A part of today whose own hour has passed ("tonight" said at 21:30): the first full hour
// from now on while the part lasts, else the part's hour on the next day the words can mean.
Instant partStillToCome(const dates::DayPart& part, const CivilDate& today, Instant now,
                        const LocalCalendar& calendar, int daysToNextOne) {
    int hour = calendar.wallTimeOf(now).hour;
    if (calendar.instantAt(today, {hour, 0, 0}) < now) ++hour;
    if (hour < part.endHour) {
        // Where the clocks go back, the hour may have been shown already: then it is gone too.
        const Instant next = calendar.instantAt(today, {hour, 0, 0});
        if (next >= now) return next;
    }
    return calendar.instantAt(calendar.addingDays(today, daysToNextOne), part.time);
}

// The hour a time means once the day's words, or the habit of reading "at 3" as the afternoon,
// have said which half of the day it is in.
WallTime meantTime(const TimePhrase& time, dates::HalfOfDay half) {
    WallTime result = time.start;
    if (!time.halfUnsaid) return result;
    const bool afternoon = half == dates::HalfOfDay::afternoon ||
                           (half == dates::HalfOfDay::unknown && time.likelyAfternoon);
    if (afternoon && result.hour < 12) result.hour += 12;
    return result;
}

}  // namespace

DateOrder dateOrderOf(std::string_view localeId) {
    const icu::Locale locale(std::string(localeId).c_str());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple) return DateOrder::monthFirst;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    const int32_t day = pattern.indexOf(u'd');
    const int32_t month = pattern.indexOf(u'M');
    return day >= 0 && month >= 0 && day < month ? DateOrder::dayFirst : DateOrder::monthFirst;
}

std::optional<DateMatch> DateDetector::firstMatch(std::u16string_view text, Instant now) const {
    dates::TokenStream tokens(text);
    const Grammar grammar(tokens, order_);
    const CivilDate today = calendar_.dateOf(now);

    for (std::size_t i = 0; const Token* token = tokens.at(i); ++i) {
        // A phrase looks back one token at most, to see what it follows.
        if (i > 0) tokens.dropBefore(i - 1);
        if (token->kind == TokenKind::space) continue;

        // A day, then perhaps its time; or a time, then perhaps its day. The longer reading wins.
        std::optional<DayPhrase> day = grammar.day(i);
        std::optional<TimePhrase> time;
        std::size_t end = 0;
        if (day && day->kind == DayPhrase::Kind::later) {
            DateMatch match;
            match.location = token->begin;
            match.length = tokens.at(day->next - 1)->end - token->begin;
            match.date = now + static_cast<double>(day->seconds) * 1000.0;
            match.namesTime = true;
            return match;
        }
        if (day) {
            end = day->next;
            if (day->time) {
                time.emplace();
                time->start = *day->time;
                time->next = day->next;
            } else if (const std::size_t j = grammar.connector(day->next); j != day->next) {
                if ((time = grammar.time(j))) end = time->next;
            }
        }
        if (auto first = grammar.time(i)) {
            std::size_t timeEnd = first->next;
            std::optional<DayPhrase> itsDay;
            if (const std::size_t j = grammar.connector(first->next); j != first->next) {
                itsDay = grammar.day(j);
                if (itsDay && itsDay->time) itsDay.reset();
                if (itsDay) timeEnd = itsDay->next;
            }
            if (!day || timeEnd > end) {
                day = itsDay;
                time = first;
                end = timeEnd;
            }
        }
        if (!day && !time) continue;

        std::optional<CivilDate> date = today;
        if (day) date = resolveDay(*day, today, calendar_);
        if (!date) continue;
        const dates::HalfOfDay half = day ? day->half : dates::HalfOfDay::unknown;
        WallTime startTime{};
        if (time) {
            startTime = meantTime(*time, half);
        } else if (day && day->part) {
            startTime = day->part->time;
        }
        Instant start = calendar_.instantAt(*date, startTime);
        if (day && day->zoneMinutes) {
            // A moment named in its own zone, read on that zone's clock.
            const LocalCalendar zoned(
                [minutes = *day->zoneMinutes](Instant) { return minutes * 60'000.0; });
            start = zoned.instantAt(*date, startTime);
        }
        if (day && day->part && !time && *date == today && start < now) {
            // "Friday evening" said on a Friday evening that is over means the next Friday's,
            // as a weekday means the next such day; "this evening" can only mean tomorrow's.
            if (day->kind == DayPhrase::Kind::relative && day->days == 0) {
                start = partStillToCome(*day->part, *date, now, calendar_, 1);
            } else if (day->kind == DayPhrase::Kind::weekday) {
                start = partStillToCome(*day->part, *date, now, calendar_, 7);
            }
        }
        if (!day && start < now) {
            date = calendar_.addingDays(*date, 1);
            start = calendar_.instantAt(*date, startTime);
        }
        DateMatch match;
        match.location = token->begin;
        match.length = tokens.at(end - 1)->end - token->begin;
        match.date = start;
        match.namesTime = time.has_value() || (day && day->part);
        if (day && day->lastDate) {
            // Every day of the range, the last one included.
            if (const auto lastDay = lastDayOfRange(*date, *day->lastDate)) {
                const Instant finish =
                    calendar_.instantAt(calendar_.addingDays(*lastDay, 1), WallTime{});
                if (finish > start) match.duration = (finish - start) / 1000.0;
            }
        }
        if (time && time->end) {
            const CivilDate endDate = time->endsNextDay ? calendar_.addingDays(*date, 1) : *date;
            const Instant finish = calendar_.instantAt(endDate, *time->end);
            if (finish > start) match.duration = (finish - start) / 1000.0;
        }
        return match;
    }
    return std::nullopt;
}

}  // namespace velmora::app
