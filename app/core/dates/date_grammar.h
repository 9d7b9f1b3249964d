// The phrases the date detector reads, from tokens to days and times of day (no calendar yet).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "app/core/dates/date_tokens.h"
#include "app/core/dates/local_calendar.h"

namespace velmora::app::dates {

// A time of day, or a range of them ("3-5 pm"); `next` is the token after the phrase.
struct TimePhrase {
    WallTime start;
    std::optional<WallTime> end;
    bool endsNextDay = false;
    std::size_t next = 0;
};

// A day: relative ("tomorrow"), a weekday, or a calendar date, perhaps with its time
// ("2026-04-10T14:30"); `next` is the token after the phrase.
struct DayPhrase {
    enum class Kind { relative, weekday, date } kind = Kind::relative;
    int days = 0;
    int weekday = 0;
    bool afterToday = false;
    CivilDate date;  // year 0: the next such day
    std::optional<WallTime> time;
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
    explicit Grammar(TokenStream& tokens) : tokens_(tokens) {}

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
    std::optional<std::pair<int, std::size_t>> dayNumber(std::size_t i) const;
    // The year after a day ("March 5, 2026"): its value and the index after it.
    std::optional<std::pair<int, std::size_t>> year(std::size_t i) const;

    TokenStream& tokens_;
};

}  // namespace velmora::app::dates
