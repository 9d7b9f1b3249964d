// The phrases the date detector reads, from tokens to days and times of day (no calendar yet).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "app/core/dates/date_tokens.h"
#include "app/core/dates/local_calendar.h"

namespace velmora::app::dates {

// How the numbers of "04/05/2026" are ordered where either could be the month.
enum class DateOrder { monthFirst, dayFirst };

// Which half of the day a phrase names ("tomorrow morning", "tonight"), if any.
enum class HalfOfDay { unknown, morning, afternoon };

// A time of day, or a range of them ("3-5 pm"); `next` is the token after the phrase.
struct TimePhrase {
    WallTime start;
    std::optional<WallTime> end;
    bool endsNextDay = false;
    // An hour from 1 to 12 that said neither am nor pm: the day's words may still say which.
    bool halfUnsaid = false;
    // "at 3:15", "5 o'clock": people mean the afternoon for an hour from 1 to 7 unless the text
    // says morning.
    bool likelyAfternoon = false;
    std::size_t next = 0;
};

// A part of the day ("this evening"): the time it stands for when the text names no other, and
// the hour on the 24-hour clock when it is over (24: midnight).
struct DayPart {
    WallTime time;
    int endHour = 24;
};

// A day: relative ("tomorrow"), a weekday, or a calendar date, perhaps with its time
// ("2026-04-10T14:30"); `next` is the token after the phrase.
struct DayPhrase {
    // date with year 0 and month 0: the next such day of a month ("on the 1st").
    enum class Kind { relative, weekday, date, nextWeek, nextMonth, later } kind = Kind::relative;
    int days = 0;
    int weekday = 0;
    bool afterToday = false;
    CivilDate date;  // year 0: the next such day
    // The last day of a range of dates ("12/24-12/26").
    std::optional<CivilDate> lastDate;
    std::optional<WallTime> time;
    // Minutes east of UTC of a time that names its zone ("...T18:00Z", "...+02:00").
    std::optional<int> zoneMinutes;
    // later: seconds from now ("in 2 hours").
    long seconds = 0;
    // "morning", "this afternoon", "tonight": the half of the day, and the part it names.
    HalfOfDay half = HalfOfDay::unknown;
    std::optional<DayPart> part;
    std::size_t next = 0;
};

struct Name;
struct Clock;
enum class Meridiem;

// Each reader takes the index of the token where a phrase would start and returns the phrase,
// or none when none starts there.
class Grammar {
  public:
    // The grammar reads `tokens` as far as a phrase needs, never before the token just before
    // where a phrase would start.
    Grammar(TokenStream& tokens, DateOrder order) : tokens_(tokens), order_(order) {}

    std::optional<DayPhrase> day(std::size_t i) const;
    std::optional<TimePhrase> time(std::size_t i) const;
    // The index after a connector ("," and/or spaces) at i; i itself when there is none.
    std::size_t connector(std::size_t i) const {
        std::size_t j = i;
        if (symbol(j, U',')) ++j;
        return spaces(j);
    }

  private:
    const Token* at(std::size_t i) const { return tokens_.at(i); }
    bool word(std::size_t i, std::string_view text) const {
        const Token* token = at(i);
        return token && token->kind == TokenKind::word && token->text == text;
    }
    bool symbol(std::size_t i, char32_t c) const {
        const Token* token = at(i);
        return token && token->kind == TokenKind::symbol && token->symbol == c;
    }
    bool dash(std::size_t i) const {
        return symbol(i, U'-') || symbol(i, U'\u2013') || symbol(i, U'\u2014');
    }
    const Token* number(std::size_t i, std::size_t minDigits, std::size_t maxDigits) const {
        const Token* token = at(i);
        if (!token || token->kind != TokenKind::number) return nullptr;
        if (token->text.size() < minDigits || token->text.size() > maxDigits) return nullptr;
        return token;
    }
    std::size_t spaces(std::size_t i) const {
        const Token* token = at(i);
        return token && token->kind == TokenKind::space ? i + 1 : i;
    }
    // After a keyword: its spaces, or none when no space follows it.
    std::optional<std::size_t> afterSpace(std::size_t i) const {
        const std::size_t j = spaces(i);
        if (j == i) return std::nullopt;
        return j;
    }

    bool startsCleanly(std::size_t i) const;
    bool endsCleanly(std::size_t i, bool allowDash) const;
    template <class Names>
    const Name* name(std::size_t i, const Names& names) const;

    std::optional<Clock> clock(std::size_t i) const;
    std::optional<std::size_t> meridiem(std::size_t i, Meridiem& result) const;
    std::optional<DayPhrase> explicitDate(std::size_t i) const;
    std::optional<DayPhrase> isoDate(std::size_t i) const;
    std::optional<DayPhrase> monthFirst(std::size_t i) const;
    std::optional<DayPhrase> dayFirst(std::size_t i) const;
    // `ending` a range: "1/2" is then a date, not a fraction.
    std::optional<DayPhrase> numericDate(std::size_t i, bool ending = false) const;
    std::optional<DayPhrase> numericRange(std::size_t i) const;
    std::optional<DayPhrase> dayOfMonth(std::size_t i) const;
    std::optional<DayPhrase> later(std::size_t i) const;
    // "today", "tomorrow", each perhaps with its part of the day, and "tonight".
    std::optional<DayPhrase> nearDay(std::size_t i) const;
    // "morning", "evening", "night" after a day; the index after it.
    std::size_t partOfDay(std::size_t i, DayPhrase& phrase) const;
    // "o'clock" after an hour; the index after it.
    std::optional<std::size_t> oclock(std::size_t i) const;
    // "in the morning", "at night" after a time; the index after it.
    std::optional<std::size_t> halfAfterTime(std::size_t i, Meridiem& result) const;
    bool mayFollowBareHour(std::size_t i) const;
    std::optional<std::pair<int, std::size_t>> dayNumber(std::size_t i) const;
    // The year after a day ("March 5, 2026"): its value and the index after it.
    std::optional<std::pair<int, std::size_t>> year(std::size_t i) const;

    TokenStream& tokens_;
    DateOrder order_;
};

}  // namespace velmora::app::dates
