#include "app/core/dates/date_detector.h"

#include <array>
#include <string_view>
#include <utility>

#include "app/core/dates/date_grammar.h"
#include "app/core/dates/date_tokens.h"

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
        case DayPhrase::Kind::date:
            break;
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

}  // namespace

std::optional<DateMatch> DateDetector::firstMatch(std::u16string_view text, Instant now) const {
    dates::TokenStream tokens(text);
    const Grammar grammar(tokens);
    const CivilDate today = calendar_.dateOf(now);

    for (std::size_t i = 0; const Token* token = tokens.at(i); ++i) {
        // A phrase looks back one token at most, to see what it follows.
        if (i > 0) tokens.dropBefore(i - 1);
        if (token->kind == TokenKind::space) continue;

        // A day, then perhaps its time; or a time, then perhaps its day. The longer reading wins.
        std::optional<DayPhrase> day = grammar.day(i);
        std::optional<TimePhrase> time;
        std::size_t end = 0;
        if (day) {
            end = day->next;
            if (day->time) {
                time = TimePhrase{*day->time, std::nullopt, false, day->next};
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
        const WallTime startTime = time ? time->start : WallTime{};
        Instant start = calendar_.instantAt(*date, startTime);
        if (!day && start < now) {
            date = calendar_.addingDays(*date, 1);
            start = calendar_.instantAt(*date, startTime);
        }
        DateMatch match;
        match.location = token->begin;
        match.length = tokens.at(end - 1)->end - token->begin;
        match.date = start;
        match.namesTime = time.has_value();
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
